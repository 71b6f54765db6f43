// Auto crop (see autocrop.h). The borders are found in one pass over the composite's rows: which
// rows hold a used pixel, and the first and last used column of each row, give what the four side
// scans of columns would give, at the cost of one linear read.
#include "commands/autocrop.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/ui/message.h"
#include "commands/geometry_common.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/pixel_rules.h"
#include "image/records/record_lists.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "os/cursors.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Finds the part of an image that differs from its border and cuts the image down to it. The
// dialog's controls work on the settings below, and its OK button runs the crop on the image
// number stored when the dialog was opened. The scan turns the settings into a per-pixel test,
// reads the composite row by row and returns inclusive bounds. The crop then fills new planes from
// the old ones and swaps them in only after every row is copied, so a failed allocation or a
// cancelled run has just the new undo step to drop.
int32_t autocrop_mode = 2;
int32_t autocrop_left = -1, autocrop_top = -1, autocrop_right = -1, autocrop_bottom = -1;
int32_t autocrop_fuzziness = 15;
int32_t autocrop_image = 0;
int32_t autocrop_window = 0;

namespace {

constexpr int32_t mode_transparent = 1, mode_left_top = 2, mode_bottom_right = 3;

// Whether a pixel counts as unused: its transparency near 255 (mode 1), or every channel near the
// reference's (modes 2 and 3), in the image's own depth.
struct tunusedtest {
  tpixellayout lay{};
  int32_t model = 0, mode = 0, f = 0;
  // Both arrays are indexed by channel, with transparency in the last slot in use. Tolerances are
  // in the channel's own units, so the test compares without scaling. Mode 1 leaves both at zero
  // and uses f alone.
  long double reference[5] = {};
  long double tolerance[5] = {};

  bool unused(const uint8_t* p) const {
    // With f = 15, transparencies 240 to 255 count as unused.
    if (mode == mode_transparent) return interval(p[lay.transparency_offset], 255 - f, 255);
    for (int32_t c = 0; c < lay.channels; ++c) {
      // One channel outside its tolerance is enough to make the pixel used. With a reference of
      // 200 and a tolerance of 15, 185 to 215 still match and 216 does not.
      if (std::fabs(value(p, c) - reference[c]) > tolerance[c]) return false;
    }
    return true;
  }
  long double value(const uint8_t* p, int32_t c) const {
    // Transparency is one byte at its own offset whatever the colour depth, so it can't be read
    // through the per-channel stride used for colours.
    if (c == lay.channels - 1) return p[lay.transparency_offset];
    return read_channel(p + c * lay.bytes_per_channel, lay.bytes_per_channel,
                        channel_is_signed(model, c, lay.bytes_per_channel));
  }
};

tunusedtest unused_test(int32_t image) {
  const timagerecord& r = image_table[image];
  tunusedtest t;
  pixel_layout(r.color_model, r.bytes_per_channel, t.lay);
  t.model = r.color_model;
  t.mode = autocrop_mode;
  t.f = std::clamp(autocrop_fuzziness, 0, 255);
  if (t.mode == mode_transparent) return t;
  uint8_t ref[16] = {};
  {
    tpixeltarget pixels(image_table[image]);
    if (t.mode == mode_bottom_right) layer_get_pixel(image, 1, r.width - 1, r.height - 1, ref);
    else layer_get_pixel(image, 1, 0, 0, ref);
  }
  for (int32_t c = 0; c < t.lay.channels; ++c) {
    t.reference[c] = t.value(ref, c);
    const bool colour = c < t.lay.channels - 1;
    // A fuzziness of 15 gives 15 for 8-bit colours, 3855 for 16-bit ones and about 0.059 for the
    // remaining depth. Transparency keeps the plain 15 because it stays a byte at each depth.
    t.tolerance[c] = !colour || r.bytes_per_channel == 1 ? t.f
                     : r.bytes_per_channel == 2      ? t.f * 257.0L
                                                     : t.f / 255.0L;
  }
  return t;
}

void close_autocrop() { close_window(autocrop_window); }

}  // namespace

bool interval(int32_t value, int32_t low, int32_t high) {
  return value >= std::max(low, 0) && value <= std::min(high, 255);
}

