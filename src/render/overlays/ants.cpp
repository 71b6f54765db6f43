// The selection outline and its marching ants (see ants.h). The mask is built from the selection
// three screen rows at a time: a selected pixel with an unselected neighbour (left, right, above,
// below) is an outline pixel, and pixels outside the picture count as unselected, so an edge on
// the image border is drawn on the border.
#include "render/overlays/ants.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "render/canvas/view_coords.h"

uint8_t* ants_outline = nullptr;
int32_t ants_image = 0;
int32_t ants_zoom = 0;
tpixelrect ants_rect{};
int32_t ants_phase = 0;

namespace {

// The image corners the cache was built for (x1, y1, x2, y2).
tpixelrect ants_image_rect{};
std::atomic<bool> ants_stale{false};

void free_cache() {
  std::free(ants_outline);
  ants_outline = nullptr;
}

// Drops the cache and redraws the window of the image it belonged to, so its ants go.
void remove_ants() {
  if (!ants_outline) return;
  const int32_t image = ants_image;
  free_cache();
  const timagerecord* r = image_record(image);
  if (r && r->window > 0 && window_in_use(r->window)) redraw_window(r->window);
}

// The selection bytes that screen row y shows, one per screen column of [x1, x2] plus a neighbour
// on each side (index 0 and n + 1). At zoom 0 the image row is first_row + y - top; otherwise the
// row under the screen row.
void read_working_row(int32_t image, const timagerecord& r, int32_t screen_y, const tpixelrect& s,
                      const tpixelrect& ir, std::vector<uint8_t>& row, std::vector<uint8_t>& source) {
  const int32_t n = s.x2 - s.x1 + 1, z = r.zoom, d = screen_y - s.y1;
  std::fill(row.begin(), row.end(), 0);
  // The image row under the screen row (the rows just outside the picture included).
  const int64_t image_y = z == 0 ? int64_t{ir.y1} + d
                          : z > 0 ? int64_t{ir.y1} + (d >= 0 ? d / z : -((-d + z - 1) / z))
                                  : int64_t{ir.y1} + int64_t{d} * -z;
  if (image_y < 0 || image_y >= r.height) return;
  if (z >= 0) {
    const int32_t m = std::max(z, 1);
    const int32_t first = ir.x1 - 1, last = ir.x1 + (n + m - 1) / m;  // neighbours included
    source.assign(static_cast<size_t>(last - first + 1), 0);
    selection_get_row(image, first, static_cast<int32_t>(image_y), last, source.data());
    row[0] = first >= 0 ? source[0] : 0;
    for (int32_t c = 0; c < n; ++c) row[static_cast<size_t>(c) + 1] = source[static_cast<size_t>(1 + c / m)];
    // The right neighbour: the image pixel after the last one shown.
    const int32_t after = (n - 1) / m + 2;
    row[static_cast<size_t>(n) + 1] = after < static_cast<int32_t>(source.size()) ? source[static_cast<size_t>(after)] : 0;
  } else {
    const int32_t step = -z;
    const int64_t first = int64_t{ir.x1} - step;
    const int64_t last = first + int64_t{n + 1} * step;
    source.assign(static_cast<size_t>(last - first + 1), 0);
    selection_get_row(image, static_cast<int32_t>(first), static_cast<int32_t>(image_y), static_cast<int32_t>(last), source.data());
    for (int32_t c = 0; c < n + 2; ++c) row[static_cast<size_t>(c)] = source[static_cast<size_t>(int64_t{c} * step)];
  }
}

// Zeroes the part of the mask under every shown window in front of the image's window.
void cut_windows_in_front(int32_t image_window) {
  const int32_t width = ants_rect.x2 - ants_rect.x1 + 1;
  for (int32_t w = 1; w <= max_windows; ++w) {
    if (w == image_window || !window_shown(w) || !window_in_front(w, image_window)) continue;
    const twinrecord& o = window_table[w];
    const int32_t x1 = std::max(o.x1, ants_rect.x1), x2 = std::min(o.x2, ants_rect.x2);
    const int32_t y1 = std::max(o.y1, ants_rect.y1), y2 = std::min(o.y2, ants_rect.y2);
    for (int32_t y = y1; y <= y2 && x1 <= x2; ++y)
      std::memset(ants_outline + int64_t{y - ants_rect.y1} * width + (x1 - ants_rect.x1), 0,
                  static_cast<size_t>(x2 - x1 + 1));
  }
}

void build_cache(int32_t image, const timagerecord& r, const tpixelrect& s, const tpixelrect& ir) {
  const int32_t width = s.x2 - s.x1 + 1, height = s.y2 - s.y1 + 1;
  ants_outline = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * height, 1));
  if (!ants_outline) return;
  // Working rows sized from the picture's width (with the two neighbours).
  std::vector<uint8_t> above(static_cast<size_t>(width) + 2), at(above.size()), below(above.size()), source;
  read_working_row(image, r, s.y1 - 1, s, ir, above, source);
  read_working_row(image, r, s.y1, s, ir, at, source);
  for (int32_t y = s.y1; y <= s.y2; ++y) {
    read_working_row(image, r, y + 1, s, ir, below, source);
    uint8_t* out = ants_outline + int64_t{y - s.y1} * width;
    for (int32_t c = 0; c < width; ++c) {
      const size_t i = static_cast<size_t>(c) + 1;
      if (at[i] == 0) continue;
      if (at[i - 1] == 0 || at[i + 1] == 0 || above[i] == 0 || below[i] == 0)
        out[c] = static_cast<uint8_t>(((c + y) & 7) + 1);
    }
    std::swap(above, at);
    std::swap(at, below);
  }
  ants_image = image;
  ants_zoom = r.zoom;
  ants_rect = s;
  ants_image_rect = ir;
  cut_windows_in_front(r.window);
}

