// The quick repaint of a changed rectangle: after the pixels of random rectangles change and are
// rendered, the repaint leaves the screen exactly as a full paint of the window leaves it, at every
// kind of zoom, with grid, guides and an overlay shown, on 32- and 16-bit screens and with a tool
// window over the picture (which it leaves alone); and the exact screen rectangles of a few
// changes: one pixel at zoom 2 half scrolled out, corners given in any order, a reduced view.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "gui/draw/lines.h"
#include "render/canvas/canvas_repaint.h"
#include "render/compositor/compositor.h"

namespace {

// Guides as solid lines, and an overlay that outlines image pixels (20, 15) .. (60, 45): every mark
// follows the arguments, so a part drawn alone must match the whole.
void solid_hguide(int32_t x1, int32_t x2, int32_t y, int32_t, int32_t pixel) { hline_clipped(x1, x2, y, pixel); }
void solid_vguide(int32_t x, int32_t y1, int32_t y2, int32_t, int32_t pixel) { vline_clipped(x, y1, y2, pixel); }
int32_t overlay_place(int32_t p, int32_t first, int32_t scroll, int32_t zoom) {
  return zoom > 0 ? first + p * zoom - scroll : zoom < 0 ? first + p / -zoom - scroll : first + p - scroll;
}
void outline_overlay(int32_t image, int32_t x1, int32_t y1, int32_t, int32_t, int32_t sx, int32_t sy) {
  const int32_t z = image_table[image].zoom;
  draw_rectangle_clipped(overlay_place(20, x1, sx, z), overlay_place(15, y1, sy, z), overlay_place(60, x1, sx, z),
                         overlay_place(45, y1, sy, z), pack_color(255, 0, 255));
}

int32_t updates = 0;
void count_update(int32_t, int32_t, int32_t, int32_t) { ++updates; }

class CanvasRepaint : public CanvasTest {
 protected:
  int32_t image = 0, window = 0;
  std::vector<tguiderecord> guides = {{2, 33}, {3, 47}, {2, 101}};

  void SetUp() override {
    CanvasTest::SetUp();
    draw_hguide_hook = solid_hguide;
    draw_vguide_hook = solid_vguide;
    draw_slices_hook = outline_overlay;
  }
  void TearDown() override {
    draw_hguide_hook = nullptr;
    draw_vguide_hook = nullptr;
    draw_slices_hook = nullptr;
    CanvasTest::TearDown();
  }
  void open(int32_t width, int32_t height, int32_t zoom, int32_t sx, int32_t sy) {
    image = random_image(width, height, static_cast<uint32_t>(width + zoom));
    timagerecord& r = image_table[image];
    r.zoom = zoom;
    r.scroll_x = sx;
    r.scroll_y = sy;
    r.guides = guides.data();
    r.guide_count = static_cast<int32_t>(guides.size());
    r.slice_count = 1;
    window = open_canvas_window(image, 20, 40, 619, 439);
  }
  void close_image_window() {
    image_table[image].guides = nullptr;
    image_table[image].guide_count = 0;
    image_table[image].slice_count = 0;
    close_window(window);
  }
  // New random pixels in the rectangle, rendered on the direct path (no window redraw).
  void change(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::mt19937& rng) {
    const tlayerrecord* layer = image_layer(image, 1);
    std::vector<uint8_t> row(static_cast<size_t>(x2 - x1 + 1) * 4);
    for (int32_t y = y1; y <= y2; ++y) {
      for (size_t i = 0; i < row.size(); ++i) row[i] = i % 4 == 3 ? 0 : static_cast<uint8_t>(rng());
      ASSERT_TRUE(vbuffer_write_row(x1 * 4, y, x2 * 4 + 3, layer->pixels, row.data()));
    }
    render_full = 0;
    invalidate_image_rect(image, x1, y1, x2, y2, y2 - y1 + 1);
    ASSERT_EQ(render_band_valid, -1);
    render_image(image);
    rows_per_step = 256;
    render_full = -1;
  }
  // Changes random rectangles one by one; after each repaint the screen must equal the full paint.
  void check_random_rectangles(int32_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    const timagerecord& r = image_table[image];
    int32_t drawn = 0;
    for (int32_t i = 0; i < count; ++i) {
      int32_t x1 = static_cast<int32_t>(rng() % r.width), x2 = static_cast<int32_t>(rng() % r.width);
      int32_t y1 = static_cast<int32_t>(rng() % r.height), y2 = static_cast<int32_t>(rng() % r.height);
      if (i % 3 == 0) x2 = std::min(x1 + static_cast<int32_t>(rng() % 3), r.width - 1);
      change(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), rng);
      const std::vector<uint8_t> before = snapshot();
      image_repaint_rect(image, x1, y1, x2, y2);
      const std::vector<uint8_t> quick = snapshot();
      if (quick != before) ++drawn;
      redraw_window(window);
      const std::vector<uint8_t> full = snapshot();
      if (quick != full) {
        const size_t at = static_cast<size_t>(std::mismatch(quick.begin(), quick.end(), full.begin()).first - quick.begin());
        ADD_FAILURE() << "rectangle " << x1 << "," << y1 << " .. " << x2 << "," << y2 << ": first difference at x "
                      << (at % screen->pitch) / screen->format->BytesPerPixel << ", y " << at / screen->pitch;
        return;
      }
    }
    EXPECT_GT(drawn, 0) << "some changes were in view";
  }
};

}  // namespace

