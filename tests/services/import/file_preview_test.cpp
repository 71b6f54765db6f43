// The file selector's preview: the scale found in steps of 0.1, a real file read quietly into a
// picture of that size, the rows averaged as the preview takes them, CMYK shown through its
// conversion, and nothing for an empty area or an unreadable file.
#include <cstring>

#include "app/ui/interface_colors.h"
#include "gui/surface/screen.h"
#include "image/memory/vbuffer.h"
#include "services/import/file_preview.h"
#include "services/import/import_fixture.h"

namespace {

// Rows are packed without padding, so the offset is y * width + x pixels. The value starts at 0
// because a pixel may have fewer than four bytes, and the unused ones must not disturb the
// comparison.
int32_t file_preview_test_pixel(const timagebuffer* t, int32_t x, int32_t y) {
  int32_t v = 0;
  std::memcpy(&v, t->pixels() + (size_t(y) * size_t(t->width) + size_t(x)) * size_t(screen_bytes_per_pixel),
              size_t(screen_bytes_per_pixel));
  return v;
}

}  // namespace

using FilePreview = ImportTest;

TEST_F(FilePreview, TheScaleGrowsByATenthUntilThePictureFits) {
  struct tcase {
    int32_t w, h, max_w, max_h;
    float f;
    int32_t s, tw, th;
  };
  // At 5.3 a width of 800 is still 150 pixels, one too many; at 5.4 it is 148 and 600 becomes 111,
  // both rounded down. A picture that just fits keeps 1.0, while one pixel more makes it 1.1: 150
  // becomes 136 and 10 becomes 9.
  const tcase cases[] = {
      {800, 600, 149, 119, 5.4f, 3, 148, 111},
      {100, 50, 149, 119, 1.0f, 0, 100, 50},
      {149, 119, 149, 119, 1.0f, 0, 149, 119},
      {150, 10, 149, 119, 1.1f, 1, 136, 9},
  };
  for (const tcase& c : cases) {
    float f = 0;
    int32_t s = -1, tw = 0, th = 0;
    ASSERT_TRUE(preview_scale(c.w, c.h, c.max_w, c.max_h, f, s, tw, th)) << c.w << "x" << c.h;
    // A tenth has no exact float value, so the factor is compared with a tolerance.
    EXPECT_NEAR(f, c.f, 1e-4) << c.w << "x" << c.h;
    EXPECT_EQ(s, c.s) << c.w << "x" << c.h;
    EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
  }
  float f = 0;
  int32_t s = 0, tw = 0, th = 0;
  EXPECT_FALSE(preview_scale(800, 600, 0, 119, f, s, tw, th)) << "an area of no width";
  EXPECT_FALSE(preview_scale(800, 600, 149, -1, f, s, tw, th)) << "an area of negative height";
}

TEST_F(FilePreview, AFileIsReadQuietlyIntoAPictureThatFits) {
  make_png("photo.png", 800, 600, 10, 120, 240);
  write_file_bytes(folder.file("broken.png"), "nothing");
  // Marks in the selector's state, which the previews must leave as they are; both are checked at
  // the end.
  file_selector_dir = "/elsewhere";
  chosen_file = "kept.png";
  tpreviewinfo info;
  timagebuffer* picture = nullptr;
  file_preview(folder.file("photo.png"), 149, 119, info, picture);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 148);
  EXPECT_EQ(picture->height, 111);
  EXPECT_EQ(info.width, 800);
  EXPECT_EQ(info.height, 600);
  // The picture has one colour, so averaging cannot change it. The expected value is packed for
  // the same x and y, since pack_interface_color takes the position too.
  EXPECT_EQ(file_preview_test_pixel(picture, 70, 50), pack_interface_color(10, 120, 240, 70, 50));
  // The caller owns the returned picture and frees it.
  free_image_buffer(picture);
  tpreviewinfo untouched;
  // The pointer still holds the freed address, so the null checked next must have been set by this
  // call.
  file_preview(folder.file("broken.png"), 149, 119, untouched, picture);
  EXPECT_EQ(picture, nullptr);
  EXPECT_EQ(untouched.width, -1);
  // This file is readable, so the missing picture is due to the area of no width.
  file_preview(folder.file("photo.png"), 0, 119, untouched, picture);
  EXPECT_EQ(picture, nullptr) << "an empty area reads nothing";
  EXPECT_EQ(deferred_message_count, 0);
  EXPECT_EQ(file_selector_dir.view(), "/elsewhere");
  EXPECT_EQ(chosen_file.view(), "kept.png");
  // The image read for the preview must not stay in the table, whose slots count from 1.
  for (int32_t i = 1; i <= image_slot_count; ++i) EXPECT_FALSE(image_table[i].in_use) << "slot " << i;
}

TEST_F(FilePreview, AtFullSizeEachPixelIsTheMeanWithTheOneAbove) {
  const int32_t image = create_image_depth(3, 3, "rows", 72.0f, 2, color_model_rgb, 1);
  timagerecord& r = image_table[image];
  const uint8_t greys[3] = {0, 100, 200};
  for (int32_t y = 0; y < 3; ++y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < 3; ++x) row.insert(row.end(), {greys[y], greys[y], greys[y], 0});
    // Fits the four bytes written per pixel to the image's real pixel size, so that y * row.size()
    // is the start of row y.
    row.resize(size_t(3) * size_t(r.bytes_per_pixel));
    vbuffer_write(row.data(), int64_t(row.size()), r.layers[0].pixels, int64_t(y) * int64_t(row.size()));
  }
  // 3x3 fits into 100x100, so the scale stays 1 and picture rows match image rows. Row 1 is (0 +
  // 100) / 2 = 50, row 2 is (100 + 200) / 2 = 150.
  timagebuffer* picture = preview_picture_of(image, 100, 100);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(file_preview_test_pixel(picture, 1, 0), pack_interface_color(0, 0, 0, 1, 0)) << "row 0 with itself";
  EXPECT_EQ(file_preview_test_pixel(picture, 1, 1), pack_interface_color(50, 50, 50, 1, 1));
  EXPECT_EQ(file_preview_test_pixel(picture, 1, 2), pack_interface_color(150, 150, 150, 1, 2));
  free_image_buffer(picture);
}

TEST_F(FilePreview, CmykShowsThroughItsConversion) {
  const int32_t image = create_image_depth(2, 1, "cmyk", 72.0f, 2, color_model_cmyk, 1);
  timagerecord& r = image_table[image];
  // Zero means no ink. The first four bytes of a pixel are cyan, magenta, yellow and black, so
  // index 3 is black.
  std::vector<uint8_t> row(size_t(2) * size_t(r.bytes_per_pixel), 0);
  row[0] = 255;  // cyan at (0, 0)
  row[size_t(r.bytes_per_pixel) + 3] = 255;  // black at (1, 0)
  vbuffer_write(row.data(), int64_t(row.size()), r.layers[0].pixels, 0);
  // With a single row the mean is taken with itself, so the colours come from the conversion
  // alone: full cyan removes red, and full black removes all three.
  timagebuffer* picture = preview_picture_of(image, 10, 10);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(file_preview_test_pixel(picture, 0, 0), pack_interface_color(0, 255, 255, 0, 0));
  EXPECT_EQ(file_preview_test_pixel(picture, 1, 0), pack_interface_color(0, 0, 0, 1, 0));
  free_image_buffer(picture);
}
