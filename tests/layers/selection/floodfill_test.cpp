// The fill can and the magic wand: tolerance 0 against ImageMagick's floodfill on random opaque
// pictures of few colours, a fill whose colour lies within the tolerance ends, the selection
// bounds the fill can, the wand stops at the layer and at selected pixels, the antialiased rule,
// and the layouts refused.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_layers.h"
#include "app/config/settings_tools.h"
#include "layers/selection/floodfill.h"
#include "selection_fixture.h"

namespace {

class Floodfill : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    active_colors_init();
    set_active_color_rgb(1, 10, 200, 30);
    tool_fuzziness = 0;
    fill_ignore_transparency = 0;
    fill_antialias = 0;
    selection_mode = 1;
    redraw_busy = -1;
  }
  // An 8-bit RGB image of one opaque layer of these pixels (three bytes each).
  static int32_t picture(int32_t w, int32_t h, const tbytes& rgb) {
    const int32_t image = rgb_image(w, h, {0});
    tbytes p;
    for (size_t i = 0; i < rgb.size(); i += 3) p.insert(p.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 0});
    write_plane(image_layer(image, 1)->pixels, p);
    return image;
  }
  static tbytes rgb_of(const tbytes& rgbt) {
    tbytes out;
    for (size_t i = 0; i < rgbt.size(); i += 4) out.insert(out.end(), {rgbt[i], rgbt[i + 1], rgbt[i + 2]});
    return out;
  }
};

}  // namespace

TEST_F(Floodfill, AtToleranceZeroTheFillCanEqualsImageMagicksFloodfill) {
  std::mt19937 rng(1105);
  ttempdir dir;
  const uint8_t palette[3][3] = {{255, 255, 255}, {0, 0, 0}, {128, 64, 32}};
  for (int round = 0; round < 6; ++round) {
    const int32_t w = 20 + int32_t(rng() % 30), h = 10 + int32_t(rng() % 30);
    tbytes rgb;
    for (int32_t i = 0; i < w * h; ++i) {
      const uint8_t* c = palette[rng() % 10 < 6 ? 0 : 1 + rng() % 2];
      rgb.insert(rgb.end(), c, c + 3);
    }
    const int32_t x = int32_t(rng() % w), y = int32_t(rng() % h);
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) + "," + std::to_string(y));
    const int32_t image = picture(w, h, rgb);
    write_pnm(dir.file("in.ppm"), w, h, 3, rgb);
    run_convert(dir.file("in.ppm"),
                "-fill 'rgb(10,200,30)' -fuzz 0 -draw 'color " + std::to_string(x) + "," + std::to_string(y) + " floodfill'",
                dir.file("out.ppm"));
    floodfill(image, 1, x, y, floodfill_fill_can);
    EXPECT_EQ(rgb_of(layer_bytes(image, 1)), read_pnm(dir.file("out.ppm")));
    EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_pixels});
  }
}

TEST_F(Floodfill, AFillWhoseColourLiesWithinTheToleranceEndsAndStaysInTheSelection) {
  // Seed 12, 200, 30 is within 2 of the fill colour: without the record of filled pixels every
  // filled pixel would match again.
  const int32_t image = picture(6, 3, tbytes(6 * 3 * 3, 0));
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 18; ++i) rgb.insert(rgb.end(), {12, 200, 30});
  write_plane(image_layer(image, 1)->pixels, [&] {
    tbytes p;
    for (size_t i = 0; i < rgb.size(); i += 3) p.insert(p.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 0});
    return p;
  }());
  tool_fuzziness = 10;
  tbytes sel(18, 0);
  for (int32_t x = 0; x < 4; ++x) sel[size_t(6 + x)] = 255;
  set_selection(image, 0, 0, 6, 3, sel);
  floodfill(image, 1, 1, 1, floodfill_fill_can);
  const tbytes after = layer_bytes(image, 1);
  for (int32_t i = 0; i < 18; ++i)
    EXPECT_EQ(after[size_t(i) * 4], sel[size_t(i)] ? 10 : 12) << "pixel " << i;

  // Exactly the fill colour, or an unselected press: nothing at all.
  const int32_t steps = undo_history[image].step_count;
  floodfill(image, 1, 0, 1, floodfill_fill_can);
  floodfill(image, 1, 5, 1, floodfill_fill_can);
  EXPECT_EQ(undo_history[image].step_count, steps);
}

