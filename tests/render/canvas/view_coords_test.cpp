// Coordinate transforms and snapping: screen and image pixels at every kind of zoom, the canvas
// origin from the window record, the grid, slice and guide rules of snapping, and the zoom labels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/config/settings_render.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_settings.h"

namespace {

class ViewCoords : public ::testing::Test {
 protected:
  static constexpr int32_t image = 3, window = 5;
  // The canvas origin: window corner (100, 50) plus picture corner (20, 30).
  static constexpr int32_t ox = 120, oy = 80;
  std::vector<tguiderecord> guides;
  std::vector<tslicerecord> slices;

  void SetUp() override {
    timagerecord& r = image_table[image];
    r = timagerecord{};
    r.in_use = -1;
    r.width = 1000;
    r.height = 800;
    r.window = window;
    twinrecord& w = window_table[window];
    w.inuse = -1;
    w.x1 = 100;
    w.y1 = 50;
    w.view_x1 = 20;
    w.view_y1 = 30;
    view_settings_defaults();
    snap_to_guides = -1;
    snap_to_slices = -1;
    snap_precision = 2;
    grid_x_size = 10;
    grid_y_size = 10;
  }
  void TearDown() override {
    image_table[image] = timagerecord{};
    window_table[window].inuse = 0;
  }
  static timagerecord& rec() { return image_table[image]; }
  static void view(int32_t zoom, int32_t sx, int32_t sy) {
    rec().zoom = zoom;
    rec().scroll_x = sx;
    rec().scroll_y = sy;
  }
  static int32_t image_x(int32_t offset) {
    int32_t x = -999, y = -999;
    screen_to_image(image, ox + offset, oy, x, y);
    return x;
  }
  static int32_t screen_x(int32_t ix) {
    int32_t x = -999, y = -999;
    image_to_screen(image, ix, 0, x, y);
    return x - ox;
  }
  void add_guide(int32_t kind, int32_t position) {
    guides.push_back({kind, position});
    rec().guides = guides.data();
    rec().guide_count = static_cast<int32_t>(guides.size());
  }
  void add_slice(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    tslicerecord s{};
    s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
    slices.push_back(s);
    rec().slices = slices.data();
    rec().slice_count = static_cast<int32_t>(slices.size());
  }
  // The snapped rectangle of a rectangle given and returned relative to the canvas origin.
  static tpixelrect snapped_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    tpixelrect r{};
    snap_screenrect(image, ox + x1, oy + y1, ox + x2, oy + y2, r.x1, r.y1, r.x2, r.y2);
    return {r.x1 - ox, r.y1 - oy, r.x2 - ox, r.y2 - oy};
  }
  // The snapped image point of an image point at zoom 0 without scrolling.
  static void snap_image_point(int32_t ix, int32_t iy, int32_t& sx, int32_t& sy) {
    snap_screenpoint(image, ox + ix, oy + iy, sx, sy);
    sx -= ox;
    sy -= oy;
  }
};

}  // namespace

TEST_F(ViewCoords, ActualSizeAddsTheScrollAndTheOrigin) {
  view(0, 7, 11);
  int32_t x, y;
  screen_to_image(image, ox + 5, oy + 6, x, y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 17);
  image_to_screen(image, 12, 17, x, y);
  EXPECT_EQ(x, ox + 5);
  EXPECT_EQ(y, oy + 6);
}

TEST_F(ViewCoords, MagnifiedBlocksMapToOnePixel) {
  view(4, 0, 0);
  for (int32_t d = 0; d <= 3; ++d) EXPECT_EQ(image_x(d), 0) << d;
  for (int32_t d = 4; d <= 7; ++d) EXPECT_EQ(image_x(d), 1) << d;
  // Truncating division: points just left of the canvas still give column 0.
  for (int32_t d = -3; d <= -1; ++d) EXPECT_EQ(image_x(d), 0) << d;
  EXPECT_EQ(screen_x(1), 4) << "the left edge of the pixel's block";

  // Scrolled part-way into a block: scroll 6 at zoom 4 shows half of pixel 1 first.
  view(4, 6, 0);
  EXPECT_EQ(image_x(0), 1);
  EXPECT_EQ(image_x(1), 1);
  EXPECT_EQ(image_x(2), 2);
  EXPECT_EQ(screen_x(2), 2);
  EXPECT_EQ(screen_x(1), -2) << "4 x 1 - 6";
}

TEST_F(ViewCoords, ReducedViewsLowerToTheBlock) {
  view(-2, 10, 0);
  EXPECT_EQ(image_x(3), 26);
  EXPECT_EQ(screen_x(26), 3);
  EXPECT_EQ(screen_x(27), 3) << "27 is lowered to 26 first";
  view(-8, 0, 0);
  EXPECT_EQ(image_x(5), 40);
  for (int32_t i = 40; i <= 47; ++i) EXPECT_EQ(screen_x(i), 5) << i;
}

TEST_F(ViewCoords, ScreenRectangleToImage) {
  int32_t x1, y1, x2, y2;
  view(2, 4, 0);
  screenrect_to_image(image, ox + 1, oy, ox + 9, oy + 3, x1, y1, x2, y2);
  EXPECT_EQ(x1, 2);
  EXPECT_EQ(x2, 6);
  EXPECT_EQ(y2, 1);
  // Reduced: x1 = m d1 - d1 mod m + s m, x2 = m d2 + d2 mod m + s m.
  view(-4, 3, 1);
  screenrect_to_image(image, ox + 5, oy + 2, ox + 10, oy + 7, x1, y1, x2, y2);
  EXPECT_EQ(x1, 4 * 5 - 1 + 12);
  EXPECT_EQ(y1, 4 * 2 - 2 + 4);
  EXPECT_EQ(x2, 4 * 10 + 2 + 12);
  EXPECT_EQ(y2, 4 * 7 + 3 + 4);
}

