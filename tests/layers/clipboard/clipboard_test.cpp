// The program's own clipboard: copy, copy merged and cut of the selected pixels (the tight
// rectangle, the coverage in the transparency, mask buffers), the list's limit and names, paste as
// a new layer (centred, larger than the image), into the current layer, its mask and as the
// selection with one Undo for the whole paste, paste as new image, and the notices before a paste.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "os/input_state.h"
#include "clipboard_fixture.h"
#include "layers/selection/selection_fixture.h"

namespace {

// The modifier keys are global state that clipboard_paste reads, so they are reset on both sides
// of each test; a left-over Alt would turn a paste as a new layer into one that writes into the
// current layer.
class Clipboard : public ClipboardDesktop {
 protected:
  void SetUp() override {
    ClipboardDesktop::SetUp();
    modifier_word = 0;
  }
  void TearDown() override {
    modifier_word = 0;
    ClipboardDesktop::TearDown();
  }

  static tbytes buffer_bytes(int32_t n) { return plane_bytes(clipboard_buffer(n)->pixels); }
  // An 8-bit RGB image with one layer of distinct pixels (r = x, g = y, b = 7).
  static int32_t pattern_image(int32_t w, int32_t h) {
    const int32_t image = rgb_image(w, h, {0});
    tbytes p;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) p.insert(p.end(), {uint8_t(x), uint8_t(y), 7, 0});
    write_plane(image_layer(image, 1)->pixels, p);
    return image;
  }
  // The image that a paste as new image made (named "untitled..."), 0 when none.
  static int32_t made_image() {
    for (int32_t n = 1; n <= image_slot_count; ++n)
      if (image_table[n].in_use && image_table[n].name.view().substr(0, 8) == "untitled") return n;
    return 0;
  }
  // The selection of the image: a whole-image mask with the given bytes at the points.
  static void select_points(int32_t image, std::initializer_list<std::array<int32_t, 3>> points) {
    const timagerecord& r = image_table[image];
    tbytes mask(size_t(r.width) * size_t(r.height), 0);
    for (const auto& p : points) mask[size_t(p[1]) * size_t(r.width) + size_t(p[0])] = uint8_t(p[2]);
    set_selection(image, 0, 0, r.width, r.height, mask);
  }
};

}  // namespace

TEST_F(Clipboard, CopyTakesTheTightRectangleWithUnselectedPixelsTransparent) {
  // The colours spell out each pixel's origin: the buffer's first pixel must read 2, 1, 7 because
  // the selection's tight rectangle starts at (2, 1).
  const int32_t image = pattern_image(8, 6);
  // Selected: a 3 x 2 block at (2, 1) with (3, 1) unselected and (4, 2) half selected.
  select_points(image, {{2, 1, 255}, {4, 1, 255}, {2, 2, 255}, {3, 2, 255}, {4, 2, 128}});
  clipboard_copy(image, false, false);
  ASSERT_EQ(clipboard_count, 1);
  EXPECT_EQ(clipboard_current, 1);
  const tclipboardrecord& b = *clipboard_buffer(1);
  EXPECT_EQ(b.width, 3);
  EXPECT_EQ(b.height, 2);
  EXPECT_EQ(b.model, color_model_rgb);
  EXPECT_EQ(b.bytes_per_pixel, 4);
  EXPECT_EQ(b.name.view(), "untitled1");
  EXPECT_EQ(b.resolution, 72.0f);
  // Transparency is 255 minus the coverage: 255 gives 0, the unselected (3, 1) gives 255 and the
  // half selected (4, 2) gives 255 - 128 = 127. The unselected pixel still carries its colour.
  EXPECT_EQ(buffer_bytes(1), (tbytes{2, 1, 7, 0, 3, 1, 7, 255, 4, 1, 7, 0,  //
                                     2, 2, 7, 0, 3, 2, 7, 0, 4, 2, 7, 127}));
  EXPECT_TRUE(history_kinds(image).empty()) << "a copy changes nothing";
}

