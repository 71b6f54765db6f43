// Making and reopening adjustment and fill layers: Cancel takes a new layer away, a selection
// becomes its mask, "change content" replaces a layer, the dialogs edit a layer's settings without
// a pixel step, and the settings survive the native format.
#include <gtest/gtest.h>

#include <cstring>

#include "adjust/tones/adjust_layers.h"
#include "adjust/tones/hue.h"
#include "adjust/tones/levels.h"
#include "../adjust_fixture.h"
#include "app/config/active_colors.h"
#include "formats/native/gv_format.h"
#include "image/documents/image_close.h"
#include "liveeffects/liveeffects.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"
#include "render/canvas/undo_history.h"
#include "render/compositor/render_road.h"

namespace {

// Drives the adding, replacing, cancelling and reopening of adjustment and fill layers on small
// images, and judges the result by the layer records, the history steps and the rendered
// composite. Keys, clicks and probes are queued before the call that opens a dialog, because that
// call returns only when the dialog is done. composite() renders afresh, so pictures taken before
// and after a change can be compared byte for byte. TearDown gives the image slots back after each
// test.
class AdjustLayers : public AdjustTest {
 protected:
  void TearDown() override {
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) free_image(i);
    AdjustTest::TearDown();
  }

 public:
  static std::vector<uint8_t> composite(int32_t image) {
    // Asks for a new render and waits for it; without this the bytes could still show the layers
    // as they were before the change.
    invalidate_image(image);
    waitwhilerender(image);
    return adjust_plane_bytes(image_table[image].native_composite);
  }
  // An opaque image of random colours.
  static int32_t opaque_image(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(size_t(width) * height * 4);
    // Every fourth byte is the transparency, where 0 is opaque; the fixed seed makes the same
    // picture on each run.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 0 : uint8_t(rng());
    return image_with(layout_named("rgb8"), width, height, bytes);
  }
  // n counts layers from 1 while the array starts at 0, so layer 2 is layers[1].
  static const tlayerrecord& layer(int32_t image, int32_t n) { return image_table[image].layers[n - 1]; }
  // The OK buttons, in the dialogs' object coordinates.
  static void levels_ok() { click_object([] { return adjust_window; }, 230, 15); }
  // The window comes through a lambda, so adjust_window is read when the click is played and not
  // when it is queued, before the dialog is open.
  static void hue_ok() { click_object([] { return adjust_window; }, 150, 135); }
};


TEST_F(AdjustLayers, ALevelsLayerCancelledLeavesTheImageAsBefore) {
  const int32_t image = opaque_image(20, 10, 1);
  const std::vector<uint8_t> before = composite(image);
  key(SDLK_ESCAPE);
  add_adjustment_layer(image, 18, false);
  EXPECT_EQ(image_table[image].layer_count, 1);
  EXPECT_EQ(image_table[image].current_layer, 1);
  EXPECT_EQ(steps(image), 0);
  EXPECT_EQ(composite(image), before);
}

TEST_F(AdjustLayers, ANewLayerTakesTheSelectionAsItsMaskAndOneUndoTakesAllBack) {
  const int32_t image = opaque_image(12, 6, 2);
  timagerecord& r = image_table[image];
  ASSERT_TRUE(vbuffer_alloc(r.selection_mask, 12 * 6, 12));
  // The selection covers the whole 12 x 6 image, so its bytes can be compared one to one with the
  // layer's mask.
  r.selection_x = r.selection_y = 0, r.selection_width = 12, r.selection_height = 6;
  r.has_selection = -1;
  std::vector<uint8_t> selection(12 * 6);
  // Cycles through full, none and partial (255, 0, 100), so a mask reduced to on and off would
  // fail the comparison.
  for (size_t i = 0; i < selection.size(); ++i) selection[i] = i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : 100;
  adjust_write_plane(r.selection_mask, selection);
  add_adjustment_layer(image, 1, false);  // Invert: no dialog
  ASSERT_EQ(r.layer_count, 2);
  const tlayerrecord& l = layer(image, 2);
  EXPECT_EQ(l.kind, layer_kind_adjustment);
  EXPECT_EQ(l.name.view(), "Invert");
  EXPECT_EQ(l.locks, 6);
  EXPECT_EQ(l.pixels, 0);
  EXPECT_NE(l.has_mask, 0);
  EXPECT_EQ(adjust_plane_bytes(l.mask), selection);
  // The selection has moved into the mask; the single undo below has to bring it back as well as
  // remove the layer.
  EXPECT_EQ(r.has_selection, 0);
  image_undo(image);
  EXPECT_EQ(r.layer_count, 1);
  EXPECT_NE(r.has_selection, 0);
  EXPECT_EQ(steps(image), 0);
}

