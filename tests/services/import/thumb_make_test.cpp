// Thumbnails of open images: the scale, pixel for pixel below the size over the checkerboard,
// nearest samples above it over white, and every stored layout turned into screen colours.
#include <cstring>

#include "gui/surface/colors.h"
#include "gui/surface/screen.h"
#include "image/memory/vbuffer.h"
#include "services/import/import_fixture.h"
#include "services/import/thumb_make.h"

namespace {

// Rows are packed without padding. Only the bytes a screen pixel has are copied, into a zeroed
// integer, so the result can be compared with pack_color at the current depth. The position must
// lie inside the thumbnail.
int32_t thumb_make_test_pixel(const timagebuffer* t, int32_t x, int32_t y) {
  int32_t v = 0;
  std::memcpy(&v, t->pixels() + (size_t(y) * size_t(t->width) + size_t(x)) * size_t(screen_bytes_per_pixel),
              size_t(screen_bytes_per_pixel));
  return v;
}

}  // namespace

using ThumbMake = ImportTest;

// The factor is the larger side divided by the size, but not below 1, so small images are not
// enlarged: 1000 / 128 = 7.8125 and 500 / 7.8125 = 64. For 3000 x 1 the height would come to 1 /
// 23.4375 = 0.04, and it is held at 1 so that the thumbnail still has a row.
TEST_F(ThumbMake, TheScaleKeepsTheLargerSideAtTheSize) {
  struct tcase {
    int32_t w, h, size;
    double f;
    int32_t tw, th;
  };
  const tcase cases[] = {
      {1000, 500, 128, 7.8125, 128, 64}, {3000, 1, 128, 23.4375, 128, 1}, {128, 10, 128, 1.0, 128, 10},
      {100, 40, 128, 1.0, 100, 40},      {60, 40, 128, 1.0, 60, 40},      {500, 1000, 128, 7.8125, 64, 128},
      {800, 600, 256, 3.125, 256, 192},
  };
  for (const tcase& c : cases) {
    double f = 0;
    int32_t tw = 0, th = 0;
    thumbnail_scale(c.w, c.h, c.size, f, tw, th);
    EXPECT_DOUBLE_EQ(f, c.f) << c.w << "x" << c.h;
    EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
  }
}

TEST_F(ThumbMake, BelowTheSizeEveryPixelIsTakenOverTheCheckerboard) {
  const int32_t image = create_image_depth(100, 40, "small", 72.0f, 2, color_model_rgb, 1);
  timagerecord& r = image_table[image];
  // Opaque grey 90 everywhere, half transparent black at (0, 0) and (8, 0).
  std::vector<uint8_t> row(size_t(100) * size_t(r.bytes_per_pixel));
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 100; ++x) {
      uint8_t* p = &row[size_t(x) * size_t(r.bytes_per_pixel)];
      p[0] = p[1] = p[2] = 90;
      // The fourth byte is transparency, not opacity: 0 is opaque and 255 lets the background
      // through completely.
      p[3] = 0;
      // Columns 0 and 8 fall in neighbouring squares of the checkerboard, so the same stored pixel
      // must come out in two different colours.
      if (y == 0 && (x == 0 || x == 8)) p[0] = p[1] = p[2] = 0, p[3] = 128;
    }
    // The layer's rows follow one another without gaps, so row y starts at y times the row's
    // length in bytes.
    vbuffer_write(row.data(), int64_t(row.size()), r.layers[0].pixels, int64_t(y) * int64_t(row.size()));
  }
  timagebuffer* t = make_thumbnail(image, 128);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 100);
  EXPECT_EQ(t->height, 40);
  int32_t r0 = 0, g0 = 0, b0 = 0, r8 = 0, g8 = 0, b8 = 0;
  // The expected colours come from the program's own blend, so its rounding does not have to be
  // repeated here; what is tested is which background lies under each pixel.
  alpha_blend_rgb(255, 255, 255, 0, 0, 0, 128, r0, g0, b0);
  alpha_blend_rgb(240, 240, 240, 0, 0, 0, 128, r8, g8, b8);
  // If both blends gave the same colour, the two checks below could not show that the background
  // changes between the squares.
  ASSERT_NE(r0, r8) << "the two squares must tell apart";
  EXPECT_EQ(thumb_make_test_pixel(t, 0, 0), pack_color(uint8_t(r0), uint8_t(g0), uint8_t(b0))) << "over 255";
  EXPECT_EQ(thumb_make_test_pixel(t, 8, 0), pack_color(uint8_t(r8), uint8_t(g8), uint8_t(b8))) << "over 240";
  EXPECT_EQ(thumb_make_test_pixel(t, 1, 0), pack_color(90, 90, 90)) << "opaque pixels as they are";
  EXPECT_EQ(thumb_make_test_pixel(t, 99, 39), pack_color(90, 90, 90));
  free_image_buffer(t);
}

