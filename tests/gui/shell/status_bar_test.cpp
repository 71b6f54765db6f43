// The status and task bar: its painting, the task buttons of the current workspace, their captions
// and widths, and the left click on a task button.
#include <gtest/gtest.h>

#include "gui/shell/window_menu.h"
#include "gui/surface/screen.h"
#include "status_bar_fixture.h"

namespace {

// Reads the painted bar back from the screen. The inherited SetUp leaves four workspaces with the
// first one current, and the expected task lists depend on that.
class StatusBar : public BarDesktop {
 protected:
  // Pixels in the rectangle that differ from the colour.
  int32_t pixels_unlike(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) const {
    int32_t n = 0;
    // Both corners are inclusive: 5..95 by y - 13..y - 2 covers 91 x 12 pixels, and each
    // comparison adds 0 or 1.
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) n += pixel_at(x, y) != color;
    return n;
  }
  // The top byte is masked off so that the value can be compared directly with what pixel_at
  // returns.
  uint32_t desk() const { return static_cast<uint32_t>(desktop_color) & 0xFFFFFF; }
};

TEST_F(StatusBar, PaintsTheBarWithTheMemoryTextAndTheStatusText) {
  const int32_t y = screen_max_y;
  memory_text = "";
  status_text = "";
  draw_statusbar();
  EXPECT_EQ(pixel_at(300, y - 18), 0u);
  EXPECT_EQ(pixel_at(50, y - 8), desk());
  EXPECT_LT(pixel_at(100, y - 8) & 0xFF, desk() & 0xFF) << "the separator's dark line";
  EXPECT_GT(pixel_at(101, y - 8) & 0xFF, desk() & 0xFF) << "the separator's light line";
  EXPECT_EQ(pixels_unlike(5, y - 13, 95, y - 2, desk()), 0);

  // The same field is measured again after a repaint. A count above 20 shows that glyphs were
  // drawn without tying the test to their exact shapes.
  memory_text = "123M/512M";
  status_text = "Ready.";
  draw_statusbar();
  EXPECT_GT(pixels_unlike(5, y - 13, 95, y - 2, desk()), 20) << "the memory text";
  EXPECT_EQ(pixels_unlike(97, y - 13, 99, y - 2, desk()), 0) << "cut before the separator";
  EXPECT_GT(pixels_unlike(status_text_left, y - 13, status_text_left + 40, y - 2, desk()), 20);
}

// On a screen 300 pixels wide the middle part has no room: the memory field keeps its text, the
// right-hand field starts after it and nothing of the middle is drawn over either.
TEST_F(StatusBar, OnANarrowScreenTheFieldsDoNotOverlap) {
  SDL_Surface* narrow = SDL_CreateRGBSurface(SDL_SWSURFACE, 300, 200, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  ASSERT_NE(narrow, nullptr);
  SDL_Surface* wide = screen;
  screen = narrow;  // pixel_at reads the narrow screen
  // Brings the screen limits in line with the narrow surface. The last column is then 299 and the
  // hook's fill would start at 299 - 312 = -13, so only the clip keeps red out of the memory
  // field.
  use_screen_surface(narrow);
  // With a window that could have a button, the miss at x = 150 below means there is no room, not
  // that there is nothing to list.
  open_document(20, 40, "A document with a long caption", 1);
  // The right-hand field's painter paints from where it always starts, 312 columns from the right.
  statusbar_hook = [] { fill_rect_clipped(screen_max_x - 312, screen_max_y - 17, screen_max_x, screen_max_y, pack_color(255, 0, 0)); };
  memory_text = "123M/512M (4M)";
  status_text = "Ready.";
  draw_statusbar();
  statusbar_hook = nullptr;
  const int32_t y = screen_max_y;
  const uint32_t red = 0xFF0000;
  EXPECT_FALSE(status_middle_shown());
  EXPECT_GT(pixels_unlike(5, y - 13, 95, y - 2, desk()), 20) << "the memory text";
  int32_t red_in_memory_field = 0, red_beyond = 0;
  for (int32_t x = 0; x <= screen_max_x; ++x) (x <= 102 ? red_in_memory_field : red_beyond) += pixel_at(x, y - 8) == red;
  EXPECT_EQ(red_in_memory_field, 0);
  // Red has to fill the columns right of right_field_left() up to and including screen_max_x, and
  // their number is this difference.
  EXPECT_EQ(red_beyond, screen_max_x - right_field_left());
  EXPECT_LT(pixel_at(102, y - 8) & 0xFF, desk() & 0xFF) << "the right field's separator after the memory field's";
  EXPECT_EQ(task_window_at(150, y - 8), 0) << "no task buttons to hit";
  // The globals go back to the wide surface before the narrow one is freed, or they would point at
  // released memory. The checks above are EXPECTs, so a failed one still reaches this.
  screen = wide;
  use_screen_surface(screen);
  SDL_FreeSurface(narrow);
}

TEST_F(StatusBar, TaskButtonsListOnlyTheCurrentWorkspacesWindows) {
  const int32_t a = open_document(40, 60, "First", 1);
  const int32_t b = open_document(240, 60, "Elsewhere", 2);
  const int32_t c = open_document(40, 200, "Everywhere", 0);
  const int32_t tool = open_document(300, 200, "Tool", 1, wf_close | wf_tool);
  int32_t list[129];
  // Workspace 0 stands for all workspaces, so the third window is listed along with the first. The
  // tool window is left out by its wf_tool flag although it is on workspace 1.
  ASSERT_EQ(collect_task_windows(list), 2);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], c);
  (void)b;
  (void)tool;

  draw_statusbar();
  // The 640-pixel screen's task area is 100 pixels: two buttons of 50.
  ASSERT_EQ(task_button_width(2), 50);
  const int32_t y = screen_max_y - 8;
  // The first button's cell is 106..155 and the second's 156..205, so 116 and 166 hit, 155 falls
  // in the gap and 216 lies past the last button. The final probe is above the bar.
  EXPECT_EQ(task_window_at(106 + 10, y), a);
  EXPECT_EQ(task_window_at(106 + 50 + 10, y), c);
  EXPECT_EQ(task_window_at(106 + 49, y), 0) << "the gap between two buttons";
  EXPECT_EQ(task_window_at(106 + 2 * 50 + 10, y), 0);
  EXPECT_EQ(task_window_at(106 + 10, screen_max_y - 30), 0);

  // Switching the workspace drops the first window and brings in the second, while the one on
  // workspace 0 stays.
  current_workspace = 2;
  ASSERT_EQ(collect_task_windows(list), 2);
  EXPECT_EQ(list[0], b);
  EXPECT_EQ(list[1], c);
}