TEST_F(Clipboard, CopyMergedTakesTheCompositeAndNotTheCurrentLayer) {
  const int32_t image = rgb_image(4, 4, {40, 200});
  image_layer(image, 2)->transparency = 128;
  select_points(image, {{1, 1, 255}, {2, 2, 255}});
  // Rendered before the copy, as the reference for it. The upper layer's transparency of 128 lets
  // the lower one show through, so the composite differs from either layer alone.
  const tbytes composite = rendered(image);
  clipboard_copy(image, true, false);
  const tbytes b = buffer_bytes(1);
  ASSERT_EQ(b.size(), 2u * 2u * 4u);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) {
      // The tight rectangle starts at (1, 1), so buffer pixel (x, y) is image pixel (x + 1, y +
      // 1). For x = 1, y = 0 that is byte (1 x 4 + 2) x 4 = 24 of the composite and byte 4 of the
      // buffer.
      const size_t at = (size_t(y + 1) * 4 + size_t(x + 1)) * 4, in = (size_t(y) * 2 + size_t(x)) * 4;
      // The two selected points lie on the rectangle's diagonal; the other two pixels are inside
      // it but unselected, so they must come out fully transparent.
      const bool selected = x == y;
      for (int c = 0; c < 3; ++c) EXPECT_EQ(b[in + size_t(c)], composite[at + size_t(c)]) << x << "," << y;
      EXPECT_EQ(b[in + 3], selected ? composite[at + 3] : 255);
    }
  EXPECT_NE(b[0], 200) << "the composite mixes both layers";
}

TEST_F(Clipboard, MaskCopyIsAMaskBufferThatPastesAsNewImageAsEightBitGrey) {
  const int32_t image = rgb_image(5, 4, {90});
  give_mask(image, 1, tbytes{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190});
  image_table[image].edit_target = edit_target_mask;
  select_points(image, {{1, 1, 255}, {2, 2, 255}});
  clipboard_copy(image, false, false);
  clipboard_copy(image, false, false);
  const tclipboardrecord& b = *clipboard_buffer(2);
  EXPECT_EQ(b.model, clipboard_model_mask);
  EXPECT_EQ(b.bytes_per_pixel, 2);
  EXPECT_EQ(b.name.view(), "mask2") << "each name takes the next number";
  // Two bytes a pixel, the mask's value and then the transparency. The rectangle runs from (1, 1)
  // to (2, 2) of a mask 5 wide, so its values sit at 6, 7, 11 and 12: 60, 70, 110, 120. The two
  // unselected corners get 255.
  EXPECT_EQ(buffer_bytes(2), (tbytes{60, 0, 70, 255, 110, 255, 120, 0}));

  clipboard_pastenewimage();
  const int32_t made = made_image();
  ASSERT_NE(made, 0);
  const timagerecord& r = image_table[made];
  EXPECT_EQ(r.color_model, color_model_gray);
  EXPECT_EQ(r.bytes_per_channel, 1);
  EXPECT_EQ(r.width, 2);
  EXPECT_EQ(r.height, 2);
  // A mask buffer's pair of value and transparency has the same layout as an 8-bit grey layer, so
  // the bytes arrive unchanged, transparency included.
  EXPECT_EQ(layer_bytes(made, 1), buffer_bytes(2));
  EXPECT_NE(r.window, 0);
  EXPECT_EQ(r.modified, -1);
}

TEST_F(Clipboard, CopyWithTheSelectionAsEditTargetIsRefusedBeforeAnEntryIsMade) {
  const int32_t image = rgb_image(4, 4, {90});
  select_points(image, {{1, 1, 255}});
  image_table[image].edit_target = edit_target_selection;
  clipboard_copy(image, false, false);
  EXPECT_EQ(clipboard_count, 0);
  // The refusal has to come before a number is taken, or the next buffer's name would skip one.
  EXPECT_EQ(clipboard_namecounter, 0);
  EXPECT_EQ(take_messages().size(), 1u);
  // Both fields change together: with the layer as edit target again, the missing selection is the
  // one reason left for the copy to make nothing.
  image_table[image].has_selection = 0;
  image_table[image].edit_target = edit_target_layer;
  clipboard_copy(image, false, false);
  EXPECT_EQ(clipboard_count, 0) << "no selection, no copy";
}

