// Channel inversion, alpha removal and the calculations window (see channel_invert.h).
#include "adjust/color/channel_invert.h"

#include <vector>

#include "app/config/active_colors.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "color/pixel_helpers.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/shell/question.h"
#include "gui/surface/colors.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "tools/text/character_map.h"

// Changes pixels in place, one layer row at a time: a row is read into a buffer, altered four
// bytes per pixel and written back. Channel inversion and alpha removal both start at
// invert_image, which lets only 8-bit RGB images through. They record undo before the rows it
// covers are changed, and both end in invert_changed, which flags the image and waits for its
// redraw. The calculations window stands apart from this and touches no pixels.
int32_t image_calc_window = 0;

namespace {

// Returns null both for an unknown image and for a refused layout, but only the second shows a
// message. Callers therefore just return on null.
timagerecord* invert_image(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return nullptr;
  if (r->color_model != color_model_rgb || r->bytes_per_channel != 1) {
    message(tr("This tool cannot be used with this image color mode."));
    return nullptr;
  }
  return r;
}

// Shared last step of the pixel changes: the image is marked and stamped before it is invalidated,
// and the call returns after waiting for the render.
void invert_changed(timagerecord& r, int32_t image) {
  r.modified = -1;
  stamp_image_change(r);
  layers_changed = -1;
  invalidate_image(image);
  waitwhilerender(image);
}

void image_calc_close() { close_window(image_calc_window); }

}  // namespace

