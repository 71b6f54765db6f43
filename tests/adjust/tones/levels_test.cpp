// Levels: the 8-bit table of the points, the 16-bit and float mappings, the channel a choice
// changes in each layout, the input strip's marker choice, and the dialog's marker drag.
#include <gtest/gtest.h>

#include <cmath>

#include "adjust/tones/levels.h"
#include "../adjust_fixture.h"

namespace {

struct tlevelscase {
  const char* name;
  int32_t bi, wi;
  float grey;
  int32_t bo, wo;
  std::vector<std::pair<int32_t, int32_t>> mapped;  // input -> entry
};

TEST(LevelsTable, ThePointsMapAsTheirSlopeAndGreySay) {
  const tlevelscase cases[] = {
      {"identity", 0, 255, 1.0f, 0, 255, {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}}},
      {"50/200", 50, 200, 1.0f, 0, 255, {{0, 0}, {50, 0}, {51, 2}, {125, 128}, {199, 253}, {200, 255}, {255, 255}}},
      {"grey 2.0", 0, 255, 2.0f, 0, 255, {{0, 25}, {255, 255}}},
      {"output range", 0, 255, 1.0f, 100, 200, {{0, 100}, {255, 200}}},
      // Typed equal points are kept one apart instead of dividing by zero.
      {"equal inputs", 100, 100, 1.0f, 0, 255, {{98, 0}, {99, 0}, {100, 255}, {101, 255}}},
      {"equal outputs", 0, 255, 1.0f, 0, 0, {{0, 0}, {255, 1}}},
  };
  for (const tlevelscase& c : cases) {
    uint8_t table[256];
    levels_table(c.bi, c.wi, c.grey, c.bo, c.wo, table);
    for (auto [in, out] : c.mapped) EXPECT_EQ(table[in], out) << c.name << " at " << in;
    // The grey point lifts only the darkest entry (0 counts as 0.01): the rest rises.
    for (int32_t i = 2; i < 256; ++i) EXPECT_GE(table[i], table[i - 1]) << c.name << " rises at " << i;
  }
}

TEST(LevelsTable, SixteenBitsFollowTheTableScaledAndFloatsHaveNoTopAndNoGrey) {
  for (int32_t v : {0, 51, 125, 199, 255}) {
    uint8_t table[256];
    levels_table(50, 200, 1.0f, 0, 255, table);
    EXPECT_NEAR(levels_value16(uint16_t(v * 257), 50, 200, 1.0f, 0, 255), table[v] * 257, 257) << v;
  }
  EXPECT_EQ(levels_value16(0, 0, 255, 1.0f, 0, 255), 0);
  EXPECT_EQ(levels_value16(65535, 0, 255, 2.0f, 0, 255), 65535);
  EXPECT_EQ(levels_value16(0, 0, 255, 2.0f, 0, 255), 6553);  // trunc(0.1 x 65535)
  // An HDR value above 1.0 stays above it; values below the black point go to the output black.
  EXPECT_FLOAT_EQ(levels_value_float(1.8f, 0, 255, 0, 255), 1.8f);
  EXPECT_GT(levels_value_float(1.8f, 50, 200, 0, 255), 1.8f);
  EXPECT_FLOAT_EQ(levels_value_float(0.1f, 51, 255, 0, 255), 0.0f);
}

class LevelsRows : public AdjustTest {};

// One pixel through the row procedure of its depth with the channel chosen.
std::vector<uint8_t> levels_pixel(const ttestlayout& lay, const std::vector<uint8_t>& pixel, int32_t channel) {
  const int32_t image = AdjustTest::image_of(lay, 2, 1, pixel);
  adjust_channel = channel;
  levels_prepare(image, 1);
  (lay.depth == 1 ? levels_row8 : levels_row_deep)(image, 1, 0, 0, 1);
  std::vector<uint8_t> bytes = AdjustTest::layer_bytes(image);
  bytes.resize(pixel.size());
  return bytes;
}

std::vector<uint8_t> floats(float r, float g, float b) {
  std::vector<uint8_t> p(16, 0);
  const float v[3] = {r, g, b};
  std::memcpy(p.data(), v, 12);
  return p;
}

