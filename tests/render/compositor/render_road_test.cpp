// The render road: invalidating rectangles, the idle task and the synchronous wait, bands cut into
// steps and interrupted by new input, and the preparation of animations with the onion skin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "gui/windows/idle_tasks.h"
#include "render/compositor/compositor.h"
#include "render/compositor/compositor_setup.h"
#include "render/compositor/render_road.h"
#include "support/render_fixture.h"

namespace {

using tbytes = std::vector<uint8_t>;

// Every row a recording layer is composited: which image, which pixels.
struct trow {
  // x and y are image coordinates, because coverage uses them directly as indexes; the row runs
  // count pixels to the right from x.
  int32_t image, x, y, count;
};
// Kept at file scope because record_row is a plain function with no access to the fixture. It has
// no lock, so the recording relies on rows being composited by one thread at a time.
std::vector<trow> rendered;
void record_row(int32_t image, int32_t, int32_t, int32_t x, int32_t y, int32_t count, void*, void*) {
  rendered.push_back({image, x, y, count});
}

class RenderRoad : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The record outlives each test, so rows left by an earlier one would spoil the counts.
    rendered.clear();
  }
  // An 8-bit RGB image with one full layer whose live effect records each composited row.
  static int32_t recorded_image(int32_t width, int32_t height) {
    const int32_t image = new_image(test_layouts[0], width, height);
    const int32_t l = top_layer(image, width, height);
    tlayerrecord* layer = image_layer(image, l);
    layer->effect_count = 1;
    // The zeroed record leaves every setting at 0 except the two set below: the switch, where -1
    // means on, and the row callback.
    layer->effects = static_cast<teffectrecord*>(std::calloc(1, sizeof(teffectrecord)));
    layer->effects[0].enabled = -1;
    layer->effects[0].row = record_row;
    return image;
  }
  // How often each pixel was composited since the last clear.
  static std::vector<int> coverage(int32_t image, int32_t width, int32_t height) {
    // One counter per pixel, row after row: pixel (x, y) is at y * width + x. A pixel composited
    // twice counts 2, so both gaps and repeated work show up.
    std::vector<int> times(static_cast<size_t>(width) * height, 0);
    for (const trow& r : rendered)
      if (r.image == image)
        for (int32_t x = r.x; x < r.x + r.count; ++x) ++times[static_cast<size_t>(r.y) * width + x];
    return times;
  }
};

// The cases are, in order: right edge before left, bottom before top, wholly left of, above, right
// of and below the 100 x 50 image, then a step of zero and a negative one.
TEST_F(RenderRoad, RefusedRectanglesChangeNothing) {
  const int32_t image = new_image(test_layouts[0], 100, 50);
  invalidate_image(image);
  const trenderstate before = render_state[image];
  const struct {
    int32_t x1, y1, x2, y2, step;
  } refused[] = {{10, 10, 9, 20, 1},  {10, 10, 20, 9, 1},   {-20, 0, -1, 10, 1}, {0, -20, 10, -1, 1},
                 {100, 0, 120, 10, 1}, {0, 50, 10, 60, 1}, {0, 0, 10, 10, 0},   {0, 0, 10, 10, -3}};
  for (const auto& r : refused) {
    // Both globals get values that the call must visibly treat differently: the valid flag has to
    // fall from -1 to 0, while the odd step of 77 has to survive the refusal.
    render_band_valid = -1;
    rows_per_step = 77;
    invalidate_image_rect(image, r.x1, r.y1, r.x2, r.y2, r.step);
    EXPECT_EQ(render_band_valid, 0) << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2 << " step " << r.step;
    EXPECT_EQ(std::memcmp(&render_state[image], &before, sizeof before), 0);
    EXPECT_EQ(rows_per_step, 77);
  }
  invalidate_image_rect(57, 0, 0, 1, 1, 1);  // a free slot
  EXPECT_EQ(render_band_valid, 0);
}