bool same_rect(const tpixelrect& a, const tpixelrect& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

}  // namespace

void drop_selectionoutline() { free_cache(); }

void selection_written() { ants_stale = true; }

void draw_selectionoutline(int32_t image) {
  if (ants_stale.exchange(false)) free_cache();
  const timagerecord* r = image_record(image);
  if (!r || r->window <= 0 || !window_in_use(r->window)) {
    remove_ants();
    return;
  }
  if (!r->has_selection || r->edit_target == edit_target_selection ||
      (r->web_views == 1 && (r->view_tab == 3 || r->view_tab == 4))) {
    remove_ants();
    return;
  }
  const tpixelrect p = picture_screen_rect(window_table[r->window]);
  if (p.x1 > p.x2 || p.y1 > p.y2) {
    remove_ants();
    return;
  }
  tpixelrect ir{}, s{};
  screen_to_image(image, p.x1, p.y1, ir.x1, ir.y1);
  screen_to_image(image, p.x2, p.y2, ir.x2, ir.y2);
  image_to_screen(image, ir.x1, ir.y1, s.x1, s.y1);
  image_to_screen(image, ir.x2, ir.y2, s.x2, s.y2);
  if (r->zoom > 0) {
    s.x2 += r->zoom - 1;
    s.y2 += r->zoom - 1;
  }
  if (ants_outline && ants_image == image && ants_zoom == r->zoom && same_rect(ants_image_rect, ir) &&
      same_rect(ants_rect, s))
    return;
  free_cache();
  if (s.x1 > s.x2 || s.y1 > s.y2) return;
  build_cache(image, *r, s, ir);
}

void step_marchingants(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || !ants_outline) return;
  ants_phase += 2;
  if (ants_phase > 7) ants_phase = 0;
  if (r->window <= 0 || !window_in_use(r->window)) return;
  const tpixelrect p = picture_screen_rect(window_table[r->window]);
  push_clip(p.x1, p.y1, p.x2, p.y2);
  draw_ants_mask(ants_rect.x1, ants_rect.y1, ants_rect.x2, ants_rect.y2, ants_outline, pack_color(128, 128, 128),
                 pack_color(255, 255, 255), ants_phase);
  pop_clip();
  update_rect(ants_rect.x1, ants_rect.y1, ants_rect.x2, ants_rect.y2);
}

void marchingants_tick(int32_t window) {
  if (window < 1 || window > max_windows) return;
  const timagerecord* r = image_record(window_table[window].image);
  if (r && r->has_selection) step_marchingants(window_table[window].image);
}

void marchingants_menutick() {
  drop_selectionoutline();
  draw_selectionoutline(current_image);
  step_marchingants(current_image);
}
