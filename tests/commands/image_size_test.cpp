// The size dialog and its work: the constrain rule, the unit rule, "2:1" and "1:2", an unchanged
// size that only stores the resolution, resampling every layer with places, guides, masks and the
// selection, the size limit, the canvas change by alignment cell for the image and for a layer,
// and the dialog opened, its grid clicked and its OK pressed; both dialogs show every control whole.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "commands/geometry_fixture.h"
#include "gui/windows/redraw.h"
#include "commands/image_size.h"
#include "commands/newimage.h"
#include "commands/resample.h"
#include "gui/windows/window_table.h"
#include "image/records/record_lists.h"
#include "gui/text/font.h"
#include "os/memory.h"
#include "support/build_files.h"
#include "support/dialog_fit.h"

namespace {

// Fixture for the size dialog tests. The dialog keeps its entries in globals (newimage_* and
// imagesize_*), so each test sets the ones it depends on before it runs the field rule, a button
// or the apply step.
class ImageSize : public GeometryDesktop {
 protected:
  void TearDown() override {
    // The dialog is closed while the desktop that holds its window still exists; the base TearDown
    // comes after.
    image_size_close();
    GeometryDesktop::TearDown();
  }
  // The dialog's start values for a w x h image, as opening gives them.
  static void fields(int32_t w, int32_t h) {
    // The previous size starts equal to the entered one, so a test that then changes only
    // newimage_width gives the rule an edit of the width alone.
    newimage_width = imagesize_prev_width = w;
    newimage_height = imagesize_prev_height = h;
    newimage_widthunit = newimage_heightunit = 1;
    newimage_dpi = 72;
    // -1 switches the constraint on and 0 switches it off.
    imagesize_constrain = -1;
    // One run of the rule fills the derived values, such as the width in centimetres, from the
    // pixel size and the resolution.
    image_size_field_rule();
  }
  // Puts the guides, as {kind, position}, into the image record. The list pointer is overwritten,
  // so the image must not have guides yet.
  static void add_guides(int32_t image, std::vector<tguiderecord> guides) {
    timagerecord& r = image_table[image];
    r.guide_count = int32_t(guides.size());
    mem_alloc(r.guides, int64_t(sizeof(tguiderecord)) * r.guide_count);
    std::copy(guides.begin(), guides.end(), r.guides);
  }
};

}  // namespace

TEST_F(ImageSize, ConstrainKeepsTheRatioRoundingHalvesToEven) {
  struct tcase {
    int32_t w, h, new_w, want_h;
  };
  // With the width halved, 151 gives 75.5 and 153 gives 76.5, and both round to the even 76. In
  // the last case 10000 x 6000 / 3 is 20 million, which is held to the largest side, 16000.
  for (const tcase c : {tcase{200, 150, 100, 75}, tcase{200, 151, 100, 76}, tcase{200, 153, 100, 76},
                        tcase{3, 10000, 6000, 16000}}) {
    fields(c.w, c.h);
    newimage_width = c.new_w;
    image_size_field_rule();
    EXPECT_EQ(newimage_height, c.want_h) << c.w << "x" << c.h << " -> " << c.new_w;
    // The previous height has to follow the computed one, or the two would differ as if the user
    // had typed a height.
    EXPECT_EQ(imagesize_prev_height, newimage_height);
  }
  // The loop leaves the fields at its last case, so they are set afresh; this also turns the
  // constraint on again, hence the 0 after it.
  fields(200, 150);
  imagesize_constrain = 0;
  newimage_width = 100;
  image_size_field_rule();
  EXPECT_EQ(newimage_height, 150) << "without the constraint the height stays";
}

TEST_F(ImageSize, UnitItemThreeKeepsTheWholeCentimetres) {
  fields(1000, 500);
  // 1000 pixels at 72 DPI are about 35.28 cm, and the rule keeps 35. Choosing unit item 3 computes
  // the pixels back from that whole number, so the width becomes 992 and not 1000.
  EXPECT_EQ(imagesize_width_cm, 35.0f);
  newimage_widthunit = 3;
  imagesize_constrain = 0;
  image_size_field_rule();
  EXPECT_EQ(newimage_width, 992) << "round(35 x 28.346457)";
  newimage_widthunit = 4;
  imagesize_width_in = 100000.0f;
  image_size_field_rule();
  EXPECT_EQ(newimage_width, 16000) << "held to the largest side";
}

