// The Layer menu's styles of a layer: Save as style writes byte for byte the file that the Live
// effects window's Save writes for the same layer; Copy layer style takes nothing from a layer
// without effects, and Paste layer style refuses an empty style clipboard, other layouts and the
// layer kinds that carry no effects, before any history step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adjust/styles/layer_styles.h"
#include "adjust/styles/liveeffects_editor.h"
#include "../adjust_fixture.h"
#include "app/config/config.h"
#include "app/resources/styles.h"
#include "liveeffects/effect_lists.h"
#include "liveeffects/style_kinds.h"

namespace {

class LayerStyles : public AdjustTest {
 protected:
  ttempdir user;
  string255 saved_user;
  void SetUp() override {
    AdjustTest::SetUp();
    if (HasFatalFailure()) return;
    saved_user = user_folder;
    user_folder = user.path.c_str();
    style_table.clear();
    style_count = 0;
    style_clipboard.clear();
  }
  void TearDown() override {
    user_folder = saved_user;
    style_table.clear();
    style_count = 0;
    style_clipboard.clear();
    AdjustTest::TearDown();
  }
  static const std::vector<tstyleeffect>& three_styles() {
    static const std::vector<tstyleeffect> styles = {
        {style_kind_drop_shadow, -1, 10, {1, 0, 0, 0, 50, 75, 0, 0, 5, 225}},
        {style_kind_color_overlay, 0, 4, {1, 2, 3, 50}},
        {style_kind_stroke, -1, 6, {2, 100, 0, 0, 255, 2}}};
    return styles;
  }
};

TEST_F(LayerStyles, SaveAsStyleWritesTheFileTheLiveEffectsWindowWrites) {
  const int32_t image = image_of(layout_named("rgb8"), 40, 40, {150, 150, 150, 0});
  put_layer_effects(image, 1, three_styles());
  // The window's Save, then OK.
  probe([] { liveeffects_savestyle(); });
  click_object([] { return liveeffects_editor.window; }, 430, 20);
  liveeffects(image, 0, 1);
  ASSERT_EQ(style_count, 1);
  save_layer_style(image);
  ASSERT_EQ(style_count, 2);
  EXPECT_EQ(style_table[1].path, user.path + "/Styles/style002.sty");
  const std::string window_file = read_file_bytes(user.path + "/Styles/style001.sty");
  EXPECT_GT(window_file.size(), size_t(64 * 64 * 4));
  EXPECT_EQ(read_file_bytes(user.path + "/Styles/style002.sty"), window_file);
  EXPECT_EQ(style_table[1].preview, style_table[0].preview);
}

TEST_F(LayerStyles, NothingIsCopiedOrPastedWhereTheLayerCarriesNoEffects) {
  const int32_t image = image_of(layout_named("rgb8"), 8, 8, {10, 20, 30, 0});
  copy_layer_style(image);
  EXPECT_TRUE(style_clipboard.empty()) << "a layer without effects gives nothing";
  paste_layer_style(image);
  EXPECT_EQ(steps(image), 0) << "an empty style clipboard pastes nothing";
  style_clipboard = three_styles();
  const struct {
    const char* what;
    const char* layout;
    int32_t kind;
  } refused[] = {{"16-bit RGB", "rgb16", layer_kind_raster},
                 {"8-bit Lab", "lab8", layer_kind_raster},
                 {"adjustment layer", "rgb8", layer_kind_adjustment},
                 {"fill layer", "rgb8", layer_kind_fill}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const int32_t other = image_of(layout_named(c.layout), 8, 8, std::vector<uint8_t>(size_t(layout_named(c.layout).bpp), 0));
    image_layer(other, 1)->kind = c.kind;
    EXPECT_FALSE(layer_takes_styles(other));
    paste_layer_style(other);
    EXPECT_EQ(image_layer(other, 1)->effect_count, 0);
    EXPECT_EQ(steps(other), 0);
  }
  image_layer(image, 1)->kind = layer_kind_text;
  EXPECT_TRUE(layer_takes_styles(image)) << "text layers carry effects";
  paste_layer_style(image);
  EXPECT_EQ(image_layer(image, 1)->effect_count, 3);
  EXPECT_EQ(steps(image), 1);
}

}  // namespace
