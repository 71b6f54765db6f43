// The fill can and the magic wand (see floodfill.h).
#include "layers/selection/floodfill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_layers.h"
#include "app/config/settings_tools.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "gui/surface/colors.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/render_road.h"

namespace {

constexpr int32_t no_match = 1024;
constexpr int32_t busy_cursor = 3;
// Rows y - 1, y and y + 1 always lie in different slots.
constexpr int32_t cached_rows = 4;

struct tcachedrow {
  int32_t y = -1;
  std::vector<uint8_t> colours;    // image width x 4 bytes
  std::vector<uint8_t> selection;  // image width bytes
};

struct tfill {
  int32_t image = 0, layer = 0, mode = 0;
  int32_t width = 0, height = 0;  // the image's
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // scan bounds: the layer's rectangle
  uint8_t seed[4] = {}, colour[4] = {};
  int32_t tolerance = 0;
  bool ignore_transparency = false, has_selection = false, antialias = false;
  tcachedrow rows[cached_rows];
  // One bit per pixel of the scan bounds: taken by a run in this operation.
  std::vector<uint64_t> taken;
  std::vector<int32_t> seeds;  // x, y pairs
  std::vector<uint8_t> out;    // a run's pixels

  int64_t bit(int32_t x, int32_t y) const { return int64_t{y - y1} * (x2 - x1 + 1) + (x - x1); }
  bool is_taken(int32_t x, int32_t y) const {
    const int64_t b = bit(x, y);
    return (taken[static_cast<size_t>(b >> 6)] >> (b & 63)) & 1;
  }

  tcachedrow& row(int32_t y) {
    tcachedrow& c = rows[y % cached_rows];
    if (c.y == y) return c;
    c.y = y;
    c.colours.resize(static_cast<size_t>(width) * 4);
    c.selection.resize(static_cast<size_t>(width));
    if (mode == floodfill_magic_wand) composite_get_row(image, 0, y, width - 1, c.colours.data());
    else layer_get_row(image, layer, 0, y, width - 1, c.colours.data());
    if (has_selection) selection_get_row(image, 0, y, width - 1, c.selection.data());
    return c;
  }

  int32_t distance(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return no_match;
    if (x >= x1 && x <= x2 && y >= y1 && y <= y2 && is_taken(x, y)) return no_match;
    const tcachedrow& c = row(y);
    if (has_selection) {
      const uint8_t s = c.selection[static_cast<size_t>(x)];
      if (mode == floodfill_fill_can ? s == 0 : s > 0) return no_match;
    }
    const uint8_t* p = c.colours.data() + int64_t{x} * 4;
    int32_t d = std::abs(p[0] - seed[0]) + std::abs(p[1] - seed[1]) + std::abs(p[2] - seed[2]);
    if (!ignore_transparency) d += std::abs(p[3] - seed[3]);
    return d;
  }
  bool matches(int32_t x, int32_t y) { return distance(x, y) <= tolerance; }

  void span(int32_t xa, int32_t xb, int32_t y) {
    if (xa > xb) std::swap(xa, xb);
    for (int32_t x = xa; x <= xb; ++x) {
      const int64_t b = bit(x, y);
      taken[static_cast<size_t>(b >> 6)] |= uint64_t{1} << (b & 63);
    }
    const size_t n = static_cast<size_t>(xb - xa + 1);
    if (mode == floodfill_magic_wand) {
      out.assign(n, 255);
      selection_put_row(image, xa, y, xb, out.data());
      // The cached row must see its own selection, or the run would be found again.
      tcachedrow& c = row(y);
      if (has_selection) std::fill_n(c.selection.begin() + xa, n, uint8_t{255});
      return;
    }
    out.resize(n * 4);
    const tcachedrow& c = row(y);
    for (size_t i = 0; i < n; ++i) {
      uint8_t* o = out.data() + i * 4;
      if (antialias) floodfill_antialias_pixel(c.colours.data() + (size_t(xa) + i) * 4, colour, ignore_transparency, o);
      else std::memcpy(o, colour, 4);
    }
    layer_put_row(image, layer, xa, y, xb, out.data());
  }

  // The below and above checks of one column of a run.
  void look_around(int32_t cx, int32_t sy, bool& below, bool& above) {
    const bool b = sy < y2 && matches(cx, sy + 1);
    if (b && below) {
      seeds.insert(seeds.end(), {cx, sy + 1});
      below = false;
    } else if (!b && !below) {
      below = true;
    }
    const bool a = sy > y1 && matches(cx, sy - 1);
    if (a && above) {
      seeds.insert(seeds.end(), {cx, sy - 1});
      above = false;
    } else if (!a && !above) {
      above = true;
    }
  }