TEST_F(LevelsRows, AChannelChoiceChangesOnlyItsChannelInEveryLayout) {
  levels_black_in = 50, levels_white_in = 200, levels_grey = 1.0f, levels_black_out = 0, levels_white_out = 255;
  // "Red" (2) on RGB at 8 and 16 bits: 125 -> 128 in red only.
  EXPECT_EQ(levels_pixel(layout_named("rgb8"), {125, 125, 125, 7}, 2), (std::vector<uint8_t>{128, 125, 125, 7}));
  const std::vector<uint8_t> word = {0x7d, 0x7d, 0x7d, 0x7d, 0x7d, 0x7d, 7, 0};
  const std::vector<uint8_t> red16 = levels_pixel(layout_named("rgb16"), word, 2);
  EXPECT_NEAR(red16[0] | red16[1] << 8, 128 * 257, 257);
  EXPECT_EQ(std::vector<uint8_t>(red16.begin() + 2, red16.end()), std::vector<uint8_t>(word.begin() + 2, word.end()));
  // "Luminance" at 16 bits: the three words alike, the transparency byte and the spare one kept.
  const std::vector<uint8_t> all16 = levels_pixel(layout_named("rgb16"), {0x33, 0x33, 0x7d, 0x7d, 0xc7, 0xc7, 9, 0}, 1);
  for (int32_t c = 0; c < 3; ++c)
    EXPECT_EQ(all16[2 * c] | all16[2 * c + 1] << 8,
              levels_value16(uint16_t(std::vector<int32_t>{0x3333, 0x7d7d, 0xc7c7}[c]), 50, 200, 1.0f, 0, 255)) << c;
  EXPECT_EQ(all16[6], 9);
  // Lab at 16 bits: a and b are signed words.
  const std::vector<uint8_t> lab16 = levels_pixel(layout_named("lab16"), {0, 0x80, 0xfd, 0xfc, 0, 0, 0, 0}, 3);
  EXPECT_EQ(int16_t(lab16[2] | lab16[3] << 8), int32_t(levels_value16(uint16_t(0xfcfd ^ 0x8000), 50, 200, 1.0f, 0, 255)) - 32768);
  // On HDR, red only, and a value above 1.0 stays above it.
  const std::vector<uint8_t> hdr = levels_pixel(layout_named("hdr"), floats(1.5f, 0.5f, 0.5f), 2);
  float v[3];
  std::memcpy(v, hdr.data(), 12);
  EXPECT_GT(v[0], 1.5f);
  EXPECT_FLOAT_EQ(v[1], 0.5f);
  EXPECT_FLOAT_EQ(v[2], 0.5f);
  // CMYK "Green" (3) is magenta; grey ignores the channel; Lab "Blue" (4) is b.
  EXPECT_EQ(levels_pixel(layout_named("cmyk8"), {125, 125, 125, 125, 0, 0, 0, 0}, 3),
            (std::vector<uint8_t>{125, 128, 125, 125, 0, 0, 0, 0}));
  EXPECT_EQ(levels_pixel(layout_named("gray8"), {125, 9}, 4), (std::vector<uint8_t>{128, 9}));
  // Lab's b is signed: -3 sits at level 125 of the histogram and maps to level 128, b = 0.
  EXPECT_EQ(levels_pixel(layout_named("lab8"), {125, 125, 0xfd, 0}, 4), (std::vector<uint8_t>{125, 125, 0, 0}));
  // "Luminance" (1) changes every colour channel and never the transparency.
  EXPECT_EQ(levels_pixel(layout_named("rgb8"), {51, 125, 199, 40}, 1), (std::vector<uint8_t>{2, 128, 253, 40}));
}

