// Variations: the thumbnail step and size of several image sizes, the factors a thumbnail's click
// changes, the tone weights of each range, the row procedure, and the dialog run through the event
// pump: two clicks on "Red" then OK scale the red channel with one step, Cancel and OK at factor 1
// leave the pixels, and the painted thumbnails show the change (written to
// artifacts/variations_dialog.png).
#include <gtest/gtest.h>

#include "adjust/color/variations.h"
#include "../adjust_fixture.h"
#include "gui/surface/primitives.h"
#include "image/documents/image_close.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

class Variations : public AdjustTest {
 protected:
  void TearDown() override {
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) free_image(i);
    AdjustTest::TearDown();
  }

 public:
  // A click on thumbnail k (1..9) of the open dialog, through the pump.
  // A click on thumbnail k (1..9) of the open dialog, through the pump; the place is worked out when
  // the click's turn comes, once the dialog has its thumbnail size.
  static void click_thumbnail(int32_t k) {
    click([k](int& sx, int& sy) {
      const int32_t tw = variations_thumb_width, th = variations_thumb_height;
      object_point(variations_window, 2 + ((k - 1) % 3) * (tw + 3) + tw / 2, 4 + ((k - 1) / 3) * (th + 13) + th / 2, sx,
                   sy);
    });
  }
  static void click_ok() {
    click_object([] { return variations_window; }, -10, 10);
  }
};

TEST_F(Variations, ThumbnailStepAndSizeFitTheGrid) {
  const struct {
    int32_t w, h, s, tw, th;
  } cases[] = {{197, 130, 1, 197, 130}, {198, 130, 2, 99, 65}, {1000, 500, 6, 166, 83}, {10, 2000, 16, 0 + 10 / 16, 125},
               {4000, 3000, 23, 173, 130}};
  for (const auto& c : cases) {
    int32_t s = 0, tw = 0, th = 0;
    variations_thumbnail_size(c.w, c.h, s, tw, th);
    EXPECT_EQ(s, c.s) << c.w << " x " << c.h;
    EXPECT_EQ(tw, std::max(c.tw, 1)) << c.w << " x " << c.h;
    EXPECT_EQ(th, c.th) << c.w << " x " << c.h;
  }
}

TEST_F(Variations, ClicksChangeTheFactorsByTheAmount) {
  for (float& f : variations_factors) f = 1.0f;
  variations_amount = 64;
  variations_apply_thumbnail(3);
  variations_apply_thumbnail(3);
  EXPECT_NEAR(variations_factors[0], 1.502f, 5e-4);
  EXPECT_FLOAT_EQ(variations_factors[1], 1.0f);
  variations_apply_thumbnail(8);
  EXPECT_NEAR(variations_factors[1], 1.0f - 64.0f / 255, 1e-6) << "Darken lowers all three";
  variations_apply_thumbnail(1);
  EXPECT_NEAR(variations_factors[2], 1.0f, 1e-6) << "Cyan raises green and blue";
  variations_apply_thumbnail(5);
  for (float f : variations_factors) EXPECT_EQ(f, 1.0f) << "the centre resets";
}

TEST_F(Variations, ToneRangesWeightDarkAndBrightPixels) {
  // The weight of a pixel of luminance L is table[255 - L]: 0 shows the full change, 255 none.
  const struct {
    int32_t tone, dark, mid, bright;
  } cases[] = {{1, 0, 176, 255}, {2, 0, 191, 0}, {3, 255, 176, 0}, {4, 255, 127, 0}};
  for (const auto& c : cases) {
    uint8_t t[256];
    variations_tone_table(c.tone, t);
    // The curve's samples meet the ends within a level or two.
    EXPECT_NEAR(t[255 - 0], c.dark, 2) << "tone " << c.tone;
    EXPECT_NEAR(t[255 - 128], c.mid, 2) << "tone " << c.tone;
    EXPECT_NEAR(t[255 - 255], c.bright, 2) << "tone " << c.tone;
  }
}

