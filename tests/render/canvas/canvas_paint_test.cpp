// The canvas painter: layout (centring, room for the scroll bars, limits, picture offset, rulers,
// frame bar, Preview tab), pixels at every kind of zoom against the display composite computed
// here, the conversion path of 16-bit screens and of the optimised picture, labels, grid, guides,
// border and the overlays' order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "gui/surface/colors.h"
#include "gui/text/font.h"
#include "render/canvas/canvas_labels.h"
#include "render/canvas/view_zoom.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

// Holds the image and window that the latest open() made. A test changes the image record or the
// global settings, calls repaint() and reads the screen surface back. A second open() in one test
// makes a new image and window, and rec() then means the new one.
class CanvasPaint : public CanvasTest {
 protected:
  int32_t image = 0, window = 0;

  void open(int32_t width, int32_t height, int32_t zoom = 0, int32_t sx = 0, int32_t sy = 0) {
    image = random_image(width, height);
    // Zoom and scroll are stored before the window is shown, because showing it paints the canvas
    // and that paint already lays out and clamps. Scroll values beyond the limit are allowed here
    // and test the clamping.
    image_table[image].zoom = zoom;
    image_table[image].scroll_x = sx;
    image_table[image].scroll_y = sy;
    window = open_canvas_window(image, 20, 40, 619, 439);
  }
  void repaint() { redraw_window(window); }
  timagerecord& rec() { return image_table[image]; }
  // Compares every pixel of the picture with what expected(display x, display y) gives; the count
  // of differences (the first few are reported).
  template <class F>
  int32_t picture_differences(F expected) {
    const tpixelrect p = picture_rect(window);
    int32_t wrong = 0;
    // A screen pixel becomes a display pixel by its distance from the picture's corner plus the
    // scroll position. Every mismatch is counted, but only the first four are reported. An empty
    // picture rectangle compares nothing and gives 0, so the size needs its own check.
    for (int32_t y = p.y1; y <= p.y2; ++y)
      for (int32_t x = p.x1; x <= p.x2; ++x)
        if (raw(x, y) != expected(rec().scroll_x + x - p.x1, rec().scroll_y + y - p.y1) && ++wrong < 5)
          ADD_FAILURE() << "at " << x << ", " << y;
    return wrong;
  }
};

// Per byte (a + b + c + d) div 4.
uint32_t average(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t v = 0;
  // The bytes are summed apart so that no channel carries into the next, and the division rounds
  // down: 1, 2, 2 and 2 give 7 / 4 = 1.
  for (int byte = 0; byte < 4; ++byte) {
    const auto ch = [byte](uint32_t p) { return (p >> (8 * byte)) & 0xFFu; };
    v |= ((ch(a) + ch(b) + ch(c) + ch(d)) / 4) << (8 * byte);
  }
  return v;
}

// The display pixel the canvas shows at display coordinates (dx, dy) of the zoomed picture.
uint32_t expected_display(const std::vector<uint32_t>& c, int32_t width, int32_t zoom, int32_t dx, int32_t dy) {
  const auto at = [&](int32_t x, int32_t y) { return c[static_cast<size_t>(y) * width + x]; };
  // Magnified, each image pixel covers a block of zoom x zoom: at zoom 3 display column 7 shows
  // image column 2.
  if (zoom > 0) return at(dx / zoom, dy / zoom);
  if (zoom == 0) return at(dx, dy);
  // Reduced, a block of r x r image pixels is sampled at four points, not averaged whole. At zoom
  // -4, r is 4 and h is 2, so display column 5 reads image columns 20 and 22.
  const int32_t r = -zoom, h = r / 2;
  return average(at(dx * r, dy * r), at(dx * r + h, dy * r), at(dx * r, dy * r + h), at(dx * r + h, dy * r + h));
}

// The ordered-dither value of a display pixel (blue, green, red, x) at dither position (dx, dy).
uint32_t dithered(uint32_t pixel, int32_t dx, int32_t dy) {
  // The pattern repeats every 16 pixels both ways: position (18, 1) gives cell 16 + 2 = 18. Each
  // table holds 256 cells for each channel value, hence the shift by 8 below. The mask keeps 16
  // bits, as raw() gives for a pixel of two bytes.
  const int32_t cell = ((dy & 15) << 4) + (dx & 15);
  return static_cast<uint32_t>(dither_red[(((pixel >> 16) & 0xFF) << 8) + cell] +
                               dither_green[(((pixel >> 8) & 0xFF) << 8) + cell] +
                               dither_blue[((pixel & 0xFF) << 8) + cell]) & 0xFFFFu;
}

}  // namespace

