// A desktop for the moving and resizing tests: the object desktop with moving and resizing handed
// to the click dispatch, a top bar and status bar painted in their own colour outside the desktop
// area, a clock for the throttled click test that runs 50 ms a call, and helpers that copy the
// whole screen, compare two copies and take a copy just before the scripted release reaches the
// event pump (the screen as the user sees it at the end of the drag).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gui/controls/object_fixture.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_resize.h"
#include "support/screenshot.h"

using tscreencopy = std::vector<uint32_t>;

// The copy taken by watch_release (empty until the release comes).
inline tscreencopy screen_before_release;

inline tscreencopy copy_screen() {
  tscreencopy copy;
  copy.reserve(static_cast<size_t>(primary_surface->w) * primary_surface->h);
  for (int y = 0; y < primary_surface->h; ++y)
    for (int x = 0; x < primary_surface->w; ++x) copy.push_back(surface_pixel(primary_surface, x, y));
  return copy;
}

inline uint32_t copy_pixel(const tscreencopy& copy, int x, int y) {
  return copy[static_cast<size_t>(y) * primary_surface->w + x];
}

// Empty when the two copies agree inside the rectangle, else where and how they first differ.
inline std::string screen_difference(const tscreencopy& a, const tscreencopy& b, int x1 = 0,
                                     int y1 = 0, int x2 = -1, int y2 = -1) {
  if (x2 < 0) x2 = primary_surface->w - 1;
  if (y2 < 0) y2 = primary_surface->h - 1;
  int count = 0;
  std::string first;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (copy_pixel(a, x, y) != copy_pixel(b, x, y)) {
        if (count++ == 0)
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                  std::to_string(copy_pixel(a, x, y)) + " vs " + std::to_string(copy_pixel(b, x, y));
      }
  return count ? std::to_string(count) + " pixels differ, first at " + first : std::string();
}

// The scripted feed, copying the screen once when the next event to go in is a button release.
inline bool watch_release(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
  if (!SDL_PollEvent(nullptr) && !scripted_events.empty() &&
      scripted_events.front().type == SDL_MOUSEBUTTONUP && screen_before_release.empty())
    screen_before_release = copy_screen();
  return feed_scripted_event(x, y, buttons, pressure);
}

inline uint32_t fifty_ms_clock() {
  static uint32_t now = 1000;
  return now += 50;
}

class MoveDesktop : public ObjectDesktop {
 protected:
  static constexpr int32_t bar_color = 0xC000C0;

  void SetUp() override {
    ObjectDesktop::SetUp();
    gui_setup();
    smooth_movement = 0;
    title_click_pending = 0;
    screen_before_release.clear();
    mouse_clock_hook = fifty_ms_clock;
    tablet_reader_hook = watch_release;
    fill_rect(0, 0, screen_w - 1, screen_h - 1, bar_color);
    redraw_desktop();
  }
  void TearDown() override {
    mouse_clock_hook = nullptr;
    move_window_hook = nullptr;
    resize_window_hook = nullptr;
    ObjectDesktop::TearDown();
  }

  // A plain window whose outer rectangle is (x1, y1, x2, y2), shown.
  static int32_t open_window(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags,
                             const char* title = "Window") {
    const int32_t window = create_window(x1, y1, x2, y2, title, flags);
    EXPECT_NE(window, 0);
    begin_objects();
    end_objects(window);
    show_window(window);
    return window;
  }

  // A point in the window's move zone (the title bar left of its buttons).
  static void title_point(int32_t window, int32_t& x, int32_t& y) {
    x = window_table[window].x1 + 30;
    y = window_table[window].y1 + 10;
  }

  // Presses at (x, y), moves through the points given and releases at the last one, through the
  // click dispatch of the window.
  static void drag(int32_t window, int x, int y, std::initializer_list<std::pair<int, int>> path) {
    press_now(x, y);
    int last_x = x, last_y = y;
    for (const auto& [px, py] : path) {
      script_motion(px, py);
      last_x = px;
      last_y = py;
    }
    script_button(SDL_MOUSEBUTTONUP, last_x, last_y);
    click_window(window);
  }

  // True when the rectangle matches the window's.
  static ::testing::AssertionResult has_rect(int32_t window, tpixelrect r) {
    if (window_rect(window) == r) return ::testing::AssertionSuccess();
    const tpixelrect w = window_rect(window);
    return ::testing::AssertionFailure()
           << "window at (" << w.x1 << ", " << w.y1 << ", " << w.x2 << ", " << w.y2 << "), expected ("
           << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")";
  }

  // The screen is what a fresh paint of the desktop gives, and outside the desktop it is as it was.
  void expect_clean(const tscreencopy& before) {
    const tscreencopy after = copy_screen();
    redraw_desktop();
    EXPECT_EQ(screen_difference(after, copy_screen()), "") << "against a fresh paint";
    EXPECT_EQ(screen_difference(after, before, 0, 0, screen_w - 1, desktop_area.y1 - 1), "")
        << "top bar";
    EXPECT_EQ(screen_difference(after, before, 0, desktop_area.y2 + 1, screen_w - 1, screen_h - 1),
              "")
        << "status bar";
  }
};
