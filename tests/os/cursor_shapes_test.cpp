// The generated cursor bitmaps: which numbers have a shape, where the hot spots are, and that every
// shape is drawn sensibly (ink present, mask covering it, black rimmed in white). Also writes all
// shapes as a contact sheet, artifacts/cursors.png in the build folder, for people to judge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/cursor_shapes.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

// Decodes each cursor's two bit planes into four kinds of pixel and checks the shapes against a
// table of hot spots. That table also decides which numbers must be drawn, and the per-shape cases
// loop over it, so a shape missing from it gets no ink or rim check. The contact sheet uses the
// same decoding: cells are painted into an RGB buffer in memory, which is then written as a PNG
// and its size read back.
enum tink { clear, black, white, inverted };

// Rows are packed eight pixels to a byte with the leftmost in the top bit: in a 32-pixel row, x =
// 10, y = 2 gives byte 2 * 4 + 1 = 9 and bit 0x20. The coordinates must lie inside the bitmap, as
// nothing here checks them.
tink pixel(const tcursorshape& s, int x, int y) {
  int byte = y * (cursor_size / 8) + x / 8;
  int bit = 0x80 >> (x % 8);
  bool d = s.data[byte] & bit, m = s.mask[byte] & bit;
  return m ? (d ? black : white) : (d ? inverted : clear);
}

struct thotspot {
  int32_t shape, x, y;
};
// Numbers left out, such as 1, 4 and 22, are expected to have no bitmap.
const thotspot hot_spots[] = {
    {2, 15, 16}, {3, 16, 16}, {5, 15, 16},  {8, 15, 15},  {9, 15, 15},  {10, 15, 15}, {11, 15, 15},
    {12, 15, 15}, {13, 15, 16}, {14, 0, 0}, {15, 9, 22},  {16, 5, 5},   {17, 5, 5},   {20, 15, 9},
    {21, 3, 4},  {23, 9, 24}, {24, 0, 0},   {25, 7, 22},  {26, 5, 5},   {27, 5, 9},   {28, 9, 5},
    {29, 9, 9},  {30, 9, 5},  {31, 9, 5},   {32, 9, 5},   {33, 9, 5},   {34, 9, 5},
};

bool has_shape(int32_t n) {
  for (const thotspot& h : hot_spots)
    if (h.shape == n) return true;
  return false;
}

}  // namespace

TEST(CursorShapes, ExactlyTheListedNumbersHaveABitmapWithTheirHotSpot) {
  for (int32_t n = 1; n <= highest_cursor_shape; ++n) EXPECT_EQ(cursor_shapes[n].drawn, has_shape(n)) << n;
  for (const thotspot& h : hot_spots) {
    EXPECT_EQ(cursor_shapes[h.shape].hot_x, h.x) << h.shape;
    EXPECT_EQ(cursor_shapes[h.shape].hot_y, h.y) << h.shape;
  }
}

TEST(CursorShapes, EveryShapeHasInkAndItsMaskCoversIt) {
  for (const thotspot& h : hot_spots) {
    const tcursorshape& s = cursor_shapes[h.shape];
    int counts[4] = {};
    for (int y = 0; y < cursor_size; ++y)
      for (int x = 0; x < cursor_size; ++x) ++counts[pixel(s, x, y)];
    // An inverted pixel is a data bit without its mask bit, so a count of zero proves that the
    // mask covers all the ink.
    EXPECT_EQ(counts[inverted], 0) << h.shape;
    EXPECT_GE(counts[black], 12) << h.shape;
    EXPECT_GE(counts[white], 12) << h.shape;
  }
}

TEST(CursorShapes, HotSpotTouchesTheDrawnShape) {
  for (const thotspot& h : hot_spots) {
    const tcursorshape& s = cursor_shapes[h.shape];
    bool near = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int x = h.x + dx, y = h.y + dy;
        // A hot spot may sit in a gap one pixel from the ink. For one at 0,0 the search reaches
        // -1, so the bounds are tested before the pixel is read.
        if (x >= 0 && y >= 0 && x < cursor_size && y < cursor_size && pixel(s, x, y) != clear) near = true;
      }
    EXPECT_TRUE(near) << h.shape;
  }
}

TEST(CursorShapes, BlackNeverTouchesTheClearBackground) {
  // The white rim keeps a black stroke visible on a black image; a gap in it shows as a hole.
  for (const thotspot& h : hot_spots) {
    const tcursorshape& s = cursor_shapes[h.shape];
    for (int y = 0; y < cursor_size; ++y)
      for (int x = 0; x < cursor_size; ++x) {
        if (pixel(s, x, y) != black) continue;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int xx = x + dx, yy = y + dy;
            // Diagonal neighbours count too, but those outside the bitmap are skipped, so black
            // may run up to its edge.
            if (xx >= 0 && yy >= 0 && xx < cursor_size && yy < cursor_size) {
              EXPECT_NE(pixel(s, xx, yy), clear) << "shape " << h.shape << " at " << x << "," << y;
            }
          }
      }
  }
}