TEST_F(CanvasPaint, SmallPictureIsCentredAboveTheScrollBars) {
  const int32_t width = 100, height = 80;
  image = random_image(width, height);
  rec().scroll_x = 5;
  rec().scroll_y = 7;
  window = open_canvas_window(image, 20, 40, 619, 439);
  const tpixelrect a = canvas_area(window);
  const int32_t aw = a.x2 - a.x1 + 1, ah = a.y2 - a.y1 + 1;
  // The picture is centred in the area less 16 pixels for the scroll bars, which moves the centre
  // by half of that, 8.
  const int32_t x1 = a.x1 + aw / 2 - width / 2 - 8, y1 = a.y1 + ah / 2 - height / 2 - 8;
  EXPECT_EQ(picture_rect(window), (tpixelrect{x1, y1, x1 + width - 1, y1 + height - 1}));
  EXPECT_EQ(rec().scroll_limit_x, 0);
  EXPECT_EQ(rec().scroll_limit_y, 0);
  EXPECT_EQ(rec().scroll_x, 0) << "a stored scroll position is clamped to the limit";
  EXPECT_EQ(rec().scroll_y, 0);
  // The bars are shown even when there is nothing to scroll.
  EXPECT_EQ(window_table[window].hscroll_shown, -1);
  EXPECT_EQ(window_table[window].vscroll_shown, -1);
  const std::vector<uint32_t> c = composite(image);
  // The first and last composite pixels at opposite corners tie the stored rectangle to what was
  // really drawn.
  EXPECT_EQ(raw(x1, y1), c[0]);
  EXPECT_EQ(raw(x1 + width - 1, y1 + height - 1), c.back());
}

TEST_F(CanvasPaint, LargePictureEndsBeforeTheScrollBars) {
  // 5000 is far past the horizontal limit and must be clamped; 17 is within the vertical one and
  // must stay.
  open(1000, 700, 0, 5000, 17);
  const tpixelrect a = canvas_area(window);
  // Both corners are inclusive, so ending at a.x2 - 16 leaves exactly 16 columns for the bar.
  EXPECT_EQ(picture_rect(window), (tpixelrect{a.x1, a.y1, a.x2 - 16, a.y2 - 16}));
  const int32_t shown_w = a.x2 - 16 - a.x1 + 1, shown_h = a.y2 - 16 - a.y1 + 1;
  EXPECT_EQ(rec().scroll_limit_x, 1000 - shown_w);
  EXPECT_EQ(rec().scroll_limit_y, 700 - shown_h);
  EXPECT_EQ(rec().scroll_x, 1000 - shown_w);
  EXPECT_EQ(rec().scroll_y, 17);
  // The screen pixel under the picture's corner is composite pixel (scroll x, scroll y).
  const std::vector<uint32_t> c = composite(image);
  EXPECT_EQ(raw(a.x1, a.y1), c[17 * 1000 + rec().scroll_x]);
}

// Every pixel of the picture at each zoom, scrolled into the middle of a magnified block where the
// picture is larger than the view.
TEST_F(CanvasPaint, PixelsFollowTheZoomRules) {
  // 0 is 100 %, a positive number magnifies by that factor and a negative one reduces by it.
  for (const int32_t zoom : {0, 2, 3, 8, -2, -4, -6, -8}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    open(151, 123, zoom, 13, 7);
    const tpixelrect p = picture_rect(window);
    // The composite is always at image size, so the same data serves every zoom and only
    // expected_display applies the factor.
    const std::vector<uint32_t> c = composite(image);
    EXPECT_EQ(picture_differences([&](int32_t dx, int32_t dy) { return expected_display(c, 151, zoom, dx, dy); }), 0);
    // At zoom 2 the picture is 302 pixels wide and fits; at zoom 8 it would be 1208 and is cut to
    // the area less the scroll bar.
    EXPECT_EQ(p.x2 - p.x1 + 1, std::min(zoomed_length(151, zoom), canvas_area(window).x2 - canvas_area(window).x1 + 1 - 16));
    if (zoom == 8) {
      // 13 is one whole block of 8 and 5 pixels more, so rounding to a block would give 8.
      EXPECT_EQ(rec().scroll_x, 13) << "a magnified view may start inside a block";
    }
  }
}