TEST_F(CanvasRepaint, EqualsTheFullPaintAtEveryZoom) {
  show_grid = -1;
  for (const int32_t zoom : {0, 2, 3, 5, -2, -4, -6, -8}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    open(233, 171, zoom, 19, 11);
    check_random_rectangles(12, static_cast<uint32_t>(100 + zoom));
    close_image_window();
  }
}

TEST_F(CanvasRepaint, EqualsTheFullPaintOnASixteenBitScreen) {
  open_screen(16);
  show_grid = -1;
  for (const int32_t zoom : {0, 3, -2, -6}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    open(233, 171, zoom, 7, 3);
    check_random_rectangles(8, static_cast<uint32_t>(200 + zoom));
    close_image_window();
  }
}

TEST_F(CanvasRepaint, LeavesAToolWindowAloneAndPaintsTheRest) {
  show_grid = -1;
  for (const int32_t zoom : {0, 2, -4}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    // Large enough to fill the view at every zoom.
    const int32_t width = zoom < 0 ? 1600 : 400, height = zoom < 0 ? 1200 : 300;
    open(width, height, zoom, 5, 9);
    const tpixelrect p = picture_rect(window);
    int32_t tool = create_window(p.x1 + 40, p.y1 + 30, p.x1 + 200, p.y1 + 150, "Tool", wf_tool | wf_close);
    ASSERT_NE(tool, 0);
    show_window(tool);
    const tpixelrect t = window_rect(tool);
    const auto tool_pixels = [&] {
      std::vector<uint32_t> v;
      for (int32_t y = t.y1; y <= t.y2; ++y)
        for (int32_t x = t.x1; x <= t.x2; ++x) v.push_back(raw(x, y));
      return v;
    };
    const std::vector<uint32_t> tool_before = tool_pixels();
    // A change wholly under the tool window, and the whole image.
    int32_t cx, cy;
    screen_to_image(image, (t.x1 + t.x2) / 2, (t.y1 + t.y2) / 2, cx, cy);
    std::mt19937 rng(7);
    for (const tpixelrect& c : {tpixelrect{cx - 2, cy - 2, cx + 2, cy + 2}, tpixelrect{0, 0, width - 1, height - 1}}) {
      change(c.x1, c.y1, c.x2, c.y2, rng);
      const std::vector<uint8_t> before = snapshot();
      image_repaint_rect(image, c.x1, c.y1, c.x2, c.y2);
      EXPECT_EQ(tool_pixels(), tool_before) << "nothing drawn over the tool window";
      const std::vector<uint8_t> quick = snapshot();
      if (c.x1 == 0) {
        EXPECT_FALSE(quick == before) << "the uncovered part is drawn";
      }
      redraw_window(window);
      EXPECT_TRUE(snapshot() == quick) << "the rest as the full paint";
    }
    close_window(tool);
    close_image_window();
  }
}

