// The gallery's thumbnails: their size in the box at a percentage, block averages against a plain
// per-pixel reference on odd sizes, transparent pixels laid over the background, and other depths
// and colour models giving the thumbnail of their 8-bit RGB conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "app/config/pixel_convert.h"
#include "image/memory/vbuffer.h"
#include "services/gallery/gallery_fixture.h"

namespace {

// The thumbnail as the rule reads it: every output pixel sums its block through a reader that clamps
// x and y into the picture, then lays a partly transparent average over Back.
std::vector<uint8_t> thumbnail_reference(int32_t image, int32_t& tw, int32_t& th) {
  const timagerecord& r = image_table[image];
  const int32_t w = r.width, h = r.height;
  const float box_w = float(gallery_settings.ScreenWidth), box_h = float(gallery_settings.ScreenHeight);
  float f = w > h ? float(w) / box_w : float(h) / box_h;
  f = f / 100.0f * float(gallery_settings.ThumbSize);
  if (f < 1.0f) f = 1.0f;
  auto rnd = [](float v) { return int32_t(std::nearbyint(v)); };
  tw = rnd(float(w) / f);
  th = rnd(float(h) / f);
  const int32_t block = std::max(0, rnd(f) - 1);
  std::vector<uint8_t> out(size_t(tw) * th * 4);
  const tgallerycolor back = gallery_settings.Back;
  for (int32_t j = 0; j < th; ++j)
    for (int32_t i = 0; i < tw; ++i) {
      const int32_t y0 = rnd(float(j) * f), y1 = std::min(y0 + block, h - 1);
      const int32_t x0 = rnd(float(i) * f), x1 = std::min(x0 + block, w - 1);
      int64_t sum[4] = {0, 0, 0, 0};
      int64_t count = 0;
      for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
          uint8_t p[4];
          const int32_t cx = std::clamp(x, 0, w - 1), cy = std::clamp(y, 0, h - 1);
          image_composite_read(image, (int64_t(cy) * w + cx) * 4, p, 4);
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
          ++count;
        }
      count = std::max<int64_t>(count, 1);
      int32_t v[4];
      for (int c = 0; c < 4; ++c) v[c] = int32_t(sum[c] / count);
      if (v[3] != 0) {
        const int32_t base[3] = {back.r, back.g, back.b};
        for (int c = 0; c < 3; ++c)
          v[c] = base[c] + int32_t(std::nearbyint(double(255 - v[3]) * double(v[c] - base[c]) / 255.0));
      }
      for (int c = 0; c < 4; ++c) out[(size_t(j) * tw + i) * 4 + c] = uint8_t(v[c]);
    }
  return out;
}

class GalleryThumbnail : public GalleryTest {
 protected:
  // An image whose pixel bytes come from fill(x, y, byte index).
  static int32_t image_of(int32_t w, int32_t h, int32_t model, int32_t depth,
                          const std::function<uint8_t(int32_t, int32_t, int32_t)>& fill) {
    const int32_t image = create_image_depth(w, h, "t", 72.0f, 2, model, depth);
    timagerecord& r = image_table[image];
    std::vector<uint8_t> row(size_t(w) * r.bytes_per_pixel);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x)
        for (int32_t b = 0; b < r.bytes_per_pixel; ++b) row[size_t(x) * r.bytes_per_pixel + b] = fill(x, y, b);
      vbuffer_write(row.data(), int64_t(row.size()), r.layers[0].pixels, int64_t(y) * int64_t(row.size()));
    }
    return image;
  }
};

}  // namespace

TEST_F(GalleryThumbnail, SizeInTheBoxAtThePercentage) {
  struct tcase {
    int32_t w, h, box_w, box_h, percent, tw, th;
  } cases[] = {
      {1000, 500, 170, 170, 100, 170, 85},   // the width rules a wide picture
      {1000, 500, 170, 170, 50, 340, 170},   // half the percentage: twice the box
      {500, 1000, 170, 170, 100, 85, 170},   // the height rules a tall one
      {300, 300, 200, 100, 100, 100, 100},   // a square one uses the height's box side
      {100, 50, 170, 170, 100, 100, 50},     // never enlarged
      {100, 50, 170, 170, 10, 100, 50},
      {1000, 500, 0, 0, 100, 32, 16},        // a box side of 0 from a file counts as the least, 32
  };
  for (const tcase& c : cases) {
    gallery_settings.ScreenWidth = c.box_w;
    gallery_settings.ScreenHeight = c.box_h;
    gallery_settings.ThumbSize = c.percent;
    int32_t tw = 0, th = 0;
    float f = 0;
    gallery_thumbnail_size(c.w, c.h, tw, th, f);
    EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h << " at " << c.percent;
    EXPECT_EQ(th, c.th) << c.w << "x" << c.h << " at " << c.percent;
  }
}

