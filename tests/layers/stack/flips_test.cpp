// Flips and alignment: a single flip keeps an odd width's middle column, two flips give the layer
// back exactly, one undo takes a flip back; flipping every layer mirrors pixels, masks and places
// and empties the history; the Edit menu's flip folds the cut-and-paste into its undo; alignment
// by mode with its undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layers/stack/flips.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/layers_hooks.h"
#include "layers_fixture.h"

namespace {

// Layers here carry random colours, so that a pixel landing in the wrong place is noticed, and a
// fixed seed repeats them on each run.
class Flips : public LayerDesktop {
 protected:
  std::mt19937 rng{106};
  void TearDown() override {
    // The hook is global and outlives the test, so a function set by one test would still run in
    // the next one.
    layer_cutnpaste_hook = nullptr;
    LayerDesktop::TearDown();
  }
  // An opaque layer of random colours of the size at (x, y) on top.
  int32_t opaque_layer(int32_t image, int32_t w, int32_t h, int32_t x, int32_t y) {
    const int32_t l = layer_on_top(image, w, h, x, y);
    tbytes p = random_pixels(test_layouts[0], int64_t{w} * h, rng);
    for (size_t i = 3; i < p.size(); i += 4) p[i] = 0;
    write_plane(image_layer(image, l)->pixels, p);
    // The pixels were written straight into the plane, so a content box kept from before would no
    // longer match them.
    forget_content_box(image, l);
    return l;
  }
  // Reads the four bytes of a pixel as one number, so one comparison covers colour and
  // transparency. Here w is the width of the layer's block, not of the image, and the caller must
  // keep x and y inside that block.
  static uint32_t pixel(const tbytes& p, int32_t w, int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, &p[(size_t(y) * w + x) * 4], 4);
    return v;
  }
};

}  // namespace

TEST_F(Flips, AFlipMirrorsTwoGiveTheLayerBackAndOneUndoTakesItBack) {
  for (const bool horizontal : {true, false}) {
    const int32_t image = rgb_image(10, 9, {});
    // 13 x 11 at (-3, -1): odd sides, covering the image, so the refit leaves the block alone.
    const int32_t l = opaque_layer(image, 13, 11, -3, -1);
    const tbytes before = layer_bytes(image, l);
    void (*flip)(bool) = horizontal ? image_flip_horiz : image_flip_vert;
    flip(false);
    const tbytes once = layer_bytes(image, l);
    const tlayerrecord& r = *image_layer(image, l);
    // A flip mirrors the block's place within the image: the new x is image width - layer width -
    // old x, here 10 - 13 + 3 = 0. Vertically 9 - 11 + 1 = -1, the place it had before.
    EXPECT_EQ(horizontal ? r.x : r.y, horizontal ? 10 - 13 + 3 : 9 - 11 + 1);
    // Column x takes its pixel from 12 - x and row y from 10 - y. With odd sides the middle maps
    // to itself: 12 - 6 = 6 and 10 - 5 = 5.
    for (int32_t y = 0; y < 11; ++y)
      for (int32_t x = 0; x < 13; ++x)
        ASSERT_EQ(pixel(once, 13, x, y), horizontal ? pixel(before, 13, 12 - x, y) : pixel(before, 13, x, 10 - y))
            << x << "," << y;
    EXPECT_EQ(pixel(once, 13, 6, 5), pixel(before, 13, 6, 5)) << "the middle stays";
    EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_layer_replaced}));
    EXPECT_EQ(undo_history[image].steps[0].description.view(), horizontal ? "horizontal flip" : "vertical flip");

    flip(false);
    EXPECT_EQ(layer_bytes(image, l), before);
    EXPECT_EQ(image_layer(image, l)->x, -3);
    EXPECT_EQ(image_layer(image, l)->y, -1);

    // After two flips the layer already equals its first state, so these two undos alone would not
    // show that a step restores anything. The single flip with a single undo below does.
    undo(image);
    undo(image);
    EXPECT_EQ(layer_bytes(image, l), before);
    flip(false);
    undo(image);
    EXPECT_EQ(layer_bytes(image, l), before) << "one undo after one flip";
    EXPECT_EQ(image_layer(image, l)->x, -3);
    EXPECT_EQ(image_layer(image, l)->y, -1);
    // The flip commands take no image number, so each round frees its image before the next one
    // makes its own.
    free_image(image);
  }
}

