// The small pictures of the file list and the folder tree: parent folder, folder, open folder,
// file, image file, and the places and drives of the tree. Each kind has a slot for the program's
// built-in picture (nil until the start-up's picture loader fills it, drawn keyed with its
// key colour); while a slot is empty the icon is drawn from a few plain shapes, so the dialogs
// never show a hole. The two mark pictures of the preview likewise. GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/primitives.h"

enum class ticonkind : int32_t {
  folder,      // also the default of tree rows
  open_folder,
  parent,
  file,
  image_file,
  computer,
  desktop,
  disk,
  removable,
  network,
  cdrom,
  count
};

constexpr int32_t icon_size = 16;

// The pictures and their key colours, by kind; nil draws the plain shapes.
extern timagebuffer* dialog_icon_pictures[static_cast<int32_t>(ticonkind::count)];
extern int32_t dialog_icon_keys[static_cast<int32_t>(ticonkind::count)];
// The two marks the preview hook chooses between (1 and 2); nil draws none.
extern timagebuffer* preview_mark_pictures[2];
extern int32_t preview_mark_keys[2];

// Draws the icon with its top-left corner at (x, y), clipped.
void draw_dialog_icon(ticonkind kind, int32_t x, int32_t y);
