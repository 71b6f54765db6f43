// The video plug-in's colour effects with results worked out from their rules: Negative against
// ImageMagick's negation, Posterize's levels, Expand histogram's range (and its exchanged items),
// Black & White against the recursive ordered-dither matrix, Remove color's one-sided hue window,
// Normalize's scale, Old movie's tints, Desaturate's opacity and Gradient colorize's table.
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "effects/frame/gradient_table.h"
#include "gui/surface/colors.h"
#include "support/tempdir.h"
#include "video_fixture.h"
#include "support/ci_requirements.h"

// Checks colour effects on small pictures whose results can be computed by hand or by a second
// method. A test builds an image from bytes, runs the effect and reads the bytes back; a colour
// pixel is usually four bytes, the last its transparency, where 0 is opaque and 255 invisible.
// Simple cases hand their option values to run_direct, while those needing a rectangle, a group's
// choice or a gradient fill a record with make_record, then set_options, then their own changes,
// and only then call finish. Plain tests beside them pin the dither matrix, the hue scale and the
// gradient table.
extern char** environ;

namespace {

// ImageMagick's convert, run with an argument vector; false when it is not there or failed.
bool run_convert(const std::vector<std::string>& arguments) {
  // The pointers borrow the strings of the argument list, which must outlive the spawn call. The
  // const_cast is needed only because posix_spawnp takes char* const[], and the closing null marks
  // the end of the vector.
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // No shell is involved, so paths need no quoting. The call returns an error number rather than
  // setting errno, hence the test against 0.
  if (posix_spawnp(&pid, "convert", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Waiting also reaps the child. An exit status only means something once WIFEXITED holds, so a
  // convert ended by a signal counts as failed.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(VideoTest, NegativeAtFullOpacityEqualsImageMagicksNegate) {
  constexpr int32_t w = 37, h = 23;
  std::mt19937 rng(4);
  std::vector<uint8_t> rgb(size_t(w) * h * 3), bytes;
  for (auto& b : rgb) b = uint8_t(rng());
  // The PNG holds three bytes per pixel and the image four, so each triple gets transparency 0.
  // Both sides then start from the same colours, and index i * 3 in one matches i * 4 in the
  // other.
  for (size_t i = 0; i < rgb.size(); i += 3) bytes.insert(bytes.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 0});
  ttempdir folder;
  const std::string in = folder.path + "/in.png", out = folder.path + "/out.png";
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = w;
  png.height = h;
  png.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&png, in.c_str(), 0, rgb.data(), 0, nullptr));
  if (missing_tool("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  ASSERT_TRUE(run_convert({"convert", in, "-negate", out}));
  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&read, out.c_str()));
  // The format must be chosen before PNG_IMAGE_SIZE is taken, since the size follows from it; RGB
  // gives three bytes per pixel whatever convert wrote.
  read.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> negated(PNG_IMAGE_SIZE(read));
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, negated.data(), 0, nullptr));
  const int32_t image = rgb_of(w, h, bytes);
  run_direct(sub_negative, image, {100});
  const std::vector<uint8_t> after = pixels(image);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    ASSERT_TRUE(std::equal(&negated[i * 3], &negated[i * 3] + 3, &after[i * 4])) << "pixel " << i;
    ASSERT_EQ(after[i * 4 + 3], 0);
  }
}

// Every level 0..255 in one row.
std::vector<uint8_t> ramp() {
  std::vector<uint8_t> out;
  for (int32_t v = 0; v < 256; ++v) out.insert(out.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 5});
  return out;
}

// Integer division drops each value to the foot of its step of 32, and light adds 31: 100 becomes
// 96 without light and 127 with it. Transparency 5 must come through unchanged.
TEST_F(VideoTest, PosterizeKeepsLevelsOfTheDividerLiftedToTheTopWithLight) {
  for (const int32_t light : {1, 0}) {
    SCOPED_TRACE(light);
    const int32_t image = rgb_of(256, 1, ramp());
    run_direct(sub_posterize, image, {32, light});
    const std::vector<uint8_t> after = pixels(image);
    for (int32_t v = 0; v < 256; ++v) {
      const int32_t expected = v / 32 * 32 + (light ? 31 : 0);  // 255 mod 32 = 31
      ASSERT_EQ(after[size_t(v) * 4 + 1], expected) << v;
      ASSERT_EQ(after[size_t(v) * 4 + 3], 5);
    }
    // Red is checked at both ends of the ramp: 255 falls in the step starting at 224, which light
    // lifts back to 255.
    EXPECT_EQ(after[0], light ? 31 : 0);
    EXPECT_EQ(after[255 * 4], light ? 255 : 224);
  }
}

