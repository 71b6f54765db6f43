// The colour-management wizard: the shipped pictures and their index, the two messages for a
// missing and a damaged picture, the toggles' rules, hover and clicks through the event pump (a
// transparent pixel of a toggle neither hovers nor flips it), the preset put back to "Custom
// settings...", no setting changed, and a picture of the window (artifacts/cm_wizard.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "adjust/color/cm_dialogs.h"
#include "../adjust_fixture.h"
#include "app/config/settings_color.h"
#include "gui/shell/status_bar.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

// Fixture for the wizard's tests. Picture folder, toggles, preset and window are globals, so each
// test starts from SetUp's folder and TearDown puts back what a failed assertion may have left
// open or loaded.
class ColorWizard : public AdjustTest {
 protected:
  void SetUp() override {
    AdjustTest::SetUp();
    wizard_picture_folder = program_file("System");
  }
  void TearDown() override {
    // The window goes first, through its own close procedure, so that no open wizard is left when
    // the pictures it draws from are freed.
    if (window_in_use(wizard_window)) window_table[wizard_window].close_proc();
    free_wizard_pictures();
    wizard_picture_folder.clear();
    AdjustTest::TearDown();
  }

 public:
  static void set_toggles(std::initializer_list<int32_t> on) {
    // The whole record is reset, which also drops a hover left from before; a toggle that is on
    // holds -1.
    for (twizardtoggle& t : wizard_toggles) t = twizardtoggle{};
    for (int32_t n : on) wizard_toggles[n].on = -1;
  }
  // Numbers come out in ascending order, so an expected list must be sorted: 9 and 6 switched on
  // give {6, 9}.
  static std::vector<int32_t> toggles_on() {
    std::vector<int32_t> out;
    for (int32_t n = 1; n <= 9; ++n)
      if (wizard_toggles[n].on) out.push_back(n);
    return out;
  }
  // The screen point of (x, y) relative to the pictures' origin.
  static void picture_point(int32_t x, int32_t y, int32_t& sx, int32_t& sy) {
    // The pictures' origin lies 3 right and 5 down from the object area's corner: with that corner
    // at (100, 50), picture point (10, 10) is screen point (113, 65). The window must be open.
    const tpixelrect a = object_area(wizard_window);
    sx = a.x1 + 3 + x, sy = a.y1 + 5 + y;
  }
  // wizard_hover takes window coordinates, so the window's corner is subtracted from the screen
  // point.
  static void hover_at(int32_t sx, int32_t sy) {
    const twinrecord& w = window_table[wizard_window];
    wizard_hover(sx - w.x1, sy - w.y1);
  }
};

TEST_F(ColorWizard, ShippedPicturesLoadWithAlpha) {
  ASSERT_EQ(load_wizard_pictures(), 0);
  EXPECT_EQ(wizard_pictures[0].x, 0);
  EXPECT_GE(wizard_pictures[0].width, 500) << "the background covers the area";
  for (int32_t n = 1; n <= 9; ++n) {
    const wizard_picture& p = wizard_pictures[n];
    ASSERT_NE(p.bitmap, nullptr) << n;
    EXPECT_TRUE(wizard_check(n, p.x + p.width / 2, p.y + p.height / 2)) << "the middle of toggle " << n;
    EXPECT_FALSE(wizard_check(n, p.x, p.y)) << "the transparent corner of toggle " << n;
    // x + width is the first column past the picture, so the check has to refuse it by the bounds,
    // not by a pixel's alpha.
    EXPECT_FALSE(wizard_check(n, p.x + p.width, p.y)) << "beside toggle " << n;
  }
}

TEST_F(ColorWizard, MissingAndDamagedPicturesGiveTheirMessages) {
  ttempdir folder;
  wizard_picture_folder = folder.path;
  colormgmt_wizard();
  EXPECT_FALSE(window_in_use(wizard_window));
  EXPECT_EQ(shown_messages(), std::vector<std::string>({"Error loading color management wizard library."}));
  // The first message is closed here because the second check expects the damaged picture's
  // message alone. The copy k keeps the loop's counter apart from close_window.
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].close_proc == message_ok) {
      int32_t k = w;
      close_window(k);
    }
  for (const auto& e : std::filesystem::directory_iterator(program_file("System")))
    if (e.path().filename().string().rfind("cmwizard", 0) == 0)
      std::filesystem::copy_file(e.path(), folder.file(e.path().filename().string()));
  // A picture cut short.
  std::filesystem::resize_file(folder.file("cmwizard4.bmp"), 60);
  // Every picture file is present by now, so only the shortened one can lead to this second
  // message.
  colormgmt_wizard();
  EXPECT_FALSE(window_in_use(wizard_window));
  EXPECT_EQ(shown_messages(), std::vector<std::string>({"Color management wizard library corrupt."}));
}

