// Fill with: the opacity's transparency and the over rule on 8-bit and float pixels, "Preserve
// original opacity", transparency through a selection, the pattern's alignment, the mask as the
// target (named so in the dialog), Clear's two kinds, the refusal of the fixed colours on a 16-bit
// image, and one history step per fill that Undo takes back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/config/settings_app.h"
#include "app/resources/patterns.h"
#include "commands/commands_defaults.h"
#include "commands/fillwith.h"
#include "commands/geometry_fixture.h"
#include "gui/dialogs/color_chooser.h"
#include "gui/windows/redraw.h"
#include "support/window_objects.h"

namespace {

class FillWith : public GeometryDesktop {
 protected:
  void SetUp() override {
    GeometryDesktop::SetUp();
    fillwith_preserve = 0;
  }
  void TearDown() override {
    fillwith_cancel();
    pick_custom_color_hook = nullptr;
    pattern_table.clear();
    pattern_count = 0;
    GeometryDesktop::TearDown();
  }
  // An 8-bit RGB image of one layer of these pixels (R, G, B, T each), current.
  static int32_t rgb_row_image(const tbytes& pixels) {
    const int32_t w = static_cast<int32_t>(pixels.size() / 4);
    const int32_t image = layout_image(test_layouts[0], w, 1);
    pixel_layer(image, w, 1, pixels);
    return image;
  }
  static tbytes px(const tbytes& all, int32_t i, int32_t bpp = 4) {
    return tbytes(all.begin() + i * bpp, all.begin() + (i + 1) * bpp);
  }
};

float hdr_channel(const tbytes& p, int k) {
  float f;
  std::memcpy(&f, p.data() + 4 * k, 4);
  return f;
}

}  // namespace

TEST_F(FillWith, OpacityGivesTheTransparencyAndTheOverRuleOnePixelAtATime) {
  // 50 % is tfill 127: black over opaque white gives 255 + alpha_table[127][-255] = 127 and stays
  // opaque; over a clear pixel the fill colour with transparency 127; 100 % is the colour itself.
  struct tcase {
    int32_t opacity;
    tbytes before, after;
  } cases[] = {{50, {255, 255, 255, 0}, {127, 127, 127, 0}},
               {50, {9, 9, 9, 255}, {0, 0, 0, 127}},
               {100, {255, 255, 255, 77}, {0, 0, 0, 0}},
               {1, {255, 255, 255, 0}, {252, 252, 252, 0}}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.opacity);
    const int32_t image = rgb_row_image(c.before);
    apply_fillwith(image, 1, fillwith_first_fixed, c.opacity);  // "Black color"
    EXPECT_EQ(layer_pixel(image, 1, 0, 0), c.after);
    EXPECT_EQ(undo_history[image].step_count, 1) << "one step per fill";
    undo(image);
    EXPECT_EQ(layer_pixel(image, 1, 0, 0), c.before) << "one undo takes the fill back";
  }
}

TEST_F(FillWith, PreserveKeepsEachPixelsTransparencyAtFullOpacity) {
  const int32_t image = rgb_row_image({10, 10, 10, 127, 20, 20, 20, 0});
  fillimagewith(image, 12, true);  // "Red color", keeping opacity
  EXPECT_EQ(fillwith_opacity, 100);
  EXPECT_EQ(layer_pixel(image, 1, 0, 0), (tbytes{255, 0, 0, 127}));
  EXPECT_EQ(layer_pixel(image, 1, 1, 0), (tbytes{255, 0, 0, 0}));
  fillimagewith(image, 12, false);
  EXPECT_EQ(layer_pixel(image, 1, 0, 0), (tbytes{255, 0, 0, 0})) << "without it the colour is opaque";
}