// The factor is 255 / (maximum - minimum + 1), so even the maximum stays short of 255: 255 x 255 /
// 256 gives 254. In the second case the range is 100 to 200 once exchanged; 150 gives 50 x 255 /
// 101 = 126, and 50 and 250 are first held to the range's ends, giving 0 and 252.
TEST_F(VideoTest, ExpandHistogramStretchesTheRangeOverOneMoreThanItsWidth) {
  struct tcase {
    int32_t minimum, maximum;
    std::vector<std::pair<int32_t, int32_t>> levels;  // in -> out
  };
  const tcase cases[] = {
      {0, 255, {{255, 254}, {0, 0}, {128, 128}, {200, 199}}},  // x 255/256: 127.5 -> 128, 199.2 -> 199
      {200, 100, {{50, 0}, {100, 0}, {150, 126}, {200, 252}, {250, 252}}},  // x 255/101 from 100
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(std::to_string(c.minimum) + "/" + std::to_string(c.maximum));
    const int32_t image = rgb_of(256, 1, ramp());
    tpluginapi api;
    make_record(api, sub_expand, image);
    set_options(api, sub_expand, {c.minimum, c.maximum});
    start(sub_expand);
    EXPECT_TRUE(poll(sub_expand));
    // The effect itself writes the exchanged range back into its options, so they have to be read
    // before free_plugin_options releases them.
    EXPECT_EQ(api.options[0].values[0], std::min(c.minimum, c.maximum)) << "the items hold the range in order";
    EXPECT_EQ(api.options[1].values[0], std::max(c.minimum, c.maximum));
    free_plugin_options(api);
    const std::vector<uint8_t> after = pixels(image);
    for (const auto& [in, out] : c.levels) EXPECT_EQ(after[size_t(in) * 4], out) << in;
  }
}

// The ordered-dither matrix by its recursion: M1 = (0), M2n = (4Mn, 4Mn + 2 / 4Mn + 3, 4Mn + 1)
// with the first index choosing the block row.
int32_t dither_entry(int32_t i, int32_t j, int32_t n) {
  // The size n must be a power of two, with i and j in 0 .. n - 1. Entry (5, 2) of the 8 x 8
  // matrix is 4 x entry(1, 2) of the 4 x 4 one + 3; that entry is 4 x 3 + 2 = 14, so the result is
  // 59.
  if (n == 1) return 0;
  const int32_t h = n / 2;
  const int32_t block[2][2] = {{0, 2}, {3, 1}};
  return 4 * dither_entry(i % h, j % h, h) + block[i / h][j / h];
}

TEST(VideoTables, DitherMatrixIsTheRecursiveOneAndAPermutation) {
  std::vector<int32_t> seen(64, 0);
  for (int32_t i = 0; i < 8; ++i)
    for (int32_t j = 0; j < 8; ++j) {
      EXPECT_EQ(bayer_matrix[i][j], dither_entry(i, j, 8)) << i << "," << j;
      // The value becomes an index into 64 counters on the next line, so the test has to stop here
      // if it is too large. With 64 cells, a count of 1 everywhere means that no value is missing
      // or doubled.
      ASSERT_LT(bayer_matrix[i][j], 64);
      ++seen[bayer_matrix[i][j]];
    }
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int32_t n) { return n == 1; }));
}

// Grey 128 on a rectangle from column 3: white where 4 x entry + 3 < 128, i.e. the entry is below
// 32, the column counted from the rectangle and the row from the image.
TEST_F(VideoTest, BlackWhiteOnMidGreyWhitensTheCellsBelow32) {
  constexpr int32_t w = 20, h = 19;
  const int32_t image = rgb_of(w, h, flat(w, h, {128, 128, 128, 9}));
  tpluginapi api;
  make_record(api, sub_black_white, image);
  set_options(api, sub_black_white, {});
  // The rectangle is 16 x 16, two matrix periods each way, so exactly half its cells are white
  // wherever the pattern starts. Starting at column 3 and row 2, neither a multiple of 8, shows
  // which axis counts from the rectangle and which from the image.
  api.x1 = 3, api.y1 = 2, api.x2 = 18, api.y2 = 17;
  finish(api, sub_black_white);
  const std::vector<uint8_t> after = pixels(image);
  int32_t white = 0;
  for (int32_t y = 2; y <= 17; ++y)
    for (int32_t x = 3; x <= 18; ++x) {
      const uint8_t expected = dither_entry((x - 3) % 8, y % 8, 8) < 32 ? 255 : 0;
      ASSERT_EQ(rgba_at(after, w, x, y)[0], expected) << x << "," << y;
      ASSERT_EQ(rgba_at(after, w, x, y)[3], 9);
      white += expected == 255;
    }
  EXPECT_EQ(white, 16 * 16 / 2);
  EXPECT_EQ(rgba_at(after, w, 2, 2)[0], 128);
}

