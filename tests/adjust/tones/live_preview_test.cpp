// The live preview's passes: restarts from the box's top with nothing adjusted twice, the
// write-back on Cancel and OK, the rows per step at a reducing zoom, the view scrolled under a
// running preview, the selection's box, the web view tab and the refusals.
#include <gtest/gtest.h>

#include <map>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/levels.h"
#include "../adjust_fixture.h"
#include "image/records/image_records.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// A row procedure that adds 1 to every byte of the colour channels and counts its calls per row.
std::map<int32_t, int32_t> preview_test_calls;
// Adding 1 is deliberately not repeatable: a row adjusted twice without being restored shows +2,
// which a table giving the same result each time could hide. Both x1 and x2 are included, and
// pixels are taken as four bytes, the last left alone. A byte of 255 wraps to 0, as it does in the
// expected bytes.
void preview_test_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2) {
  ++preview_test_calls[y];
  std::vector<uint8_t> row(size_t(x2 - x1 + 1) * 4);
  layer_get_row(image, layer, x1, y, x2, row.data());
  for (size_t i = 0; i < row.size(); ++i)
    if (i % 4 != 3) row[i] = uint8_t(row[i] + 1);
  layer_put_row(image, layer, x1, y, x2, row.data());
}

// Stands in for a dialog setting: the preview watches it, and changing it is what asks for a new
// pass.
int32_t preview_test_value = 0;

class LivePreview : public AdjustTest {
 protected:
  void SetUp() override {
    AdjustTest::SetUp();
    preview_test_calls.clear();
    preview_test_value = 0;
  }
  // Rows of the layer as they should be with rows first..last adjusted once.
  static std::vector<uint8_t> adjusted(std::vector<uint8_t> bytes, int32_t width, int32_t first, int32_t last) {
    // Both row bounds are included, and the bytes came in by value, so the caller's original stays
    // usable for later comparisons.
    for (int32_t y = first; y <= last; ++y)
      for (int32_t i = 0; i < width * 4; ++i)
        if (i % 4 != 3) bytes[size_t(y) * width * 4 + i] += 1;
    return bytes;
  }
  static void run_pass() {
    // Each preview_render call does one step, and pending drops to 0 when the pass is over. The
    // guard turns a pass that never finishes into a failed comparison instead of a hang.
    for (int32_t guard = 0; preview_state.pending && guard < 1000; ++guard) preview_render();
  }
};

TEST(PreviewSteps, RowsPerStepAreAMultipleOfTheReduction) {
  // A step is the smallest multiple of the reduction that is at least 128: 43 x 3 = 129, 26 x 5 =
  // 130, 22 x 6 = 132. Zoom 0 and enlarging zooms keep 128.
  const std::pair<int32_t, int32_t> cases[] = {{0, 128}, {4, 128}, {-2, 128}, {-3, 129}, {-4, 128}, {-5, 130}, {-6, 132}, {-8, 128}};
  for (auto [zoom, rows] : cases) EXPECT_EQ(preview_step_rows(zoom), rows) << "zoom " << zoom;
}

TEST_F(LivePreview, AChangeMidPassStartsAgainAtTheTopWithNoRowAdjustedTwice) {
  const int32_t image = random_image(layout_named("rgb8"), 16, 600);
  const std::vector<uint8_t> original = layer_bytes(image);
  preview_begin(image, preview_test_row, nullptr, 0);
  preview_watch(&preview_test_value, 1);
  preview_check_watches();
  // No dialog loop runs here, so the test itself marks the pass as pending; -1 stands for true in
  // these flags.
  preview_state.pending = -1;
  preview_render();  // the first step: rows 0..127
  // The cursor holds the next row to adjust, not the last one done.
  ASSERT_EQ(preview_state.row_cursor, 128);
  EXPECT_EQ(layer_bytes(image), adjusted(original, 16, 0, 127));
  preview_test_value = 5;
  preview_check_watches();
  ASSERT_NE(preview_state.changed, 0);
  preview_state.pending = -1;
  preview_render();
  EXPECT_EQ(preview_state.row_cursor, 128) << "the new pass starts at the box's top";
  // The first 128 rows were already at +1 when the value changed. They are still at +1 after the
  // second first step, so they were written back before being adjusted again.
  EXPECT_EQ(layer_bytes(image), adjusted(original, 16, 0, 127));
  run_pass();
  EXPECT_EQ(layer_bytes(image), adjusted(original, 16, 0, 599));
  // Row 0 was processed in both passes, yet its pixels moved by one only. Row 599 was reached in
  // the second pass alone.
  EXPECT_EQ(preview_test_calls[0], 2);
  EXPECT_EQ(preview_test_calls[599], 1);
  // An argument of -1 is the Cancel path and 0 the OK path.
  preview_end(-1);
  EXPECT_EQ(layer_bytes(image), original);
}

