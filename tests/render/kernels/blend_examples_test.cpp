// Worked examples of the blend kernels: the limits of each formula, the codes that leave a layer as
// Normal, transparent pixels, Chessboard, the HSV modes, HDR values and the plug-in door.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "gui/surface/lookup_tables.h"
#include "image/records/blend_codes.h"
#include "render/kernels/blend_kernels.h"
#include "render/kernels/blend_plugins.h"

namespace {

using tkernel = void (*)(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t);
using tbytes = std::vector<uint8_t>;

struct tlayout {
  const char* name;
  tkernel kernel;
  int stride;
};
const tlayout rgb8{"rgb8", blendrow_rgb8, 4}, lab8{"lab8", blendrow_lab8, 4},
    cmyk8{"cmyk8", blendrow_cmyk8, 8}, gray8{"gray8", blendrow_gray8, 2}, hdr{"hdr", blendrow_hdr, 16};
const tlayout all_layouts[] = {rgb8, lab8, cmyk8, gray8, hdr};

class BlendExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    init_lookup_tables();
    plugin_blendmode_hook = nullptr;
  }
  void TearDown() override { plugin_blendmode_hook = nullptr; }
};

tbytes blend(const tlayout& lay, int32_t code, tbytes layer, const tbytes& composite, int32_t x = 0,
             int32_t y = 0) {
  lay.kernel(1, layer.data(), composite.data(), x, y, static_cast<int32_t>(layer.size() / lay.stride),
             code);
  return layer;
}

// One 8-bit pixel with every colour channel at v and the transparency t.
tbytes pixel8(const tlayout& lay, uint8_t v, uint8_t t = 0) {
  const int channels = lay.stride == 8 ? 4 : lay.stride == 4 ? 3 : 1;
  tbytes p(lay.stride, 0);
  for (int i = 0; i < channels; ++i) p[i] = v;
  p[channels] = t;
  return p;
}

tbytes hdr_pixel(float r, float g, float b, uint8_t t = 0) {
  tbytes p(16, 0);
  const float v[3] = {r, g, b};
  std::memcpy(p.data(), v, sizeof v);
  p[12] = t;
  return p;
}

float hdr_channel(const tbytes& p, int i) {
  float v;
  std::memcpy(&v, p.data() + 4 * i, sizeof v);
  return v;
}

tbytes random_row(const tlayout& lay, int count, unsigned seed) {
  tbytes row(count * lay.stride);
  for (auto& b : row) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  if (&lay == &hdr || lay.kernel == blendrow_hdr)
    for (int k = 0; k < count; ++k) {
      const float v[3] = {0.1f * (k % 7), 0.3f + 0.05f * k, 1.5f - 0.2f * (k % 3)};
      std::memcpy(row.data() + 16 * k, v, sizeof v);
    }
  return row;
}

// Limits and named values of the per-channel formulas, checked in every 8-bit layout that has them.
TEST_F(BlendExamples, ChannelFormulaExamples) {
  const struct {
    int32_t code;
    uint8_t l, c, expected;
  } cases[] = {
      {blend_exclusion, 255, 255, 2},      {blend_average, 0, 255, 127},
      {blend_average, 255, 0, 127},        {blend_subtraction, 128, 128, 0},
      {blend_subtraction, 255, 255, 254},  {blend_stamp, 128, 0, 0},
      {blend_interpolation, 255, 255, 255}, {blend_colordodge, 255, 0, 255},
      {blend_colordodge, 255, 200, 255},   {blend_reflect, 255, 0, 255},
      {blend_colorburn, 0, 255, 0},        {blend_freeze, 0, 255, 0},
      {blend_glow, 0, 255, 255},           {blend_glow, 200, 255, 255},
      {blend_heat, 255, 0, 0},             {blend_heat, 0, 0, 0},
      {blend_multiply, 128, 128, 64},      {blend_multiply, 255, 255, 255},
      {blend_screen, 0, 77, 77},           {blend_screen, 200, 255, 255},
      {blend_difference, 10, 250, 240},    {blend_negation, 200, 200, 110},
      {blend_lighten, 10, 250, 250},       {blend_darken, 10, 250, 10},
      {blend_overlay, 200, 100, 156},      {blend_overlay, 200, 200, 232},
      {blend_hardlight, 100, 200, 156},    {blend_hardlight, 200, 200, 232},
      {blend_addition, 200, 100, 255},     {blend_softlight, 100, 100, 87},
  };
  for (const tlayout* lay : {&rgb8, &cmyk8, &gray8})
    for (const auto& t : cases)
      EXPECT_EQ(blend(*lay, t.code, pixel8(*lay, t.l, 9), pixel8(*lay, t.c, 77)),
                pixel8(*lay, t.expected, 9))
          << lay->name << " code " << t.code << " l " << int(t.l) << " c " << int(t.c);
}