TEST_F(CanvasPaint, SixteenBitScreenDithersFromDisplayCoordinates) {
  // The surface is replaced before any window opens, since open_screen also packs the window and
  // text colours again for the new layout.
  open_screen(16);
  for (const int32_t zoom : {0, 2, -2}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    open(301, 250, zoom, 9, 5);
    const std::vector<uint32_t> c = composite(image);
    // The dither position is the display position, scroll included, so the pattern stays fixed to
    // the picture. At zoom 2 the 602 x 500 picture exceeds the view and keeps its scroll, and the
    // first column then uses pattern column 9.
    EXPECT_EQ(picture_differences([&](int32_t dx, int32_t dy) {
                return dithered(expected_display(c, 301, zoom, dx, dy), dx, dy);
              }), 0);
  }
}

TEST_F(CanvasPaint, OptimisedPictureTakesTheConversionPath) {
  open(60, 40);
  // The web-optimised picture: blue, green, red, x bytes, whatever the screen's order.
  ASSERT_TRUE(vbuffer_alloc(rec().web_view_buffer, 60 * 40 * 4, 60 * 4));
  std::vector<uint8_t> row(60 * 4);
  for (int32_t x = 0; x < 60; ++x) {
    // Green carries the column number, so a shifted or swapped read shows up in the value.
    row[4 * x] = 10, row[4 * x + 1] = static_cast<uint8_t>(x), row[4 * x + 2] = 200, row[4 * x + 3] = 0;
  }
  for (int32_t y = 0; y < 40; ++y) ASSERT_TRUE(vbuffer_write_row(0, y, 60 * 4 - 1, rec().web_view_buffer, row.data()));
  rec().web_views = 1;
  // Tab 2 shows the optimised buffer instead of the composite.
  rec().view_tab = 2;
  repaint();
  const tpixelrect p = picture_rect(window);
  // Column 7 holds blue 10, green 7 and red 200, which reads 0xC8070A with red high. The top byte
  // is no colour and is masked off.
  EXPECT_EQ(raw(p.x1 + 7, p.y1 + 3) & 0xFFFFFFu, 0xC8070Au);
  // The Original tab shows the composite again.
  rec().view_tab = 1;
  repaint();
  EXPECT_EQ(raw(p.x1 + 7, p.y1 + 3), composite(image)[3 * 60 + 7]);
}

TEST_F(CanvasPaint, PreviewTabKeepsThePictureRecordAndDrawsNoBars) {
  open(1000, 700);
  twinrecord& w = window_table[window];
  // Marks that an ordinary paint would overwrite with the layout it makes; finding them unchanged
  // shows that the Preview tab stores none.
  w.view_x1 = 1234;
  w.hscroll_shown = 0;
  rec().web_views = 1;
  rec().view_tab = 3;
  rec().scroll_y = 100000;
  repaint();
  EXPECT_EQ(w.view_x1, 1234);
  EXPECT_EQ(w.hscroll_shown, 0);
  const tpixelrect a = canvas_area(window);
  EXPECT_EQ(rec().scroll_limit_x, 1000 - (a.x2 - a.x1 + 1)) << "no room taken for scroll bars";
  EXPECT_EQ(rec().scroll_y, 700 - (a.y2 - a.y1 + 1));
  // The bottom-right corner shows the picture, not a scroll bar.
  const std::vector<uint32_t> c = composite(image);
  // The clamped scroll puts the last image row, 699, on the last row of the area: 700 less the
  // height, plus the height less 1.
  EXPECT_EQ(raw(a.x2, a.y2), c[static_cast<size_t>(rec().scroll_y + a.y2 - a.y1) * 1000 + rec().scroll_x + a.x2 - a.x1]);
}

TEST_F(CanvasPaint, UnknownWebViewValueIsReset) {
  open(50, 50);
  // 5 is no known view, so the painter must fall back to the Original tab as well as clear the
  // value.
  rec().web_views = 5;
  rec().view_tab = 3;
  repaint();
  EXPECT_EQ(rec().web_views, 0);
  EXPECT_EQ(rec().view_tab, 1);
}