TEST_F(ImageSize, DoubleAndHalveCapAtTheLimitsAndPickTheirMethod) {
  struct tcase {
    void (*press)();
    int32_t w, h, method, want_w, want_h, want_method;
  };
  // Each side is capped on its own, so the ratio may change: 9000 x 30 doubles to 16000 x 60.
  // Halving drops the remainder (7 to 3, 9 to 4) but stops at 1. Doubling replaces box by bilinear
  // and halving bilinear by box, while remap_none is kept.
  for (const tcase c : {tcase{image_size_double, 9000, 30, remap_box, 16000, 60, remap_bilinear},
                        tcase{image_size_double, 10, 20, remap_none, 20, 40, remap_none},
                        tcase{image_size_halve, 1, 7, remap_bilinear, 1, 3, remap_box},
                        tcase{image_size_halve, 9, 1, remap_none, 4, 1, remap_none}}) {
    newimage_width = c.w;
    newimage_height = c.h;
    imagesize_method = c.method;
    c.press();
    EXPECT_EQ(newimage_width, c.want_w);
    EXPECT_EQ(newimage_height, c.want_h);
    EXPECT_EQ(imagesize_prev_width, c.want_w);
    EXPECT_EQ(imagesize_method, c.want_method);
  }
}

TEST_F(ImageSize, AnUnchangedSizeStoresTheResolutionAndRecordsNothing) {
  const int32_t image = rgb_image(40, 30, {100});
  // The second argument chooses the whole image (true) or the current layer (false), the third the
  // canvas form of the dialog.
  image_size(image, true, false);
  ASSERT_TRUE(window_in_use(imagesize_window));
  EXPECT_EQ(std::string(window_table[imagesize_window].title.view()), "Image size");
  newimage_dpi = 300;
  apply_image_size();
  EXPECT_FALSE(window_in_use(imagesize_window)) << "OK closes the dialog first";
  EXPECT_EQ(image_table[image].horizontal_resolution, 300.0f);
  EXPECT_EQ(image_table[image].vertical_resolution, 72.0f);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(image_table[image].modified, 0);
}

TEST_F(ImageSize, ResizingTheImageScalesLayersGuidesMasksAndSelectionInOneUndo) {
  const int32_t image = rgb_image(40, 30, {100});
  const int32_t l = random_layer(image, test_layouts[0], 10, 6, 20, 8);
  give_mask(image, l, tbytes(60, 77));
  // Kind 2 guides lie along the height and kind 3 along the width; kind 1 is there to show that
  // other kinds are not scaled.
  add_guides(image, {{2, 15}, {3, 9}, {1, 4}});
  set_selection(image, 0, 0, 40, 30, tbytes(1200, 200));
  const std::string before = describe(image);
  // The fifth argument true resamples the content; false would only change the canvas around it.
  // Both factors are 0.5 here.
  resize_image(image, true, 20, 15, true, remap_box);
  const timagerecord& r = image_table[image];
  ASSERT_EQ(r.width, 20);
  EXPECT_EQ(r.height, 15);
  const tlayerrecord& top = r.layers[l - 1];
  EXPECT_EQ((std::vector<int32_t>{top.x, top.y, top.width, top.height}), (std::vector<int32_t>{10, 4, 5, 3}));
  EXPECT_EQ(mask_bytes(image, l), tbytes(15, 77)) << "the mask follows its layer";
  EXPECT_EQ(r.guides[0].position, 8) << "15 x 0.5 = 7.5 rounds to 8";
  EXPECT_EQ(r.guides[1].position, 4) << "9 x 0.5 = 4.5 rounds to 4";
  EXPECT_EQ(r.guides[2].position, 4) << "other kinds stay";
  EXPECT_EQ((std::vector<int32_t>{r.selection_width, r.selection_height}), (std::vector<int32_t>{20, 15}));
  EXPECT_EQ(selection_bytes(image), tbytes(300, 200));
  // A single whole-image step covers all layers, so one undo is enough to bring back sizes,
  // places, pixels and masks.
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_whole_image}));
  EXPECT_EQ(undo_history[image].steps[0].description.view(), "resize");
  undo(image);
  EXPECT_EQ(describe(image), before);
}

