// Text layers rebuilt from their records (the undo store's after-undo step for text): the same
// pixels after the layer was cleared, every face closed and the glyph cache freed afterwards, the
// record untouched; and the clearing of boxes and whole layers.
#include <vector>

#include "image/records/rows.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "text_fixture.h"
#include "tools/text/text_layer.h"

namespace {

class TextLayer : public TextTest {
 protected:
  // A text layer of the layout at (5, 4) whose record holds "Hello", a line mark and "World" in
  // two fonts and two colours, its box 3..150 x 2..70 of the layer.
  void make_layer(const ttestlayout& lay) {
    image = create_image_depth(200, 100, "text", 72.0f, 0, lay.model, lay.depth);
    layer = add_layer(image, 160, 80, 255, 255, 255, 255);
    tlayerrecord* l = image_layer(image, layer);
    l->x = 5;
    l->y = 4;
    l->kind = layer_kind_text;
    l->locks = 2;
    ttextlayerrecord* t = nullptr;
    mem_alloc(t, static_cast<int64_t>(sizeof *t));
    *t = ttextlayerrecord{};
    t->version = 256;
    t->font_count = 2;
    mem_alloc(t->fonts, 2 * static_cast<int64_t>(sizeof(ttextfont)));
    t->fonts[0] = ttextfont{};
    t->fonts[0].family = "DejaVu Sans";
    t->fonts[0].style = "Book";
    t->fonts[0].style_index = 1;
    t->fonts[0].size = 24 * 64;
    t->fonts[1] = t->fonts[0];
    t->fonts[1].family = "DejaVu Sans Mono";
    t->fonts[1].size = 14 * 64;
    const std::u16string text = u"Hello\xFF13World";
    t->char_count = static_cast<int32_t>(text.size());
    mem_alloc(t->chars, int64_t{t->char_count} * static_cast<int64_t>(sizeof(ttextchar)));
    for (int32_t i = 0; i < t->char_count; ++i) {
      ttextchar& c = t->chars[i];
      c = ttextchar{};
      c.code = text[static_cast<size_t>(i)];
      c.font = i < 6 ? 1 : 2;
      c.red = i < 6 ? 200 : 0;
      c.green = 40;
      c.blue = i < 6 ? 0 : 220;
      c.glyph_w = 999;  // stale metrics count for nothing
    }
    t->fonts_size = 2 * 256;
    t->chars_size = t->char_count * 52;
    t->box_x1 = 3, t->box_y1 = 2, t->box_x2 = 150, t->box_y2 = 70;
    t->thumb_size = 704;
    l->text_record = t;
    l->text_record_size = 52;
  }
  const ttextlayerrecord& record() const { return *image_layer(image, layer)->text_record; }
  int32_t image = 0, layer = 0;
};

TEST_F(TextLayer, RerenderingAClearedLayerGivesTheSameBytesAndLeavesNothingOpen) {
  for (const ttestlayout& lay : test_layouts) {
    SCOPED_TRACE(lay.name);
    make_layer(lay);
    count_face_calls();
    rerender_textlayer(image, layer);
    const std::vector<uint8_t> first = layer_bytes(image, layer);
    EXPECT_NE(first, std::vector<uint8_t>(first.size(), 255));
    textlayer_clear_pixels(image, layer);
    EXPECT_EQ(layer_bytes(image, layer), std::vector<uint8_t>(first.size(), 255));
    rerender_textlayer(image, layer);
    EXPECT_EQ(layer_bytes(image, layer), first);
    EXPECT_EQ(faces_opened, 4);
    EXPECT_EQ(faces_closed, 4);
    EXPECT_EQ(text_fontcount, 0);
    EXPECT_EQ(text_charcount, 0);
    EXPECT_TRUE(glyph_cache.entries.empty());
    EXPECT_EQ(glyph_cache.bytes_in_use, 0);
    EXPECT_EQ(glyph_cache.limit, int64_t{glyphcache_kb} * 1024);
    EXPECT_EQ(record().font_count, 2);
    EXPECT_EQ(record().char_count, 11);
    EXPECT_EQ(record().fonts[0].face, nullptr);
    EXPECT_EQ(record().fonts[1].face, nullptr);
    EXPECT_NE(record().chars[0].glyph_w, 999);
    EXPECT_EQ(record().chars[6].red, 0);
    EXPECT_TRUE(messages().empty());
  }
}

TEST_F(TextLayer, TheTextLandsInTheBoxAtTheLayersPosition) {
  make_layer(test_layouts[0]);
  rerender_textlayer(image, layer);
  const ttextchar& h = record().chars[0];
  EXPECT_EQ(h.y2, 4 + 2 + 24 - 1);  // image rows: layer y + box y1 + line - 1
  EXPECT_EQ(h.x1, 5 + 3 + round_int(h.bearing_x));
  const ttextchar& w = record().chars[6];
  EXPECT_GT(w.y1, h.y2);
  // The pixel at the middle of the "H" stem is the first colour, opaque.
  std::vector<uint8_t> px(4);
  layer_get_pixel(image, layer, h.x1 + 1, (h.y1 + h.y2) / 2, px.data());
  EXPECT_EQ(px, (std::vector<uint8_t>{200, 40, 0, 0}));
}

TEST_F(TextLayer, AMissingFontDrawsNothingWithoutADialog) {
  make_layer(test_layouts[0]);
  image_layer(image, layer)->text_record->fonts[1].family = "No Such Family";
  count_face_calls();
  rerender_textlayer(image, layer);  // no screen: the substitution cannot be shown
  EXPECT_EQ(faces_opened, 1);
  EXPECT_EQ(faces_closed, 1);
  EXPECT_EQ(record().chars[6].x1, -1);
  EXPECT_NE(record().chars[0].x1, -1);
}

TEST_F(TextLayer, ClearingTurnsBoxesAndRowsTransparentWhite) {
  make_layer(test_layouts[0]);
  rerender_textlayer(image, layer);
  text_chars = record().chars;
  text_charcount = record().char_count;
  text_box = {8, 6, 155, 74};
  const ttextchar h = text_chars[0];
  textchars_clear(image, layer, 1, 1);
  std::vector<uint8_t> px(4);
  for (int32_t y = h.y1; y <= h.y2; ++y)
    for (int32_t x = h.x1; x <= h.x2; ++x) {
      layer_get_pixel(image, layer, x, y, px.data());
      ASSERT_EQ(px, (std::vector<uint8_t>{255, 255, 255, 255}));
    }
  textbox_clear(image, layer, 6, 74);
  EXPECT_EQ(layer_bytes(image, layer), std::vector<uint8_t>(160 * 80 * 4, 255));
  text_chars = nullptr;
  text_charcount = 0;
}

}  // namespace