TEST_F(GalleryThumbnail, BlockAveragesEqualThePlainReferenceOnOddSizes) {
  gallery_settings.Back = {10, 200, 30};
  struct tcase {
    int32_t w, h, box_w, box_h, percent;
  } cases[] = {{997, 613, 170, 170, 100}, {173, 89, 170, 170, 100}, {511, 1023, 77, 131, 37}, {171, 171, 170, 170, 100},
               {64, 33, 170, 170, 100}};
  for (const tcase& c : cases) {
    gallery_settings.ScreenWidth = c.box_w;
    gallery_settings.ScreenHeight = c.box_h;
    gallery_settings.ThumbSize = c.percent;
    // Every fourth pixel partly transparent, some fully.
    const int32_t image = image_of(c.w, c.h, color_model_rgb, 1, [](int32_t x, int32_t y, int32_t b) {
      if (b == 3) return uint8_t((x + y) % 4 == 0 ? (x * 7 + y) % 256 : 0);
      return test_byte(3, y, int64_t(x) * 4 + b);
    });
    int32_t rw = 0, rh = 0, tw = 0, th = 0;
    const std::vector<uint8_t> expected = thumbnail_reference(image, rw, rh);
    std::vector<uint8_t> got;
    ASSERT_TRUE(make_gallery_thumbnail(image, got, tw, th));
    EXPECT_EQ(tw, rw);
    EXPECT_EQ(th, rh);
    EXPECT_TRUE(got == expected) << c.w << "x" << c.h;
    release_image_slot(image);
  }
}

TEST_F(GalleryThumbnail, SmallerPictureIsCopiedWithTransparentPixelsOverBack) {
  gallery_settings.Back = {200, 100, 50};
  const uint8_t pixels[3][4] = {{10, 20, 30, 0}, {10, 20, 30, 255}, {10, 20, 30, 128}};
  const int32_t image = image_of(21, 11, color_model_rgb, 1, [&](int32_t x, int32_t, int32_t b) { return pixels[x % 3][b]; });
  std::vector<uint8_t> got;
  int32_t tw = 0, th = 0;
  ASSERT_TRUE(make_gallery_thumbnail(image, got, tw, th));
  ASSERT_EQ(tw, 21);
  ASSERT_EQ(th, 11);
  // Opaque as it is; invisible: Back; half: Back + round(127 x (pixel - Back) / 255).
  const uint8_t expected[3][4] = {{10, 20, 30, 0}, {200, 100, 50, 255}, {105, 60, 40, 128}};
  for (int32_t y = 0; y < th; ++y)
    for (int32_t x = 0; x < tw; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(got[(size_t(y) * tw + x) * 4 + c], expected[x % 3][c]) << x << "," << y << " byte " << c;
}

TEST_F(GalleryThumbnail, OtherDepthsAndModelsGiveTheirRgbConversionsThumbnail) {
  gallery_settings.Back = {255, 255, 255};
  const int32_t w = 411, h = 257;
  auto rgb8 = [](int32_t x, int32_t y, int32_t b) {
    return b == 3 ? uint8_t((x * y) % 5 == 0 ? 100 : 0) : test_byte(9, y, int64_t(x) * 3 + b);
  };
  // 16-bit: each channel the 8-bit value x 257, the transparency one byte at offset 6.
  const int32_t wide = image_of(w, h, color_model_rgb, 2, [&](int32_t x, int32_t y, int32_t b) {
    if (b == 6) return rgb8(x, y, 3);
    if (b == 7) return uint8_t(0);
    return rgb8(x, y, b / 2);  // v x 257 has the byte v twice
  });
  const int32_t plain = image_of(w, h, color_model_rgb, 1, rgb8);
  // CMYK against its pixels converted to 8-bit RGB one by one.
  auto cmyk = [](int32_t x, int32_t y, int32_t b) {
    return b == 4 ? uint8_t((x + y) % 7 == 0 ? 60 : 0) : b > 4 ? uint8_t(0) : test_byte(11, y, int64_t(x) * 4 + b);
  };
  const int32_t print = image_of(w, h, color_model_cmyk, 1, cmyk);
  const int32_t converted = image_of(w, h, color_model_rgb, 1, [&](int32_t x, int32_t y, int32_t b) {
    uint8_t pixel[8];
    for (int32_t k = 0; k < 8; ++k) pixel[k] = cmyk(x, y, k);
    if (b == 3) return pixel[4];
    tcolorvalue v{};
    convert_stored_pixel(color_model_cmyk, 1, pixel, color_model_rgb, 1, v);
    return v.bytes[b];
  });
  struct tcase {
    int32_t source, reference;
    const char* what;
  } cases[] = {{wide, plain, "16-bit RGB"}, {print, converted, "CMYK"}};
  for (const tcase& c : cases) {
    std::vector<uint8_t> got, expected;
    int32_t tw = 0, th = 0, rw = 0, rh = 0;
    ASSERT_TRUE(make_gallery_thumbnail(c.source, got, tw, th)) << c.what;
    ASSERT_TRUE(make_gallery_thumbnail(c.reference, expected, rw, rh)) << c.what;
    EXPECT_EQ(tw, 170) << c.what;
    EXPECT_EQ(th, 106) << c.what;
    EXPECT_TRUE(got == expected) << c.what;
  }
}
