// Zig Zag, Wind, vertical Blinds, Toxic rain and Shingle are defined pixel by pixel through the
// host's pixel procedures; with the image unit's own procedures on a plain layer they read the rows
// they touch once and write them once. Each runs here so and again through procedures that only
// pass the calls on (which keeps them pixel by pixel), on random pictures, with the layer at the
// image's origin and moved off it (reads and writes then reach past the layer), on rectangles
// touching the edges and stopped part way, and both runs must leave the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/passing_pixels.h"
#include "warp_fixture.h"

namespace {

class PixelRows : public WarpTest {
 protected:
  // The layer's bytes after the effect ran with the options on the rectangle (nil: the image), the
  // random source fresh, stopped at the progress step when stop >= 0; pixel by pixel when asked.
  std::vector<uint8_t> run_once(int32_t effect, int32_t image, const std::vector<uint8_t>& source,
                                std::initializer_list<intptr_t> options, const int32_t* rect, int32_t stop,
                                bool pixel_by_pixel) {
    set_pixels(image, source);
    fresh_random();
    run_warp(effect, image, options, rect, [&](tpluginapi& api) {
      if (pixel_by_pixel) pass_pixels_on(api);
      if (stop >= 0) fx_stop_run_at(api, stop);
    });
    fx_stop_record = nullptr;
    return pixels(image);
  }
};

TEST_F(PixelRows, RowsReadOnceLeaveWhatPixelByPixelLeaves) {
  struct tcase {
    int32_t effect;
    std::initializer_list<intptr_t> options;
  };
  const tcase cases[] = {
      {wx_zigzag, {}},          {wx_zigzag, {10}},        {wx_zigzag, {1}},       {wx_wind, {}},
      {wx_wind, {32, 10}},      {wx_wind, {1, 1}},        {wx_blinds, {}},        {wx_blinds, {5, 128, 1}},
      {wx_blinds, {64, 3, 1}},  {wx_toxic_rain, {}},      {wx_toxic_rain, {96, 64}}, {wx_toxic_rain, {3, 40}},
      {wx_shingle, {}},
  };
  struct tplace {
    int32_t w, h, layer_x, layer_y;
  };
  const tplace places[] = {{90, 70, 0, 0}, {71, 133, 5, -7}, {7, 5, -3, 2}, {1, 40, 0, 0}, {50, 1, 0, 0}};
  uint32_t seed = 93;
  for (const tcase& c : cases) {
    bool changed = false;
    for (const tplace& p : places) {
      const int32_t image = rgb_image(p.w, p.h, seed++);
      tlayerrecord* l = image_layer(image, image_table[image].current_layer);
      l->x = p.layer_x, l->y = p.layer_y;
      const std::vector<uint8_t> source = pixels(image);
      const int32_t whole[4] = {0, 0, p.w - 1, p.h - 1};
      const int32_t inner[4] = {p.w / 4, p.h / 3, std::max(p.w / 4, p.w - 2), std::max(p.h / 3, p.h * 2 / 3)};
      for (const int32_t* rect : {whole, inner})
        for (const int32_t stop : {-1, 3}) {
          SCOPED_TRACE(std::string(wx_effects[c.effect].name) + " options " + std::to_string(c.options.size()) + ", " +
                       std::to_string(p.w) + " x " + std::to_string(p.h) + " layer at " + std::to_string(p.layer_x) +
                       "," + std::to_string(p.layer_y) + (rect == inner ? ", inner" : "") +
                       (stop >= 0 ? ", stopped" : ""));
          const std::vector<uint8_t> by_pixel = run_once(c.effect, image, source, c.options, rect, stop, true);
          const std::vector<uint8_t> by_row = run_once(c.effect, image, source, c.options, rect, stop, false);
          changed = changed || by_pixel != source;
          const auto differ = std::mismatch(by_row.begin(), by_row.end(), by_pixel.begin()).first;
          EXPECT_TRUE(differ == by_row.end()) << "first at pixel " << (differ - by_row.begin()) / 4;
        }
      free_image(image);
    }
    EXPECT_TRUE(changed) << wx_effects[c.effect].name << " changed nothing";
  }
}

}  // namespace
