// Single lines of text: drawing, the aligned and shadowed forms, the vertical form, and widths.
#include "gui/text/text_draw.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/text_codes.h"
#include "os/rounding.h"

namespace {

// The program's rounding rule (os/rounding.h: nearest, ties to even, NaN to 0, clamped) for the pen
// positions of every glyph, on a double: the long double form costs more than drawing the glyph.
inline int32_t round_pen(double v) {
  if (!(v == v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(std::nearbyint(v));
}

// Coordinates far outside every target stay far outside when cut to int32.
inline int32_t to_int32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

struct tbounds {
  int64_t x1, y1, x2, y2;
};

tbounds clip_bounds() { return {clip_x1, clip_y1, clip_x2, clip_y2}; }
tbounds target_bounds() { return {0, 0, screen_max_x, screen_max_y}; }

// Blends one glyph's coverage over the target with its top-left pixel at (gx, gy), only inside
// the bounds: full ink is put without reading the target, no ink is skipped without any call.
void blend_glyph(const tfontface& face, const tfontglyph& g, int64_t gx, int64_t gy,
                 const tinkstate& ink, const tbounds& b, bool clipped) {
  const int64_t c0 = std::max<int64_t>(0, b.x1 - gx), c1 = std::min<int64_t>(g.width - 1, b.x2 - gx);
  const int64_t r0 = std::max<int64_t>(0, b.y1 - gy), r1 = std::min<int64_t>(g.height - 1, b.y2 - gy);
  // Local copies of the slots: the compiler cannot keep the table's entries in registers across
  // the calls through them.
  const auto put = clipped ? primitive_table.put_pixel_clipped : primitive_table.put_pixel;
  const auto get = primitive_table.get_pixel;
  const auto unpack = primitive_table.unpack_color;
  const auto pack = primitive_table.pack_color;
  const uint8_t* coverage = face.coverage + g.offset;
  for (int64_t r = r0; r <= r1; ++r) {
    const uint8_t* row = coverage + r * g.width;
    const int32_t y = int32_t(gy + r);
    for (int64_t c = c0; c <= c1; ++c) {
      const int32_t k = row[c];
      if (k == 0) continue;
      const int32_t x = int32_t(gx + c);
      if (k == 255) {
        put(x, y, ink.pixel);
        continue;
      }
      int32_t or_, og, ob;
      unpack(get(x, y), or_, og, ob);
      const int32_t t = 255 - k;
      put(x, y, pack(uint8_t(or_ + alpha_entry(t, ink.r - or_)), uint8_t(og + alpha_entry(t, ink.g - og)),
                     uint8_t(ob + alpha_entry(t, ink.b - ob))));
    }
  }
}

// The 12 x 10 swatch at sx with its one-pixel frame.
void draw_swatch(int64_t sx, int64_t y, const ttexttoken& t, int32_t frame) {
  const int32_t left = to_int32(sx - 1), right = to_int32(sx + 12), top = to_int32(y - 1), bottom = to_int32(y + 10);
  hline_clipped(left, right, top, frame);
  hline_clipped(left, right, bottom, frame);
  vline_clipped(left, top, bottom, frame);
  vline_clipped(right, top, bottom, frame);
  const int32_t fill = pack_color(t.r, t.g, t.b);
  for (int64_t row = y; row <= y + 9; ++row) hline_clipped(to_int32(sx), to_int32(sx + 11), to_int32(row), fill);
}

}  // namespace

tinkstate ink_of_pixel(int32_t pixel) {
  tinkstate ink{pixel, 0, 0, 0};
  unpack_color(pixel, ink.r, ink.g, ink.b);
  return ink;
}

void draw_text_line(int32_t x, int32_t y, std::string_view text, tinkstate& ink, bool clipped) {
  text = short_text(text);
  if (clipped && (y > clip_y2 || int64_t(y) + 15 < clip_y1)) return;
  const tbounds bounds = clipped ? clip_bounds() : target_bounds();
  const int64_t baseline = int64_t(y) + font_baseline;
  float pen = float(x);
  bool have_span = false;
  int64_t span1 = 0, span2 = 0;
  for (size_t pos = 0; pos < text.size();) {
    const ttexttoken t = next_text_token(text, pos);
    pos += t.length;
    switch (t.kind) {
      case ttokenkind::color:
        ink.pixel = pack_color(t.r, t.g, t.b);
        ink.r = t.r, ink.g = t.g, ink.b = t.b;
        break;
      case ttokenkind::face: current_face = t.value; break;
      case ttokenkind::tab: pen = float(x) + float(t.value); break;
      case ttokenkind::swatch:
        draw_swatch(round_pen(pen), y, t, clipped ? 0 : ink.pixel);
        pen = pen + 17.0f;
        break;
      case ttokenkind::underline:
        if (underline_marks && have_span && span1 <= span2)
          hline_clipped(to_int32(span1), to_int32(span2), to_int32(int64_t(y) + 10), ink.pixel);
        break;
      case ttokenkind::nothing: break;
      case ttokenkind::glyph: {
        const tfontface* face;
        int32_t index;
        const tfontglyph* g = find_glyph(t.code_point, face, index);
        if (!g) break;
        if (index > 0 && glyph_coverage_fits(*face, *g)) {
          const int64_t gx = round_pen(double(pen) + g->x_offset);
          blend_glyph(*face, *g, gx, baseline + g->y_offset, ink, bounds, clipped);
        }
        span1 = int64_t(round_pen(pen)) + 1;
        span2 = round_pen(double(pen) + g->advance - 2.0);
        have_span = true;
        pen = pen + g->advance;
        break;
      }
    }
  }
}

void draw_text(int32_t x, int32_t y, std::string_view text, int32_t pixel) {
  tinkstate ink = ink_of_pixel(pixel);
  draw_text_line(x, y, text, ink, false);
}

void draw_text_clipped(int32_t x, int32_t y, std::string_view text, int32_t pixel) {
  tinkstate ink = ink_of_pixel(pixel);
  draw_text_line(x, y, text, ink, true);
}

// Measuring moves current_face along the text's face codes; the text is drawn from the face it was
// measured in, so that it really ends (or centres) where it was placed.
void draw_text_right(int32_t x, int32_t y, std::string_view text, int32_t pixel) {
  const int32_t face = current_face;
  const int32_t w = text_width(text);
  current_face = face;
  draw_text_clipped(x - w, y, text, pixel);
}

void draw_text_centered(int32_t x, int32_t y, std::string_view text, int32_t pixel) {
  const int32_t face = current_face;
  const int32_t w = text_width(text);
  current_face = face;
  draw_text_clipped(x - w / 2, y, text, pixel);
}

void draw_text_shadowed(int32_t x, int32_t y, std::string_view text, int32_t pixel) {
  int32_t r, g, b;
  unpack_color(pixel, r, g, b);
  const int32_t shadow = pack_color(uint8_t(std::max(r - 32, 0)), uint8_t(std::max(g - 32, 0)),
                                    uint8_t(std::max(b - 32, 0)));
  const int32_t face = current_face;
  draw_text_clipped(x + 1, y + 1, text, shadow);
  current_face = face;
  draw_text_clipped(x, y, text, pixel);
}

void draw_text_vertical(int32_t x, int32_t y, std::string_view text, int32_t pixel) {
  text = short_text(text);
  const tinkstate ink = ink_of_pixel(pixel);
  const tbounds b = target_bounds();
  int64_t pen = y;
  for (size_t pos = 0; pos < text.size();) {
    // Inline codes are not read here: every byte below 0x80 is a character of its own ('~' is
    // drawn, the codes below 32 have no glyph), so no argument byte is swallowed.
    uint32_t code_point = uint8_t(text[pos]);
    if (code_point < 0x80) {
      ++pos;
    } else {
      const ttexttoken t = next_text_token(text, pos);
      pos += t.length;
      code_point = t.code_point;
    }
    const tfontface* face;
    int32_t index;
    const tfontglyph* g = find_glyph(code_point, face, index);
    if (!g) continue;
    if (index > 0 && glyph_coverage_fits(*face, *g)) {
      const uint8_t* coverage = face->coverage + g->offset;
      for (int64_t r = 0; r < g->height; ++r) {
        const int64_t sx = int64_t(x) - 10 - (int64_t(g->y_offset) + r);
        if (sx < b.x1 || sx > b.x2) continue;
        for (int64_t c = 0; c < g->width; ++c) {
          const int32_t k = coverage[r * g->width + c];
          if (k == 0) continue;
          const int64_t sy = round_pen(double(pen) + double(c) + g->x_offset);
          if (sy < b.y1 || sy > b.y2) continue;
          if (k == 255) {
            put_pixel(int32_t(sx), int32_t(sy), ink.pixel);
            continue;
          }
          int32_t or_, og, ob;
          unpack_color(get_pixel(int32_t(sx), int32_t(sy)), or_, og, ob);
          const int32_t tr = 255 - k;
          put_pixel(int32_t(sx), int32_t(sy),
                    pack_color(uint8_t(or_ + alpha_entry(tr, ink.r - or_)),
                               uint8_t(og + alpha_entry(tr, ink.g - og)),
                               uint8_t(ob + alpha_entry(tr, ink.b - ob))));
        }
      }
    }
    pen += round_pen(g->advance);
  }
}

void measure_token(const ttexttoken& t, float& width) {
  switch (t.kind) {
    case ttokenkind::face: current_face = t.value; break;
    case ttokenkind::tab: width = float(t.value); break;
    case ttokenkind::swatch: width = width + 17.0f; break;
    case ttokenkind::glyph: {
      const tfontface* face;
      int32_t index;
      if (const tfontglyph* g = find_glyph(t.code_point, face, index)) width = width + g->advance;
      break;
    }
    default: break;
  }
}

int32_t text_width(std::string_view text) {
  text = short_text(text);
  float w = 0;
  for (size_t pos = 0; pos < text.size();) {
    const ttexttoken t = next_text_token(text, pos);
    pos += t.length;
    measure_token(t, w);
  }
  return round_int(w);
}
