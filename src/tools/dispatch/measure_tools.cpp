// The ruler, the colour sampler and the rotate tool's outline (see measure_tools.h).
#include "tools/dispatch/measure_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/config/settings_render.h"
#include "app/run/main_loop_hooks.h"
#include "gui/draw/lines.h"
#include "gui/draw/rubber_shapes.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/pixel_rules.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/rounding.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_coords.h"
#include "tools/shapes/shape_drag.h"

// Measures on the canvas without changing the image: a ruler line, averaged colour samples and the
// outline of the current layer's content. Each tool is entered from a press and keeps control
// until its own end condition: the ruler and the sampler until the button is up, the outline until
// Esc or a quit request. Meanwhile they pump messages themselves, which is how fresh pointer, key
// and timer state reaches their loops. Samples collect in color_samples, which the Tool options
// window is redrawn to show.
int32_t color_sample_size = 1;
std::vector<tcolorsample> color_samples;
int32_t color_sample_count = 0;

namespace {

constexpr int32_t key_escape = 27;

// An image without a record or window gives the empty rectangle 0,0,-1,-1, whose right edge lies
// left of its left edge.
tpixelrect view_rect(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || r->window <= 0) return {0, 0, -1, -1};
  return picture_screen_rect(window_table[r->window]);
}

}  // namespace

// Tries every whole degree and compares rounded end points by the sum of their x and y distances.
// From (0,0) to (0,-100), degree 89 lands on (2,-100), distance 2, and degree 90 lands exactly, so
// the result is 90. A line of no length fits every degree and gives 0.
int32_t ruler_angle(int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
  const float dx = static_cast<float>(ex - sx), dy = static_cast<float>(ey - sy);
  const float length = std::sqrt(dx * dx + dy * dy);
  int32_t best = 0;
  int64_t best_distance = INT64_MAX;
  for (int32_t k = 0; k < 360; ++k) {
    const double a = k * M_PI / 180.0;
    const int64_t px = round_int(sx + length * std::cos(a)), py = round_int(sy - length * std::sin(a));
    const int64_t d = std::llabs(px - ex) + std::llabs(py - ey);
    if (d < best_distance) {
      best_distance = d;
      best = k;
    }
  }
  return best;
}

std::string ruler_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double length, int32_t angle) {
  char text[160];
  std::snprintf(text, sizeof text, "%d,%d %d,%d  len: %.1fpx  ang: %.1f deg", x1, y1, x2, y2, length,
                static_cast<double>(angle));
  return text;
}

// The length is measured in image pixels but the angle between screen points, so the length does
// not grow with the zoom.
void image_ruler(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  const tpixelrect view = view_rect(image);
  const int32_t sx = mouse_x, sy = mouse_y;
  int32_t ex = sx, ey = sy;
  bool drawn = false;
  for (;;) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    screen_to_image(image, sx, sy, x1, y1);
    screen_to_image(image, ex, ey, x2, y2);
    const double length = std::sqrt(static_cast<double>(x2 - x1) * (x2 - x1) + static_cast<double>(y2 - y1) * (y2 - y1));
    infobar_showtext(ruler_text(x1, y1, x2, y2, length, ruler_angle(sx, sy, ex, ey)));
    // The old line must go before the new one is shown; on the first pass there is none to hide.
    if (drawn) hide_rubber_line(view);
    show_rubber_line(view, sx, sy, ex, ey);
    drawn = true;
    // Tested after drawing, so even a quick click shows its text once and the position at release
    // is still measured.
    if (!mouse_left) break;
    processmessages_for_pointer();
    ex = mouse_x;
    ey = mouse_y;
  }
  hide_rubber_line(view);
}

