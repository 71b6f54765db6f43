// Whole renders of a ten-layer image (8-bit RGB, 16-bit RGB, HDR with a gamma) through every
// instruction-set path: the native and display composites have the same MD5 digest as the plain
// rows give. The layers carry per-pixel transparency, Normal at 50 %, Multiply, Screen, Overlay,
// Soft light, a mode without vector rows, and masks. CI renders 4000 x 48; with GAVRO_FULL_CHECKS set
// the image is 4000 x 3000 and the digests are printed (by hand).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "image/records/blend_codes.h"
#include "render/compositor/render_road.h"
#include "render/kernels/kernel_paths.h"
#include "os/md5.h"
#include "support/render_fixture.h"

namespace {

class VectorRender : public RenderTest {
 protected:
  void TearDown() override {
    select_kernel_path(best_kernel_path());
    RenderTest::TearDown();
  }
};

struct tlayerplan {
  int32_t blend, transparency;
  bool mask;
};
const tlayerplan layer_plan[10] = {
    {blend_normal, 0, false},      {blend_normal, 127, false},  {blend_multiply, 0, false},
    {blend_screen, 0, false},      {blend_normal, 0, true},     {blend_overlay, 0, false},
    {blend_softlight, 64, false},  {blend_normal, 0, false},    {blend_difference, 0, false},
    {blend_multiply, 179, true},
};

// Frees the image's planes, so that only one full-size image lives at a time.
void release(int32_t image) {
  timagerecord& r = image_table[image];
  for (int32_t l = 1; l <= r.layer_count; ++l) free_layer(image, l);
  vbuffer_free(r.display_composite);
  vbuffer_free(r.native_composite);
  r.in_use = 0;
}

std::string digest(const std::vector<uint8_t>& bytes) {
  tmd5 m;
  m.add(bytes.data(), bytes.size());
  return m.hex();
}

TEST_F(VectorRender, TheDigestHelperGivesTheKnownDigests) {
  tmd5 empty, abc;
  abc.add("abc", 3);
  EXPECT_EQ(empty.hex(), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(abc.hex(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(VectorRender, TenLayerCompositesEqualThePlainRowsOnEveryPath) {
  const bool full = std::getenv("GAVRO_FULL_CHECKS") != nullptr;
  const int32_t width = 4000, height = full ? 3000 : 48;
  if (full) max_memory_use = 4096;
  hdr_gamma = 2.2f;
  for (const char* name : {"rgb8", "rgb16", "hdr"}) {
    const ttestlayout* lay = nullptr;
    for (const ttestlayout& l : test_layouts)
      if (std::string(l.name) == name) lay = &l;
    ASSERT_NE(lay, nullptr);
    std::mt19937 rng(10);
    const int32_t image = new_image(*lay, width, height);
    ASSERT_GT(image, 0);
    for (const tlayerplan& p : layer_plan) {
      const int32_t l = top_layer(image, width, height);
      ASSERT_GT(l, 0);
      for (int32_t y = 0; y < height; ++y) {
        const std::vector<uint8_t> row = random_pixels(*lay, width, rng);
        ASSERT_TRUE(vbuffer_write_row(0, y, width * lay->bpp - 1, image_layer(image, l)->pixels, row.data()));
      }
      tlayerrecord* layer = image_layer(image, l);
      layer->blend_mode = p.blend;
      layer->transparency = static_cast<uint8_t>(p.transparency);
      if (p.mask) {
        std::vector<uint8_t> mask(static_cast<size_t>(width) * height);
        for (auto& m : mask) m = rng() % 4 == 0 ? static_cast<uint8_t>((rng() % 2) * 255) : static_cast<uint8_t>(rng());
        put_mask(image, l, mask);
      }
    }
    std::string want_native, want_display;
    for (int32_t path = kernel_path_scalar; path <= best_kernel_path(); ++path) {
      ASSERT_EQ(select_kernel_path(path), path);
      invalidate_image(image);
      waitwhilerender(image);
      const std::string native = digest(whole_plane(image_table[image].native_composite));
      const std::string display = digest(whole_plane(image_table[image].display_composite));
      if (full) std::printf("%s %dx%d path %d: native %s display %s\n", name, width, height, path, native.c_str(), display.c_str());
      if (path == kernel_path_scalar) {
        want_native = native, want_display = display;
        continue;
      }
      EXPECT_EQ(native, want_native) << name << ", path " << path;
      EXPECT_EQ(display, want_display) << name << ", path " << path;
    }
    release(image);
  }
}

}  // namespace