namespace {

// The sheet: one cell per shape number, the shape four times enlarged over a checkerboard with its
// hot spot framed in red, and below it at true size on white, grey and black.
constexpr int zoom = 4, cell_w = 150, cell_h = 196, columns = 7;

struct tsheet {
  int w, h;
  std::vector<uint8_t> rgb;
  void put(int x, int y, uint32_t c) {
    // Clipping here also covers box, which draws through this method.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
    p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
  }
  void box(int x, int y, int bw, int bh, uint32_t c) {
    for (int j = 0; j < bh; ++j)
      for (int i = 0; i < bw; ++i) put(x + i, y + j, c);
  }
};

// Digits 3 wide and 5 high, one row a nibble.
const uint8_t digit_rows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void draw_number(tsheet& sh, int x, int y, int n) {
  std::string text = std::to_string(n);
  for (char ch : text) {
    // The mask 4 >> c reads a row from its left bit: 6 is binary 110 and fills the left and middle
    // columns. The number must not be negative, because a minus sign has no row in the table.
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c)
        if (digit_rows[ch - '0'][r] & (4 >> c)) sh.box(x + c * 2, y + r * 2, 2, 2, 0x202020);
    x += 8;
  }
}

void draw_cell(tsheet& sh, int n, int ox, int oy) {
  draw_number(sh, ox + 4, oy + 4, n);
  const tcursorshape& s = cursor_shapes[n];
  // A number without a shape keeps its label, so gaps in the numbering show on the sheet.
  if (!s.drawn) return;
  int zx = ox + 11, zy = oy + 18;
  for (int y = 0; y < cursor_size; ++y)
    for (int x = 0; x < cursor_size; ++x) {
      tink ink = pixel(s, x, y);
      uint32_t c = ink == black ? 0x000000 : ink == white ? 0xffffff : ink == inverted ? 0xff00ff
                   : ((x / 2 + y / 2) % 2 ? 0xb8c4d0 : 0x8c98a4);
      sh.box(zx + x * zoom, zy + y * zoom, zoom, zoom, c);
    }
  // The frame lies one pixel outside the enlarged hot spot: for hot_x = 15 the spot covers zx + 60
  // to 63 and the frame's sides stand at 59 and 64.
  int hx = zx + s.hot_x * zoom - 1, hy = zy + s.hot_y * zoom - 1;
  for (int i = 0; i < zoom + 2; ++i) {
    sh.put(hx + i, hy, 0xff0000), sh.put(hx + i, hy + zoom + 1, 0xff0000);
    sh.put(hx, hy + i, 0xff0000), sh.put(hx + zoom + 1, hy + i, 0xff0000);
  }
  const uint32_t grounds[3] = {0xffffff, 0x808080, 0x000000};
  for (int g = 0; g < 3; ++g) {
    int bx = ox + 11 + g * 44, by = oy + 154;
    sh.box(bx, by, 38, 38, grounds[g]);
    for (int y = 0; y < cursor_size; ++y)
      for (int x = 0; x < cursor_size; ++x) {
        tink ink = pixel(s, x, y);
        // Clear pixels are left unpainted so that the ground shows through.
        if (ink != clear) sh.put(bx + 3 + x, by + 3 + y, ink == black ? 0x000000 : 0xffffff);
      }
  }
}

}  // namespace

TEST(CursorShapes, ContactSheetIsWrittenForReview) {
  const std::string path = artifact_path("cursors.png");

  tsheet sh;
  // Rounds up so that a partly filled last row gets its space: 34 numbers give 40 / 7 = 5 rows.
  int rows = (highest_cursor_shape + columns - 1) / columns;
  sh.w = columns * cell_w;
  sh.h = rows * cell_h;
  sh.rgb.assign(size_t(sh.w) * sh.h * 3, 0xe8);
  // Shapes count from 1 but cells from 0, so number 8 starts the second row at x = 0, y = 196.
  for (int n = 1; n <= highest_cursor_shape; ++n) draw_cell(sh, n, (n - 1) % columns * cell_w, (n - 1) / columns * cell_h);

  ASSERT_TRUE(write_rgb_png(path, sh.w, sh.h, sh.rgb));

  const tpngsize back = read_png_size(path);
  ASSERT_TRUE(back.read) << back.message;
  EXPECT_EQ(back.width, uint32_t(sh.w));
  EXPECT_EQ(back.height, uint32_t(sh.h));
}