TEST_F(ColorWizard, TogglesFollowTheirRules) {
  const struct {
    const char* what;
    std::vector<int32_t> before;
    int32_t flip;
    std::vector<int32_t> after;
  } cases[] = {{"7 on sets 4, clears 5 and 8", {5, 8}, 7, {4, 7}},
               {"9 on clears 4, sets 6", {4, 7}, 9, {6, 7, 9}},
               {"6 off clears 8 and 9", {6, 8, 9, 1}, 6, {1}},
               {"4 off clears 7", {4, 7}, 4, {}},
               {"4 on clears 9", {9, 6}, 4, {4, 6}},
               {"5 on clears 7 and 8", {7, 8, 4}, 5, {4, 5}},
               {"8 on sets 6, clears 5 and 7", {5, 7}, 8, {6, 8}},
               {"1 on alone", {}, 1, {1}}};
  for (const auto& c : cases) {
    // Each case starts with all toggles off, then switches on its own "before" list directly,
    // without running the rules.
    set_toggles(std::initializer_list<int32_t>());
    for (int32_t n : c.before) wizard_toggles[n].on = -1;
    // Any preset other than 1 would do: it lets the check below see that the flip itself moved the
    // preset to 1.
    wizard_preset = 3;
    wizard_flip(c.flip);
    EXPECT_EQ(toggles_on(), c.after) << c.what;
    EXPECT_EQ(wizard_preset, 1) << c.what;
  }
}

TEST_F(ColorWizard, ClicksFlipHoveredTogglesOnlyOnVisiblePixels) {
  // Known values for two settings, compared again after the window has closed.
  color_management = 0;
  working_rgb = "Kept";
  colormgmt_wizard();
  ASSERT_TRUE(window_in_use(wizard_window));
  EXPECT_EQ(toggles_on(), std::vector<int32_t>());
  const wizard_picture p = wizard_pictures[1];
  int32_t cx = 0, cy = 0, tx = 0, ty = 0;
  picture_point(p.x + p.width / 2, p.y + p.height / 2, cx, cy);
  picture_point(p.x, p.y, tx, ty);  // a corner of alpha 0
  // A preset other than 1, so that a click wrongly taken on the transparent corner would show as a
  // change.
  wizard_preset = 4;
  // Steps and probes queue up here and run in this order once run_window pumps events, so each
  // probe sees the state left by the steps before it.
  probe([=] { hover_at(tx, ty); });
  probe([] { EXPECT_FALSE(wizard_toggles[1].hovered); });
  step([=] { return motion_event(tx, ty); });
  step([=] { return button_event(SDL_MOUSEBUTTONDOWN, tx, ty); });
  step([=] { return button_event(SDL_MOUSEBUTTONUP, tx, ty); });
  probe([] { EXPECT_EQ(toggles_on(), std::vector<int32_t>()) << "alpha 0 does nothing"; });
  probe([] { EXPECT_EQ(wizard_preset, 4); });
  probe([=] { hover_at(cx, cy); });
  probe([] {
    EXPECT_TRUE(wizard_toggles[1].hovered);
    EXPECT_EQ(status_text.str(), "Turns on color management for images opened from disk.");
  });
  // The same move, press and release as on the corner, now on an opaque pixel; only the alpha
  // under the pointer differs.
  step([=] { return motion_event(cx, cy); });
  step([=] { return button_event(SDL_MOUSEBUTTONDOWN, cx, cy); });
  step([=] { return button_event(SDL_MOUSEBUTTONUP, cx, cy); });
  probe([] { EXPECT_EQ(toggles_on(), std::vector<int32_t>({1})); });
  probe([] { EXPECT_EQ(wizard_preset, 1) << "Custom settings..."; });
  probe([this] {
    redraw_window(wizard_window);
    EXPECT_TRUE(write_surface_png(screen, artifact_path("cm_wizard.png")));
  });
  // Without this last entry the window would stay open and run_window would have no reason to
  // return.
  probe([] { window_table[wizard_window].close_proc(); });  // the close box
  run_window(wizard_window);
  EXPECT_FALSE(window_in_use(wizard_window));
  // Toggle 1 was on when the window closed, yet the setting keeps its 0.
  EXPECT_EQ(color_management, 0) << "the wizard changes no setting";
  EXPECT_EQ(working_rgb.str(), "Kept");
}

}  // namespace
