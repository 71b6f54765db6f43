// Text layout and drawing (see text_layout.h).
#include "tools/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/config/settings_tools.h"
#include "app/resources/freetype_binding.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/rounding.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_state.h"
#include "liveeffects/liveeffects.h"
#include "tools/text/glyph_cache.h"
#include "tools/text/text_layer.h"
#include "tools/text/text_pixels.h"
#include "tools/text/text_state.h"


namespace {

// Turns the character table into positions, boxes and pixels. textchar_set stores a character's
// metrics and leaves it unplaced, text_line_metrics then gives each line a common height, and
// text_render moves a pen through the text, wraps it and draws the requested range. The boxes that
// drawing records are what textchars_clear and text_affected_range work from later, so old pixels
// must be erased before a character is set or drawn again. text_refresh_area passes the changed
// area on to the compositor.
constexpr int32_t layout_no_box = -1;

float image_dpi(int32_t image) {
  const timagerecord* r = image_record(image);
  return r ? r->horizontal_resolution : 72.0f;
}

FT_Face face_of(int32_t font) {
  const ttextfont* f = text_font_entry(font);
  return f ? static_cast<FT_Face>(f->face) : nullptr;
}

// The glyph of a code in a face; 0 without a face or a mapping.
int32_t glyph_of(FT_Face face, uint16_t code) {
  if (!face || !freetype_table.FT_Get_Char_Index) return 0;
  return static_cast<int32_t>(freetype_table.FT_Get_Char_Index(face, code));
}

// Saturates instead of wrapping: 40000 is stored as 32767.
inline int16_t to16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

void set_box(ttextchar& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  c.x1 = to16(x1);
  c.y1 = to16(y1);
  c.x2 = to16(x2);
  c.y2 = to16(y2);
}

// The horizontal kerning of a pair in pixels; 0 when the face has none.
float pair_kerning(FT_Face face, int32_t left, int32_t right) {
  if (!face || !(face->face_flags & FT_FACE_FLAG_KERNING) || !freetype_table.FT_Get_Kerning) return 0.0f;
  FT_Vector delta{};
  if (freetype_table.FT_Get_Kerning(face, static_cast<FT_UInt>(left), static_cast<FT_UInt>(right), FT_KERNING_DEFAULT,
                                    &delta) != 0)
    return 0.0f;
  // FreeType gives the distance in 64ths of a pixel, so -64 moves the pair one pixel closer.
  return ft26_to_float(delta.x);
}

// The area drawn by one text_render call, image pixels.
struct tdrawn {
  // The bounds start inverted, so the first drawn row replaces them all and any() stays false
  // until then.
  int32_t x1 = 99999, y1 = 99999, x2 = 0, y2 = 0;
  bool any() const { return x1 <= x2 && y1 <= y2; }
};

// Lays the cached glyph over the layer with its top-left pixel at column x; bitmap row r goes to
// image row round(row_base + r), rows outside the text box skipped.
void draw_glyph(int32_t image, int32_t layer, const tglyphcacheentry& g, const ttextchar& c, int32_t x,
                double row_base, tdrawn& drawn) {
  const timagerecord& r = image_table[image];
  const int32_t columns = std::min<int32_t>(c.glyph_w, g.width), rows = std::min<int32_t>(c.glyph_h, g.rows);
  if (columns <= 0) return;
  uint8_t ink[16];
  if (!text_ink_pixel(r.color_model, r.bytes_per_channel, c.red, c.green, c.blue, ink)) return;
  static std::vector<uint8_t> pixels, coverage;
  pixels.resize(static_cast<size_t>(columns) * r.bytes_per_pixel);
  coverage.resize(static_cast<size_t>(columns));
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t yy = round_int_fast(row_base + row);
    if (yy < text_box.y1 || yy > text_box.y2) continue;
    glyph_coverage_row(g, row, columns, coverage.data());
    // The existing pixels are read back first because the ink is laid over them by coverage;
    // overlapping glyphs therefore build on each other.
    layer_get_row(image, layer, x, yy, x + columns - 1, pixels.data());
    text_lay_ink(r.color_model, r.bytes_per_channel, pixels.data(), coverage.data(), columns, ink);
    layer_put_row(image, layer, x, yy, x + columns - 1, pixels.data());
    drawn.x1 = std::min(drawn.x1, x);
    drawn.x2 = std::max(drawn.x2, x + columns - 1);
    drawn.y1 = std::min(drawn.y1, yy);
    drawn.y2 = std::max(drawn.y2, yy);
  }
}

// Tests two opposite corners of j against i's box. Unplaced characters all sit at -1, -1, so two
// of them count as touching.
bool touches(const ttextchar& j, const ttextchar& i) {
  if (text_is_mark(j.code)) return false;
  auto inside = [&](int32_t x, int32_t y) { return x >= i.x1 && x <= i.x2 && y >= i.y1 && y <= i.y2; };
  return inside(j.x1, j.y1) || inside(j.x2, j.y2);
}

}  // namespace

