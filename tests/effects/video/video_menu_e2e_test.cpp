// Effects > Video > Negative in the real program on the test display: a picture named on the
// command line is opened, the effect is chosen from the menu bar with the keyboard, its window's OK
// applies it, and the picture on the screen turns to the inverse colour. The window goes to
// artifacts/video_negative_before.png, _menu.png (the Video submenu), _window.png (the effect's
// window with its preview) and _after.png.
#include <gtest/gtest.h>
#include <png.h>

#include <set>
#include <string>
#include <vector>

#include "effects/effects_setup.h"
#include "os/text_strings.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/program_session.h"

namespace {

class VideoMenuRun : public ProgramTest {};

// How many pixels of the picture hold the colour.
int32_t count_colour(const std::vector<uint8_t>& rgb, uint8_t r, uint8_t g, uint8_t b) {
  int32_t n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b;
  return n;
}

// The place of a category in the Effects menu: the menu lists the categories of the built-in
// plug-ins by name, so the ones before it are counted here from the same plug-ins.
int32_t category_place(const std::string& name) {
  plugin_host_setup();
  effects_setup();
  plugin_effect_count = 0;
  for (int32_t i = 0; i < builtin_plugin_count; ++i)
    if (tplugin_registerproc registration = builtin_plugins.*builtin_plugin_order[i]) add_static(registration);
  std::set<std::string> before;
  const std::string key = upper_case(name).str();
  for (int32_t i = 1; i <= plugin_effect_count; ++i) {
    if (!plugin_effects[i]) continue;
    const std::string category = upper_case(plugin_effects[i]->category.view()).str();
    if (category < key) before.insert(category);
  }
  return static_cast<int32_t>(before.size()) + 1;
}

TEST_F(VideoMenuRun, NegativeFromTheEffectsMenuInvertsThePicture) {
  constexpr int w = 160, h = 120;
  std::vector<uint8_t> pixels;
  for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {200, 40, 10});
  const std::string picture = dir.file("flat.png");
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = w;
  png.height = h;
  png.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&png, picture.c_str(), 0, pixels.data(), 0, nullptr));

  tprogramrun run;
  const Window window = start_and_wait(run, {picture});
  ASSERT_NE(window, 0u);
  ASSERT_NE(run.report().image, 0) << run.report();
  const std::vector<uint8_t> before = screen(window, "video_negative_before.png");
  ASSERT_GT(count_colour(before, 200, 40, 10), w * h / 2) << "the picture is on the screen";

  // Settings (hot letter T) and two titles to the left, Effects: Repeat effect is greyed, then come
  // the categories by name; Negative is the ninth of Video's fourteen, by name.
  const int32_t video = category_place("Video");
  ASSERT_TRUE(run.park_pointer());
  ASSERT_TRUE(run.key(XK_t, {XK_Alt_L}));
  EXPECT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.repeat_key(XK_Left, 2));
  ASSERT_TRUE(run.repeat_key(XK_Down, video));
  ASSERT_TRUE(run.key(XK_Right));
  ASSERT_TRUE(run.repeat_key(XK_Down, 9));
  screen(window, "video_negative_menu.png");
  ASSERT_TRUE(run.key(XK_Return));
  EXPECT_EQ(run.report().title, "Negative") << "the effect's window has the focus: " << run.report();
  screen(window, "video_negative_window.png");
  // Return is OK: the run goes to a worker thread, and its job ends in the main loop.
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(run.wait_for([](const treadyreport& r) { return r.loop == "main" && r.title != "Negative"; },
                           "the effect's window closed"));
  ASSERT_TRUE(run.settle());
  const std::vector<uint8_t> after = screen(window, "video_negative_after.png");
  EXPECT_GT(count_colour(after, 55, 215, 245), w * h / 2) << "the inverse colour";
  EXPECT_EQ(count_colour(after, 200, 40, 10), 0);
  // Ctrl+Q asks about the changed image; No ends the program.
  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << run.report();
  run.end_with_key(XK_n);
}

}  // namespace