TEST_F(Variations, TwoRedClicksAndOkScaleRedInOneStep) {
  const int32_t image = image_with(layout_named("rgb8"), 4, 2,
                                   {100, 100, 100, 0, 200, 10, 20, 5, 0, 0, 0, 0, 255, 255, 255, 255,
                                    1, 2, 3, 4, 50, 60, 70, 80, 170, 171, 172, 0, 2, 2, 2, 2});
  click_thumbnail(3);
  click_thumbnail(3);
  probe([] { EXPECT_NEAR(variations_factors[0], 1.502f, 5e-4); });
  click_ok();
  image_variations(image);
  EXPECT_FALSE(window_in_use(variations_window));
  EXPECT_EQ(variations_copy, 0) << "the copy is freed";
  EXPECT_EQ(steps(image), 1);
  const std::vector<uint8_t> px = layer_bytes(image);
  EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 8), std::vector<uint8_t>({150, 100, 100, 0, 255, 10, 20, 5}));
  EXPECT_EQ(px[16], 2) << "1 x 1.502 rounds to 2";
}

TEST_F(Variations, CancelAndOkAtFactorOneLeaveThePixels) {
  const int32_t image = random_image(layout_named("rgb8"), 9, 5, 3);
  const std::vector<std::string> before = digests(image);
  click_thumbnail(2);
  key(SDLK_ESCAPE);
  image_variations(image);
  EXPECT_EQ(digests(image), before) << "Cancel";
  EXPECT_EQ(steps(image), 0);
  click_ok();
  image_variations(image);
  EXPECT_EQ(digests(image), before) << "OK with all factors 1";
  EXPECT_EQ(steps(image), 1);
}

TEST_F(Variations, ThumbnailsShowTheChangeOfTheCopy) {
  // Left half black, right half white: with Shadows, "Lighten" brightens the black and leaves white.
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 60; ++x) {
      const uint8_t v = x < 30 ? 40 : 255;
      bytes.insert(bytes.end(), {v, v, v, 0});
    }
  const int32_t image = image_with(layout_named("rgb8"), 60, 40, bytes);
  step([] {
    variations_tone = 1;
    return motion_event(0, 0);
  });
  probe([this] {
    redraw_window(variations_window);
    const std::string path = artifact_path("variations_dialog.png");
    EXPECT_TRUE(write_surface_png(screen, path));
    // Thumbnail 2 ("Lighten") at column 1: its dark half is lighter than the centre's.
    int32_t lx = 0, ly = 0, cx = 0, cy = 0, r = 0, g = 0, b = 0, r5 = 0, g5 = 0, b5 = 0;
    object_point(variations_window, 2 + (60 + 3) + 10, 4 + 20, lx, ly);
    object_point(variations_window, 2 + (60 + 3) + 10, 4 + (40 + 13) + 20, cx, cy);
    unpack_color(get_pixel(lx, ly), r, g, b);
    unpack_color(get_pixel(cx, cy), r5, g5, b5);
    EXPECT_EQ(r5, 40) << "the centre shows the copy";
    EXPECT_GT(r, 40) << "brighter in the shadows";
    EXPECT_LE(r, 50) << "at most 40 x (1 + 64/255)";
    object_point(variations_window, 2 + (60 + 3) + 50, 4 + 20, lx, ly);
    unpack_color(get_pixel(lx, ly), r, g, b);
    EXPECT_EQ(r, 255) << "white stays white";
  });
  key(SDLK_ESCAPE);
  image_variations(image);
}

TEST_F(Variations, OtherLayoutsAreRefused) {
  for (const char* lay : {"rgb16", "cmyk8", "gray8", "hdr"}) {
    const int32_t image = random_image(layout_named(lay), 3, 2);
    image_variations(image);
    EXPECT_FALSE(window_in_use(variations_window)) << lay;
    EXPECT_EQ(steps(image), 0) << lay;
    free_image(image);
  }
}

}  // namespace