TEST_F(StatusBar, ButtonsShareTheTaskAreaWhenTooManyForFullWidth) {
  const int32_t saved = screen_max_x;
  // 1024 pixels: task area 106 .. 397 (292 pixels); 640 pixels: 106 .. 205 (100 pixels).
  struct { int32_t max_x, count, width; } cases[] = {
      {1023, 2, 140}, {1023, 20, 14}, {639, 1, 100}, {639, 3, 33}};
  // 292 / 2 = 146 is capped at 140 and 292 / 20 is cut to 14; 100 / 1 stays below the cap and 100
  // / 3 is cut to 33. The layout is computed anew after each change of screen_max_x, since the
  // width depends on it.
  for (const auto& t : cases) {
    screen_max_x = t.max_x;
    layout_status_bar();
    EXPECT_EQ(task_button_width(t.count), t.width) << t.max_x << " " << t.count;
  }
  screen_max_x = saved;
  layout_status_bar();
}

TEST_F(StatusBar, CaptionsDropControlCharactersAndTheZoomPart) {
  // Only the closing zoom part goes: in the fourth title the @ inside the name survives. A prefix
  // is joined to the caption with one space.
  struct { const char* title; const char* prefix; const char* shown; } cases[] = {
      {"Photo @ 50%", "", "Photo"},
      {"Plain", "", "Plain"},
      {"A\x01" "B", "", "AB"},
      {"a@b @ 200%", "", "a@b"},
      {"Clouds @ 100%", "FX", "FX Clouds"},
  };
  for (const auto& t : cases) {
    const int32_t w = open_document(40, 60, t.title, 1);
    task_prefix[w] = t.prefix;
    EXPECT_EQ(std::string(task_caption(w).view()), t.shown) << t.title;
    // The prefix is stored by window number, so it is cleared before the window closes and cannot
    // show up on a later window that gets the same number.
    task_prefix[w] = "";
    int32_t closing = w;
    close_window(closing);
  }
}

TEST_F(StatusBar, ClickOnTheActiveWindowsButtonMinimisesThenRestores) {
  const int32_t a = open_document(40, 60, "First", 1);
  const int32_t b = open_document(240, 60, "Second", 1);
  activate_window(b);
  draw_statusbar();
  // bx is 176, 20 pixels into the second button. The two edge samples lie at the same offset in
  // their buttons, so only the raised or sunken look can make them differ.
  const int32_t y = screen_max_y - 8, bx = 106 + 50 + 20;
  const uint32_t raised = pixel_at(106 + 20, screen_max_y - 16);
  const uint32_t sunken = pixel_at(bx, screen_max_y - 16);
  EXPECT_NE(raised, sunken) << "the active window's button is drawn sunken";

  // miniwinmenu gets no coordinates here and acts on the pointer position, so the pointer has to
  // be moved through the pump first.
  move_mouse(bx, y);
  miniwinmenu(0, 0, 0);
  EXPECT_NE(window_table[b].minimized, 0);
  EXPECT_NE(task_window_at(bx, y), 0) << "a minimised window keeps its button";

  move_mouse(bx, y);
  miniwinmenu(0, 0, 0);
  EXPECT_EQ(window_table[b].minimized, 0);
  EXPECT_EQ(active_window, b);

  // The first window is not the active one, so a click on its button activates it instead of
  // minimising it.
  move_mouse(106 + 20, y);
  miniwinmenu(0, 0, 0);
  EXPECT_EQ(active_window, a);
}

TEST_F(StatusBar, MenuHintsGoToTheStatusText) {
  ASSERT_NE(menu_status_hook, nullptr);
  menu_status_hook("Opens a file");
  EXPECT_EQ(std::string(status_text.view()), "Opens a file");
  menu_status_hook("");
  EXPECT_EQ(std::string(status_text.view()), "Ready.");
}

}  // namespace