// Flipping the whole stack differs from a single flip in three ways checked here: masks of layers
// without pixels are mirrored too, blocks are not refitted, and the history is emptied instead of
// gaining a step.
TEST_F(Flips, FlippingAllLayersMirrorsPlacesAndMasksAndEmptiesTheHistory) {
  const int32_t image = rgb_image(10, 4, {50});
  const int32_t small = opaque_layer(image, 3, 2, 1, 1);
  // Two rows of three, 1 2 3 and 4 5 6, which a horizontal flip turns into 3 2 1 and 6 5 4.
  tbytes mask = {1, 2, 3, 4, 5, 6};
  give_mask(image, small, mask);
  image_table[image].current_layer = small;
  add_layer(image, -1, -1, 255, 255, 255, 255);  // an adjustment layer without pixels, masked
  const int32_t adjustment = image_table[image].current_layer;
  // This mask has the size of the image, 10 x 4. Its first row holds 0 to 9, so after the flip its
  // first byte is 9.
  tbytes wide(40);
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(i);
  give_mask(image, adjustment, wide);
  // A step has to be there beforehand, or an empty history afterwards would prove nothing.
  undo_add(image, 1, undo_kind_layer_properties, "earlier");
  const tbytes small_before = layer_bytes(image, small);

  image_flip_horiz(true);
  EXPECT_EQ(undo_history[image].step_count, 0) << "flipping every layer cannot be undone";
  EXPECT_EQ(image_layer(image, small)->x, 10 - 3 - 1);
  EXPECT_EQ(image_layer(image, small)->width, 3) << "no refit when every layer flips";
  EXPECT_EQ(mask_bytes(image, small), (tbytes{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(pixel(layer_bytes(image, small), 3, 0, 0), pixel(small_before, 3, 2, 0));
  EXPECT_EQ(image_layer(image, adjustment)->pixels, 0);
  EXPECT_EQ(image_layer(image, adjustment)->x, 0);
  EXPECT_EQ(mask_bytes(image, adjustment)[0], 9) << "its mask is mirrored with the others";
  EXPECT_EQ(layer_bytes(image, 1), rgb_pixels(40, 50, 50, 50));
}

TEST_F(Flips, AllLayersOfAOneLayerImageTakeTheSingleWay) {
  const int32_t image = rgb_image(4, 4, {});
  opaque_layer(image, 4, 4, 0, 0);
  // With one layer the request for all layers goes the way of a single flip, so it stays undoable
  // and leaves a step.
  image_flip_vert(true);
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_layer_replaced}));
}

TEST_F(Flips, TheEditMenusFlipTakesTheCutAndPasteBackWithItInOneUndo) {
  const int32_t image = rgb_image(6, 6, {40});
  const tbytes source = layer_bytes(image, 1);
  // Stands for the image commands' cut-and-paste: its three steps and a new layer above.
  layer_cutnpaste_hook = [](int32_t i) {
    undo_add_rect(i, 1, undo_kind_pixels, 0, 0, 2, 2, "cut");
    const int32_t l = layer_on_top(i, 3, 3, 0, 0);
    write_plane(image_layer(i, l)->pixels, rgb_pixels(9, 1, 2, 3));
    undo_add(i, l, undo_kind_layer_added, "paste");
    undo_add(i, 0, undo_kind_selection, "deselect");
  };
  transform_flip_horiz(image);
  // This has to be an ASSERT, as the next line reads the fourth step.
  ASSERT_EQ(undo_history[image].step_count, 4);
  EXPECT_EQ(undo_history[image].steps[3].span, 4);
  EXPECT_EQ(image_table[image].layer_count, 2);
  undo(image);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(image_table[image].layer_count, 1);
  EXPECT_EQ(layer_bytes(image, 1), source);

  layer_cutnpaste_hook = nullptr;
  transform_flip_vert(image);
  ASSERT_EQ(undo_history[image].step_count, 1) << "without the cut-and-paste the layer flips whole";
  EXPECT_EQ(undo_history[image].steps[0].span, 1);
}

TEST_F(Flips, AlignmentPlacesTheContentByModeAndUndoPutsItBack) {
  // For content of 3 x 2 the centred corner is (10 - 3) / 2 = 3 across and (7 - 2) / 2 = 2 down,
  // both rounded down. The far edges are 10 - 3 = 7 and 7 - 2 = 5. Modes 2, 4 and 5 leave y alone,
  // and modes 3, 6 and 7 leave x alone.
  struct tcase {
    int32_t mode, x, y;  // where the content's corner lands
  };
  // Content of 3 x 2 in a 10 x 7 image, first at (6, 4).
  const tcase cases[] = {{1, 3, 2}, {2, 3, 4}, {3, 6, 2}, {4, 0, 4}, {5, 7, 4}, {6, 6, 0}, {7, 6, 5}};
  for (const tcase& c : cases) {
    const int32_t image = rgb_image(10, 7, {});
    const int32_t l = layer_on_top(image, 10, 7, 0, 0);
    // The layer starts fully transparent, and only columns 6 to 8 of rows 4 and 5 become opaque.
    // Alignment has to go by that content and not by the block, which already fills the image.
    tbytes p = rgb_pixels(70, 0, 0, 0, 255);
    for (int32_t y = 4; y < 6; ++y)
      for (int32_t x = 6; x < 9; ++x) p[(size_t(y) * 10 + x) * 4 + 3] = 0;
    write_plane(image_layer(image, l)->pixels, p);
    forget_content_box(image, l);
    layer_align(c.mode);
    // The content lies 6 across and 4 down inside the block, so the block's place is the corner
    // less that offset: mode 5 puts the corner at 7 and the layer at 1, mode 4 gives 0 - 6 = -6.
    EXPECT_EQ(image_layer(image, l)->x, c.x - 6) << "mode " << c.mode;
    EXPECT_EQ(image_layer(image, l)->y, c.y - 4) << "mode " << c.mode;
    EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_layer_moved}));
    undo(image);
    EXPECT_EQ(image_layer(image, l)->x, 0);
    EXPECT_EQ(image_layer(image, l)->y, 0);
    free_image(image);
  }
}