TEST_F(ImageSize, ALayerThatWouldPassTheLimitChangesNothing) {
  const int32_t image = rgb_image(100, 100, {100});
  random_layer(image, test_layouts[0], 9000, 4);
  const std::string before = describe(image);
  redraw_busy = -1;  // messages wait in the queue instead of showing
  // The new image size is allowed, but the 9000 wide layer would become 18000. The limit must
  // therefore be checked for every layer before the first one is touched.
  resize_image(image, true, 200, 200, true, remap_bilinear);
  EXPECT_EQ(describe(image), before);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"Image size must be from 1 to 16000 pixels."}));
}

TEST_F(ImageSize, LayerSizeResamplesTheCurrentLayerAtItsPlace) {
  const int32_t image = rgb_image(30, 30, {100});
  const int32_t l = pixel_layer(image, 4, 1, rgb_pixels(4, 40, 40, 40), 3, 5);
  give_mask(image, l, tbytes{0, 100, 200, 250});
  image_size(image, false, false);
  EXPECT_EQ(std::string(window_table[imagesize_window].title.view()), "Layer size");
  EXPECT_EQ(newimage_width, 4);
  // With the constraint on, the rule would turn the width 8 into a height of 2.
  imagesize_constrain = 0;
  newimage_width = 8;
  apply_image_size();
  const tlayerrecord& top = image_table[image].layers[l - 1];
  EXPECT_EQ((std::vector<int32_t>{top.x, top.y, top.width, top.height}), (std::vector<int32_t>{3, 5, 8, 1}));
  // Bilinear doubling: output x reads source position x / 2, so even places copy a byte and odd
  // ones average two neighbours, as 225 from 200 and 250. The last place has no right neighbour
  // and repeats 250.
  EXPECT_EQ(mask_bytes(image, l), (tbytes{0, 50, 100, 150, 200, 225, 250, 250}));
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_layer_replaced}));
}

TEST_F(ImageSize, TheCanvasGrowsByTheCellMovingLayersGuidesAndSelection) {
  struct tcase {
    int32_t cell, dx, dy;
  };
  // Cells count row by row from the top left. A middle cell halves the new and the old side
  // separately before subtracting: for heights 10 and 3 that is 5 - 1 = 4, whereas half the
  // difference, 7 div 2, would be 3.
  for (const tcase c : {tcase{1, 0, 0}, tcase{5, 3 - 2, 5 - 1}, tcase{9, 6 - 4, 10 - 3}, tcase{6, 2, 4}}) {
    const int32_t image = rgb_image(4, 3, {200});
    give_mask(image, 1, tbytes(12, 9));
    const int32_t top = random_layer(image, test_layouts[0], 2, 2, 1, 1);
    add_guides(image, {{2, 1}, {3, 2}});
    set_selection(image, 0, 0, 4, 3, tbytes(12, 255));
    imagesize_align = c.cell;
    resize_image(image, true, 6, 10, false, remap_bilinear);
    const timagerecord& r = image_table[image];
    ASSERT_EQ((std::vector<int32_t>{r.width, r.height}), (std::vector<int32_t>{6, 10}));
    // Only the bottom layer is enlarged to the new canvas; the layer above keeps its size and
    // moves by the offset.
    const tlayerrecord& bottom = r.layers[0];
    EXPECT_EQ((std::vector<int32_t>{bottom.x, bottom.y, bottom.width, bottom.height}),
              (std::vector<int32_t>{0, 0, 6, 10}))
        << "layer 1 is the new canvas, cell " << c.cell;
    EXPECT_EQ(layer_pixel(image, 1, c.dx, c.dy), (tbytes{200, 200, 200, 0})) << "old content at the offset";
    // Picks a point the old content does not cover: with offset 0 the far edge is new (column 5,
    // row 9), otherwise column or row 0 is.
    const int32_t nx = c.dx == 0 ? 5 : 0, ny = c.dy == 0 ? 9 : 0;
    EXPECT_EQ(layer_pixel(image, 1, nx, ny), (tbytes{10, 20, 30, 0})) << "new area: background colour, opaque";
    EXPECT_EQ(mask_byte(image, 1, c.dx, c.dy), 9);
    // New mask area is filled with 255, so the added background shows in full.
    EXPECT_EQ(mask_byte(image, 1, nx, ny), 255);
    EXPECT_EQ((std::vector<int32_t>{r.layers[top - 1].x, r.layers[top - 1].y}), (std::vector<int32_t>{1 + c.dx, 1 + c.dy}));
    // Kind 2 moves with the vertical offset and kind 3 with the horizontal one.
    EXPECT_EQ((std::vector<int32_t>{r.guides[0].position, r.guides[1].position}),
              (std::vector<int32_t>{1 + c.dy, 2 + c.dx}));
    EXPECT_EQ((std::vector<int32_t>{r.selection_x, r.selection_y}), (std::vector<int32_t>{c.dx, c.dy}));
    undo(image);
    // The layer is read again through r, as undo may replace the layer list that bottom refers
    // into.
    EXPECT_EQ((std::vector<int32_t>{r.width, r.height, r.layers[0].width}), (std::vector<int32_t>{4, 3, 4}));
    free_image(image);
  }
}