TEST_F(RenderRoad, RectangleIsClampedAndOneCallRendersIt) {
  const int32_t image = recorded_image(100, 50);
  render_full = 0;
  // Columns -10..150 are clamped to 0..99 and rows 40..90 to 40..49. That leaves ten rows, so the
  // requested step of 256 is cut to 10 and a single render_image call finishes the band.
  invalidate_image_rect(image, -10, 40, 150, 90, 256);
  ASSERT_EQ(render_band_valid, -1);
  EXPECT_EQ(render_full, 0) << "left alone";
  const trenderstate& s = render_state[image];
  EXPECT_EQ(s.first_column, 0);
  EXPECT_EQ(s.last_column, 99);
  EXPECT_EQ(s.first_row, 40);
  EXPECT_EQ(s.next_row, 40);
  EXPECT_EQ(s.last_row, 49);
  EXPECT_EQ(s.done, 0);
  EXPECT_EQ(rows_per_step, 10);
  render_image(image);
  EXPECT_EQ(s.done, -1);
  EXPECT_EQ(rendered.size(), 10u);
  // Rows 0..19 make twenty, more than the step of 5, so here the step is not cut.
  invalidate_image_rect(image, 0, 0, 9, 19, 5);
  EXPECT_EQ(rows_per_step, 5) << "a step smaller than the rectangle is kept";
  // Invalidating the whole image, unlike a rectangle, also sets render_full, which has been 0
  // since the start of the test.
  invalidate_image(image);
  EXPECT_EQ(rows_per_step, 256);
  EXPECT_EQ(render_full, -1);
}

int begun = 0, steps = 0, ended = 0;
void note_begin(std::string_view text) {
  ++begun;
  EXPECT_EQ(text, "Rendering image");
}
void note_step(int32_t, int32_t) { ++steps; }
void note_end() { ++ended; }

TEST_F(RenderRoad, WaitOnAFinishedImageRunsOneStepOfTheOthers) {
  const int32_t done_image = recorded_image(10, 10), other = recorded_image(10, 600);
  invalidate_image(done_image);
  // This image is finished before the other is invalidated and before the hooks are set, so the
  // counts below belong to the second wait alone.
  waitwhilerender(done_image);
  ASSERT_EQ(render_state[done_image].done, -1);
  invalidate_image(other);
  progress_begin_hook = note_begin;
  progress_step_hook = note_step;
  progress_end_hook = note_end;
  rendered.clear();
  waitwhilerender(done_image);
  progress_step_hook = nullptr;
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(ended, 1);
  // The other image has 600 rows and a step takes 256, so after one step it is still unfinished
  // and render_pending stays -1.
  EXPECT_EQ(rendered.size(), 256u) << "one step of the other image";
  EXPECT_EQ(render_state[other].next_row, 256);
  EXPECT_EQ(render_pending, -1);
}

TEST_F(RenderRoad, PendingImagesAdvanceInTurnLowerSlotFirst) {
  const int32_t a = recorded_image(4, 600), b = recorded_image(4, 300);
  ASSERT_LT(a, b);
  // The higher slot is invalidated first, so the expected order can only come from the slots and
  // not from the order of the calls.
  invalidate_image(b);
  invalidate_image(a);
  std::vector<std::pair<int32_t, int32_t>> first_rows;
  for (int call = 0; call < 4; ++call) {
    const size_t from = rendered.size();
    render_images();
    // Notes the first row of each call and of each change of image within a call, which gives one
    // entry per step as long as an image takes one step at a time.
    for (size_t i = from; i < rendered.size(); ++i)
      if (i == from || rendered[i].image != rendered[i - 1].image) first_rows.emplace_back(rendered[i].image, rendered[i].y);
  }
  // In steps of 256, the 600 rows of a take three steps (0, 256, 512) and the 300 of b take two
  // (0, 256). These five steps fit in four calls, so one call can advance more than one image.
  const std::vector<std::pair<int32_t, int32_t>> want{{a, 0}, {b, 0}, {a, 256}, {b, 256}, {a, 512}};
  EXPECT_EQ(first_rows, want);
  EXPECT_EQ(render_state[b].done, -1);
  EXPECT_EQ(render_state[a].done, -1);
  // With both images done, one more call must leave nothing pending.
  render_images();
  EXPECT_EQ(render_pending, 0);
}