TEST_F(FillWith, TransparentAddsTheSelectionToTransparencyAndClearsWithoutOne) {
  const int32_t image = rgb_row_image({50, 60, 70, 200, 50, 60, 70, 10, 50, 60, 70, 10});
  // Selected 128, 128 and 0: the third pixel keeps its transparency.
  set_selection(image, 0, 0, 3, 1, {128, 128, 0});
  apply_fillwith(image, 1, fillwith_transparent, 30);
  EXPECT_EQ(layer_pixel(image, 1, 0, 0), (tbytes{50, 60, 70, 255})) << "200 + 128, capped";
  EXPECT_EQ(layer_pixel(image, 1, 1, 0), (tbytes{50, 60, 70, 138})) << "the opacity plays no part";
  EXPECT_EQ(layer_pixel(image, 1, 2, 0), (tbytes{50, 60, 70, 10}));
  EXPECT_TRUE(image_table[image].has_selection) << "the selection stays";

  // Without a selection the box of the pixels still seen clears whole.
  image_table[image].has_selection = 0;
  apply_fillwith(image, 1, fillwith_transparent, 100);
  EXPECT_EQ(layer_pixel(image, 1, 0, 0), (tbytes{50, 60, 70, 255})) << "already clear: outside the box";
  for (int32_t x = 1; x < 3; ++x) EXPECT_EQ(layer_pixel(image, 1, x, 0), (tbytes{0, 0, 0, 255})) << x;
  EXPECT_EQ(undo_history[image].step_count, 2);
}

TEST_F(FillWith, ThePatternStartsAtTheBoxsLeftEdgeAndTheImagesTop) {
  tpatternrecord p;
  p.width = 2;
  p.height = 2;
  p.pixels = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  pattern_table.push_back(std::move(p));
  pattern_count = 1;
  active_pattern = 1;
  const int32_t image = layout_image(test_layouts[0], 6, 4);
  pixel_layer(image, 6, 4, rgb_pixels(24, 200, 200, 200));
  // The selected box starts at column 3, row 1: its first column takes the pattern's column 0,
  // its first row the pattern's row 1.
  set_selection(image, 3, 1, 3, 2, tbytes(6, 255));
  fillimagewith(image, fillwith_pattern, false);
  EXPECT_EQ(layer_pixel(image, 1, 3, 1), (tbytes{3, 3, 3, 0}));
  EXPECT_EQ(layer_pixel(image, 1, 4, 1), (tbytes{4, 4, 4, 0}));
  EXPECT_EQ(layer_pixel(image, 1, 5, 1), (tbytes{3, 3, 3, 0}));
  EXPECT_EQ(layer_pixel(image, 1, 3, 2), (tbytes{1, 1, 1, 0}));
  EXPECT_EQ(layer_pixel(image, 1, 2, 1), (tbytes{200, 200, 200, 0})) << "left of the selection";
  EXPECT_EQ(layer_pixel(image, 1, 3, 0), (tbytes{200, 200, 200, 0})) << "above it";
}

TEST_F(FillWith, HdrPixelsTakeTheForegroundsFloatsByTheFloatRule) {
  tcolorvalue hdr{};
  set_color_float(hdr, 0, 1.0f), set_color_float(hdr, 1, 0.5f), set_color_float(hdr, 2, 0.0f);
  set_active_color(1, hdr, color_model_hdr);
  const ttestlayout& lay = test_layouts[8];
  ASSERT_EQ(lay.model, color_model_hdr);
  const int32_t image = layout_image(lay, 3, 1);
  // Part transparent (T 100), clear (inside the box of the others), and opaque.
  tbytes pixels(48, 0);
  const float p[3] = {0.2f, 0.4f, 0.6f};
  for (int32_t i = 0; i < 3; ++i) std::memcpy(pixels.data() + 16 * i, p, 12);
  pixels[12] = 100, pixels[28] = 255, pixels[44] = 0;
  pixel_layer(image, 3, 1, pixels);
  apply_fillwith(image, 1, fillwith_foreground, 50);

  const float f[3] = {1.0f, 0.5f, 0.0f};
  const double af = 1 - 127 / 255.0, ap = 1 - 100 / 255.0, a = af + ap - af * ap;
  const tbytes part = layer_pixel(image, 1, 0, 0), clear = layer_pixel(image, 1, 1, 0), opaque = layer_pixel(image, 1, 2, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(hdr_channel(part, k), (1 - af) * ap / a * p[k] + af / a * f[k], 1e-5) << k;
    EXPECT_NEAR(hdr_channel(opaque, k), p[k] + (f[k] - p[k]) * af, 1e-5) << k;
    EXPECT_FLOAT_EQ(hdr_channel(clear, k), f[k]) << k;
  }
  EXPECT_EQ(part[12], 255 - std::lround(255 * a));
  EXPECT_EQ(opaque[12], 0);
  EXPECT_EQ(clear[12], 127);
}