TEST_F(Floodfill, TheWandStopsAtTheLayerAndAtSelectedPixels) {
  const int32_t image = rgb_image(10, 4, {90});
  // A smaller layer of the same colour on top, at (2, 0), 5 x 4: the composite goes on beyond it.
  const int32_t top = layer_on_top(image, 5, 4, 2, 0);
  write_plane(image_layer(image, top)->pixels, rgb_pixels(20, 90, 90, 90));
  rendered(image);
  floodfill(image, top, 3, 1, floodfill_magic_wand);
  tbytes expected(40, 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 2; x < 7; ++x) expected[size_t(y) * 10 + x] = 255;
  EXPECT_EQ(selection_bytes(image), expected);
  EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_selection});

  // Add: a selected column blocks the growth.
  selection_mode = 2;
  tbytes wall(40, 0);
  for (int32_t y = 0; y < 4; ++y) wall[size_t(y) * 10 + 4] = 255;
  set_selection(image, 0, 0, 10, 4, wall);
  floodfill(image, top, 3, 1, floodfill_magic_wand);
  const tbytes added = selection_bytes(image);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(added[size_t(y) * 10 + x], x == 2 || x == 3 || x == 4 ? 255 : 0) << x;

  // A box moved off the image: the wand still ends, selecting what the box covers.
  set_selection(image, 4, 0, 10, 4, tbytes(40, 0));
  floodfill(image, top, 3, 1, floodfill_magic_wand);
  EXPECT_EQ(selection_get_pixel(image, 5, 2), 255);
  EXPECT_EQ(selection_get_pixel(image, 3, 2), 0);
}

TEST_F(Floodfill, AntialiasingLaysTheColourByTheDistanceAndOtherLayoutsAreRefused) {
  const uint8_t f[4] = {100, 100, 100, 0};
  struct tcase {
    uint8_t p[4];
    bool ignore;
    tbytes out;
  };
  for (const tcase& c : {
           tcase{{100, 100, 100, 0}, false, {100, 100, 100, 0}},  // equal: unchanged
           tcase{{104, 104, 104, 0}, false, {103, 103, 103, 0}},  // w 3: A 210 over an opaque pixel
           tcase{{110, 100, 100, 0}, true, {108, 100, 100, 0}},   // w 3: A 210, 45/255 of the way
           tcase{{200, 100, 100, 0}, false, {100, 100, 100, 0}},  // w 25: A below 0 counts as 0
           tcase{{100, 100, 100, 255}, false, {100, 100, 100, 0}},  // w 63: A 0, F whole
           tcase{{100, 100, 100, 255}, true, {100, 100, 100, 255}},  // w 0: A 255, unchanged
           tcase{{90, 100, 100, 255}, true, {100, 100, 100, 210}},   // w 3: F with T = A
       }) {
    uint8_t out[4];
    floodfill_antialias_pixel(c.p, f, c.ignore, out);
    EXPECT_EQ((tbytes{out[0], out[1], out[2], out[3]}), c.out) << int(c.p[0]) << " " << int(c.p[3]);
  }

  const int32_t image = create_image_depth(4, 4, "t", 72.0f, 0, color_model_cmyk, 1);
  layer_on_top(image, 4, 4);
  floodfill(image, 1, 1, 1, floodfill_fill_can);
  floodfill(image, 1, 1, 1, floodfill_magic_wand);
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"This tool cannot be used with this image color mode.",
                                                       "This tool cannot be used with this image color mode."}));
  EXPECT_EQ(undo_history[image].step_count, 0);
}
