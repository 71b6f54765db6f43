// The GUI library's defaults: every setting the defaults cover is set back from a changed value,
// the gradients reach the slots the painters draw from, and the saturating-add table is built.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/controls/scrollbar.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/line_edit.h"
#include "gui/shell/desktop_init.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/gui_settings.h"
#include "gui/text/font.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"

namespace {

// One integer setting under test. It is held by address, so the same row serves both to overwrite
// the setting and to read it back after the defaults run.
struct tintdefault {
  const char* name;
  int32_t* value;
  int32_t expected;
};

// A new row is spoiled and checked without further code, as both loops walk this table. Keep the
// expected value different from the 77 that spoil_everything writes, or a setting left untouched
// would pass.
const tintdefault int_defaults[] = {
    {"update_after_redraw", &update_after_redraw, -1},
    {"file_manager_view", &file_manager_view, 1},
    {"file_manager_preview", &file_manager_preview, 0},
    {"scrollbar_idle", &scrollbar_idle, -1},
    {"menu_animation", &menu_animation, -1},
    {"smooth_movement", &smooth_movement, -1},
    {"bevel_amounts[0]", &bevel_amounts[0], 60},
    {"bevel_amounts[1]", &bevel_amounts[1], 30},
    {"bevel_amounts[2]", &bevel_amounts[2], 15},
    {"window_lighten[0]", &window_lighten[0], 60},
    {"window_lighten[2]", &window_lighten[2], 15},
    {"window_darken[1]", &window_darken[1], 30},
    {"button_lighten[1]", &button_lighten[1], 30},
    {"button_darken[0]", &button_darken[0], 60},
    {"button_darken[2]", &button_darken[2], 15},
    {"button_shadow", &button_shadow, 16},
    {"window_title_light", &window_title_light, 15},
    {"window_title_color", &window_title_color, 2147483647},
    {"desktop_update", &desktop_update, -1},
    {"button_hover", &button_hover, -1},
    {"current_workspace", &current_workspace, 1},
    {"workspace_count", &workspace_count, 9},
    {"dialog_style", &dialog_style, 1},
    {"show_hidden_files", &show_hidden_files, -1},
    {"show_backup_files", &show_backup_files, -1},
};

// Every value as the configuration, a skin or the user could have left it.
void spoil_everything() {
  // No row expects 77, so a setting that desktop_init skips keeps it and fails under its own name.
  for (const tintdefault& d : int_defaults) *d.value = 77;
  allowed_characters = "0123456789";
  file_selector_dir = "/somewhere";
  // {1, 2, 3} matches none of the colours expected later, in any channel.
  window_titlebar_color1 = window_titlebar_color2 = {1, 2, 3};
  window_titlebar_inactive_color1 = window_titlebar_inactive_color2 = {1, 2, 3};
  help_background_color1 = help_background_color2 = {1, 2, 3};
  std::memset(gradient_slots, 0, sizeof gradient_slots);
  // A zeroed table still answers 0 correctly for sums that clamp to 0, so only the cases with a
  // nonzero result show that it was rebuilt.
  std::memset(add_table, 0, sizeof add_table);
  status_text = "Busy";
  status_default_text = "Busy";
  underline_marks = false;
  place_scale_x = place_scale_y = 2.5f;
}

// Spoiling has to come before desktop_init: a setting that already held its default would
// otherwise pass without being written.
TEST(DesktopInit, EverySettingGetsItsDefault) {
  spoil_everything();
  desktop_init();
  for (const tintdefault& d : int_defaults) EXPECT_EQ(*d.value, d.expected) << d.name;
  // Stops the test here on a wrong length, because the loop below indexes up to position 254.
  ASSERT_EQ(allowed_characters.size(), 255u);
  // Character code i sits at index i - 1, so code 0 is left out. The cast matters where char is
  // signed: code 200 would otherwise compare as -56.
  for (int32_t i = 1; i <= 255; ++i)
    EXPECT_EQ(static_cast<uint8_t>(allowed_characters.view()[i - 1]), i);
  EXPECT_EQ(file_selector_dir.view(), "");
  EXPECT_EQ(status_text.view(), "Ready.");
  EXPECT_EQ(status_default_text.view(), "Ready.");
  EXPECT_TRUE(underline_marks);
  EXPECT_EQ(place_scale_x, 1.0f);
  EXPECT_EQ(place_scale_y, 1.0f);
  // Follows from the button_shadow default: 16 / 3 in whole numbers is 5.
  EXPECT_EQ(button_shadow_third, 5);
}

// The pointers name the live colours and the values say what they must hold; slot is the index of
// the gradient built from that pair.
struct tgradientcase {
  int32_t slot;
  const tskinrgb* first;
  const tskinrgb* second;
  tskinrgb first_value, second_value;
};

TEST(DesktopInit, GradientsOfTitleBarsAndNoticesStartFromTheirColours) {
  spoil_everything();
  desktop_init();
  const tgradientcase cases[] = {
      {1, &window_titlebar_color1, &window_titlebar_color2, {0, 79, 90}, {0, 146, 161}},
      {2, &window_titlebar_inactive_color1, &window_titlebar_inactive_color2, {70, 70, 70},
       {127, 127, 127}},
      {3, &help_background_color1, &help_background_color2, {255, 255, 191}, {191, 191, 127}},
  };
  for (const tgradientcase& c : cases) {
    EXPECT_EQ(c.first->r, c.first_value.r) << c.slot;
    EXPECT_EQ(c.first->g, c.first_value.g) << c.slot;
    EXPECT_EQ(c.first->b, c.first_value.b) << c.slot;
    EXPECT_EQ(c.second->r, c.second_value.r) << c.slot;
    EXPECT_EQ(c.second->g, c.second_value.g) << c.slot;
    EXPECT_EQ(c.second->b, c.second_value.b) << c.slot;
    // Entry 0 must equal the first colour exactly, with its bytes in the order red, green, blue.
    const uint8_t* start = gradient_slots[c.slot][0];
    EXPECT_EQ(start[0], c.first_value.r) << c.slot;
    EXPECT_EQ(start[1], c.first_value.g) << c.slot;
    EXPECT_EQ(start[2], c.first_value.b) << c.slot;
    // The last entry lies one step short of the second colour.
    const uint8_t* end = gradient_slots[c.slot][255];
    // Green in slot 1 runs from 79 to 146. With 256 steps of about 0.26, the last entry is near
    // 145.7, stored as 145 or 146 depending on rounding, hence the tolerance of 1.
    EXPECT_NEAR(end[0], c.second_value.r, 1) << c.slot;
    EXPECT_NEAR(end[1], c.second_value.g, 1) << c.slot;
    EXPECT_NEAR(end[2], c.second_value.b, 1) << c.slot;
  }
}

TEST(DesktopInit, SaturatingAddTableIsBuilt) {
  spoil_everything();
  desktop_init();
  // Covers both clamps and the plain sums between them: 200 + 100 = 300 is held at 255, 10 - 20 =
  // -10 at 0, while 128 - 1 gives 127 unclamped.
  struct {
    int32_t channel, amount, expected;
  } const cases[] = {{0, 0, 0},      {100, 55, 155}, {200, 100, 255}, {255, 255, 255},
                     {10, -20, 0},   {0, -255, 0},   {255, -255, 0},  {128, -1, 127}};
  for (const auto& c : cases)
    EXPECT_EQ(add_entry(c.channel, c.amount), c.expected) << c.channel << " + " << c.amount;
}

}  // namespace