// Marks the used rows and gathers the outermost used columns, then moves only the sides that are
// switched on. The result keeps at least one row and one column. A wholly unused 100 x 80 image
// with all four sides on gives 99, 79, 99, 79, a single pixel.
void autocrop_rectangle(int32_t image, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  timagerecord& r = image_table[image];
  const int32_t W = r.width, H = r.height;
  left = 0, top = 0, right = W - 1, bottom = H - 1;
  if (!(autocrop_left || autocrop_top || autocrop_right || autocrop_bottom)) return;
  const tunusedtest test = unused_test(image);
  const int32_t bpp = test.lay.bytes_per_pixel;
  // The composite must be there to be read: a first render makes it.
  if (!r.native_composite && (r.layer_count > 1 || r.layers[0].x != 0 || r.layers[0].y != 0 ||
                              r.layers[0].width != W || r.layers[0].height != H || !r.layers[0].pixels)) {
    invalidate_image(image);
    waitwhilerender(image);
  }
  std::vector<uint8_t> row(static_cast<size_t>(int64_t{W} * bpp));
  std::vector<char> row_used(size_t(H), 0);
  // Both start outside the image, so the first used row replaces them. If they are still W and -1
  // after the scan, no used pixel was found.
  int32_t first_used = W, last_used = -1;
  for (int32_t y = 0; y < H; ++y) {
    composite_get_row(image, 0, y, W - 1, row.data());
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < W; ++x)
      if (!test.unused(row.data() + int64_t{x} * bpp)) {
        first = x;
        break;
      }
    if (first < 0) continue;
    // The pixel at first is known to be used, so this scan stops there at the latest and last gets
    // a column. A row with one used pixel gives first == last.
    for (int32_t x = W - 1; x >= first; --x)
      if (!test.unused(row.data() + int64_t{x} * bpp)) {
        last = x;
        break;
      }
    row_used[size_t(y)] = 1;
    first_used = std::min(first_used, first);
    last_used = std::max(last_used, last);
  }
  // The top moves first and the bottom stops against it, so the two can meet but not cross. With
  // rows 3 to 6 used out of 10, top becomes 3 and bottom 6.
  if (autocrop_top)
    while (!row_used[size_t(top)] && top < bottom) ++top;
  if (autocrop_bottom)
    while (!row_used[size_t(bottom)] && top < bottom) --bottom;
  // Left is limited by the untouched right edge, and right then by the new left. This order keeps
  // right >= left even when no column was used.
  if (autocrop_left) left = std::min(first_used, right);
  if (autocrop_right) right = std::max(last_used, left);
}

void crop_image_auto(int32_t image) {
  if (!image_record(image)) return;
  if (window_in_use(autocrop_window)) close_autocrop();
  // The button callbacks take no arguments, so the image number is handed to them through this
  // global.
  autocrop_image = image;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(250, 230, x1, y1, x2, y2);
  autocrop_window = create_window(x1, y1, x2, y2, tr("Auto crop image..."), wf_close | wf_modal);
  if (!autocrop_window) return;
  window_table[autocrop_window].close_proc = crop_image_auto_close;
  begin_objects();
  add_button(-65, 7, -5, 24, tr("OK"), apply_crop_image_auto, 0x1001);
  add_button(-65, 27, -5, 44, tr("Cancel"), crop_image_auto_close, 0);
  add_groupbox(5, 6, -70, 84, tr("Crop mode"));
  // The controls get the addresses of the settings themselves, and cancelling restores no earlier
  // values.
  add_radio(20, 25, tr("Transparent"), mode_transparent, &autocrop_mode, 0);
  add_radio(20, 45, tr("Left top pixel"), mode_left_top, &autocrop_mode, 0);
  add_radio(20, 65, tr("Bottom right pixel"), mode_bottom_right, &autocrop_mode, 0);
  add_groupbox(5, 92, -70, 152, tr("Crop areas"));
  add_checkbox(20, 112, &autocrop_left, tr("Left"), 0);
  add_checkbox(20, 132, &autocrop_right, tr("Right"), 0);
  add_checkbox(100, 112, &autocrop_top, tr("Top"), 0);
  add_checkbox(100, 132, &autocrop_bottom, tr("Bottom"), 0);
  add_groupbox(5, 160, -70, -5, tr("Options"));
  add_label(75, 181, tr("Fuzziness:"), text_color, 8);
  add_int_spin(80, 177, -100, 194, &autocrop_fuzziness, 0, 255, 0);
  end_objects(autocrop_window);
  show_window(autocrop_window);
}

