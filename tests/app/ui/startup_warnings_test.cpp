// Start-up warnings: collected into one text, shown once in the "Messages" window with the summary
// and the check box bound to "ShowComponentWarning", or dropped when there are none or the setting
// is off.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/config/settings_app.h"
#include "app/ui/message.h"
#include "app/ui/startup_warnings.h"
#include "app/ui/text_viewer.h"
#include "gui/controls/object_fixture.h"
#include "gui/draw/draw_helpers.h"
#include "gui/text/font.h"
#include "support/build_files.h"

namespace {

int32_t warning_windows_in_use() {
  int32_t n = 0;
  for (int32_t i = 1; i <= max_windows; ++i) n += window_in_use(i) ? 1 : 0;
  return n;
}

std::string collected() {
  return std::string(reinterpret_cast<const char*>(startup_warnings->bytes()),
                     static_cast<size_t>(startup_warnings->length()));
}

class StartupWarnings : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    show_component_warning = -1;
    message_checkbox_flag = nullptr;
    startup_warnings_init();
  }
  void TearDown() override {
    message_checkbox_flag = nullptr;
    ObjectDesktop::TearDown();
  }
};

}  // namespace

TEST_F(StartupWarnings, CollectedWarningsAreShownOnceWithTheSummaryAndTheCheckBox) {
  add_startup_warning("Spell checking is disabled.");
  add_startup_warning("Scanner library missing.");
  EXPECT_EQ(collected(), "Spell checking is disabled.\r\nScanner library missing.\r\n");
  EXPECT_EQ(startup_warnings->size, 4 + static_cast<int32_t>(collected().size()));

  startupwarning_finish("Some of the program components failed to initialize properly...");
  EXPECT_EQ(startup_warnings, nullptr);
  ASSERT_EQ(warning_windows_in_use(), 1);
  int32_t w = 1;
  while (!window_in_use(w)) ++w;
  EXPECT_EQ(window_table[w].title.view(), "Messages");
  const tfileblock* shown = static_cast<const tfileblock*>(window_table[w].attached_block);
  ASSERT_NE(shown, nullptr);
  const std::string text(reinterpret_cast<const char*>(shown->bytes()), static_cast<size_t>(shown->length()));
  EXPECT_EQ(text.find("Spell checking is disabled.\r\nScanner library missing.\r\n\x07Summary\x06\r\n"), 0u) << text;
  EXPECT_NE(text.find("solving these errors in your\r\nmanual."), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n") << "the hint's own line end, then the warning's";
  bool bound = false;
  for (const uint8_t* p = window_table[w].objects; p && p[0] != ot_end; p += object_header_size + p[1]) {
    if (p[0] != ot_checkbox) continue;
    const void* flag = nullptr;
    std::memcpy(&flag, p + object_header_size, sizeof flag);
    bound = flag == &show_component_warning;
  }
  EXPECT_TRUE(bound) << "the check box stops the warnings being shown";

  startupwarning_finish("again");
  add_startup_warning("too late");
  EXPECT_EQ(warning_windows_in_use(), 1);
  EXPECT_EQ(startup_warnings, nullptr);
}

TEST_F(StartupWarnings, NothingIsShownWithoutWarningsOrWithTheSettingOff) {
  startupwarning_finish("heading");
  EXPECT_EQ(warning_windows_in_use(), 0);
  EXPECT_EQ(startup_warnings, nullptr);

  startup_warnings_init();
  show_component_warning = 0;
  add_startup_warning("dropped silently");
  startupwarning_finish("heading");
  EXPECT_EQ(warning_windows_in_use(), 0);
  EXPECT_EQ(startup_warnings, nullptr);
}

TEST_F(StartupWarnings, LongWarningsAreCutWithoutSplittingACharacter) {
  std::string text(254, 'a');
  text += "\xc3\xa9";  // a two-byte character across the 255th byte
  add_startup_warning(text);
  EXPECT_EQ(collected(), std::string(254, 'a') + "\r\n");
}

namespace {

// The window's pixels from the row above its separator down to its bottom edge: the check box
// with its caption, the OK button and the window's own ground.
std::vector<uint32_t> check_box_row(const SDL_Surface* screen, int32_t window) {
  const twinrecord& w = window_table[window];
  std::vector<uint32_t> pixels;
  for (int32_t y = w.y2 - 28; y <= w.y2; ++y)
    for (int32_t x = w.x1; x <= w.x2; ++x) pixels.push_back(surface_pixel(screen, x, y));
  return pixels;
}

int32_t warnings_window() {
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w)) return w;
  return 0;
}

}  // namespace

// However long the text, its view ends above the separator: no line of it runs under the check
// box's caption or behind the OK button, at the top of the text or scrolled to its end, so the row
// looks as it does under a text of one line.
TEST_F(StartupWarnings, NoLineOfTheTextRunsUnderTheCheckBoxRow) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  add_startup_warning("One line");
  startupwarning_finish("heading");
  int32_t window = warnings_window();
  ASSERT_NE(window, 0);
  redraw_window(window);
  const std::vector<uint32_t> one_line = check_box_row(screen, window);
  close_window(window);

  startup_warnings_init();
  for (int32_t i = 1; i <= 30; ++i) add_startup_warning("Warning " + std::to_string(i) + " of a text longer than its view");
  startupwarning_finish("heading");
  window = warnings_window();
  ASSERT_NE(window, 0);
  for (const int32_t key : {0, int32_t(SDLK_END)}) {
    SCOPED_TRACE(key == 0 ? "at the top" : "scrolled to the end");
    if (key) text_viewer_key(window, key);
    redraw_window(window);
    const std::vector<uint32_t> row = check_box_row(screen, window);
    ASSERT_EQ(row.size(), one_line.size());
    int64_t differing = 0;
    for (size_t i = 0; i < row.size(); ++i) differing += row[i] != one_line[i];
    EXPECT_EQ(differing, 0) << "pixels of the check box row that the text changed";
  }
}
