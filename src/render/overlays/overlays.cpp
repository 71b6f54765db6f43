// The overlays of the picture (see overlays.h): layer bounds, selected-object boxes, the text frame
// and the vector paths. Image points map to the screen through the view's zoom and scroll: at zoom
// 0 x - sx, magnified x z - sx (a box's far edge covers its last pixel, + z - 1), reduced
// (x - sx r) div r.
#include "render/overlays/overlays.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/lines.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/draw/skin_values.h"
#include "image/memory/vbuffer.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "render/canvas/view_coords.h"
#include "render/overlays/guides.h"

// Draws the marks that lie over the picture: the current layer's bounds, boxes round selected
// objects, the text frame with its selection and spelling marks, and the vector paths. Each of
// these drawing routines clips to the picture rectangle, maps image geometry to the screen by zoom
// and scroll, and takes its clip off again at the end. The state of the text being edited comes
// through text_frame_state_hook; with no hook, or when it returns false, no text frame appears.
// Drawing order matters within a routine, since later marks cover earlier ones.
bool (*text_frame_state_hook)(ttextframestate& state) = nullptr;
int32_t spellcheck_pixel = 0;

namespace {

// x1 and y1 are the picture's top-left on the screen, sx and sy the scroll in screen pixels. The
// sign of zoom picks magnified (positive), reduced (negative) or one to one (0).
struct tview {
  int32_t x1, y1, sx, sy, zoom;
};

int32_t map_axis(int32_t p, int32_t first, int32_t scroll, int32_t z) {
  if (z > 0) return first + p * z - scroll;
  // The scroll is first turned into image pixels. At z = -4 with scroll 10, p = 101 gives (101 -
  // 40) / 4 = 15 pixels from the first.
  if (z < 0) return first + (p - scroll * -z) / -z;
  return first + p - scroll;
}
int32_t map_path_axis(float p, int32_t first, int32_t scroll, int32_t z) {
  // Half a magnified pixel is added so that a path point sits in the middle of its pixel: p = 10
  // at z = 5 lands at 52 before scrolling. The long double keeps fractions of a point until the
  // final rounding.
  if (z > 0) return first + round_int(z / 2 + static_cast<long double>(p) * z) - scroll;
  if (z < 0) return first + round_int(static_cast<long double>(p) / -z) - scroll;
  return first + round_int(p) - scroll;
}

// The screen box of an image box, the far corner covering its last magnified pixel.
tscreenbox map_box(const tview& v, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // At zoom 4 the image columns 10 to 12 cover 40 to 51 before scrolling, the last one ending at
  // 12 * 4 + 3.
  const int32_t extra = v.zoom > 0 ? v.zoom - 1 : 0;
  return {map_axis(x1, v.x1, v.sx, v.zoom), map_axis(y1, v.y1, v.sy, v.zoom),
          map_axis(x2, v.x1, v.sx, v.zoom) + extra, map_axis(y2, v.y1, v.sy, v.zoom) + extra};
}

// Reaches 2 pixels from its centre, which is why styled_edges keeps 3 away: the edge lines never
// run into a handle.
void outline_square(int32_t x, int32_t y, int32_t pixel) {
  hline_clipped(x - 2, x + 2, y - 2, pixel);
  hline_clipped(x - 2, x + 2, y + 2, pixel);
  vline_clipped(x - 2, y - 1, y + 1, pixel);
  vline_clipped(x + 2, y - 1, y + 1, pixel);
}

void filled_square(int32_t x, int32_t y, int32_t pixel) { fill_rect_clipped(x - 2, y - 2, x + 2, y + 2, pixel); }

// Styled edges of a box between handles at the given centres along each side: from 3 pixels after
// one centre to 3 before the next.
void styled_edges(const std::vector<int32_t>& xs, const std::vector<int32_t>& ys, const tscreenbox& b, int32_t style,
                  int32_t pixel) {
  // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
  // list.
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    draw_hguide(xs[i] + 3, xs[i + 1] - 3, b.y1, style, pixel);
    draw_hguide(xs[i] + 3, xs[i + 1] - 3, b.y2, style, pixel);
  }
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    draw_vguide(b.x1, ys[i] + 3, ys[i + 1] - 3, style, pixel);
    draw_vguide(b.x2, ys[i] + 3, ys[i + 1] - 3, style, pixel);
  }
}