TEST_F(RenderRoad, IdleTaskRendersInTheBackground) {
  render_road_setup();
  ASSERT_EQ(idle_task_count, 1);
  EXPECT_EQ(idle_tasks[0], render_images);
  const int32_t image = recorded_image(10, 300);
  invalidate_image(image);
  // The first pass renders rows 0..255 and the second the remaining 44, after which the composite
  // counts as ready.
  run_idle_tasks();
  EXPECT_EQ(render_state[image].next_row, 256);
  run_idle_tasks();
  EXPECT_EQ(render_state[image].done, -1);
  EXPECT_EQ(render_state[image].composite_ready, -1);
}

// ---- Bands interrupted by new input ----

// A band stopped after its first steps by a new rectangle resumes where it stopped: each row after
// that point is composited once, and the rows done before only where the new rectangle lies.
TEST_F(RenderRoad, InterruptedBandResumesWithoutRedoingOrSkipping) {
  const int32_t W = 40, H = 200;
  // The cuts lie above the stopping row 48, below it, below it in a few columns, across it, over
  // the whole image, and partly outside the image at its lower right corner.
  const struct {
    int32_t x1, y1, x2, y2;
  } cuts[] = {{0, 5, 39, 10}, {0, 100, 39, 110}, {10, 100, 20, 110}, {10, 40, 20, 60}, {0, 0, 39, 199}, {30, 190, 60, 250}};
  for (const auto& cut : cuts) {
    const int32_t image = recorded_image(W, H);
    invalidate_image_rect(image, 0, 0, W - 1, H - 1, 16);
    // Three steps of 16 rows stop the band at row 48.
    for (int i = 0; i < 3; ++i) render_images();
    ASSERT_EQ(render_state[image].next_row, 48);
    rendered.clear();
    invalidate_image_rect(image, cut.x1, cut.y1, cut.x2, cut.y2, 16);
    waitwhilerender(image);
    const std::vector<int> times = coverage(image, W, H);
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) {
        const bool in_cut = x >= cut.x1 && x <= cut.x2 && y >= cut.y1 && y <= cut.y2;
        // Rows from 48 on were still pending, so they are due once even inside the cut. With the
        // cut 10,40..20,60, pixel (15,45) is redone, (5,45) is not, and (15,50) is composited
        // once, not twice.
        const int want = y >= 48 ? 1 : in_cut ? 1 : 0;
        ASSERT_EQ(times[static_cast<size_t>(y) * W + x], want)
            << "cut " << cut.x1 << "," << cut.y1 << " pixel " << x << "," << y;
      }
    EXPECT_EQ(render_state[image].composite_ready, -1);
    EXPECT_EQ(render_backlog_count(image), 0);
  }
}

// The direct path renders its rectangle at once, ahead of the pending band, which then goes on.
TEST_F(RenderRoad, DirectPathRendersItsRectangleFirst) {
  const int32_t image = recorded_image(50, 600);
  invalidate_image(image);
  render_images();
  rendered.clear();
  render_full = 0;
  // Rows 500..520 are 21, the same as the step, so one render_image call covers the rectangle.
  // render_full is 0 for the direct path, and both globals must be put back before the background
  // band goes on.
  invalidate_image_rect(image, 5, 500, 9, 520, 21);
  ASSERT_EQ(render_band_valid, -1);
  render_image(image);
  rows_per_step = 256;
  render_full = -1;
  ASSERT_EQ(rendered.size(), 21u);
  EXPECT_EQ(rendered.front().y, 500);
  EXPECT_EQ(rendered.front().count, 5);
  EXPECT_EQ(render_state[image].done, 0) << "the rest of the whole band is still to come";
  EXPECT_EQ(render_state[image].composite_ready, 0);
  // The interrupted band is current again at the row where its first step of 256 left it.
  EXPECT_EQ(render_state[image].next_row, 256);
  waitwhilerender(image);
  EXPECT_EQ(render_state[image].composite_ready, -1);
}