TEST_F(Clipboard, AFullListDropsItsOldestBufferAndASettingBelowOneKeepsOne) {
  const int32_t image = rgb_image(4, 4, {90});
  select_points(image, {{1, 1, 255}});
  struct tcase {
    // With room for 10, the eleventh copy pushes out untitled1, so the list starts at untitled2. A
    // setting of 0 or -5 counts as 1: each copy replaces the one before, and the last name is also
    // the first.
    int32_t setting, copies, count;
    const char* first;
  } cases[] = {{10, 11, 10, "untitled2"}, {0, 3, 1, "untitled3"}, {-5, 2, 1, "untitled2"}};
  for (const tcase& c : cases) {
    clipboard_clear();
    clipboard_namecounter = 0;
    clipboard_max = c.setting;
    for (int32_t i = 0; i < c.copies; ++i) clipboard_copy(image, false, false);
    EXPECT_EQ(clipboard_count, c.count) << c.setting;
    EXPECT_EQ(clipboard_current, c.count) << c.setting;
    EXPECT_EQ(clipboard_buffer(1)->name.view(), c.first) << c.setting;
    EXPECT_EQ(clipboard_buffer(c.count)->name.view(), "untitled" + std::to_string(c.copies)) << c.setting;
  }
  clipboard_clear();
  clipboard_max = 10;
  clipboard_copy(image, false, false);
  clipboard_delete(1);
  EXPECT_EQ(clipboard_count, 0);
  EXPECT_EQ(clipboard_current, 0);
  // Deleting the last buffer must also give up the list itself and set the current number to 0,
  // the value for no buffer.
  EXPECT_EQ(clipboard_buffers, nullptr);
}

TEST_F(Clipboard, CutFillsTheBottomLayerWithTheBackgroundAndClearsUpperLayers) {
  set_active_color_rgb(2, 10, 20, 30);
  for (const bool bottom : {true, false}) {
    const int32_t image = rgb_image(4, 3, {100, 150});
    image_table[image].current_layer = bottom ? 1 : 2;
    // In a layer 4 pixels wide these are pixels 5 and 6, bytes 20 to 23 and 24 to 27. The second
    // is selected by 102 of 255, which is 40 percent.
    select_points(image, {{1, 1, 255}, {2, 1, 102}});
    const tbytes before = layer_bytes(image, bottom ? 1 : 2);
    clipboard_copy(image, false, true);
    const tbytes after = layer_bytes(image, bottom ? 1 : 2);
    const uint8_t g = bottom ? 100 : 150;
    // The copied half of the cut is the same for both layers: the layer's grey, with transparency
    // 0 where fully selected and 255 - 102 = 153 where partly selected.
    ASSERT_EQ(buffer_bytes(clipboard_current), (tbytes{g, g, g, 0, g, g, g, 153}));
    if (bottom) {
      EXPECT_EQ(tbytes(after.begin() + 20, after.begin() + 24), (tbytes{10, 20, 30, 0}));
      EXPECT_EQ(after[27], 0) << "the bottom layer stays opaque";
      // Red moves from 100 towards the background's 10; a 40 percent mix would be near 64, but
      // only the direction is held to.
      EXPECT_LT(after[24], 100) << "partly selected: mixed towards the background";
    } else {
      // On an upper layer a cut leaves the colours and raises the transparency to the coverage,
      // 255 and 102.
      EXPECT_EQ(tbytes(after.begin() + 20, after.begin() + 24), (tbytes{150, 150, 150, 255}));
      EXPECT_EQ(tbytes(after.begin() + 24, after.begin() + 28), (tbytes{150, 150, 150, 102}));
    }
    EXPECT_EQ(after[0 * 4 + 3], before[3]) << "outside the rectangle nothing changes";
    // One step has to cover the whole cut, since the single undo below must bring back every byte.
    EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_pixels});
    undo(image);
    EXPECT_EQ(layer_bytes(image, bottom ? 1 : 2), before);
  }
}