TEST_F(ImageSize, LayerCanvasPlacesTheContentByTheCellAndLeavesTheRestTransparent) {
  const int32_t image = rgb_image(20, 20, {100});
  const int32_t l = pixel_layer(image, 2, 2, rgb_pixels(4, 50, 60, 70), 5, 6);
  imagesize_align = 9;
  // Cell 9 puts the 2 x 2 content at the bottom right of 5 x 3, offset (3, 1). The layer's own
  // place in the image stays (5, 6).
  resize_image(image, false, 5, 3, false, remap_bilinear);
  const tlayerrecord& top = image_table[image].layers[l - 1];
  EXPECT_EQ((std::vector<int32_t>{top.x, top.y, top.width, top.height}), (std::vector<int32_t>{5, 6, 5, 3}));
  EXPECT_EQ(layer_pixel(image, l, 3, 1), (tbytes{50, 60, 70, 0}));
  EXPECT_EQ(layer_pixel(image, l, 4, 2), (tbytes{50, 60, 70, 0}));
  EXPECT_EQ(layer_pixel(image, l, 0, 0), (tbytes{255, 255, 255, 255})) << "new area: transparent white";
}

TEST_F(ImageSize, TheGridCellIsChosenByItsSquareAndAnEdgeClickOutsideChangesNothing) {
  const int32_t image = rgb_image(10, 10, {100});
  image_size(image, true, true);
  EXPECT_EQ(std::string(window_table[imagesize_window].title.view()), "Canvas size");
  EXPECT_EQ(imagesize_stretch, 0);
  // The grid is 48 pixels wide with squares of 16, so the cell is (y div 16) x 3 + x div 16 + 1:
  // the point (5, 40) gives 2 x 3 + 0 + 1 = 7.
  for (const auto& [x, y, cell] : std::vector<std::tuple<int, int, int>>{{0, 0, 1}, {20, 3, 2}, {47, 47, 9}, {5, 40, 7}}) {
    image_size_anchor(x, y);
    EXPECT_EQ(imagesize_align, cell) << x << "," << y;
  }
  // 48 is the first column past the grid, so cell 7 from the last click must remain.
  image_size_anchor(48, 10);
  EXPECT_EQ(imagesize_align, 7);
}

// Both dialogs show every control whole: "Constrain image proportions" was cut at the edge.
TEST_F(ImageSize, TheImageAndCanvasSizeDialogsShowEveryControlWhole) {
  // Whether a caption fits depends on the glyph widths, so the interface font is loaded before the
  // dialogs are built.
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  const int32_t image = rgb_image(40, 30, {100});
  for (const bool canvas : {false, true}) {
    SCOPED_TRACE(canvas ? "Canvas size" : "Image size");
    image_size(image, true, canvas);
    ASSERT_TRUE(window_in_use(imagesize_window));
    EXPECT_EQ(cut_controls(imagesize_window), std::vector<std::string>{});
    // Closed on each pass so that the canvas form is built as a new window.
    image_size_close();
  }
}
