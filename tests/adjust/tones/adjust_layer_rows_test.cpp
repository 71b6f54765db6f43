// Adjustment and fill layers' row procedures, one table of small fixtures per kind, and the
// compositor laying such a layer over what lies below it.
#include <gtest/gtest.h>

#include <cstring>

#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/curves.h"
#include "../adjust_fixture.h"
#include "image/documents/image_close.h"
#include "app/resources/patterns.h"
#include "color/pixel_helpers.h"
#include "liveeffects/liveeffects.h"
#include "os/memory.h"
#include "render/compositor/render_road.h"

namespace {

class AdjustLayerRows : public AdjustTest {
 protected:
  void TearDown() override {
    pattern_table.clear();
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) free_image(i);
    AdjustTest::TearDown();
  }

 public:
  // A pixel-less layer of the kind above the current layer, its settings given (the rest 0).
  static int32_t layer_of(int32_t image, int32_t kind, const std::vector<std::pair<int32_t, int32_t>>& settings) {
    const int32_t layer = add_layer(image, -1, -1, 255, 255, 255, 0);
    tlayerrecord* l = image_layer(image, layer);
    l->kind = kind >= 3 && kind <= 5 ? layer_kind_fill : layer_kind_adjustment;
    mem_alloc(l->effects, int64_t(sizeof(teffectrecord)));
    std::memset(l->effects, 0, sizeof(teffectrecord));
    l->effect_count = 1;
    teffectrecord& fx = l->effects[0];
    fx.kind = kind, fx.enabled = -1;
    fx.setting_count = std::max(adjust_layer_setting_count(kind), 1);
    mem_alloc(fx.settings, int64_t(fx.setting_count) * 4);
    std::memset(fx.settings, 0, size_t(fx.setting_count) * 4);
    for (auto [n, v] : settings) fx.settings[n] = v;
    install_liveeffect(image, layer, 1, kind);
    return layer;
  }
  // The row procedure over the input pixels (layer coordinates x, y); the output starts as 0xEE.
  static std::vector<uint8_t> run(int32_t image, int32_t layer, int32_t x, int32_t y, std::vector<uint8_t> in) {
    std::vector<uint8_t> out(in.size(), 0xEE);
    const tlayerrecord* l = image_layer(image, layer);
    l->effects[0].row(image, layer, 1, x, y, int32_t(in.size() / 4), out.data(), in.data());
    return out;
  }
  // A pattern of w x h RGB pixels put at number 1.
  static void pattern(int32_t w, int32_t h, const std::vector<uint8_t>& rgb) {
    pattern_table.clear();
    tpatternrecord p;
    p.width = w, p.height = h, p.pixels = rgb;
    pattern_table.push_back(p);
  }
};

struct tlayerrowcase {
  const char* name;
  int32_t kind;
  std::vector<std::pair<int32_t, int32_t>> settings;
  int32_t x, y;
  std::vector<uint8_t> in, out;
};