TEST_F(LivePreview, CancelLeavesPixelsMaskAndSelectionAsTheyWereAlsoUnderASelection) {
  struct tcase {
    const char* name;
    bool selection;
    int32_t edit_target;
  };
  for (const tcase& c : {tcase{"plain", false, 0}, tcase{"selection", true, 0}, tcase{"mask target", true, 1}}) {
    const int32_t image = random_image(layout_named("rgb8"), 50, 40, 7);
    // Without a selection the helper is still called, for the mask it makes, and the tiny
    // selection that comes with it is switched off again.
    if (c.selection) random_mask_and_selection(image, 5, 6, 30, 20, 9);
    else random_mask_and_selection(image, 0, 0, 1, 1, 9), image_table[image].has_selection = 0;
    image_table[image].edit_target = c.edit_target;
    const std::vector<std::string> before = digests(image);
    preview_begin(image, preview_test_row, nullptr, 0);
    preview_state.changed = preview_state.pending = -1;
    run_pass();
    // Without this check, a preview that did nothing would pass the comparison after Cancel as
    // well.
    EXPECT_NE(digests(image), before) << c.name << ": the preview changed the image";
    preview_end(-1);
    EXPECT_EQ(digests(image), before) << c.name;
    EXPECT_EQ(image_table[image].has_selection, c.selection ? -1 : 0) << c.name;
  }
}

TEST_F(LivePreview, ASelectionPreviewsItsWholeBox) {
  const int32_t image = random_image(layout_named("rgb8"), 50, 300);
  random_mask_and_selection(image, 5, 200, 30, 60, 3);
  // The selected rows 200 to 259 lie wholly below the visible ones, so a box cut to the view would
  // be empty.
  window_for(image, 300, 20, 500, 200, 310, 40, 359, 89);  // shows rows 0..49 only
  int32_t x1, y1, x2, y2;
  ASSERT_TRUE(preview_box(image, x1, y1, x2, y2));
  // The corners are inclusive: 5 + 30 - 1 = 34 and 200 + 60 - 1 = 259.
  EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{5, 200, 34, 259}));
}

TEST_F(LivePreview, OkAppliesOnceToTheUnadjustedRowsWhateverThePreviewReached) {
  // These are a preview that never ran, one that stopped after 128 rows, and one at 5 x 128 = 640
  // of the 700 rows, still unfinished.
  for (int32_t reached : {0, 1, 5}) {
    const int32_t image = random_image(layout_named("rgb8"), 8, 700, uint32_t(reached + 1));
    const std::vector<uint8_t> original = layer_bytes(image);
    preview_begin(image, preview_test_row, nullptr, 0);
    preview_state.changed = preview_state.pending = -1;
    for (int32_t i = 0; i < reached; ++i) preview_render();
    // Ending with OK must also restore the previewed rows before the apply goes over the whole
    // layer; otherwise those rows would end at +2.
    preview_end(0);
    ASSERT_TRUE(adjust_apply_rows(image, preview_test_row, nullptr, "test", "Testing"));
    EXPECT_EQ(layer_bytes(image), adjusted(original, 8, 0, 699)) << reached << " steps reached";
    EXPECT_EQ(steps(image), 1);
  }
}

TEST_F(LivePreview, ScrollingWritesTheOldAreaBackAndTakesOneNewBackup) {
  const int32_t image = random_image(layout_named("rgb8"), 40, 400);
  window_for(image, 300, 20, 500, 200, 310, 40, 349, 139);  // 100 rows shown
  const std::vector<uint8_t> original = layer_bytes(image);
  preview_begin(image, preview_test_row, nullptr, 0);
  preview_state.changed = preview_state.pending = -1;
  run_pass();
  EXPECT_EQ(layer_bytes(image), adjusted(original, 40, 0, 99));
  const tvbufferhandle first = preview_state.backup;
  // With 100 rows visible, the view now covers rows 150 to 249, which do not overlap the first
  // area.
  image_table[image].scroll_y = 150;
  preview_check_view();
  ASSERT_NE(preview_state.changed, 0);
  preview_state.pending = -1;
  run_pass();
  // Only the new area may be adjusted. Rows 0 to 99 must match the original again, which shows
  // that the old backup was written back before the new one replaced it.
  EXPECT_EQ(layer_bytes(image), adjusted(original, 40, 150, 249));
  EXPECT_EQ(preview_state.saved_y1, 150);
  EXPECT_EQ(preview_state.backup, first) << "a box of the same size keeps its buffer";
  EXPECT_EQ(preview_state.passes, 2);
  preview_end(-1);
  EXPECT_EQ(layer_bytes(image), original);
}

