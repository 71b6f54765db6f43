// Web slices: what image_slice_add keeps, drawing the first slice, file names, slices from guides
// and their undo, and the handle drag that carries the neighbour along.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_tools.h"
#include "image/undo/undo_store.h"
#include "services/web/slice_tool.h"
#include "services/web/web_hooks.h"
#include "support/event_script.h"
#include "web_fixture.h"

namespace {

// Runs the slice code against a scripted desktop and compares the image's slice list with literal
// rectangles, whose right and bottom edges are inclusive. Tests that draw or drag queue a press, a
// motion and a release first and then call slice_tool, so the events are waiting when the tool
// looks for them. slice_mode, slice_style and web_format are globals the tests set before acting.
// The undo checks count steps as well as contents: one undo must take back a whole action.
class Slices : public WebTest {};

TEST_F(Slices, AddKeepsOrderedRectanglesInsideTheImageAndOnlyOnce) {
  struct tcase {
    const char* what;
    tbox asked;
    bool added;
    tbox kept;
  };
  // The rows run in order on one image, so their order matters: "duplicate" is refused because
  // "inside" has just added the same box. A refused row leaves kept empty, as it is never read.
  const tcase cases[] = {
      {"reversed across", {50, 10, 40, 20}, false, {}},     {"reversed down", {10, 50, 20, 40}, false, {}},
      {"right of the image", {100, 0, 120, 10}, false, {}}, {"below the image", {0, 100, 10, 120}, false, {}},
      {"left of the image", {-20, 0, -1, 10}, false, {}},   {"clamped", {-5, -7, 130, 140}, true, {0, 0, 99, 99}},
      {"inside", {10, 20, 30, 40}, true, {10, 20, 30, 40}}, {"duplicate", {10, 20, 30, 40}, false, {}},
  };
  open(100, 100);
  for (const tcase& c : cases) {
    const int32_t before = rec().slice_count;
    image_slice_add(image, c.asked[0], c.asked[1], c.asked[2], c.asked[3]);
    if (!c.added) {
      EXPECT_EQ(rec().slice_count, before) << c.what;
      // The first refusals leave the list empty, so the checks below, which read its last slice,
      // must be skipped.
      continue;
    }
    ASSERT_EQ(rec().slice_count, before + 1) << c.what;
    EXPECT_EQ(slices().back(), c.kept) << c.what;
    EXPECT_EQ(rec().current_slice, rec().slice_count) << c.what;
    const tslicerecord& s = rec().slices[rec().slice_count - 1];
    EXPECT_EQ(s.texts[0].view(), "slice" + std::to_string(rec().slice_count)) << c.what;
    EXPECT_EQ(s.texts[3].view(), std::string(1, '\x01')) << c.what;
    EXPECT_EQ(s.transparent_index, 65535) << c.what;
  }
}

TEST_F(Slices, TheFirstSliceDrawnSplitsTheWholeImageIntoAtMostFivePiecesWithTheDrawnOneCurrentAndLast) {
  open(100, 100);
  slice_mode = 1;
  slice_style = 1;
  const auto [px, py] = at(30, 30);
  press_now(px, py);
  script_motion(px + 10, py + 10);
  script_release(px + 29, py + 29);
  slice_tool(image, 30, 30);
  // The pieces tile the image without overlap: the top strip takes the full width, left and right
  // run from row 30 to the bottom, and the piece below fills the gap between them. Their areas are
  // 3000 + 2100 + 2800 + 1200 + 900 = 10000 pixels.
  const std::vector<tbox> expected = {
      {0, 0, 99, 29}, {0, 30, 29, 99}, {60, 30, 99, 99}, {30, 60, 59, 99}, {30, 30, 59, 59}};
  EXPECT_EQ(slices(), expected);
  EXPECT_EQ(rec().current_slice, 5);
  EXPECT_EQ(show_slices, -1);
  // The whole drawing is one step.
  undo();
  EXPECT_EQ(rec().slice_count, 0);
}

TEST_F(Slices, FileNamesTakeTheImageNameWithoutItsExtensionAndOnlySafeCharacters) {
  EXPECT_EQ(slice_file_name("photo.png", 3, "*.gif"), "photos3.gif");
  EXPECT_EQ(slice_file_name("my \"<&photo.png", 3, "*.jpg,jpe,jpeg"), "myphotos3.jpg");
  // The cut is at the last dot, here inside the second "..", which leaves "../."; dropping the
  // slash gives "...".
  EXPECT_EQ(slice_file_name("../../etc/passwd", 1, "*.gif"), "...s1.gif");
  EXPECT_EQ(slice_file_name("noext", 12, ""), "noexts12");
  open(100, 100);
  rec().name = "photo.png";
  // The fixture registers a single web format, GIF with "*.gif", and leaves web_format at 0. With
  // 1, the added slices take that ending and carry 1 as their output_format.
  web_format = 1;
  image_slice_add(image, 0, 0, 9, 9);
  image_slice_add(image, 10, 0, 19, 9);
  image_slice_add(image, 20, 0, 29, 9);
  EXPECT_EQ(rec().slices[2].file_name.view(), "photos3.gif");
  EXPECT_EQ(rec().slices[2].output_format, 1);
}

TEST_F(Slices, GuidesMakeOneSlicePerCellDroppingEmptyCellsAndOneUndoRestoresTheList) {
  open(100, 80);
  image_slice_add(image, 0, 0, 9, 9);
  // Out of order and with a repeat on purpose: the cuts must come out as 30 and 70, and the cell
  // between the two guides at 30 has no width and is dropped.
  for (int32_t x : {70, 30, 30}) add_guide(3, x);
  image_slice_fromguides(image);
  const std::vector<tbox> expected = {{0, 0, 9, 9}, {0, 0, 29, 79}, {30, 0, 69, 79}, {70, 0, 99, 79}};
  EXPECT_EQ(slices(), expected);
  EXPECT_EQ(rec().current_slice, 4);
  undo();
  EXPECT_EQ(slices(), std::vector<tbox>({{0, 0, 9, 9}}));
}

TEST_F(Slices, ClearAndFromLayerAreEachOneStep) {
  open(60, 40);
  image_slice_fromlayer(image);
  EXPECT_EQ(slices(), std::vector<tbox>({{0, 0, 59, 39}}));
  image_slice_clear(image);
  EXPECT_EQ(rec().slice_count, 0);
  EXPECT_EQ(rec().current_slice, 0);
  undo();
  EXPECT_EQ(slices(), std::vector<tbox>({{0, 0, 59, 39}}));
  undo();
  EXPECT_EQ(rec().slice_count, 0);
}

TEST_F(Slices, DeletingTheCurrentLastSliceKeepsTheCurrentNumberWithinTheList) {
  open(100, 100);
  image_slice_add(image, 0, 0, 9, 9);
  image_slice_add(image, 10, 0, 19, 9);
  ASSERT_EQ(rec().current_slice, 2);
  image_slice_delete(image, 2);
  // Slice numbers count from 1, so 0 means that no slice is current.
  EXPECT_EQ(rec().current_slice, 1);
  image_slice_delete(image, 1);
  EXPECT_EQ(rec().current_slice, 0);
}

// Two slices sharing an edge, the first current; a drag of one of its handles from image point
// (hx, hy) to (tx, ty).
struct tdragcase {
  const char* what;
  Slices::tbox first, second;
  int32_t hx, hy, tx, ty;
  // The whole list expected after the release, in slice order, with the dragged slice first.
  std::vector<Slices::tbox> after;
};

TEST_F(Slices, ADraggedSharedEdgeMovesTheNeighbourAndEndsInOrderInsideTheImage) {
  // Moving the right edge from 49 to 70 puts the neighbour's left edge at 71. A top edge taken to
  // 70, past the bottom at 49, swaps the two into 49 to 70 and leaves the neighbour alone. A drag
  // to 130 stops at 99, and the neighbour keeps one column, 99 to 99.
  const tdragcase cases[] = {
      {"right edge", {0, 0, 49, 99}, {50, 0, 99, 99}, 49, 50, 70, 50, {{0, 0, 70, 99}, {71, 0, 99, 99}}},
      {"bottom edge", {0, 0, 99, 49}, {0, 50, 99, 99}, 50, 49, 50, 20, {{0, 0, 99, 20}, {0, 21, 99, 99}}},
      {"top past the bottom", {0, 0, 99, 49}, {0, 50, 99, 99}, 50, 0, 50, 70, {{0, 49, 99, 70}, {0, 50, 99, 99}}},
      {"right edge out of the image",
       {0, 0, 49, 99},
       {50, 0, 99, 99},
       49,
       50,
       130,
       50,
       {{0, 0, 99, 99}, {99, 0, 99, 99}}},
  };
  slice_mode = 2;
  for (const tdragcase& c : cases) {
    open(100, 100);
    image_slice_add(image, c.first[0], c.first[1], c.first[2], c.first[3]);
    image_slice_add(image, c.second[0], c.second[1], c.second[2], c.second[3]);
    // Adding a slice makes it current, so the first must be chosen again before one of its handles
    // is dragged.
    rec().current_slice = 1;
    const auto [px, py] = at(c.hx, c.hy);
    const auto [qx, qy] = at(c.tx, c.ty);
    press_now(px, py);
    script_motion((px + qx) / 2, (py + qy) / 2);
    script_release(qx, qy);
    slice_tool(image, c.hx, c.hy);
    EXPECT_EQ(slices(), c.after) << c.what;
    undo();
    EXPECT_EQ(slices(), std::vector<tbox>({c.first, c.second})) << c.what;
  }
}

TEST_F(Slices, SelectModePicksAnotherSliceByItsInsideAndIgnoresEdgesAndEmptyClicks) {
  open(100, 100);
  web_format = 1;
  image_slice_add(image, 0, 0, 49, 99);
  image_slice_add(image, 50, 0, 99, 99);
  rec().slices[0].dither_method = 3;
  slice_mode = 2;
  // Static, so that the lambda can count without capturing anything.
  static int32_t fits = 0;
  web_tools_fit_hook = [] { ++fits; };
  const int32_t steps = undo_history[image].step_count;
  slice_tool(image, 10, 40);
  EXPECT_EQ(rec().current_slice, 1);
  EXPECT_EQ(web_dither, 3);
  EXPECT_EQ(fits, 1) << "the Web tools window fits the selected slice's format";
  // The hook is global and would otherwise still be called after this test.
  web_tools_fit_hook = nullptr;
  slice_tool(image, 50, 40);  // on the second slice's edge: not strictly inside
  EXPECT_EQ(rec().current_slice, 1);
  EXPECT_EQ(undo_history[image].step_count, steps);
}

TEST_F(Slices, TheDrawingStylesConstrainOrFixTheRectangle) {
  struct tcase {
    const char* what;
    int32_t style;
    int32_t press_x, press_y, release_x, release_y;
    tbox drawn;
  };
  // Style 1 sorts the corners of a reversed drag. Style 2 takes the width of 30 for the height
  // too, so y ends at 40 although the pointer stopped at 20. Style 3 ignores the press point and
  // centres on the release: 50 - 10 = 40 to 59 across, 50 - 5 = 45 to 54 down.
  const tcase cases[] = {
      {"normal, dragged up and left", 1, 50, 50, 30, 20, {30, 20, 50, 50}},
      {"constrained: as high as wide", 2, 10, 10, 40, 20, {10, 10, 40, 40}},
      {"fixed 20 x 10 around the pointer", 3, 10, 10, 50, 50, {40, 45, 59, 54}},
  };
  slice_mode = 1;
  slice_fixed_width = 20;
  slice_fixed_height = 10;
  for (const tcase& c : cases) {
    open(100, 100);
    // With a slice already there, the drawn one is not the first, which would split the image into
    // pieces.
    image_slice_add(image, 0, 0, 99, 99);
    slice_style = c.style;
    const auto [px, py] = at(c.press_x, c.press_y);
    const auto [qx, qy] = at(c.release_x, c.release_y);
    press_now(px, py);
    script_motion((px + qx) / 2, (py + qy) / 2);
    script_release(qx, qy);
    slice_tool(image, c.press_x, c.press_y);
    EXPECT_EQ(slices().back(), c.drawn) << c.what;
    EXPECT_EQ(rec().current_slice, rec().slice_count) << c.what;
  }
}

}  // namespace