TEST_F(ViewCoords, ImageWithoutWindowHasOriginZero) {
  rec().window = 0;
  view(0, 3, 0);
  int32_t x, y;
  screen_to_image(image, 10, 10, x, y);
  EXPECT_EQ(x, 13);
  EXPECT_EQ(y, 10);
}

TEST_F(ViewCoords, FreeSlotLeavesTheVariables) {
  rec().in_use = 0;
  int32_t x = -5, y = -6;
  screen_to_image(image, 1, 1, x, y);
  image_to_screen(image, 1, 1, x, y);
  snap_screenpoint(image, 1, 1, x, y);
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, -6);
}

TEST_F(ViewCoords, GridSnapsToTheCellsEdges) {
  view(0, 0, 0);
  struct tcase {
    int32_t in, out;
  };
  show_grid = -1;
  snap_to_grid = -1;
  for (const tcase c : {tcase{12, 10}, {18, 19}, {15, 15}, {10, 10}, {20, 20}, {0, 0}}) {
    int32_t x, y;
    snap_image_point(c.in, c.in, x, y);
    EXPECT_EQ(x, c.out) << c.in;
    EXPECT_EQ(y, c.out) << c.in;
  }
  // Hidden grid or snapping off: no change.
  for (int32_t hidden = 0; hidden < 2; ++hidden) {
    show_grid = hidden ? 0 : -1;
    snap_to_grid = hidden ? -1 : 0;
    int32_t x, y;
    snap_image_point(12, 18, x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 18);
  }
}

TEST_F(ViewCoords, GuidesCaptureWithinTheDistance) {
  view(0, 0, 0);
  snap_precision = 3;
  add_guide(2, 50);
  for (int32_t y = 44; y <= 56; ++y) {
    int32_t sx, sy;
    snap_image_point(7, y, sx, sy);
    EXPECT_EQ(sy, (y >= 47 && y <= 53) ? 50 : y) << y;
    EXPECT_EQ(sx, 7);
  }
  // A vertical guide moves x; a later matching guide wins; snapping off leaves the point.
  add_guide(3, 9);
  add_guide(3, 6);
  int32_t sx, sy;
  snap_image_point(7, 7, sx, sy);
  EXPECT_EQ(sx, 6);
  snap_to_guides = 0;
  snap_image_point(7, 48, sx, sy);
  EXPECT_EQ(sx, 7);
  EXPECT_EQ(sy, 48);
}

TEST_F(ViewCoords, SlicesSnapPointsToRightAndBottomEdges) {
  view(0, 0, 0);
  add_slice(10, 10, 40, 30);
  int32_t sx, sy;
  snap_image_point(42, 29, sx, sy);
  EXPECT_EQ(sx, 40);
  EXPECT_EQ(sy, 30);
  snap_image_point(11, 11, sx, sy);
  EXPECT_EQ(sx, 11) << "a point snaps to the right and bottom edges only";
  EXPECT_EQ(snapped_rect(11, 9, 41, 28), (tpixelrect{10, 10, 40, 30}));
}

TEST_F(ViewCoords, MagnifiedSnapsLandInsideTheBlock) {
  view(8, 0, 0);
  int32_t x, y;
  snap_screenpoint(image, ox + 17, oy + 9, x, y);
  EXPECT_EQ(x - ox, 16 + 4) << "block corner of pixel 2 plus half a block";
  EXPECT_EQ(y - oy, 8 + 4);
  // The first corner stays on its block's corner, the second covers its whole block.
  EXPECT_EQ(snapped_rect(17, 9, 30, 40), (tpixelrect{16, 8, 24 + 7, 40 + 7}));
}

TEST_F(ViewCoords, RectangleGuidesSnapEitherCorner) {
  view(0, 0, 0);
  snap_precision = 3;
  add_guide(2, 20);
  add_guide(3, 100);
  EXPECT_EQ(snapped_rect(5, 18, 98, 60), (tpixelrect{5, 20, 100, 60}));
}

TEST_F(ViewCoords, ReducedSnapConvertsBack) {
  view(-4, 2, 0);
  show_grid = -1;
  snap_to_grid = -1;
  grid_x_size = 16;
  // Screen offset 3 is image x (2 + 3) x 4 = 20, which snaps to 16 at distance 4 ...
  snap_precision = 4;
  int32_t x, y;
  snap_screenpoint(image, ox + 3, oy, x, y);
  // ... shown at display offset 16 / 4 - 2 = 2.
  EXPECT_EQ(x - ox, 2);
}

TEST(ZoomLabel, EveryCodeTellsTheScaleShown) {
  struct tcase {
    int32_t zoom;
    const char* label;
  };
  for (const tcase c : {tcase{0, "100"}, {2, "200"}, {6, "600"}, {8, "800"}, {64, "6400"},
                        {-2, "50"}, {-4, "25"}, {-6, "16.7"}, {-8, "12.5"}})
    EXPECT_EQ(zoom_label(c.zoom).str(), c.label) << c.zoom;
}

TEST(ZoomLabel, ZoomedLengths) {
  EXPECT_EQ(zoomed_length(101, 0), 101);
  EXPECT_EQ(zoomed_length(101, 3), 303);
  EXPECT_EQ(zoomed_length(101, -2), 50);
  EXPECT_EQ(zoomed_length(101, -8), 12);
}
