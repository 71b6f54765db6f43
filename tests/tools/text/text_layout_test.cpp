// Text layout and drawing with DejaVu Sans Book at 24 points: character metrics, line metrics,
// wrapping, pair kerning, the caret, rows cut at the text box, a caret-only pass that draws
// nothing, a glyph cached in another antialiasing mode, and the range a change touches.
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/records/rows.h"
#include "os/rounding.h"
#include "text_fixture.h"
#include "tools/text/text_input.h"
#include "tools/text/text_layer.h"

namespace {

class Layout : public TextTest {
 protected:
  // An 8-bit RGB image of 200 x 100 at the resolution with one text layer, the box 10..189 x
  // 10..89, the given font opened at 24 points.
  int32_t start(const std::string& family = "DejaVu Sans", float dpi = 72.0f) {
    image = text_image(test_layouts[0], 200, 100, dpi);
    layer = image_table[image].current_layer;
    text_box = {10, 10, 189, 89};
    font = image_text_addfont(image, family, 1, 24);
    EXPECT_EQ(font, 1);
    return image;
  }
  // The glyph box of character i.
  std::vector<int32_t> box(int32_t i) const {
    const ttextchar& c = text_chars[i - 1];
    return {c.x1, c.y1, c.x2, c.y2};
  }
  // Rows of the layer (RGB8) that hold a pixel that is not transparent white.
  std::vector<int32_t> inked_rows() const {
    const std::vector<uint8_t> bytes = layer_bytes(image, layer);
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 200; ++x)
        if (bytes[static_cast<size_t>((y * 200 + x) * 4 + 3)] != 255) {
          rows.push_back(y);
          break;
        }
    return rows;
  }
  int32_t image = 0, layer = 0, font = 0;
};

TEST_F(Layout, ASpaceMarkIsAThirdOfThePointSizeAtTheImagesResolution) {
  start();
  set_text(image, layer, u"\xFF32", font);
  EXPECT_EQ(text_chars[0].glyph_w, 8);
  EXPECT_EQ(text_chars[0].advance_x, 8.0f);
  EXPECT_EQ(text_chars[0].line_height, 24);
  EXPECT_EQ(box(1), (std::vector<int32_t>{-1, -1, -1, -1}));
  EXPECT_EQ(text_chars[0].font, 1);
}

TEST_F(Layout, At300DpiTheSpaceMarkIs33AndTheLine100) {
  start("DejaVu Sans", 300.0f);
  set_text(image, layer, u"\xFF32", font);
  EXPECT_EQ(text_chars[0].glyph_w, 33);
  EXPECT_EQ(text_chars[0].line_height, 100);
}