TEST_F(FillWith, TheMaskAsTargetIsNamedInTheDialogAndTakesTheFill) {
  const int32_t image = layout_image(test_layouts[0], 4, 2);
  pixel_layer(image, 4, 2, rgb_pixels(8, 10, 20, 30));
  image_layer(image, 1)->name = "Layer 1";
  give_mask(image, 1, tbytes(8, 255));
  image_table[image].edit_target = edit_target_mask;
  pick_custom_color_hook = [](uint8_t, uint8_t, uint8_t) { return 0x404040; };
  fillimagewith(image, fillwith_custom, false);
  ASSERT_TRUE(window_in_use(fillwith_window)) << "Custom color... asks first";
  std::vector<std::string> texts;
  for (const tobject& o : objects_of_type(fillwith_window, ot_label)) texts.push_back(label_text(o));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Layer 1 (Mask)"), texts.end());
  EXPECT_TRUE(objects_of_type(fillwith_window, ot_dropdown).size() == 1) << "only the kind list";
  fillwith_ok();
  EXPECT_FALSE(window_in_use(fillwith_window));
  EXPECT_EQ(mask_bytes(image, 1), tbytes(8, 64)) << "the picked grey";
  EXPECT_EQ(layer_bytes(image, 1), rgb_pixels(8, 10, 20, 30)) << "the pixels stay";
  undo(image);
  EXPECT_EQ(mask_bytes(image, 1), tbytes(8, 255));
}

TEST_F(FillWith, ClearFillsTheBottomLayerWithTheBackgroundAndClearsAHigherOne) {
  const int32_t image = rgb_image(2, 2, {90, 90});
  apply_fillwith(image, 1, fillwith_background, 100);
  apply_fillwith(image, 2, fillwith_transparent, 100);
  EXPECT_EQ(layer_bytes(image, 1), rgb_pixels(4, 10, 20, 30));
  EXPECT_EQ(layer_bytes(image, 2), rgb_pixels(4, 0, 0, 0, 255));
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_pixels, undo_kind_pixels}));
  EXPECT_TRUE(image_table[image].modified);
}

TEST_F(FillWith, SixteenBitImagesTakeTheActiveColoursAndRefuseTheFixedOnes) {
  const ttestlayout& lay = test_layouts[4];
  ASSERT_EQ(lay.name, std::string("rgb16"));
  const int32_t image = layout_image(lay, 2, 1);
  pixel_layer(image, 2, 1, tbytes(16, 0));
  redraw_busy = -1;  // messages wait in the queue instead of showing
  for (int32_t kind : {fillwith_pattern, fillwith_custom, fillwith_first_fixed, fillwith_last_fixed}) {
    EXPECT_FALSE(fillwith_accepts(image, kind)) << kind;
    fillimagewith(image, kind, false);
    EXPECT_EQ(take_messages(), std::vector<std::string>{"This tool cannot be used with this image color mode."});
  }
  EXPECT_EQ(undo_history[image].step_count, 0) << "a refusal records nothing";
  EXPECT_FALSE(window_in_use(fillwith_window));
  // The background 10, 20, 30 widened by 257, opaque.
  fillimagewith(image, fillwith_background, false);
  const tbytes want = {10 * 257 & 255, 10 * 257 >> 8, 20 * 257 & 255, 20 * 257 >> 8, 30 * 257 & 255, 30 * 257 >> 8, 0, 0};
  EXPECT_EQ(layer_pixel(image, 1, 1, 0), want);
}
