// The "Live effects" window: edits the effect list of an image's current layer (choose a kind for
// an effect, set its parameters on a page of controls, add, remove, reorder, switch on and off),
// shows a 64 x 64 preview and saves the list as a layer style. Every change is applied to the layer
// at once. The window is modal, so nothing else changes the image while it is open and Cancel
// takes back exactly the one history step recorded when it opened. 8-bit RGB only. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

struct tmenurecord;

constexpr int32_t liveeffects_position_count = 11;
constexpr int32_t liveeffects_gradient_position = 10;  // shown greyed: no settings, cannot be chosen
constexpr int32_t liveeffects_preview_size = 64;
// Settings the pages' controls can reach; a working copy holds at least this many values.
constexpr int32_t liveeffects_page_settings = 16;

// The position chosen in the "Effect:" drop-down: 0 none, 1..11 in list order; it also picks the page.
extern int32_t effect_list_index;

struct tliveeffectseditor {
  int32_t image = 0, layer = 0, window = 0;
  int32_t selected = 0;       // effect number, 0 none
  int32_t last_applied = -1;  // the position last applied; -1 forces the next application
  // The selected effect's settings being edited: working_count values count, the vector holds at
  // least liveeffects_page_settings so the pages' controls always point inside it.
  std::vector<int32_t> working;
  int32_t working_count = 0;
  // The copy the preview was last built from (count -1: none yet).
  std::vector<int32_t> built;
  int32_t built_count = -1;
  int32_t preview_image = 0;           // the image slot "style"
  std::vector<uint8_t> preview_block;  // int32 width, int32 height, then R, G, B, T pixels
  int32_t list_position = 0, list_maximum = 0;
  const int32_t* bound = nullptr;  // the working copy the controls were built on
  tmenurecord* effect_menu = nullptr;
  tmenurecord* stroke_style_menu = nullptr;
  bool cancelled = false;
  // The part of the image to render and show again once the window has painted (x1 > x2: none).
  int32_t dirty_x1 = 0, dirty_y1 = 0, dirty_x2 = -1, dirty_y2 = -1;
};
extern tliveeffectseditor liveeffects_editor;

// Opens the editor on the image's current layer: with position 1..11 a new effect of that kind is
// added ("add effect"), with effect n that effect is edited ("edit effect"). Refused with a message
// for a layout other than 8-bit RGB or when no image slot is free for the preview.
void liveeffects(int32_t image, int32_t position, int32_t effect);

// The kind of a list position and the position of a kind (0 for kind 0 and kinds without one).
int32_t liveeffects_position_kind(int32_t position);
int32_t liveeffects_kind_position(int32_t kind);
// The settings a position starts with (the foreground colour, the active pattern where they apply).
std::vector<int32_t> liveeffects_defaults(int32_t position);

// The window's procedures.
void liveeffects_sync();
void liveeffects_drawpreview(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void liveeffects_preview();
void liveeffects_updatelist(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void liveeffects_listclick(int32_t x, int32_t y);
void liveeffects_append();
void liveeffects_remove();
void liveeffects_moveup();
void liveeffects_movedown();
void liveeffects_savestyle();
void liveeffects_ok();
void liveeffects_cancel();

// Loads the effect's settings (none for 0) into the working copy and, with both, the built copy.
void liveeffects_load_working(int32_t effect, bool both);
// Builds the window's controls again (after the working copy moved in memory).
void liveeffects_build_objects();
// Marks the rectangle for re-rendering; outside a paint of the window it is rendered and shown at
// once, during one it waits for liveeffects_flush.
void liveeffects_refresh(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Renders and shows what liveeffects_refresh marked: after each step of a slider's drag and of the
// window's loop, so a change shows while a slider is still being dragged.
void liveeffects_flush();
// Builds the preview block from the preview image (64 x 64 over a grey checkerboard).
void liveeffects_build_block();