TEST_F(LivePreview, EveryBandIsReCompositedAtOnceWhileThePassRuns) {
  const int32_t image = random_image(layout_named("rgb8"), 40, 700);
  window_for(image, 300, 20, 500, 200, 310, 40, 349, 639);  // 600 rows shown
  // The image is composited in full first, so any work found outstanding later comes from the
  // preview's own bands.
  invalidate_image(image);
  waitwhilerender(image);
  preview_begin(image, preview_test_row, nullptr, 0);
  preview_state.changed = preview_state.pending = -1;
  // The loop is written out instead of calling run_pass because the compositor has to be checked
  // after every step, not just at the end.
  for (int32_t guard = 0; preview_state.pending && guard < 1000; ++guard) {
    preview_render();
    // Nothing of a refreshed band is left for the compositor's idle task, which the dialog's loop
    // does not run.
    EXPECT_EQ(render_state[image].done, -1) << "after the band up to row " << preview_state.row_cursor;
    EXPECT_EQ(render_backlog_count(image), 0);
  }
  // Only the visible rows are processed, 600 of 700: four steps of 128 make 512, and the last
  // takes the remaining 88.
  EXPECT_EQ(preview_state.row_cursor, 600);
}

TEST_F(LivePreview, AViewOutsideTheImageRunsNoPassAndTakesNoBackup) {
  const int32_t image = random_image(layout_named("rgb8"), 40, 40);
  window_for(image, 300, 20, 500, 200, 310, 40, 349, 79);
  // Scrolled to 500 on a 40-row image, the view shares no row with it. The pass must then end at
  // once, since pending left set would keep asking for steps.
  image_table[image].scroll_y = 500;
  preview_begin(image, preview_test_row, nullptr, 0);
  preview_state.changed = preview_state.pending = -1;
  preview_render();
  EXPECT_EQ(preview_state.pending, 0);
  EXPECT_EQ(preview_state.backup, 0);
  EXPECT_TRUE(preview_test_calls.empty());
}

TEST_F(LivePreview, ZoomedOutByThreeAndFiveTheStepsAre129And130Rows) {
  for (auto [zoom, rows] : {std::pair{-3, 129}, std::pair{-5, 130}}) {
    const int32_t image = random_image(layout_named("rgb8"), 20, 1000);
    image_table[image].zoom = zoom;
    // The map is shared by both zooms, and its size is the number of distinct rows touched, so it
    // has to be emptied before each step is measured.
    preview_test_calls.clear();
    preview_begin(image, preview_test_row, nullptr, 0);
    preview_state.changed = preview_state.pending = -1;
    preview_render();
    EXPECT_EQ(int32_t(preview_test_calls.size()), rows) << "zoom " << zoom;
    preview_end(-1);
  }
}

TEST_F(LivePreview, AWebViewTabOtherThanOriginalSwitchesToOriginal) {
  const int32_t image = random_image(layout_named("rgb8"), 20, 20);
  image_table[image].web_views = 1;
  image_table[image].view_tab = 2;
  preview_begin(image, preview_test_row, nullptr, 0);
  // Tab 1 is the Original tab, and the switch happens in preview_begin itself, before any pass has
  // run.
  EXPECT_EQ(image_table[image].view_tab, 1);
}

TEST_F(LivePreview, AnImageWithARunningEffectIsRefused) {
  const int32_t image = random_image(layout_named("rgb8"), 20, 20);
  effect_jobs[image].active = -1;
  image_adjust_levels(image, false);
  // The job flag is a global, so it is cleared as soon as the call returns, before the checks, and
  // the image no longer counts as busy.
  effect_jobs[image].active = 0;
  EXPECT_FALSE(window_in_use(adjust_window));
  EXPECT_EQ(shown_messages().size(), 1u);
  EXPECT_EQ(steps(image), 0);
}

}  // namespace