// After any sequence of edits, invalidations and partial renders (background, direct and whole),
// the composites equal a full render of the final layers.
TEST_F(RenderRoad, AnySequenceOfInvalidationsEndsAsAFullRender) {
  // The fixed seed makes a failing sequence repeat exactly.
  std::mt19937 rng(99);
  for (const int index : {0, 2, 6, 8}) {
    const ttestlayout& lay = test_layouts[index];
    const int32_t W = 90, H = 300;
    const int32_t image = new_image(lay, W, H);
    put_pixels(image, top_layer(image, W, H), random_pixels(lay, W * H, rng));
    // This layer covers columns 20..79 and rows 50..249 of the image, so the edits below subtract
    // 20 and 50 to get layer coordinates.
    const int32_t top = top_layer(image, 60, 200, 20, 50);
    put_pixels(image, top, random_pixels(lay, 60 * 200, rng));
    image_layer(image, top)->transparency = 90;
    invalidate_image(image);
    for (int event = 0; event < 60; ++event) {
      const int32_t x1 = static_cast<int32_t>(rng() % W) - 10, y1 = static_cast<int32_t>(rng() % H) - 10;
      const int32_t x2 = x1 + static_cast<int32_t>(rng() % 60), y2 = y1 + static_cast<int32_t>(rng() % 120);
      // Change the top layer's pixels under the rectangle, then mark it.
      const int32_t lx1 = std::max(x1 - 20, 0), lx2 = std::min(x2 - 20, 59);
      for (int32_t y = std::max(y1 - 50, 0); y <= std::min(y2 - 50, 199) && lx1 <= lx2; ++y) {
        const tbytes fresh = random_pixels(lay, lx2 - lx1 + 1, rng);
        // The column arguments are byte offsets and the last one is inclusive, hence the added bpp
        // - 1.
        ASSERT_TRUE(vbuffer_write_row(lx1 * lay.bpp, y, lx2 * lay.bpp + lay.bpp - 1, image_layer(image, top)->pixels, fresh.data()));
      }
      // Of 16 values, 0..5 take the direct path, 6..14 mark a background band with a step of 1..40
      // rows, and 15 invalidates the whole image.
      const uint32_t road = rng() % 16;
      if (road < 6) {  // the direct path
        render_full = 0;
        invalidate_image_rect(image, x1, y1, x2, y2, y2 - y1 + 1);
        // A random rectangle can miss the image, for example columns -10..-3. It is then refused,
        // and there is no band to render.
        if (render_band_valid == -1) render_image(image);
        rows_per_step = 256;
        render_full = -1;
      } else if (road < 15) {
        invalidate_image_rect(image, x1, y1, x2, y2, 1 + static_cast<int32_t>(rng() % 40));
      } else {
        invalidate_image(image);
      }
      // At most two steps follow an event, so new input often arrives while bands are still
      // unfinished.
      for (uint32_t calls = rng() % 3; calls > 0; --calls) render_images();
    }
    waitwhilerender(image);
    // The planes are copied before the image is invalidated again, because the reference render
    // writes to the same composites.
    const tbytes native = whole_plane(image_table[image].native_composite);
    const tbytes display = whole_plane(image_table[image].display_composite);
    invalidate_image(image);
    waitwhilerender(image);
    const tbytes native_full = whole_plane(image_table[image].native_composite);
    const tbytes display_full = whole_plane(image_table[image].display_composite);
    for (size_t i = 0; i < native.size(); ++i)
      ASSERT_EQ(native[i], native_full[i]) << lay.name << " native pixel " << i / lay.bpp % W << "," << i / lay.bpp / W;
    for (size_t i = 0; i < display.size(); ++i)
      ASSERT_EQ(display[i], display_full[i]) << lay.name << " display pixel " << i / 4 % W << "," << i / 4 / W;
  }
}

// ---- Animations ----

tonionskin onion;
// Hands out the file-scope settings, so a test can change onion between two preparations without
// setting the hook again.
void give_onion(tonionskin& settings) { settings = onion; }

