// Visible rectangles and the back buffer: the subtraction's pieces and their order, the list kept a
// disjoint cover of exactly the visible area, and the copies from the back buffer to the screen.
#include "gui/surface/visible_rects.h"

#include <vector>

#include "drawing_surface.h"
#include "gui/surface/back_buffer.h"

// Stands outside the unnamed namespace because googletest finds it by argument lookup, which
// searches the namespace of tpixelrect itself.
void PrintTo(const tpixelrect& r, std::ostream* os) {
  *os << "(" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")";
}

namespace {

// The list counts from 1: slot 0 is skipped, and visible_rect_count is the number of entries after
// it.
std::vector<tpixelrect> listed() {
  return std::vector<tpixelrect>(visible_rects.begin() + 1, visible_rects.begin() + 1 + visible_rect_count);
}

// The rectangles in taken are subtracted one after another from a 100 x 100 area. The result must
// match left in order as well as in content.
struct tsubtractcase {
  const char* name;
  std::vector<tpixelrect> taken;
  std::vector<tpixelrect> left;
};
void PrintTo(const tsubtractcase& k, std::ostream* os) { *os << k.name; }

class Subtract : public ::testing::TestWithParam<tsubtractcase> {};

TEST_P(Subtract, LeavesThePiecesInOrder) {
  // Starts the list with the single rectangle (0, 0, 99, 99), both corners inclusive.
  reset_visible_rects(100, 100);
  for (const tpixelrect& r : GetParam().taken) subtract_visible_rect(r.x1, r.y1, r.x2, r.y2);
  EXPECT_EQ(listed(), GetParam().left);
}

// A split rectangle leaves the list and its pieces go to the end: above, left, right, below, with
// empty ones left out. In "two_windows" the second rectangle splits (0, 0, 99, 39) and (60, 40,
// 99, 59), so the two pieces it does not touch move to the front.
INSTANTIATE_TEST_SUITE_P(
    Cases, Subtract,
    ::testing::Values(
        tsubtractcase{"middle", {{40, 40, 59, 59}},
                      {{0, 0, 99, 39}, {0, 40, 39, 59}, {60, 40, 99, 59}, {0, 60, 99, 99}}},
        tsubtractcase{"whole", {{-5, -5, 200, 200}}, {}},
        tsubtractcase{"outside_right", {{100, 0, 150, 50}}, {{0, 0, 99, 99}}},
        tsubtractcase{"outside_above", {{0, -20, 50, -1}}, {{0, 0, 99, 99}}},
        tsubtractcase{"crossed_corners", {{60, 60, 40, 40}}, {{0, 0, 99, 99}}},
        tsubtractcase{"top_left_corner", {{-10, -10, 9, 19}}, {{10, 0, 99, 19}, {0, 20, 99, 99}}},
        // The second rectangle meets two pieces of the first; the scan restarts after each split.
        tsubtractcase{"two_windows",
                      {{40, 40, 59, 59}, {50, 0, 69, 49}},
                      {{0, 40, 39, 59}, {0, 60, 99, 99}, {0, 0, 49, 39}, {70, 0, 99, 39},
                       {70, 40, 99, 49}, {60, 50, 99, 59}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VisibleRects, StayADisjointCoverOfTheVisibleArea) {
  const int W = 64, H = 48;
  reset_visible_rects(W, H);
  std::vector<tpixelrect> covers;
  // A fixed seed gives the same rectangles on every run. The unsigned arithmetic wraps by
  // definition, and the shift drops the low bits, which vary least in such a generator.
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int k = 0; k < 12; ++k) {
    // Corners run from -5 to 68 across and -5 to 52 down, so some rectangles can lie partly or
    // wholly outside the 64 x 48 area. Sizes are 1 to 20 by 1 to 16 pixels.
    const int x1 = next(W + 10) - 5, y1 = next(H + 10) - 5;
    tpixelrect r{x1, y1, x1 + next(20), y1 + next(16)};
    covers.push_back(r);
    subtract_visible_rect(r.x1, r.y1, r.x2, r.y2);
  }
  // Counts how often each pixel is listed. A 2 would mean overlapping pieces, and a 0 on an
  // uncovered pixel a gap.
  std::vector<int> hits(W * H, 0);
  for (const tpixelrect& r : listed()) {
    ASSERT_LE(r.x1, r.x2);
    ASSERT_LE(r.y1, r.y2);
    for (int y = r.y1; y <= r.y2; ++y)
      for (int x = r.x1; x <= r.x2; ++x) {
        ASSERT_TRUE(x >= 0 && x < W && y >= 0 && y < H);
        ++hits[y * W + x];
      }
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool covered = false;
      for (const tpixelrect& c : covers)
        covered |= x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
      EXPECT_EQ(hits[y * W + x], covered ? 0 : 1) << x << ", " << y;
    }
  clear_visible_rects();
  EXPECT_EQ(visible_rect_count, 0);
}

TEST(VisibleRects, ManyHolesGrowTheListAndLeaveNothingUncovered) {
  // A grid of single-pixel holes splits the area into far more than 256 pieces: every pixel but
  // the holes is still listed, exactly once.
  constexpr int W = 200;
  reset_visible_rects(W, W);
  // The holes stand at 1, 5, ... 197 on both axes, 50 x 50 = 2500 in all. They do not touch, so
  // each one splits a piece further.
  for (int y = 1; y < W; y += 4)
    for (int x = 1; x < W; x += 4) subtract_visible_rect(x, y, x, y);
  EXPECT_GT(visible_rect_count, 256);
  std::vector<int> hits(W * W, 0);
  for (const tpixelrect& r : listed())
    for (int y = r.y1; y <= r.y2; ++y)
      for (int x = r.x1; x <= r.x2; ++x) ++hits[y * W + x];
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < W; ++x) {
      const bool hole = x % 4 == 1 && y % 4 == 1;
      ASSERT_EQ(hits[y * W + x], hole ? 0 : 1) << x << ", " << y;
    }
}

class BackBuffer : public DrawingSurface {
 protected:
  void SetUp() override { open_surface(40, 30); }
};

TEST_F(BackBuffer, FlushCopiesOnlyTheVisibleRectangles) {
  // A clip left active on purpose: beginning the back buffer must drop it and open the clip to the
  // buffer's full 10 x 8.
  push_clip(1, 1, 5, 5);
  SDL_Surface* b = begin_back_buffer(10, 8, 12, -1, 7);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(back_buffer, b);
  EXPECT_EQ(screen_surface, b);
  EXPECT_EQ(back_buffer_width, 10);
  EXPECT_EQ(back_buffer_height, 8);
  EXPECT_EQ(clip_depth, 0);
  EXPECT_EQ(clip_x2, 9);
  EXPECT_EQ(clip_y2, 7);
  // Every pixel of the back buffer gets the value of its own position.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) put_pixel(x, y, 0x010000 * x + 0x000100 * y + 0x77);

  // snapshot() is taken before the flush, so that pixels outside the window and under the hidden
  // part can be shown to be unchanged.
  const std::vector<uint8_t> before = snapshot();
  reset_visible_rects(10, 8);
  subtract_visible_rect(3, 2, 6, 5);
  // The arguments are where the buffer's top-left pixel lands. Buffer pixel (1, 1), holding
  // 0x010177, must appear at (13, 8).
  flush_back_buffer(12, 7);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const int bx = x - 12, by = y - 7;
      const bool in_window = bx >= 0 && bx < 10 && by >= 0 && by < 8;
      const bool hidden = bx >= 3 && bx <= 6 && by >= 2 && by <= 5;
      const uint8_t* old = before.data() + y * surface->pitch + x * 4;
      // The top byte is cast first because shifting it by 24 as an int could run into the sign
      // bit.
      const uint32_t old_value = old[0] | old[1] << 8 | old[2] << 16 | static_cast<uint32_t>(old[3]) << 24;
      if (in_window && !hidden)
        EXPECT_EQ(raw(x, y), static_cast<uint32_t>(0x010000 * bx + 0x000100 * by + 0x77)) << x << "," << y;
      else
        EXPECT_EQ(raw(x, y), old_value) << x << "," << y;
    }

  end_back_buffer();
  EXPECT_EQ(back_buffer, nullptr);
  EXPECT_EQ(screen_surface, surface);
  EXPECT_EQ(clip_x2, 39);
  EXPECT_EQ(clip_y2, 29);
  SDL_Rect r;
  // SDL keeps a clip rectangle of its own in the surface, apart from clip_x2 and clip_y2. It must
  // cover the whole 40 x 30 again, or later blits would be cut.
  SDL_GetClipRect(surface, &r);
  EXPECT_EQ(r.w, 40);
  EXPECT_EQ(r.h, 30);
}

TEST_F(BackBuffer, FlushWithAnEmptyListCopiesNothing) {
  begin_back_buffer(10, 8, 0, -1, 0);
  clear_screen(0);
  const std::vector<uint8_t> before = snapshot();
  reset_visible_rects(10, 8);
  // Covers the whole buffer, so the list is empty through subtraction. After the first flush
  // clear_visible_rects tests the other way to an empty list.
  subtract_visible_rect(0, 0, 9, 7);
  EXPECT_EQ(visible_rect_count, 0);
  flush_back_buffer(0, 0);
  clear_visible_rects();
  flush_back_buffer(0, 0);
  EXPECT_EQ(snapshot(), before);
  end_back_buffer();
}

// The target from before the back buffer is not remembered: ending it selects primary_surface,
// even though other was the target when it began.
TEST_F(BackBuffer, EndReturnsToThePrimarySurfaceFromAnyTarget) {
  SDL_Surface* other = create_surface(5, 5);
  set_draw_target(other);
  begin_back_buffer(4, 4, 0, -1, 0);
  end_back_buffer();
  EXPECT_EQ(screen_surface, primary_surface);
  free_surface(other);
}

}  // namespace
