// The Undo command and the "Undo history" window: the list's lines (one per group, time and
// description), choosing a line and taking back its groups, Select all, a guide step that
// re-renders nothing, the docked window; and new untitled images numbered on after the first one
// was closed through its window.
#include <gtest/gtest.h>

#include "app/run/main_loop_hooks.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_close.h"
#include "image/undo/undo_store.h"
#include "image_window_fixture.h"
#include "os/clock.h"
#include "render/canvas/image_window.h"
#include "render/canvas/undo_history.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

class UndoHistory : public ImageWindowTest {
 protected:
  void SetUp() override {
    ImageWindowTest::SetUp();
    if (HasFatalFailure()) return;
    edit_selected = pack_color(10, 36, 106);
    color_white = pack_color(255, 255, 255);
    undo_history_window = {};
  }
  void TearDown() override {
    if (window_in_use(undo_history_window.window)) undo_history_cancel();
    ImageWindowTest::TearDown();
  }

  // An image with a window, and steps of the kind for the descriptions, oldest first.
  static int32_t image_with_steps(std::initializer_list<const char*> descriptions) {
    const int32_t image = white_image(60, 40);
    window_for(image, 100, 100, 300, 260, 110, 130, 169, 169);
    for (const char* d : descriptions) EXPECT_TRUE(undo_add(image, 1, undo_kind_guides, d));
    return image;
  }

  // The screen rectangle of the open window's list.
  static tpixelrect list_rect() {
    const tpixelrect a = object_area(undo_history_window.window);
    return {a.x1 + 5, a.y1 + 6, a.x1 + 156, a.y1 + 144};
  }
};

}  // namespace

TEST_F(UndoHistory, AStepWithSpanTwoIsOneLineAndTheThirdLineTakesBackFourSteps) {
  const int32_t image = image_with_steps({"one", "two", "three", "four", "five"});
  undo_newest_step(image)->span = 2;  // "five" and "four" are one action
  EXPECT_EQ(undo_history_line_count(image), 4);
  view_undo_history(image, false);
  ASSERT_TRUE(window_in_use(undo_history_window.window));
  EXPECT_EQ(window_table[undo_history_window.window].title.view(), "Undo history");
  EXPECT_EQ(undo_history_window.chosen, 1);

  undo_history_click(20, 5 + 2 * 15);  // the third line's text top
  EXPECT_EQ(undo_history_window.chosen, 3);
  const tpixelrect list = list_rect();
  for (int32_t line = 1; line <= 4; ++line) {
    const uint32_t bar = pixel_at(list.x2 - 4, list.y1 + 5 + 15 * (line - 1) + 10);
    EXPECT_EQ(bar == (uint32_t(edit_selected) & 0xFFFFFF), line <= 3) << "line " << line;
  }
  undo_history_click(20, 5 + 5 * 15);  // below the last line: nothing
  EXPECT_EQ(undo_history_window.chosen, 3);

  image_table[image].modified = 0;
  undo_history_undo();
  EXPECT_FALSE(window_in_use(undo_history_window.window));
  ASSERT_EQ(undo_history[image].step_count, 1);
  EXPECT_EQ(undo_newest_step(image)->description.view(), "one");
  EXPECT_EQ(image_table[image].modified, -1);
}

TEST_F(UndoHistory, SelectAllTakesBackTheWholeHistory) {
  const int32_t image = image_with_steps({"one", "two", "three"});
  view_undo_history(image, false);
  undo_history_select_all();
  EXPECT_EQ(undo_history_window.chosen, 3);
  image_table[image].modified = 0;
  undo_history_undo();
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(image_table[image].modified, -1);
}

TEST_F(UndoHistory, ALineShowsTheTimeInTwoSecondStepsAndTheDescriptionCapitalised) {
  tundostep step{};
  tdatetime t{2024, 5, 6, 9, 5, 3};
  pack_date_time(t, step.recorded_at);
  step.recorded_at &= 0xFFFF;
  step.description = "fill";
  EXPECT_EQ(undo_history_line_text(step), "09:05.02\x09\x37" "Fill");
  step.description = "Guidelines";
  EXPECT_EQ(undo_history_line_text(step), "09:05.02\x09\x37" "Guidelines");
  step.description = "\xC3\xA9tage";  // only a to z change
  EXPECT_EQ(undo_history_line_text(step), "09:05.02\x09\x37\xC3\xA9tage");
}

TEST_F(UndoHistory, UndoingAGuideStepReRendersNothingAndAPixelStepItsRectangle) {
  const int32_t image = image_with_steps({"Guidelines"});
  waitwhilerender(image);
  render_band_valid = -1;
  image_undo(image);
  EXPECT_EQ(render_band_valid, 0) << "the empty rectangle is not rendered";
  EXPECT_EQ(render_state[image].done, -1);
  EXPECT_EQ(undo_history[image].step_count, 0);

  ASSERT_TRUE(undo_add_rect(image, 1, undo_kind_pixels, 10, 5, 19, 14, "brush"));
  image_undo(image);
  EXPECT_EQ(render_band_valid, -1) << "the step's rectangle is rendered";
  EXPECT_EQ(render_state[image].done, -1) << "and waited for";
}

TEST_F(UndoHistory, TheDockedWindowHangsUnderTheToolOptionsBar) {
  const int32_t image = image_with_steps({"one"});
  infobar_window = create_window(0, 19, screen_w - 1, 60, "", wf_tool);
  view_undo_history(image, true);
  const twinrecord& w = window_table[undo_history_window.window];
  // The fixture's skin has no extra frame widths: the window keeps the rectangle given.
  EXPECT_EQ(w.x1, screen_w - 461);
  EXPECT_EQ(w.x2, screen_w - 212);
  EXPECT_EQ(w.y1, 60 - 15);
  EXPECT_EQ(w.y2, 60 - 15 + 164);
  EXPECT_NE(w.flags & wf_fixed, 0);
  EXPECT_NE(w.flags & wf_click_outside, 0);
  EXPECT_NE(w.flags & wf_modal, 0);
  EXPECT_EQ(w.close_proc, undo_history_cancel);
  int32_t bar = infobar_window;
  close_window(bar);
  infobar_window = 0;
}

TEST_F(UndoHistory, ANewImageAfterTheFirstWasClosedIsUntitledTwo) {
  closeimage_hook = closeimage;
  untitled_count = 0;
  const int32_t first = new_image_window(100, 80, color_model_rgb, 72.0f);
  ASSERT_NE(first, 0);
  EXPECT_EQ(image_table[first].name.view(), "untitled1.gv");
  image_table[first].modified = 0;
  const int32_t window = image_table[first].window;
  close_button_window = window;
  event_window = window;
  window_table[window].close_proc();
  EXPECT_FALSE(window_in_use(window));
  EXPECT_FALSE(image_record(first));
  const int32_t second = new_image_window(100, 80, color_model_rgb, 72.0f);
  ASSERT_NE(second, 0);
  EXPECT_EQ(image_table[second].name.view(), "untitled2.gv");
  closeimage_hook = nullptr;
}
