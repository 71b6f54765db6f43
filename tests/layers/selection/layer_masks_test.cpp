// Layer masks: added filled or from the selection (one undo restores an overwritten mask and the
// selection), applied into every layout's transparency, inverted, removed with its undo; mask files
// of the exact length that load back, and every bad file refused with its message before anything
// changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layers/selection/layer_masks.h"
#include "selection_fixture.h"
#include "support/tempdir.h"

namespace {

// Every test drives the mask commands against the global image and history tables, then compares
// raw plane bytes, so results are exact rather than approximate. A mask holds one byte per pixel,
// where 255 shows the layer and 0 hides it. Images and masks are set up first through helpers, the
// command runs, and undo is then called to prove that the earlier bytes return. File tests build
// the expected bytes with mask_file, independently of the saver, so a save and load that agree on
// a wrong format still fail.
class LayerMasks : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    redraw_busy = -1;
  }
  ttempdir dir;
  // A mask file's bytes: the magic, the sides, the rows.
  static std::string mask_file(int32_t w, int32_t h, const tbytes& rows, bool with_1a = true) {
    return plane_file_bytes(std::string("Gavro32_Mask") + (with_1a ? "\x1A" : ""), w, h, rows);
  }
};

}  // namespace

TEST_F(LayerMasks, ShowAllHideAllAndFromSelectionOverAMaskWithOneUndoForBoth) {
  for (const int32_t fill : {255, 0}) {
    const int32_t image = rgb_image(5, 4, {80});
    addlayermask(fill);
    EXPECT_EQ(mask_bytes(image, 1), tbytes(20, uint8_t(fill)));
    EXPECT_EQ(image_table[image].edit_target, edit_target_mask);
    EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_mask_added});
  }

  const int32_t image = rgb_image(5, 4, {80});
  give_mask(image, 1, tbytes(20, 77));
  tbytes sel(3 * 2, 200);
  // The box starts at (1, 1) and is 3 wide and 2 high, so on a 5-wide image it covers indices 6 to
  // 8 and 11 to 13. The old 77 must vanish everywhere, because the selection replaces the mask and
  // isn't blended with it.
  set_selection(image, 1, 1, 3, 2, sel);
  addlayermask_selection();
  tbytes expected(20, 0);
  for (int32_t y = 1; y < 3; ++y)
    for (int32_t x = 1; x < 4; ++x) expected[size_t(y) * 5 + x] = 200;
  EXPECT_EQ(mask_bytes(image, 1), expected) << "0 outside the selection's box";
  EXPECT_FALSE(image_table[image].has_selection);
  // One command leaves two history records, yet the single undo below must take back both and
  // bring the count to 0.
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_selection, undo_kind_pixels}));
  undo(image);
  EXPECT_EQ(undo_history[image].step_count, 0) << "span 2";
  EXPECT_EQ(mask_bytes(image, 1), tbytes(20, 77));
  ASSERT_TRUE(image_table[image].has_selection);
  EXPECT_EQ(selection_bytes(image), sel);
}

TEST_F(LayerMasks, ApplyAddsTheHiddenShareToTheTransparencyOfEveryLayout) {
  for (const ttestlayout& lay : test_layouts) {
    SCOPED_TRACE(lay.name);
    const int32_t image = create_image_depth(3, 1, "t", 72.0f, 0, lay.model, lay.depth);
    const int32_t l = layer_on_top(image, 3, 1);
    tbytes pixels(size_t(3 * lay.bpp), 7);
    for (int32_t x = 0; x < 3; ++x) pixels[size_t(x * lay.bpp + lay.t)] = 100;
    write_plane(image_layer(image, l)->pixels, pixels);
    give_mask(image, l, {200, 255, 0});
    current_image = image;
    applylayermask(image);
    const tbytes after = layer_bytes(image, l);
    // The mask's hidden part is added, not multiplied: 100 + (255 - 200) = 155. For mask 0 the sum
    // would be 355, so it has to stop at 255 instead of wrapping to 99.
    EXPECT_EQ(after[size_t(lay.t)], 155) << "T 100 under 200";
    EXPECT_EQ(after[size_t(lay.bpp + lay.t)], 100) << "255 leaves it";
    EXPECT_EQ(after[size_t(2 * lay.bpp + lay.t)], 255) << "0 hides it";
    EXPECT_EQ(after[0], 7) << "the colour stays";
    EXPECT_FALSE(image_layer(image, l)->has_mask);
    // Applying changes the pixels and drops the mask, and it takes two undo calls to get both
    // back.
    undo(image);
    undo(image);
    EXPECT_EQ(layer_bytes(image, l), pixels);
    EXPECT_EQ(mask_bytes(image, l), (tbytes{200, 255, 0})) << "the mask comes back";
  }
}

