// The adjustment dialogs' shared opening, row buffer and layout tests (see adjust_dialogs.h).
#include "adjust/tones/adjust_dialogs.h"

#include <algorithm>
#include <vector>

#include "adjust/tones/adjust_layers.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/rows.h"

namespace {

// Holds the steps the adjustment dialogs share, from the opening checks to the live preview.
// adjust_dialog_image decides whether a dialog may open and records its image in the shared
// globals; adjust_dialog_window creates a window and ties the close procedure to it;
// adjust_dialog_run works on the window in adjust_window, which must be set by then. The accepts
// functions have the form adjust_dialog_image takes as its layout test. Layer rows are read into
// this one buffer, so each read overwrites the row before it.
std::vector<uint8_t> adjust_dialog_scratch;

bool adjust_dialog_is(const timagerecord& r, int32_t model, int32_t depth) {
  return r.color_model == model && r.bytes_per_channel == depth;
}
bool adjust_dialog_hdr(const timagerecord& r) { return r.color_model == color_model_hdr; }
bool adjust_dialog_deep_or_byte(const timagerecord& r) { return r.bytes_per_channel == 1 || r.bytes_per_channel == 2; }

}  // namespace

int32_t adjust_dialog_window(int32_t width, int32_t height, std::string_view title, int32_t flags,
                             void (*close_proc)()) {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(width, height, x1, y1, x2, y2);
  const int32_t w = create_window(x1, y1, x2, y2, title, flags);
  // A result of 0 means no window was made, so the table is left alone and the caller gets the 0.
  if (w) window_table[w].close_proc = close_proc;
  return w;
}

timagerecord* adjust_dialog_image(int32_t image, bool edit_layer, bool (*accepts)(const timagerecord&),
                                  int32_t layer_kind) {
  // Adjustment layers are let through only when the caller asks for editing and also names an
  // effect kind; with kind 0 they are turned away here.
  timagerecord* r = adjustable_image(image, edit_layer && layer_kind != 0);
  // An adjustment window already in use blocks a second one, since the dialogs share
  // adjust_window, adjust_image and the lookup table.
  if (!r || window_in_use(adjust_window)) return nullptr;
  // Needs no null test: adjustable_image has already found this layer.
  const tlayerrecord* l = image_layer(image, r->current_layer);
  if (l->kind == layer_kind_adjustment) {
    // Another kind's settings would be read and written as this dialog's values.
    if (!adjust_layer_effect(image, r->current_layer, layer_kind)) return nullptr;
  } else if (!accepts(*r)) {
    refuse_color_mode();
    return nullptr;
  }
  // The globals are set after the last check, so a refused opening leaves them as they were.
  adjust_image = image;
  adjust_newlayer = l->kind == layer_kind_adjustment ? adjust_layer_opening_flag : 0;
  return r;
}

uint8_t* adjust_dialog_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  const timagerecord* r = image_record(image);
  // Both ends are inclusive: x1 = 10 and x2 = 109 make 100 pixels, at least 400 bytes. An empty
  // range still reserves one pixel, and a missing image counts 4 bytes per pixel.
  const size_t need = size_t(std::max(x2 - x1 + 1, 1)) * size_t(r ? std::max(adjust_row_pixel_bytes(*r), 4) : 4);
  // The buffer grows and is not shrunk again. Growing can move it, so a pointer from an earlier
  // call must not be used after a new one.
  if (adjust_dialog_scratch.size() < need) adjust_dialog_scratch.resize(need);
  layer_get_row(image, layer, x1, y, x2, adjust_dialog_scratch.data());
  return adjust_dialog_scratch.data();
}

bool adjust_dialog_on_layer(int32_t image) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = r ? image_layer(image, r->current_layer) : nullptr;
  return l && l->kind == layer_kind_adjustment;
}

// HDR passes whatever its channel depth, because adjust_dialog_hdr looks at the colour model
// alone.
bool hue_accepts(const timagerecord& r) { return adjust_dialog_is(r, color_model_rgb, 1) || adjust_dialog_hdr(r); }
bool balance_accepts(const timagerecord& r) {
  return (r.color_model == color_model_rgb && adjust_dialog_deep_or_byte(r)) || adjust_dialog_hdr(r);
}
bool contrast_accepts(const timagerecord& r) {
  return (r.color_model == color_model_rgb || r.color_model == color_model_cmyk || r.color_model == color_model_gray) &&
         adjust_dialog_deep_or_byte(r);
}
bool gamma_accepts(const timagerecord& r) {
  return ((r.color_model == color_model_rgb || r.color_model == color_model_gray) && adjust_dialog_deep_or_byte(r)) ||
         adjust_dialog_is(r, color_model_cmyk, 1) || adjust_dialog_hdr(r);
}
bool exposure_accepts(const timagerecord& r) {
  // The range test depends on the numeric order of the colour model constants: a model numbered
  // between RGB and grey passes at 1 or 2 bytes per channel.
  return adjust_dialog_hdr(r) || (r.color_model >= color_model_rgb && r.color_model <= color_model_gray &&
                                  adjust_dialog_deep_or_byte(r));
}
bool desaturate_accepts(const timagerecord& r) {
  return ((r.color_model == color_model_rgb || r.color_model == color_model_lab) && adjust_dialog_deep_or_byte(r)) ||
         adjust_dialog_hdr(r);
}
bool invert_accepts(const timagerecord& r) { return contrast_accepts(r); }
bool bilevel_accepts(const timagerecord& r) { return adjust_dialog_is(r, color_model_rgb, 1); }
bool tonecolors_accepts(const timagerecord& r) { return balance_accepts(r); }

void adjust_dialog_run(int32_t image, tadjustrowproc row, tadjustprepareproc prepare, void (*objects)(),
                       std::initializer_list<void*> ints, std::initializer_list<void*> singles) {
  // The objects are created before the window is shown, and the watched values are registered
  // between preview_begin and preview_run.
  objects();
  show_window(adjust_window);
  // The local copy gives preview_begin and preview_run the same window even if adjust_window
  // changes in between.
  const int32_t window = adjust_window;
  preview_begin(image, row, prepare, window);
  for (void* v : ints) preview_watch(v, 2);
  for (void* v : singles) preview_watch(v, 4);
  preview_run(window);
}
