// The per-pixel layer styles: ambient tints only the semi-transparent pixels, colour overlay at 100 %
// and 0 %, colour noise that changes nothing at amount 0 but still draws from the generator,
// pattern overlay tiled from the layer's origin (also left of and above it) and drawing nothing for
// a pattern that is gone; every style leaves other layouts alone.
#include <gtest/gtest.h>

#include <climits>

#include "app/resources/patterns.h"
#include "app/run/startup_state.h"
#include "gui/surface/colors.h"
#include "liveeffects/styles_fixture.h"

namespace {

class StylePixels : public StylesTest {
 protected:
  void TearDown() override {
    pattern_table.clear();
    pattern_count = 0;
    StylesTest::TearDown();
  }
  // A run of pixels of every transparency class: opaque, half, empty.
  static std::vector<uint8_t> run() {
    return {10, 20, 30, 0, 200, 100, 50, 128, 1, 2, 3, 255, 90, 80, 70, 1, 255, 0, 128, 254};
  }
  std::vector<uint8_t> apply(int32_t effect_number, std::vector<uint8_t> pixels, int32_t x = 0, int32_t y = 0) {
    std::vector<uint8_t> extra(pixels.size());
    effect(effect_number).row(image, 1, effect_number, x, y, int32_t(pixels.size() / 4), pixels.data(), extra.data());
    return pixels;
  }
};

TEST_F(StylePixels, AmbientTintsOnlyTheSemiTransparentPixels) {
  make_image(style_disc(8, 8));
  const int32_t n = add_effect(style_kind_ambient, {255, 0, 40});
  const std::vector<uint8_t> in = run(), out = apply(n, in);
  for (size_t i = 0; i < in.size(); i += 4) {
    const int32_t T = in[i + 3];
    if (T == 0 || T == 255) {
      EXPECT_TRUE(std::equal(in.begin() + i, in.begin() + i + 4, out.begin() + i)) << "pixel " << i / 4;
      continue;
    }
    const toverentry& o = over_table[T][T];
    const int32_t a[3] = {255, 0, 40};
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(out[i + c], style_round(a[c] * o.lower_weight / 255.0) + style_round(in[i + c] * o.upper_weight / 255.0));
    EXPECT_EQ(out[i + 3], o.transparency);
    EXPECT_LT(out[i + 3], T) << "more opaque";
  }
}

TEST_F(StylePixels, ColorOverlayReplacesAtFullOpacityAndChangesNothingAtNone) {
  make_image(style_disc(8, 8));
  const int32_t n = add_effect(style_kind_color_overlay, {7, 8, 9, 100});
  const std::vector<uint8_t> in = run();
  std::vector<uint8_t> out = apply(n, in);
  for (size_t i = 0; i < in.size(); i += 4) {
    const bool empty = in[i + 3] == 255;
    const std::vector<uint8_t> want =
        empty ? std::vector<uint8_t>(in.begin() + i, in.begin() + i + 4) : std::vector<uint8_t>{7, 8, 9, in[i + 3]};
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + i, out.begin() + i + 4), want);
  }
  set_setting(n, 3, 0);
  EXPECT_EQ(apply(n, in), in);
  // 50 %: the overlay's transparency is 128; an opaque pixel moves by round(127 (c - p) / 255).
  set_setting(n, 3, 50);
  out = apply(n, in);
  EXPECT_EQ(out[0], 10 + style_round(127.0 * (7 - 10) / 255.0));
  EXPECT_EQ(out[2], 30 + style_round(127.0 * (9 - 30) / 255.0));
}

TEST_F(StylePixels, NoiseOfAmountZeroChangesNothingButDrawsFromTheGenerator) {
  make_image(style_disc(8, 8));
  const std::vector<uint8_t> in = run();
  const int32_t non_empty = 4;
  for (int32_t uniform : {0, 1, -1}) {
    const int32_t n = add_effect(style_kind_color_noise, {0, 0, 0, 0, uniform});
    random_seed = 12345;
    EXPECT_EQ(apply(n, in), in);
    uint32_t expected = 12345;
    for (int32_t k = 0; k < non_empty * (uniform ? 1 : 3); ++k) expected = expected * 1664525u + 1013904223u;
    EXPECT_EQ(random_seed, expected) << "uniform " << uniform;
  }
  // With amounts the offsets follow the generator: ((x >> 16) x 2a) >> 16 - a per draw.
  const int32_t n = add_effect(style_kind_color_noise, {10, 20, 30, 5, 0});
  random_seed = 99;
  const std::vector<uint8_t> out = apply(n, in);
  uint32_t x = 99;
  auto draw = [&](int32_t a) {
    x = x * 1664525u + 1013904223u;
    return int32_t((uint64_t(x >> 16) * uint64_t(2 * a)) >> 16) - a;
  };
  for (size_t i = 0; i < in.size(); i += 4) {
    if (in[i + 3] == 255) continue;
    const int32_t amounts[3] = {10, 20, 30};
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[i + c], std::clamp(in[i + c] + draw(amounts[c]), 0, 255));
    EXPECT_EQ(out[i + 3], in[i + 3]);
  }
}