// Codes 1 to 4 invert a stored byte directly, so red 200 becomes 55. The other codes convert the
// pixel, invert one component and convert back. A code outside 1..11 leaves the pixel as it was.
void invert_channel_pixel(int32_t code, uint8_t* p) {
  if (code >= 1 && code <= 4) {
    const int32_t at = code == 4 ? 3 : code - 1;
    p[at] = uint8_t(255 - p[at]);
  } else if (code >= 5 && code <= 7) {
    // Components are inverted on a 0..255 scale, hue included: hue 60 becomes 195, a mirrored
    // value and not a half turn of the colour circle. The fourth byte is not passed to the
    // conversions and keeps its value.
    int32_t hsv[3];
    rgb8_to_hsv8(p[0], p[1], p[2], hsv[0], hsv[1], hsv[2]);
    hsv[code - 5] = 255 - hsv[code - 5];
    hsv8_to_rgb8(hsv[0], hsv[1], hsv[2], p[0], p[1], p[2]);
  } else if (code >= 8 && code <= 11) {
    uint8_t cmyk[4];
    rgb8_to_cmyk8(p[0], p[1], p[2], cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
    cmyk[code - 8] = uint8_t(255 - cmyk[code - 8]);
    cmyk_to_rgb(cmyk[0], cmyk[1], cmyk[2], cmyk[3], p[0], p[1], p[2]);
  }
}

void channel_invert(bool all_layers, int32_t code) {
  const int32_t image = current_image;
  timagerecord* r = invert_image(image);
  // The layout is checked before the code, so an unsuitable image gives its message even when the
  // code is out of range.
  if (!r || code < 1 || code > 11) return;
  const int32_t w = r->width, h = r->height;
  bool recorded;
  if (!all_layers)
    recorded = undo_add_rect(image, r->current_layer, 1, 0, 0, w - 1, h - 1, tr("invert channel"));
  else if (r->layer_count == 1)
    recorded = undo_add_rect(image, 1, 1, 0, 0, w - 1, h - 1, tr("invert channel"));
  else
    recorded = undo_add(image, 0, 10, tr("invert channel"));
  // Without an undo record no row is touched. The rectangles above use inclusive corners, hence w
  // - 1 and h - 1.
  if (!recorded) return;
  std::vector<uint8_t> row(size_t(w) * 4);
  // Layers count from 1 and the loop includes its end; for the current layer alone both bounds are
  // the same number.
  const int32_t first = all_layers ? 1 : r->current_layer, last = all_layers ? r->layer_count : r->current_layer;
  for (int32_t layer = first; layer <= last; ++layer) {
    progress_begin(tr("Inverting channel"));
    for (int32_t y = 0; y < h; ++y) {
      progress_step(y, h - 1);
      // The last argument before the buffer is the last column, not a width: 100 pixels are
      // columns 0 to 99 and fill 400 bytes.
      layer_get_row(image, layer, 0, y, w - 1, row.data());
      for (int32_t x = 0; x < w; ++x) invert_channel_pixel(code, &row[size_t(x) * 4]);
      layer_put_row(image, layer, 0, y, w - 1, row.data());
    }
    progress_end();
  }
  invert_changed(image_table[image], image);
}

// The fourth byte is a transparency, with 0 as opaque, and is read before it is cleared. The
// colour is handled as a signed distance from the background: 50 over 200 passes -150 to
// alpha_entry, and the result is added to 200.
void remove_alpha_pixel(uint8_t* p, int32_t r0, int32_t g0, int32_t b0) {
  const int32_t t = p[3], base[3] = {r0, g0, b0};
  for (int32_t c = 0; c < 3; ++c) p[c] = uint8_t(base[c] + alpha_entry(t, p[c] - base[c]));
  p[3] = 0;
}

void image_removealpha(int32_t image) {
  timagerecord* r = invert_image(image);
  if (!r) return;
  const bool animation = r->animation != 0;
  const int32_t answer = ask_choice(
      tr("How do you want to proceed ?"),
      tr("This will remove alpha channel from active layer;or whole image by adding to background color."),
      animation ? tr("Frame;Remove from active frame.") : tr("Layer;Remove from active layer."),
      animation ? tr("Animation;Remove from whole animation.") : tr("Image;Remove from whole image."),
      tr("Cancel"), 1);
  if (answer != 1 && answer != 2) return;
  // The record is looked up again after the question; the pointer fetched before it is not relied
  // on.
  r = image_record(image);
  if (!r) return;
  std::vector<int32_t> layers;
  if (answer == 1)
    layers.push_back(r->current_layer);
  else
    for (int32_t l = 1; l <= r->layer_count; ++l) layers.push_back(l);
  // Progress runs over the rows of all chosen layers together: two layers of 100 rows give a total
  // of 200.
  int32_t total = 0;
  for (int32_t l : layers)
    if (image_layer(image, l)->pixels) total += image_layer(image, l)->height;
  const int32_t r0 = background_color.rgb.bytes[0], g0 = background_color.rgb.bytes[1],
                b0 = background_color.rgb.bytes[2];
  progress_begin(tr("Removing alpha"));
  int32_t done = 0;
  std::vector<uint8_t> row;
  for (int32_t l : layers) {
    const tlayerrecord* layer = image_layer(image, l);
    if (!layer || !layer->pixels) continue;  // a layer without pixels has no transparency to flatten
    // Each layer gets its own undo record. If one fails the loop stops there, and layers already
    // flattened stay flattened with their records.
    if (!undo_add_rect(image, l, 1, 0, 0, r->width - 1, r->height - 1, tr("remove alpha"))) break;
    // Fetched again so that the pixel handle used below is the one valid after the undo call.
    layer = image_layer(image, l);
    const int32_t lw = layer->width;
    row.resize(size_t(lw) * 4);
    for (int32_t y = 0; y < layer->height; ++y) {
      progress_step(done++, total);
      // Offsets are in bytes and computed in 64 bits, so large layers do not overflow: row 10 of a
      // layer 100 pixels wide starts at 4000.
      vbuffer_read(layer->pixels, int64_t(y) * lw * 4, row.data(), int64_t(lw) * 4);
      for (int32_t x = 0; x < lw; ++x) remove_alpha_pixel(&row[size_t(x) * 4], r0, g0, b0);
      vbuffer_write(row.data(), int64_t(lw) * 4, layer->pixels, int64_t(y) * lw * 4);
    }
  }
  progress_end();
  invert_changed(image_table[image], image);
}

void image_calc(int32_t image) {
  // A second request while the window is open is ignored, so its handle is not overwritten.
  if (!image_record(image) || window_in_use(image_calc_window)) return;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(320, 200, x1, y1, x2, y2);
  image_calc_window = create_window(x1, y1, x2, y2, tr("Image calculations"), wf_close | wf_modal);
  if (!image_calc_window) return;
  window_table[image_calc_window].close_proc = image_calc_close;
  begin_objects();
  add_button(250, 5, 307, 22, tr("OK"), image_calc_close, 1);
  add_button(250, 25, 307, 42, tr("Cancel"), image_calc_close, 0);
  add_groupbox(5, 2, 243, 65, "");
  add_groupbox(5, 67, 243, 130, "");
  add_groupbox(5, 132, 243, 160, "");
  add_label(70, 14, tr("Layer:"), text_color, 8);
  add_label(70, 34, tr("Channel:"), text_color, 8);
  end_objects(image_calc_window);
  show_window(image_calc_window);
}

void charmap_button() { charactermap(); }