// Each channel of white is at its maximum, so the subtraction never borrows from a neighbouring
// channel: 200 becomes 55. Inverting a pixel twice brings the old colour back, so boxes passed in
// one after another must not overlap.
void invert_box(const tscreenbox& b) {
  const int32_t x1 = std::max(b.x1, clip_x1), x2 = std::min(b.x2, clip_x2);
  const int32_t y1 = std::max(b.y1, clip_y1), y2 = std::min(b.y2, clip_y2);
  const int32_t white = pack_color(255, 255, 255);
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) put_pixel(x, y, white - get_pixel(x, y));
}

void draw_wavy_line(int32_t x1, int32_t x2, int32_t y, int32_t pixel) {
  // The wave follows the parity of the screen column, not the distance from x1, so separate lines
  // share one phase.
  for (int32_t x = x1; x <= x2; ++x) put_pixel_clipped(x, (x & 1) ? y + 1 : y, pixel);
}

void draw_suggestion_box(int32_t x, int32_t y, const tspellsuggestions& s) {
  // At most ten suggestions are shown, and none means no box.
  const int32_t count = std::min(10, s.count);
  if (count <= 0) return;
  current_face = 1;
  int32_t widest = 0;
  for (int32_t j = 0; j < count; ++j) widest = std::max(widest, text_width(s.texts[j].view()));
  // Each suggestion takes 15 rows, so three of them make a box 54 high.
  const int32_t w = widest + 29, h = 15 * count + 9;
  const int32_t x2 = x + w - 1, y2 = y + h - 1;
  // The clip reaches 2 pixels past the box to leave room for the shadow.
  push_clip(x, y, x2 + 2, y2 + 2);
  fill_rect_clipped(x + 1, y + 1, x2 - 1, y2 - 1, pack_color(255, 255, 220));
  draw_rectangle_clipped(x, y, x2, y2, pack_color(0, 0, 0));
  const auto darken = [](int32_t px, int32_t py) {
    int32_t r, g, b;
    unpack_color(get_pixel(px, py), r, g, b);
    const auto d = [](int32_t c) { return static_cast<uint8_t>(c * 3 / 4); };
    put_pixel_clipped(px, py, pack_color(d(r), d(g), d(b)));
  };
  // The right strip includes the bottom corner and the strip below stops at x2, so no shadow pixel
  // is darkened twice. One pass takes 200 down to 150.
  for (int32_t py = y + 2; py <= y2 + 2; ++py)
    for (int32_t px = x2 + 1; px <= x2 + 2; ++px) darken(px, py);
  for (int32_t py = y2 + 1; py <= y2 + 2; ++py)
    for (int32_t px = x + 2; px <= x2; ++px) darken(px, py);
  for (int32_t j = 0; j < count; ++j) {
    current_face = j == 0 ? 1 : 0;
    draw_text(x + 15, y + 7 + 15 * j, s.texts[j].view(), text_color);
  }
  current_face = 0;
  pop_clip();
}

void draw_path_segment(const int32_t* p, int32_t pixel) {
  // The array holds start, first control, second control and end as x, y pairs. With both controls
  // on their own end points the curve is straight, and a single line does.
  if (p[2] == p[0] && p[3] == p[1] && p[4] == p[6] && p[5] == p[7]) {
    draw_line(p[0], p[1], p[6], p[7], pixel);
    return;
  }
  int32_t lx = p[0], ly = p[1];
  for (int32_t k = 1; k <= 100; ++k) {
    const double s = k / 100.0, u = 1 - s;
    // The cubic Bezier weights, which add up to 1; halfway they are 0.125, 0.375, 0.375 and 0.125.
    // At k = 100 only d is left, so the last chord ends exactly on the end point.
    const double a = u * u * u, b = 3 * s * u * u, c = 3 * s * s * u, d = s * s * s;
    const int32_t x = round_int(a * p[0] + b * p[2] + c * p[4] + d * p[6]);
    const int32_t y = round_int(a * p[1] + b * p[3] + c * p[5] + d * p[7]);
    draw_line(lx, ly, x, y, pixel);
    lx = x;
    ly = y;
  }
}

}  // namespace