TEST_F(Layout, CharactersTakeTheirGlyphsMetricsTheOptionsAndTheInk) {
  start();
  text_ink[0] = 10, text_ink[1] = 20, text_ink[2] = 30;
  text_kerning = 2, text_leading = 3, text_baseline = 4, text_rotate = 90;
  set_text(image, layer, u"A", font);
  const ttextchar& a = text_chars[0];
  EXPECT_EQ(a.code, 'A');
  EXPECT_EQ(std::vector<int32_t>({a.red, a.green, a.blue}), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(std::vector<int32_t>({a.kerning, a.leading, a.underline_y}), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_FLOAT_EQ(a.rotation, 1.5707964f);
  EXPECT_GT(a.glyph_w, 10);
  EXPECT_GT(a.glyph_h, 10);
  EXPECT_EQ(a.advance_x, 16.0f);
  EXPECT_EQ(a.line_height, 24);
  // Out of range: nothing changes.
  const ttextchar before = text_chars[0];
  textchar_set(image, layer, 1, 'B', 0, 2, -1);
  textchar_set(image, layer, 2, 'B', 0, 1, -1);
  EXPECT_EQ(std::memcmp(&before, &text_chars[0], sizeof before), 0);
}

TEST_F(Layout, GlyphsSitOnTheBaselineOfTheirLine) {
  start();
  set_text(image, layer, u"Ag", font);
  text_line_metrics(image, layer);
  text_render(image, layer, 1, 2);
  const ttextchar &a = text_chars[0], &g = text_chars[1];
  EXPECT_EQ(a.x1, 10 + round_int(a.bearing_x));
  EXPECT_EQ(a.y2, 10 + 24 - 1);  // "A" stands on the baseline, row 34
  EXPECT_EQ(a.underline_y, 34);
  EXPECT_GT(g.y2, a.y2);        // "g" descends below it
  EXPECT_EQ(g.x1, 10 + round_int(16.0f + g.bearing_x));
  EXPECT_EQ(a.line_width, round_int(a.advance_x + g.advance_x));
  EXPECT_EQ(inked_rows().front(), a.y1);
  EXPECT_EQ(inked_rows().back(), g.y2);
}

TEST_F(Layout, AutoKerningMovesVOnePixelLeftOfA) {
  start();
  set_text(image, layer, u"AV", font);
  text_render(image, layer, 1, 2);
  const int32_t plain = text_chars[1].x1;
  text_autokern = -1;
  text_render(image, layer, 1, 2);
  EXPECT_EQ(text_chars[1].x1, plain - 1);
}

TEST_F(Layout, NoKerningInAMonospacedFaceOrAcrossFontEntries) {
  start("DejaVu Sans Mono");
  set_text(image, layer, u"AV", font);
  text_render(image, layer, 1, 2);
  const int32_t plain = text_chars[1].x1;
  text_autokern = -1;
  text_render(image, layer, 1, 2);
  EXPECT_EQ(text_chars[1].x1, plain);

  // Two entries of one face at one size (the second asks for a style the list does not have, so
  // the family's first face opens): the same glyphs, and the pair is not kerned.
  ASSERT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 24), 2);
  ASSERT_EQ(image_text_addfont(image, "DejaVu Sans", 2, 24), 3);
  textchar_set(image, layer, 1, 'A', 0, 2, -1);
  textchar_set(image, layer, 2, 'V', 0, 2, -1);
  text_autokern = 0;
  text_render(image, layer, 1, 2);
  const int32_t unkerned = text_chars[1].x1;
  text_autokern = -1;
  text_render(image, layer, 1, 2);
  EXPECT_EQ(text_chars[1].x1, unkerned - 1);
  textchar_set(image, layer, 2, 'V', 0, 3, -1);
  text_render(image, layer, 1, 2);
  EXPECT_EQ(text_chars[1].x1, unkerned);
}

TEST_F(Layout, AFirstGlyphWiderThanTheBoxStaysOnTheFirstLine) {
  start();
  set_text(image, layer, u"WW", font);
  text_render(image, layer, 1, 2);
  const std::vector<int32_t> wide = box(1);
  text_box = {10, 10, 15, 89};
  text_render(image, layer, 1, 2);
  EXPECT_EQ(box(1), wide);
  EXPECT_GT(box(1)[2], text_box.x2);
  // The next glyph wraps, one line (24 pixels) lower, at the left edge.
  EXPECT_EQ(box(2)[0], box(1)[0]);
  EXPECT_EQ(box(2)[1], box(1)[1] + 24);
}

TEST_F(Layout, LinesWrapAtTheRightEdgeAndLineMarksBreakThem) {
  start();
  text_leading = 2;
  set_text(image, layer, u"AAAA\xFF13" u"A", font);
  text_box = {10, 10, 50, 89};  // room for two A (16 pixels each)
  text_render(image, layer, 1, 6);
  EXPECT_EQ(box(2)[1], box(1)[1]);
  EXPECT_EQ(box(3)[1], box(1)[1] + 26);
  EXPECT_EQ(box(3)[0], box(1)[0]);
  EXPECT_EQ(box(4)[1], box(3)[1]);
  EXPECT_EQ(box(5), (std::vector<int32_t>{-1, -1, -1, -1}));
  EXPECT_EQ(box(6)[1], box(1)[1] + 52);
}

TEST_F(Layout, ATrailingLineMarkPutsTheCaretBeforeTheNextLine) {
  start();
  text_leading = 1;
  set_text(image, layer, u"AB\xFF13", font);
  text_caret = 3;
  text_render(image, layer, 1, 3);
  EXPECT_EQ(text_caret_x, text_box.x1 - 1);
  EXPECT_EQ(text_caret_top, 10 + 25);
  EXPECT_EQ(text_caret_bottom, 10 + 25 + 24);
  text_caret = 1;
  text_render(image, layer, 1, 0);
  EXPECT_EQ(text_caret_x, 10 + 16 - 1);
  EXPECT_EQ(text_caret_top, 10);
  EXPECT_EQ(text_caret_bottom, 34);
  EXPECT_EQ(text_caret_valid, -1);
  text_caret = 0;
  text_render(image, layer, 1, 0);
  EXPECT_EQ(text_caret_x, 10);
  EXPECT_EQ(text_caret_bottom, 10 + 24);
}

