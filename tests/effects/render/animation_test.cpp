// The animation plug-in's effects against values computed here: Panning's wrap, Component cycle's
// channel shift, Lattice and Stream across both directions (the vertical forms are the horizontal
// ones of the transposed picture), the accumulating motion blur, the most frequent colour of
// Reconstruct background and water drops that cannot move their maps.
#include <gtest/gtest.h>

#include "generators_fixture.h"

namespace {

class Animation : public GeneratorsTest {
 protected:
  static std::vector<uint8_t> transpose(const std::vector<uint8_t>& p, int32_t w, int32_t h) {
    std::vector<uint8_t> out(p.size());
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) std::memcpy(&out[(size_t(x) * h + y) * 4], gen_at(p, w, x, y), 4);
    return out;
  }
  // The layer after the effect on a random w x h picture with the options, and after the
  // effect on its transpose with the second options, transposed back.
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> both_ways(int32_t effect, int32_t w, int32_t h,
                                                                    std::initializer_list<intptr_t> options,
                                                                    std::initializer_list<intptr_t> transposed,
                                                                    void (*adjust)(tpluginapi&),
                                                                    void (*adjust_transposed)(tpluginapi&)) {
    const int32_t image = rgb_image(w, h, 11);
    const std::vector<uint8_t> picture = pixels(image);
    run_direct(effect, image, options, adjust);
    const std::vector<uint8_t> direct = pixels(image);
    free_image(image);
    const int32_t other = rgb_image(h, w, 12);
    set_pixels(other, transpose(picture, w, h));
    run_direct(effect, other, transposed, adjust_transposed);
    const std::vector<uint8_t> back = transpose(pixels(other), h, w);
    free_image(other);
    EXPECT_NE(direct, picture);
    return {direct, back};
  }
};

TEST_F(Animation, PanningByTheWholeSizeKeepsThePictureAndByHalfSwapsTheHalves) {
  const int32_t w = 20, h = 10;
  const int32_t image = rgb_image(w, h, 3);
  const std::vector<uint8_t> before = pixels(image);
  run_direct(gen_panning, image, {w, h, 1});
  EXPECT_EQ(pixels(image), before);
  run_direct(gen_panning, image, {0, 0, 2});
  EXPECT_EQ(pixels(image), before);
  for (const int32_t direction : {1, 2}) {
    set_pixels(image, before);
    run_direct(gen_panning, image, {w / 2, 3, direction});
    const std::vector<uint8_t> p = pixels(image);
    // "left to right" moves the picture right and down, "right to left" left and up.
    const int32_t dy = direction == 1 ? 3 : -3;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        ASSERT_EQ(std::memcmp(gen_at(p, w, (x + w / 2) % w, ((y + dy) % h + h) % h), gen_at(before, w, x, y), 4), 0)
            << x << " " << y;
  }
  free_image(image);
}

TEST_F(Animation, ComponentCycleShiftsChannelsRoundEitherWay) {
  struct tcase {
    int32_t direction;
    uint8_t red;
  };
  for (const tcase c : {tcase{1, 44}, tcase{2, 156}}) {
    const int32_t image = flat_image(4, 3, 100, 7, 250, 9);
    void (*backwards)(tpluginapi&) = [](tpluginapi& api) { api.options[4].values[2] = 2; };
    run_direct(gen_cycle, image, {200, 0, 10}, c.direction == 1 ? nullptr : backwards);
    const std::vector<uint8_t> p = pixels(image);
    EXPECT_EQ(p[0], c.red);
    EXPECT_EQ(p[1], 7);
    EXPECT_EQ(p[2], c.direction == 1 ? 4 : 240);
    EXPECT_EQ(p[3], 9);
    free_image(image);
  }
}

TEST_F(Animation, VerticalLatticeIsTheHorizontalLatticeOfTheTransposedPicture) {
  for (const int32_t undefined : {1, 2, 3}) {
    SCOPED_TRACE(undefined);
    const auto [vertical, expected] =
        both_ways(gen_lattice, 13, 17, {3, 2, 1, 2, undefined, 40}, {3, 2, 1, 1, undefined, 40}, nullptr, nullptr);
    EXPECT_EQ(vertical, expected);
  }
}

