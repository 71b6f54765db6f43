// The effect window's live preview: a synchronous run of the effect in place on the current layer
// over the previewed rectangle (220 x 200 pixels, or every s-th pixel of an area s times as large at
// zoom step s), drawn into a 220 x 200 picture over a checkerboard, after which the layer's, its
// mask's and the selection's bytes are put back as they were. The watcher renders a new preview
// when an item value, the channel, the opacity or the centre changed. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/surface/primitives.h"

constexpr int32_t preview_width = 220;
constexpr int32_t preview_height = 200;
// The area around the previewed rectangle that the preview saves and lets the effect change.
constexpr int32_t preview_margin = 20;

struct teffectpreview {
  int32_t centre_x, centre_y;                // image pixels
  int32_t box_x1, box_y1, box_x2, box_y2;    // the centre stays inside
  int32_t last_centre_x, last_centre_y;      // of the last rendered preview
  int32_t last_channel, last_opacity;
  int32_t dirty;
  int32_t zoom;             // 0, 2, 4, 6 or 8: every zoom-th pixel (0 every one)
  timagebuffer* picture;    // 220 x 200 screen pixels, nil none
  std::vector<std::vector<intptr_t>> rendered_values;  // the items' values as last rendered
  int32_t pan_x, pan_y;     // pointer position of the drag's last reading
};
extern teffectpreview effect_preview;

// The preview of a freshly opened window: centre in the middle of the box, zoom 0, dirty.
void reset_effect_preview(int32_t box_x1, int32_t box_y1, int32_t box_x2, int32_t box_y2);
void free_effect_preview();

// The rectangle a preview covers at the centre and zoom (x2, y2 the last pixel); at 0, 0 for an
// effect working on a reduced layer.
void preview_rectangle(bool at_origin, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// Renders the preview of the dialog's effect (nothing for an animation effect).
void render_effect_preview();
// The zoom step's label: "100%", "50%", "25%", "16.7%", "12.5%".
std::string preview_zoom_text(int32_t zoom);

// The window's procedures.
void effect_preview_watch(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void effect_preview_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void effect_preview_zoom_label(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void effect_preview_zoom_out();
void effect_preview_zoom_in();
// Drags the preview centre with the left button; also serves other dialogs that use the same
// centre and box (the replace-colour adjustment).
void effect_preview_pan(int32_t x, int32_t y);
