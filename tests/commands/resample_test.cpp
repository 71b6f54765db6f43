// Resampling of planes: box averages of whole blocks (the last destination column one source column
// only), the bilinear neighbours with their fall-backs to P00, 16-bit values kept exact, HDR colours
// unrounded, masks blended from their direct neighbours; and every layout, method and size against
// a reference written straight from the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "commands/geometry_fixture.h"
#include "commands/resample.h"
#include "image/records/pixel_rules.h"

namespace {

// The tests write small planes, run resample_plane on them and compare the bytes that come back.
// Named cases are worked out by hand, while the last test runs each layout, method and size
// against reference_pixel, which computes one destination pixel at a time from the rules. With a
// layout the plane holds pixels; without one it is a mask of one byte a unit and follows its own
// blending rule. The comparisons are exact, so the reference has to use the same float steps and
// truncations as the code under test.
class Resample : public GeometryDesktop {
 protected:
  // A plane of the bytes, w units a row.
  static tvbufferhandle plane_of(const tbytes& bytes, int32_t w, int32_t unit) {
    tvbufferhandle h = 0;
    // A function that returns a value cannot use the ASSERT macros, so the check here is an
    // EXPECT.
    EXPECT_TRUE(vbuffer_alloc(h, int64_t(bytes.size()), w * unit));
    write_plane(h, bytes);
    return h;
  }
  // The plane resampled to nw x nh.
  static tbytes resampled(const tbytes& bytes, int32_t w, int32_t h, int32_t nw, int32_t nh, int32_t method,
                          const ttestlayout* lay) {
    tpixellayout layout{};
    if (lay) { EXPECT_TRUE(pixel_layout(lay->model, lay->depth, layout)); }
    const int32_t unit = lay ? lay->bpp : 1;
    tvbufferhandle source = plane_of(bytes, w, unit), target = 0;
    EXPECT_TRUE(vbuffer_alloc(target, int64_t{nw} * nh * unit, nw * unit));
    EXPECT_TRUE(resample_plane(source, target, resample_geometry(w, h, nw, nh), method, lay ? &layout : nullptr,
                               lay ? lay->model : 0, nullptr, nullptr));
    // The bytes are copied out before the plane is freed.
    tbytes out = plane_bytes(target);
    vbuffer_free(source);
    vbuffer_free(target);
    return out;
  }
  // A gray8 pixel is two bytes, the value and its transparency; 0 makes it opaque. greys takes
  // every second byte back out.
  static tbytes grey_row(std::initializer_list<uint8_t> values) {
    tbytes p;
    for (uint8_t v : values) p.insert(p.end(), {v, 0});
    return p;
  }
  static std::vector<int> greys(const tbytes& p) {
    std::vector<int> v;
    for (size_t i = 0; i < p.size(); i += 2) v.push_back(p[i]);
    return v;
  }
};

const ttestlayout& layout_named(const char* name) {
  for (const ttestlayout& l : test_layouts)
    if (std::string(l.name) == name) return l;
  // An unknown name gives the first layout and no error, so names have to be spelt as in the
  // table.
  return test_layouts[0];
}

// ---- The reference: the rules as they are written, one destination pixel at a time ----

// Channel c (the transparency is c = channels): an integer of the depth's width, the transparency
// included (HDR: colours are floats, the transparency a byte at 12).
int32_t width_of(const ttestlayout& lay, int32_t c) { return lay.depth == 4 ? (c < lay.channels ? 4 : 1) : lay.depth; }
// The transparency has its own offset in the layout, as it need not follow directly after the
// colours.
uint8_t* place_of(const ttestlayout& lay, uint8_t* p, int32_t c) { return c == lay.channels ? p + lay.t : p + c * lay.depth; }
long double channel_of(const ttestlayout& lay, const uint8_t* p, int32_t c) {
  // The transparency is read as unsigned, whatever the colours of the model are.
  const bool is_signed = c < lay.channels && channel_is_signed(lay.model, c, lay.depth);
  return read_channel(place_of(lay, const_cast<uint8_t*>(p), c), width_of(lay, c), is_signed);
}

void reference_pixel(const ttestlayout& lay, const tbytes& src, int32_t w, int32_t h, int32_t nw, int32_t nh,
                     int32_t method, int32_t x, int32_t y, uint8_t* out) {
  // The scale and positions stay in float, because the truncation below decides which source
  // column is taken and another precision could tip it to the neighbour.
  const float lsx = float(nw) / float(w), lsy = float(nh) / float(h);
  const float xs = float(x) / lsx, ys = float(y) / lsy;
  const int32_t x0 = int32_t(xs), y0 = int32_t(ys);
  auto at = [&](int32_t px, int32_t py) { return src.data() + (size_t(py) * w + px) * lay.bpp; };
  // The whole pixel is copied first. That is the full result for remap_none, and for the other
  // methods it fills any bytes that belong to no channel.
  std::memcpy(out, at(x0, y0), size_t(lay.bpp));
  if (method == remap_none) return;
  for (int32_t c = 0; c <= lay.channels; ++c) {
    const bool is_signed = c < lay.channels && channel_is_signed(lay.model, c, lay.depth);
    const bool hdr_colour = lay.depth == 4 && c < lay.channels;
    uint8_t* o = place_of(lay, out, c);
    if (method == remap_bilinear) {
      // The neighbour lies half the shrink factor away, but at least one column. From 23 to 5
      // columns the factor 4.6 rounds to 5, and 5 / 2 gives a step of 2.
      const int32_t sx = std::max(1, int32_t(std::nearbyint(float(w) / float(nw))) / 2);
      const int32_t sy = std::max(1, int32_t(std::nearbyint(float(h) / float(nh))) / 2);
      const float dx = xs - float(x0), dy = ys - float(y0);
      const float p00 = float(channel_of(lay, at(x0, y0), c));
      // The three edge tests differ and must stay so. P10 stops short of the last column, P01 may
      // use the last row, and P11 may use the last column but not the last row. A neighbour that
      // is ruled out is replaced by P00.
      const float p10 = x0 + sx < w - 1 ? float(channel_of(lay, at(x0 + sx, y0), c)) : p00;
      const float p01 = y0 + sy <= h - 1 ? float(channel_of(lay, at(x0, y0 + sy), c)) : p00;
      const float p11 = y0 + sy < h - 1 && x0 + sx <= w - 1 ? float(channel_of(lay, at(x0 + sx, y0 + sy), c)) : p00;
      const float v = (1 - dx) * (1 - dy) * p00 + dx * (1 - dy) * p10 + (1 - dx) * dy * p01 + dx * dy * p11;
      write_channel(o, width_of(lay, c), is_signed, v);
      continue;
    }
    // The block ends just before the next destination pixel's start. From 10 to 3 columns, x = 0
    // gives trunc(3.33) - 1 = 2, so columns 0 to 2 are averaged. When enlarging, the result could
    // fall before x0, hence the max; the last destination column takes x0 alone.
    const int32_t xb = x == nw - 1 ? x0 : std::max(x0, int32_t(float(x + 1) / lsx) - 1);
    const int32_t yb = y == nh - 1 ? y0 : std::max(y0, int32_t(float(y + 1) / lsy) - 1);
    float fsum = 0;
    int64_t isum = 0;
    for (int32_t py = y0; py <= yb; ++py)
      for (int32_t px = x0; px <= xb; ++px) {
        const long double v = channel_of(lay, at(px, py), c);
        if (hdr_colour) fsum += float(v);
        else isum += int64_t(v);
      }
    const int64_t n = int64_t{xb - x0 + 1} * (yb - y0 + 1);
    if (hdr_colour) {
      const float v = fsum / float(n);
      std::memcpy(o, &v, 4);
    } else if (width_of(lay, c) == 1) {
      // Integer division drops the fraction, so 61 / 3 gives 20.
      o[0] = uint8_t(isum / n);
    } else {
      // The cast keeps the low 16 bits, so a negative average of a signed channel keeps its bit
      // pattern.
      const uint16_t v = uint16_t(isum / n);
      std::memcpy(o, &v, 2);
    }
  }
}

}  // namespace

