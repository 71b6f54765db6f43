// Whole renders whose steps share their rows among threads give what one thread gives, byte for
// byte: the native and display composites, the histogram counts, the transparency flag and every
// layer and mask thumbnail, for every layout, with blend modes, half transparency, masks, a layer
// that covers part of the image, a hidden channel and transparent pixels. Renders that must stay on
// one thread (a plug-in blend mode, the selection as edit target) do, and so does a render held to
// one processor.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/records/blend_codes.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_road.h"
#include "support/processors.h"
#include "support/render_fixture.h"

namespace {

class SharedRows : public RenderTest {
 protected:
  void TearDown() override {
    render_thread_count = 0;
    RenderTest::TearDown();
  }
};

struct tsharedrender {
  std::vector<uint8_t> native, display, thumbnails;
  std::vector<int32_t> counts;
  int32_t transparent_flag = 0;
  bool operator==(const tsharedrender&) const = default;
};

std::vector<uint8_t> shared_thumbnail_bytes(const tthumbnailblock* block, int32_t bpp) {
  if (!block) return {};
  const uint8_t* samples = reinterpret_cast<const uint8_t*>(block) + 8;
  return {samples, samples + size_t(block->width) * size_t(block->height) * size_t(bpp)};
}

class SharedRowsImage : public SharedRows {
 protected:
  // Renders the whole image on threads threads and takes everything the render writes.
  tsharedrender render_on(int32_t image, int32_t threads) {
    render_thread_count = threads;
    invalidate_image(image);
    waitwhilerender(image);
    const timagerecord& r = image_table[image];
    tsharedrender out;
    out.native = whole_plane(r.native_composite);
    out.display = whole_plane(r.display_composite);
    if (r.histograms && r.histograms->counts)
      out.counts.assign(r.histograms->counts, r.histograms->counts + std::max(r.channels - 1, 1) * 257);
    out.transparent_flag = r.flags & 1;
    for (int32_t l = 1; l <= r.layer_count; ++l) {
      const tlayerrecord& layer = r.layers[l - 1];
      for (const tthumbnailblock* block : {layer.thumbnail, layer.mask_thumbnail}) {
        const std::vector<uint8_t> bytes = shared_thumbnail_bytes(block, r.bytes_per_pixel);
        out.thumbnails.insert(out.thumbnails.end(), bytes.begin(), bytes.end());
      }
    }
    return out;
  }
  // Four layers over an image of 700 x 300: a random base, one at 50 % in Multiply with a mask, a
  // Screen layer covering only part of the image, and a Normal layer with transparent pixels.
  int32_t layered_image(const ttestlayout& lay, uint32_t seed) {
    constexpr int32_t width = 700, height = 300;
    std::mt19937 rng(seed);
    const int32_t image = new_image(lay, width, height);
    struct tplan {
      int32_t x, y, w, h, blend, transparency;
      bool mask;
    };
    const tplan plans[] = {{0, 0, width, height, blend_normal, 0, false},
                           {0, 0, width, height, blend_multiply, 127, true},
                           {130, -40, 333, 211, blend_screen, 0, false},
                           {-20, 50, 690, 260, blend_normal, 0, false}};
    for (const tplan& p : plans) {
      const int32_t l = top_layer(image, p.w, p.h, p.x, p.y);
      EXPECT_GT(l, 0);
      put_pixels(image, l, random_pixels(lay, int64_t{p.w} * p.h, rng));
      tlayerrecord* layer = image_layer(image, l);
      layer->blend_mode = p.blend;
      layer->transparency = uint8_t(p.transparency);
      if (p.mask) {
        std::vector<uint8_t> mask(size_t(p.w) * p.h);
        for (auto& m : mask) m = uint8_t(rng());
        put_mask(image, l, mask);
      }
    }
    return image;
  }
};

TEST_F(SharedRowsImage, EveryLayoutRendersOnSeveralThreadsAsOnOne) {
  hdr_gamma = 2.2f;
  for (const ttestlayout& lay : test_layouts) {
    SCOPED_TRACE(lay.name);
    const int32_t image = layered_image(lay, 7);
    for (const bool hidden : {false, true}) {
      image_table[image].channel_shown[0] = hidden ? 0 : -1;
      const tsharedrender one = render_on(image, 1);
      const int64_t shared_before = render_shared_steps;
      for (const int32_t threads : {2, 5, 8}) {
        const tsharedrender many = render_on(image, threads);
        EXPECT_TRUE(many.native == one.native) << threads << " threads";
        EXPECT_TRUE(many.display == one.display) << threads << " threads";
        EXPECT_EQ(many.counts, one.counts) << threads << " threads";
        EXPECT_TRUE(many.thumbnails == one.thumbnails) << threads << " threads";
        EXPECT_EQ(many.transparent_flag, one.transparent_flag);
      }
      EXPECT_GE(render_shared_steps - shared_before, 3) << "each render shared its step";
      EXPECT_FALSE(one.counts.empty());
      EXPECT_NE(one.transparent_flag, 0) << "the image shows transparent pixels";
    }
    free_image(image);
  }
}

TEST_F(SharedRowsImage, APluginBlendModeOrTheSelectionAsTargetKeepsTheRenderOnOneThread) {
  const int32_t image = layered_image(test_layouts[0], 9);
  const tsharedrender plain = render_on(image, 1);
  image_layer(image, 3)->blend_mode = blend_builtin_slots + 1;  // no plug-in: drawn as Normal
  int64_t before = render_shared_steps;
  render_on(image, 8);
  EXPECT_EQ(render_shared_steps, before) << "a plug-in blend mode";
  image_layer(image, 3)->blend_mode = blend_screen;
  image_table[image].edit_target = edit_target_selection;
  before = render_shared_steps;
  render_on(image, 8);
  EXPECT_EQ(render_shared_steps, before) << "the selection as edit target";
  image_table[image].edit_target = edit_target_layer;
  EXPECT_TRUE(render_on(image, 8) == plain);
  free_image(image);
}

// With the thread count left to the render, a program held to one processor renders on one thread
// (more would only take turns on it), and on two it shares its steps; the bytes are the same.
TEST_F(SharedRowsImage, TheRenderTakesNoMoreThreadsThanTheProcessorsItMayRunOn) {
  theldprocessors processors;
  ASSERT_TRUE(processors.read);
  const int32_t image = layered_image(test_layouts[0], 11);
  const tsharedrender one = render_on(image, 1);
  for (const size_t n : {size_t{1}, size_t{2}}) {
    if (processors.cpus.size() < n) continue;
    ASSERT_TRUE(processors.hold(n));
    const int64_t before = render_shared_steps;
    const tsharedrender held = render_on(image, 0);
    ASSERT_TRUE(processors.restore());
    EXPECT_TRUE(held == one) << n << " processors";
    if (n == 1) {
      EXPECT_EQ(render_shared_steps, before) << "one processor";
    } else {
      EXPECT_GT(render_shared_steps, before) << "two processors";
    }
  }
  free_image(image);
}

}  // namespace
