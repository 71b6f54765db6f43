// Crop image, crop layer and auto crop: selected shares of opacity kept, guides moved, the empty
// selection refused, a layer crop and its deselection taken back by one undo, the auto crop's three
// modes at their tolerances (8 and 16 bits), the last pixel kept of an image with nothing used,
// the other layers and the selection box moved with the trim, and nothing to trim reported without
// a history step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/autocrop.h"
#include "commands/crop.h"
#include "commands/geometry_fixture.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/memory.h"

namespace {

class Crops : public GeometryDesktop {
 protected:
  void TearDown() override {
    crop_image_auto_close();
    GeometryDesktop::TearDown();
  }
  // An RGB image of one layer whose rows have the transparencies given (every pixel opaque grey
  // otherwise).
  static int32_t rows_image(int32_t w, const std::vector<uint8_t>& row_t) {
    const int32_t image = rgb_image(w, int32_t(row_t.size()), {});
    tbytes p;
    for (uint8_t t : row_t)
      for (int32_t x = 0; x < w; ++x) p.insert(p.end(), {90, 90, 90, t});
    pixel_layer(image, w, int32_t(row_t.size()), p);
    return image;
  }
  static void auto_crop(int32_t image, int32_t mode, int32_t fuzziness) {
    autocrop_mode = mode;
    autocrop_fuzziness = fuzziness;
    crop_image_auto(image);
    ASSERT_TRUE(window_in_use(autocrop_window));
    apply_crop_image_auto();
  }
  static std::vector<int32_t> size_of(int32_t image) { return {image_table[image].width, image_table[image].height}; }
};

}  // namespace

TEST_F(Crops, CropImageKeepsTheSelectedShareOfOpacityAndMovesGuides) {
  const int32_t image = rgb_image(8, 6, {100});
  const int32_t l = pixel_layer(image, 8, 6, rgb_pixels(48, 40, 50, 60, 0));
  tbytes sel(48, 0);
  sel[size_t(2 * 8 + 3)] = 128;
  sel[size_t(3 * 8 + 5)] = 255;
  set_selection(image, 0, 0, 8, 6, sel);
  timagerecord& r = image_table[image];
  r.guide_count = 2;
  mem_alloc(r.guides, 16);
  r.guides[0] = {2, 5};
  r.guides[1] = {3, 4};
  crop_image(image);
  EXPECT_EQ(size_of(image), (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(layer_pixel(image, l, 0, 0), (tbytes{40, 50, 60, 127})) << "selection 128 keeps about half";
  EXPECT_EQ(layer_pixel(image, l, 2, 1), (tbytes{40, 50, 60, 0}));
  EXPECT_EQ(layer_pixel(image, l, 1, 0)[3], 255) << "unselected: transparent";
  EXPECT_EQ((std::vector<int32_t>{r.guides[0].position, r.guides[1].position}), (std::vector<int32_t>{3, 1}));
  EXPECT_FALSE(r.has_selection);
  EXPECT_TRUE(last_selection[image].present);
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_whole_image}));
  undo(image);
  EXPECT_EQ(size_of(image), (std::vector<int32_t>{8, 6}));
  EXPECT_EQ(layer_bytes(image, l), rgb_pixels(48, 40, 50, 60, 0));
}

TEST_F(Crops, AnEmptySelectionIsTooSmallToCrop) {
  const int32_t image = rgb_image(8, 6, {100});
  set_selection(image, 0, 0, 8, 6, tbytes(48, 0));
  redraw_busy = -1;  // messages wait in the queue instead of showing
  crop_image(image);
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"Selection is too small to crop image."}));
  EXPECT_EQ(size_of(image), (std::vector<int32_t>{8, 6}));
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(Crops, CropLayerFadesUnselectedPixelsAndOneUndoTakesItAndTheDeselectBack) {
  const int32_t image = rgb_image(10, 10, {100});
  tbytes pixels = rgb_pixels(100, 7, 8, 9, 0);
  pixels[size_t((4 * 10 + 5) * 4 + 3)] = 200;
  const int32_t l = pixel_layer(image, 10, 10, pixels);
  give_mask(image, l, tbytes(100, 0));
  tbytes sel(100, 0);
  for (int32_t y = 3; y < 6; ++y)
    for (int32_t x = 2; x < 7; ++x) sel[size_t(y) * 10 + x] = 100;
  sel[size_t(3 * 10 + 2)] = 255;
  set_selection(image, 0, 0, 10, 10, sel);
  const std::string before = describe(image);
  crop_layer(image);
  const tbytes here = layer_pixel(image, l, 3 - image_layer(image, l)->x, 4 - image_layer(image, l)->y);
  EXPECT_EQ(here, (tbytes{7, 8, 9, 155})) << "opaque at selection 100";
  EXPECT_EQ(layer_pixel(image, l, 5 - image_layer(image, l)->x, 4 - image_layer(image, l)->y)[3], 255)
      << "200 + 155 holds at 255";
  int32_t x1, y1, x2, y2;
  layer_content_box(image, l, x1, y1, x2, y2, false);
  EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{2, 3, 6, 5}));
  EXPECT_EQ(mask_byte(image, l, 2 - image_layer(image, l)->x, 3 - image_layer(image, l)->y), 0);
  EXPECT_EQ(mask_byte(image, l, 3 - image_layer(image, l)->x, 3 - image_layer(image, l)->y), 155)
      << "unselected parts of the mask show";
  EXPECT_FALSE(image_table[image].has_selection);
  ASSERT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_layer_replaced, undo_kind_selection}));
  EXPECT_EQ(undo_history[image].steps[1].span, 2);
  undo(image);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(describe(image), before);
  EXPECT_TRUE(image_table[image].has_selection);
}

