// Scroll bars: thumb size and place, the classic face, the arrow repeat with its pause and growing
// step, page steps on the track and dragging the thumb, driven through the event pump.
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/scrollbar.h"
#include "gui/windows/window_fixture.h"
#include "os/input_state.h"

namespace {

class ScrollBar : public WindowDesktop {};

// Positions seen by the repaint procedure; after `release_after` repaints the button goes up.
std::vector<int32_t> seen_positions;
int32_t* watched_position = nullptr;
size_t release_after = 0;
void record_repaint(int32_t, int32_t, int32_t, int32_t) {
  seen_positions.push_back(*watched_position);
  if (seen_positions.size() == release_after)
    push_button(SDL_MOUSEBUTTONUP, mouse_x, mouse_y);
}

// Pushes a move and the release a moment later, while the drag waits in the event pump.
int32_t later_x = 0, later_y = 0;
uint32_t move_then_release(uint32_t, void*) {
  push_motion(later_x, later_y);
  push_button(SDL_MOUSEBUTTONUP, later_x, later_y);
  return 0;
}

}  // namespace

TEST_F(ScrollBar, ThumbLengthIsTheVisibleShareWithinItsLimits) {
  struct tcase {
    int32_t track, range, length;
  };
  const tcase cases[] = {
      {100, 1000, 30},  // a small share is raised to 30
      {300, 2, 200},    // a large one is lowered to two thirds of the track
      {40, 1000, 27},   // a short track: round(40 / 1.5), not 30
      {300, 599, 150},  // half visible
  };
  for (const tcase& c : cases)
    EXPECT_EQ(scrollbar_thumb_length(c.track, 0, c.range), c.length) << c.track << " " << c.range;
}

TEST_F(ScrollBar, ThumbStartFollowsThePosition) {
  // 100-pixel track from column 14, range 0..1000: 14 + round(500 / (1000 / 70)) = 49.
  tscrollthumb t = scrollbar_thumb(14, 113, 500, 0, 1000);
  EXPECT_EQ(t.start, 49);
  EXPECT_EQ(t.end, 78);
  t = scrollbar_thumb(14, 113, 0, 0, 1000);
  EXPECT_EQ(t.start, 14);
  t = scrollbar_thumb(14, 113, 1000, 0, 1000);
  EXPECT_EQ(t.end, 113);
}

TEST_F(ScrollBar, ClassicFaceShadesTheTrackAroundARaisedThumb) {
  const int32_t grey = pack_color(128, 128, 128);
  fill_rect(0, 0, 200, 40, grey);
  // Track 14..113 of a bar 0..127 across, 0..15 down; thumb 49..78.
  draw_scrollbar(0, 0, 127, 15, 500, 0, 1000, 0, 0);
  EXPECT_EQ(pixel_at(30, 0), 0x353535u) << "first row of the track darkened by 75";
  EXPECT_EQ(pixel_at(30, 8), 0x4E4E4Eu) << "inner rows darkened by 50";
  EXPECT_EQ(pixel_at(30, 15), 0x999999u) << "last row lightened by 25";
  EXPECT_EQ(pixel_at(55, 8), 0x808080u) << "the thumb's face";
  EXPECT_EQ(pixel_at(60, 8), 0x444444u) << "grip line darkened by 60";
  EXPECT_EQ(pixel_at(61, 8), 0xBCBCBCu) << "grip line lightened by 60";
  EXPECT_EQ(pixel_at(90, 8), 0x4E4E4Eu) << "track after the thumb";
  EXPECT_EQ(pixel_at(5, 8), 0x000000u) << "the left arrow's triangle";
  EXPECT_EQ(pixel_at(122, 8), 0x000000u) << "the right arrow's triangle";
  EXPECT_EQ(pixel_at(150, 8), 0x808080u) << "nothing beyond the bar";

  // A vertical bar shades columns instead of rows.
  fill_rect(0, 0, 200, 200, grey);
  draw_scrollbar(0, 0, 15, 127, 500, 0, 1000, 0, 0);
  EXPECT_EQ(pixel_at(0, 30), 0x353535u);
  EXPECT_EQ(pixel_at(8, 30), 0x4E4E4Eu);
  EXPECT_EQ(pixel_at(8, 5), 0x000000u);
}

TEST_F(ScrollBar, HoldingAnArrowStepsByOneThenPausesThenGrows) {
  int32_t position = 100, maximum = 200;
  watched_position = &position;
  seen_positions.clear();
  release_after = 5;
  press_at(125, 8);  // the right arrow of a bar 0..127
  const uint32_t start = SDL_GetTicks();
  drag_scrollbar(0, 0, 127, 15, position, 0, maximum, 0, record_repaint, 0, 10);
  const std::vector<int32_t> expected = {101, 102, 104, 107, 111, 111};
  EXPECT_EQ(seen_positions, expected) << "steps 1, 1, 2, 3, 4, then one repaint at the release";
  EXPECT_GE(SDL_GetTicks() - start, 150u) << "the pause after the first step";
  EXPECT_EQ(scrollbar_idle, -1);
  EXPECT_EQ(position, 111);
}

TEST_F(ScrollBar, AnArrowStopsAtTheLimit) {
  int32_t position = 2, maximum = 200;
  watched_position = &position;
  seen_positions.clear();
  release_after = 4;
  press_at(3, 8);  // the left arrow
  drag_scrollbar(0, 0, 127, 15, position, 0, maximum, 0, record_repaint, 0, 10);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(seen_positions.front(), 1);
}

TEST_F(ScrollBar, APressOnTheTrackMovesOnePageClamped) {
  // Bar 0..179: drag track 30 .. 179 - 30; range 0..125 gives a 100-pixel thumb.
  int32_t position = 40, maximum = 125;
  watched_position = &position;
  seen_positions.clear();
  release_after = 0;
  // Thumb starts at 15 + round(40 / 2.5) = 31 and ends at 130.
  press_at(20, 8);
  drag_scrollbar(0, 0, 179, 15, position, 0, maximum, 0, record_repaint, 0, 30);
  EXPECT_EQ(position, 10);
  press_at(16, 8);  // the thumb now starts at 15 + round(10 / 2.5) = 19
  drag_scrollbar(0, 0, 179, 15, position, 0, maximum, 0, record_repaint, 0, 30);
  EXPECT_EQ(position, 0) << "clamped at the minimum";
  press_at(150, 8);
  drag_scrollbar(0, 0, 179, 15, position, 0, maximum, 0, record_repaint, 0, 30);
  EXPECT_EQ(position, 30);
  EXPECT_EQ(seen_positions.size(), 3u) << "one repaint per page";

  int32_t stuck = 50, small = 40;
  drag_scrollbar(0, 0, 179, 15, stuck, 0, small, 0, record_repaint, 0, 30);
  EXPECT_EQ(stuck, 50) << "a position beyond the maximum is left alone";
}

TEST_F(ScrollBar, DraggingTheThumbMovesByTheBarsScale) {
  // Bar 0..179, range 0..125: scale (125 - 0) / (150 - 100) = 2.5.
  int32_t position = 0, maximum = 125;
  watched_position = &position;
  seen_positions.clear();
  release_after = 0;
  press_at(50, 8);
  later_x = 60;
  later_y = 8;
  SDL_AddTimer(50, move_then_release, nullptr);
  drag_scrollbar(0, 0, 179, 15, position, 0, maximum, 0, record_repaint, 0, 30);
  EXPECT_EQ(position, 25);
  EXPECT_EQ(scrollbar_idle, 0) << "stays off after a drag that repainted";
}
