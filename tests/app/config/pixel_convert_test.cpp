// The plain per-pixel converters at 8 bits and in float, and the stored-pixel reader: CMYK at black
// and white, grey as the integer mean, float channels clipped and rounded, Lab widened with its
// sign and shown as the grey of its lightness without colour management, and the transparency
// byte at the target layout's place from every source.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/pixel_convert.h"

namespace {

using tbytes = std::vector<uint8_t>;

// Cuts a colour value to the n bytes its layout uses, so a comparison says nothing about the bytes
// behind them. n must stay within v.bytes; nothing here checks it.
tbytes first(const tcolorvalue& v, size_t n) { return tbytes(v.bytes, v.bytes + n); }

class PixelConvert : public ::testing::Test {
 protected:
  // Both settings are process-wide, so they are put back before each test. With no colour
  // management loaded and no hook set, the converters take their plain arithmetic, on which the
  // expected bytes below rest.
  void SetUp() override {
    color_management_loaded = 0;
    color_transform_hook = nullptr;
  }
};

}  // namespace

TEST_F(PixelConvert, EightBitSourcesToEveryTargetLayout) {
  struct tcase {
    const char* what;
    int32_t model, depth;
    // The lambdas capture nothing, so they convert to this plain function pointer. Each starts
    // from a zeroed value, so a byte that its converter leaves alone reads as 0.
    tcolorvalue (*convert)(int32_t model, int32_t depth);
    // Its length also sets how many bytes are compared: the channels at the given depth, then the
    // transparency, which at two bytes per channel is followed by a 0.
    tbytes expected;
  } cases[] = {
      {"black to CMYK", color_model_cmyk, 1,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_rgb8_pixel(m, d, 0, 0, 0, 7, v); return v; },
       {0, 0, 0, 255, 7}},
      {"white to CMYK", color_model_cmyk, 1,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_rgb8_pixel(m, d, 255, 255, 255, 7, v); return v; },
       {0, 0, 0, 0, 7}},
      {"grey is the integer mean", color_model_gray, 1,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_rgb8_pixel(m, d, 255, 255, 254, 3, v); return v; },
       {254, 3}},
      {"16-bit grey", color_model_gray, 2,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_rgb8_pixel(m, d, 255, 255, 254, 3, v); return v; },
       {0xFE, 0xFE, 3, 0}},
      {"RGB widened", color_model_rgb, 2,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_rgb8_pixel(m, d, 1, 2, 255, 9, v); return v; },
       {1, 1, 2, 2, 255, 255, 9, 0}},
      {"CMYK with full K is black", color_model_rgb, 1,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_cmyk8_pixel(m, d, 17, 99, 200, 255, 4, v); return v; },
       {0, 0, 0, 4}},
      {"CMYK kept as CMYK, widened", color_model_cmyk, 2,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_cmyk8_pixel(m, d, 1, 2, 3, 4, 5, v); return v; },
       {1, 1, 2, 2, 3, 3, 4, 4, 5, 0}},
      {"Lab a of -56 widens with its sign", color_model_lab, 2,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_lab8_pixel(m, d, 100, -56, 0, 6, v); return v; },
       {100, 100, 0xC8, 0xC7, 0, 0, 6, 0}},
      {"Lab without colour management is the grey of L", color_model_rgb, 1,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_lab8_pixel(m, d, 120, 30, -40, 0, v); return v; },
       {120, 120, 120, 0}},
      {"float 1.5 and 0.5 to 8 bits", color_model_rgb, 1,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_hdr_pixel(m, d, 8, 1.5f, 0.5f, -1.0f, v); return v; },
       {255, 128, 0, 8}},
      {"float 1.5 and 0.5 to 16 bits", color_model_rgb, 2,
       [](int32_t m, int32_t d) { tcolorvalue v{}; convert_hdr_pixel(m, d, 8, 1.5f, 0.5f, 0.0f, v); return v; },
       {0xFF, 0xFF, 0x00, 0x80, 0, 0, 8, 0}},
  };
  // Grey of (255, 255, 254) is 764 / 3 cut to 254. Widening multiplies by 257, low byte first: 254
  // becomes FE FE, and -56 becomes -14392, which is C8 C7. Repeating the byte C8 would lose the
  // signed scaling. Float 0.5 gives 127.5, rounded to 128, and at 16 bits 32767.5, rounded to
  // 32768, stored as 00 80.
  for (const tcase& c : cases) EXPECT_EQ(first(c.convert(c.model, c.depth), c.expected.size()), c.expected) << c.what;
}

TEST_F(PixelConvert, FloatTargetsCarryTheTransparencyAtByteTwelveAndHdrIsQuantised) {
  tcolorvalue v{};
  convert_rgb8_pixel(color_model_hdr, 4, 255, 0, 51, 77, v);
  EXPECT_EQ(color_float(v, 0), 1.0f);
  EXPECT_EQ(color_float(v, 2), 0.2f);
  // Three four-byte floats fill bytes 0 to 11, so the transparency follows at 12 and stays a plain
  // byte, not a float.
  EXPECT_EQ(v.bytes[12], 77);
  // The same value is converted into again, so the 5 found at byte 12 shows that the old 77 was
  // overwritten.
  convert_hdr_pixel(color_model_hdr, 4, 5, 2.0f, 0.1f, 0.0f, v);
  EXPECT_EQ(color_float(v, 0), 1.0f) << "clipped at 1";
  // 0.1 x 65535 is 6553.5, rounded to 6554 and divided again, so a float target holds a 16-bit
  // step and not the exact input.
  EXPECT_EQ(color_float(v, 1), 6554.0f / 65535.0f) << "through 16 bits";
  EXPECT_EQ(v.bytes[12], 5);
}

TEST_F(PixelConvert, StoredPixelsOfEveryLayoutAndTheMaskKindReachGrey) {
  struct tcase {
    int32_t model, depth;
    tbytes pixel;
    // The grey and the transparency expected in bytes 0 and 1 of an 8-bit grey target.
    uint8_t grey, t;
  } cases[] = {
      {color_model_rgb, 1, {30, 60, 90, 4}, 60, 4},
      {color_model_gray, 1, {77, 5}, 77, 5},
      {11, 1, {200, 6}, 200, 6},
      {color_model_cmyk, 1, {0, 0, 0, 0, 7, 0, 0, 0}, 255, 7},
      {color_model_rgb, 2, {30, 30, 60, 60, 90, 90, 8, 0}, 60, 8},
      {color_model_gray, 2, {77, 77, 9, 0}, 77, 9},
  };
  for (const tcase& c : cases) {
    tcolorvalue v{};
    // The wide samples are doubled bytes, so 30, 60 and 90 come back unchanged and average to 60.
    // CMYK without ink gives 255, its transparency read from byte 4.
    ASSERT_TRUE(convert_stored_pixel(c.model, c.depth, c.pixel.data(), color_model_gray, 1, v)) << c.model;
    EXPECT_EQ(v.bytes[0], c.grey) << c.model << "/" << c.depth;
    EXPECT_EQ(v.bytes[1], c.t) << c.model << "/" << c.depth;
  }
  tcolorvalue v{};
  const uint8_t pixel[16] = {};
  // The float model at one byte per channel is a pair the reader refuses, telling the caller by
  // its result.
  EXPECT_FALSE(convert_stored_pixel(color_model_hdr, 1, pixel, color_model_rgb, 1, v));
}