TEST_F(CanvasPaint, AnimationsLoseTheFrameBarRows) {
  open(1000, 700);
  const tpixelrect a = canvas_area(window);
  EXPECT_EQ(frame_bar_state, 0);
  rec().animation = -1;
  repaint();
  EXPECT_EQ(frame_bar_state, 0) << "no frame bar without \"DisplayFrameNumber\"";
  display_frame_number = -1;
  repaint();
  EXPECT_EQ(frame_bar_state, 1);
  // The frame bar takes 20 rows and the scroll bar 16 more.
  EXPECT_EQ(picture_rect(window).y2, a.y2 - 20 - 16);
  effect_jobs[image].active = -1;
  repaint();
  EXPECT_EQ(frame_bar_state, 2) << "the \"being processed\" label while an effect runs";
  // The frame bar setting is still on and the effect still active, so this shows that the label
  // too needs an animation.
  rec().animation = 0;
  repaint();
  EXPECT_EQ(frame_bar_state, 0);
}

TEST_F(CanvasPaint, CompositeNotReadyLeavesThePictureAsItWas) {
  open(100, 80);
  const tpixelrect p = picture_rect(window);
  // Cleared only after open() has painted once, so p holds a valid layout to compare with.
  render_state[image].composite_ready = 0;
  std::memset(screen->pixels, 0x5A, static_cast<size_t>(screen->pitch) * screen->h);
  // Spoiled on purpose: the rectangle can match p again only if the painter stores it anew.
  window_table[window].view_x1 = 0;
  callback_window = window;
  const tpixelrect a = canvas_area(window);
  // Called directly, so that only the canvas painter can touch the filled surface. It takes just
  // the area, and callback_window names the window.
  paint_canvas(a.x1, a.y1, a.x2, a.y2);
  EXPECT_EQ(picture_rect(window), p) << "the layout is still made";
  EXPECT_EQ(raw(p.x1 + 10, p.y1 + 10), 0x5A5A5A5Au) << "the screen's contents";
  EXPECT_NE(raw(a.x1 + 15, a.y2 - 2), 0x5A5A5A5Au) << "the zoom field";
}

TEST_F(CanvasPaint, PictureOffsetStaysInsideTheRoom) {
  open(100, 80);
  const tpixelrect a = canvas_area(window);
  const tpixelrect centred = picture_rect(window);
  // Far beyond the room both ways: a positive x pushes the picture right, a negative y pushes it
  // up, and each must stop at its bound.
  window_table[window].picture_offset_x = 10000;
  window_table[window].picture_offset_y = -10000;
  repaint();
  const tpixelrect p = picture_rect(window);
  EXPECT_EQ(p.x2, a.x2 - 14 - 2 - 1) << "up to the right bound";
  EXPECT_EQ(p.y1, a.y1) << "down to the top edge";
  // The picture is moved, not cut: its width is that of the centred one.
  EXPECT_EQ(p.x2 - p.x1, centred.x2 - centred.x1);
  int32_t ix, iy;
  screen_to_image(image, p.x1, p.y1, ix, iy);
  EXPECT_EQ(ix, 0) << "the transforms follow the moved picture";
  EXPECT_EQ(iy, 0);
}

TEST_F(CanvasPaint, AnySkinBarThicknessShowsAPictureThatFitsWhole) {
  for (int32_t bar : {10, 14, 15, 16, 20}) {
    SCOPED_TRACE(bar);
    timagebuffer* piece = new_image_buffer(bar, 10);
    // The thickness of this skin piece sets canvas_scrollbar_size, so it has to be in place before
    // open() lays the canvas out.
    scrollbar_v_top = piece;
    open(100, 80);
    EXPECT_EQ(canvas_scrollbar_size(), bar);
    const tpixelrect p = picture_rect(window);
    EXPECT_EQ(p.x2 - p.x1 + 1, 100);
    EXPECT_EQ(p.y2 - p.y1 + 1, 80);
    EXPECT_EQ(rec().scroll_limit_x, 0) << "no scroll range on a picture that fits";
    EXPECT_EQ(rec().scroll_limit_y, 0);
    // The global lets go of the piece before it is freed, or the next paint would read freed
    // memory.
    scrollbar_v_top = nullptr;
    free_image_buffer(piece);
  }
}

