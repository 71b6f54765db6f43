// A desktop for the arranging and workspace tests: every window paints itself as one flat colour of
// its own, so the screen read back tells which windows are drawn and where; helpers make document
// windows, tool windows and dialogs at given places.
#pragma once
#include <gtest/gtest.h>

#include <ostream>

#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "window_fixture.h"

class ArrangeDesktop : public WindowDesktop {
 protected:
  static uint32_t colour_of(int32_t window) {
    return (0x1F3D5Bu * static_cast<uint32_t>(window) + 0x101010u) & 0xFFFFFF;
  }
  static void flat_painter(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    fill_rect(x1, y1, x2, y2, static_cast<int32_t>(colour_of(window)));
  }

  void SetUp() override {
    WindowDesktop::SetUp();
    if (HasFatalFailure()) return;
    draw_objects_hook = flat_painter;
  }
  void TearDown() override {
    draw_objects_hook = nullptr;
    WindowDesktop::TearDown();
  }

  // A window with the rectangle given (the frame is 0 wide here) on the current workspace.
  static int32_t make_window(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags,
                             int32_t image) {
    const int32_t w = create_window(x1, y1, x2, y2, "window", flags);
    EXPECT_NE(w, 0);
    window_table[w].image = image;
    return w;
  }
  static int32_t make_document(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return make_window(x1, y1, x2, y2, wf_close | wf_resizable, 1);
  }

  static tpixelrect rect_of(int32_t window) { return window_rect(window); }
  // The window's own colour at the middle of its rectangle.
  static bool shows_at_middle(int32_t window) {
    const tpixelrect r = window_rect(window);
    return pixel_at((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2) == colour_of(window);
  }
};

inline std::ostream& operator<<(std::ostream& os, const tpixelrect& r) {
  return os << "(" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")";
}