TEST_F(Resample, BoxAverageOfTenIntoThreeTakesColumnsZeroToTwoThreeToFiveAndSix) {
  const tbytes row = grey_row({10, 20, 31, 40, 50, 61, 70, 80, 90, 100});
  // The blocks are columns 0 to 2, 3 to 5 and then 6 alone: 61 / 3 = 20, 151 / 3 = 50 and 70.
  // Columns 7 to 9 are not used.
  EXPECT_EQ(greys(resampled(row, 10, 1, 3, 1, remap_box, &layout_named("gray8"))),
            (std::vector<int>{(10 + 20 + 31) / 3, (40 + 50 + 61) / 3, 70}));
}

TEST_F(Resample, BilinearEnlargementOfATwoPixelLayerNeverTakesColumnOneAsP10) {
  // The scale is 2.5, so x / 2.5 gives 0, 0.4, 0.8, 1.2 and 1.6. Truncated, that is column 0 three
  // times and column 1 twice.
  const tbytes row = grey_row({10, 200});
  // x0 + 1 is never below w - 1: every destination pixel is its own P00, never a blend.
  EXPECT_EQ(greys(resampled(row, 2, 1, 5, 1, remap_bilinear, &layout_named("gray8"))),
            (std::vector<int>{10, 10, 10, 200, 200}));
  // Three columns do blend between columns 0 and 1.
  EXPECT_EQ(greys(resampled(grey_row({10, 200, 30}), 3, 1, 6, 1, remap_bilinear, &layout_named("gray8")))[1], 105);
}

