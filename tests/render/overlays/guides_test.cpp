// Guides: the positions of "Create guides...", the styled lines, the hit test with guides hidden,
// the ruler corner's pair with its one undo step, clearing every image, and the dialog's OK.
#include <gtest/gtest.h>

#include "app/config/settings_render.h"
#include "gui/surface/primitives.h"
#include "image/records/record_lists.h"
#include "os/input_state.h"
#include "overlay_fixture.h"
#include "render/canvas/undo_history.h"
#include "render/canvas/view_coords.h"
#include "render/overlays/guides.h"
#include "support/event_script.h"

namespace {

using OverlayGuides = OverlayTest;

// Mode 1 divides the size into count + 1 parts: 100 / 4 puts guides at 25, 50 and 75. Mode 2
// starts at 0 and goes on by spacing while inside the size, so 150 is left out of 120, and a
// spacing of 0 gives no guides. Mode 3 places one guide at distance.
TEST(GuidePositions, EvenlySpacedEveryNAndOne) {
  struct tcase {
    int32_t size, mode, count, spacing, distance;
    std::vector<int32_t> expected;
  };
  const tcase cases[] = {
      {100, 1, 3, 0, 0, {25, 50, 75}},
      {10, 1, 3, 0, 0, {2, 5, 8}},  // 2.5 and 7.5 go to the even neighbour
      {120, 2, 0, 50, 0, {0, 50, 100}},
      {120, 3, 0, 0, 33, {33}},
      {120, 2, 0, 0, 0, {}},
  };
  for (const tcase& c : cases)
    EXPECT_EQ(guide_positions(c.size, c.mode, c.count, c.spacing, c.distance), c.expected)
        << c.size << " mode " << c.mode;
}

TEST_F(OverlayGuides, LineStylesMarkTheirPixels) {
  struct tcase {
    int32_t style;
    std::vector<int32_t> marked;  // x of the pixels of a line from 3 to 9
  };
  const tcase cases[] = {{3, {4, 6, 8}}, {2, {3, 8, 9}}, {1, {3, 4, 5, 6, 7, 8, 9}}, {4, {}}};
  const int32_t pixel = pack_color(255, 0, 0);
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.style);
    // Cleared before each snapshot, because red left by the previous style would not show as a
    // change when drawn again in red.
    fill_rect(0, 5, 20, 5, 0);
    const std::vector<uint8_t> before = snapshot();
    draw_hguide(3, 9, 5, c.style, pixel);
    std::vector<int32_t> xs;
    for (const auto& p : changed(before)) xs.push_back(p.first);
    EXPECT_EQ(xs, c.marked);
    // The same along a column.
    fill_rect(30, 0, 30, 20, 0);
    const std::vector<uint8_t> column = snapshot();
    // Takes the fixed coordinate first and then the range, as its counterpart for rows takes the
    // range first and the row last.
    draw_vguide(30, 3, 9, c.style, pixel);
    std::vector<int32_t> ys;
    for (const auto& p : changed(column)) ys.push_back(p.second);
    EXPECT_EQ(ys, c.marked);
  }
}

// The result is the guide's number counted from 1, or 0 for a miss. Near the crossing both guides
// lie within 3 pixels and the later one, 2, is returned; 10 pixels to the right only the
// horizontal one is in reach.
TEST_F(OverlayGuides, HiddenGuidesAreNeverHitAndTheLastHitWins) {
  open(60, 60);
  append_guide(image, guide_horizontal, 20);
  append_guide(image, guide_vertical, 20);
  snap_precision = 3;
  int32_t sx = 0, sy = 0;
  image_to_screen(image, 20, 20, sx, sy);
  EXPECT_EQ(guide_at(image, sx + 2, sy + 2), 2);
  EXPECT_EQ(guide_at(image, sx + 10, sy + 1), 1);
  EXPECT_EQ(guide_at(image, sx + 10, sy + 10), 0);
  // The next probe is right on the crossing, so only the hidden state can make it miss.
  show_guides = 0;
  EXPECT_EQ(guide_at(image, sx, sy), 0);
}

