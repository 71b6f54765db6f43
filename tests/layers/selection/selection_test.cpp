// The selection commands: grow and shrink against the disc's own definition and ImageMagick's
// Disk:5, select all, deselect, invert and reselect with their history, arrow moves and the box
// after them, flips and alignment, and the mask variants.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/run/main_loop_hooks.h"
#include "layers/selection/selection.h"
#include "layers/window/layers_setup.h"
#include "selection_fixture.h"

namespace {

// Runs the selection commands on small images and compares the resulting bytes with values worked
// out by hand or with a reference picture from convert. Masks go straight into the image's record,
// so a step in undo_history or a copy in last_selection comes from a command. Some commands are
// called directly, others through their hooks after init_proc1, and undo then checks that recorded
// steps bring the earlier state back.
class Selection : public LayerDesktop {};

int32_t count_of(const tbytes& b, uint8_t v) { return static_cast<int32_t>(std::count(b.begin(), b.end(), v)); }

}  // namespace

TEST_F(Selection, GrowingOnePixelGivesTheDiscAndShrinkingKeepsAFullBoxButRemovesASmallSquare) {
  const int32_t image = rgb_image(21, 21, {100});
  tbytes one(21 * 21, 0);
  one[10 * 21 + 10] = 255;
  set_selection(image, 0, 0, 21, 21, one);
  selection_grow(image, 0, false);
  const tbytes grown = selection_bytes(image);
  EXPECT_EQ(count_of(grown, 255), 81);
  for (int32_t y = 0; y < 21; ++y)
    for (int32_t x = 0; x < 21; ++x) {
      const int32_t dx = x - 10, dy = y - 10;
      // The disc has radius 5 with its rim included: the offset (3, 4) gives 9 + 16 = 25 and is
      // selected, (4, 4) gives 32 and is not. That makes the 81 pixels counted above.
      ASSERT_EQ(grown[size_t(y) * 21 + x], dx * dx + dy * dy <= 25 ? 255 : 0) << x << "," << y;
    }
  EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_selection});
  EXPECT_EQ(undo_history[image].steps[0].description.view(), "selection grow");
  ASSERT_TRUE(last_selection[image].present) << "the copy for Reselect";

  set_selection(image, 0, 0, 21, 21, tbytes(21 * 21, 255));
  // Shrinking takes the smallest byte under the disc. Were pixels beyond the box read as 0, a
  // border 5 pixels wide would be cleared here.
  selection_shrink(image, 0, false);
  EXPECT_EQ(count_of(selection_bytes(image), 255), 21 * 21) << "the edges repeat";

  tbytes square(30 * 30, 0);
  for (int32_t y = 10; y < 20; ++y)
    for (int32_t x = 10; x < 20; ++x) square[size_t(y) * 30 + x] = 255;
  set_selection(image, -4, -4, 30, 30, square);
  // The disc is 11 pixels across and the square only 10, so the disc never lies wholly on selected
  // bytes and nothing is left.
  selection_shrink(image, 0, false);
  EXPECT_EQ(count_of(selection_bytes(image), 0), 30 * 30);
  undo(image);
  EXPECT_EQ(selection_bytes(image), square);
}

TEST_F(Selection, GrowAndShrinkOfRandomMasksEqualImageMagicksDiskFive) {
  std::mt19937 rng(1102);
  ttempdir dir;
  struct tcase {
    int32_t w, h;
    bool grow;
  };
  // Boxes narrower than the 11-pixel disc, down to a single pixel, make it hang over opposite
  // edges at once, so the edge rule has to match convert's too.
  for (const tcase c : {tcase{37, 23, true}, tcase{37, 23, false}, tcase{5, 40, true}, tcase{64, 3, false},
                        tcase{1, 1, true}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.grow ? " grow" : " shrink"));
    const int32_t image = rgb_image(c.w, c.h, {10});
    tbytes mask(size_t(c.w) * c.h);
    // Sparse bright spots on a varied ground, so both operations move many bytes.
    for (uint8_t& b : mask) b = rng() % 9 == 0 ? uint8_t(rng()) : uint8_t(rng() % 60 + (c.grow ? 0 : 180));
    set_selection(image, 0, 0, c.w, c.h, mask);
    write_pnm(dir.file("in.pgm"), c.w, c.h, 1, mask);
    run_convert(dir.file("in.pgm"), c.grow ? "-morphology Dilate Disk:5" : "-morphology Erode Disk:5",
                dir.file("out.pgm"));
    (c.grow ? selection_grow : selection_shrink)(image, 0, false);
    EXPECT_EQ(selection_bytes(image), read_pnm(dir.file("out.pgm")));
  }
}