TEST_F(LevelsRows, TheGreyPointHasNoEffectOnHdr) {
  levels_black_in = 0, levels_white_in = 255, levels_grey = 2.0f, levels_black_out = 0, levels_white_out = 255;
  const std::vector<uint8_t> hdr = levels_pixel(layout_named("hdr"), floats(0.25f, 1.0f, 2.5f), 1);
  float v[3];
  std::memcpy(v, hdr.data(), 12);
  EXPECT_FLOAT_EQ(v[0], 0.25f);
  EXPECT_FLOAT_EQ(v[1], 1.0f);
  EXPECT_FLOAT_EQ(v[2], 2.5f);
}

TEST(LevelsMarkers, APressTakesTheNearestMarkerAndTiesTakeTheGreyPoint) {
  // Black 0, white 200, grey point 1.0: the grey marker at 100.
  EXPECT_EQ(levels_input_marker(10, 0, 200, 1.0f), 1);
  EXPECT_EQ(levels_input_marker(190, 0, 200, 1.0f), 3);
  EXPECT_EQ(levels_input_marker(110, 0, 200, 1.0f), 2);
  // Exactly between black and white with the grey marker elsewhere (grey 2.0 puts it on black).
  EXPECT_EQ(levels_input_marker(100, 0, 200, 2.0f), 2);
  EXPECT_FLOAT_EQ(levels_grey_at(100, 0, 200), 1.0f);
  EXPECT_FLOAT_EQ(levels_grey_at(0, 0, 200), 2.0f);
  EXPECT_FLOAT_EQ(levels_grey_at(250, 0, 200), 0.0f);
}

class LevelsDialog : public AdjustTest {};

// Dragging the black input marker past the white one stops at the white point, and the repaint
// after the step puts it one below; Esc then leaves the layer as it was.
TEST_F(LevelsDialog, TheBlackMarkerStopsOneBelowTheWhiteOneAndEscLeavesTheLayer) {
  const int32_t image = random_image(layout_named("rgb8"), 64, 48);
  window_for(image, 300, 20, 500, 200, 310, 40, 373, 87);
  const std::vector<std::string> before = digests(image);
  probe([] { levels_white_in = 180; });
  auto strip = [](int32_t v, int& x, int& y) { object_point(adjust_window, 17 + v, 154, x, y); };
  int32_t seen_black = -1, seen_white = -1;
  step([=] {
    int x, y;
    strip(0, x, y);
    return motion_event(x, y);
  });
  step([=] {
    int x, y;
    strip(0, x, y);
    return button_event(SDL_MOUSEBUTTONDOWN, x, y);
  });
  step([=] {
    int x, y;
    strip(240, x, y);
    return motion_event(x, y);
  });
  step([=] {
    int x, y;
    strip(240, x, y);
    return button_event(SDL_MOUSEBUTTONUP, x, y);
  });
  probe([&] { seen_black = levels_black_in, seen_white = levels_white_in; });
  key(SDLK_ESCAPE);
  image_adjust_levels(image, false);
  EXPECT_EQ(seen_white, 180);
  EXPECT_EQ(seen_black, 179);
  EXPECT_FALSE(window_in_use(adjust_window));
  EXPECT_EQ(digests(image), before);
  EXPECT_EQ(steps(image), 0);
}

// OK records one step and applies the table once to every row, over the part the preview
// showed and the rest alike.
TEST_F(LevelsDialog, OkAppliesOnceToEveryRowWithOneStep) {
  const int32_t image = random_image(layout_named("rgb8"), 40, 300);
  window_for(image, 300, 20, 500, 200, 310, 40, 349, 139);  // shows rows 0..99
  const std::vector<uint8_t> original = layer_bytes(image);
  probe([] { levels_black_in = 50, levels_white_in = 200; });
  click_object([] { return adjust_window; }, 230, 15);  // OK
  image_adjust_levels(image, false);
  uint8_t table[256];
  levels_table(50, 200, 1.0f, 0, 255, table);
  std::vector<uint8_t> expected = original;
  for (size_t i = 0; i < expected.size(); ++i)
    if (i % 4 != 3) expected[i] = table[expected[i]];
  EXPECT_EQ(layer_bytes(image), expected);
  EXPECT_EQ(steps(image), 1);
  EXPECT_EQ(image_table[image].modified, -1);
}

}  // namespace