TEST_F(AdjustLayers, ChangeContentReplacesAFillLayer) {
  const int32_t image = opaque_image(8, 4, 3);
  for (int i = 0; i < 3; ++i) foreground_color.rgb.bytes[i] = uint8_t(10 * (i + 1));
  add_adjustment_layer(image, 3, false);  // Color fill: the picker is absent, so the foreground
  timagerecord& r = image_table[image];
  ASSERT_EQ(r.layer_count, 2);
  EXPECT_EQ(layer(image, 2).kind, layer_kind_fill);
  EXPECT_EQ(adjust_layer_setting(image, 2, 1, 0), 10);
  EXPECT_EQ(adjust_layer_setting(image, 2, 1, 2), 30);
  std::vector<uint8_t> filled = composite(image);
  EXPECT_EQ((std::vector<uint8_t>(filled.begin(), filled.begin() + 4)), (std::vector<uint8_t>{10, 20, 30, 0}));
  levels_ok();
  // With true the new layer takes the place of the current one: the count stays 2, where adding
  // would give 3.
  add_adjustment_layer(image, 18, true);
  ASSERT_EQ(r.layer_count, 2);
  EXPECT_EQ(r.current_layer, 2);
  EXPECT_EQ(layer(image, 2).kind, layer_kind_adjustment);
  EXPECT_EQ(layer(image, 2).effects[0].kind, 18);
  EXPECT_EQ(layer(image, 2).name.view(), "Levels");
  EXPECT_EQ(layer(image, 1).kind, layer_kind_raster);
  image_undo(image);
  ASSERT_EQ(r.layer_count, 2);
  EXPECT_EQ(layer(image, 2).kind, layer_kind_fill);
  // Comparing the composite as well shows that the fill's colour came back and not just its kind.
  EXPECT_EQ(composite(image), filled);
}

TEST_F(AdjustLayers, OkOnALayerStoresSettingsWithoutAPixelStepAndCancelKeepsTheLastPass) {
  const int32_t image = image_of(layout_named("rgb8"), 6, 3, {255, 0, 0, 0});
  const std::vector<uint8_t> below = layer_bytes(image);
  // Changes the value while the dialog is open. 128 is half a turn of the 256-step hue, so red
  // becomes cyan, (0, 254, 255) after 8-bit rounding.
  probe([] { hue_shift = 128; });
  hue_ok();
  add_adjustment_layer(image, 7, false);
  ASSERT_EQ(image_table[image].layer_count, 2);
  EXPECT_EQ(steps(image), 1);  // the layer added, no "adjust hue"
  EXPECT_EQ(adjust_layer_setting(image, 2, 1, 0), 128);
  std::vector<uint8_t> shown = composite(image);
  EXPECT_EQ((std::vector<uint8_t>(shown.begin(), shown.begin() + 4)), (std::vector<uint8_t>{0, 254, 255, 0}));
  // Reopened from the Layers window: a settings step, then Esc keeps what the last pass stored.
  probe([] { hue_shift = 5; });
  step([] { return motion_event(2, 2); });  // one more pass of the loop previews the value
  key(SDLK_ESCAPE);
  configure_adjustment_layer(image, 2, true, 0);
  EXPECT_EQ(image_table[image].layer_count, 2);
  EXPECT_EQ(steps(image), 2);
  EXPECT_EQ(adjust_layer_setting(image, 2, 1, 0), 5);
  image_undo(image);
  // Undo returns to the value from before the reopening, 128, although Esc itself left 5 in place.
  EXPECT_EQ(adjust_layer_setting(image, 2, 1, 0), 128);
  EXPECT_EQ(composite(image), shown);
  // The raster layer below never changed.
  image_table[image].current_layer = 1;
  EXPECT_EQ(layer_bytes(image), below);
}

TEST_F(AdjustLayers, OnlyAdjustmentLayersOpenADialogAndAnotherLayoutIsRefused) {
  const int32_t image = opaque_image(4, 4, 4);
  configure_adjustment_layer(image, 1, true, 0);  // a raster layer
  EXPECT_EQ(steps(image), 0);
  EXPECT_FALSE(window_in_use(adjust_window));
  // A 16-bit image is refused before a layer is added, so the count stays 1 and no step is
  // recorded.
  const int32_t deep = random_image(layout_named("rgb16"), 4, 4);
  add_adjustment_layer(deep, 1, false);
  EXPECT_EQ(image_table[deep].layer_count, 1);
  EXPECT_EQ(steps(deep), 0);
}