TEST_F(CanvasPaint, AWindowOfTheViewSizeShowsThePictureWholeWithAnySkinBar) {
  // The shipped skins' borders and bars 16 pixels thick among others: a window of the size that
  // image_viewsize asks for shows every row and column, with no scroll range.
  window_border_sizes = {5, 0, 0, 0};
  for (int32_t bar : {14, 15, 16, 20}) {
    SCOPED_TRACE(bar);
    timagebuffer* piece = new_image_buffer(bar, 10);
    scrollbar_v_top = piece;
    image = random_image(320, 240);
    int32_t w = 0, h = 0;
    // Asked after the skin piece and borders are set, because the size has to include them.
    image_viewsize(image, w, h);
    const tbordersizes& b = window_border_sizes;
    // The size covers the borders, while the window's rectangle lies inside them, so each border
    // is taken off its side. With 5 on the left the window runs from 25 to 20 + w - 1.
    window = open_canvas_window(image, 20 + b.left, 30 + b.top, 20 + w - 1 - b.right, 30 + h - 1 - b.bottom);
    const tpixelrect p = picture_rect(window);
    EXPECT_EQ(p.x2 - p.x1 + 1, 320);
    EXPECT_EQ(p.y2 - p.y1 + 1, 240);
    EXPECT_EQ(rec().scroll_limit_x, 0);
    EXPECT_EQ(rec().scroll_limit_y, 0);
    // Closed while the skin piece is still valid, and so that the next pass starts without this
    // window.
    close_window(window);
    scrollbar_v_top = nullptr;
    free_image_buffer(piece);
  }
}

TEST_F(CanvasPaint, RulersTickFromEvenDisplayPixels) {
  show_rulers = -1;
  open(1000, 700, 0, 0, 31);
  const tpixelrect a = canvas_area(window);
  const tpixelrect p = picture_rect(window);
  // The rulers take 18 pixels from the left and the top, and the picture starts after them.
  EXPECT_EQ(p.x1, a.x1 + 18);
  EXPECT_EQ(p.y1, a.y1 + 18);
  const uint32_t ink = 0, paper = 0xFFFFFF;
  // Odd scroll 31: ticks start one row above the picture (display pixel 30, a multiple of 10).
  EXPECT_EQ(raw(a.x1 + 14, p.y1 - 1) & 0xFFFFFF, ink);
  // The row above the picture is display row 30, whose tick covers columns 12 to 14. Row 31 is odd
  // and has none; row 32 has a tick of one pixel, in column 14.
  EXPECT_EQ(raw(a.x1 + 12, p.y1 - 1) & 0xFFFFFF, ink);
  EXPECT_EQ(raw(a.x1 + 11, p.y1 - 1) & 0xFFFFFF, paper);
  EXPECT_EQ(raw(a.x1 + 14, p.y1) & 0xFFFFFF, paper);
  EXPECT_EQ(raw(a.x1 + 14, p.y1 + 1) & 0xFFFFFF, ink);
  EXPECT_EQ(raw(a.x1 + 13, p.y1 + 1) & 0xFFFFFF, paper);
  // Horizontal ruler at scroll 0: display pixel 0 and 100 get the longest tick.
  for (int32_t row = 10; row <= 14; ++row) {
    EXPECT_EQ(raw(p.x1, a.y1 + row) & 0xFFFFFF, ink) << row;
    EXPECT_EQ(raw(p.x1 + 100, a.y1 + row) & 0xFFFFFF, ink) << row;
  }
  // The tick at 50 starts one row lower than those at 0 and 100, so it is 4 pixels long against
  // their 5.
  EXPECT_EQ(raw(p.x1 + 50, a.y1 + 11) & 0xFFFFFF, ink);
  EXPECT_EQ(raw(p.x1 + 50, a.y1 + 10) & 0xFFFFFF, paper);
  // Outlines.
  EXPECT_EQ(raw(a.x1 + 200, a.y1) & 0xFFFFFF, ink);
  EXPECT_EQ(raw(a.x1 + 200, a.y1 + 15) & 0xFFFFFF, ink);
  EXPECT_EQ(raw(a.x1 + 15, a.y1 + 200) & 0xFFFFFF, ink);
}