TEST_F(StylePixels, APatternTilesFromTheLayerOriginAndAVanishedOneDrawsNothing) {
  tpatternrecord p;
  p.width = 3, p.height = 2;
  for (int32_t i = 0; i < 6; ++i) p.pixels.insert(p.pixels.end(), {uint8_t(i * 40), uint8_t(255 - i * 40), uint8_t(i)});
  pattern_table.push_back(p);
  pattern_count = 1;
  make_image(style_disc(8, 8));
  const int32_t n = add_effect(style_kind_pattern_overlay, {1, 100, 0, 0, 1});
  std::vector<uint8_t> opaque;
  for (int32_t i = 0; i < 7; ++i) opaque.insert(opaque.end(), {1, 1, 1, 0});
  // A run from layer column -4 on row -1: floor modulo gives columns 2, 0, 1, 2, 0 ... and row 1.
  const std::vector<uint8_t> out = apply(n, opaque, -4, -1);
  for (int32_t i = 0; i < 7; ++i) {
    const int32_t column = ((i - 4) % 3 + 3) % 3;
    const uint8_t* q = &p.pixels[size_t(3 + column) * 3];
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + i * 4, out.begin() + i * 4 + 4),
              (std::vector<uint8_t>{q[0], q[1], q[2], 0}))
        << "pixel " << i;
  }
  set_setting(n, 0, 2);  // a pattern number the library no longer has
  EXPECT_EQ(apply(n, opaque), opaque);
  set_setting(n, 0, 1);
  set_setting(n, 1, 0);
  EXPECT_EQ(apply(n, opaque), opaque) << "opacity 0";
}

TEST_F(StylePixels, OtherLayoutsAreLeftAsTheyAre) {
  image = create_image_depth(8, 8, "grey", 72.0f, 3, color_model_rgb, 2);
  ASSERT_NE(image, 0);
  std::vector<uint8_t> pixels(8 * 8, 0);
  for (int32_t kind : {style_kind_ambient, style_kind_color_overlay, style_kind_color_noise, style_kind_drop_shadow,
                       style_kind_stroke}) {
    const int32_t n = add_effect(kind, kind == style_kind_color_overlay ? std::vector<int32_t>{1, 2, 3, 100}
                                                                         : std::vector<int32_t>{1, 1, 1, 1, 1, 2});
    if (effect(n).prepare) effect(n).prepare(image, 1, n, 0, 0, 7, 7);
    EXPECT_EQ(get_effect_param(image, 1, n, style_entry_plane), 0) << "no plane for kind " << kind;
    std::vector<uint8_t> extra(pixels.size());
    std::vector<uint8_t> row = pixels;
    effect(n).row(image, 1, n, 0, 0, 8, row.data(), extra.data());
    EXPECT_EQ(row, pixels) << "kind " << kind;
  }
}

// Settings reach the styles from files too: extreme values of every setting neither crash a style
// nor let it draw outside its layer.
TEST_F(StylePixels, ExtremeSettingsStayInsideTheLayer) {
  const tstylepicture disc = style_disc(24, 24);
  for (int32_t kind : {style_kind_ambient, style_kind_color_overlay, style_kind_color_noise, style_kind_inner_shadow,
                       style_kind_outer_glow, style_kind_inner_glow, style_kind_drop_shadow, style_kind_bevel,
                       style_kind_stroke, style_kind_pattern_overlay})
    for (int32_t value : {INT32_MIN, -70, INT32_MAX, 5000}) {
      make_image(disc, 40, 40, 8, 8);
      const int32_t n = add_effect(kind, std::vector<int32_t>(10, value));
      prepare_all();
      int32_t x1, y1, x2, y2;
      liveeffects_extent(image, 1, 10, 10, 12, 12, x1, y1, x2, y2);
      const tstylepicture got = rendered();
      for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x)
          if (x < 8 || y < 8 || x >= 32 || y >= 32) {
            ASSERT_EQ(got.at(x, y)[3], 255) << "kind " << kind << " value " << value << " at " << x << "," << y;
          }
      free_layer_effects(image, 1);
      free_image(image);
      (void)n;
    }
}

}  // namespace