bool take_color_sample(int32_t image, int32_t x, int32_t y, tcolorsample& sample) {
  const timagerecord* r = image_record(image);
  if (!r || r->width < 1 || r->height < 1) return false;
  tpixellayout lay{};
  if (!pixel_layout(r->color_model, r->bytes_per_channel, lay)) return false;
  // Size 1 gives radius 0, a single pixel; size 3 gives radius 2, a square of 25 reads.
  const int32_t radius = std::clamp(color_sample_size, 1, 4) - 1;
  const int32_t channels = lay.color_channels, bytes = lay.bytes_per_channel;
  long double sums[4] = {0, 0, 0, 0};
  int64_t count = 0;
  uint8_t pixel[16];
  for (int32_t row = y - radius; row <= y + radius; ++row)
    for (int32_t column = x - radius; column <= x + radius; ++column) {
      // Clamping repeats border pixels instead of skipping them: at x = 0 with radius 1, columns
      // -1 and 0 both read column 0, which so counts twice.
      const int64_t cy = std::clamp(row, 0, r->height - 1), cx = std::clamp(column, 0, r->width - 1);
      if (!image_composite_read(image, (int64_t{r->width} * cy + cx) * lay.bytes_per_pixel, pixel, lay.bytes_per_pixel))
        return false;
      for (int32_t c = 0; c < channels; ++c)
        sums[c] += read_channel(pixel + c * bytes, bytes, channel_is_signed(r->color_model, c, bytes));
      ++count;
    }
  // Written only after every read succeeded, so a failure leaves the caller's sample untouched.
  // Clearing it first keeps the pixel bytes beyond the colour channels at zero.
  sample = {};
  sample.color_model = r->color_model;
  sample.bytes_per_channel = r->bytes_per_channel;
  sample.x = x;
  sample.y = y;
  sample.image = image;
  for (int32_t c = 0; c < channels; ++c)
    write_channel(sample.pixel + c * bytes, bytes, channel_is_signed(r->color_model, c, bytes), sums[c] / count);
  return true;
}

void colorsampler_click(int32_t image) {
  int32_t x = 0, y = 0;
  screen_to_image(image, mouse_x, mouse_y, x, y);
  tcolorsample sample{};
  if (take_color_sample(image, x, y, sample)) {
    color_samples.push_back(sample);
    // Mirrors the vector's size and must be updated with every change to it.
    color_sample_count = static_cast<int32_t>(color_samples.size());
    if (tooloptions_window > 0 && window_in_use(tooloptions_window)) redraw_window(tooloptions_window);
  }
  // Waits even when no sample was taken, so the press is used up either way.
  wait_button_up(1);
}

void rotatelayer_tool(int32_t image, int32_t x, int32_t y) {
  const timagerecord* r = image_record(image);
  if (!r || r->current_layer < 1) return;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  layer_content_box(image, r->current_layer, x1, y1, x2, y2, false);
  const int32_t m = snap_precision;
  // The box is shrunk by the snap distance on each side: with 5 and a box from 10 to 50, x from 15
  // to 45 moves the layer. A box narrower than twice the distance has no inside, so a press there
  // shows the outline.
  if (x1 + m <= x && x <= x2 - m && y1 + m <= y && y <= y2 - m) {
    call_hook(movelayer_hook, image, x, y, 0, 0);
    return;
  }
  int32_t sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  image_to_screen(image, x1, y1, sx1, sy1);
  image_to_screen(image, x2, y2, sx2, sy2);
  const tpixelrect view = view_rect(image);
  int32_t phase = -1;
  const auto draw_outline = [&] {
    const tclipstep in(view);
    // Restoring before saving keeps the previous dashes out of the saved picture. The area is 2
    // pixels wider than the outline on each side.
    restore_drag_area();
    save_drag_area(sx1 - 2, sy1 - 2, sx2 + 2, sy2 + 2);
    invert_dashed_line(sx1, sy1, sx2, sy1, phase);
    invert_dashed_line(sx2, sy1, sx2, sy2, phase);
    invert_dashed_line(sx2, sy2, sx1, sy2, phase);
    invert_dashed_line(sx1, sy2, sx1, sy1, phase);
    // Alternating between 0 and -1 shifts the dashes at each timer tick, which makes them march.
    phase = phase == 0 ? -1 : 0;
    update_rect(std::max(sx1 - 2, clip_x1), std::max(sy1 - 2, clip_y1), std::min(sx2 + 2, clip_x2), std::min(sy2 + 2, clip_y2));
  };
  draw_outline();
  bool done = false;
  while (!done && !quit_requested) {
    processmessages();
    if (timer_tick) {
      timer_tick = 0;
      draw_outline();
    }
    // Empties the whole queue, so keys other than Esc are swallowed while the outline is up.
    while (key_queue_count > 0) {
      int32_t symbol = 0, unicode = 0, modifiers = 0;
      uint8_t character = 0;
      pop_key(symbol, unicode, modifiers, character);
      if (symbol == key_escape) done = true;
    }
  }
  // The clip is set again because the one in draw_outline ended with each call.
  const tclipstep in(view);
  restore_drag_area();
}