TEST_F(AdjustLayerRows, EachKindComputesItsRowFromWhatLiesBelow) {
  // A 3 x 1 pattern: white, black, grey (30, 60, 90).
  pattern(3, 2, {255, 255, 255, 0, 0, 0, 30, 60, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  std::vector<std::pair<int32_t, int32_t>> inverse_table, red_levels;
  for (int32_t i = 0; i < 256; ++i) inverse_table.push_back({i, 255 - i});
  red_levels = inverse_table;
  red_levels.push_back({261, 2});
  const tlayerrowcase cases[] = {
      {"invert", 1, {}, 0, 0, {10, 20, 30, 40, 0, 255, 128, 255}, {245, 235, 225, 40, 255, 0, 127, 255}},
      {"desaturate div 3", 2, {}, 0, 0, {10, 20, 31, 5, 255, 255, 254, 0}, {20, 20, 20, 5, 254, 254, 254, 0}},
      {"colour fill", 3, {{0, 1}, {1, 2}, {2, 259}}, 0, 0, {9, 9, 9, 200, 9, 9, 9, 255}, {1, 2, 3, 0, 1, 2, 3, 0}},
      // x = -1 is column 2 of the pattern by floor modulo; y = 3 is its row 1.
      {"pattern tiles from the origin", 4, {{0, 1}}, -1, 0, {0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 9},
       {30, 60, 90, 0, 255, 255, 255, 0, 0, 0, 0, 0}},
      {"pattern row by y", 4, {{0, 1}}, 0, 3, {0, 0, 0, 9}, {1, 2, 3, 0}},
      {"alpha pattern: white opaque, black clear", 5, {{0, 1}, {1, 7}, {2, 8}, {3, 9}}, 0, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {7, 8, 9, 0, 7, 8, 9, 255, 7, 8, 9, 195}},
      {"missing pattern draws what is below", 4, {{0, 5}}, 0, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"balance +100 doubles, -100 zeroes", 20, {{0, 100}, {2, -100}}, 0, 0, {100, 200, 50, 3, 200, 7, 255, 0},
       {200, 200, 0, 3, 255, 7, 0, 0}},
      {"levels channel 2 is red only", 18, red_levels, 0, 0, {10, 20, 30, 4}, {245, 20, 30, 4}},
      {"table kinds change all three", 21, inverse_table, 0, 0, {10, 20, 30, 4}, {245, 235, 225, 4}},
      {"gamma table", 8, inverse_table, 0, 0, {0, 255, 1, 7}, {255, 0, 254, 7}},
      {"hue skips clear pixels", 7, {{0, 128}, {1, 100}, {2, 100}}, 0, 0, {255, 0, 0, 255, 255, 0, 0, 0},
       {0xEE, 0xEE, 0xEE, 0xEE, 0, 254, 255, 0}},
      {"hue colorize", 7, {{0, 0}, {1, 100}, {2, 100}, {3, -1}}, 0, 0, {0, 0, 255, 9}, {255, 1, 0, 9}},
  };
  for (const tlayerrowcase& c : cases) {
    const int32_t image = image_of(layout_named("rgb8"), 4, 4, {0, 0, 0, 0});
    const int32_t layer = layer_of(image, c.kind, c.settings);
    EXPECT_EQ(run(image, layer, c.x, c.y, c.in), c.out) << c.name;
  }
}

TEST_F(AdjustLayerRows, HueDefaultsGiveTheHsvRoundTrip) {
  const int32_t image = image_of(layout_named("rgb8"), 4, 4, {0, 0, 0, 0});
  const int32_t layer = layer_of(image, 7, {{1, 100}, {2, 100}});
  std::mt19937 rng(5);
  std::vector<uint8_t> in(4 * 500);
  for (size_t i = 0; i < in.size(); ++i) in[i] = i % 4 == 3 ? 0 : uint8_t(rng());
  const std::vector<uint8_t> out = run(image, layer, 0, 0, in);
  // The 8-bit hue has 256 steps a turn, so a saturated pixel may move a few levels; each is
  // exactly its round trip through the colour helpers.
  for (size_t i = 0; i < in.size(); i += 4) {
    int32_t h, s, v;
    uint8_t back[3];
    rgb8_to_hsv8(in[i], in[i + 1], in[i + 2], h, s, v);
    hsv8_to_rgb8(h, s, v, back[0], back[1], back[2]);
    EXPECT_EQ((std::vector<uint8_t>(out.begin() + i, out.begin() + i + 4)),
              (std::vector<uint8_t>{back[0], back[1], back[2], in[i + 3]}))
        << i / 4;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[i + c], in[i + c], 8) << i / 4;
  }
}

TEST_F(AdjustLayerRows, CurvesRebuildFromStoredPointsChannelThenMaster) {
  const int32_t image = image_of(layout_named("rgb8"), 4, 4, {0, 0, 0, 0});
  // Master P2 (128, 64) at 273/274, red P2 (128, 200) at 275/276; the tables stored are junk.
  std::vector<std::pair<int32_t, int32_t>> s = {{0, 7}, {128, 7}, {256, 1}, {281, 100}};
  for (int32_t set = 0; set < 4; ++set) {
    s.insert(s.end(), {{257 + 4 * set, 64}, {258 + 4 * set, 64}, {259 + 4 * set, 192}, {260 + 4 * set, 192}});
    s.insert(s.end(), {{273 + 2 * set, 128}, {274 + 2 * set, 128}});
  }
  s.insert(s.end(), {{274, 64}, {276, 200}});
  const int32_t layer = layer_of(image, 19, s);
  uint8_t master[256], red[256];
  spline_curve_table(0, 0, 64, 64, 128, 64, 192, 192, 255, 255, 1.0f, master);
  spline_curve_table(0, 0, 64, 64, 128, 200, 192, 192, 255, 255, 1.0f, red);
  ASSERT_NE(master[red[128]], red[master[128]]);
  EXPECT_EQ(run(image, layer, 0, 0, {128, 128, 128, 6}), (std::vector<uint8_t>{master[red[128]], 64, 64, 6}));
}

// A layer that changes nothing here (another layout, or a kind without a row procedure) leaves the
// composite as it was without it; an Invert layer inverts it.
TEST_F(AdjustLayerRows, TheCompositorLaysTheLayerOverTheLayersBelow) {
  struct tcompositecase {
    const char* layout;
    int32_t kind;
    bool inverts;
  };
  for (const tcompositecase& c : {tcompositecase{"rgb8", 1, true}, tcompositecase{"rgb8", 6, false},
                                  tcompositecase{"rgb16", 1, false}, tcompositecase{"cmyk8", 2, false}}) {
    int32_t image = random_image(layout_named(c.layout), 16, 8, 3);
    if (c.inverts) {
      // Opaque below: the inverted layer then replaces each pixel whole.
      std::vector<uint8_t> bytes = layer_bytes(image);
      for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0;
      image = image_with(layout_named(c.layout), 16, 8, bytes);
    }
    timagerecord& r = image_table[image];
    invalidate_image(image);
    waitwhilerender(image);
    const std::vector<uint8_t> alone = adjust_plane_bytes(r.native_composite);
    layer_of(image, c.kind, {});
    invalidate_image(image);
    waitwhilerender(image);
    std::vector<uint8_t> expected = alone;
    if (c.inverts)
      for (size_t i = 0; i < expected.size(); ++i)
        if (i % 4 != 3) expected[i] = uint8_t(255 - expected[i]);
    EXPECT_EQ(adjust_plane_bytes(r.native_composite), expected) << c.layout << " kind " << c.kind;
  }
}

}  // namespace
