// The layers unit's set-up: the blend-mode list (codes as positions, separators), the 30 built-in
// brush-effect kinds with their names, separators and flags, the hooks it fills, the eyedropper
// picture, and the list's captions in the interface language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/config_hooks.h"
#include "app/run/main_loop_hooks.h"
#include "gui/dialogs/color_chooser.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/bitmap.h"
#include "image/records/blend_codes.h"
#include "layers/stack/blend_list.h"
#include "layers/stack/merge.h"
#include "layers/window/eyedropper_picture.h"
#include "layers/window/layers_setup.h"
#include "os/translation.h"
#include "plugins/host/plugin_tables.h"

// Runs the layers unit's set-up and checks the global tables, hooks and picture it leaves behind.
// Each test calls init_proc1 itself, so in a shared process the set-up runs again over filled
// tables and must still give 31 list entries and 30 brush kinds. The last test also drives the
// step that follows set-up, where a translation table is installed and the list's captions are
// rebuilt from it.
TEST(LayersSetup, TheBlendListHoldsTheCodesAsPositions) {
  init_proc1();
  ASSERT_NE(blendmode_list, nullptr);
  EXPECT_EQ(blendmode_list_ptr, blendmode_list);
  ASSERT_EQ(blendmode_list->count, 31);
  for (int32_t i = 1; i <= 31; ++i) {
    const tmenuitemrecord& item = blendmode_list->items[i - 1];
    EXPECT_EQ(item.id, i);
    // Separators use up codes too: 31 positions less these 4 leave 27 modes, and an entry put in
    // the middle would shift the code of every later one.
    const bool separator = i == 2 || i == 12 || i == 19 || i == 28;
    EXPECT_EQ((item.flags & mi_separator) != 0, separator) << i;
    EXPECT_EQ(item.caption.empty(), separator) << i;
  }
  string255 caption;
  menu_caption(blend_multiply, blendmode_list, caption);
  EXPECT_EQ(caption, "Multiply");
  menu_caption(blend_hue, blendmode_list, caption);
  EXPECT_EQ(caption, "Hue");
  menu_caption(blend_luminosity, blendmode_list, caption);
  EXPECT_EQ(caption, "Luminosity");
}

TEST(LayersSetup, ThirtyBrushKindsWithTheirSeparatorsAndFlags) {
  init_proc1();
  ASSERT_EQ(brushfx_count, 30);
  ASSERT_NE(brushfx_count_hook, nullptr);
  EXPECT_EQ(brushfx_count_hook(), 30);
  std::vector<int32_t> separators;
  int32_t named = 0;
  for (int32_t k = 1; k <= 30; ++k) {
    ASSERT_NE(brushfx_table[k], nullptr);
    EXPECT_TRUE(brushfx_table[k]->library_file.empty());
    // The hook answers false for a separator, so the two tallies add up to the count: 25 + 5 = 30.
    if (brushfx_named_hook(k)) ++named;
    else separators.push_back(k);
  }
  EXPECT_EQ(named, 25);
  EXPECT_EQ(separators, (std::vector<int32_t>{4, 7, 14, 19, 27}));
  EXPECT_EQ(brushfx_table[3]->name, "Smear");
  // 65 is 64 + 1. Dodge tool has only the 64 and Pixelate only the 1, so a mix-up of the two bits
  // shows.
  EXPECT_EQ(brushfx_table[3]->flags, 65u) << "in place, and on HDR";
  EXPECT_EQ(brushfx_table[17]->name, "Dodge tool");
  EXPECT_EQ(brushfx_table[17]->flags, 64u);
  EXPECT_EQ(brushfx_table[18]->flags, 64u);
  EXPECT_EQ(brushfx_table[27]->flags, 0u);
  EXPECT_EQ(brushfx_table[30]->name, "Pixelate");
  EXPECT_EQ(brushfx_table[30]->flags, 1u);
  EXPECT_FALSE(brushfx_named_hook(0));
  EXPECT_FALSE(brushfx_named_hook(31));
  // With the count raised, index 31 is no longer past the end, so the refusal below has to come
  // from the name "&".
  brushfx_count = 31;
  brushfx_table[31] = new tbrushfxrecord{};
  brushfx_table[31]->name = "&";
  EXPECT_FALSE(brushfx_named_hook(31)) << "the separator before the library kinds";
}

TEST(LayersSetup, FillsTheHooksOfTheMainLoopAndTheColourPopup) {
  init_proc1();
  EXPECT_EQ(mergelayer_rect_hook, mergelayer_rect);
  EXPECT_EQ(mergedown_hook, mergedown);
  EXPECT_EQ(flattenlayers_hook, flattenlayers);
  ASSERT_NE(pipette_picture, nullptr);
  ASSERT_TRUE(bmp_image_valid(eyedropper_picture_bmp, eyedropper_picture_size));
  EXPECT_EQ(bitmap_width(pipette_picture), 24);
  // Soft edges: clear, opaque and partly covered pixels.
  int clear = 0, opaque = 0, edge = 0;
  for (int i = 0; i < 24 * 24; ++i) {
    // Four bytes a pixel with alpha last: pixel 2 has its alpha at byte 11.
    const uint8_t a = pipette_picture->pixels()[4 * i + 3];
    clear += a == 0;
    opaque += a == 255;
    edge += a != 0 && a != 255;
  }
  EXPECT_GT(clear, 100);
  EXPECT_GT(opaque, 100);
  // A picture with a hard mask would leave this tally at 0.
  EXPECT_GT(edge, 20);
}

TEST(LayersSetup, TheListTakesTheInterfaceLanguageWhenItsDialogsOpen) {
  init_proc1();  // before the catalogue is read, as at start-up
  set_translation_table({{"Multiply", "Multiplizieren"}, {"Normal", "Normal (de)"}});
  translate_blendmode_list();
  EXPECT_EQ(blendmode_list->items[blend_multiply - 1].caption, "Multiplizieren");
  EXPECT_EQ(blendmode_list->items[0].caption, "Normal (de)");
  EXPECT_TRUE(blendmode_list->items[1].caption.empty());
  // With an empty table the English name must return, which looking up the current caption
  // "Multiplizieren" could not give.
  set_translation_table({});
  translate_blendmode_list();
  EXPECT_EQ(blendmode_list->items[blend_multiply - 1].caption, "Multiply");
}