// Settings of every count survive the native format and render the same.
TEST_F(AdjustLayers, SettingsSurviveTheNativeFormatAndRenderTheSame) {
  const int32_t image = opaque_image(16, 8, 5);
  struct tkindcase {
    int32_t kind;
    int32_t count;
  };
  // Kind and number of settings. The order matters: entry 0 becomes layer 2 and entry 4 layer 6,
  // which the checks at the end rely on with kinds[n - 2].
  const tkindcase kinds[] = {{7, 4}, {8, 257}, {21, 258}, {18, 262}, {19, 282}};
  for (const tkindcase& k : kinds) {
    // Made as an Invert layer (no dialog), then given the kind and settings to keep.
    add_adjustment_layer(image, 1, false);
    tlayerrecord& l = image_table[image].layers[image_table[image].current_layer - 1];
    teffectrecord& fx = l.effects[0];
    // The old block goes and one of k.count 32-bit values takes its place; setting_count has to
    // agree with it.
    mem_free(fx.settings);
    mem_alloc(fx.settings, int64_t(k.count) * 4);
    fx.setting_count = k.count;
    // 37 is odd, so 256 consecutive settings all differ, and the kind shifts the run: for kind 7
    // it starts 7, 44, 81. A lost or swapped setting therefore shows up in the comparison.
    for (int32_t i = 0; i < k.count; ++i) fx.settings[i] = (i * 37 + k.kind) % 256;
    // Lands on setting 256 for the four larger kinds, and on the last one, 3, for kind 7 with its
    // 4 settings.
    fx.settings[std::min(k.count - 1, 256)] = 150;
    fx.kind = k.kind;
    // Installed again because the layer was made as Invert and its kind has changed since.
    install_liveeffect(image, image_table[image].current_layer, 1, k.kind);
  }
  const std::vector<uint8_t> shown = composite(image);
  std::vector<uint8_t> bytes;
  tpluginapi api{};
  reset_api(api);
  api.image = image;
  // The sink appends each block to the vector handed in as the context pointer, so the whole
  // stream stays in memory.
  tgvsink sink{&bytes, [](void* c, const void* s, int64_t n) {
                 auto& out = *static_cast<std::vector<uint8_t>*>(c);
                 out.insert(out.end(), static_cast<const uint8_t*>(s), static_cast<const uint8_t*>(s) + n);
                 return true;
               }};
  ASSERT_TRUE(gv_write_stream(&api, sink));
  struct tsource {
    const std::vector<uint8_t>* bytes;
    size_t at;
  } from{&bytes, 0};
  const int32_t back = find_free_image();
  prepare_image_slot(back);
  // The same api record served for writing, so it is reset and pointed at the new slot before
  // reading.
  reset_api(api);
  api.image = back;
  // Hands out at most what is left and returns that count: with 10 bytes, at = 8 and n = 4 it
  // copies 2, and the next call returns 0.
  tgvsource source{&from, [](void* c, void* d, int64_t n) {
                     auto& f = *static_cast<tsource*>(c);
                     const size_t k = std::min(size_t(n), f.bytes->size() - f.at);
                     std::memcpy(d, f.bytes->data() + f.at, k);
                     f.at += k;
                     return int64_t(k);
                   }};
  gv_read_stream(&api, source);
  ASSERT_TRUE(image_table[back].in_use);
  // The raster layer and the five adjustment layers.
  ASSERT_EQ(image_table[back].layer_count, 6);
  for (int32_t n = 2; n <= 6; ++n) {
    const tlayerrecord& a = layer(image, n);
    const tlayerrecord& b = layer(back, n);
    ASSERT_EQ(b.effect_count, 1) << n;
    EXPECT_EQ(b.kind, layer_kind_adjustment) << n;
    EXPECT_EQ(b.effects[0].kind, a.effects[0].kind) << n;
    // An ASSERT, since the memcmp below would otherwise read past the end of a shorter block.
    ASSERT_EQ(b.effects[0].setting_count, kinds[n - 2].count) << n;
    EXPECT_EQ(0, std::memcmp(b.effects[0].settings, a.effects[0].settings, size_t(kinds[n - 2].count) * 4)) << n;
    install_liveeffect(back, n, 1, b.effects[0].kind);
  }
  EXPECT_EQ(composite(back), shown);
}

}  // namespace
