// The slices over the picture (web_overlays.h): each slice draws its top and left edges, so shared
// edges are drawn once; the current slice also draws its far edges and its handles.
#include <string>

#include "app/config/settings_render.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "image/records/images.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"
#include "plugins/host/plugin_tables.h"
#include "render/canvas/canvas_picture.h"
#include "services/web/web_edges.h"
#include "services/web/web_overlays.h"

namespace {

constexpr int32_t label_face = 6;

// A label box: filled from (x1, y + 3) to (x2, y + 13), lines at y + 2 and y + 14 from line_start
// to line_end (the rounded corners), the text in white at tx.
void draw_label(int32_t x1, int32_t x2, int32_t line_start, int32_t line_end, int32_t y, int32_t tx,
                const std::string& text, int32_t pixel) {
  fill_rect_clipped(x1, y + 3, x2, y + 13, pixel);
  hline_clipped(line_start, line_end, y + 2, pixel);
  hline_clipped(line_start, line_end, y + 14, pixel);
  draw_text_clipped(tx, y + 3, text, color_white);
}

// Draws eight squares, the corners first and then the middles of the sides. Each spans 5 pixels,
// from its start to start + 4: with x2 = 100 a right handle covers 99 to 103, centred on 101.
void draw_handles(const tpixelrect& b, int32_t pixel) {
  const int32_t mx = edge_middle(b.x1, b.x2), my = edge_middle(b.y1, b.y2);
  // The right and bottom handles sit one pixel out: the far edges are drawn one pixel past the box.
  const int32_t boxes[8][2] = {{b.x1 - 2, b.y1 - 2}, {b.x2 - 1, b.y1 - 2}, {b.x1 - 2, b.y2 - 1}, {b.x2 - 1, b.y2 - 1},
                               {mx - 2, b.y1 - 2},   {mx - 2, b.y2 - 1},   {b.x1 - 2, my - 2},   {b.x2 - 1, my - 2}};
  for (const auto& h : boxes) fill_rect_clipped(h[0], h[1], h[0] + 4, h[1] + 4, pixel);
}

// Takes the slice number from 1 and its box b in screen pixels; the border tests use the record's
// own image pixels instead.
void draw_one_slice(const timagerecord& r, int32_t i, const tpixelrect& b) {
  const tslicerecord& s = r.slices[i - 1];
  const bool current = i == r.current_slice;
  const int32_t pixel = setting_pixel(current ? slice_color : slice_auto_color);
  // Lightening comes before the lines, otherwise it would wash out the slice's own edges.
  if (!current) lighten_rect(b.x1, b.y1, b.x2, b.y2, slice_hilight);
  hline_clipped(b.x1, b.x2, b.y1, pixel);
  vline_clipped(b.x1, b.y1, b.y2, pixel);
  // At the picture's border no further slice follows whose top or left edge could close this one,
  // so it draws its far edge itself, inside the box.
  if (s.y2 == r.height - 1) hline_clipped(b.x1, b.x2, b.y2, pixel);
  if (s.x2 == r.width - 1) vline_clipped(b.x2, b.y1, b.y2, pixel);
  if (current) {
    // Away from the border, both far lines run on to (x2 + 1, y2 + 1), so they meet at the corner.
    if (s.y2 < r.height - 1) hline_clipped(b.x1, b.x2 + 1, b.y2 + 1, pixel);
    if (s.x2 < r.width - 1) vline_clipped(b.x2 + 1, b.y1, b.y2 + 1, pixel);
    draw_handles(b, pixel);
  }
}

// Puts two labels side by side at the top left, clipped to the slice's box so that a small slice
// cuts them off instead of letting them run over its neighbours.
void draw_slice_labels(const timagerecord& r, int32_t image, int32_t i, const tpixelrect& b) {
  const int32_t pixel = setting_pixel(i == r.current_slice ? slice_color : slice_auto_color);
  push_clip(b.x1, b.y1, b.x2, b.y2);
  const int32_t face = current_face;
  // The face is shared state: it is set before the widths are measured, so they fit the text
  // drawn, and put back at the end.
  current_face = label_face;
  const std::string number = pad_text(std::to_string(i), 2, '0').str();
  const int32_t w1 = text_width(number);
  // With w1 = 12 this label spans x1 + 2 to x1 + 19 and the second starts at x1 + 21, leaving a
  // one-pixel gap. Only the outer ends are rounded: the left of this one and the right of the
  // second.
  draw_label(b.x1 + 2, b.x1 + w1 + 7, b.x1 + 3, b.x1 + w1 + 7, b.y1, b.x1 + 5, number, pixel);
  const std::string second = slice_size_label(image, i);
  const int32_t w2 = text_width(second);
  draw_label(b.x1 + w1 + 9, b.x1 + w1 + w2 + 14, b.x1 + w1 + 9, b.x1 + w1 + w2 + 13, b.y1, b.x1 + w1 + 12, second,
             pixel);
  current_face = face;
  pop_clip();
}

}  // namespace

// Joins the parts that are known: format name, estimated size in units of 1024 bytes, then the
// dimensions. With neither format nor estimate only the dimensions remain, without a leading
// space. An unknown image or slice number gives an empty text.
std::string slice_size_label(int32_t image, int32_t slice) {
  const timagerecord* r = image_record(image);
  if (!r || !r->slices || slice < 1 || slice > r->slice_count) return "";
  const tslicerecord& s = r->slices[slice - 1];
  std::string text;
  // Formats are numbered from 1; 0 or a number beyond the table adds no name.
  if (s.output_format > 0 && s.output_format <= static_cast<int32_t>(web_formats.size()))
    text = web_formats[static_cast<size_t>(s.output_format - 1)].name.str();
  if (s.estimated_size > 0) {
    if (!text.empty()) text += ", ";
    text += float_to_text1(static_cast<float>(s.estimated_size) / 1024.0f).str() + "kb";
  }
  if (!text.empty()) text += " ";
  // Corners are inclusive, so x1 = 0 and x2 = 99 make a width of 100.
  return text + "(" + std::to_string(s.x2 - s.x1 + 1) + "x" + std::to_string(s.y2 - s.y1 + 1) + ")";
}

void draw_slices(int32_t image, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t scroll_x,
                 int32_t scroll_y) {
  const timagerecord* r = image_record(image);
  if (!r || !r->slices) return;
  // Pushed only after the early return, so each push has its pop.
  push_clip(left, top, right, bottom);
  for (int32_t i = 1; i <= r->slice_count; ++i) {
    const tslicerecord& s = r->slices[i - 1];
    // Each slice is drawn together with its labels before the next, so a later slice paints over
    // an earlier one where they meet.
    const tpixelrect b = web_screen_box(r->zoom, left, top, scroll_x, scroll_y, s.x1, s.y1, s.x2, s.y2);
    draw_one_slice(*r, i, b);
    draw_slice_labels(*r, image, i, b);
  }
  pop_clip();
}