TEST_F(Clipboard, PasteAsANewLayerCentresTheBufferOnTheImage) {
  struct tcase {
    int32_t image_w, image_h, w, h;
    int32_t layer_x, layer_y, layer_w, layer_h, column;
  } cases[] = {{50, 50, 100, 80, -25, -15, 100, 80, 0}, {10, 6, 7, 2, 0, 0, 10, 6, 2}};
  for (const tcase& c : cases) {
    const int32_t image = rgb_image(c.image_w, c.image_h, {90});
    put_buffer(color_model_rgb, 1, 4, c.w, c.h, rgb_pixels(int64_t{c.w} * c.h, 200, 100, 50));
    clipboard_paste(image, 0);
    const timagerecord& r = image_table[image];
    ASSERT_EQ(r.layer_count, 2);
    EXPECT_EQ(r.current_layer, 2);
    const tlayerrecord& l = *image_layer(image, 2);
    EXPECT_EQ(l.x, c.layer_x);
    EXPECT_EQ(l.y, c.layer_y);
    EXPECT_EQ(l.width, c.layer_w);
    EXPECT_EQ(l.height, c.layer_h);
    EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_layer_added});
    const tbytes p = layer_bytes(image, 2);
    // The buffer's first row within the layer: 0 when the layer has the buffer's size, (6 - 2) / 2
    // = 2 in the second case. Pixels beside the buffer must be fully transparent.
    const int32_t row = (c.layer_h - c.h) / 2;
    for (int32_t x = 0; x < c.layer_w; ++x) {
      const bool inside = x >= c.column && x < c.column + c.w;
      EXPECT_EQ(p[(size_t(row) * size_t(c.layer_w) + size_t(x)) * 4 + 3], inside ? 0 : 255) << c.w << " at " << x;
    }
    EXPECT_EQ(r.modified, -1);
  }
}

TEST_F(Clipboard, PasteIntoAnUnmaskedLayerMakesAMaskAndOneUndoRevertsItWithTheSelection) {
  const int32_t image = rgb_image(4, 2, {90});
  select_points(image, {{0, 0, 255}});
  const tbytes selection = selection_bytes(image);
  put_buffer(color_model_rgb, 1, 4, 2, 1, tbytes{30, 60, 90, 0, 255, 255, 0, 0});
  clipboard_paste(image, 1);
  // The paste removes the selection and adds the mask as two steps, in this order, yet one undo
  // further down takes back both and leaves the history empty.
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_selection, undo_kind_mask_added}));
  const tlayerrecord& l = *image_layer(image, 1);
  ASSERT_TRUE(l.has_mask);
  // Each mask value is the mean of a pixel's colours: (30 + 60 + 90) / 3 = 60 and (255 + 255 + 0)
  // / 3 = 170. Centred on 4 x 2 they start at column 1, row 1, so at byte 5; the mask stays 255
  // around them.
  EXPECT_EQ(mask_bytes(image, 1), (tbytes{255, 255, 255, 255, 255, 60, 170, 255}));
  EXPECT_EQ(image_table[image].has_selection, 0);
  EXPECT_EQ(image_table[image].edit_target, edit_target_layer) << "the edit target is given back";
  undo(image);
  EXPECT_FALSE(image_layer(image, 1)->has_mask);
  EXPECT_TRUE(image_table[image].has_selection);
  EXPECT_EQ(selection_bytes(image), selection);
  EXPECT_TRUE(history_kinds(image).empty());
}