bool layer_has_content(int32_t image, int32_t layer) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || !l->pixels || l->width < 1 || l->height < 1) return false;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  layer_content_box(image, layer, x1, y1, x2, y2, false);
  // A box smaller than the layer already proves content, without reading any pixels.
  if (x1 != l->x || y1 != l->y || x2 != l->x + l->width - 1 || y2 != l->y + l->height - 1) return true;
  // The whole layer is also the answer for a layer of nothing but transparent pixels; its first row
  // then holds only transparent pixels, whereas a layer whose box is really whole has content there.
  tpixellayout lay{};
  // When the pixel layout is unknown or the row can't be read, the layer counts as having content.
  if (!pixel_layout(r->color_model, r->bytes_per_channel, lay)) return true;
  const int64_t row = int64_t{l->width} * lay.bytes_per_pixel;
  std::vector<uint8_t> bytes(static_cast<size_t>(row));
  if (!vbuffer_read(l->pixels, 0, bytes.data(), row)) return true;
  // Steps through the transparency bytes of the first row; 255 is fully transparent, so anything
  // else is content.
  for (int64_t i = lay.transparency_offset; i < row; i += lay.bytes_per_pixel)
    if (bytes[static_cast<size_t>(i)] != 255) return true;
  return false;
}

void draw_layer_bounds(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy) {
  const timagerecord* r = image_record(image);
  // Layer 1 never gets bounds, nor does a layer without content.
  if (!r || r->current_layer <= 1 || !layer_has_content(image, r->current_layer)) return;
  int32_t bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
  layer_content_box(image, r->current_layer, bx1, by1, bx2, by2, false);
  const tscreenbox b = map_box({x1, y1, sx, sy, r->zoom}, bx1, by1, bx2, by2);
  const int32_t grey = pack_color(192, 192, 192);
  push_clip(x1, y1, x2, y2);
  for (int32_t x : {b.x1, b.x2})
    for (int32_t y : {b.y1, b.y2}) outline_square(x, y, grey);
  styled_edges({b.x1, b.x2}, {b.y1, b.y2}, b, 3, grey);
  pop_clip();
}

void draw_selected_objects(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  push_clip(x1, y1, x2, y2);
  for (int32_t n = 1; n <= r->layer_count; ++n) {
    const tlayerrecord* l = image_layer(image, n);
    if (!l || !l->object_selected) continue;
    int32_t bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
    layer_content_box(image, n, bx1, by1, bx2, by2, false);
    const tscreenbox b = map_box({x1, y1, sx, sy, r->zoom}, bx1, by1, bx2, by2);
    draw_rectangle_clipped(b.x1, b.y1, b.x2, b.y2, pack_color(140, 200, 230));
  }
  pop_clip();
}

// Joins character boxes, given in reading order, into one box per text line. A box starting no
// further right than the one before it opens a new line: x1 values of 10, 20, 30, 10 give two
// lines. out needs room for count boxes, since each may open a line.
void merge_highlight_boxes(const tscreenbox* boxes, int32_t count, tscreenbox* out, int32_t& out_count) {
  out_count = 0;
  for (int32_t i = 0; i < count; ++i) {
    const tscreenbox& b = boxes[i];
    if (out_count == 0 || b.x1 <= boxes[i - 1].x1) {
      out[out_count++] = b;
      continue;
    }
    tscreenbox& c = out[out_count - 1];
    c.y1 = std::min(c.y1, b.y1);
    c.y2 = std::max(c.y2, b.y2);
    c.x2 = std::max(c.x2, b.x2);
  }
  for (int32_t i = 0; i + 1 < out_count; ++i) {
    // Makes neighbouring lines meet without gap or overlap, as an overlap would be inverted twice
    // and look unselected. Bottom 20 and next top 26 become 23 and 24; an overlap of bottom 20 and
    // top 16 becomes 18 and 19.
    out[i].y2 = out[i].y2 + (out[i + 1].y1 - out[i].y2) / 2;
    out[i + 1].y1 = out[i].y2 + 1;
  }
}