TEST_F(CanvasPaint, GridLinesInTheirStyle) {
  show_grid = -1;
  grid_color = {255, 0, 0};
  open(200, 150, 0, 0, 0);
  const tpixelrect p = picture_rect(window);
  const uint32_t red = 0xFF0000;
  // With a spacing of 16 and no scroll, lines fall on display columns and rows 16, 32 and so on.
  // Style 3 sets every second pixel of a line, so row 2 is marked and row 3 is not.
  EXPECT_EQ(raw(p.x1 + 16, p.y1 + 2) & 0xFFFFFF, red) << "dots on even rows";
  EXPECT_NE(raw(p.x1 + 16, p.y1 + 3) & 0xFFFFFF, red);
  EXPECT_EQ(raw(p.x1 + 2, p.y1 + 32) & 0xFFFFFF, red);
  EXPECT_NE(raw(p.x1 + 17, p.y1 + 2) & 0xFFFFFF, red);
  grid_style = 1;
  repaint();
  EXPECT_EQ(raw(p.x1 + 16, p.y1 + 3) & 0xFFFFFF, red) << "a solid line";
  grid_style = 2;
  repaint();
  // Rows 0 to 3 of the line are drawn and 4 to 7 are left out, so the change falls between rows 3
  // and 4.
  EXPECT_EQ(raw(p.x1 + 16, p.y1 + 3) & 0xFFFFFF, red);
  EXPECT_NE(raw(p.x1 + 16, p.y1 + 4) & 0xFFFFFF, red) << "four on, four off";
  // Offset lines with "start at" and locked to the scrolled picture.
  grid_style = 1;
  grid_x_rel = 3;
  rec().scroll_x = 0;
  repaint();
  // A start of 3 moves the lines back by that much: 16 - 3 = 13.
  EXPECT_EQ(raw(p.x1 + 13, p.y1 + 5) & 0xFFFFFF, red);
  show_grid = 0;
  repaint();
  EXPECT_NE(raw(p.x1 + 13, p.y1 + 5) & 0xFFFFFF, red);
}

namespace {
// One recorded guide line: a1 to a2 is its extent and at its position across, for both directions,
// so horizontal and vertical lines are checked alike.
struct tline {
  int32_t a1, a2, at, style, pixel;
};
std::vector<tline> hlines, vlines;
void record_h(int32_t x1, int32_t x2, int32_t y, int32_t style, int32_t pixel) { hlines.push_back({x1, x2, y, style, pixel}); }
void record_v(int32_t x, int32_t y1, int32_t y2, int32_t style, int32_t pixel) { vlines.push_back({y1, y2, x, style, pixel}); }
}  // namespace

TEST_F(CanvasPaint, GuidesLieOnTheMiddleOfTheirPixels) {
  draw_hguide_hook = record_h;
  draw_vguide_hook = record_v;
  // Kind 2 is horizontal, kind 3 vertical. Kind 7 is neither and must reach no hook, which is why
  // exactly one line of each direction is expected.
  std::vector<tguiderecord> guides = {{2, 10}, {3, 4}, {7, 1}};
  for (const int32_t zoom : {0, 2, -2}) {
    hlines.clear();
    vlines.clear();
    open(300, 300, zoom, 3, 5);
    rec().guides = guides.data();
    rec().guide_count = 3;
    repaint();
    const tpixelrect p = picture_rect(window);
    ASSERT_EQ(hlines.size(), 1u);
    ASSERT_EQ(vlines.size(), 1u);
    // Read back after the paint, which may have clamped them: at zoom -2 the picture is 150 pixels
    // each way, fits, and scrolls by 0.
    const int32_t sy = rec().scroll_y, sx = rec().scroll_x;
    // Magnified, the line runs through the middle of the pixel's block: at zoom 2, row 10 starts
    // at 20 and the line is at 21. Reduced by 2, it is at 5.
    const int32_t y = zoom > 0 ? p.y1 + 10 * zoom - sy + zoom / 2 : zoom < 0 ? p.y1 + 10 / -zoom - sy : p.y1 + 10 - sy;
    const int32_t x = zoom > 0 ? p.x1 + 4 * zoom - sx + zoom / 2 : zoom < 0 ? p.x1 + 4 / -zoom - sx : p.x1 + 4 - sx;
    EXPECT_EQ(hlines[0].at, y) << zoom;
    EXPECT_EQ(hlines[0].a1, p.x1);
    EXPECT_EQ(hlines[0].a2, p.x2);
    EXPECT_EQ(vlines[0].at, x) << zoom;
    EXPECT_EQ(hlines[0].style, 1);
    EXPECT_EQ(static_cast<uint32_t>(hlines[0].pixel), 0x00FFFFu);
    // Done in every pass, since the next open() makes rec() a different image and this one would
    // keep pointing into the vector.
    rec().guides = nullptr;
    rec().guide_count = 0;
  }
  show_guides = 0;
  hlines.clear();
  rec().guides = guides.data();
  rec().guide_count = 3;
  repaint();
  EXPECT_TRUE(hlines.empty()) << "hidden guides";
  rec().guides = nullptr;
  rec().guide_count = 0;
  draw_hguide_hook = nullptr;
  draw_vguide_hook = nullptr;
}