// Each channel is compared with 4 x entry + 3 by itself. For red 255 the entry 62 gives 251, still
// below, but 63 gives 255, which is not below 255, so one cell in 64 turns black.
TEST_F(VideoTest, BlackWhiteInRgbColoursTurnsRedBlackOnlyAtTheTopThreshold) {
  const int32_t image = rgb_of(8, 8, flat(8, 8, {255, 0, 0, 0}));
  tpluginapi api;
  make_record(api, sub_black_white, image);
  set_options(api, sub_black_white, {});
  // The third value of the group's first option holds its choice; it is set after set_options,
  // which fills in the rest.
  set_value(api, 0, 2, 2);
  finish(api, sub_black_white);
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(rgba_at(after, 8, x, y)[0], dither_entry(x, y, 8) == 63 ? 0 : 255);
}

// Default red, fuzziness 32, opacity 50 (transparency 127): hues 0 .. 32 get the colour less red
// laid over them; hue 250 lies below the window, which is one-sided; grey counts as hue 0.
TEST_F(VideoTest, RemoveColorChangesHuesFromTheColoursUpToTheFuzziness) {
  struct tcase {
    uint8_t r, g, b;
    bool changed;
    const char* name;
  };
  // With red highest and blue 0 the hue is green / 6, so 192 gives 32, the last hue inside the
  // window, and 200 gives 33, the first outside.
  const tcase cases[] = {{255, 0, 0, true, "hue 0"},     {255, 192, 0, true, "hue 32"},
                         {255, 0, 36, false, "hue 250"}, {255, 200, 0, false, "hue 33"},
                         {128, 128, 128, true, "grey"}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = rgb_of(3, 2, flat(3, 2, {c.r, c.g, c.b, 0}));
    run_direct(sub_remove_color, image, {});
    int32_t r = c.r, g = c.g, b = c.b, t = 0;
    // The overlay is the pixel's own colour with red set to 0. An unchanged pixel keeps the values
    // set on the line above, including transparency 0.
    if (c.changed) composite_pixel(c.r, c.g, c.b, 0, 0, c.g, c.b, 127, r, g, b, t);
    EXPECT_EQ(pixels(image), flat(3, 2, {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(t)}));
  }
}

// These are the hues that the Remove color cases rely on, so a change of scale shows here apart
// from a fault in the window. Grey is recognised by saturation 0.
TEST(VideoColours, HueOnTheScaleOf256) {
  EXPECT_EQ(rgb_to_hsv255(255, 0, 0).hue, 0);
  EXPECT_EQ(rgb_to_hsv255(255, 192, 0).hue, 32);
  EXPECT_EQ(rgb_to_hsv255(255, 0, 36).hue, 250);
  EXPECT_EQ(rgb_to_hsv255(0, 255, 0).hue, 85);   // 255 x 2 / 6
  EXPECT_EQ(rgb_to_hsv255(0, 0, 255).hue, 170);  // 255 x 4 / 6
  EXPECT_EQ(rgb_to_hsv255(90, 90, 90).saturation, 0);
  EXPECT_EQ(rgb_to_hsv255(90, 90, 90).value, 90);
}

// Only transparency 255 keeps a pixel out of the search for the maximum, yet that pixel is scaled
// too. Transparencies themselves stay as they were.
TEST_F(VideoTest, NormalizeScalesTheBrightestVisibleValueTo255) {
  // Visible values up to 200; an invisible pixel of 250 would give 319: held at 255.
  const std::vector<uint8_t> bytes = {0, 50, 120, 0, 200, 7, 13, 40, 250, 250, 250, 255, 9, 9, 9, 254};
  const int32_t image = rgb_of(4, 1, bytes);
  run_direct(sub_normalize, image, {});
  // Adding 100, half the divisor, rounds to the nearest integer: 50 x 255 / 200 = 63.75 becomes
  // 64.
  auto scaled = [](int32_t v) { return (v * 255 + 100) / 200; };  // none of these lies halfway
  EXPECT_EQ(pixels(image), (std::vector<uint8_t>{0, uint8_t(scaled(50)), uint8_t(scaled(120)), 0, 255,
                                                 uint8_t(scaled(7)), uint8_t(scaled(13)), 40, 255, 255, 255, 255,
                                                 uint8_t(scaled(9)), uint8_t(scaled(9)), uint8_t(scaled(9)), 254}));
}

