// The texts the image windows show: the window title, the byte sizes of the status strip and the
// info bar's pixel readout in every layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/surface/lookup_tables.h"
#include "image_window_fixture.h"
#include "render/canvas/image_title.h"
#include "render/canvas/image_window.h"
#include "render/canvas/infobar.h"

namespace {

using ImageTitle = ImageWindowTest;

// The title with the face codes shown as [b] (bold, 7) and [n] (normal, 6).
std::string readable(const string255& title) {
  // The face codes are control characters that would be invisible in a failure message; all other
  // characters pass through unchanged.
  std::string out;
  for (char c : title.view()) {
    if (c == 7) out += "[b]";
    else if (c == 6) out += "[n]";
    else out += c;
  }
  return out;
}

// One title row; the numbers go straight into the image and its record. Zoom 0 is 100 %, a
// positive n is n x 100 % and a negative one 100 / n %, so 6 reads 600% and -4 reads 25%. Depth
// counts bytes per channel: 2 adds 16bit and 4 adds 32bit.
struct ttitlecase {
  int32_t model, depth, zoom, management, target;
  const char* profile;   // nil: no profile name
  const char* proofing;  // nil: no proofing name
  const char* expected;
};

TEST_F(ImageTitle, NameZoomModelDepthProfilesAndTarget) {
  // Management 0 names no profile, 1 and 4 name one, 2 and 3 add the proofing name. A name that is
  // nil or empty reads as a question mark. Only the HDR row carries the image size in front of the
  // zoom.
  const ttitlecase cases[] = {
      {1, 1, 0, 0, 0, nullptr, nullptr, "[b]photo.gv[n] [b]@ 100%[n] (RGB)[n]"},
      {1, 2, 6, 0, 0, nullptr, nullptr, "[b]photo.gv[n] [b]@ 600%[n] (RGB 16bit)[n]"},
      {2, 1, -2, 1, 0, "Lab D50", nullptr, "[b]photo.gv[n] [b]@ 50%[n] (Lab/Lab D50)[n]"},
      {3, 1, -4, 2, 1, "Coated", "Proof", "[b]photo.gv[n] [b]@ 25%[n] (CMYK/Coated/Proof/Mask)[n]"},
      {4, 2, 64, 3, 0, nullptr, nullptr, "[b]photo.gv[n] [b]@ 6400%[n] (Grayscale 16bit/?/?)[n]"},
      {1, 1, 2, 4, 0, "", nullptr, "[b]photo.gv[n] [b]@ 200%[n] (RGB/?)[n]"},
      {5, 4, 0, 0, 0, nullptr, nullptr, "[b]photo.gv[n] 300x200 [b]@ 100%[n] (HDR 32bit)[n]"},
  };
  for (const ttitlecase& c : cases) {
    const int32_t image = create_image_depth(300, 200, "photo.gv", 72.0f, 3, c.model, c.depth);
    ASSERT_NE(image, 0);
    timagerecord& r = image_table[image];
    r.zoom = c.zoom;
    r.color_management = c.management;
    // The record holds pointers to these two locals, so they must outlive the image_title call.
    string255 profile(c.profile ? c.profile : ""), proofing(c.proofing ? c.proofing : "");
    r.profile_name = c.profile ? &profile : nullptr;
    r.proofing_profile_name = c.proofing ? &proofing : nullptr;
    // A selection that merely exists adds nothing to the title; only the edit target does.
    r.has_selection = -1;
    r.edit_target = c.target;
    const int32_t window = window_for(image, 10, 30, 300, 300, 20, 60, 280, 280);
    string255 title;
    image_title(window, title);
    EXPECT_EQ(readable(title), c.expected);
    // Both strings end with this pass of the loop, and the record must not keep pointing at them.
    r.profile_name = r.proofing_profile_name = nullptr;
  }
}

TEST_F(ImageTitle, SelectionTargetAndOtherModels) {
  const int32_t image = white_image(40, 30);
  timagerecord& r = image_table[image];
  // has_selection is not set here: the edit target alone puts Selection into the title.
  r.edit_target = edit_target_selection;
  const int32_t window = window_for(image, 10, 30, 300, 300, 20, 60, 280, 280);
  string255 title;
  image_title(window, title);
  EXPECT_EQ(readable(title), "[b]picture[n] [b]@ 100%[n] (RGB/Selection)[n]");
  // With an unknown model the whole bracketed part goes, including the Selection that the target
  // would still ask for.
  r.color_model = 9;
  image_title(window, title);
  EXPECT_EQ(readable(title), "[b]picture[n] [b]@ 100%[n]") << "an unknown model ends after the zoom";
  // The title still holds the previous text, so an empty result shows that a window without an
  // image clears it.
  window_table[window].image = 0;
  image_title(window, title);
  EXPECT_TRUE(title.empty());
}

// The change of unit comes just after 1048576 bytes: that value still reads 1024.00kb, one byte
// more reads 1.00Mb. There is no larger unit, and the last case (5 x 2^32 bytes) needs more than
// 32 bits.
TEST(FormatByteSize, KilobytesUpToOneMegabyteThenMegabytes) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0.00kb"},          {12800, "12.50kb"},       {921600, "900.00kb"},
      {1048576, "1024.00kb"}, {1048577, "1.00Mb"},      {805306368, "768.00Mb"},
      {1029, "1.00kb"},       {1035, "1.01kb"},         {int64_t{5} << 32, "20480.00Mb"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_byte_size(c.first).view(), c.second) << c.first;
}