TEST_F(LayerMasks, InvertTwiceRestoresAndRemoveAsksAndComesBackWithUndo) {
  const int32_t image = rgb_image(4, 2, {80});
  const tbytes mask{0, 1, 2, 3, 250, 251, 254, 255};
  give_mask(image, 1, mask);
  invertlayermask(image);
  // Each byte v becomes 255 - v, so 250 gives 5, and a second pass is lossless.
  EXPECT_EQ(mask_bytes(image, 1), (tbytes{255, 254, 253, 252, 5, 4, 1, 0}));
  invertlayermask(image);
  EXPECT_EQ(mask_bytes(image, 1), mask);

  // The answer is set before the command because removal asks first; a refusal must leave the mask
  // in place.
  answer_no();
  removelayermask();
  EXPECT_TRUE(image_layer(image, 1)->has_mask);
  answer_yes();
  removelayermask();
  EXPECT_FALSE(image_layer(image, 1)->has_mask);
  undo(image);
  EXPECT_EQ(mask_bytes(image, 1), mask);
}

TEST_F(LayerMasks, AMaskFileHasTheExactLengthAndLoadsBackIdentical) {
  const int32_t image = rgb_image(640, 480, {80});
  tbytes mask(640 * 480);
  // Adding the row number makes neighbouring rows differ: 640 * 7 is 128 modulo 256, so without it
  // every second row would be identical and a misplaced row could go unnoticed.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = uint8_t(i * 7 + i / 640);
  give_mask(image, 1, mask);
  const std::string path = dir.file("m.gvm");
  ASSERT_TRUE(save_mask_file(image, path.c_str()));
  const std::string bytes = read_file_bytes(path);
  // 12 magic letters, the 0x1A byte, two 4-byte sides and 307200 mask bytes make 307221.
  EXPECT_EQ(bytes.size(), 307221u);
  EXPECT_EQ(bytes, mask_file(640, 480, mask));

  const int32_t other = rgb_image(640, 480, {90});
  const int32_t steps = undo_history[other].step_count;
  ASSERT_TRUE(load_mask_file(other, path.c_str()));
  EXPECT_EQ(mask_bytes(other, 1), mask);
  EXPECT_EQ(image_table[other].edit_target, edit_target_mask) << "a new mask is edited";
  EXPECT_EQ(undo_history[other].step_count, steps) << "no history step";
  EXPECT_TRUE(take_messages().empty());
}

TEST_F(LayerMasks, BadMaskFilesAreRefusedWithTheirMessageAndChangeNothing) {
  const int32_t image = rgb_image(480, 640, {80});
  const std::string path = dir.file("bad.gvm");
  const std::string corrupt = "File corrupt or not Gavro Atelier mask file.";
  struct tcase {
    std::string bytes, text;
  };
  // The first case has the same pixel count as the image, so only comparing each side catches it.
  // The third passes the header checks and runs out one byte before the end of its rows.
  std::vector<tcase> cases = {
      {mask_file(640, 480, tbytes(640 * 480, 1)), "Mask has different resolution than current layer. (640x480)"},
      {mask_file(480, 640, tbytes(480 * 640, 1), false), corrupt},
      {mask_file(480, 640, tbytes(480 * 640 - 1, 1)), "Error reading from file."},
      {mask_file(-1, 640, {}), "Mask has different resolution than current layer. (-1x640)"},
      {mask_file(0, 640, {}), "Mask has different resolution than current layer. (0x640)"},
      {mask_file(70000, 70000, tbytes(10, 1)), "Mask has different resolution than current layer. (70000x70000)"},
      // Products that wrap in 32 bits (to 0, and to 1).
      {mask_file(65536, 65536, {}), "Mask has different resolution than current layer. (65536x65536)"},
      {mask_file(-1, -1, {1}), "Mask has different resolution than current layer. (-1x-1)"},
  };
  const std::string whole = mask_file(480, 640, {});
  // The header is 21 bytes, so cuts of 0 to 20 cover the empty file and every partial header.
  for (size_t cut = 0; cut < 21; ++cut) cases.push_back({whole.substr(0, cut), corrupt});
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.bytes.size()));
    write_file_bytes(path, c.bytes);
    EXPECT_FALSE(load_mask_file(image, path.c_str()));
    // Comparing the whole list also rejects a second message. The same image serves all cases, so
    // a mask left behind by one would show.
    EXPECT_EQ(take_messages(), std::vector<std::string>{c.text});
    EXPECT_FALSE(image_layer(image, 1)->has_mask);
    EXPECT_EQ(image_layer(image, 1)->mask, 0);
    EXPECT_EQ(image_table[image].edit_target, edit_target_layer);
  }
}