TEST_F(Animation, HorizontalLatticeMovesBandsOfRowsToAndFro) {
  const int32_t w = 6, h = 4;
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bytes.insert(bytes.end(), {uint8_t(x), uint8_t(y), 0, 0});
  const int32_t image = rgb_image(w, h);
  set_pixels(image, bytes);
  // Amount 2, Width 2, Offset 1: the first band is one row (left), then two rows right, then left.
  run_direct(gen_lattice, image, {2, 2, 1, 1, 2});
  const std::vector<uint8_t> p = pixels(image);
  const int32_t expected[4][6] = {{2, 3, 4, 5, 5, 5}, {0, 0, 0, 1, 2, 3}, {0, 0, 0, 1, 2, 3}, {2, 3, 4, 5, 5, 5}};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) EXPECT_EQ(gen_at(p, w, x, y)[0], expected[y][x]) << x << " " << y;
  free_image(image);
}

TEST_F(Animation, HorizontalStreamIsTheVerticalStreamOfTheTransposedPicture) {
  for (const int32_t start : {1, 2}) {
    SCOPED_TRACE(start);
    auto vertical = [](tpluginapi&) {};
    const auto [horizontal, expected] = both_ways(
        gen_stream, 13, 17, {keep, keep, keep, keep, keep, start, 5}, {keep, start, 5}, [](tpluginapi& api) {
          api.options[0].values[2] = 2;
        },
        vertical);
    EXPECT_EQ(horizontal, expected);
  }
  // "top" at row 0 changes nothing.
  const int32_t image = rgb_image(9, 7, 2);
  const std::vector<uint8_t> before = pixels(image);
  run_direct(gen_stream, image, {keep, 1, 0});
  EXPECT_EQ(pixels(image), before);
  free_image(image);
}

TEST_F(Animation, MotionBlurOfAmountTwoAveragesEachFrameWithTheAveragedOneBefore) {
  const int32_t w = 7, h = 5;
  const int32_t image = frames_image(w, h, 3);
  std::vector<uint8_t> f[4];
  for (int32_t l = 1; l <= 3; ++l) f[l] = pixels(image, l);
  run_direct(gen_motion_blur, image, {2});
  const std::vector<uint8_t> a = pixels(image, 1), b = pixels(image, 2), c = pixels(image, 3);
  EXPECT_EQ(a, f[1]);
  for (size_t i = 0; i < a.size(); ++i) {
    const int32_t ab = (f[1][i] + f[2][i]) / 2;
    ASSERT_EQ(b[i], ab) << i;
    ASSERT_EQ(c[i], (ab + f[3][i]) / 2) << i;
  }
  free_image(image);
}

TEST_F(Animation, ReconstructBackgroundTakesTheMostFrequentColourCellIntoANewLayer) {
  const int32_t w = 2, h = 1;
  const int32_t image = frames_image(w, h, 3);
  // Pixel 0: red, blue, red. Pixel 1: three different colours, the lowest cell (red's) wins.
  const std::vector<uint8_t> frames[3] = {{255, 0, 0, 0, 0, 200, 0, 0},
                                          {0, 0, 255, 0, 200, 0, 0, 0},
                                          {255, 0, 0, 128, 0, 0, 200, 0}};
  for (int32_t l = 1; l <= 3; ++l) set_pixels(image, frames[l - 1], l);
  run_direct(gen_reconstruct, image, {});
  ASSERT_EQ(image_table[image].layer_count, 4);
  // The new layer lies above the current (first) one.
  const std::vector<uint8_t> added = pixels(image, 2);
  EXPECT_EQ(added, (std::vector<uint8_t>{248, 0, 0, 0, 200, 0, 0, 0}));
  EXPECT_EQ(pixels(image, 1), frames[0]);
  EXPECT_EQ(pixels(image, 3), frames[1]);
  free_image(image);
}

TEST_F(Animation, WaterDropsAtFullFalloffRewriteTheFramesUnchanged) {
  const int32_t image = frames_image(23, 19, 4);
  const std::vector<std::string> before = image_digests(image);
  run_direct(gen_water, image, {1, 4, 500, 100});
  EXPECT_EQ(image_digests(image), before);
  // At the default falloff the drops do refract the frames.
  run_direct(gen_water, image, {1, 4, 50, 20});
  EXPECT_NE(image_digests(image), before);
  // End before start processes nothing.
  const std::vector<std::string> now = image_digests(image);
  run_direct(gen_water, image, {3, 2, 50, 20});
  EXPECT_EQ(image_digests(image), now);
  free_image(image);
}

}  // namespace