// A grey layer under Glow whose result passes 255 is limited there; its transparency stays.
TEST_F(BlendExamples, GreyGlowIsLimited) {
  EXPECT_EQ(blend(gray8, blend_glow, {200, 41}, {100, 0}), (tbytes{255, 41}));
}

// Separators, the "External" header, Normal, codes out of range and codes a layout has no formula
// for leave the layer as it was, so it composites as Normal.
TEST_F(BlendExamples, CodesWithoutEffectLeaveRowUnchanged) {
  const int32_t for_all[] = {-7, 0, 1, 2, 12, 19, 28, 32, 256, 1000, 40, 255};
  for (const tlayout& lay : all_layouts) {
    const tbytes layer = random_row(lay, 9, 1), composite = random_row(lay, 9, 2);
    for (int32_t code : for_all)
      EXPECT_EQ(blend(lay, code, layer, composite, 3, 4), layer) << lay.name << " code " << code;
  }
  const struct {
    const tlayout* lay;
    std::vector<int32_t> codes;
  } missing[] = {
      {&gray8, {blend_color, blend_hue, blend_saturation, blend_luminosity}},
      {&cmyk8, {blend_hue, blend_saturation, blend_luminosity}},
      {&hdr, {blend_overlay, blend_exclusion, blend_softlight, blend_hardlight, blend_reflect,
              blend_glow, blend_freeze, blend_heat, blend_interpolation, blend_stamp, blend_hue,
              blend_saturation, blend_luminosity}},
  };
  for (const auto& m : missing) {
    const tbytes layer = random_row(*m.lay, 9, 5), composite = random_row(*m.lay, 9, 6);
    for (int32_t code : m.codes)
      EXPECT_EQ(blend(*m.lay, code, layer, composite), layer) << m.lay->name << " code " << code;
  }
}

// RGB and Lab pixels that are fully transparent keep their colours under every code but
// Chessboard; grey and CMYK pixels are rewritten all the same.
TEST_F(BlendExamples, FullyTransparentPixels) {
  for (const tlayout* lay : {&rgb8, &lab8}) {
    const tbytes layer = {10, 20, 30, 255}, composite = {200, 100, 50, 0};
    for (int32_t code = 3; code < 32; ++code) {
      if (code == blend_chessboard) continue;
      EXPECT_EQ(blend(*lay, code, layer, composite), layer) << lay->name << " code " << code;
    }
  }
  EXPECT_EQ(blend(gray8, blend_multiply, {128, 255}, {128, 0}), (tbytes{64, 255}));
  EXPECT_EQ(blend(cmyk8, blend_addition, pixel8(cmyk8, 100, 255), pixel8(cmyk8, 100, 0)),
            pixel8(cmyk8, 200, 255));
}

// Chessboard at x = 0, y = 0 gives pixels 1, 3, 5 the composite pixel, transparency included; the
// next row shifts the pattern by one; in RGB it reaches transparent pixels too.
TEST_F(BlendExamples, ChessboardPattern) {
  for (const tlayout& lay : all_layouts) {
    const int count = 6;
    tbytes layer = random_row(lay, count, 11), composite = random_row(lay, count, 12);
    layer[lay.stride - (lay.stride == 16 ? 4 : lay.stride == 8 ? 4 : 1)] = 255;  // pixel 0 clear
    for (int32_t y : {0, 1, -3}) {
      const tbytes out = blend(lay, blend_chessboard, layer, composite, 0, y);
      for (int k = 0; k < count; ++k) {
        const bool odd = (k + y) % 2 != 0;
        const uint8_t* want = (odd ? composite : layer).data() + k * lay.stride;
        EXPECT_EQ(0, std::memcmp(out.data() + k * lay.stride, want, lay.stride))
            << lay.name << " y " << y << " pixel " << k;
      }
    }
  }
}