// Neither picture offers a visible value above 0 to divide by: one is black, the other wholly
// invisible.
TEST_F(VideoTest, NormalizeLeavesBlackAndInvisibleRectanglesAlone) {
  for (const auto& bytes : {flat(5, 4, {0, 0, 0, 0}), flat(5, 4, {100, 50, 20, 255})}) {
    const int32_t image = rgb_of(5, 4, bytes);
    run_direct(sub_normalize, image, {});
    EXPECT_EQ(pixels(image), bytes);
  }
}

// Each pixel takes 16 bytes: three floats, then the transparency at byte 12. The divisor is 3, as
// the 8s are invisible, but those are divided as well and stay above 1, since floats are not held
// to a top value. The comparison is exact, so multiplying by a rounded 1 / 3 instead could fail
// it.
TEST_F(VideoTest, NormalizeOnHdrDividesByTheBrightestVisibleFloat) {
  std::vector<uint8_t> bytes(3 * 16, 0);
  const float values[3][3] = {{0.5f, 2.0f, 0.25f}, {1.0f, 0.0f, 3.0f}, {8.0f, 8.0f, 8.0f}};
  for (int32_t i = 0; i < 3; ++i) std::memcpy(&bytes[size_t(i) * 16], values[i], 12);
  bytes[2 * 16 + 12] = 255;  // the brightest is invisible
  const int32_t image = image_of(8, 3, 1, bytes);
  run_direct(sub_normalize, image, {});
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t c = 0; c < 3; ++c) {
      float v;
      std::memcpy(&v, &after[size_t(i) * 16 + size_t(c) * 4], 4);
      EXPECT_EQ(v, values[i][c] / 3.0f) << i << "," << c;
    }
  EXPECT_EQ(after[2 * 16 + 12], 255);
}

TEST_F(VideoTest, OldMovieTintsEachChannelByItsRule) {
  // (200, 100, 50) with light 16: 50 / 1.25 = 40, 100 / 1.25 = 80, 200 / 1.25 = 160; beside it
  // (250, 250, 250), where every sum but 250 / 1.25 + 16 = 216 passes 255 and is held there.
  struct tcase {
    int32_t tint;
    uint8_t r, g, b, r2, g2, b2;
  };
  // In each tint one channel is kept, one is divided by 1.25 and one becomes the mean of the other
  // two; then the light is added. Tint 1 gives 200 + 16 = 216, (200 + 50) / 2 + 16 = 141 and 40 +
  // 16 = 56; tint 4 takes its red from (100 + 50) / 2 + 16 = 91.
  for (const tcase c : {tcase{1, 216, 141, 56, 255, 255, 216}, {2, 176, 141, 66, 216, 255, 255},
                        {3, 216, 96, 166, 255, 216, 255}, {4, 91, 96, 66, 255, 216, 255}}) {
    SCOPED_TRACE(c.tint);
    const int32_t image = rgb_of(2, 1, {200, 100, 50, 3, 250, 250, 250, 0});
    tpluginapi api;
    make_record(api, sub_old_movie, image);
    set_options(api, sub_old_movie, {16});
    set_value(api, 2, 2, c.tint);
    finish(api, sub_old_movie);
    EXPECT_EQ(pixels(image), (std::vector<uint8_t>{c.r, c.g, c.b, 3, c.r2, c.g2, c.b2, 0}));
  }
}

