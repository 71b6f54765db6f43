// Rasterizing a layer's live effects: the composite is the same before and after, the effects are
// gone (disabled ones freed without being drawn), a text layer becomes a raster layer, one undo
// brings back the effects and the pixels, and merging down rasterizes the upper layer first.
#include <gtest/gtest.h>

#include "adjust/styles/liveeffect_render.h"
#include "../adjust_fixture.h"
#include "image/records/record_lists.h"
#include "layers/stack/merge.h"
#include "liveeffects/liveeffects.h"
#include "liveeffects/style_kinds.h"
#include "os/memory.h"
#include "render/canvas/undo_history.h"
#include "render/kernels/compose_rows.h"

namespace {

class LiveEffectRender : public AdjustTest {
 protected:
  // A 30 x 30 layer at (5, 7) of a 40 x 44 image: an opaque square in an empty field.
  int32_t styled_image() {
    const int32_t image = create_image_depth(40, 44, "fx", 72.0f, 0, color_model_rgb, 1);
    image_table[image].current_layer = 0;
    add_layer(image, 30, 30, 255, 255, 255, 255);
    tlayerrecord& l = image_table[image].layers[0];
    l.x = 5, l.y = 7;
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 30; ++x) {
        const bool in = x >= 8 && x < 22 && y >= 8 && y < 22;
        bytes.insert(bytes.end(), {uint8_t(x * 8), uint8_t(y * 8), 90, in ? uint8_t(0) : uint8_t(255)});
      }
    adjust_write_plane(l.pixels, bytes);
    current_image = image;
    return image;
  }
  static void give_effect(int32_t image, int32_t kind, const std::vector<int32_t>& values, int32_t enabled = -1) {
    tlayerrecord& l = image_table[image].layers[0];
    const int32_t n = l.effect_count;
    mem_resize(l.effects, int64_t(n) * int64_t(sizeof(teffectrecord)), int64_t(n + 1) * int64_t(sizeof(teffectrecord)));
    l.effects[n] = teffectrecord{};
    l.effects[n].kind = kind, l.effects[n].enabled = enabled;
    mem_alloc(l.effects[n].settings, int64_t(values.size()) * 4);
    std::copy(values.begin(), values.end(), l.effects[n].settings);
    l.effects[n].setting_count = int32_t(values.size());
    l.effect_count = n + 1;
    install_liveeffect(image, 1, n + 1, kind);
    if (l.effects[n].prepare) l.effects[n].prepare(image, 1, n + 1, 0, 0, 39, 43);
  }
  // Layer 1 over nothing, every row of the image through its enabled effects: the composite.
  static std::vector<uint8_t> composite(int32_t image) {
    const timagerecord& r = image_table[image];
    std::vector<uint8_t> all, row(size_t(r.width) * 4), below(row.size(), 255);
    for (int32_t y = 0; y < r.height; ++y) {
      layer_get_row(image, 1, 0, y, r.width - 1, row.data());
      apply_liveeffects_row(image, 1, 0, y, r.width, row.data(), below.data());
      all.insert(all.end(), row.begin(), row.end());
    }
    return all;
  }
};

TEST_F(LiveEffectRender, TheCompositeStaysAndTheEffectsAreGone) {
  const int32_t image = styled_image();
  give_effect(image, style_kind_drop_shadow, {1, 0, 0, 0, 30, 75, 0, 0, 5, 225});
  give_effect(image, style_kind_stroke, {2, 100, 255, 0, 0, 2});
  give_effect(image, style_kind_color_overlay, {0, 255, 0, 100}, 0);  // off: freed, never drawn
  const std::vector<uint8_t> before = composite(image);
  const std::vector<uint8_t> pixels_before = layer_bytes(image);
  render_liveeffect(image, 1, true);
  EXPECT_EQ(image_table[image].layers[0].effect_count, 0);
  EXPECT_EQ(image_table[image].layers[0].effects, nullptr);
  EXPECT_EQ(composite(image), before) << "the effects are in the pixels now, the green overlay is not";
  EXPECT_NE(layer_bytes(image), pixels_before);
  EXPECT_EQ(steps(image), 2);
  EXPECT_EQ(undo_history[image].steps[1].description.view(), "Rasterize layer");
  EXPECT_EQ(image_table[image].modified, -1);
  // One undo takes back the pixels and the effect list together.
  image_undo(image);
  EXPECT_EQ(steps(image), 0);
  EXPECT_EQ(layer_bytes(image), pixels_before);
  ASSERT_EQ(image_table[image].layers[0].effect_count, 3);
  EXPECT_EQ(image_table[image].layers[0].effects[1].kind, style_kind_stroke);
}

TEST_F(LiveEffectRender, ATextLayerBecomesARasterLayerEvenWithoutEffects) {
  const int32_t image = styled_image();
  tlayerrecord& l = image_table[image].layers[0];
  l.kind = layer_kind_text;
  const ttextlayerrecord blank{};
  l.text_record = copy_text_record(&blank);
  ASSERT_NE(l.text_record, nullptr);
  l.text_record_size = 1;
  const std::vector<uint8_t> pixels_before = layer_bytes(image);
  render_liveeffect(image, 1, false);
  EXPECT_EQ(l.kind, layer_kind_raster);
  EXPECT_EQ(l.text_record, nullptr);
  EXPECT_EQ(l.text_record_size, 0);
  EXPECT_EQ(layer_bytes(image), pixels_before);
  EXPECT_EQ(steps(image), 0) << "no step without the flag";
}

TEST_F(LiveEffectRender, MergingDownRasterizesTheUpperLayerFirst) {
  const int32_t image = styled_image();
  give_effect(image, style_kind_stroke, {2, 100, 255, 0, 0, 2});
  const std::vector<uint8_t> styled = composite(image);
  // A transparent layer of the image's size below it.
  image_table[image].current_layer = 0;
  add_full_layer(image);
  image_table[image].current_layer = 2;
  mergedown(image);
  ASSERT_EQ(image_table[image].layer_count, 1);
  const std::vector<uint8_t> merged = adjust_plane_bytes(image_table[image].layers[0].pixels);
  ASSERT_EQ(merged.size(), styled.size());
  int32_t wrong = 0, stroked = 0;
  for (size_t i = 0; i < merged.size(); i += 4) {
    if (merged[i + 3] == 255 && styled[i + 3] == 255) continue;
    wrong += !std::equal(merged.begin() + i, merged.begin() + i + 4, styled.begin() + i);
    stroked += styled[i] == 255 && styled[i + 1] == 0 && styled[i + 2] == 0;
  }
  EXPECT_EQ(wrong, 0) << "the stroke went down with the layer";
  EXPECT_GT(stroked, 50);
}

}  // namespace