TEST_F(OverlayGuides, TheRulerCornerMakesTwoGuidesThatOneUndoRemoves) {
  open(60, 60);
  int32_t sx = 0, sy = 0;
  image_to_screen(image, 30, 12, sx, sy);
  press_now(sx - 5, sy - 5);
  // The motion and release are queued before guide_drag_new is called, since the drag takes its
  // events from inside that call.
  script_motion(sx, sy);
  script_release(sx, sy);
  guide_drag_new(image, 1);
  // The drop at image point (30, 12) gives the horizontal guide the y and the vertical guide the
  // x.
  ASSERT_EQ(rec().guide_count, 2);
  EXPECT_EQ(rec().guides[0].kind, guide_horizontal);
  EXPECT_EQ(rec().guides[0].position, 12);
  EXPECT_EQ(rec().guides[1].kind, guide_vertical);
  EXPECT_EQ(rec().guides[1].position, 30);
  image_undo(image);
  EXPECT_EQ(rec().guide_count, 0);
}

TEST_F(OverlayGuides, AGuideDraggedWithTheMoveToolFollowsThePointer) {
  open(60, 60);
  append_guide(image, guide_vertical, 10);
  int32_t sx = 0, sy = 0, tx = 0, ty = 0;
  image_to_screen(image, 10, 5, sx, sy);
  image_to_screen(image, 40, 5, tx, ty);
  press_now(sx, sy);
  script_motion(tx, ty);
  script_release(tx, ty);
  EXPECT_TRUE(guide_drag(image));
  EXPECT_EQ(rec().guides[0].position, 40);
  image_undo(image);
  EXPECT_EQ(rec().guides[0].position, 10);
  // The undo has put the guide back at column 10, so a press 20 screen pixels beyond column 40
  // finds nothing to drag and guide_drag must return false.
  press_now(tx + 20, ty);
  script_release(tx + 20, ty);
  EXPECT_FALSE(guide_drag(image));
  release_held_button();
}

TEST_F(OverlayGuides, ClearingEveryImageRecordsOneStepWhereThereWereGuides) {
  open(30, 30);
  const int32_t with = image;
  append_guide(with, guide_horizontal, 3);
  append_guide(with, guide_vertical, 4);
  const int32_t without = random_image(20, 20);
  for (int32_t i : {with, without}) ASSERT_TRUE(image_table[i].in_use);
  // Read after the guides are appended, so that only the clearing is measured. Two guides go in
  // one step, and the image that had none must not gain an empty step.
  const int32_t steps_with = undo_history[with].step_count, steps_without = undo_history[without].step_count;
  // "All images" is the second button of the question.
  script_key(SDLK_RIGHT);
  // Both keys have to be waiting before clearguides runs, because the question is answered within
  // that call.
  script_key(SDLK_RETURN);
  clearguides();
  EXPECT_EQ(image_table[with].guide_count, 0);
  EXPECT_EQ(undo_history[with].step_count, steps_with + 1);
  EXPECT_EQ(undo_history[without].step_count, steps_without);
}

TEST_F(OverlayGuides, TheDialogsOkAddsItsGuidesAsOneStep) {
  open(100, 120);
  append_guide(image, guide_horizontal, 7);
  // After the first field come the mode, count, spacing and distance of guide_positions. The first
  // side works over the height, 120 / 4 giving 30, 60 and 90; the second over the width, where 50
  // gives 0 and 50 but not 100, the width itself.
  guide_dialog_sides[0] = {-1, 1, 3, 1, 0};
  guide_dialog_sides[1] = {-1, 2, 1, 50, 0};
  // With this set, OK also removes the guide at 7, which is why it is absent from the expected
  // list.
  guide_dialog_clear = -1;
  createguides();
  ASSERT_NE(guide_dialog_window, 0);
  createguides_ok();
  EXPECT_EQ(guide_dialog_window, 0);
  std::vector<std::pair<int32_t, int32_t>> guides;
  for (int32_t i = 0; i < rec().guide_count; ++i) guides.emplace_back(rec().guides[i].kind, rec().guides[i].position);
  EXPECT_EQ(guides, (std::vector<std::pair<int32_t, int32_t>>{{2, 30}, {2, 60}, {2, 90}, {3, 0}, {3, 50}}));
  // One undo both removes the five new guides and brings back the old one, so the clearing and the
  // adding share a step.
  image_undo(image);
  ASSERT_EQ(rec().guide_count, 1);
  EXPECT_EQ(rec().guides[0].position, 7);
}

}  // namespace
