// The scroll-bar painter: arrow buttons, the track on either side of the thumb, the thumb and its
// grip lines, in skin pieces or bevels and shading.
#include "gui/controls/scrollbar.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"

namespace {

// One bar seen along its length: "along" runs over columns of a horizontal bar and rows of a
// vertical one, "across" the other way, so one description paints both.
struct tbar {
  bool horizontal;
  int32_t x1, y1, x2, y2;
  int32_t low, high;         // the bar's ends along
  int32_t across1, across2;  // its sides across
  timagebuffer* first_arrow;
  timagebuffer* first_empty;
  timagebuffer* knob;
  timagebuffer* last_empty;
  timagebuffer* last_arrow;
};

tbar describe(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (scrollbar_is_horizontal(x1, y1, x2, y2))
    return {true, x1, y1, x2, y2, x1, x2, y1, y2,
            scrollbar_h_left, scrollbar_h_left_empty, scrollbar_h_knob, scrollbar_h_right_empty,
            scrollbar_h_right};
  return {false, x1, y1, x2, y2, y1, y2, x1, x2,
          scrollbar_v_top, scrollbar_v_top_empty, scrollbar_v_knob, scrollbar_v_bottom_empty,
          scrollbar_v_bottom};
}

int32_t length_of(const tbar& b, const timagebuffer* p) { return b.horizontal ? p->width : p->height; }

// Rectangle from "along" a1..a2 and "across" c1..c2.
void bevel(const tbar& b, int32_t a1, int32_t a2, int32_t c1, int32_t c2) {
  if (b.horizontal) draw_raised_bevel(a1, c1, a2, c2);
  else draw_raised_bevel(c1, a1, c2, a2);
}

// A line across the bar at "along" position a from c1 to c2, lightened (amount > 0) or darkened.
void shade_across(const tbar& b, int32_t a, int32_t c1, int32_t c2, int32_t amount) {
  if (b.horizontal) lighten_vline(a, c1, c2, amount);
  else lighten_hline(c1, c2, a, amount);
}

// A line along the bar at "across" position c from a1 to a2.
void shade_along(const tbar& b, int32_t c, int32_t a1, int32_t a2, int32_t amount) {
  if (b.horizontal) lighten_hline(a1, a2, c, amount);
  else lighten_vline(c, a1, a2, amount);
}

void line_across(const tbar& b, int32_t a, int32_t c1, int32_t c2) {
  if (b.horizontal) vline_clipped(a, c1, c2, 0);
  else hline_clipped(c1, c2, a, 0);
}

// An arrow button: the skin's piece, or a bevel with a black triangle pointing out of the bar.
// Returns the first "along" position past the button, towards the track.
int32_t paint_arrow(const tbar& b, bool first) {
  const timagebuffer* piece = first ? b.first_arrow : b.last_arrow;
  if (piece) {
    const int32_t n = length_of(b, piece);
    const int32_t at = first ? b.low : b.high - n + 1;
    put_image_clipped(b.horizontal ? at : b.x1, b.horizontal ? b.y1 : at, piece);
    return first ? b.low + n : b.high - n;
  }
  const int32_t a1 = first ? b.low : b.high - 13, a2 = first ? b.low + 13 : b.high;
  bevel(b, a1, a2, b.across1, b.across2);
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t a = first ? b.low + 5 + i : b.high - 5 - i;
    line_across(b, a, b.across1 + 6 - i, b.across2 - 6 + i);
  }
  return first ? b.low + 14 : b.high - 14;
}

void tile_along(const tbar& b, int32_t a1, int32_t a2, const timagebuffer* piece) {
  if (a1 > a2) return;
  if (b.horizontal) tile_image_row(a1, b.y1, a2, piece);
  else tile_image_column(b.x1, a1, a2, piece);
}

void knob_bar(const tbar& b, int32_t a1, int32_t a2) {
  if (b.horizontal) draw_skin_hbar(a1, b.y1, a2, b.knob, no_color_key);
  else draw_skin_vbar(b.x1, a1, a2, b.knob, no_color_key);
}

// The empty track on one side of the thumb: the skin's piece, or shaded darker along its first
// side and lighter along its last.
void paint_empty_track(const tbar& b, int32_t a1, int32_t a2, const timagebuffer* piece) {
  if (a1 > a2) return;
  if (piece) {
    tile_along(b, a1, a2, piece);
    return;
  }
  shade_along(b, b.across1, a1, a2, -75);
  for (int32_t c = b.across1 + 1; c <= b.across2 - 1; ++c) shade_along(b, c, a1, a2, -50);
  shade_along(b, b.across2, a1, a2, 25);
}

void paint_grip(const tbar& b, int32_t start, int32_t end) {
  if (end - start <= 16 || scrollbar_no_decoration) return;
  const int32_t m = start + (end - start) / 2;
  const int32_t a1 = bevel_amounts[0];
  const int32_t c1 = b.across1 + 4;
  const int32_t c2 = (!b.horizontal && b.knob) ? b.across1 + b.knob->width - 1 - 4 : b.across2 - 4;
  for (int32_t i = 0; i < 3; ++i) {
    shade_across(b, m + 3 * i - 3, c1, c2, -a1);
    shade_across(b, m + 3 * i - 2, c1, c2, a1);
  }
}

}  // namespace

void draw_scrollbar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t position,
                    int32_t minimum, int32_t maximum, int32_t pressed_part, int32_t flags) {
  (void)pressed_part;
  (void)flags;
  if (position > maximum) position = maximum;
  if (position < minimum) position = minimum;
  const tbar b = describe(x1, y1, x2, y2);

  if (scrollbar_hide_empty && b.first_empty && minimum >= maximum) {
    tile_along(b, b.low, b.high, b.first_empty);
    return;
  }
  const int32_t track_start = paint_arrow(b, true);
  const int32_t track_end = paint_arrow(b, false);

  if (maximum <= minimum) {
    if (b.knob) knob_bar(b, track_start - 1, track_end + 1);
    else bevel(b, track_start, track_end, b.across1, b.across2);
    paint_grip(b, track_start, track_end);
    return;
  }
  const tscrollthumb t = scrollbar_thumb(track_start, track_end, position, minimum, maximum);
  paint_empty_track(b, track_start, t.start - 1, b.first_empty);
  paint_empty_track(b, t.end + 1, track_end, b.last_empty);
  if (b.knob) knob_bar(b, t.start - 1, t.end + 1);
  else bevel(b, t.start, t.end, b.across1, b.across2);
  paint_grip(b, t.start, t.end);
}