TEST_F(CanvasRepaint, RectanglesOfTheCases) {
  open(1000, 700, 2, 1, 0);
  const tpixelrect p = picture_rect(window);
  // A one-pixel change at zoom 2 repaints a 2 x 2 block, cut where the pixel is half scrolled out.
  image_repaint_rect(image, 5, 6, 5, 6);
  EXPECT_EQ(last_repaint_rect, (tpixelrect{p.x1 + 9, p.y1 + 12, p.x1 + 10, p.y1 + 13}));
  image_repaint_rect(image, 0, 0, 0, 0);
  EXPECT_EQ(last_repaint_rect, (tpixelrect{p.x1, p.y1, p.x1, p.y1 + 1}));
  // Corners in any order.
  image_repaint_rect(image, 30, 40, 10, 20);
  const tpixelrect reversed = last_repaint_rect;
  image_repaint_rect(image, 10, 20, 30, 40);
  EXPECT_EQ(last_repaint_rect, reversed);
  close_image_window();

  // At zoom -4 a change of image pixels 111..112 repaints the display pixels of 104..119.
  open(4000, 400, -4, 3, 0);
  const tpixelrect q = picture_rect(window);
  image_repaint_rect(image, 111, 50, 112, 50);
  int32_t sx1, sy1, sx2, sy2;
  image_to_screen(image, 104, 0, sx1, sy1);
  image_to_screen(image, 119, 0, sx2, sy2);
  EXPECT_EQ(last_repaint_rect.x1, sx1);
  EXPECT_EQ(last_repaint_rect.x2, sx2);
  EXPECT_EQ(sx2 - sx1 + 1, 4);
  EXPECT_EQ(sx1, q.x1 + 26 - 3) << "display pixel 104 / 4 less the scroll";
  close_image_window();
}

TEST_F(CanvasRepaint, NothingOutsideTheImageOrTheView) {
  open(1000, 700, 0, 0, 0);
  last_repaint_rect = {-1, -1, -1, -1};
  const std::vector<uint8_t> before = snapshot();
  image_repaint_rect(image, 1000, 0, 1100, 10);
  image_repaint_rect(image, -20, -20, -1, -1);
  image_repaint_rect(image, 900, 600, 999, 699);  // beyond the shown part
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(last_repaint_rect, (tpixelrect{-1, -1, -1, -1}));
  // The Preview and HTML tabs have no canvas where the picture record says.
  image_table[image].web_views = 1;
  image_table[image].view_tab = 4;
  image_repaint_rect(image, 0, 0, 10, 10);
  EXPECT_EQ(last_repaint_rect, (tpixelrect{-1, -1, -1, -1}));
  image_table[image].web_views = 0;
  // A minimised window shows nothing.
  window_table[window].minimized = -1;
  image_repaint_rect(image, 0, 0, 10, 10);
  EXPECT_EQ(last_repaint_rect, (tpixelrect{-1, -1, -1, -1}));
  window_table[window].minimized = 0;
  close_image_window();
}

TEST_F(CanvasRepaint, SuppressedUpdateStillDrawsOnce) {
  const auto saved = primitive_table.update_rect;
  primitive_table.update_rect = count_update;
  open(300, 200, 0, 0, 0);
  std::mt19937 rng(3);
  change(10, 10, 20, 20, rng);
  updates = 0;
  update_after_redraw = 0;
  const std::vector<uint8_t> before = snapshot();
  image_repaint_rect(image, 10, 10, 20, 20);
  EXPECT_FALSE(snapshot() == before);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(update_after_redraw, -1);
  image_repaint_rect(image, 10, 10, 20, 20);
  EXPECT_EQ(updates, 1);
  primitive_table.update_rect = saved;
  close_image_window();
}