TEST_F(BlendExamples, ColorOverWhiteAndBlack) {
  const tbytes layer = {200, 100, 50, 3};
  EXPECT_EQ(blend(rgb8, blend_color, layer, {255, 255, 255, 0}), layer);
  EXPECT_EQ(blend(rgb8, blend_color, layer, {0, 0, 0, 0}), (tbytes{0, 0, 0, 3}));
  EXPECT_EQ(blend(cmyk8, blend_color, pixel8(cmyk8, 90, 1), pixel8(cmyk8, 255)), pixel8(cmyk8, 90, 1));
}

TEST_F(BlendExamples, HsvModesOverGreyComposite) {
  const tbytes layer = {200, 100, 50, 0}, grey = {90, 90, 90, 0};
  EXPECT_EQ(blend(rgb8, blend_hue, layer, grey), (tbytes{90, 90, 90, 0}));
  EXPECT_EQ(blend(rgb8, blend_luminosity, layer, grey), (tbytes{200, 200, 200, 0}));
  // A grey layer has no saturation to give: the composite's value comes out as grey.
  EXPECT_EQ(blend(rgb8, blend_saturation, grey, layer), (tbytes{200, 200, 200, 0}));
  // Layer hue 14 with the composite's saturation 191 and value 128.
  EXPECT_EQ(blend(rgb8, blend_hue, {128, 64, 32, 0}, {32, 128, 64, 0}), (tbytes{128, 64, 32, 0}));
}

// Lab reads a and b as signed for Multiply, Screen, Color and Overlay. The tables have no negative
// entries: a negative index is taken as 0. Overlay results outside -128..127 keep their low byte.
TEST_F(BlendExamples, LabSignedChannels) {
  auto s = [](int v) { return static_cast<uint8_t>(v); };
  const struct {
    int32_t code;
    tbytes layer, composite, expected;
  } cases[] = {
      {blend_multiply, {128, s(-10), 100, 0}, {128, 50, 100, 0}, {64, 0, 39, 0}},
      {blend_multiply, {255, 60, s(-60), 0}, {255, s(-1), s(-128), 0}, {255, 0, 0, 0}},
      {blend_screen, {0, s(-10), 20, 0}, {77, 30, s(-5), 0}, {77, 30, 20, 0}},
      {blend_overlay, {100, s(-64), 64, 0}, {50, s(-64), s(-64), 0}, {39, 32, s(-32), 0}},
      {blend_overlay, {0, 1, s(-128), 0}, {0, s(-1), 0, 0}, {0, s(-1), 4, 0}},
      {blend_color, {200, 30, s(-30), 0}, {255, 10, s(-10), 0}, {67, 10, 0, 0}},
      {blend_color, {200, 30, 30, 0}, {0, s(-100), s(-100), 0}, {0, 0, 0, 0}},
      // From Difference on, all three bytes count as unsigned, as in RGB.
      {blend_difference, {10, s(-1), 0, 0}, {20, 1, s(-1), 0}, {10, 254, 255, 0}},
  };
  for (const auto& t : cases)
    EXPECT_EQ(blend(lab8, t.code, t.layer, t.composite), t.expected) << "code " << t.code;
}