void crop_image_auto_close() { close_autocrop(); }

void apply_crop_image_auto() {
  close_autocrop();
  const int32_t image = autocrop_image;
  timagerecord* r = image_record(image);
  tpixellayout lay{};
  // The dialog kept only a number, so the record is looked up again and its layers and pixel
  // layout are checked before use.
  if (!r || r->layer_count < 1 || !pixel_layout(r->color_model, r->bytes_per_channel, lay)) return;
  set_cursor(cursor_busy);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  autocrop_rectangle(image, left, top, right, bottom);
  set_cursor(cursor_arrow);
  if (left == 0 && top == 0 && right == r->width - 1 && bottom == r->height - 1) {
    message("!" + std::string(tr("There are no unused areas around image, crop is not needed.")));
    return;
  }
  const int32_t w = right - left + 1, h = bottom - top + 1, bpp = lay.bytes_per_pixel;
  // The step is recorded before the image is touched. Each early exit below frees it again, so an
  // abandoned crop leaves no step behind.
  if (!undo_add(image, 0, undo_kind_whole_image, tr("crop"))) return;
  uint8_t pattern[16];
  const int32_t pattern_size = transparent_pattern(image, pattern);
  // Layer 1 is cut to the kept rectangle; a layer without pixels has a mask over the image, which
  // is cut with it.
  const int32_t count = r->layer_count;
  auto cut = [&](int32_t n) { return n == 1 || !r->layers[n - 1].pixels; };
  tnewplanes planes(count);
  for (int32_t n = 1; n <= count; ++n) {
    const tlayerrecord& l = r->layers[n - 1];
    const size_t i = size_t(n - 1);
    // An uncut layer gets no new planes, and the null tests in the copy loop then pass over it.
    if (!cut(n)) continue;
    if ((l.pixels && !alloc_plane(planes.pixels[i], w, h, bpp, pattern, pattern_size)) ||
        (l.mask && !alloc_plane(planes.masks[i], w, h, 1)))
      return undo_free_step(image, undo_history[image].step_count);
  }
  tgeometryprogress progress;
  geometry_progress_begin(progress, "Cropping", h);
  std::vector<uint8_t> row(static_cast<size_t>(int64_t{w} * bpp)), mask(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t n = 1; n <= count; ++n) {
      const size_t i = size_t(n - 1);
      if (planes.pixels[i]) {
        read_layer_span(image, n, left, top + y, right, row.data());
        // Offsets are computed in 64 bits: a plane of 30000 x 30000 pixels at 4 bytes takes 3.6
        // billion bytes, more than an int32_t holds.
        vbuffer_write(row.data(), int64_t{w} * bpp, planes.pixels[i], int64_t{y} * w * bpp);
      }
      if (planes.masks[i]) {
        read_mask_span(image, n, left, top + y, right, mask.data());
        vbuffer_write(mask.data(), w, planes.masks[i], int64_t{y} * w);
      }
    }
    if (geometry_progress_row(progress)) {
      geometry_progress_end(progress);
      return undo_free_step(image, undo_history[image].step_count);
    }
  }
  geometry_progress_end(progress);
  free_composites(image);
  for (int32_t n = 1; n <= count; ++n) {
    swap_planes(image, n, planes.pixels[size_t(n - 1)], planes.masks[size_t(n - 1)]);
    tlayerrecord& l = r->layers[n - 1];
    if (!l.pixels) continue;
    if (n == 1) {
      // The new plane was read in image coordinates starting at left, top, so it begins exactly at
      // the new origin, wherever the layer lay before.
      l.x = l.y = 0;
      l.width = w;
      l.height = h;
    } else {
      // These layers keep their pixels and only shift. With left = 10, a layer at x = 25 goes to
      // 15 and one at x = 4 goes to -6, partly outside the image.
      l.x -= left;
      l.y -= top;
    }
  }
  r->selection_x -= left;
  r->selection_y -= top;
  move_guides(image, -left, -top);
  // The new size must be in the record before the window is refitted, since that call is given
  // only the image number.
  r->width = w;
  r->height = h;
  refit_image_window(image);
  geometry_changed(image, true);
}