void text_refresh_area(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  x1 -= 2, y1 -= 2, x2 += 2, y2 += 2;
  const tlayerrecord* l = image_layer(image, layer);
  if (l && l->effect_count > 0) {
    int32_t ex1 = x1, ey1 = y1, ex2 = x2, ey2 = y2;
    // Live effects can change pixels beyond the glyphs, so their extent replaces the padded area.
    // The outputs start as that area, and a value the call leaves alone keeps it.
    liveeffects_extent(image, layer, x1, y1, x2, y2, ex1, ey1, ex2, ey2);
    x1 = ex1, y1 = ey1, x2 = ex2, y2 = ey2;
  }
  invalidate_image_rect(image, x1, y1, x2, y2, y2 - y1 + 1);
  if (render_band_valid) render_image(image);
  rows_per_step = 256;
}

void textchar_set(int32_t image, int32_t layer, int32_t index, int32_t code, int32_t glyph, int32_t font,
                  int32_t set_colour) {
  const ttextfont* f = text_font_entry(font);
  ttextchar* c = text_char_at(index);
  if (!f || !c) return;
  const double dpi = image_dpi(image);
  const FT_Face face = static_cast<FT_Face>(f->face);
  int32_t w = 0, h = 0;
  float bx = 0.0f, by = 0.0f, ax = 0.0f, ay = 0.0f;
  // A space mark has no bitmap, so its width is a third of the font size, which is held in 64ths
  // of a point: 12 points is 768, and at 144 dpi 144 / 72 * (768 / 192) gives 8 pixels.
  if (code == text_space_mark) {
    const int32_t s = round_int(dpi / 72.0 * (f->size / 192));
    w = s;
    ax = static_cast<float>(s);
  }
  if (glyph == 0) glyph = glyph_of(face, static_cast<uint16_t>(code));
  // Marks are excluded explicitly because textchar_insert passes a mark's code as its glyph, which
  // is not a glyph index of the face.
  if (glyph != 0 && !text_is_mark(static_cast<uint16_t>(code))) {
    if (const tglyphcacheentry* g = glyphcache_entry(glyphcache_get(face, glyph, glyph_load_flags(text_antialias)))) {
      w = g->width;
      h = g->rows;
      bx = g->bearing_x;
      by = g->bearing_y;
      ax = g->advance_x;
      ay = g->advance_y;
    }
  }
  c->code = static_cast<uint16_t>(code);
  c->font = static_cast<uint16_t>(font);
  if (set_colour == -1) {
    c->red = static_cast<uint8_t>(text_ink[0]);
    c->green = static_cast<uint8_t>(text_ink[1]);
    c->blue = static_cast<uint8_t>(text_ink[2]);
  }
  c->kerning = to16(text_kerning);
  c->leading = to16(text_leading);
  c->underline_y = to16(text_baseline);
  c->rotation = static_cast<float>(text_rotate * std::numbers::pi / 180.0);
  c->glyph_w = static_cast<uint16_t>(std::clamp(w, 0, 65535));
  c->glyph_h = static_cast<uint16_t>(std::clamp(h, 0, 65535));
  c->bearing_x = bx;
  c->bearing_y = by;
  c->advance_x = ax;
  c->advance_y = ay;
  // 12 points at 144 dpi gives 24 pixels. This is the character's own height until
  // text_line_metrics raises it to the tallest in the line.
  c->line_height = static_cast<uint16_t>(std::clamp(round_int(f->size / 64.0 * dpi / 72.0), 0, 65535));
  c->line_width = 0;
  // The old box is forgotten here, so a caller that wants its pixels erased must do so before this
  // call.
  set_box(*c, layout_no_box, layout_no_box, layout_no_box, layout_no_box);
}

void text_line_metrics(int32_t image, int32_t layer) {
  int32_t start = 1;
  while (start <= text_charcount) {
    // A line mark belongs to the line it ends: with 5 characters and a mark at 3, the lines are
    // 1..3 and 4..5.
    int32_t end = start;
    while (end < text_charcount && text_chars[end - 1].code != text_line_mark) ++end;
    float sum = 0.0f;
    uint16_t height = 0;
    for (int32_t i = start; i <= end; ++i) {
      sum += text_chars[i - 1].advance_x;
      height = std::max(height, text_chars[i - 1].line_height);
    }
    bool changed = false;
    for (int32_t i = start; i <= end; ++i) {
      ttextchar& c = text_chars[i - 1];
      c.line_width = to16(round_int(sum));
      if (c.line_height != height) changed = true;
      c.line_height = height;
    }
    if (changed) {
      int32_t first = start, last = end;
      // A new height moves the baseline, so neighbours whose boxes overlap this line are erased
      // and drawn with it; otherwise clearing would leave holes in them.
      text_affected_range(image, layer, first, last);
      textchars_clear(image, layer, first, last);
      text_render(image, layer, first, last);
    }
    start = end + 1;
  }
}

