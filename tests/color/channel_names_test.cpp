// Channel names and the colours of the strip under a histogram, per colour model, read from a bare
// image record of each model.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "color/channel_names.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"

namespace {

// Slot 1 as an image of the model, given back empty afterwards.
class ChannelNames : public ::testing::Test {
 protected:
  static constexpr int32_t image = 1;
  // The CMYK strips go through the display's conversion, which reads the start-up's byte fractions.
  void SetUp() override { init_lookup_tables(); }
  // Starts from a blank record each time, so nothing of the model tried before remains. Only the
  // in-use mark and the model are set, which is all these lookups are given.
  void of_model(int32_t model) {
    image_table[image] = timagerecord{};
    image_table[image].in_use = -1;
    image_table[image].color_model = model;
  }
  void TearDown() override { image_table[image] = timagerecord{}; }
  // The string is filled beforehand, so an expected "" shows that channel_name clears its output
  // and doesn't merely leave it alone.
  std::string name(int32_t channel) {
    string255 n;
    n = "left over";
    channel_name(image, channel, n);
    return n.str();
  }
};

using trgb = std::array<int32_t, 3>;
// Turns the plain array into a std::array, which compares by value, so one check covers all three
// components.
trgb rgb(const int32_t (&c)[3]) { return {c[0], c[1], c[2]}; }

}  // namespace

// Channels 0 to 5 reach past both ends of the colour models' channels, where the name must be
// empty. Gray differs: every channel tried from 1 up is "Grayscale", and only 0 has no name.
TEST_F(ChannelNames, EachModelNamesItsChannelsAndNoOthers) {
  struct {
    int32_t model;
    const char* names[6];  // channels 0..5
  } const cases[] = {
      {color_model_rgb, {"", "Red", "Green", "Blue", "", ""}},
      {color_model_hdr, {"", "Red", "Green", "Blue", "", ""}},
      {color_model_lab, {"", "Lightness", "a chrominance", "b chrominance", "", ""}},
      {color_model_cmyk, {"", "Cyan", "Magenta", "Yellow", "Black", ""}},
      {color_model_gray, {"", "Grayscale", "Grayscale", "Grayscale", "Grayscale", "Grayscale"}},
  };
  for (const auto& c : cases) {
    of_model(c.model);
    for (int32_t channel = 0; channel < 6; ++channel)
      EXPECT_EQ(name(channel), c.names[channel]) << "model " << c.model << " channel " << channel;
  }
  // The record still holds the gray model, under which channel 1 had a name a moment ago, so only
  // the in-use mark can make it empty.
  image_table[image].in_use = 0;
  EXPECT_EQ(name(1), "") << "no image, no name";
}

// A strip runs from start to end, or through middle when split is -1. RGB selector 1 goes from
// black to red, while HDR selector 1 goes from black through red to white. CMYK strips start at
// white, the colour without ink.
TEST_F(ChannelNames, StripColoursFollowTheModelAndTheSelector) {
  const trgb black{0, 0, 0}, white{255, 255, 255}, grey{178, 178, 178};
  struct {
    int32_t model, selector;
    int32_t split;
    trgb start, middle, end;  // middle only read when split
  } const cases[] = {
      {color_model_rgb, 0, 0, black, {}, white},
      {color_model_rgb, 1, 0, black, {}, {255, 0, 0}},
      {color_model_rgb, 2, 0, black, {}, {0, 255, 0}},
      {color_model_rgb, 3, 0, black, {}, {0, 0, 255}},
      {color_model_lab, 1, 0, black, {}, white},
      {color_model_lab, 2, -1, {0, 223, 174}, grey, {255, 0, 185}},  // green, grey, magenta
      {color_model_lab, 3, -1, {0, 185, 255}, grey, {207, 176, 0}},  // blue, grey, yellow
      {color_model_cmyk, 1, 0, white, {}, {0, 255, 255}},
      {color_model_cmyk, 2, 0, white, {}, {255, 0, 255}},
      {color_model_cmyk, 3, 0, white, {}, {255, 255, 0}},
      {color_model_cmyk, 4, 0, white, {}, black},
      {color_model_gray, 0, 0, black, {}, white},
      {color_model_gray, 3, 0, black, {}, white},
      {color_model_hdr, 0, -1, black, white, white},
      {color_model_hdr, 1, -1, black, {255, 0, 0}, white},
      {color_model_hdr, 3, -1, black, {0, 0, 255}, white},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model) + " selector " + std::to_string(c.selector));
    of_model(c.model);
    tstripcolors got{};
    // No colour component can be -7, so a middle still holding it proves that an unsplit strip
    // didn't write there.
    got.middle[0] = got.middle[1] = got.middle[2] = -7;
    ASSERT_TRUE(channel_range_colors(image, c.selector, got));
    EXPECT_EQ(got.split, c.split);
    EXPECT_EQ(rgb(got.start), c.start);
    EXPECT_EQ(rgb(got.end), c.end);
    if (c.split) EXPECT_EQ(rgb(got.middle), c.middle);
    else EXPECT_EQ(rgb(got.middle), (trgb{-7, -7, -7})) << "the middle is left unset";
  }
}

// The cases lie just outside the selectors that the test above finds valid: RGB takes 0 to 3, so
// -1 and 4 are tried; Lab takes 1 to 3, so 0 and 4; CMYK takes 1 to 4, so 0 and 5. Gray has no
// case here.
TEST_F(ChannelNames, ASelectorOutsideTheRowsLeavesTheColoursUnset) {
  const struct {
    int32_t model, selector;
  } cases[] = {{color_model_rgb, 4}, {color_model_rgb, -1}, {color_model_lab, 0}, {color_model_lab, 4},
               {color_model_cmyk, 0}, {color_model_cmyk, 5}, {color_model_hdr, 4}};
  for (const auto& c : cases) {
    of_model(c.model);
    tstripcolors got{};
    // Neither 5 nor 9 is a value the valid strips give for these fields, so finding them unchanged
    // shows that a refused selector returns false before writing to them.
    got.split = 5;
    got.start[0] = 9;
    EXPECT_FALSE(channel_range_colors(image, c.selector, got)) << c.model << " " << c.selector;
    EXPECT_EQ(got.split, 5);
    EXPECT_EQ(got.start[0], 9);
  }
}
