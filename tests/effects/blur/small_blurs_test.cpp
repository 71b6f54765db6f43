// The small-kernel blurs on small fixtures with exact results: Blur at the layer's edges and on a
// one-row rectangle, Cross blur's divisors, Fire blur's bottom row, Area blur's in-place box,
// Smart blur against its plain definition, and Diagonal blur under a selection.
#include <gtest/gtest.h>

#include "blur_fixture.h"

namespace {

// Runs the small blurs on little RGB pictures and holds the bytes read back against integer
// arithmetic worked out here. Pixels are four bytes, three colours and then the transparency, so
// byte offsets are (y * width + x) * 4 + channel. Tests of the whole layer go through run_direct;
// those needing a rectangle fill a record, set its inclusive corners and call start. The source or
// the expected bytes are taken before the blur, since it rewrites the image in place. plain_area
// and plain_smart model that in-place order, so their loop order is part of the expected result.
std::vector<uint8_t> grey_pixels(std::initializer_list<uint8_t> values, uint8_t t = 0) {
  std::vector<uint8_t> out;
  for (uint8_t v : values) out.insert(out.end(), {v, v, v, t});
  return out;
}

TEST_F(BlurTest, BlurLightensTheLayersEdgesFromTheTransparentWhiteOutside) {
  const int32_t image = rgb_of(3, 3, grey_pixels({0, 0, 0, 0, 0, 0, 0, 0, 0}));
  run_direct(sub_blur, image, {});
  // Corners have two neighbours outside the layer, edges one: (255 + 255) / 4 and 255 / 4.
  const std::vector<uint8_t> expected = {127, 127, 127, 127, 63, 63, 63, 63, 127, 127, 127, 127,
                                         63,  63,  63,  63,  0,  0,  0,  0,  63,  63,  63,  63,
                                         127, 127, 127, 127, 63, 63, 63, 63, 127, 127, 127, 127};
  EXPECT_EQ(pixels(image), expected);
}

TEST_F(BlurTest, BlurOfAOneRowRectangleReadsTheRowsAboveAndBelow) {
  const std::vector<uint8_t> source = grey_pixels({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
  const int32_t image = rgb_of(4, 3, source);
  tpluginapi api;
  make_record(api, sub_blur, image);
  // A single row: the rows above and below lie outside the rectangle but inside the layer, so
  // their real pixels must enter the average, not white or a repeated border.
  api.y1 = api.y2 = 1;
  api.x1 = 1;
  api.x2 = 2;
  start(sub_blur);
  std::vector<uint8_t> expected = source;
  // (x, 1) for x = 1, 2: (left + right + up + down) / 4.
  const uint8_t a = (50 + 70 + 20 + 100) >> 2, b = (60 + 80 + 30 + 110) >> 2;
  // a is 240 >> 2 = 60 and b is 280 >> 2 = 70. The transparency stays 0, because the whole source
  // has 0 there.
  for (int32_t c = 0; c < 3; ++c) {
    expected[(4 + 1) * 4 + c] = a;
    expected[(4 + 2) * 4 + c] = b;
  }
  EXPECT_EQ(pixels(image), expected);
}

TEST_F(BlurTest, CrossBlurDividesByTenForTwoAndBySixtySixForSixteen) {
  for (const auto& [amount, value] : {std::pair{2, 500 / 10}, {16, 500 / 66}}) {
    SCOPED_TRACE(amount);
    // Black everywhere but the rectangle's first pixel, which is counted twice.
    std::vector<uint8_t> bytes = grey_pixels(std::initializer_list<uint8_t>{}, 0);
    bytes.assign(60 * 60 * 4, 0);
    const int32_t at = (20 * 60 + 20) * 4;
    // With the remaining pixels at 0, the sum at this pixel is 2 * 250 = 500, so the result shows
    // the divisor alone: 500 / 10 = 50 for amount 2 and 500 / 66 = 7 for 16.
    bytes[at] = bytes[at + 1] = bytes[at + 2] = 250;
    const int32_t image = rgb_of(60, 60, bytes);
    tpluginapi api;
    make_record(api, sub_cross, image);
    set_options(api, sub_cross, {amount});
    api.x1 = api.y1 = 20;
    api.x2 = api.y2 = 21;
    start(sub_cross);
    const std::vector<uint8_t> after = pixels(image);
    EXPECT_EQ(after[at], value);
    EXPECT_EQ(after[at + 3], 0);
    free_plugin_options(api);
  }
}

TEST_F(BlurTest, FireBlursBottomRowIsThePlainAverageWithItsOwnTransparency) {
  const int32_t image = rgb_image(12, 8, 6);
  const std::vector<uint8_t> source = pixels(image);
  tpluginapi api;
  make_record(api, sub_fire, image);
  api.x1 = 2, api.y1 = 1, api.x2 = 9, api.y2 = 5;
  start(sub_fire);
  const std::vector<uint8_t> after = pixels(image);
  // Reads the picture as it was before the blur: the expected averages use unblurred neighbours,
  // including row 6 below the rectangle.
  auto at = [&](int32_t x, int32_t y, int32_t c) { return source[size_t(y * 12 + x) * 4 + c]; };
  for (int32_t x = 2; x <= 9; ++x) {
    for (int32_t c = 0; c < 3; ++c)
      EXPECT_EQ(after[size_t(5 * 12 + x) * 4 + c], (at(x - 1, 5, c) + at(x + 1, 5, c) + 2 * at(x, 6, c)) >> 2);
    EXPECT_EQ(after[size_t(5 * 12 + x) * 4 + 3], at(x, 5, 3));
  }
  // Higher rows lose blue first: row 1 lies 4 rows up, blue - 2 and green - 1.
  for (int32_t x = 2; x <= 9; ++x) {
    // The loss is taken after the shift and stops at 0, so an average of 0 stays 0 instead of
    // wrapping round to 255.
    EXPECT_EQ(after[size_t(1 * 12 + x) * 4 + 1],
              std::max(((at(x - 1, 1, 1) + at(x + 1, 1, 1) + 2 * at(x, 2, 1)) >> 2) - 1, 0));
    EXPECT_EQ(after[size_t(1 * 12 + x) * 4 + 2],
              std::max(((at(x - 1, 1, 2) + at(x + 1, 1, 2) + 2 * at(x, 2, 2)) >> 2) - 2, 0));
  }
}

TEST_F(BlurTest, AreaBlurZeroChangesNothingAndThreeByZeroAveragesSevenInPlace) {
  const int32_t image = rgb_image(30, 9, 8);
  const std::vector<uint8_t> source = pixels(image);
  // A reach of 0 both ways is a box of one pixel divided by 1. The untouched image then serves as
  // the source of the next run.
  run_direct(sub_area, image, {0, 0});
  EXPECT_EQ(pixels(image), source);

  run_direct(sub_area, image, {3, 0});
  std::vector<uint8_t> expected = source;
  for (int32_t y = 0; y < 9; ++y) {
    uint8_t* row = &expected[size_t(y) * 30 * 4];
    for (int32_t x = 0; x < 30; ++x)
      for (int32_t c = 0; c < 4; ++c) {
        int32_t sum = 0;
        // Pixels left of x already hold their averages, as row is overwritten on the way. Past an
        // end the border pixel repeats: at x = 0 the sum is 4 * p0 + p1 + p2 + p3.
        for (int32_t dx = -3; dx <= 3; ++dx) sum += row[std::clamp(x + dx, 0, 29) * 4 + c];
        row[x * 4 + c] = uint8_t(sum / 7);
      }
  }
  EXPECT_EQ(pixels(image), expected);
}

// The plain definitions of Area and Smart blur, pixel by pixel on a copy (inside one layer that
// covers the image, so every read is of the layer's own pixels).
std::vector<uint8_t> plain_area(std::vector<uint8_t> p, int32_t w, int32_t h, int32_t hh, int32_t vv) {
  for (int32_t y = 0; y < h; ++y) {
    // The row is worked on in a copy and goes back into p only when finished, so rows above y are
    // read blurred and rows below y still as the source.
    std::vector<uint8_t> s(p.begin() + size_t(y) * w * 4, p.begin() + size_t(y + 1) * w * 4);
    for (int32_t x = 0; x < w; ++x)
      for (int32_t c = 0; c < 4; ++c) {
        int32_t sum = 0;
        for (int32_t dy = -vv; dy <= vv; ++dy)
          for (int32_t dx = -hh; dx <= hh; ++dx) {
            const int32_t cx = std::clamp(x + dx, 0, w - 1), cy = std::clamp(y + dy, 0, h - 1);
            // A row clamped back onto y must come from s, where pixels left of x are already
            // averaged; p still has the old row. At y = 0 with vv = 2, dy = -2, -1 and 0 all read
            // s.
            sum += cy == y ? s[size_t(cx) * 4 + c] : p[(size_t(cy) * w + cx) * 4 + c];
          }
        s[size_t(x) * 4 + c] = uint8_t(sum / ((2 * hh + 1) * (2 * vv + 1)));
      }
    std::copy(s.begin(), s.end(), p.begin() + size_t(y) * w * 4);
  }
  return p;
}

// Averages just four pixels at distance r, not the area between them. The left and upper ones are
// already blurred, the right and lower ones not yet. Distances are cut at the borders: with r = 64
// on 41 x 23 pixels the reads are columns 0 and 40 of the row and rows 0 and 22 of the column.
std::vector<uint8_t> plain_smart(std::vector<uint8_t> p, int32_t w, int32_t h, int32_t r) {
  for (int32_t y = 0; y < h; ++y) {
    std::vector<uint8_t> s(p.begin() + size_t(y) * w * 4, p.begin() + size_t(y + 1) * w * 4);
    const int32_t yu = std::max(y - r, 0), yd = std::min(y + r, h - 1);
    for (int32_t i = 0; i < w; ++i) {
      const int32_t l = std::max(i - r, 0), rr = std::min(i + r, w - 1);
      for (int32_t c = 0; c < 4; ++c)
        s[size_t(i) * 4 + c] = uint8_t((s[size_t(l) * 4 + c] + p[(size_t(yu) * w + i) * 4 + c] +
                                        s[size_t(rr) * 4 + c] + p[(size_t(yd) * w + i) * 4 + c]) >> 2);
    }
    std::copy(s.begin(), s.end(), p.begin() + size_t(y) * w * 4);
  }
  return p;
}

TEST_F(BlurTest, AreaAndSmartBlurEqualTheirPlainDefinitions) {
  // 31 rows either way exceed the height of 23, so the box is clamped above and below at every
  // pixel, and its divisor stays 63 * 63 = 3969. The pair 0 and 5 tests a purely vertical box.
  for (const auto& [h, v] : {std::pair{2, 2}, {0, 5}, {31, 31}, {4, 1}}) {
    const int32_t image = rgb_image(41, 23, uint32_t(h + v));
    const std::vector<uint8_t> expected = plain_area(pixels(image), 41, 23, h, v);
    run_direct(sub_area, image, {h, v});
    EXPECT_EQ(pixels(image), expected) << h << " " << v;
  }
  for (const int32_t r : {1, 4, 64}) {
    const int32_t image = rgb_image(41, 23, uint32_t(r));
    const std::vector<uint8_t> expected = plain_smart(pixels(image), 41, 23, r);
    run_direct(sub_smart, image, {r});
    EXPECT_EQ(pixels(image), expected) << r;
  }
}

TEST_F(BlurTest, DiagonalBlurUnderASelectionChangesOnlySelectedPixels) {
  const int32_t image = rgb_image(20, 12, 9);
  const std::vector<uint8_t> source = pixels(image);
  // A selection of whole bytes: 0 or 255 in a checker of 3-pixel cells.
  timagerecord& r = image_table[image];
  ASSERT_TRUE(vbuffer_alloc(r.selection_mask, 20 * 12, 20));
  std::vector<uint8_t> selection(20 * 12);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 20; ++x) selection[size_t(y) * 20 + x] = ((x / 3 + y / 3) % 2) ? 255 : 0;
  write_buffer(r.selection_mask, selection);
  // The mask starts at the image's corner and is as large as the image, so mask and image
  // coordinates agree.
  r.selection_x = r.selection_y = 0;
  r.selection_width = 20;
  r.selection_height = 12;
  r.has_selection = -1;
  tpluginapi api;
  make_record(api, sub_diagonal, image);
  api.x1 = 5, api.x2 = 8, api.y1 = 3, api.y2 = 7;
  start(sub_diagonal);
  const std::vector<uint8_t> after = pixels(image);
  // Counts selected pixels that changed in rows 3 to 7 but outside columns 5 to 8. A selected
  // pixel may keep its value by chance, so the test asks for some changes, not for one at each
  // pixel.
  int32_t changed_outside_columns = 0;
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const bool same = std::equal(&after[size_t(y * 20 + x) * 4], &after[size_t(y * 20 + x) * 4 + 4],
                                   &source[size_t(y * 20 + x) * 4]);
      // Unselected pixels and rows outside the rectangle must keep all four bytes, transparency
      // included; columns outside it are free to change where selected.
      if (selection[size_t(y) * 20 + x] == 0 || y < 3 || y > 7) EXPECT_TRUE(same) << x << "," << y;
      else if (!same && (x < 5 || x > 8)) ++changed_outside_columns;
    }
  // The sweeps cover the image's whole width, not only the rectangle's columns.
  EXPECT_GT(changed_outside_columns, 0);
}

}  // namespace