TEST_F(Layout, RowsPastTheBoxAreCutAndLinesBelowItDrawNothing) {
  start();
  set_text(image, layer, u"A\xFF13" u"A", font);
  text_box = {10, 10, 189, 25};
  text_render(image, layer, 1, 3);
  const std::vector<int32_t> rows = inked_rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), 25);
  EXPECT_EQ(rows.front(), text_chars[0].y1);
  EXPECT_GT(text_chars[0].y2, 25);
  EXPECT_GT(text_chars[2].y1, 25);  // the second line has its box, and nothing drawn
  // A line pulled up above the box by a negative leading loses its rows above box y1.
  text_leading = -40;
  text_box = {10, 10, 189, 89};
  textlayer_clear_pixels(image, layer);
  text_render(image, layer, 3, 3);
  EXPECT_LT(text_chars[2].y1, 10);
  EXPECT_EQ(inked_rows().front(), 10);
  EXPECT_EQ(inked_rows().back(), text_chars[2].y2);
}

TEST_F(Layout, ACaretOnlyPassChangesNoPixel) {
  start();
  set_text(image, layer, u"Hello", font);
  text_render(image, layer, 1, 5);
  const std::vector<uint8_t> before = layer_bytes(image, layer);
  text_caret = 2;
  text_render(image, layer, 1, 0);
  EXPECT_EQ(layer_bytes(image, layer), before);
  EXPECT_EQ(text_caret_x, round_int(10 + text_chars[0].advance_x + text_chars[1].advance_x) - 1);
}

TEST_F(Layout, AGlyphCachedInOneBitModeDrawsExactlyInEightBitMode) {
  start();
  text_antialias = 1;
  text_ink[0] = 0, text_ink[1] = 0, text_ink[2] = 0;
  set_text(image, layer, u"A", font);
  text_antialias = 3;
  text_render(image, layer, 1, 1);
  const tglyphcacheentry& g = *glyphcache_entry(1);
  ASSERT_EQ(g.pixel_mode, glyph_mode_mono);
  const std::vector<uint8_t> bytes = layer_bytes(image, layer);
  const ttextchar& a = text_chars[0];
  int32_t inked = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      const uint8_t* p = bytes.data() + (y * 200 + x) * 4;
      const bool inside = x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2;
      const bool bit = inside && ((g.bitmap[(y - a.y1) * g.pitch + (x - a.x1) / 8] >> (7 - (x - a.x1) % 8)) & 1);
      if (bit) {
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{0, 0, 0, 0})) << x << "," << y;
        ++inked;
      } else {
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{255, 255, 255, 255})) << x << "," << y;
      }
    }
  EXPECT_GT(inked, 50);
}

TEST_F(Layout, AChangedLineHeightRedrawsItsLine) {
  start();
  ASSERT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 48), 2);
  set_text(image, layer, u"AB\xFF13" u"C", font);
  text_line_metrics(image, layer);
  text_render(image, layer, 1, 4);
  const int32_t a_top = text_chars[0].y1;
  textchars_clear(image, layer, 2, 2);  // as the text tool does before it sets a character anew
  textchar_set(image, layer, 2, 'B', 0, 2, -1);
  text_line_metrics(image, layer);
  EXPECT_EQ(text_chars[0].line_height, 48);
  EXPECT_EQ(text_chars[2].line_height, 48);
  EXPECT_EQ(text_chars[3].line_height, 24);
  EXPECT_EQ(text_chars[0].line_width, round_int(text_chars[0].advance_x + text_chars[1].advance_x));
  // The first line was drawn again on its new baseline.
  EXPECT_EQ(text_chars[0].y1, a_top + 24);
  EXPECT_EQ(text_chars[1].y2, 10 + 48 - 1);
  EXPECT_EQ(inked_rows().front(), std::min(text_chars[0].y1, text_chars[1].y1));
}

TEST_F(Layout, TheAffectedRangeTakesInTouchingGlyphs) {
  start();
  set_text(image, layer, u"ABCDE", font);
  text_render(image, layer, 1, 5);
  // Make D's box reach into B's and C's; A and E stay apart.
  text_chars[3].x1 = text_chars[1].x1 + 1;
  // Range asked for, range given: C touches nothing, D reaches B, B is reached by D.
  const int32_t cases[][4] = {{3, 3, 3, 3}, {4, 4, 2, 4}, {2, 2, 2, 4}, {0, 9, 1, 5}};
  for (const auto& c : cases) {
    int32_t first = c[0], last = c[1];
    text_affected_range(image, layer, first, last);
    EXPECT_EQ(first, c[2]) << c[0] << ".." << c[1];
    EXPECT_EQ(last, c[3]) << c[0] << ".." << c[1];
  }
}