void draw_text_frame(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy) {
  const timagerecord* r = image_record(image);
  ttextframestate t{};
  if (!r || !text_frame_state_hook || !text_frame_state_hook(t)) return;
  const tscreenbox b = map_box({x1, y1, sx, sy, r->zoom}, t.x1, t.y1, t.x2, t.y2);
  const int32_t grey = pack_color(128, 128, 128);
  push_clip(x1, y1, x2, y2);
  if (t.box_flag == 0) {
    // Three centres per side give a 3 x 3 grid of handles; the loop below leaves out the middle
    // one, so eight remain.
    const std::vector<int32_t> xs{b.x1, b.x1 + (b.x2 - b.x1) / 2, b.x2}, ys{b.y1, b.y1 + (b.y2 - b.y1) / 2, b.y2};
    for (int32_t x : xs)
      for (int32_t y : ys)
        if (x != xs[1] || y != ys[1]) outline_square(x, y, grey);
    styled_edges(xs, ys, b, 5, grey);
  }
  std::vector<tscreenbox> boxes;
  // Character positions are 1-based. The range is cut to the text there is, and a last position
  // below the first selects nothing.
  for (int32_t i = std::max(t.selection_first, 1); i <= std::min(t.selection_last, t.char_count); ++i) {
    const ttextchar& c = t.chars[i - 1];
    if (c.code == 65330 || c.code == 65299) continue;
    tscreenbox s{};
    image_to_screen(image, c.x1, c.y1, s.x1, s.y1);
    // Mapping the pixel after the character takes in its whole last pixel when magnified.
    // Neighbouring boxes therefore touch, which the merge below absorbs before anything is
    // inverted.
    image_to_screen(image, c.x2 + 1, c.y2 + 1, s.x2, s.y2);
    boxes.push_back(s);
  }
  std::vector<tscreenbox> lines(boxes.size());
  int32_t line_count = 0;
  merge_highlight_boxes(boxes.data(), static_cast<int32_t>(boxes.size()), lines.data(), line_count);
  for (int32_t i = 0; i < line_count; ++i) invert_box(lines[static_cast<size_t>(i)]);
  for (int32_t i = 0; t.errors && i < t.error_count; ++i) {
    const tspellerror& e = t.errors[i];
    if (e.ignored) continue;
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    image_to_screen(image, e.x1, e.y1, ax, ay);
    // The wave runs just below the word, at the row after its last one.
    image_to_screen(image, e.x2, e.y2 + 1, bx, by);
    draw_wavy_line(ax, bx, by, spellcheck_pixel);
  }
  // A second pass, so that the suggestion box covers the waves. Only the first error that holds
  // the caret and has suggestions gets one.
  for (int32_t i = 0; t.errors && i < t.error_count; ++i) {
    const tspellerror& e = t.errors[i];
    if (e.first <= t.caret_index && t.caret_index <= e.last && e.suggestions) {
      draw_suggestion_box(t.caret_x - 20, t.caret_y + 3, *e.suggestions);
      break;
    }
  }
  pop_clip();
}

void draw_paths(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy) {
  const timagerecord* r = image_record(image);
  if (!r || !r->paths) return;
  const int32_t black = pack_color(0, 0, 0), grey = pack_color(128, 128, 128);
  // Control lines and point squares appear only with the object selection tool; with other tools
  // just the curves are drawn.
  const bool handles = current_tool == tool_object_selection;
  push_clip(x1, y1, x2, y2);
  for (int32_t pi = 0; pi < r->path_count; ++pi) {
    const tpathrecord& path = r->paths[pi];
    if (!path.visible || !path.subpaths) continue;
    for (int32_t si = 0; si < path.subpath_count; ++si) {
      const tsubpathrecord& sub = path.subpaths[si];
      for (int32_t k = 0; sub.segments && k < sub.segment_count; ++k) {
        const tpathpoint& s = sub.segments[k];
        // This order of coordinates is the one draw_path_segment expects: p[0..1] start, p[2..3]
        // and p[4..5] controls, p[6..7] end.
        const float f[8] = {s.start_x, s.start_y, s.control1_x, s.control1_y, s.control2_x, s.control2_y, s.end_x, s.end_y};
        int32_t p[8];
        for (int32_t i = 0; i < 8; i += 2) {
          p[i] = map_path_axis(f[i], x1, sx, r->zoom);
          p[i + 1] = map_path_axis(f[i + 1], y1, sy, r->zoom);
        }
        if (s.end_placed) draw_path_segment(p, black);
        if (!handles) continue;
        // A segment whose end isn't placed yet has no curve or second control to show, only its
        // start and first control.
        if (s.end_placed) {
          draw_dotted_line(p[4], p[5], p[6], p[7], grey);
          filled_square(p[4], p[5], grey);
          filled_square(p[6], p[7], black);
        }
        // The dotted line goes first, then the grey control square, then the black point, so the
        // point stays visible when its control lies on it.
        draw_dotted_line(p[2], p[3], p[0], p[1], grey);
        filled_square(p[2], p[3], grey);
        filled_square(p[0], p[1], black);
      }
    }
  }
  pop_clip();
}
