// The other plug-in on the frame: its item table (names, group, flags), the options its set-up
// command builds (the custom filters' identity, Add noise's channel list by colour model), its
// About line, and every effect under a failing allocation: nothing changes, the done flag is set
// and every block is given back.
#include <gtest/gtest.h>

#include <string>

#include "gui/interaction/popup_menu.h"
#include "other_fixture.h"

namespace {

TEST_F(OtherTest, RegistersTwelveEffectsOfTheGroupOther) {
  struct tcase {
    const char* name;
    uint32_t flags;
  };
  const tcase cases[] = {{"Add noise", 0x1041},     {"Custom filter 3x3", 0x1}, {"Custom filter 5x5", 0x1},
                         {"Diffusion", 0x1},        {"Remove noise", 0},        {"Soften", 0x1},
                         {"Sharpen", 0x1},          {"Enhance edges", 0},       {"Edge strokes", 0},
                         {"Detect edges", 0},       {"Trace contours", 0},      {"Unsharp mask", 0x1081}};
  int32_t count = 0;
  tpluginitem* items = nullptr;
  other_plugin_register(&count, &items);
  ASSERT_EQ(count, 12);
  for (int32_t n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(items[n - 1].name.str(), cases[n - 1].name);
    EXPECT_EQ(items[n - 1].extensions.str(), "Other");
    EXPECT_EQ(items[n - 1].flags, cases[n - 1].flags);
    EXPECT_EQ(items[n - 1].kind, pk_effect);
    EXPECT_EQ(items[n - 1].item, n);
    EXPECT_EQ(plugin_effects[n]->name.str(), cases[n - 1].name);
  }
}

// The matrix cells are (weight, -256, 255) row by row; the set-up leaves the centre 1 and the
// divider 1.
TEST_F(OtherTest, CustomFilterOptionsStartAsTheIdentity) {
  for (const auto& [sub, size] : {std::pair{sub_custom3, 3}, {sub_custom5, 5}}) {
    SCOPED_TRACE(size);
    const int32_t image = rgb_image(4, 4);
    tpluginapi api;
    make_record(api, sub, image);
    set_options(api, sub, {});
    ASSERT_EQ(api.option_count, 2);
    EXPECT_EQ(api.options[0].kind, size == 3 ? opt_matrix3 : opt_matrix5);
    ASSERT_EQ(api.options[0].value_count, size * size * 3);
    for (int32_t i = 0; i < size * size; ++i) {
      EXPECT_EQ(api.options[0].values[i * 3], i == size * size / 2 ? 1 : 0) << i;
      EXPECT_EQ(api.options[0].values[i * 3 + 1], -256);
      EXPECT_EQ(api.options[0].values[i * 3 + 2], 255);
    }
    EXPECT_EQ(api.options[1].name.str(), "Divider");
    EXPECT_EQ(api.options[1].values[0], 1);
    free_plugin_options(api);
    other_frame.slots[sub] = nullptr;
  }
}

TEST_F(OtherTest, AddNoiseOffersSingleChannelsOnlyForRgb) {
  for (const auto& [layout, entries] : {std::pair{0, 4}, {3, 1}, {8, 1}}) {
    SCOPED_TRACE(test_layouts[layout].name);
    const int32_t image = random_image(test_layouts[layout], 4, 4);
    tpluginapi api;
    make_record(api, sub_add_noise, image);
    set_options(api, sub_add_noise, {});
    ASSERT_EQ(api.option_count, 2);
    EXPECT_EQ(api.options[0].name.str(), "Amount:");
    EXPECT_EQ(api.options[0].values[0], 32);
    EXPECT_EQ(api.options[1].kind, opt_dropdown);
    EXPECT_EQ(api.options[1].values[0], 1);
    const auto* list = reinterpret_cast<const tmenurecord*>(api.options[1].values[1]);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, entries);
    free_plugin_options(api);
    other_frame.slots[sub_add_noise] = nullptr;
  }
}

TEST_F(OtherTest, AboutNamesTheEffectAndTheLibrary) {
  const std::vector<std::string> about_texts = fx_about_texts(other_frame, sub_unsharp, rgb_image(4, 4));
  ASSERT_EQ(about_texts.size(), 5u);
  EXPECT_EQ(about_texts[0], "Unsharp mask / Other");
  EXPECT_EQ(about_texts[4], "Library: other.dll, Created: 2009/10/21 16:03:03");
}

// The k-th allocation of the run fails, for k from the first on until the run needs no more: the
// layer is then either as it was or the whole result, never a part of it.
TEST_F(OtherTest, EveryEffectUnderAFailingAllocationChangesNothing) {
  effect_thread_count = blur_thread_count = 1;
  const int32_t image = rgb_image(19, 13, 2);
  const std::vector<uint8_t> before = pixels(image);
  for (int32_t sub = 1; sub <= 12; ++sub) {
    SCOPED_TRACE(plugin_effects[sub]->name.str());
    expect_whole_or_nothing(sub, image, before, 12);
  }
}

// The same on four threads for the kernel filters, whose threads first copy the rows beyond their
// bands' edges in the same run: a copy or a thread's memory refused, on whichever thread, leaves
// the layer as it was, also when that one request alone is refused and every other thread has
// its memory.
TEST_F(OtherTest, KernelFiltersOnThreadsUnderAFailingAllocationChangeNothing) {
  effect_thread_count = blur_thread_count = 4;
  const int32_t image = rgb_image(23, 90, 3);
  const std::vector<uint8_t> before = pixels(image);
  for (const int32_t sub : {sub_soften, sub_sharpen}) {
    SCOPED_TRACE(plugin_effects[sub]->name.str());
    run_direct(sub, image, {});
    EXPECT_NE(pixels(image), before) << "the whole result differs from the picture";
    set_pixels(image, before);
    for (const bool only_one : {false, true}) expect_whole_or_nothing(sub, image, before, 40, {}, only_one);
  }
}

}  // namespace