void text_render(int32_t image, int32_t layer, int32_t first, int32_t last) {
  if (!image_record(image)) return;
  const int32_t count = text_charcount;
  // An empty text, called with 1..0, also counts as whole and gets its box cleared.
  const bool whole = first == 1 && last == count;
  if (whole) textbox_clear(image, layer, text_box.y1, text_box.y2);
  const ttextpixels pixels_of_layer(image);
  const double dpi = image_dpi(image);
  const int32_t load_flags = glyph_load_flags(text_antialias);
  float xoff = 0.0f, yoff = 0.0f;
  int32_t prev_glyph = 0;
  tdrawn drawn;
  text_caret_x = text_box.x1;
  text_caret_top = text_box.y1;
  text_caret_bottom = round_int_fast(text_box.y1 + dpi * text_font_size / 72.0);
  // The walk starts at character 1 even for a later range, because the pen position depends on
  // every advance, kerning and wrap before it.
  for (int32_t i = 1; i <= count; ++i) {
    ttextchar& c = text_chars[i - 1];
    const FT_Face face = face_of(c.font);
    const int32_t glyph = glyph_of(face, c.code);
    const int32_t w = c.glyph_w, h = c.glyph_h, lh = c.line_height;
    const double bx = c.bearing_x, by = c.bearing_y;
    if (glyph != 0 && !text_is_mark(c.code)) {
      if (text_autokern && prev_glyph > 0 && i > 1 && text_chars[i - 2].font == c.font)
        xoff += pair_kerning(face, prev_glyph, glyph);
      int32_t x = round_int_fast(text_box.x1 + double{xoff} + bx);
      // A glyph that would cross the right edge starts the next line, unless it starts a line
      // already: a glyph wider than the box moves down one line at most.
      if (x + w - 1 > text_box.x2 && xoff != 0.0f) {
        xoff = 0.0f;
        x = round_int_fast(text_box.x1 + 0.0 + bx);
        yoff += static_cast<float>(lh + text_leading);
      }
      if (i >= first && i <= last) {
        // With the box top at 20, yoff 0 and line height 24 the baseline is row 44; a bearing of
        // 18 puts the glyph's top at row 26.
        const double base = text_box.y1 + double{yoff} + lh;
        const int32_t y = round_int_fast(base - by);
        c.underline_y = to16(int64_t{text_baseline} + round_int_fast(base));
        const tglyphcacheentry* g = glyphcache_entry(glyphcache_get(face, glyph, load_flags));
        if (g) {
          set_box(c, x, y, x + w - 1, y + h - 1);
          // The box is recorded even when the glyph starts beyond the right or bottom edge and is
          // not drawn.
          if (x <= text_box.x2 && y <= text_box.y2) draw_glyph(image, layer, *g, c, x, base - by, drawn);
        } else {
          set_box(c, layout_no_box, layout_no_box, layout_no_box, layout_no_box);
        }
      }
    }
    xoff += c.advance_x + static_cast<float>(text_kerning);
    // FreeType's y axis points up while image rows count down, hence the subtraction.
    yoff -= c.advance_y;
    if (c.code == text_line_mark) {
      xoff = 0.0f;
      yoff += static_cast<float>(lh + text_leading);
    }
    // The caret stands after its character. Testing here, once a line mark has reset the pen, puts
    // a caret behind a mark at the start of the next line.
    if (i == text_caret) {
      text_caret_x = round_int_fast(text_box.x1 + double{xoff}) - 1;
      text_caret_top = round_int_fast(text_box.y1 + double{yoff});
      text_caret_bottom = text_caret_top + lh;
    }
    prev_glyph = glyph;
  }
  if (count > 0 && drawn.any()) {
    // A whole drawing cleared the entire box, so all of it is refreshed, not just the rows that
    // received ink.
    if (whole) text_refresh_area(image, layer, text_box.x1, text_box.y1, text_box.x2, text_box.y2);
    else text_refresh_area(image, layer, drawn.x1, drawn.y1, drawn.x2, drawn.y2);
  }
  text_caret_valid = 0;
  text_caret_screen(image);
}

void text_affected_range(int32_t image, int32_t layer, int32_t& first, int32_t& last) {
  first = std::max(first, 1);
  last = std::min(last, text_charcount);
  bool widened = true;
  // Each widening restarts the scan, since newly included characters may touch others: 4..6
  // becomes 2..6 when character 2 touches one of them. The range only grows within
  // 1..text_charcount, so the loop ends.
  while (widened) {
    widened = false;
    for (int32_t i = first; i <= last && !widened; ++i) {
      const ttextchar& ci = text_chars[i - 1];
      if (text_is_mark(ci.code)) continue;
      for (int32_t j = first - 1; j >= 1 && !widened; --j)
        if (touches(text_chars[j - 1], ci)) first = j, widened = true;
      for (int32_t j = last + 1; j <= text_charcount && !widened; ++j)
        if (touches(text_chars[j - 1], ci)) last = j, widened = true;
    }
  }
}