TEST_F(Crops, TransparentModeTrimsRowsWithinTheFuzziness) {
  // Rows of transparency 240 are trimmed at fuzziness 15, a row of 239 is kept.
  const int32_t image = rows_image(5, {255, 240, 239, 0, 240, 255});
  auto_crop(image, 1, 15);
  EXPECT_EQ(size_of(image), (std::vector<int32_t>{5, 2}));
  EXPECT_EQ(layer_pixel(image, 1, 0, 0)[3], 239);
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_whole_image}));
}

TEST_F(Crops, ColourModesTrimExactlyTheMatchingBorder) {
  // White border of one pixel left and top, two right; the inside one pixel off white.
  const int32_t w = 8, h = 5;
  const int32_t image = rgb_image(w, h, {});
  tbytes p;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool border = x < 1 || y < 1 || x >= w - 2;
      const uint8_t v = border ? 255 : 254;
      p.insert(p.end(), {v, v, v, 0});
    }
  pixel_layer(image, w, h, p);
  const int32_t other = pixel_layer(image, 2, 2, rgb_pixels(4, 0, 0, 0), 4, 3);
  image_table[image].current_layer = 1;
  set_selection(image, 2, 2, 3, 3, tbytes(9, 255));
  auto_crop(image, 2, 0);
  EXPECT_EQ(size_of(image), (std::vector<int32_t>{5, 4}));
  EXPECT_EQ(layer_pixel(image, 1, 0, 0), (tbytes{254, 254, 254, 0}));
  const tlayerrecord& o = image_table[image].layers[other - 1];
  EXPECT_EQ((std::vector<int32_t>{o.x, o.y}), (std::vector<int32_t>{3, 2})) << "other layers move with the trim";
  EXPECT_EQ((std::vector<int32_t>{image_table[image].selection_x, image_table[image].selection_y}),
            (std::vector<int32_t>{1, 1}));
  // Mode 3 against the bottom-right pixel, here white too: at fuzziness 1 the 254 inside counts as
  // unused, and only the black layer above it is kept.
  undo(image);
  auto_crop(image, 3, 1);
  EXPECT_EQ(size_of(image), (std::vector<int32_t>{2, 2})) << "254 is within 1 of 255";
  const tlayerrecord& black = image_table[image].layers[other - 1];
  EXPECT_EQ((std::vector<int32_t>{black.x, black.y}), (std::vector<int32_t>{0, 0}));
}

TEST_F(Crops, SixteenBitChannelsCompareWithinTheFuzzinessTimes257) {
  const ttestlayout& lay = test_layouts[4];  // rgb16
  const int32_t image = layout_image(lay, 3, 3);
  tbytes p;
  for (int32_t i = 0; i < 9; ++i) {
    const uint16_t v = i == 4 ? uint16_t(60000 - 2 * 257 - 1) : 60000;
    for (int c = 0; c < 3; ++c) p.insert(p.end(), {uint8_t(v), uint8_t(v >> 8)});
    p.insert(p.end(), {0, 0});
  }
  pixel_layer(image, 3, 3, p);
  auto_crop(image, 2, 2);
  EXPECT_EQ(size_of(image), (std::vector<int32_t>{1, 1})) << "the middle is 2 x 257 + 1 away";
}

TEST_F(Crops, AnImageWithNothingUsedKeepsItsBottomRightPixel) {
  const int32_t image = rgb_image(6, 4, {});
  tbytes p = rgb_pixels(24, 0, 0, 0, 255);
  p[size_t(23 * 4)] = 77;
  pixel_layer(image, 6, 4, p);
  auto_crop(image, 1, 0);
  EXPECT_EQ(size_of(image), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(layer_pixel(image, 1, 0, 0)[0], 77);
}

TEST_F(Crops, NothingToTrimIsReportedWithoutAStep) {
  redraw_busy = -1;  // messages wait in the queue instead of showing
  for (const bool sides : {true, false}) {
    const int32_t image = rows_image(4, {0, 0, 0});
    autocrop_left = autocrop_top = autocrop_right = autocrop_bottom = sides ? -1 : 0;
    auto_crop(image, sides ? 1 : 2, 15);
    EXPECT_EQ(take_messages(),
              (std::vector<std::string>{"!There are no unused areas around image, crop is not needed."}));
    EXPECT_EQ(undo_history[image].step_count, 0);
    EXPECT_EQ(size_of(image), (std::vector<int32_t>{4, 3}));
  }
}
