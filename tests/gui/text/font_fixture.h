// A small interface font written by the tests themselves, so that every glyph's place, size and
// coverage is known and pixels can be checked exactly; and a drawing fixture that loads it.
//
// Face 0 holds the code points up to U+00E9: every letter, digit and most signs are 3 x 5 blocks of
// full ink whose top-left pixel has coverage 128, standing on the baseline (rows y + 4 .. y + 8),
// advancing 4; the space advances 3 and has no pixels; 'X' points outside the coverage block;
// 'W' is 5 wide and advances 6; 'q' is a 1 x 8 stroke hanging from the baseline (rows
// y + 9 .. y + 16), advancing 2. Face 1 holds only up to 'Z': 4 x 6 blocks advancing 5. Face 2
// holds up to 'z': 2 x 2 blocks advancing 2.5 with an x offset of 0.5. Face 3 holds up to 'z':
// 1 x 9 strokes advancing 2. Faces 4 to 8 are empty.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gui/surface/drawing_surface.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "support/byte_fields.h"
#include "support/tempdir.h"

struct tsynthglyph {
  int32_t width = 0, height = 0, y_offset = 0;
  float advance = 0, x_offset = 0;
  std::vector<uint8_t> coverage;
  bool outside_block = false;  // the record's offset points past the block's end
  bool fixed_offset = false;   // the record's offset is `offset`, whatever the block holds
  uint32_t offset = 0;
};

struct tsynthface {
  int32_t count = 0;                        // glyphs U+0020 .. U+0020 + count - 1
  std::map<uint32_t, tsynthglyph> glyphs;  // by code point; the rest are empty records
};

inline void put_float_into(std::string& out, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  out += le32(v);
}

// The bytes of a font file in the program's layout.
inline std::string build_font_file(const std::vector<tsynthface>& faces) {
  std::string table, body;
  for (size_t f = 0; f < 9; ++f) {
    const tsynthface empty;
    const tsynthface& face = f < faces.size() ? faces[f] : empty;
    std::string records, block;
    std::vector<size_t> outside;
    for (int32_t i = 0; i < face.count; ++i) {
      auto it = face.glyphs.find(uint32_t(i + 32));
      tsynthglyph g = it == face.glyphs.end() ? tsynthglyph{} : it->second;
      const uint32_t offset = g.fixed_offset ? g.offset : uint32_t(block.size());
      if (g.outside_block) outside.push_back(records.size() + 8);
      else block.append(g.coverage.begin(), g.coverage.end());
      records += le32(uint32_t(g.width));
      records += le32(uint32_t(g.height));
      records += le32(offset);
      records += le32(uint32_t(g.y_offset));
      put_float_into(records, g.advance);
      put_float_into(records, g.x_offset);
      records.append(8, '\x5A');  // bytes the program does not read
    }
    for (size_t at : outside) {  // one byte short of fitting
      records.replace(at, 4, le32(uint32_t(block.size()) - 14));
    }
    table += le32(0xDEADBEEF);
    table += le32(uint32_t(face.count));
    table += le32(0xDEADBEEF);
    table += le32(uint32_t(block.size()));
    body += records + block;
  }
  return table + body;
}

inline tsynthglyph block_glyph(int32_t w, int32_t h, float advance, float x_offset = 0,
                               uint8_t corner = 255) {
  tsynthglyph g;
  g.width = w, g.height = h, g.y_offset = -h, g.advance = advance, g.x_offset = x_offset;
  g.coverage.assign(size_t(w * h), 255);
  if (!g.coverage.empty()) g.coverage[0] = corner;
  return g;
}

inline std::vector<tsynthface> test_font_faces() {
  std::vector<tsynthface> faces(9);
  faces[0].count = 0xE9 - 32 + 1;
  for (uint32_t cp = 33; cp <= 0x7E; ++cp) faces[0].glyphs[cp] = block_glyph(3, 5, 4.0f, 0, 128);
  faces[0].glyphs[0xE9] = block_glyph(3, 5, 4.0f, 0, 128);
  faces[0].glyphs[' '] = block_glyph(0, 0, 3.0f);
  faces[0].glyphs['W'] = block_glyph(5, 5, 6.0f, 0, 128);
  faces[0].glyphs['X'] = block_glyph(3, 5, 4.0f, 0, 128);
  faces[0].glyphs['X'].outside_block = true;
  faces[0].glyphs['q'] = block_glyph(1, 8, 2.0f);  // hangs from the baseline to row y + 16
  faces[0].glyphs['q'].y_offset = 0;
  faces[1].count = 'Z' - 32 + 1;
  for (uint32_t cp = 'A'; cp <= 'Z'; ++cp) faces[1].glyphs[cp] = block_glyph(4, 6, 5.0f);
  faces[1].glyphs[' '] = block_glyph(0, 0, 3.0f);
  faces[2].count = 'z' - 32 + 1;
  for (uint32_t cp = 33; cp <= 'z'; ++cp) faces[2].glyphs[cp] = block_glyph(2, 2, 2.5f, 0.5f);
  faces[3].count = 'z' - 32 + 1;
  for (uint32_t cp = 33; cp <= 'z'; ++cp) faces[3].glyphs[cp] = block_glyph(1, 9, 2.0f);
  return faces;
}

// A 32-bit surface with the test font loaded, a plain background, and helpers that list the pixels
// a drawing changed.
class TextSurface : public DrawingSurface {
 protected:
  ttempdir folder;
  int32_t background = 0, white_ink = 0;
  std::vector<uint8_t> before;

  void open_text_surface(int width = 400, int height = 200, const tsurfacelayout& layout = layout_32) {
    write_file_bytes(folder.file("unicx86.dat"), build_font_file(test_font_faces()));
    ASSERT_TRUE(load_interface_font(folder.file("unicx86.dat")));
    open_surface(width, height, layout);
    background = pack_color(10, 20, 30);
    white_ink = pack_color(255, 255, 255);
    fill_rect(0, 0, width - 1, height - 1, background);
    before = snapshot();
  }

  // Every pixel that differs from the snapshot taken before drawing, as (x, y) -> raw value.
  std::map<std::pair<int, int>, uint32_t> changed() const {
    std::map<std::pair<int, int>, uint32_t> out;
    const std::vector<uint8_t> now = snapshot();
    const int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x)
        if (std::memcmp(&now[y * surface->pitch + x * bytes], &before[y * surface->pitch + x * bytes], bytes) != 0)
          out[{x, y}] = raw(x, y);
    return out;
  }

  // The background blended towards the ink at coverage k: each channel old + round(k (ink - old) / 255).
  uint32_t blended(int32_t ink, int k) const {
    int32_t br, bg, bb, ir, ig, ib;
    unpack_color(background, br, bg, bb);
    unpack_color(ink, ir, ig, ib);
    auto mix = [k](int old, int in) {
      const int n = k * (in - old);
      return uint8_t(old + (2 * n + (n >= 0 ? 255 : -255)) / 510);
    };
    return uint32_t(pack_color(mix(br, ir), mix(bg, ig), mix(bb, ib)));
  }

  // The pixels a 3 x 5 glyph of face 0 leaves with its top-left corner at (x, y) in the ink:
  // full ink but for the corner, blended at coverage 128 over the background.
  void expect_block(std::map<std::pair<int, int>, uint32_t>& expected, int x, int y, int w, int h,
                    int32_t ink, uint32_t corner) const {
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) expected[{x + c, y + r}] = uint32_t(ink);
    expected[{x, y}] = corner;
  }
};