TEST_F(Resample, SixteenBitValuesStayExactAndHdrColoursUnrounded) {
  const ttestlayout& g16 = layout_named("gray16");
  tbytes p;
  for (uint16_t v : {uint16_t(1000), uint16_t(3001), uint16_t(60000), uint16_t(7)}) {
    uint16_t t = 0;
    // The low byte goes first, and a transparency of 0 makes the pixel opaque.
    p.insert(p.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(t), 0});
  }
  // The first block holds columns 0 and 1, and 4001 / 2 gives 2000. The second starts at column 2
  // and is not widened, so the 7 in column 3 has no effect.
  const tbytes box = resampled(p, 4, 1, 2, 1, remap_box, &g16);
  uint16_t a, b;
  std::memcpy(&a, &box[0], 2);
  std::memcpy(&b, &box[4], 2);
  EXPECT_EQ(a, (1000 + 3001) / 2);
  EXPECT_EQ(b, 60000) << "the last destination column takes its own source column only";

  const ttestlayout& hdr = layout_named("hdr");
  tbytes h(3 * 16, 0);
  const float values[3] = {0.1f, 0.35f, 1.7f};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) std::memcpy(&h[size_t(i * 16 + c * 4)], &values[i], 4);
  const tbytes up = resampled(h, 3, 1, 6, 1, remap_bilinear, &hdr);
  float mid;
  // An HDR pixel is 16 bytes, so offset 16 is the second destination pixel, at source position
  // 0.5.
  std::memcpy(&mid, &up[16], 4);
  EXPECT_EQ(mid, 0.5f * 0.1f + 0.5f * 0.35f) << "halfway between columns 0 and 1, not rounded";
  const tbytes down = resampled(h, 3, 1, 1, 1, remap_box, &hdr);
  float mean;
  std::memcpy(&mean, &down[0], 4);
  EXPECT_EQ(mean, 0.1f) << "one destination pixel: the last column takes its own source column only";
  const tbytes two = resampled(h, 3, 1, 2, 1, remap_box, &hdr);
  std::memcpy(&mean, &two[0], 4);
  EXPECT_EQ(mean, 0.1f);  // x0 0, xb trunc(1 / (2/3)) - 1 = 0
}

TEST_F(Resample, MasksBlendTheirDirectNeighboursForEveryMethodButNone) {
  const tbytes mask{0, 100, 200, 250};
  tvbufferhandle source = 0, target = 0;
  ASSERT_TRUE(vbuffer_alloc(source, 4, 4));
  write_plane(source, mask);
  ASSERT_TRUE(vbuffer_alloc(target, 2, 2));
  // Shrinking 4 -> 2 by box average: the mask is not averaged over blocks but blended at x0 = 0, 2.
  ASSERT_TRUE(resample_plane(source, target, resample_geometry(4, 1, 2, 1), remap_box, nullptr, 0, nullptr, nullptr));
  // The positions are 0 and 2 with no fraction, so the values come through unchanged. Averaged
  // blocks would have given 50 for the first.
  EXPECT_EQ(plane_bytes(target), (tbytes{0, 200}));
  tvbufferhandle wide = 0;
  ASSERT_TRUE(vbuffer_alloc(wide, 8, 8));
  ASSERT_TRUE(resample_plane(source, wide, resample_geometry(4, 1, 8, 1), remap_bilinear, nullptr, 0, nullptr, nullptr));
  // The sixth value lies at 2.5 and is (200 + 250) / 2 = 225. A mask does blend with its last
  // column, which P10 of a pixel layout does not.
  EXPECT_EQ(plane_bytes(wide), (tbytes{0, 50, 100, 150, 200, 225, 250, 250})) << "the last column repeats itself";
  vbuffer_free(source);
  vbuffer_free(target);
  vbuffer_free(wide);
}

TEST_F(Resample, EveryLayoutMethodAndSizeFollowsTheRules) {
  struct tsize {
    int32_t w, h, nw, nh;
  };
  // The sizes cover shrinking and enlarging both ways, one side left unchanged, steps of more than
  // one column, and a single pixel with no neighbours.
  const tsize sizes[] = {{7, 5, 3, 2}, {7, 5, 16, 11}, {9, 8, 2, 1}, {5, 3, 5, 9}, {23, 4, 5, 4}, {1, 1, 3, 2}};
  for (const ttestlayout& lay : test_layouts)
    for (const tsize& s : sizes)
      for (const int32_t method : {remap_none, remap_bilinear, remap_box}) {
        const tbytes src = random_pixels(lay, int64_t{s.w} * s.h, rng);
        const tbytes got = resampled(src, s.w, s.h, s.nw, s.nh, method, &lay);
        tbytes want(static_cast<size_t>(int64_t{s.nw} * s.nh * lay.bpp));
        for (int32_t y = 0; y < s.nh; ++y)
          for (int32_t x = 0; x < s.nw; ++x)
            reference_pixel(lay, src, s.w, s.h, s.nw, s.nh, method, x, y, want.data() + (size_t(y) * s.nw + x) * lay.bpp);
        // Whole planes are compared, including bytes outside the channels. The first mismatch ends
        // the test, so one broken rule does not flood the output.
        ASSERT_EQ(got, want) << lay.name << " method " << method << " " << s.w << "x" << s.h << " -> " << s.nw << "x"
                             << s.nh;
      }
}
