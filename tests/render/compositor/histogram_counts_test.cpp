// The histogram a whole render counts, on rows built to meet each way the counting goes: runs of
// one colour across whole groups of pixels and broken inside one, a colour that changes only in
// bytes that are not counted, alternating colours, noise, and a row that ends in a part group; one
// opaque layer of every 8-bit and 16-bit layout, so that the composite is the layer itself; rows
// within one display page and rows over three, which are counted a page piece at a time.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "image/documents/image_close.h"
#include "render/compositor/render_road.h"
#include "support/render_fixture.h"

namespace {

class HistogramCounts : public RenderTest {};

TEST_F(HistogramCounts, EveryRowShapeCountsEachPixelOnce) {
  constexpr int32_t h = 6;
  for (const int32_t w : {203, 1300})
  for (const ttestlayout& lay : test_layouts) {
    if (lay.depth == 4) continue;  // HDR counts rounded floats through its own row
    SCOPED_TRACE(std::string(lay.name) + ", " + std::to_string(w) + " pixels wide");
    std::mt19937 rng(uint32_t(lay.bpp * 31 + lay.channels));
    std::vector<uint8_t> colour(size_t(lay.bpp)), other(size_t(lay.bpp));
    for (auto& b : colour) b = uint8_t(rng());
    other = colour;
    other[0] = uint8_t(colour[0] + 1);
    std::vector<uint8_t> pixels(size_t(w) * h * size_t(lay.bpp));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = &pixels[(size_t(y) * w + size_t(x)) * size_t(lay.bpp)];
        const auto put = [p](const std::vector<uint8_t>& c) { std::copy(c.begin(), c.end(), p); };
        switch (y) {
          case 0: put(colour); break;                                     // one run
          case 1: put(x == 37 || x == 64 ? other : colour); break;        // broken inside groups
          case 2: put((x / 13) % 2 ? other : colour); break;              // runs across groups
          case 3:  // counted bytes alike, the others (low bytes of words, spare bytes) not
            put(colour);
            for (int32_t b = 0; b < lay.bpp; ++b)
              if (lay.depth == 2 ? b % 2 == 0 : b >= lay.channels) p[b] = uint8_t(rng());
            break;
          case 4: put(x % 2 ? other : colour); break;  // alternating
          default:
            for (int32_t b = 0; b < lay.bpp; ++b) p[b] = uint8_t(rng());
        }
        p[lay.t] = 0;  // opaque
      }
    const int32_t image = new_image(lay, w, h);
    const int32_t layer = top_layer(image, w, h);
    put_pixels(image, layer, pixels);
    invalidate_image(image);
    waitwhilerender(image);
    const timagerecord& r = image_table[image];
    ASSERT_NE(r.histograms, nullptr);
    ASSERT_EQ(r.histograms->valid, -1);
    std::vector<int32_t> want(size_t(lay.channels) * 257, 0);
    for (size_t i = 0; i < pixels.size(); i += size_t(lay.bpp))
      for (int32_t ch = 0; ch < lay.channels; ++ch)
        ++want[size_t(257 * ch + pixels[i + size_t(lay.depth == 2 ? 2 * ch + 1 : ch)])];
    EXPECT_EQ(std::vector<int32_t>(r.histograms->counts, r.histograms->counts + want.size()), want);
    free_image(image);  // the slot is free again for the tests after this one
  }
}

}  // namespace