TEST_F(Selection, SelectAllDeselectInvertAndReselectRecordTheirStepsAndKeepTheCopy) {
  init_proc1();
  const int32_t image = rgb_image(6, 4, {50});
  call_hook(selectall_hook, image);
  ASSERT_TRUE(image_table[image].has_selection);
  EXPECT_EQ(selection_bytes(image), tbytes(24, 255));
  EXPECT_FALSE(last_selection[image].present) << "there was no selection to keep";

  tbytes some(24, 0);
  some[5] = 200;
  set_selection(image, 0, 0, 6, 4, some);
  call_hook(invertselection_hook, image);
  tbytes inverted(24, 255);
  inverted[5] = 55;
  EXPECT_EQ(selection_bytes(image), inverted);
  EXPECT_EQ(plane_bytes(last_selection[image].mask), some) << "the copy is the selection before";

  call_hook(deselect_hook, image);
  EXPECT_FALSE(image_table[image].has_selection);
  EXPECT_EQ(image_table[image].selection_mask, 0);
  // Deselecting kept the inverted mask as the copy. Reselecting hands that mask to the image
  // instead of duplicating it, so the copy is marked absent.
  call_hook(reselect_hook, image);
  ASSERT_TRUE(image_table[image].has_selection);
  EXPECT_EQ(selection_bytes(image), inverted);
  EXPECT_FALSE(last_selection[image].present) << "the image owns the kept mask now";

  std::vector<std::string> steps;
  for (int32_t s = 0; s < undo_history[image].step_count; ++s)
    steps.emplace_back(undo_history[image].steps[s].description.view());
  EXPECT_EQ(steps, (std::vector<std::string>{"select all", "invert selection", "deselect", "reselect"}));
  undo(image);
  EXPECT_FALSE(image_table[image].has_selection) << "undoing the reselect";
  undo(image);
  EXPECT_EQ(selection_bytes(image), inverted) << "undoing the deselect";
}

TEST_F(Selection, AfterArrowMovesSelectAllCoversOnlyTheMovedBoxAndADragWidensIt) {
  init_proc1();
  const int32_t image = rgb_image(8, 6, {50});
  set_selection(image, 0, 0, 8, 6, tbytes(48, 0));
  // The two moves put the box at (3, -2), over image columns 3 to 10 and rows -2 to 3. They stay
  // two steps in the history and are not merged.
  call_hook(selection_move_hook, image, 3, 0);
  call_hook(selection_move_hook, image, 0, -2);
  EXPECT_EQ(image_table[image].selection_x, 3);
  EXPECT_EQ(image_table[image].selection_y, -2);
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_selection_moved, undo_kind_selection_moved}));
  selectall(image);
  const tbytes all = selection_bytes(image);
  // Only box columns 0 to 4 (image 3 to 7) and rows 2 to 5 (image 0 to 3) lie on the image, and
  // select all writes only there.
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(all[size_t(y) * 8 + x], x < 5 && y >= 2 ? 255 : 0) << x << "," << y << ": image part of the box";
  EXPECT_EQ(selection_get_pixel(image, 0, 0), 0) << "the image's left columns lie outside the box";

  // The box becomes the smallest one around itself and the image: columns 0 to 10 and rows -2 to
  // 5, so 11 x 8 at (0, -2). The added pixels start unselected.
  selection_extend_to_image(image);
  const timagerecord& r = image_table[image];
  EXPECT_EQ((std::vector<int32_t>{r.selection_x, r.selection_y, r.selection_width, r.selection_height}),
            (std::vector<int32_t>{0, -2, 11, 8}));
  EXPECT_EQ(selection_get_pixel(image, 4, 0), 255) << "the bytes keep their image places";
  EXPECT_EQ(selection_get_pixel(image, 0, 0), 0);
  selectall(image);
  EXPECT_EQ(selection_get_pixel(image, 0, 0), 255) << "now every image pixel lies in the box";

  set_selection(image, 0, 0, 8, 6, tbytes(48, 9));
  const int32_t steps = undo_history[image].step_count;
  // The move leaves the box wholly left of the image, at columns -10 to -3. Had it recorded no
  // step, undo would have taken an earlier one and step_count would end one lower.
  selection_move(image, -10, 1);
  undo(image);
  EXPECT_EQ(undo_history[image].step_count, steps);
  EXPECT_EQ(r.selection_x, 0);
  EXPECT_EQ(r.selection_y, 0);
}

