// Built-in icons on a 32-bit screen: palette icons (6-bit palette times 4, the first pixel's index
// as the transparent colour left in icon_key_color) and 24-bit icons; data too short for its size
// gives no picture. Also the program's pseudo-random numbers and the build stamp.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "app/run/startup_state.h"
#include "app/ui/builtin_icons.h"
#include "app/ui/interface_colors.h"
#include "gui/surface/primitives.h"
#include "support/desktop_fixture.h"

namespace {

// Reads the four bytes at (y * width + x) * 4 as one packed colour, which relies on a 32-bit
// picture whose rows follow each other without padding. The copy through memcpy is valid whatever
// the alignment. The coordinates are not checked, so they must lie inside the picture.
int32_t pixel_of(const timagebuffer* picture, int32_t x, int32_t y) {
  int32_t v = 0;
  std::memcpy(&v, picture->pixels() + (size_t(y) * picture->width + x) * 4, 4);
  return v;
}

class Icons : public SoftwareDesktop {
 protected:
  void SetUp() override {
    SoftwareDesktop::SetUp();
    set_interface_colors(true);
  }
};

}  // namespace

TEST_F(Icons, PaletteIconScalesItsPaletteAndKeysTheFirstPixelsIndex) {
  // 3 x 2 icon: index 7 (the key) in the corners of the top row, 1 and 2 elsewhere.
  std::vector<uint8_t> data(palette_icon_palette_size, 0);
  // Components run from 0 to 63; times 4 they become 252 from 63, 128 from 32 and 4 from 1. The
  // third triple goes to index 7, which makes the key colour 40, 80, 120.
  const uint8_t colours[3][3] = {{63, 0, 0}, {0, 32, 1}, {10, 20, 30}};
  std::memcpy(&data[1 * 3], colours[0], 3);
  std::memcpy(&data[2 * 3], colours[1], 3);
  std::memcpy(&data[7 * 3], colours[2], 3);
  // The index bytes follow the palette row by row: 7 1 7, then 2 2 1, so pixel (2, 1) has index 1.
  for (uint8_t index : {7, 1, 7, 2, 2, 1}) data.push_back(index);

  int32_t size = 0;
  timagebuffer* picture = nullptr;
  decode_palette_icon(data.data(), data.size(), 3, 2, size, picture);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(size, 8 + 3 * 2 * 4);
  EXPECT_EQ(picture->width, 3);
  EXPECT_EQ(picture->height, 2);
  EXPECT_EQ(icon_key_color, pack_color(40, 80, 120));
  EXPECT_EQ(pixel_of(picture, 0, 0), icon_key_color);
  EXPECT_EQ(pixel_of(picture, 2, 0), icon_key_color);
  EXPECT_EQ(pixel_of(picture, 1, 0), pack_color(252, 0, 0));
  EXPECT_EQ(pixel_of(picture, 0, 1), pack_color(0, 128, 4));
  EXPECT_EQ(pixel_of(picture, 2, 1), pack_color(252, 0, 0));
  free_image_buffer(picture);

  // A refused icon has to reset both outputs, or the caller would go on with the size of 32 from
  // the call before.
  decode_palette_icon(data.data(), data.size() - 1, 3, 2, size, picture);
  EXPECT_EQ(picture, nullptr) << "one index missing";
  EXPECT_EQ(size, 0);
}

TEST_F(Icons, RgbIconPacksEveryTriple) {
  const std::vector<uint8_t> data = {255, 0, 0, 0, 255, 0, 1, 2, 3, 200, 100, 50};
  timagebuffer* picture = nullptr;
  decode_rgb_icon(data.data(), data.size(), 2, 2, picture);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(pixel_of(picture, 0, 0), pack_color(255, 0, 0));
  EXPECT_EQ(pixel_of(picture, 1, 0), pack_color(0, 255, 0));
  EXPECT_EQ(pixel_of(picture, 0, 1), pack_color(1, 2, 3));
  EXPECT_EQ(pixel_of(picture, 1, 1), pack_color(200, 100, 50));
  free_image_buffer(picture);

  // The data holds 12 bytes: 2 x 3 would need 18, and a zero or negative side is refused however
  // much data there is.
  for (auto [w, h] : {std::pair{2, 3}, std::pair{0, 2}, std::pair{2, -1}}) {
    decode_rgb_icon(data.data(), data.size(), w, h, picture);
    EXPECT_EQ(picture, nullptr) << w << " x " << h;
  }
}

TEST(Random, FollowsTheRecurrenceAndGivesDistinctNonNegativeNumbers) {
  // The seed keeps the full 32-bit state and the result is that state shifted right by one, which
  // clears the sign bit: 1013904223 gives 506952111.
  random_seed = 0;
  EXPECT_EQ(random_next(), int32_t(1013904223u >> 1));
  EXPECT_EQ(random_seed, 1013904223u);
  random_seed = 0xFFFFFFFFu;
  int32_t previous = random_next();
  std::set<int32_t> seen{previous};
  for (int i = 0; i < 10000; ++i) {
    const int32_t next = random_next();
    ASSERT_GE(next, 0);
    ASSERT_NE(next, previous);
    previous = next;
    seen.insert(next);
  }
  EXPECT_EQ(seen.size(), 10001u);
}

// The compiler pads a one-digit day with a space, hence the two blanks before the 7; the stamp
// turns it into 07 so that dates have a fixed width.
TEST(BuildStamp, TakesTheCompilersDateAndTime) {
  set_build_stamp("Mar  7 2025", "09:05:01");
  EXPECT_EQ(build_date.view(), "2025/03/07");
  EXPECT_EQ(build_time.view(), "09:05:01");
  set_build_stamp("Dec 31 1999", "23:59:59");
  EXPECT_EQ(build_date.view(), "1999/12/31");
}