// The channel count includes transparency, hence 5 for CMYK and 2 for grey. The 16 bytes hold the
// largest layout, four channels of 4 bytes. Rows deeper than 8 bits start as zeros and are filled
// in by the test.
struct tpixelcase {
  const char* name;
  int32_t model, depth, channels;
  uint8_t bytes[16];
  const char* text;
  int32_t r, g, b, t;
};

// The index counts channels, not bytes. Copying with memcpy stores the value in the machine's own
// byte order and needs no alignment.
void put16(uint8_t* p, int i, uint16_t v) { std::memcpy(p + 2 * i, &v, 2); }
void putf(uint8_t* p, int i, float v) { std::memcpy(p + 4 * i, &v, 4); }

TEST(InfobarPixel, TextSwatchAndOpacityOfEveryLayout) {
  init_lookup_tables();
  // Transparency t shows as opacity, 100 - t x 100 / 255: 128 gives 50% and 64 gives 75%, while 0
  // and 255 show none. Lab's second and third bytes are signed, so 200 reads -56. CMYK is in
  // percent at 8 bits (51 reads 20) but in 0 to 255 at 16 bits.
  std::vector<tpixelcase> cases = {
      {"rgb half", 1, 1, 4, {255, 0, 0, 128}, "255,0,0,50%", 255, 0, 0, 128},
      {"rgb opaque", 1, 1, 4, {10, 20, 30, 0}, "10,20,30", 10, 20, 30, 0},
      {"rgb invisible", 1, 1, 4, {10, 20, 30, 255}, "10,20,30", 10, 20, 30, 255},
      {"lab", 2, 1, 4, {255, 200, 56, 0}, "100,-56,56", 255, 255, 255, 0},
      {"cmyk", 3, 1, 5, {255, 0, 128, 51, 0}, "100,0,50,20", 0, 0, 0, 0},
      {"gray", 4, 1, 2, {77, 64}, "77,75%", 77, 77, 77, 64},
      {"rgb16", 1, 2, 4, {}, "255,1,0", 255, 1, 0, 0},
      {"cmyk16", 3, 2, 5, {}, "255,0,0,0", 0, 0, 0, 0},
      {"gray16", 4, 2, 2, {}, "128", 128, 128, 128, 0},
      {"hdr", 5, 4, 4, {}, "0.50,1.25,-1.00", 128, 255, 0, 0},
  };
  // These indices follow the order of the table, so a row inserted above them shifts them. 16-bit
  // values are divided by 257 and rounded down: 257 reads 1, 256 reads 0.
  put16(cases[6].bytes, 0, 65535);
  put16(cases[6].bytes, 1, 257);
  put16(cases[6].bytes, 2, 256);
  put16(cases[7].bytes, 0, 65535);
  put16(cases[8].bytes, 0, 32896);
  putf(cases[9].bytes, 0, 0.5f);
  putf(cases[9].bytes, 1, 1.25f);
  putf(cases[9].bytes, 2, -1.0f);
  for (tpixelcase& c : cases) {
    string255 text;
    // No valid result is -1, so an output that the call leaves unwritten fails the comparison.
    int32_t swatch[3] = {-1, -1, -1};
    int32_t t = -1;
    infobar_pixel_value(c.bytes, c.model, c.depth, c.channels, 1.0f, text, swatch, t);
    EXPECT_EQ(text.view(), c.text) << c.name;
    EXPECT_EQ(t, c.t) << c.name;
    // CMYK swatches are checked only for the absence of red and some green, and Lab swatches not
    // at all; the colours in those table rows are not compared.
    if (c.model == 3) {
      EXPECT_EQ(swatch[0], 0) << c.name << ": full cyan has no red";
      EXPECT_GT(swatch[1], 0) << c.name;
    } else if (c.model != 2) {
      EXPECT_EQ(swatch[0], c.r) << c.name;
      EXPECT_EQ(swatch[1], c.g) << c.name;
      EXPECT_EQ(swatch[2], c.b) << c.name;
    }
  }
}