namespace {
// What the overlay hooks saw. Each instance of overlay<N> adds its own name, so the list gives the
// order of the calls.
std::vector<std::string> overlay_calls;
tpixelrect overlay_rect;
int32_t overlay_scroll_x;
template <int N>
void overlay(int32_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t) {
  static const char* const names[] = {"bounds", "objects", "slices", "maps", "paths", "text", "notes"};
  overlay_calls.push_back(names[N]);
  // Every call overwrites these, so a test sees what the last overlay received, which is the notes
  // when all are shown.
  overlay_rect = {x1, y1, x2, y2};
  overlay_scroll_x = sx;
}
}  // namespace

TEST_F(CanvasPaint, OverlaysInTheirOrderWhenShown) {
  draw_layer_bounds_hook = overlay<0>;
  draw_object_boxes_hook = overlay<1>;
  draw_slices_hook = overlay<2>;
  draw_image_maps_hook = overlay<3>;
  draw_paths_hook = overlay<4>;
  draw_text_frame_hook = overlay<5>;
  draw_notes_hook = overlay<6>;
  open(800, 600, 0, 21, 0);
  // The object boxes and the text frame are called on every paint; the others need a count or a
  // setting.
  EXPECT_EQ(overlay_calls, (std::vector<std::string>{"objects", "text"})) << "nothing to show";
  overlay_calls.clear();
  show_layer_bounds = -1;
  // The counts alone switch these overlays on. No records stand behind them, as the hooks only
  // note the call, so they return to 0 before the images are torn down.
  rec().slice_count = rec().map_count = rec().path_count = rec().note_count = 1;
  repaint();
  EXPECT_EQ(overlay_calls, (std::vector<std::string>{"bounds", "objects", "slices", "maps", "paths", "text", "notes"}));
  EXPECT_EQ(overlay_rect, picture_rect(window));
  EXPECT_EQ(overlay_scroll_x, 21);
  overlay_calls.clear();
  // The counts stay at 1, so only the settings hide these three.
  show_slices = show_maps = show_notes = 0;
  repaint();
  EXPECT_EQ(overlay_calls, (std::vector<std::string>{"bounds", "objects", "paths", "text"}));
  rec().slice_count = rec().map_count = rec().path_count = rec().note_count = 0;
  draw_layer_bounds_hook = draw_object_boxes_hook = draw_slices_hook = draw_image_maps_hook = nullptr;
  draw_paths_hook = draw_text_frame_hook = draw_notes_hook = nullptr;
}

TEST_F(CanvasPaint, BorderFramesThePicture) {
  image_border = -1;
  open(100, 80);
  const tpixelrect a = canvas_area(window);
  const tpixelrect p = picture_rect(window);
  const uint32_t paper = static_cast<uint32_t>(window_color);
  EXPECT_EQ(raw(p.x1 - 1, p.y1 - 1), 0u);
  EXPECT_EQ(raw(p.x2 + 1, p.y2 + 1), 0u);
  // The frame is one pixel wide: the second pixel out is already the window colour.
  EXPECT_EQ(raw(p.x1 - 2, p.y1 + 5), paper);
  EXPECT_EQ(raw(a.x1, a.y1), paper);
  EXPECT_EQ(raw(p.x2 + 2, p.y1), paper);
  EXPECT_EQ(raw(p.x1, p.y1), composite(image)[0]);
}

