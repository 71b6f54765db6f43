// Guides of the image windows (see guides.h): the styled lines, the hit test, the drags out of the
// rulers and of the move tool, and clearing. The "Create guides..." dialog is guides_dialog.cpp.
#include "render/overlays/guides.h"

#include <algorithm>

#include "app/config/settings_render.h"
#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "gui/shell/question.h"
#include "gui/surface/primitives.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_store.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/canvas_repaint.h"
#include "render/canvas/view_coords.h"

namespace {

// Whether the style draws (or inverts) the pixel at coordinate c along the line.
bool style_marks(int32_t style, int32_t c) {
  // Styles 2 and 5 test bit 2 of the screen coordinate, so 8 to 11 are on and 12 to 15 are off.
  // Because c is not an offset from the line's start, a line cut by the clip or redrawn in pieces
  // keeps its dashes in step.
  switch (style) {
    case 1: return true;
    case 2:
    case 5: return (c & 4) == 0;
    case 3: return (c & 1) == 0;
    default: return false;
  }
}

void mark(int32_t x, int32_t y, int32_t style, int32_t pixel) {
  // Style 5 ignores the pixel argument and writes 255 minus each channel of what is already on the
  // screen, so a channel of 200 becomes 55. The other styles overwrite the pixel.
  if (style != 5) {
    put_pixel(x, y, pixel);
    return;
  }
  int32_t r, g, b;
  unpack_color(get_pixel(x, y), r, g, b);
  put_pixel(x, y, pack_color(static_cast<uint8_t>(255 - r), static_cast<uint8_t>(255 - g), static_cast<uint8_t>(255 - b)));
}

constexpr const char* guidelines_step = "Guidelines";

// The image's visible part in image pixels: the picture rectangle's corners.
void visible_image_area(int32_t image, tpixelrect& a) {
  const timagerecord* r = image_record(image);
  // An image without a window has no picture rectangle to convert, so its whole area stands in.
  a = {0, 0, r->width - 1, r->height - 1};
  if (r->window <= 0) return;
  const tpixelrect p = picture_screen_rect(window_table[r->window]);
  screen_to_image(image, p.x1, p.y1, a.x1, a.y1);
  screen_to_image(image, p.x2, p.y2, a.x2, a.y2);
}

// Follows the pointer while the left button is held, moving guides first..last (0-based) to the
// pointer's row or column and repainting the band each one crossed.
void follow_pointer(int32_t image, int32_t first, int32_t last) {
  // The visible area is measured once, before the loop, and gives every repainted band its length
  // along the guide.
  tpixelrect area{};
  visible_image_area(image, area);
  // A start value far off any screen makes the first pass count as a move, so a guide just
  // appended at 0 jumps to the pointer even if the mouse stays still.
  int32_t last_x = -1000000, last_y = -1000000;
  while (mouse_left) {
    processmessages_for_pointer();
    if (mouse_x == last_x && mouse_y == last_y) continue;
    last_x = mouse_x;
    last_y = mouse_y;
    call_hook(draw_rulermarks_hook, mouse_x, mouse_y);
    int32_t ix = 0, iy = 0;
    screen_to_image(image, mouse_x, mouse_y, ix, iy);
    // The record is looked up anew on each move, because the events pumped above may have changed
    // or closed the image. The loop below also tests guide_count for the same reason.
    timagerecord* r = image_record(image);
    if (!r) return;
    for (int32_t i = first; i <= last && i < r->guide_count; ++i) {
      tguiderecord& g = r->guides[i];
      const int32_t old = g.position;
      g.position = g.kind == guide_horizontal ? iy : ix;
      // The band spans the old and the new position in either direction: a guide dragged from 55
      // to 40 repaints 40 to 55, which erases the old line and draws the new one in one call.
      const int32_t lo = std::min(old, g.position), hi = std::max(old, g.position);
      if (g.kind == guide_horizontal)
        image_repaint_rect(image, area.x1, lo, area.x2, hi);
      else
        image_repaint_rect(image, lo, area.y1, hi, area.y2);
    }
  }
}

}  // namespace

void draw_hguide(int32_t x1, int32_t x2, int32_t y, int32_t style, int32_t pixel) {
  if (y < clip_y1 || y > clip_y2 || x2 < x1) return;
  x1 = std::max(x1, clip_x1);
  x2 = std::min(x2, clip_x2);
  // A solid line needs no pattern test and goes out as one hline, provided something is left after
  // the clip.
  if (style == 1) {
    if (x1 <= x2) hline(x1, x2, y, pixel);
    return;
  }
  for (int32_t x = x1; x <= x2; ++x)
    if (style_marks(style, x)) mark(x, y, style, pixel);
}

void draw_vguide(int32_t x, int32_t y1, int32_t y2, int32_t style, int32_t pixel) {
  if (x < clip_x1 || x > clip_x2 || y2 < y1) return;
  // Clamping the ends does not shift the dashes, since style_marks gets the screen row itself.
  y1 = std::max(y1, clip_y1);
  y2 = std::min(y2, clip_y2);
  if (style == 1) {
    if (y1 <= y2) vline(x, y1, y2, pixel);
    return;
  }
  for (int32_t y = y1; y <= y2; ++y)
    if (style_marks(style, y)) mark(x, y, style, pixel);
}