TEST_F(ThumbMake, AboveTheSizeTheNearestSampleIsTakenOverWhite) {
  const int32_t image = create_image_depth(1000, 500, "large", 72.0f, 2, color_model_rgb, 1);
  timagerecord& r = image_table[image];
  // Red left of column 500, blue from there, a transparent row 0.
  std::vector<uint8_t> row(size_t(1000) * size_t(r.bytes_per_pixel));
  for (int32_t y = 0; y < 500; ++y) {
    for (int32_t x = 0; x < 1000; ++x) {
      uint8_t* p = &row[size_t(x) * size_t(r.bytes_per_pixel)];
      // The colour edge at column 500 lies exactly on a sample: 64 * 7.8125 = 500 is the first
      // blue one, while 63 * 7.8125 = 492.19 takes column 492, still red. Averaging neighbours
      // would mix the two colours at the edge.
      p[0] = x < 500 ? 255 : 0, p[1] = 0, p[2] = x < 500 ? 0 : 255;
      // Row 0 keeps its red and blue bytes but is fully transparent, so white in the thumbnail
      // proves that the transparency is applied.
      p[3] = y == 0 ? 255 : 0;
    }
    vbuffer_write(row.data(), int64_t(row.size()), r.layers[0].pixels, int64_t(y) * int64_t(row.size()));
  }
  timagebuffer* t = make_thumbnail(image, 128);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 128);
  EXPECT_EQ(t->height, 64);
  EXPECT_EQ(thumb_make_test_pixel(t, 63, 10), pack_color(255, 0, 0)) << "column 492";
  EXPECT_EQ(thumb_make_test_pixel(t, 64, 10), pack_color(0, 0, 255)) << "column 500";
  EXPECT_EQ(thumb_make_test_pixel(t, 5, 0), pack_color(255, 255, 255)) << "a transparent row is white";
  free_image_buffer(t);
}

// Covers the colour models at one byte per channel and RGB at two. The 16-bit values have two
// equal bytes, so the case does not depend on byte order: 0x8080 becomes 128 and a T of 0x0101
// becomes 1. Full cyan ink takes away the red and leaves green and blue at 255.
TEST_F(ThumbMake, EveryStoredLayoutBecomesScreenColour) {
  struct tcase {
    const char* what;
    int32_t model, depth;
    std::vector<uint8_t> pixel;
    uint8_t r, g, b, t;
  };
  const tcase cases[] = {
      {"RGB 8", color_model_rgb, 1, {10, 20, 30, 7}, 10, 20, 30, 7},
      {"CMYK 8: cyan", color_model_cmyk, 1, {255, 0, 0, 0, 0, 0, 0, 0}, 0, 255, 255, 0},
      {"grey 8", color_model_gray, 1, {77, 3}, 77, 77, 77, 3},
      {"RGB 16 with T 0x0101", color_model_rgb, 2, {0xFF, 0xFF, 0, 0, 0x80, 0x80, 0x01, 0x01}, 255, 0, 128, 1},
  };
  for (const tcase& c : cases) {
    tpixellayout layout{};
    ASSERT_TRUE(pixel_layout(c.model, c.depth, layout)) << c.what;
    std::vector<uint8_t> stored(size_t(layout.bytes_per_pixel), 0);
    // The layout decides how many bytes a pixel has; a case's bytes are cut to that length, or the
    // rest stays zero, so neither buffer is overrun.
    std::memcpy(stored.data(), c.pixel.data(), std::min(stored.size(), c.pixel.size()));
    uint8_t out[4] = {};
    thumbnail_pixel(c.model, c.depth, stored.data(), out);
    EXPECT_EQ(int(out[0]), int(c.r)) << c.what;
    EXPECT_EQ(int(out[1]), int(c.g)) << c.what;
    EXPECT_EQ(int(out[2]), int(c.b)) << c.what;
    EXPECT_EQ(int(out[3]), int(c.t)) << c.what;
  }
}