TEST(CanvasLabels, SizeInPixelsOrUnits) {
  timagerecord r{};
  r.width = 640;
  r.height = 480;
  r.color_model = color_model_rgb;
  r.horizontal_resolution = r.vertical_resolution = 72.0f;
  ruler_units = 1;
  EXPECT_EQ(canvas_size_label(r).str(), "640x480px");
  r.color_model = color_model_hdr;
  EXPECT_EQ(canvas_size_label(r).str(), "") << "no size label for HDR";
  r.color_model = color_model_rgb;
  ruler_units = 2;
  // No hook answers for unit 2 yet, so the label falls back to pixels.
  EXPECT_EQ(canvas_size_label(r).str(), "640x480px") << "an unknown unit shows pixels";
  unit_info_hook = [](int32_t unit, shortstr<2>& sign, float& factor) {
    if (unit != 2) return false;
    sign = "cm";
    // Units per inch. 640 pixels at 72 per inch are 8.89 inches, times 2.54 gives 22.6; 480 pixels
    // give 16.9.
    factor = 2.54f;
    return true;
  };
  EXPECT_EQ(canvas_size_label(r).str(), "22.6x16.9cm");
  r.vertical_resolution = 0;
  EXPECT_EQ(canvas_size_label(r).str(), "22.6x16.9cm") << "the horizontal resolution stands in";
  r.horizontal_resolution = 0;
  // With no resolution at all the label shows zeros instead of dividing by zero.
  EXPECT_EQ(canvas_size_label(r).str(), "0.0x0.0cm");
  r.horizontal_resolution = r.vertical_resolution = 72.0f;
  // 100 / 72 x 2.54 = 3.53, shown with one decimal; in pixels the label is a whole number.
  EXPECT_EQ(ruler_label(r, 100, false).str(), "3.5");
  ruler_units = 1;
  EXPECT_EQ(ruler_label(r, 100, true).str(), "100");
  unit_info_hook = nullptr;
}

// A picture of the canvas for people to judge: rulers, grid, a guide, border, zoom field and size
// label in the interface font, written to artifacts/canvas.png in the build folder.
TEST_F(CanvasPaint, PictureForReview) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  show_rulers = -1;
  show_grid = -1;
  image_border = -1;
  grid_x_size = grid_y_size = 32;
  grid_color = {90, 90, 90};
  draw_hguide_hook = [](int32_t x1, int32_t x2, int32_t y, int32_t, int32_t pixel) { hline_clipped(x1, x2, y, pixel); };
  std::vector<tguiderecord> guides = {{2, 40}};
  // The ink count below takes every pixel that is not white as text, so the field's background has
  // to be white.
  edit_background = pack_color(255, 255, 255);
  // A smooth picture with a few rings, easier to judge than noise.
  image = new_image(test_layouts[0], 400, 300);
  const int32_t layer = top_layer(image, 400, 300);
  std::vector<uint8_t> pixels(400 * 300 * 4);
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 400; ++x) {
      uint8_t* px = &pixels[static_cast<size_t>(y * 400 + x) * 4];
      const int32_t d = (x - 200) * (x - 200) + (y - 150) * (y - 150);
      px[0] = static_cast<uint8_t>(x * 255 / 399);
      px[1] = static_cast<uint8_t>(y * 255 / 299);
      // d is the squared distance from the centre, and each bright ring spans 400 of every 3200:
      // first a disc of radius 20, then a ring from about 57 to 60.
      px[2] = (d / 400) % 8 == 0 ? 255 : 96;
      px[3] = 0;
    }
  put_pixels(image, layer, pixels);
  invalidate_image(image);
  // The composite has to be finished before the window is shown, as the painter leaves the picture
  // out while it is not ready.
  waitwhilerender(image);
  rec().zoom = 2;
  rec().scroll_x = 150;
  rec().scroll_y = 60;
  window = open_canvas_window(image, 20, 40, 619, 439);
  rec().guides = guides.data();
  rec().guide_count = 1;
  repaint();
  // The zoom field reads "200%": text inside the white field.
  const tpixelrect a = canvas_area(window);
  const int32_t f = canvas_scrollbar_size();
  int32_t ink = 0;
  // Covers 25 columns inside the zoom field, which begins 18 pixels from the left edge of the
  // area. An empty field counts 0, so the check shows that text is there, not what it reads.
  for (int32_t y = a.y2 - f + 4; y <= a.y2 - 3; ++y)
    for (int32_t x = a.x1 + 18 + 3; x <= a.x1 + 18 + 27; ++x) ink += (raw(x, y) & 0xFFFFFF) != 0xFFFFFFu;
  EXPECT_GT(ink, 10);
  EXPECT_TRUE(write_surface_png(screen, artifact_path("canvas.png")));
  rec().guides = nullptr;
  rec().guide_count = 0;
  draw_hguide_hook = nullptr;
}
