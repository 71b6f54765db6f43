// Display conversion rows: the worked examples of each layout, the HDR tone map with its limits
// (NaN and infinities included), bands that start inside a row, the screen's byte order, colour
// management through its hook, and the paint-time conversion into 8- to 32-bit screens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "app/config/active_colors.h"
#include "compose_reference.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "support/render_fixture.h"
#include "render/kernels/display_rows.h"

namespace {

using tbytes = std::vector<uint8_t>;

class DisplayRows : public RenderTest {
 protected:
  // Converts one pixel of the layout on row 0 of a fresh 1-pixel display composite.
  tbytes one(const ttestlayout& lay, const tbytes& pixel) {
    const int32_t image = new_image(lay, 1, 1);
    tvbufferhandle display = 0;
    EXPECT_TRUE(vbuffer_alloc(display, 4, 4));
    // The tone and the byte order are read from the globals on each call, so a test sets
    // hdr_gamma, the exposure or the screen flags before calling this.
    tdisplayrow row{display_convert_for(lay.model, lay.depth), lay.bpp, hdr_tone_of(image_table[image]), nullptr,
                    nullptr, screen_display_order()};
    // The last pixel is inclusive: 0 to 0 converts one pixel, into display bytes 0..3.
    EXPECT_TRUE(write_display_row(row, 0, 0, 0, display, pixel.data()));
    tbytes out = plane_row(display, 0, 0, 3);
    vbuffer_free(display);
    return out;
  }
  // The bytes after the three floats stay 0, so the pixel is opaque. Arguments are red, green,
  // blue, but the result comes back blue first.
  tbytes hdr(float r, float g, float b) {
    tbytes p(16, 0);
    const float v[3] = {r, g, b};
    std::memcpy(p.data(), v, 12);
    return one(test_layouts[8], p);
  }
};

TEST_F(DisplayRows, WorkedExamples) {
  // Display pixels are blue, green, red; the fourth byte keeps what the page held (fill 255).
  EXPECT_EQ(one(test_layouts[3], {77, 0}), (tbytes{77, 77, 77, 255})) << "grey";
  EXPECT_EQ(one(test_layouts[7], {0x34, 77, 0, 0}), (tbytes{77, 77, 77, 255})) << "16-bit grey: high byte";
  // Unlike the other layouts here, 8-bit RGB writes the fourth byte: it becomes 0, neither the
  // source's 99 nor the fill.
  EXPECT_EQ(one(test_layouts[0], {10, 20, 30, 99}), (tbytes{30, 20, 10, 0})) << "rgb";
  EXPECT_EQ(one(test_layouts[4], {0, 10, 0, 20, 0, 30, 0, 0}), (tbytes{30, 20, 10, 255})) << "16-bit rgb";
  const ttestlayout& cmyk = test_layouts[2];
  EXPECT_EQ(one(cmyk, {0, 0, 0, 0, 0, 0, 0, 0}), (tbytes{255, 255, 255, 255})) << "no ink is white";
  EXPECT_EQ(one(cmyk, {255, 0, 0, 0, 0, 0, 0, 0}), (tbytes{255, 255, 0, 255})) << "cyan";
  EXPECT_EQ(one(cmyk, {17, 99, 200, 255, 0, 0, 0, 0}), (tbytes{0, 0, 0, 255})) << "K 255 is black";
  EXPECT_EQ(one(test_layouts[6], {0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), (tbytes{255, 255, 0, 255}))
      << "16-bit cyan";
  EXPECT_EQ(one(test_layouts[1], {140, 0x10, 0xF0, 0}), (tbytes{140, 140, 140, 255}))
      << "Lab without colour management: the grey of its lightness";
}

TEST_F(DisplayRows, HdrToneMap) {
  EXPECT_EQ(hdr(0.5f, 2.0f, -0.25f), (tbytes{0, 255, 128, 255})) << "127.5 rounds to even";
  hdr_gamma = 2.2f;
  // 255 x 0.5^(1/2.2) is about 186.1.
  EXPECT_EQ(hdr(0.5f, 0.5f, 0.5f)[0], 186);
  // A negative value must become 0 before the power is taken, since powf of a negative base with a
  // fractional exponent is NaN.
  EXPECT_EQ(hdr(-0.25f, 0.0f, 1.0f), (tbytes{255, 0, 0, 255}));
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (const float g : {1.0f, 2.2f}) {
    hdr_gamma = g;
    EXPECT_EQ(hdr(nan, inf, -inf), (tbytes{0, 255, 0, 255})) << "gamma " << g;
  }
  // The lambda also changes the global hdr_exposure, which stays at -5 until it is set again
  // below. The combined exposure must stop at 0, not turn negative.
  const thdrtone black = [] {
    timagerecord r{};
    r.hdr_exposure = 0.2f;
    hdr_exposure = -5;
    return hdr_tone_of(r);
  }();
  EXPECT_EQ(black.scale, 0.0f);
  EXPECT_EQ(hdr_tone_channel(1000.0f, black), 0);
  // Infinity times 0 is NaN in floating point, so this also needs the NaN case to end at 0.
  EXPECT_EQ(hdr_tone_channel(inf, black), 0) << "infinity times no exposure is no light";
  hdr_exposure = 5;
  timagerecord r{};
  r.hdr_exposure = 1.0f;
  EXPECT_FLOAT_EQ(hdr_tone_of(r).scale, 1.5f * 255);
}

// A band starting inside a row converts exactly its pixels into display bytes x1 x 4 .. x2 x 4 + 3,
// for every layout, plain and through colour management, across page pieces; the rest of the row
// keeps its bytes.
void fake_transform(void* transform, const void* input, void* output, int32_t count) {
  // The transform pointer carries the source pixel size as a plain number and is never
  // dereferenced, which lets one fake serve every layout.
  const int32_t stride = static_cast<int32_t>(reinterpret_cast<intptr_t>(transform));
  const uint8_t* s = static_cast<const uint8_t*>(input);
  uint8_t* d = static_cast<uint8_t*>(output);
  for (int32_t i = 0; i < count; ++i, s += stride, d += 4) d[0] = s[0], d[1] = 1, d[2] = 2, d[3] = 3;
}

TEST_F(DisplayRows, BandInsideARowConvertsExactlyItsPixels) {
  std::mt19937 rng(5);
  const int32_t width = 1200, x1 = 333, x2 = 1111;  // display bytes 1332..4447 cross two page edges
  const uint8_t* const checker[2] = {background_rows[0][0], background_rows[0][1]};
  // Passed to ref_display as its hidden flags: all false, so no channel is blanked.
  const bool shown[4] = {};
  for (const ttestlayout& lay : test_layouts) {
    for (const bool managed : {false, true}) {
      const int32_t image = new_image(lay, width, 1);
      tvbufferhandle display = 0;
      ASSERT_TRUE(vbuffer_alloc(display, width * 4, width * 4));
      // Holds only the pixels x1..x2, so its first pixel belongs at display pixel x1.
      tbytes source = random_pixels(lay, x2 - x1 + 1, rng);
      for (size_t i = lay.t; i < source.size(); i += lay.bpp) source[i] = 0;  // opaque: conversion only
      cms_do_transform_hook = managed ? fake_transform : nullptr;
      const intptr_t stride = lay.bpp;
      // With 4-byte source pixels, source and display offsets are the same, so the row can run
      // directly as the buffer's row function over display bytes 1332..4447.
      if (lay.bpp == 4 && managed) {
        ASSERT_TRUE(vbuffer_modify_row(0, x1 * 4, 0, x2 * 4 + 3, display, source.data(), cms_row4, stride));
      } else if (managed) {
        // Here the range is given in source bytes and has to be turned into display bytes by
        // cms_row. For 8-byte pixels it is 2664..8895, which must still land on 1332..4447.
        cms_row(image, lay.bpp, x1 * lay.bpp, 0, x2 * lay.bpp + lay.bpp - 1, display, source.data(),
                reinterpret_cast<void*>(stride));
      } else {
        tdisplayrow row{display_convert_for(lay.model, lay.depth), lay.bpp, {255.0f, 1.0f}, nullptr, nullptr, 0};
        ASSERT_TRUE(write_display_row(row, x1, 0, x2, display, source.data()));
      }
      const tbytes out = plane_row(display, 0, 0, width * 4 - 1);
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* d = out.data() + x * 4;
        if (x < x1 || x > x2) {
          // The new buffer is filled with 255; the AND stays 255 only if all four bytes are
          // untouched.
          ASSERT_EQ(d[0] & d[1] & d[2] & d[3], 255) << lay.name << " wrote outside at " << x;
          continue;
        }
        const uint8_t* s = source.data() + (x - x1) * lay.bpp;
        if (managed) {
          // The first byte ties the display pixel to its own source pixel, so a wrong step or a
          // slip at a page edge shows; 1, 2, 3 show that the transform wrote the rest.
          ASSERT_EQ(tbytes(d, d + 4), (tbytes{s[0], 1, 2, 3})) << lay.name << " " << x;
        } else {
          uint8_t want[3];
          ref_display(lay, s, x, 0, checker, shown, 255.0f, 1.0f, want);
          // Three bytes only, since the fourth depends on the layout.
          ASSERT_EQ(tbytes(d, d + 3), tbytes(want, want + 3)) << lay.name << " " << x;
        }
      }
      vbuffer_free(display);
    }
  }
}

// The named rows: page pieces and direct rows agree with the table's converters.
TEST_F(DisplayRows, NamedRowsConvertTheirLayouts) {
  const int32_t image = new_image(test_layouts[3], 3, 1);
  tvbufferhandle display = 0;
  ASSERT_TRUE(vbuffer_alloc(display, 12, 12));
  const tbytes grey{5, 0, 6, 0, 7, 0};
  // The range is in source bytes: 2..5 are the second and third grey pixels, and the pointer
  // starts at the second. They fill display bytes 4..11, and the first display pixel keeps its
  // 255s.
  displayrow_gray8(image, 2, 0, 5, display, grey.data() + 2);
  EXPECT_EQ(plane_row(display, 0, 0, 11), (tbytes{255, 255, 255, 255, 6, 6, 6, 255, 7, 7, 7, 255}));
  const tbytes rgb{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
  ASSERT_TRUE(vbuffer_modify_row(0, 0, 0, 11, display, rgb.data(), displayrow_rgb8, 0));
  EXPECT_EQ(plane_row(display, 0, 0, 11), (tbytes{3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0}));
  // Each lightness is the high byte of its word: 200, 100, 50. The fourth display bytes are
  // expected as 0 because the RGB row before left them so in this same buffer.
  const tbytes lab16{0, 200, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(vbuffer_modify_row(0, 0, 0, 11, display, lab16.data(), displayrow_lab16, 0));
  EXPECT_EQ(plane_row(display, 0, 0, 11), (tbytes{200, 200, 200, 0, 100, 100, 100, 0, 50, 50, 50, 0}));
  vbuffer_free(display);
}

// On a 32-bit screen the display composite takes the screen's own byte order.
TEST_F(DisplayRows, ScreenByteOrder) {
  EXPECT_EQ(screen_display_order(), display_order_normal);
  screen_bpp = 32;
  shifted_order = -1;
  EXPECT_EQ(screen_display_order(), display_order_shifted);
  // In this order the colours move up to bytes 1..3 and byte 0 is written as 0.
  EXPECT_EQ(one(test_layouts[3], {77, 0}), (tbytes{0, 77, 77, 77}));
  tvbufferhandle display = 0;
  ASSERT_TRUE(vbuffer_alloc(display, 4, 4));
  const tbytes rgb{10, 20, 30, 0};
  ASSERT_TRUE(vbuffer_modify_row(0, 0, 0, 3, display, rgb.data(), displayrow_rgb8, 0));
  EXPECT_EQ(plane_row(display, 0, 0, 3), (tbytes{0, 10, 20, 30})) << "0xBBGGRR00";
  shifted_order = 0;
  red_low_order = -1;
  ASSERT_TRUE(vbuffer_modify_row(0, 0, 0, 3, display, rgb.data(), displayrow_rgb8, 0));
  EXPECT_EQ(plane_row(display, 0, 0, 3), (tbytes{10, 20, 30, 0})) << "0x00BBGGRR";
  // red_low_order is still set here, which shows that it counts only on a 32-bit screen.
  screen_bpp = 24;
  ASSERT_TRUE(vbuffer_modify_row(0, 0, 0, 3, display, rgb.data(), displayrow_rgb8, 0));
  EXPECT_EQ(plane_row(display, 0, 0, 3), (tbytes{30, 20, 10, 0})) << "other screens: 0x00RRGGBB";
  vbuffer_free(display);
}

// With colour management loaded, Lab pixels go one by one through its Lab to RGB transform (16-bit
// Lab by the high byte of each word, a and b kept signed).
void fake_lab_to_rgb(int32_t transform, const void* source, void* destination) {
  ASSERT_EQ(transform, transform_lab8_to_rgb8);
  const uint8_t* lab = static_cast<const uint8_t*>(source);
  uint8_t* rgb = static_cast<uint8_t*>(destination);
  rgb[0] = lab[0];
  // Adding 128 to the signed value keeps the sign visible in a byte: 0xF6 is -10 and gives 118,
  // while 10 gives 138.
  rgb[1] = static_cast<uint8_t>(static_cast<int8_t>(lab[1]) + 128);
  rgb[2] = static_cast<uint8_t>(static_cast<int8_t>(lab[2]) + 128);
}

TEST_F(DisplayRows, LabThroughColourManagement) {
  color_management_loaded = -1;
  color_transform_hook = fake_lab_to_rgb;
  EXPECT_EQ(one(test_layouts[1], {200, 0xF6, 10, 0}), (tbytes{138, 118, 200, 255}));
  // High bytes 200, 0xF6 and 10, the same colour as the 8-bit pixel above, so both must convert
  // alike.
  const int16_t lab16[4] = {static_cast<int16_t>(0xC800), -10 * 256, 10 * 256, 0};
  tbytes pixel(8);
  std::memcpy(pixel.data(), lab16, 8);
  EXPECT_EQ(one(test_layouts[5], pixel), (tbytes{138, 118, 200, 255}));
  color_transform_hook = nullptr;
  color_management_loaded = 0;
}

// ---- Paint time ----

class ScreenSpan : public RenderTest {
 protected:
  SDL_Surface* surface = nullptr;
  // Replaces the surface pointer without freeing the old one, so free that first when opening a
  // second screen in a test. TearDown frees the last.
  void open(int bpp, uint32_t r, uint32_t g, uint32_t b) {
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 4, bpp, r, g, b, 0);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    use_screen_surface(surface);
  }
  void TearDown() override {
    free_dither_tables();
    if (surface) SDL_FreeSurface(surface);
    screen_bpp = 0;
    RenderTest::TearDown();
  }
  // Converts display pixels through vbuffer_convert_row from a display composite row.
  tbytes convert(const tbytes& display_pixels, int32_t dx, int32_t dy) {
    const int32_t n = static_cast<int32_t>(display_pixels.size() / 4);
    tvbufferhandle h = 0;
    EXPECT_TRUE(vbuffer_alloc(h, n * 4, n * 4));
    EXPECT_TRUE(vbuffer_write(display_pixels.data(), n * 4, h, 0));
    // The size per pixel comes from the screen, so open() must have run before.
    tbytes out(static_cast<size_t>(n * screen_bytes_per_pixel), 0);
    dither_x = dx;
    dither_y = dy;
    EXPECT_TRUE(vbuffer_convert_row(0, 0, 0, n * 4 - 1, h, out.data(), convert_screenspan, 0));
    // The row moves dither_x on by the pixels it converted, so that a span handled in several
    // pieces keeps one unbroken pattern.
    EXPECT_EQ(dither_x, dx + n);
    vbuffer_free(h);
    return out;
  }
};

TEST_F(ScreenSpan, ThirtyTwoAndTwentyFourBitScreensGetTheColours) {
  open(32, 0xFF0000, 0x00FF00, 0x0000FF);
  EXPECT_EQ(convert({30, 20, 10, 0}, 0, 0), (tbytes{30, 20, 10, 0}));
  SDL_FreeSurface(surface);
  // With red in the lowest byte each pixel becomes 3 bytes, red first, packed with no gap.
  open(24, 0x0000FF, 0x00FF00, 0xFF0000);  // red low
  EXPECT_EQ(convert({30, 20, 10, 0, 1, 2, 3, 0}, 0, 0), (tbytes{10, 20, 30, 3, 2, 1}));
}

TEST_F(ScreenSpan, EightAndSixteenBitScreensDither) {
  open(16, 0xF800, 0x07E0, 0x001F);
  tbytes grey;
  for (int i = 0; i < 16; ++i) grey.insert(grey.end(), {100, 100, 100, 0});
  const tbytes out = convert(grey, 3, 5);
  for (int i = 0; i < 16; ++i) {
    uint16_t v;
    std::memcpy(&v, out.data() + 2 * i, 2);
    // The pattern is 16 x 16 and repeats. At (3, 5) the cell is 5 x 16 + 3 = 83; at i = 13, x is
    // 16 and wraps to cell 80.
    const int cell = ((5 & 15) << 4) + ((3 + i) & 15);
    // Each table has 256 cells per colour value, hence 100 << 8. The three entries add up to the
    // whole 16-bit pixel.
    EXPECT_EQ(v, dither_red[(100 << 8) + cell] + dither_green[(100 << 8) + cell] + dither_blue[(100 << 8) + cell]);
  }
  SDL_FreeSurface(surface);
  open(8, 0, 0, 0);
  const tbytes bytes = convert(grey, 0, 0);
  // One differing pixel is enough: without dithering, sixteen equal greys would give sixteen equal
  // bytes.
  bool differ = false;
  for (int i = 1; i < 16; ++i) differ = differ || bytes[i] != bytes[0];
  EXPECT_TRUE(differ) << "equal pixels side by side take different dither cells";
}

}  // namespace
