// The overlays of slices and maps as the image window paints them: screen boxes at magnifying,
// plain and reducing zooms, the current slice's handles one pixel out, the size label, and a circle
// whose drawn radius follows the zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/config/settings_render.h"
#include "gui/surface/primitives.h"
#include "services/web/web_edges.h"
#include "services/web/web_overlays.h"
#include "web_fixture.h"

namespace {

class WebOverlays : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure()) return;
    slice_color = {255, 0, 0};
    slice_auto_color = {0, 0, 255};
    slice_hilight = 0;
    map_color = {0, 255, 0};
    map_auto_color = {255, 0, 255};
    map_hilight = 0;
    show_slices = -1;
    show_maps = -1;
  }
  void paint() {
    redraw_window(window);
    flush_redraws();
  }
  // The columns of a row that show the colour, inside the picture.
  std::vector<int32_t> columns_of(int32_t y, uint32_t pixel) {
    const tpixelrect p = picture_rect(window);
    std::vector<int32_t> xs;
    for (int32_t x = p.x1; x <= std::min(p.x2, screen_w - 1); ++x)
      if (raw(x, y) == pixel) xs.push_back(x);
    return xs;
  }
};

TEST_F(WebOverlays, ScreenBoxesFollowTheZoomAndTheScroll) {
  struct tcase {
    int32_t zoom, scroll_x;
    int32_t x1, x2;  // image columns
    int32_t sx1, sx2;
  };
  const tcase cases[] = {
      {2, 0, 10, 10, 120, 121},  // a one-pixel column is two screen pixels wide
      {2, 5, 10, 10, 115, 116},  // scrolled by an odd amount
      {0, 0, 10, 19, 110, 119},  {0, 7, 10, 19, 103, 112}, {-2, 0, 10, 19, 105, 109},  // half size
      {-2, 3, 10, 19, 102, 106},
  };
  for (const tcase& c : cases) {
    const tpixelrect b = web_screen_box(c.zoom, 100, 50, c.scroll_x, 0, c.x1, 0, c.x2, 0);
    EXPECT_EQ(b.x1, c.sx1) << c.zoom << " " << c.scroll_x;
    EXPECT_EQ(b.x2, c.sx2) << c.zoom << " " << c.scroll_x;
    EXPECT_EQ(b.y1, 50);
  }
}

TEST_F(WebOverlays, AOnePixelSliceIsDrawnAtEveryZoomWithItsRightHandleOnePixelOut) {
  struct tcase {
    int32_t zoom;
    int32_t sx1, sx2, sy1, sy2;  // the slice's screen box from the picture's corner
  };
  // The slice is column 10, rows 10..29: two screen columns at zoom 2, one at 0 and at -2.
  const tcase cases[] = {{2, 20, 21, 20, 59}, {0, 10, 10, 10, 29}, {-2, 5, 5, 5, 14}};
  for (const tcase& c : cases) {
    open(60, 60, c.zoom);
    image_slice_add(image, 0, 0, 59, 59);
    image_slice_add(image, 10, 10, 10, 29);  // current
    paint();
    const tpixelrect p = picture_rect(window);
    const uint32_t red = static_cast<uint32_t>(pack_color(255, 0, 0));
    const int32_t sx1 = p.x1 + c.sx1, sx2 = p.x1 + c.sx2;
    EXPECT_EQ(raw(sx1, p.y1 + c.sy1), red) << c.zoom;
    EXPECT_EQ(raw(sx2, p.y1 + c.sy1), red) << c.zoom;
    // The row through the edges' middles: the left handle from sx1 - 2, the right one up to sx2 + 3,
    // centred one pixel right of the slice's last column.
    const std::vector<int32_t> row = columns_of(edge_middle(p.y1 + c.sy1, p.y1 + c.sy2), red);
    ASSERT_FALSE(row.empty()) << c.zoom;
    EXPECT_EQ(row.front(), sx1 - 2) << c.zoom;
    EXPECT_EQ(row.back(), sx2 + 3) << c.zoom;
    clear_window_table();
  }
}

TEST_F(WebOverlays, TheSizeLabelNamesTheFormatTheEstimatedSizeAndThePixels) {
  open(200, 100);
  image_slice_add(image, 0, 0, 119, 39);
  EXPECT_EQ(slice_size_label(image, 1), "(120x40)");
  rec().slices[0].output_format = 1;
  EXPECT_EQ(slice_size_label(image, 1), "GIF (120x40)");
  rec().slices[0].estimated_size = 3277;
  EXPECT_EQ(slice_size_label(image, 1), "GIF, 3.2kb (120x40)");
  rec().slices[0].output_format = 0;
  EXPECT_EQ(slice_size_label(image, 1), "3.2kb (120x40)");
}

TEST_F(WebOverlays, ACircleMapIsDrawnWithTwiceTheRadiusAtZoomTwo) {
  int32_t widths[2] = {};
  for (int32_t k = 0; k < 2; ++k) {
    open(80, 80, k == 0 ? 0 : 2);
    image_map_append(image, map_shape_circle, 10, 10, 29, 29);
    rec().current_map = 0;
    paint();
    const tpixelrect p = picture_rect(window);
    const uint32_t magenta = static_cast<uint32_t>(pack_color(255, 0, 255));
    // The row through the centre: the outline's leftmost and rightmost pixels.
    const int32_t cy = p.y1 + (k == 0 ? 20 : 41);
    const std::vector<int32_t> xs = columns_of(cy, magenta);
    ASSERT_GE(xs.size(), 2u) << k;
    widths[k] = xs.back() - xs.front();
    clear_window_table();
  }
  EXPECT_EQ(widths[0], 20);
  EXPECT_EQ(widths[1], 2 * widths[0]);
}

TEST_F(WebOverlays, TheCurrentRectangleMapShowsItsHandlesAndTheOthersOnlyTheirOutline) {
  open(100, 100);
  image_map_append(image, map_shape_rectangle, 10, 10, 49, 49);
  image_map_append(image, map_shape_rectangle, 60, 60, 89, 89);
  rec().current_map = 1;
  paint();
  const tpixelrect p = picture_rect(window);
  const uint32_t green = static_cast<uint32_t>(pack_color(0, 255, 0));
  const uint32_t magenta = static_cast<uint32_t>(pack_color(255, 0, 255));
  EXPECT_EQ(raw(p.x1 + 8, p.y1 + 8), green);      // corner handle reaches 2 pixels out
  EXPECT_EQ(raw(p.x1 + 60, p.y1 + 75), magenta);  // the other map's left edge
  EXPECT_NE(raw(p.x1 + 58, p.y1 + 58), magenta);  // without handles
}

}  // namespace
