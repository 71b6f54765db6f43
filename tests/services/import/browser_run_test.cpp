// The image browser's run in its folder chooser, driven through the event pump as a user drives it:
// the chooser goes to sleep only once the loader has shown every thumbnail (so a wait for the
// program's readiness is a wait for the whole folder), a click on a thumbnail is drawn before the
// chooser sleeps again, not at the next timer tick, and the press chooses it before the release.
#include <memory>

#include "gui/dialogs/dir_chooser.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "services/import/import_fixture.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

constexpr uint8_t browser_run_test_red = 220, browser_run_test_green = 30, browser_run_test_blue = 40;

// The screen point of cell i's top-left corner (0-based) in the chooser's panel.
void browser_run_test_cell(int32_t i, int& x, int& y) {
  const tpixelrect a = object_area(dir_chooser_window);
  int32_t cx = 0, cy = 0;
  browse_cell_place(i, browse_panel_width, cx, cy);
  // The panel lies at (205, 3) of the chooser; its cells start 5 pixels inside.
  x = a.x1 + 205 + 5 + cx;
  y = a.y1 + 3 + 5 + cy - browse_scroll;
}

// How many pixels of the row across cell i's picture are not the pictures' colour: none for a
// cell shown plainly, every other one for the current cell (checkered over its picture).
int32_t browser_run_test_marks(const SDL_Surface* screen, int32_t i) {
  int x = 0, y = 0;
  browser_run_test_cell(i, x, y);
  const uint32_t picture =
      (uint32_t(browser_run_test_red) << 16) | (uint32_t(browser_run_test_green) << 8) | browser_run_test_blue;
  const int32_t c = browse_cell_size();
  int32_t marks = 0;
  for (int32_t dx = 0; dx < c; ++dx) marks += surface_pixel(screen, x + dx, y + c / 2) != picture;
  return marks;
}

}  // namespace

class BrowserChooser : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    if (HasFatalFailure()) return;
    dir_browser_width = 420;
    dir_browser_height = 420;
    browse_sorting = sort_by_name;
    browse_show_names = 0;
  }
};

TEST_F(BrowserChooser, TheChooserSleepsOnlyWithEveryThumbnailShownAndDrawsAClickAtOnce) {
  // More files than any machine loads in one of the loader's 30 ms steps.
  constexpr int32_t files = 40;
  for (int32_t i = 0; i < files; ++i)
    make_png("img" + std::to_string(1000 + i) + ".png", 640, 480, browser_run_test_red, browser_run_test_green,
             browser_run_test_blue);
  browser_last_folder = folder.path;
  SDL_Surface* const shown = screen;
  // The first time the chooser waits for input, every thumbnail is in and on the screen.
  auto loaded_when_asleep = std::make_shared<int32_t>(-1);
  auto shown_when_asleep = std::make_shared<int32_t>(-1);
  auto visible = std::make_shared<int32_t>(0);
  probe([=] {
    *loaded_when_asleep = 0;
    for (const tbrowseentry& e : browse_entries) *loaded_when_asleep += e.thumbnail ? 1 : 0;
    // Every cell whose picture row lies inside the panel shows its picture.
    *shown_when_asleep = 0;
    for (int32_t i = 0; i < browse_count(); ++i) {
      int x = 0, y = 0;
      browser_run_test_cell(i, x, y);
      if (y + browse_cell_size() > object_area(dir_chooser_window).y1 + 3 + browse_panel_height) break;
      ++*visible;
      *shown_when_asleep += browser_run_test_marks(shown, i) == 0;
    }
    EXPECT_TRUE(write_surface_png(shown, artifact_path("import_browser_chooser.png")));
  });
  // A click on the second thumbnail makes it the current one; when the chooser next waits, the
  // cell is drawn checkered.
  click([](int& x, int& y) {
    browser_run_test_cell(1, x, y);
    x += browse_cell_size() / 2, y += browse_cell_size() / 2;
  });
  auto current_after_click = std::make_shared<int32_t>(-1);
  auto marks_after_click = std::make_shared<int32_t>(-1);
  auto cell = std::make_shared<int32_t>(0);
  probe([=] {
    *current_after_click = browse_current;
    *marks_after_click = browser_run_test_marks(shown, 1);
    *cell = browse_cell_size();
  });
  browse_images(0);  // the script ends with Esc, which cancels the chooser
  EXPECT_EQ(*loaded_when_asleep, files) << "the chooser slept while thumbnails were waiting";
  EXPECT_GE(*visible, 4);
  EXPECT_EQ(*shown_when_asleep, *visible) << "every visible cell shows its thumbnail";
  EXPECT_EQ(*current_after_click, 2);
  EXPECT_EQ(*cell, 128);
  EXPECT_EQ(*marks_after_click, *cell / 2) << "the clicked cell is drawn checkered";
}

// The press chooses a thumbnail: while the button is still down the cell is current and drawn
// checkered; the release that follows neither opens it nor chooses anything else.
TEST_F(BrowserChooser, APressOnAThumbnailChoosesItBeforeTheRelease) {
  for (int32_t i = 0; i < 3; ++i)
    make_png("pick" + std::to_string(i) + ".png", 64, 48, browser_run_test_red, browser_run_test_green,
             browser_run_test_blue);
  browser_last_folder = folder.path;
  SDL_Surface* const shown = screen;
  probe([] {});  // the chooser waits for input with the folder shown
  auto x = std::make_shared<int>(0), y = std::make_shared<int>(0);
  step([=] {
    browser_run_test_cell(1, *x, *y);
    *x += browse_cell_size() / 2, *y += browse_cell_size() / 2;
    return motion_event(*x, *y);
  });
  step([=] { return button_event(SDL_MOUSEBUTTONDOWN, *x, *y); });
  step([] { return user_event(event_tick); });  // the poll that reads the modifier keys takes it
  auto held = std::make_shared<int32_t>(0), current_while_held = std::make_shared<int32_t>(-1),
       marks_while_held = std::make_shared<int32_t>(-1), cell = std::make_shared<int32_t>(0);
  probe([=] {
    *held = mouse_left;
    *cell = browse_cell_size();
    *current_while_held = browse_current;
    *marks_while_held = browser_run_test_marks(shown, 1);
  });
  step([=] { return button_event(SDL_MOUSEBUTTONUP, *x, *y); });
  auto current_after = std::make_shared<int32_t>(-1);
  auto open_after = std::make_shared<bool>(false);
  probe([=] {
    *current_after = browse_current;
    *open_after = window_in_use(dir_chooser_window);
  });
  browse_images(0);  // the script ends with Esc, which cancels the chooser
  EXPECT_EQ(*held, -1) << "the probe ran while the button was down";
  EXPECT_EQ(*current_while_held, 2) << "the press chose the second thumbnail";
  EXPECT_EQ(*marks_while_held, *cell / 2) << "and it is drawn checkered before the release";
  EXPECT_EQ(*current_after, 2);
  EXPECT_TRUE(*open_after) << "one press and its release do not open the file";
}