TEST_F(BlendExamples, HdrValues) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    int32_t code;
    float l, c, expected;
  } cases[] = {
      {blend_addition, 0.75f, 0.75f, 1.5f},      // no limit to 1
      {blend_colordodge, 0.5f, 0.625f, 1.25f},   // no limit to 1
      {blend_colordodge, 1.0f, 0.5f, 1.0f},      // no division by zero: the layer value stays
      {blend_colorburn, 0.0f, 0.5f, 0.0f},
      {blend_colorburn, 0.0f, 2.0f, 2.0f},       // above 1 the composite value wins first
      {blend_colorburn, 0.5f, 0.75f, 0.5f},
      {blend_screen, 2.0f, 2.0f, 0.0f},
      {blend_screen, 3.0f, 0.5f, 2.0f},
      {blend_multiply, -2.0f, 0.5f, -1.0f},
      {blend_negation, 0.75f, 0.75f, 0.5f},
      {blend_subtraction, 0.25f, 0.5f, 0.0f},
      {blend_subtraction, 1.25f, 0.5f, 0.75f},
      {blend_average, 3.0f, 0.0f, 1.5f},
      {blend_difference, 0.25f, 1.0f, 0.75f},
      {blend_lighten, 0.25f, 1.0f, 1.0f},
      {blend_darken, 0.25f, 1.0f, 0.25f},
      // Results that would not be finite keep the layer value.
      {blend_multiply, 0.5f, inf, 0.5f},
      {blend_multiply, 3e38f, 3e38f, 3e38f},
      {blend_addition, 0.5f, nan, 0.5f},
      {blend_colordodge, 0.5f, 3e38f, 0.5f},
      {blend_colorburn, 1e-40f, 0.0f, 1e-40f},
  };
  for (const auto& t : cases) {
    const tbytes out = blend(hdr, t.code, hdr_pixel(t.l, t.l, t.l, 7), hdr_pixel(t.c, t.c, t.c));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hdr_channel(out, i), t.expected) << "code " << t.code << " l " << t.l;
    EXPECT_EQ(out[12], 7);
  }
  // Color scales each layer channel by the composite's mean.
  const tbytes out = blend(hdr, blend_color, hdr_pixel(1.0f, 2.0f, 0.5f), hdr_pixel(0.5f, 1.0f, 1.5f));
  EXPECT_EQ(hdr_channel(out, 0), 1.0f);
  EXPECT_EQ(hdr_channel(out, 1), 2.0f);
  EXPECT_EQ(hdr_channel(out, 2), 0.5f);
}

// Plug-in codes go to the procedure the plug-in host hands out, with the mode's user value; a code
// with no mode installed behind it leaves the row unchanged.
struct tplugcall {
  int32_t user = 0, x = 0, y = 0, count = 0;
  const uint8_t* composite = nullptr;
  uint8_t* layer = nullptr;
  int calls = 0;
};
tplugcall plug_seen;
int32_t plug_lookups_k = 0;

void fake_blend(int32_t user, int32_t x, int32_t y, int32_t count, const uint8_t* composite,
                uint8_t* layer) {
  plug_seen = {user, x, y, count, composite, layer, plug_seen.calls + 1};
  layer[0] = 42;
}

tplugin_blendproc fake_lookup(int32_t k, int32_t& user) {
  plug_lookups_k = k;
  if (k != 2) return nullptr;
  user = 0x5eed;
  return fake_blend;
}

TEST_F(BlendExamples, PluginBlendModes) {
  for (const tlayout& lay : all_layouts) {
    tbytes layer = random_row(lay, 5, 21);
    const tbytes composite = random_row(lay, 5, 22), before = layer;
    lay.kernel(1, layer.data(), composite.data(), 7, 8, 5, 34);  // hook unset: nothing happens
    EXPECT_EQ(layer, before);

    plugin_blendmode_hook = fake_lookup;
    plug_seen = {};
    lay.kernel(1, layer.data(), composite.data(), 7, 8, 5, 34);
    EXPECT_EQ(plug_lookups_k, 2);
    ASSERT_EQ(plug_seen.calls, 1) << lay.name;
    EXPECT_EQ(plug_seen.user, 0x5eed);
    EXPECT_EQ(plug_seen.x, 7);
    EXPECT_EQ(plug_seen.y, 8);
    EXPECT_EQ(plug_seen.count, 5);
    EXPECT_EQ(plug_seen.composite, composite.data());
    EXPECT_EQ(plug_seen.layer, layer.data());
    EXPECT_EQ(layer[0], 42);

    layer = before;  // mode 3 and mode 223 are not installed
    for (int32_t code : {35, 255}) {
      lay.kernel(1, layer.data(), composite.data(), 7, 8, 5, code);
      EXPECT_EQ(plug_lookups_k, code - 32);
      EXPECT_EQ(layer, before);
    }
    plug_lookups_k = 0;  // beyond 255 and with an empty row nothing is asked for
    lay.kernel(1, layer.data(), composite.data(), 7, 8, 5, 256);
    lay.kernel(1, layer.data(), composite.data(), 7, 8, 0, 34);
    EXPECT_EQ(plug_lookups_k, 0);
    EXPECT_EQ(plug_seen.calls, 1);
    plugin_blendmode_hook = nullptr;
  }
}

}  // namespace