void append_guide(int32_t image, int32_t kind, int32_t position) {
  timagerecord* r = image_record(image);
  if (!r) return;
  // A negative count is treated as an empty list. The block grows by exactly one record, so the
  // new guide lands at index n. Recording the undo step and repainting are left to the caller.
  const int32_t n = std::max(r->guide_count, 0);
  mem_resize(r->guides, int64_t{n} * sizeof(tguiderecord), int64_t{n + 1} * sizeof(tguiderecord));
  r->guides[n] = {kind, position};
  r->guide_count = n + 1;
}

int32_t guide_at(int32_t image, int32_t x, int32_t y) {
  const timagerecord* r = image_record(image);
  if (!r || r->guide_count <= 0 || !r->guides || !show_guides) return 0;
  // The tolerance is in screen pixels and is converted through the two corners of a square around
  // the point, so at a higher zoom it covers fewer image pixels.
  const int32_t d = snap_precision;
  int32_t lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
  screen_to_image(image, x - d, y - d, lo_x, lo_y);
  screen_to_image(image, x + d, y + d, hi_x, hi_y);
  int32_t hit = 0;
  // The loop runs on after a hit, so among overlapping guides the one appended last wins.
  for (int32_t i = 0; i < r->guide_count; ++i) {
    const tguiderecord& g = r->guides[i];
    if ((g.kind == guide_horizontal && lo_y <= g.position && g.position <= hi_y) ||
        (g.kind == guide_vertical && lo_x <= g.position && g.position <= hi_x))
      hit = i + 1;
  }
  return hit;
}

void guide_drag_new(int32_t image, int32_t where) {
  timagerecord* r = image_record(image);
  if (!r || where < 1 || where > 3) return;
  set_cursor(5);
  // The step is recorded before the list grows, so that undoing it returns to the list without the
  // new guides. If it cannot be recorded, no guide is made.
  if (!undo_add(image, r->current_layer, undo_kind_guides, tr(guidelines_step))) return;
  // The old count is the index of the first new guide: with 2 guides present and where = 1, the
  // drag moves indexes 2 and 3 together.
  const int32_t first = r->guide_count;
  if (where != 3) append_guide(image, guide_horizontal, 0);
  if (where != 2) append_guide(image, guide_vertical, 0);
  follow_pointer(image, first, image_record(image)->guide_count - 1);
}

bool guide_drag(int32_t image) {
  const int32_t n = guide_at(image, mouse_x, mouse_y);
  if (n == 0) return false;
  timagerecord* r = image_record(image);
  // Still true when the step cannot be recorded: the pointer was on a guide, though nothing moves.
  if (!undo_add(image, r->current_layer, undo_kind_guides, tr(guidelines_step))) return true;
  set_cursor(r->guides[n - 1].kind == guide_horizontal ? 18 : 19);
  follow_pointer(image, n - 1, n - 1);
  return true;
}

bool clear_image_guides(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r || r->guide_count <= 0) return false;
  // The step must come before free_guides, while the list still exists to be recorded.
  if (!undo_add(image, r->current_layer, undo_kind_guides, tr(guidelines_step))) return false;
  free_guides(r->guides, r->guide_count);
  r->guide_count = 0;
  r->modified = -1;
  stamp_image_change(*r);
  return true;
}

void guides_from_layer(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r || !image_layer(image, r->current_layer)) return;
  // A new stamp first, so that the layer's cached content box is measured again.
  stamp_image_change(*r);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Content in rows 10 to 19 gives horizontal guides at 10 and 20.
  layer_content_box(image, r->current_layer, x1, y1, x2, y2, false);
  if (!undo_add(image, r->current_layer, undo_kind_guides, tr(guidelines_step))) return;
  // A guide at p lies between pixels p - 1 and p: the far guides follow the last row and column.
  append_guide(image, guide_horizontal, y1);
  append_guide(image, guide_horizontal, y2 + 1);
  append_guide(image, guide_vertical, x1);
  append_guide(image, guide_vertical, x2 + 1);
  r = image_record(image);
  r->modified = -1;
  if (r->window > 0) redraw_window(r->window);
}

void clearguides() {
  const int32_t answer =
      ask_choice(tr("How do you want to proceed ?"),
                 tr("You are about to clear all guidelines, do you want;to clear them from the active image or from all images ?"),
                 tr("Active;Clear from active image"), tr("All images;Clear from all images"),
                 tr("Cancel;Do not clear guidelines..."), 1);
  // Each image cleared gets its own undo step, and images without guides are passed over. Any
  // other answer leaves before the redraw.
  if (answer == 1) {
    clear_image_guides(current_image);
  } else if (answer == 2) {
    for (int32_t image = 1; image <= image_slot_count; ++image) clear_image_guides(image);
  } else {
    return;
  }
  set_layers_changed();
  redraw_desktop();
}

std::vector<int32_t> guide_positions(int32_t size, int32_t mode, int32_t count, int32_t spacing, int32_t distance) {
  std::vector<int32_t> out;
  if (mode == 1) {
    // Dividing by count + 1 keeps the guides off both edges: size 100 with count 3 gives a step of
    // 25 and guides at 25, 50 and 75.
    const long double step = static_cast<long double>(size) / (count + 1);
    for (int32_t i = 1; i <= count; ++i) out.push_back(round_int(i * step));
  } else if (mode == 2) {
    // A spacing below 1 would never bring p up to size, so the loop would not end.
    if (spacing < 1) return out;
    // Size 100 with spacing 30 gives 0, 30, 60 and 90; the far edge itself gets no guide.
    for (int32_t p = 0; p < size; p += spacing) out.push_back(p);
  } else if (mode == 3) {
    out.push_back(distance);
  }
  return out;
}