TEST(InfobarPixel, LabWithoutColourManagementShowsItsLightnessAsGrey) {
  // 128 x 100 / 255 gives lightness 50, and 246 as a signed byte is -10. The swatch takes the
  // lightness byte itself.
  const uint8_t pixel[16] = {128, 10, 246, 0};
  string255 text;
  int32_t swatch[3] = {};
  int32_t t = 0;
  infobar_pixel_value(pixel, color_model_lab, 1, 4, 1.0f, text, swatch, t);
  EXPECT_EQ(text.view(), "50,10,-10");
  EXPECT_EQ(swatch[0], 128);
  EXPECT_EQ(swatch[2], 128);
}

TEST(InfobarPixel, HdrSwatchFollowsTheExposure) {
  uint8_t pixel[16] = {};
  putf(pixel, 0, 0.5f);
  putf(pixel, 1, 0.5f);
  putf(pixel, 2, 0.5f);
  pixel[12] = 0;
  string255 text;
  int32_t swatch[3] = {};
  int32_t t = 0;
  infobar_pixel_value(pixel, color_model_hdr, 4, 4, 0.5f, text, swatch, t);
  EXPECT_EQ(swatch[0], 64) << "round(127.5 x 0.5) to even";
  infobar_pixel_value(pixel, color_model_hdr, 4, 4, -1.0f, text, swatch, t);
  EXPECT_EQ(swatch[0], 0) << "a negative exposure counts as 0";
  // 127.5 x 3 = 382.5 is cut to 255.
  infobar_pixel_value(pixel, color_model_hdr, 4, 4, 3.0f, text, swatch, t);
  EXPECT_EQ(swatch[0], 255);
}

TEST(InfobarPixel, SixteenBitLabReadsLikeEightBitAndNeverAddsToAnOldText) {
  uint8_t pixel[16] = {};
  put16(pixel, 0, 65535);
  // The second and third channels are signed 16-bit values scaled by 257, while lightness is
  // unsigned and reaches 100 at 65535.
  put16(pixel, 1, static_cast<uint16_t>(int16_t{-127 * 257}));
  put16(pixel, 2, static_cast<uint16_t>(int16_t{100 * 257}));
  // Transparency stays a single byte even in a 16-bit pixel, right after the three channels at 3 x
  // 2 = 6.
  pixel[6] = 128;
  string255 text("earlier");
  int32_t swatch[3] = {};
  int32_t t = 0;
  infobar_pixel_value(pixel, color_model_lab, 2, 4, 1.0f, text, swatch, t);
  EXPECT_EQ(text.view(), "100,-127,100,50%");
  // The second call starts from the first one's result, so appending instead of replacing would
  // show here.
  infobar_pixel_value(pixel, color_model_lab, 2, 4, 1.0f, text, swatch, t);
  EXPECT_EQ(text.view(), "100,-127,100,50%");
}

}  // namespace
