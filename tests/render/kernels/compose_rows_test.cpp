// The compose rows: the worked examples of laying one layer pixel over the composite, the rows of
// every layout against the per-pixel reference on random spans, the layer record's mask flags, the
// live effects over a layer row and the selection tint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "compose_reference.h"
#include "image/records/rows.h"
#include "support/render_fixture.h"
#include "render/kernels/compose_rows.h"

namespace {

using tbytes = std::vector<uint8_t>;

class ComposeRows : public RenderTest {};

// Takes ints so that computed values can stand in the braces without a narrowing error; each is
// cut to a byte. Four make a pixel: red, green, blue, transparency.
tbytes rgb8_bytes(std::initializer_list<int> v) {
  tbytes b;
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
  return b;
}

// The composite comes by value, so the core writes into a copy and the caller's row stays as it
// was for building the expected result. An empty mask becomes a null pointer; the tests here pass
// one only with use_mask false.
tbytes compose(tcomposecore core, tbytes composite, const tbytes& layer, const tbytes& mask, int32_t count,
               int32_t layer_t, bool use_mask) {
  core(composite.data(), layer.data(), mask.empty() ? nullptr : mask.data(), count, layer_t, use_mask);
  return composite;
}

// The worked examples, 8-bit RGB: (composite, layer, mask byte or -1, layer transparency) -> result.
struct texample {
  const char* what;
  tbytes composite, layer;
  // At -1 the test calls the core with use_mask false. A 0 is a real mask value, which hides the
  // pixel, so it can't stand for "no mask".
  int mask;
  int layer_t;
  tbytes result;
};

TEST_F(ComposeRows, WorkedExamplesOfEightBitRgb) {
  const texample examples[] = {
      {"opaque layer pixel replaces everything", rgb8_bytes({9, 8, 7, 200}), rgb8_bytes({1, 2, 3, 0}), -1, 0, rgb8_bytes({1, 2, 3, 0})},
      {"invisible layer changes nothing", rgb8_bytes({9, 8, 7, 0}), rgb8_bytes({1, 2, 3, 0}), -1, 255, rgb8_bytes({9, 8, 7, 0})},
      {"mask byte 0 hides the pixel", rgb8_bytes({9, 8, 7, 0}), rgb8_bytes({1, 2, 3, 0}), 0, 0, rgb8_bytes({9, 8, 7, 0})},
      {"pixel transparency 255 is skipped", rgb8_bytes({9, 8, 7, 40}), rgb8_bytes({1, 2, 3, 255}), -1, 0, rgb8_bytes({9, 8, 7, 40})},
      // u = transparency_table[255][127] = 128; 0 + round(127 x 200 / 255) = 100.
      {"layer transparency 128 over black", rgb8_bytes({0, 0, 0, 0}), rgb8_bytes({200, 100, 0, 0}), -1, 128, rgb8_bytes({100, 50, 0, 0})},
      {"over a transparent composite", rgb8_bytes({255, 255, 255, 255}), rgb8_bytes({200, 100, 0, 0}), -1, 128,
       rgb8_bytes({200, 100, 0, 128})},
      // Mask 128 on an opaque pixel: u = 255 - round(255 x 128 / 255) = 127.
      {"half mask over black", rgb8_bytes({0, 0, 0, 0}), rgb8_bytes({255, 255, 255, 0}), 128, 0, rgb8_bytes({128, 128, 128, 0})},
      // c = 100, u = 100: over_table weights of two opacities 155/255.
      {"translucent over translucent", rgb8_bytes({0, 0, 0, 100}), rgb8_bytes({255, 255, 255, 100}), -1, 0,
       rgb8_bytes({ref_mul(255, over_table[100][100].upper_weight), ref_mul(255, over_table[100][100].upper_weight),
             ref_mul(255, over_table[100][100].upper_weight), over_table[100][100].transparency})},
  };
  const tcomposecore core = compose_row_for(color_model_rgb, 1);
  for (const texample& e : examples) {
    const tbytes mask{static_cast<uint8_t>(e.mask < 0 ? 255 : e.mask)};
    EXPECT_EQ(compose(core, e.composite, e.layer, mask, 1, e.layer_t, e.mask >= 0), e.result) << e.what;
  }
  // Both opacities are 155. The layer takes 155 of 255, the composite adds round(155 x 100 / 255)
  // = 61 through it, and 255 - 155 - 61 = 39 stays transparent.
  EXPECT_EQ(over_table[100][100].transparency, 255 - ref_mul(155, 255) - ref_mul(155, 100));
}

TEST_F(ComposeRows, SixteenBitOpaquePixelKeepsTheHighByteOfTheCompositeWord) {
  const tcomposecore core = compose_row_for(color_model_rgb, 2);
  // The words 0x1234, 0x5678 and 0x9ABC, low byte first, then t at byte 6. The layer has 0 in byte
  // 7 and the composite 0xFF, so the result shows whose byte was kept.
  tbytes layer{0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0x00, 0x00};
  tbytes composite(8, 255);
  EXPECT_EQ(compose(core, composite, layer, {}, 1, 0, false), (tbytes{0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0x00, 0xFF}));
  // Half-way at 16 bits: round((P - C) x (1 - 128/255) + C) over an opaque composite.
  tbytes black(8, 0);
  const tbytes half = compose(core, black, tbytes{0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, {}, 1, 128, false);
  // Joins the red word low byte first. The expected value is 65535 x 127 / 255 = 32639, or 0x7F7F.
  EXPECT_EQ(half[0] | half[1] << 8, static_cast<int>(std::nearbyint(65535 * (1 - ref_unit(128)))));
  EXPECT_EQ(half[6], 0);
}

TEST_F(ComposeRows, LabChannelsAreLaidOverAsSignedValues) {
  // a = -1 half over a = +1 gives about 0, not the -128 of the unsigned bytes.
  const tbytes composite{100, 1, 0xFF, 0}, layer{100, 0xFF, 1, 0};
  // Layer transparency 127 gives the layer a weight of 128/255. In offset form a moves from 129
  // towards 127: 129 - round(2 x 128 / 255) = 128, which is 0 once signed. As unsigned bytes 1 and
  // 255 it would end at 1 + 127 = 128, the byte of -128.
  const tbytes r8 = compose(compose_row_for(color_model_lab, 1), composite, layer, {}, 1, 127, false);
  EXPECT_LE(std::abs(static_cast<int8_t>(r8[1])), 1);
  EXPECT_LE(std::abs(static_cast<int8_t>(r8[2])), 1);
  // The same check at 16 bits: -514 x 128 / 255 + 257 is about -1, inside the limit of 2.
  const int16_t plus = 257, minus = -257;
  tbytes c16(8, 0), l16(8, 0);
  std::memcpy(c16.data() + 2, &plus, 2);
  std::memcpy(l16.data() + 2, &minus, 2);
  const tbytes r16 = compose(compose_row_for(color_model_lab, 2), c16, l16, {}, 1, 127, false);
  int16_t a;
  std::memcpy(&a, r16.data() + 2, 2);
  EXPECT_LE(std::abs(a), 2);
}

TEST_F(ComposeRows, HdrKeepsValuesBeyondOneAndLaysOverWithoutRounding) {
  const tcomposecore core = compose_row_for(color_model_hdr, 4);
  // At opacity 0.8 the channels come to about 1.6, 0.6 and 0. Clamping the inputs to 0..1 would
  // give 0.8 and 0.2 for the first and last, so a clamp can't pass unnoticed.
  const float c[3] = {0.0f, 1.0f, 4.0f}, l[3] = {2.0f, 0.5f, -1.0f};
  tbytes composite(16, 0), layer(16, 0);
  std::memcpy(composite.data(), c, 12);
  std::memcpy(layer.data(), l, 12);
  const tbytes out = compose(core, composite, layer, {}, 1, 51, false);  // opacity 204/255 = 0.8
  float v[3];
  std::memcpy(v, out.data(), 12);
  const double f = 1 - ref_unit(51);
  // Computed in double and rounded to float once, as in ref_lay. The comparison is exact, so float
  // arithmetic along the way could fail it by a last bit.
  for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(v[ch], static_cast<float>((double{l[ch]} - c[ch]) * f + c[ch]));
  EXPECT_EQ(out[12], 0);
}

// Every layout against the reference on random spans: random composite and layer pixels, masks,
// layer transparency 0, 255 or anything.
TEST_F(ComposeRows, EveryLayoutMatchesTheReferenceOnRandomSpans) {
  // A fixed seed repeats the same spans on each run. An extra draw anywhere shifts the ones after
  // it.
  std::mt19937 rng(20240611);
  for (const ttestlayout& lay : test_layouts) {
    const tcomposecore core = compose_row_for(lay.model, lay.depth);
    ASSERT_NE(core, nullptr) << lay.name;
    for (int round = 0; round < 300; ++round) {
      const int32_t count = 1 + static_cast<int32_t>(rng() % 200);
      const tbytes layer = random_pixels(lay, count, rng), composite = random_pixels(lay, count, rng);
      tbytes mask(static_cast<size_t>(count));
      // About a third of the bytes are forced to 255, where the mask leaves the layer's own
      // transparency in force. The row is passed even when use_mask is false, so the core must
      // then ignore it.
      for (auto& m : mask) m = static_cast<uint8_t>(rng() % 3 == 0 ? 255 : rng());
      const uint32_t pick = rng() % 4;
      const int32_t layer_t = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<int32_t>(rng() % 256);
      const bool use_mask = rng() % 2;
      const tbytes got = compose(core, composite, layer, mask, count, layer_t, use_mask);
      tbytes want = composite;
      for (int32_t i = 0; i < count; ++i) {
        const int t = layer[static_cast<size_t>(i * lay.bpp + lay.t)];
        // Such a pixel has effective transparency 255 under any mask and layer transparency, so
        // the composite keeps its bytes, t included.
        if (t == 255) continue;
        ref_lay(lay, want.data() + i * lay.bpp, layer.data() + i * lay.bpp, ref_effective(t, mask[static_cast<size_t>(i)], layer_t, use_mask));
      }
      ASSERT_EQ(got, want) << lay.name << " round " << round << " layer t " << layer_t << " mask " << use_mask;
    }
  }
}

TEST_F(ComposeRows, EffectiveTransparencyTable) {
  const struct {
    int t, m, layer_t;
    bool mask;
    int u;
  } cases[] = {
      {0, 255, 0, false, 0},      {0, 255, 128, false, 128}, {0, 0, 0, true, 255},   {0, 255, 0, true, 0},
      {100, 255, 0, false, 100},  {0, 128, 0, true, 127},    {0, 128, 128, true, 191}, {255, 255, 0, true, 255},
  };
  // Both the kernel's function and the reference are held to the same numbers, so they can't agree
  // on a wrong one. With mask 128 and layer transparency 128, the mask gives 255 - 128 = 127, then
  // 255 - round(128 x 127 / 255) = 191.
  for (const auto& c : cases) {
    EXPECT_EQ(effective_transparency(c.t, c.m, c.layer_t, c.mask), c.u) << c.t << " " << c.m << " " << c.layer_t;
    EXPECT_EQ(ref_effective(c.t, c.m, c.layer_t, c.mask), c.u);
  }
}

// The members read the mask flags from the layer record: a disabled mask counts as none.
TEST_F(ComposeRows, DisabledMaskIsIgnored) {
  const int32_t image = new_image(test_layouts[0], 4, 1);
  const int32_t l = top_layer(image, 4, 1);
  put_mask(image, l, {0, 0, 0, 0});
  const tbytes layer = rgb8_bytes({10, 20, 30, 0, 10, 20, 30, 0, 10, 20, 30, 0, 10, 20, 30, 0});
  const tbytes mask(4, 0);
  tbytes composite(16, 0);
  composerow_rgb8(image, l, 0, 0, 4, composite.data(), layer.data(), mask.data());
  EXPECT_EQ(composite, tbytes(16, 0)) << "enabled mask of zeros hides";
  // The second call gets the same zero mask bytes, so the flag in the layer record alone makes the
  // difference. The composite is still black here, and the opaque layer replaces it whole.
  image_layer(image, l)->mask_enabled = 0;
  composerow_rgb8(image, l, 0, 0, 4, composite.data(), layer.data(), mask.data());
  EXPECT_EQ(composite, layer);
}

// ---- Live effects ----

struct tcall {
  int32_t image, layer, effect, x, y, count;
};
// Global because the effect row is a plain function pointer with no context for the test. Clear it
// before a run, or earlier calls are counted too.
std::vector<tcall> effect_calls;
void record_effect(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count, void* pixels,
                   void* extra) {
  effect_calls.push_back({image, layer, effect, x, y, count});
  // Doubling and then adding makes the result depend on the order: 1 becomes 3 and then 9 with
  // effects 1 and 3, but 5 and then 11 the other way round.
  static_cast<uint8_t*>(pixels)[0] = static_cast<uint8_t>(static_cast<uint8_t*>(pixels)[0] * 2 + effect);
  (void)extra;
}

TEST_F(ComposeRows, LiveEffectsRunEnabledInListOrderInLayerCoordinates) {
  const int32_t image = new_image(test_layouts[0], 50, 40);
  // The layer's corner is at (7, 5), so the row starting at image position (10, 8) must reach the
  // effects as (3, 3).
  const int32_t l = top_layer(image, 20, 10, 7, 5);
  tlayerrecord* layer = image_layer(image, l);
  layer->effect_count = 3;
  // Zeroed memory leaves the record fields the test doesn't set at 0.
  layer->effects = static_cast<teffectrecord*>(std::calloc(3, sizeof(teffectrecord)));
  for (int e = 0; e < 3; ++e) layer->effects[e].row = record_effect;
  layer->effects[0].enabled = -1;
  layer->effects[1].enabled = 0;
  layer->effects[2].enabled = -1;
  effect_calls.clear();
  tbytes row(4 * 6, 1), composite(4 * 6, 0);
  apply_liveeffects_row(image, l, 10, 8, 6, row.data(), composite.data());
  ASSERT_EQ(effect_calls.size(), 2u);
  EXPECT_EQ(effect_calls[0].effect, 1);
  EXPECT_EQ(effect_calls[1].effect, 3);
  EXPECT_EQ(effect_calls[0].x, 3);
  EXPECT_EQ(effect_calls[0].y, 3);
  EXPECT_EQ(effect_calls[0].count, 6);
  EXPECT_EQ(row[0], (1 * 2 + 1) * 2 + 3) << "the first effect ran before the third";
}

// ---- Selection tint ----

TEST_F(ComposeRows, SelectionTintOfRgbRows) {
  const int32_t image = new_image(test_layouts[0], 3, 1);
  timagerecord& r = image_table[image];
  ASSERT_TRUE(vbuffer_alloc(r.selection_mask, 3, 3));
  r.selection_width = 3;
  r.selection_height = 1;
  const uint8_t sel[3] = {0, 255, 128};
  ASSERT_TRUE(vbuffer_write(sel, 3, r.selection_mask, 0));
  tbytes row = rgb8_bytes({0, 0, 200, 0, 0, 0, 200, 0, 0, 0, 200, 0});
  // Expected pixels: mask 0 gives red 128 and blue 200 - 100 = 100; mask 255 gives pure red; mask
  // 128 gives red 192 and blue 200 - 151 = 49. The transparency bytes stay 0.
  selection_tint(image, 0, 0, 3, row.data());
  // Unselected: red at opacity 128/255 (k = 127); selected: solid red; 128: k = 63.
  EXPECT_EQ(row, rgb8_bytes({ref_alpha(127, 255), 0, 200 + ref_alpha(127, -200), 0, 255, 0, 0, 0, ref_alpha(63, 255), 0,
                       200 + ref_alpha(63, -200), 0}));
  // The same unselected result with blue first and red third. The 77 shows that the fourth byte is
  // left alone.
  tbytes display{200, 0, 0, 77};  // blue 200 as a display pixel
  const uint8_t none = 0;
  selection_tint_display(display.data(), &none, 1);
  EXPECT_EQ(display, (tbytes{static_cast<uint8_t>(200 + ref_alpha(127, -200)), 0, static_cast<uint8_t>(ref_alpha(127, 255)), 77}));
}

TEST_F(ComposeRows, SelectionTintLeavesOtherLayoutsAlone) {
  const int32_t image = new_image(test_layouts[3], 4, 1);  // 8-bit grey: 2 bytes a pixel
  // Six bytes follow the four grey pixels, so a tint that stepped through the row as 4-byte pixels
  // would show up there as well.
  tbytes row(4 * 2 + 6, 9);
  const tbytes before = row;
  selection_tint(image, 0, 0, 4, row.data());
  EXPECT_EQ(row, before);
}

}  // namespace