TEST_F(VideoTest, DesaturateLaysTheGreyOverThePixelAtItsOpacity) {
  const int32_t image = rgb_of(2, 1, {200, 100, 30, 0, 200, 100, 30, 255});
  // The grey is the plain mean, (200 + 100 + 30) / 3 = 110, and the transparency is 40 % of 255 =
  // 102.
  run_direct(sub_desaturate, image, {});  // 60 %: transparency 102, grey 110
  int32_t r1, g1, b1, t1, r2, g2, b2, t2;
  composite_pixel(200, 100, 30, 0, 110, 110, 110, 102, r1, g1, b1, t1);
  composite_pixel(200, 100, 30, 255, 110, 110, 110, 102, r2, g2, b2, t2);
  EXPECT_EQ(pixels(image), (std::vector<uint8_t>{uint8_t(r1), uint8_t(g1), uint8_t(b1), uint8_t(t1), uint8_t(r2),
                                                 uint8_t(g2), uint8_t(b2), uint8_t(t2)}));
  // Over an invisible pixel nothing of the old colour shows through, so the grey arrives unmixed
  // with the transparency it was laid on with.
  EXPECT_EQ(t2, 102);
  EXPECT_EQ(r2, 110);
}

// A gradient from black to (200, 100, 0) over the whole length: entry e is e / 256 of the way in
// single-precision steps; "Inverted colors" looks up 255 - the pixel's mean.
TEST_F(VideoTest, GradientColorizeLooksTheMeanUpInTheActiveGradient) {
  tgradientrecord gradient{};
  gradient.stop_count = 2;
  gradient.stops[0] = {0, 0, 0, 0, 0, 0};
  // A stop starts with its place in percent, followed by red, green and blue.
  gradient.stops[1] = {100, 200, 100, 0, 0, 0};
  for (const int32_t choice : {1, 2}) {
    SCOPED_TRACE(choice);
    const int32_t image = rgb_of(3, 1, {30, 60, 90, 0, 255, 255, 255, 0, 0, 0, 0, 0});
    tpluginapi api;
    make_record(api, sub_gradient_colorize, image);
    api.gradient = &gradient;
    set_options(api, sub_gradient_colorize, {100});
    set_value(api, 2, 2, choice);
    finish(api, sub_gradient_colorize);
    const std::vector<uint8_t> after = pixels(image);
    for (const auto& [i, mean] : {std::pair{0, 60}, {1, 255}, {2, 0}}) {
      const int32_t e = choice == 2 ? 255 - mean : mean;
      float red = 0, green = 0;
      // The steps, 0.78125 and 0.390625, are exact in binary, so the sums carry no error. Mean 60
      // gives red 46.875, stored as 47; entry 255 gives 199.2, so white never quite reaches the
      // last stop's 200.
      for (int32_t k = 0; k < e; ++k) red += 200.0f / 256.0f, green += 100.0f / 256.0f;
      EXPECT_EQ(after[size_t(i) * 4], uint8_t(std::lrint(red))) << "entry " << e;
      EXPECT_EQ(after[size_t(i) * 4 + 1], uint8_t(std::lrint(green))) << "entry " << e;
      EXPECT_EQ(after[size_t(i) * 4 + 2], 0);
    }
  }
}

// A segment's step divides by one more than the distance between its places. From 51 to 128 that
// is 78, and from 128 to 255 it is 128, so the last entry is 90 + 127 x 160 / 128 = 248.75,
// rounded to 249.
TEST(GradientTable, EntriesOutsideTheStopsHoldTheEndColoursAndPlacesAreClamped) {
  tgradientrecord gradient{};
  gradient.stop_count = 3;
  gradient.stops[0] = {20, 10, 10, 10, 0, 0};   // place 51
  gradient.stops[1] = {50, 90, 90, 90, 0, 0};   // place 128 (127.5 to even)
  gradient.stops[2] = {120, 250, 0, 0, 0, 0};   // a place beyond 100 % is held to 255
  tgradienttable table;
  ASSERT_TRUE(build_gradient_table(gradient, table));
  EXPECT_EQ(table.entries[0][0], 10);
  EXPECT_EQ(table.entries[50][0], 10);
  EXPECT_EQ(table.entries[51][0], 10);
  EXPECT_EQ(table.entries[127][0], 88);  // 10 + 76 x 80 / 78, rounded
  EXPECT_EQ(table.entries[128][0], 90);  // the next segment's first entry
  EXPECT_EQ(table.entries[255][0], 249);  // the last step of the ramp 128..255 stops short of 250
  // No stops means failure, whereas a single stop is enough and its colour fills the entries after
  // it. Entry 255 held 249 from the first build, so reading 10 proves that the table was written
  // anew.
  gradient.stop_count = 0;
  EXPECT_FALSE(build_gradient_table(gradient, table));
  gradient.stop_count = 1;
  EXPECT_TRUE(build_gradient_table(gradient, table));
  EXPECT_EQ(table.entries[255][0], 10);
}

}  // namespace
