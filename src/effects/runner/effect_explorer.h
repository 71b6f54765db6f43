// The effect explorer: for one category of effects at a time it applies every effect of the
// category with its default settings to a 120 x 100 reduced copy of the current layer (a separate
// image, the thumbnail) and shows the results as a grid of thumbnails with the effects' names; a
// click on one opens that effect's dialog on the image. Each run is taken back at once, so the
// thumbnail stays as it was made. The window is modal and driven by the main loop. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "gui/surface/primitives.h"
#include "os/shortstr.h"

constexpr int32_t thumbnail_width = 120;
constexpr int32_t thumbnail_height = 100;

struct texplorergroup {
  string31 name;                // the category
  std::vector<int32_t> effects;  // effect numbers in table order
};

extern int32_t explorer_window;
extern int32_t explorer_source;
extern int32_t explorer_thumbnail;
// The categories in name order (byte order; one group per category, letter case ignored).
extern std::vector<texplorergroup> explorer_groups;
// One picture per effect number (1..256), nil none.
extern timagebuffer* explorer_previews[257];
extern int32_t explorer_selected_group, explorer_shown_group;
extern int32_t explorer_scroll, explorer_scroll_max;

// Opens the explorer on the current image, showing the category of that number (1-based in name
// order; out of range: the first).
void gavro_effect_explorer(int32_t category);
// The groups of the effect table as the explorer and the Effects menu number them.
std::vector<texplorergroup> effect_groups();
// The colour-model bits an effect needs for the image (ef_cmyk, ef_grayscale, ef_hdr, ef_lab,
// ef_16bit, ef_layer_mask), and whether an effect is available for the thumbnail.
uint32_t effect_mode_mask(int32_t image);
bool explorer_effect_available(int32_t effect);

// Renders the previews of the selected group.
void explorer_make_previews();
// The window's procedures.
void explorer_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void explorer_click(int32_t x, int32_t y);
void explorer_keys(int32_t window, int32_t key);
void explorer_category_changed(int32_t mouse_x, int32_t mouse_y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void explorer_undo();
// The image whose history the tool options' Undo button works on while the explorer is open (its
// source); 0 while it is closed.
int32_t explorer_previewed_image();
void explorer_close();