class Animation : public RenderRoad {
 protected:
  int32_t image = 0;
  void frames(int32_t count, int32_t current) {
    image = new_image(test_layouts[0], 8, 8);
    for (int32_t l = 0; l < count; ++l) {
      const int32_t n = top_layer(image, 8, 8);
      // Blend mode, transparency and visibility start at values the preparation has to replace.
      // The mode is 4 or more, so the 1 that expect looks for proves that it was rewritten, on
      // hidden frames too.
      image_layer(image, n)->blend_mode = blend_code_of(n);
      image_layer(image, n)->transparency = 33;
      image_layer(image, n)->visible = -1;
    }
    image_table[image].animation = -1;
    image_table[image].current_layer = current;
    onion_skin_hook = give_onion;
  }
  static int32_t blend_code_of(int32_t n) { return 3 + n; }
  // Entry l - 1 holds the visibility and transparency wanted for frame l.
  void expect(const std::vector<std::pair<int32_t, int32_t>>& visible_transparency) {
    for (int32_t l = 1; l <= static_cast<int32_t>(visible_transparency.size()); ++l) {
      const tlayerrecord* f = image_layer(image, l);
      EXPECT_EQ(f->visible, visible_transparency[static_cast<size_t>(l - 1)].first) << "frame " << l;
      EXPECT_EQ(f->transparency, visible_transparency[static_cast<size_t>(l - 1)].second) << "frame " << l;
      EXPECT_EQ(f->blend_mode, 1);
      EXPECT_EQ(f->name.view(), "Frame " + std::to_string(l));
    }
  }
};

TEST_F(Animation, OnionSkinAroundTheCurrentFrame) {
  frames(5, 3);
  // The settings are the switch, the frames shown before and after the current one, and a
  // percentage. Around frame 3 that shows 2..4: the lowest stays opaque and those above it get 128
  // for 50 percent.
  onion = {-1, 1, 1, 50};
  invalidate_image(image);
  // No direct call to prepare_animation here: the render step has to prepare the frames itself.
  render_images();
  expect({{0, 0}, {-1, 0}, {-1, 128}, {-1, 128}, {0, 0}});
  EXPECT_EQ(render_state[image].frame, 3);
}

TEST_F(Animation, OnionWindowBelowTheFirstFrame) {
  frames(5, 1);
  // Two frames before frame 1 do not exist, so the window is cut to frames 1 and 2, and frame 1
  // becomes the opaque lowest one.
  onion = {-1, 2, 1, 50};
  prepare_animation(image);
  expect({{-1, 0}, {-1, 128}, {0, 0}, {0, 0}, {0, 0}});
  // One frame before and none after frame 4 shows 3 and 4; 25 percent gives 64.
  onion = {-1, 1, 0, 25};
  image_table[image].current_layer = 4;
  prepare_animation(image);
  expect({{0, 0}, {0, 0}, {-1, 0}, {-1, 64}, {0, 0}});
}

TEST_F(Animation, WithoutOnionOnlyTheCurrentFrameShows) {
  frames(4, 2);
  onion = {0, 1, 1, 50};
  prepare_animation(image);
  expect({{0, 0}, {-1, 0}, {0, 0}, {0, 0}});
  // Without a hook there are no settings to ask for, and the result must match the onion skin
  // being switched off.
  onion_skin_hook = nullptr;
  image_table[image].current_layer = 4;
  prepare_animation(image);
  expect({{0, 0}, {0, 0}, {0, 0}, {-1, 0}});
}

TEST_F(Animation, MainLoopFollowsTheCurrentFrame) {
  frames(3, 2);
  prepare_animation(image);
  // Marked done by hand, since nothing is rendered here; a needless invalidation would show as 0.
  render_state[image].done = -1;
  follow_animation_frame(image);
  EXPECT_EQ(render_state[image].done, -1) << "same frame: nothing to do";
  image_table[image].current_layer = 3;
  follow_animation_frame(image);
  EXPECT_EQ(render_state[image].frame, 3);
  EXPECT_EQ(render_state[image].done, 0);
}

}  // namespace
