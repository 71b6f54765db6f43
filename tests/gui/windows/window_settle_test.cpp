// The place a new window takes at its first display, whatever way its owner chose its rectangle:
// whole on the desktop, grown to its least size first, and clear of the tool windows where there is
// room, else over as little of them as any whole place; tool windows, pop-ups, lists and documents
// stay where they were put, and a second display moves nothing.
#include <gtest/gtest.h>

#include <vector>

#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "window_fixture.h"

namespace {

class NewWindowPlace : public WindowDesktop {};

// The desktop is 0, 19 .. 639, 460; a window's top lies at 41 or lower, clear of the top bar.
struct tsettlecase {
  const char* what;
  std::vector<tpixelrect> tools;  // shown tool windows
  tpixelrect given;               // the rectangle its owner gave it
  int32_t flags;
  int32_t min_width;              // 0: the frame's least
  tpixelrect settled;
};

const tpixelrect tools_column{0, 41, 60, 400}, layers_column{500, 200, 639, 440}, navigator{250, 150, 400, 300};

const tsettlecase settle_cases[] = {
    {"whole and clear: it stays", {tools_column, layers_column, navigator}, {100, 320, 240, 419}, wf_close, 0,
     {100, 320, 240, 419}},
    {"under the Tools window: right of it", {tools_column, layers_column, navigator}, {30, 320, 129, 400}, wf_close, 0,
     {61, 320, 160, 400}},
    {"past the right edge: back on the desktop, above the Layers window", {tools_column, layers_column, navigator},
     {560, 60, 719, 189}, wf_close, 0, {480, 60, 639, 189}},
    {"narrower than its least width: grown, then back on the desktop", {tools_column, layers_column, navigator},
     {520, 60, 619, 189}, wf_close | wf_resizable, 160, {480, 60, 639, 189}},
    {"in the band below the desktop's top: moved down", {}, {100, 20, 299, 119}, wf_close, 0, {100, 41, 299, 140}},
    {"under the info bar: below it", {{0, 19, 639, 41}}, {100, 42, 299, 141}, wf_close, 0, {100, 42, 299, 141}},
    {"beside the active window, under the Layers window: the nearest clear place",
     {tools_column, layers_column, navigator}, {420, 320, 579, 409}, wf_close | wf_modal, 0, {340, 320, 499, 409}},
    // No place is clear of a column 80 wide for a window 600 wide: the place that covers least of
    // it lies against the desktop's far edge.
    {"no room: over as little of the tool windows as can be", {{560, 19, 639, 460}}, {40, 100, 639, 299}, wf_close, 0,
     {0, 100, 599, 299}},
    {"larger than the desktop: left and top on it", {}, {-30, 30, 669, 529}, wf_close, 0, {0, 41, 699, 540}},
    {"a tool window stays where its owner put it", {layers_column}, {600, 300, 699, 399}, wf_close | wf_tool, 0,
     {600, 300, 699, 399}},
    {"a pop-up stays where its owner put it", {tools_column}, {30, 320, 129, 400}, wf_modal | wf_fixed | wf_no_title, 0,
     {30, 320, 129, 400}},
    {"a frameless list stays", {tools_column}, {30, 320, 129, 400}, wf_no_title, 0, {30, 320, 129, 400}},
};

}  // namespace

TEST_F(NewWindowPlace, TheFirstDisplayPutsTheWindowWholeAndClearOfTheToolWindowsWhereThereIsRoom) {
  for (const tsettlecase& c : settle_cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> opened;
    for (const tpixelrect& t : c.tools) opened.push_back(create_window(t.x1, t.y1, t.x2, t.y2, "tool", wf_tool));
    int32_t w = create_window(c.given.x1, c.given.y1, c.given.x2, c.given.y2, "new", c.flags);
    ASSERT_NE(w, 0);
    if (c.min_width) window_table[w].min_width = c.min_width;
    show_window(w);
    EXPECT_EQ(window_rect(w), c.settled);
    close_window(w);
    for (int32_t t : opened) close_window(t);
  }
}

TEST_F(NewWindowPlace, DocumentsStayAndASecondDisplayMovesNothing) {
  create_window(tools_column.x1, tools_column.y1, tools_column.x2, tools_column.y2, "tool", wf_tool);
  const int32_t document = create_window(30, 320, 129, 400, "image", wf_close);
  window_table[document].doc_kind = 1;
  show_window(document);
  EXPECT_EQ(window_rect(document), tpixelrect({30, 320, 129, 400})) << "fitted by its own rule, not moved";

  const int32_t dialog = create_window(30, 320, 129, 400, "dialog", wf_close);
  show_window(dialog);
  ASSERT_EQ(window_rect(dialog), tpixelrect({61, 320, 160, 400}));
  // The user moves it over the Tools window; a page shown anew keeps it there.
  twinrecord& d = window_table[dialog];
  d.x1 = 10, d.x2 = 109;
  show_window(dialog);
  EXPECT_EQ(window_rect(dialog), tpixelrect({10, 320, 109, 400}));
}

// place_window proposes the same place as the first display settles in, so a dialog it placed does
// not move again when it shows.
TEST_F(NewWindowPlace, APlaceProposedForAWindowTooBigForTheFreeAreaIsWhereItSettles) {
  create_window(0, 19, 62, 460, "Tools", wf_tool);
  create_window(100, 180, 639, 200, "bar", wf_tool);
  int32_t x1, y1, x2, y2;
  place_window(600, 300, x1, y1, x2, y2);
  const int32_t w = create_window(x1, y1, x2, y2, "dialog", wf_close);
  show_window(w);
  EXPECT_EQ(window_rect(w), tpixelrect({x1, y1, x2, y2}));
}