TEST_F(Clipboard, PasteAsSelectionCoversTheImageWithTheMeanOfTheFirstThreeBytes) {
  const int32_t image = rgb_image(4, 3, {90});
  put_buffer(color_model_rgb, 1, 4, 2, 1, tbytes{30, 60, 91, 0, 255, 255, 0, 0});
  clipboard_paste(image, 2);
  const timagerecord& r = image_table[image];
  EXPECT_TRUE(r.has_selection);
  EXPECT_EQ(r.selection_width, 4);
  EXPECT_EQ(r.selection_height, 3);
  // Around the pasted pixels a selection is 0, where a new mask is 255. The first mean, 181 / 3,
  // comes out as 60, and centring on 4 x 3 puts it at column 1, row 1, byte 5.
  EXPECT_EQ(selection_bytes(image), (tbytes{0, 0, 0, 0, 0, 60, 170, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(history_kinds(image).empty()) << "no selection before: no step";
}

TEST_F(Clipboard, PasteIntoTheCurrentLayerWithAltWritesOnlyTheActiveChannel) {
  const int32_t image = rgb_image(2, 1, {90});
  put_buffer(color_model_rgb, 1, 4, 2, 1, tbytes{10, 20, 30, 0, 40, 50, 60, 0});
  modifier_word = mod_left_alt;
  // Channels count from 1 here: 2 is the second byte of each pixel, so 20 and 50 arrive while the
  // other bytes keep 90 and 0.
  image_table[image].active_channel = 2;
  clipboard_paste(image, 0);
  EXPECT_EQ(image_table[image].layer_count, 1) << "no new layer with Alt";
  EXPECT_EQ(layer_bytes(image, 1), (tbytes{90, 20, 90, 0, 90, 50, 90, 0}));
  EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_pixels});
  undo(image);
  EXPECT_EQ(layer_bytes(image, 1), rgb_pixels(2, 90, 90, 90));
}

TEST_F(Clipboard, PasteConvertsToTheImagesLayoutAndTellsOfOtherModelsAndResolutions) {
  const int32_t image = create_image_depth(2, 1, "grey16", 300.0f, 0, color_model_gray, 2);
  layer_on_top(image, 2, 1);
  current_image = image;
  put_buffer(color_model_rgb, 1, 4, 2, 1, tbytes{255, 255, 254, 0, 0, 0, 3, 9});
  clipboard_paste(image, 0);
  // The grey is the mean rounded down, (255 + 255 + 254) / 3 = 254 and 3 / 3 = 1, and is widened
  // to 16 bits by repeating the byte: 0xFEFE and 0x0101.
  EXPECT_EQ(layer_bytes(image, 2), (tbytes{0xFE, 0xFE, 0, 0, 0x01, 0x01, 9, 0}));
  // Both notices belong to one paste, the colour notice before the one on resolution, and neither
  // stops it: the layer is already there.
  EXPECT_EQ(take_messages(),
            (std::vector<std::string>{
                "Clipboard data or destination picture is not color;managed and they are using different color "
                "space.;;Without color management pasted data will be only an;approximation and not really correct "
                "result.",
                "Clipboard and destination image DPI does not match.;;Data in clipboard uses 72.0DPI and "
                "destination;image uses 300DPI, therefore your pasted;data may appear in a different size."}));
}

TEST_F(Clipboard, PasteAsNewImageRefusesSidesOutsideTheLimitAndKeepsTheDepth) {
  put_buffer(color_model_rgb, 2, 8, 2, 1, tbytes{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}, 150.0f);
  // Only the record's width is raised, to a value the paste refuses; the pixel memory still holds
  // two pixels, so the width must be back at 2 before the paste that is to succeed.
  clipboard_buffer(1)->width = 16001;
  clipboard_pastenewimage();
  EXPECT_EQ(made_image(), 0);
  EXPECT_EQ(take_messages(), std::vector<std::string>{"Data in clipboard is too small or too big to create new image."});
  clipboard_buffer(1)->width = 2;
  clipboard_pastenewimage();
  const int32_t made = made_image();
  ASSERT_NE(made, 0);
  EXPECT_EQ(image_table[made].bytes_per_channel, 2);
  EXPECT_EQ(image_table[made].horizontal_resolution, 150.0f);
  EXPECT_EQ(layer_bytes(made, 1), buffer_bytes(1));
}
