// The clip stack: nesting, the empty clip, the depth limit, and the media layer's clip rectangle
// kept equal to the program's so that fills are cut like the clipped primitives.
#include "gui/surface/screen_clip.h"

#include "drawing_surface.h"

namespace {

class ClipStack : public DrawingSurface {
 protected:
  void SetUp() override { open_surface(40, 30); }

  // The program's clip and the media layer's agree, and clip_depth is as expected.
  void expect_clip(int x1, int y1, int x2, int y2) {
    EXPECT_EQ(clip_x1, x1);
    EXPECT_EQ(clip_y1, y1);
    EXPECT_EQ(clip_x2, x2);
    EXPECT_EQ(clip_y2, y2);
    expect_media_clip_matches();
  }
  void expect_media_clip_matches() {
    SDL_Rect r;
    SDL_GetClipRect(surface, &r);
    if (clip_x1 > clip_x2 || clip_y1 > clip_y2) {
      EXPECT_TRUE(r.w == 0 || r.h == 0);
    } else {
      EXPECT_EQ(r.x, clip_x1);
      EXPECT_EQ(r.y, clip_y1);
      EXPECT_EQ(r.w, clip_x2 - clip_x1 + 1);
      EXPECT_EQ(r.h, clip_y2 - clip_y1 + 1);
    }
  }
};

TEST_F(ClipStack, NestedPushesNarrowAndPopsRestoreInReverse) {
  struct tstep {
    tpixelrect pushed, result;
  };
  const tstep steps[] = {
      {{-10, -10, 5, 5}, {0, 0, 5, 5}},     // cut to the whole target
      {{2, 1, 50, 3}, {2, 1, 5, 3}},
      {{3, -4, 4, 100}, {3, 1, 4, 3}},
      {{4, 3, 4, 3}, {4, 3, 4, 3}},         // a single pixel
  };
  std::vector<tpixelrect> before;
  for (const tstep& s : steps) {
    before.push_back({clip_x1, clip_y1, clip_x2, clip_y2});
    push_clip(s.pushed.x1, s.pushed.y1, s.pushed.x2, s.pushed.y2);
    expect_clip(s.result.x1, s.result.y1, s.result.x2, s.result.y2);
    EXPECT_EQ(clip_depth, static_cast<int>(before.size()));
  }
  while (!before.empty()) {
    pop_clip();
    const tpixelrect r = before.back();
    before.pop_back();
    expect_clip(r.x1, r.y1, r.x2, r.y2);
    EXPECT_EQ(clip_depth, static_cast<int>(before.size()));
  }
  expect_clip(0, 0, 39, 29);
}

TEST_F(ClipStack, ClipOutsideDrawsNothingUntilPopped) {
  push_clip(10, 10, 20, 20);
  push_clip(30, 0, 35, 5);  // wholly outside the current clip
  expect_clip(39, 29, 0, 0);
  EXPECT_EQ(clip_depth, 2);
  const std::vector<uint8_t> before = snapshot();
  put_pixel_clipped(15, 15, 0);
  hline_clipped(0, 39, 15, 0);
  vline_clipped(15, 0, 29, 0);
  fill_rect(0, 0, 39, 29, 0);
  clear_screen(0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(get_pixel(15, 15), 0);

  // Narrowing the empty clip keeps it empty.
  push_clip(0, 0, 39, 29);
  expect_clip(39, 29, 0, 0);
  pop_clip();
  pop_clip();
  expect_clip(10, 10, 20, 20);
  EXPECT_NE(get_pixel(15, 15), 0);
  fill_rect(0, 0, 39, 29, 0);
  EXPECT_EQ(raw(10, 10), 0u);
  EXPECT_EQ(raw(20, 20), 0u);
  EXPECT_EQ(raw(9, 10), before[10 * surface->pitch + 9 * 4] |
                            before[10 * surface->pitch + 9 * 4 + 1] << 8 |
                            before[10 * surface->pitch + 9 * 4 + 2] << 16 |
                            static_cast<uint32_t>(before[10 * surface->pitch + 9 * 4 + 3]) << 24);
  EXPECT_NE(raw(21, 20), 0u);
}

TEST_F(ClipStack, PopAtDepthZeroKeepsTheClip) {
  pop_clip();
  expect_clip(0, 0, 39, 29);
  EXPECT_EQ(clip_depth, 0);
}

TEST_F(ClipStack, DeeperThanTheStackStaysPairedWithoutOverrun) {
  // Thirty-eight nested pushes, each one pixel narrower on the left.
  for (int i = 1; i <= 38; ++i) {
    push_clip(i, 0, 39, 29);
    EXPECT_EQ(clip_x1, i);
    EXPECT_LE(clip_depth, clip_stack_capacity);
    expect_media_clip_matches();
  }
  EXPECT_EQ(clip_depth, clip_stack_capacity);
  for (int i = 1; i <= 6; ++i) pop_clip();
  // Back at the deepest saved level: the clip that was current at depth 32.
  expect_clip(32, 0, 39, 29);
  EXPECT_EQ(clip_depth, clip_stack_capacity);
  for (int i = 31; i >= 0; --i) {
    pop_clip();
    expect_clip(i, 0, 39, 29);
  }
  EXPECT_EQ(clip_depth, 0);
  pop_clip();
  expect_clip(0, 0, 39, 29);
}

TEST_F(ClipStack, ChangingTheTargetResetsClipAndStack) {
  SDL_Surface* other = create_surface(12, 9);
  push_clip(5, 5, 8, 8);
  push_clip(6, 6, 7, 7);
  set_draw_target(other);
  EXPECT_EQ(clip_depth, 0);
  EXPECT_EQ(clip_x2, 11);
  EXPECT_EQ(clip_y2, 8);
  push_clip(2, 2, 30, 30);
  SDL_Rect r;
  SDL_GetClipRect(other, &r);
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.w, 10);
  set_draw_target(surface);
  expect_clip(0, 0, 39, 29);
  EXPECT_EQ(clip_depth, 0);
  free_surface(other);
}

}  // namespace