  void run(int32_t x, int32_t y) {
    seeds.insert(seeds.end(), {x, y});
    while (!seeds.empty()) {
      const int32_t sy = seeds.back(), sx = seeds[seeds.size() - 2];
      seeds.resize(seeds.size() - 2);
      if (sx < x1 || sx > x2 || sy < y1 || sy > y2 || !matches(sx, sy)) continue;
      int32_t cx = sx;
      bool below = true, above = true;
      do {
        look_around(cx, sy, below, above);
        --cx;
      } while (cx >= x1 && matches(cx, sy));
      span(cx + 1, sx, sy);
      cx = sx + 1;
      if (cx <= x2 && matches(cx, sy)) {
        below = above = true;
        do {
          look_around(cx, sy, below, above);
          ++cx;
        } while (cx <= x2 && matches(cx, sy));
        span(sx + 1, cx - 1, sy);
      }
    }
  }
};

// 8-bit RGB and Lab only: the comparison and the fill colour are four bytes a pixel.
bool layout_allowed(const timagerecord& r) {
  return r.bytes_per_channel == 1 && (r.color_model == color_model_rgb || r.color_model == color_model_lab);
}

// The wand's start: the step, the kept copy and the selection it adds to (cleared for create new).
bool begin_wand(int32_t image) {
  if (!undo_add(image, 0, undo_kind_selection, tr("fill"))) return false;
  if (!keep_last_selection(image) || !selection_ensure(image)) {
    undo_free_step(image, undo_history[image].step_count);
    return false;
  }
  if (selection_mode == 1) selection_fill_image_rect(image, 0);
  return true;
}

}  // namespace

void floodfill_antialias_pixel(const uint8_t p[4], const uint8_t f[4], bool ignore_transparency, uint8_t out[4]) {
  const int32_t sum = std::abs(p[0] - f[0]) + std::abs(p[1] - f[1]) + std::abs(p[2] - f[2]);
  const int32_t w = ignore_transparency ? sum / 3 : (sum + std::abs(p[3] - f[3])) / 4;
  const int32_t a = std::clamp(255 - 15 * w, 0, 255);
  int32_t r, g, b, t;
  composite_pixel(p[0], p[1], p[2], p[3], f[0], f[1], f[2], a, r, g, b, t);
  out[0] = uint8_t(r);
  out[1] = uint8_t(g);
  out[2] = uint8_t(b);
  out[3] = uint8_t(t);
}

void floodfill(int32_t image, int32_t layer, int32_t x, int32_t y, int32_t mode) {
  timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || !l->pixels || (mode != floodfill_fill_can && mode != floodfill_magic_wand)) return;
  if (x < l->x || y < l->y || x > l->x + l->width - 1 || y > l->y + l->height - 1) return;
  if (!layout_allowed(*r)) {
    message(tr("This tool cannot be used with this image color mode."));
    return;
  }
  tfill fill;
  fill.image = image;
  fill.layer = layer;
  fill.mode = mode;
  fill.width = r->width;
  fill.height = r->height;
  fill.x1 = l->x;
  fill.y1 = l->y;
  fill.x2 = l->x + l->width - 1;
  fill.y2 = l->y + l->height - 1;
  fill.tolerance = tool_fuzziness;
  fill.ignore_transparency = fill_ignore_transparency != 0;
  fill.antialias = fill_antialias != 0;
  layer_get_pixel(image, layer, x, y, fill.seed);
  tcolorvalue foreground{};
  get_active_color(1, r->color_model, 1, foreground);
  std::memcpy(fill.colour, foreground.bytes, 3);
  fill.colour[3] = 0;
  if (mode == floodfill_fill_can) {
    if (std::memcmp(fill.seed, fill.colour, 4) == 0) return;
    if (r->has_selection && selection_get_pixel(image, x, y) == 0) return;
    if (!undo_add_rect(image, layer, undo_kind_pixels, fill.x1, fill.y1, fill.x2, fill.y2, tr("fill"))) return;
  } else if (!begin_wand(image)) {
    return;
  }
  fill.has_selection = r->has_selection && r->selection_mask;
  fill.taken.assign(static_cast<size_t>((int64_t{l->width} * l->height + 63) / 64), 0);
  set_cursor(busy_cursor);
  fill.run(x, y);
  set_cursor(1);
  layer_changed(image, mode == floodfill_fill_can);
  if (mode == floodfill_magic_wand) selection_changed(image);
}