TEST_F(Layout, ATextLayerWithAMaskGetsItsGlyphsInItsPixels) {
  start();
  tlayerrecord* l = image_layer(image, layer);
  ASSERT_TRUE(vbuffer_alloc(l->mask, int64_t{l->width} * l->height, l->width));
  l->has_mask = -1;
  image_table[image].edit_target = edit_target_mask;
  const std::vector<uint8_t> mask = whole_plane(l->mask);
  set_text(image, layer, u"A", font);
  text_render(image, layer, 1, 1);
  EXPECT_EQ(whole_plane(l->mask), mask);
  EXPECT_FALSE(inked_rows().empty());
  EXPECT_EQ(image_table[image].edit_target, edit_target_mask);
}

TEST_F(Layout, DrawingRecompositesTheBox) {
  start();
  set_text(image, layer, u"A", font);
  text_render(image, layer, 1, 1);
  std::vector<uint8_t> composite(200 * 4);
  const ttextchar& a = text_chars[0];
  composite_get_row(image, 0, (a.y1 + a.y2) / 2, 199, composite.data());
  int32_t opaque = 0;
  for (int32_t x = 0; x < 200; ++x) opaque += composite[static_cast<size_t>(x * 4 + 3)] == 0;
  EXPECT_GT(opaque, 0);
  EXPECT_EQ(render_state[image].done, -1);
}

TEST_F(Layout, DeletingTheLastCharacterRecompositesTheEmptiedBox) {
  start();
  set_text(image, layer, u"A", font);
  text_render(image, layer, 1, 1);
  const int32_t row = (text_chars[0].y1 + text_chars[0].y2) / 2;
  auto opaque = [&] {
    std::vector<uint8_t> composite(200 * 4);
    composite_get_row(image, 0, row, 199, composite.data());
    int32_t n = 0;
    for (int32_t x = 0; x < 200; ++x) n += composite[static_cast<size_t>(x * 4 + 3)] == 0;
    return n;
  };
  ASSERT_GT(opaque(), 0);
  textchar_delete(image, layer, 1);
  EXPECT_EQ(text_charcount, 0);
  EXPECT_EQ(opaque(), 0) << "the composite still shows the deleted character";
}

// The live effects' reach as the hook reports it: the rectangle asked about, and 5 more pixels on
// every side.
std::vector<int32_t> extent_asked;
void grow_by_5(int32_t, int32_t, int32_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* ex1,
               int32_t* ey1, int32_t* ex2, int32_t* ey2) {
  extent_asked = {x1, y1, x2, y2};
  *ex1 = x1 - 5, *ey1 = y1 - 5, *ex2 = x2 + 5, *ey2 = y2 + 5;
}

TEST_F(Layout, TheRefreshedAreaGrowsBy2PixelsOrByTheReachOfLiveEffects) {
  start();
  set_text(image, layer, u"AB", font);
  auto band = [&] {
    const trenderstate& s = render_state[image];
    return std::vector<int32_t>{s.first_column, s.first_row, s.last_column, s.last_row};
  };
  // Everything drawn: the whole box; a part: what was drawn.
  text_render(image, layer, 1, 2);
  EXPECT_EQ(band(), (std::vector<int32_t>{8, 8, 191, 91}));
  text_render(image, layer, 2, 2);
  const ttextchar& b = text_chars[1];
  EXPECT_EQ(band(), (std::vector<int32_t>{b.x1 - 2, b.y1 - 2, b.x2 + 2, b.y2 + 2}));
  // A layer with a live effect that reaches 5 pixels further: its extent is asked for the area.
  teffectrecord effect{};
  effect.enabled = -1;
  effect.extent = grow_by_5;
  image_layer(image, layer)->effects = &effect;
  image_layer(image, layer)->effect_count = 1;
  text_render(image, layer, 2, 2);
  EXPECT_EQ(extent_asked, (std::vector<int32_t>{b.x1 - 2, b.y1 - 2, b.x2 + 2, b.y2 + 2}));
  EXPECT_EQ(band(), (std::vector<int32_t>{b.x1 - 7, b.y1 - 7, b.x2 + 7, b.y2 + 7}));
  image_layer(image, layer)->effect_count = 0;
  image_layer(image, layer)->effects = nullptr;
}

}  // namespace
