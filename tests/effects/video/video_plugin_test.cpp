// The video plug-in on the frame: its item table (names, group, flags), the options of its radio
// groups, drop-down and colour, and its About line.
#include <gtest/gtest.h>

#include <string>

#include "app/resources/resource_records.h"
#include "video_fixture.h"

namespace {

TEST_F(VideoTest, RegistersFourteenEffectsOfTheGroupVideo) {
  const char* names[] = {"Black & White", "Gradient colorize", "DeInterlace", "Interlace", "Desaturate",
                         "Negative", "Old movie", "Pixelate", "Gradient pixelate", "Posterize",
                         "Expand histogram", "Remove color", "Alpha diffusion", "Normalize"};
  int32_t count = 0;
  tpluginitem* items = nullptr;
  video_plugin_register(&count, &items);
  ASSERT_EQ(count, 14);
  for (int32_t n = 1; n <= 14; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(items[n - 1].name.str(), names[n - 1]);
    EXPECT_EQ(items[n - 1].extensions.str(), "Video");
    const uint32_t flags = n == 14 ? 0x1000u : n == 2 ? 0x9u : 0x1u;
    EXPECT_EQ(items[n - 1].flags, flags);
    EXPECT_EQ(plugin_effects[n]->name.str(), names[n - 1]);
  }
}

TEST_F(VideoTest, OptionsHoldTheirKindsLabelsAndDefaults) {
  struct titem {
    int32_t index, kind;
    const char* label;
    intptr_t first;
  };
  struct tcase {
    int32_t sub, count;
    std::vector<titem> items;
  };
  const tcase cases[] = {
      {sub_black_white, 2, {{0, opt_radio, "Black & White", 1}, {1, opt_radio, "RGB Colors (1bit)", 2}}},
      {sub_deinterlace, 5, {{0, opt_radio, "Even scanlines", 1}, {2, opt_separator, "", 0},
                            {4, opt_radio, "Calculate average", 2}}},
      {sub_interlace, 4, {{1, opt_slider, "Start from:", 0}, {2, opt_dropdown, "Scanlines:", 1}, {3, opt_slider, "Light:", 32}}},
      {sub_old_movie, 6, {{0, opt_slider, "Light:", 16}, {5, opt_radio, "Magenta", 4}}},
      {sub_remove_color, 3, {{1, opt_slider, "Fuzziness:", 32}, {2, opt_color, "Color:", 255}}},
      {sub_posterize, 2, {{0, opt_slider, "Divider:", 32}, {1, opt_slider, "Light source:", 1}}},
      {sub_gradient_pixelate, 2, {{0, opt_slider, "X Size:", 16}}},
      {sub_alpha_diffusion, 1, {{0, opt_slider, "Amount:", 4}}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.sub);
    const int32_t image = rgb_image(4, 4);
    tpluginapi api;
    make_record(api, c.sub, image);
    set_options(api, c.sub, {});
    ASSERT_EQ(api.option_count, c.count);
    for (const titem& i : c.items) {
      EXPECT_EQ(api.options[i.index].kind, i.kind) << i.label;
      EXPECT_EQ(api.options[i.index].name.str(), i.label);
      if (i.kind != opt_separator) {
        EXPECT_EQ(api.options[i.index].values[0], i.first) << i.label;
      }
    }
    if (c.sub == sub_deinterlace) {
      EXPECT_EQ(api.options[0].values[2], 1) << "the first group's selection";
      EXPECT_EQ(api.options[3].values[1], 2) << "the second group's key";
      EXPECT_EQ(api.options[3].values[2], 1);
    }
    free_plugin_options(api);
    video_frame.slots[c.sub] = nullptr;
  }
}

TEST_F(VideoTest, AboutNamesTheEffectAndTheLibrary) {
  const std::vector<std::string> video_about = fx_about_texts(video_frame, sub_normalize, rgb_image(4, 4));
  ASSERT_EQ(video_about.size(), 5u);
  EXPECT_EQ(video_about[0], "Normalize / Video");
  EXPECT_EQ(video_about[4], "Library: video.dll, Created: 2009/10/21 16:03:03");
}

}  // namespace

namespace {

// The k-th allocation of a run fails, for k from the first on until the run needs no more: the
// layer is then either as it was or the whole result, and the fixture finds every block given back.
TEST_F(VideoTest, EveryEffectUnderAFailingAllocationChangesNothing) {
  tgradientrecord gradient{};
  gradient.stop_count = 2;
  gradient.stops[1] = {100, 255, 128, 0, 0, 0};
  const int32_t image = rgb_image(23, 40, 5);
  const std::vector<uint8_t> before = pixels(image);
  for (int32_t sub = 1; sub <= 14; ++sub) {
    SCOPED_TRACE(plugin_effects[sub]->name.str());
    for (const int32_t threads : {1, 0}) {
      effect_thread_count = threads;
      expect_whole_or_nothing(sub, image, before, 10, [&](tpluginapi& api) { api.gradient = &gradient; });
    }
  }
}

}  // namespace

namespace {

// The effects whose rows read only their own pixels may share the rows among threads: the bytes are
// the same as on one thread.
TEST_F(VideoTest, RowEffectsGiveTheSameBytesOnOneThreadAndOnMany) {
  tgradientrecord gradient{};
  gradient.stop_count = 3;
  gradient.stops[1] = {40, 255, 0, 90, 0, 0};
  gradient.stops[2] = {100, 10, 250, 30, 0, 0};
  const int32_t image = rgb_image(57, 131, 8);
  // Colours halved, so that Normalize has something to stretch.
  std::vector<uint8_t> before = pixels(image);
  for (size_t i = 0; i < before.size(); ++i)
    if (i % 4 != 3) before[i] = uint8_t(before[i] >> 1);
  for (const int32_t sub : {sub_black_white, sub_gradient_colorize, sub_interlace, sub_desaturate, sub_negative,
                            sub_old_movie, sub_posterize, sub_expand, sub_remove_color, sub_normalize}) {
    SCOPED_TRACE(plugin_effects[sub]->name.str());
    std::vector<std::vector<uint8_t>> results;
    for (const int32_t threads : {1, 5}) {
      effect_thread_count = threads;
      set_pixels(image, before);
      tpluginapi api;
      make_record(api, sub, image);
      api.gradient = &gradient;
      set_options(api, sub, {});
      finish(api, sub);
      results.push_back(pixels(image));
    }
    EXPECT_NE(results[0], before);
    EXPECT_EQ(results[1], results[0]);
  }
}

}  // namespace
