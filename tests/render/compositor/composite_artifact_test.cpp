// A picture for people to judge: an 8-bit RGB image of eight discs in different blend modes (one
// translucent, one masked) over a colour ramp whose lower strip is transparent, composited and
// written from its display composite as artifacts/composite.png in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "image/records/blend_codes.h"
#include "render/compositor/render_road.h"
#include "support/render_fixture.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

using tbytes = std::vector<uint8_t>;

class CompositeArtifact : public RenderTest {};

constexpr int32_t W = 480, H = 280, tile = 120;

// A hue wheel colour for an angle in turns.
void hue(double turns, uint8_t* rgb) {
  for (int c = 0; c < 3; ++c) {
    const double v = 0.5 + 0.5 * std::cos(2 * 3.14159265358979 * (turns - c / 3.0));
    rgb[c] = static_cast<uint8_t>(std::lround(255 * v));
  }
}

TEST_F(CompositeArtifact, EightModesOverARamp) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, W, H);
  // The ramp: red to blue across, dark to light down; the last 40 rows transparent, fading in above.
  tbytes ramp(static_cast<size_t>(W) * H * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = ramp.data() + (y * W + x) * 4;
      p[0] = static_cast<uint8_t>(255 * (W - 1 - x) / (W - 1));
      p[1] = static_cast<uint8_t>(60 + 120 * y / H);
      p[2] = static_cast<uint8_t>(255 * x / (W - 1));
      p[3] = static_cast<uint8_t>(y < 200 ? 0 : y < 240 ? (y - 200) * 255 / 40 : 255);
    }
  put_pixels(image, top_layer(image, W, H), ramp);

  const int32_t modes[8] = {blend_normal, blend_multiply, blend_screen, blend_overlay,
                            blend_difference, blend_color, blend_hue, blend_normal};
  for (int k = 0; k < 8; ++k) {
    const int32_t x0 = (k % 4) * tile, y0 = (k / 4) * tile + 20;
    const int32_t l = top_layer(image, tile, tile, x0, y0);
    tbytes disc(static_cast<size_t>(tile) * tile * 4);
    for (int y = 0; y < tile; ++y)
      for (int x = 0; x < tile; ++x) {
        uint8_t* p = disc.data() + (y * tile + x) * 4;
        const double dx = x - 59.5, dy = y - 59.5, r = std::sqrt(dx * dx + dy * dy);
        hue(std::atan2(dy, dx) / (2 * 3.14159265358979) + 1, p);
        p[3] = r < 50 ? 0 : r < 54 ? static_cast<uint8_t>((r - 50) * 255 / 4) : 255;  // soft edge
      }
    put_pixels(image, l, disc);
    tlayerrecord* layer = image_layer(image, l);
    layer->blend_mode = modes[k];
    if (k == 0) layer->transparency = 127;  // Normal at 50 %
    if (k == 7) {                            // masked: a horizontal fade
      tbytes mask(static_cast<size_t>(tile) * tile);
      for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) mask[static_cast<size_t>(y * tile + x)] = static_cast<uint8_t>(x * 255 / (tile - 1));
      put_mask(image, l, mask);
    }
  }
  invalidate_image(image);
  waitwhilerender(image);
  ASSERT_EQ(render_state[image].composite_ready, -1);

  const tbytes display = whole_plane(image_table[image].display_composite);
  tbytes rgb(static_cast<size_t>(W) * H * 3);
  for (size_t i = 0; i < static_cast<size_t>(W) * H; ++i) {
    rgb[3 * i] = display[4 * i + 2];
    rgb[3 * i + 1] = display[4 * i + 1];
    rgb[3 * i + 2] = display[4 * i];
  }
  // The transparent strip shows the checkerboard: grey 192 and 128 in 8-pixel squares.
  EXPECT_EQ(rgb[(270 * W + 3) * 3], 128);
  EXPECT_EQ(rgb[(270 * W + 11) * 3], 192);
  EXPECT_EQ(rgb[(262 * W + 3) * 3], 192);

  const std::string path = artifact_path("composite.png");
  ASSERT_TRUE(write_rgb_png(path, W, H, rgb));
  const tpngsize back = read_png_size(path);
  ASSERT_TRUE(back.read) << back.message;
  EXPECT_EQ(back.width, uint32_t(W));
  EXPECT_EQ(back.height, uint32_t(H));
}

}  // namespace
