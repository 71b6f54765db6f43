// The place proposed for a new window, in both of its forms: fitted inside the free area grown
// around the start point (document windows, the arranging area), or moved where it shows whole and
// covers least of the tool windows. The cases pin the growth of the free area (10-pixel steps that
// may reach into the band below the desktop's top, the first order of growth winning a tie between
// equal areas), the choice of a whole place (least covered, then nearest, then the first tried) and
// the frame counting in it.
#include <gtest/gtest.h>

#include <vector>

#include "gui/windows/window_table.h"
#include "window_fixture.h"

namespace {

class WindowPlace : public WindowDesktop {};

// The desktop is 0, 19 .. 639, 460 and the start point (320, 166).
struct tplacecase {
  const char* what;
  std::vector<tpixelrect> tools;  // shown tool windows
  int32_t width, height;
  tplacefit fit;
  tbordersizes frame;
  tpixelrect placed;
};

constexpr tplacefit fitted = tplacefit::inside_free_area, whole = tplacefit::whole_and_clear;

const tplacecase place_cases[] = {
    // The area grows to 0 .. 630 x 26 .. 456: 5 pixels inside it, then kept 22 rows below the
    // desktop's top, the bottom pushed past the desktop by that shift.
    {"fitted, empty desktop: inside the area grown in steps of 10", {}, 640, 480, fitted, {}, {0, 41, 625, 461}},
    // Grown left, up, down, right the area is 0 .. 430 x 26 .. 346; grown up, down, left, right it
    // is 110 .. 430 x 26 .. 456, as large: the first order tried wins.
    {"fitted, two equal largest areas: the first order of growth wins",
     {{440, 204, 639, 369}, {65, 349, 100, 460}}, 640, 480, fitted, {}, {0, 41, 425, 351}},
    {"fitted, a tool window at the start point: the window is its own area and stays over it",
     {{250, 100, 400, 250}}, 100, 60, fitted, {}, {270, 136, 369, 195}},
    {"whole, a tool window at the start point: the nearest clear place, below it", {{250, 100, 400, 250}}, 100, 60,
     whole, {}, {270, 251, 369, 310}},
    // Left of it (x 120) and right of it (x 420) lie 150 pixels away; above it the top bar's band.
    {"whole, equally near on both sides: the first tried, right of it", {{220, 60, 419, 300}}, 100, 60, whole, {},
     {420, 136, 519, 195}},
    // No place 400 high misses the bar; every whole one covers all its 61 rows.
    {"whole, no room: the nearest of the places that cover least", {{0, 200, 639, 260}}, 300, 400, whole, {},
     {165, 41, 464, 440}},
    // Centred in the area its top lies at row 26, in the band; 41 .. 470 passes the desktop's bottom.
    {"whole, taller than any whole place: kept on the desktop as proposed, its size kept", {}, 300, 430, whole, {},
     {165, 41, 464, 470}},
    // The frame's 3 columns and 20 rows above make the outer rectangle 106 x 83: left of the tool
    // window it lies 123 pixels from where it was proposed, nearer than below it (135).
    {"whole, the frame counts: its outer rectangle is kept clear", {{250, 100, 400, 250}}, 100, 60, whole,
     {20, 3, 3, 3}, {147, 136, 246, 195}},
};

}  // namespace

TEST_F(WindowPlace, TheProposedPlaceOfEachForm) {
  for (const tplacecase& c : place_cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> opened;
    for (const tpixelrect& t : c.tools) opened.push_back(create_window(t.x1, t.y1, t.x2, t.y2, "tool", wf_tool));
    window_border_sizes = c.frame;
    tpixelrect r{};
    place_window(c.width, c.height, r.x1, r.y1, r.x2, r.y2, c.fit);
    window_border_sizes = {};
    EXPECT_EQ(r, c.placed);
    for (int32_t t : opened) close_window(t);
  }
}