TEST_F(Selection, FlipsMirrorTheBytesAndTheBoxAndAlignMovesTheSelectedSquare) {
  const int32_t image = rgb_image(10, 6, {50});
  tbytes bytes(4 * 3);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i + 1);
  set_selection(image, 1, 2, 4, 3, bytes);
  selection_flip_horiz(image);
  // The box is mirrored within the image, not within itself: the 1 free column on its left ends up
  // on its right, which puts the corner at 5.
  EXPECT_EQ(image_table[image].selection_x, 10 - 1 - 4);
  EXPECT_EQ(selection_bytes(image), (tbytes{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}));
  selection_flip_vert(image);
  EXPECT_EQ(image_table[image].selection_y, 6 - 2 - 3);
  EXPECT_EQ(selection_bytes(image), (tbytes{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));

  // A 3 x 2 square of selected bytes at (2, 1) of a box that is the image.
  const int32_t wide = rgb_image(20, 10, {50});
  struct tcase {
    int32_t mode, x, y;
  };
  // x and y are where the square's corner must land. Mode 1 centres it both ways, 2 only across
  // and 3 only down; 4 to 7 take it to the left, right, top and bottom edge. Across, (20 - 3) / 2
  // = 8.5 comes out as 9; the right edge gives 20 - 3 = 17.
  for (const tcase c : {tcase{1, 9, 4}, tcase{2, 9, 1}, tcase{3, 2, 4}, tcase{4, 0, 1}, tcase{5, 17, 1},
                        tcase{6, 2, 0}, tcase{7, 2, 8}}) {
    tbytes square(200, 0);
    for (int32_t y = 1; y < 3; ++y)
      for (int32_t x = 2; x < 5; ++x) square[size_t(y) * 20 + x] = 255;
    set_selection(wide, 0, 0, 20, 10, square);
    // selection_align takes only the mode, so the image has to reach it through current_image.
    current_image = wide;
    selection_align(c.mode);
    // The square sits at (2, 1) within the box, so the box's corner is the target less that: (0,
    // -1) for mode 6.
    EXPECT_EQ(image_table[wide].selection_x, c.x - 2) << "mode " << c.mode;
    EXPECT_EQ(image_table[wide].selection_y, c.y - 1) << "mode " << c.mode;
  }
}

TEST_F(Selection, GrowOnALayerMaskEditsTheMaskAndOneUndoRestoresIt) {
  const int32_t image = rgb_image(15, 15, {50});
  tbytes mask(225, 0);
  mask[7 * 15 + 7] = 255;
  give_mask(image, 1, mask);
  // Layer 1 with true sends the work to that layer's mask instead of the selection. The centre (7,
  // 7) is more than 5 pixels from the edges of the 15 x 15 mask, so the whole disc of 81 fits.
  selection_grow(image, 1, true);
  EXPECT_EQ(image_table[image].edit_target, edit_target_mask);
  EXPECT_EQ(count_of(mask_bytes(image, 1), 255), 81);
  EXPECT_FALSE(image_table[image].has_selection) << "the selection is not touched";
  EXPECT_EQ(undo_history[image].steps[0].description.view(), "expand mask");
  undo(image);
  EXPECT_EQ(mask_bytes(image, 1), mask);
}
