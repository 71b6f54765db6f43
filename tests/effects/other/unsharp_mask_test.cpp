// Unsharp mask: Amount 25 keeps the colours and gives an opaque layer transparency 2, a spike
// changes exactly the pixels the default kernel reaches (offsets -2..2), Radius 1 keeps the layer,
// a stop in either blur pass leaves the layer byte for byte, CMYK and HDR against a plain scalar
// version of the effect written here, and the same bytes on one thread and on many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/kernels/plane_blur.h"
#include "other_fixture.h"

namespace {

TEST_F(OtherTest, UnsharpAmount25KeepsTheColoursAndBlursTheTransparency) {
  std::vector<uint8_t> bytes = [] {
    std::mt19937 rng(3);
    std::vector<uint8_t> out;
    for (int32_t i = 0; i < 21 * 14; ++i) out.insert(out.end(), {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 0});
    return out;
  }();
  const int32_t image = rgb_of(21, 14, bytes);
  run_direct(sub_unsharp, image, {25, 10});
  const std::vector<uint8_t> after = pixels(image);
  for (size_t i = 0; i < bytes.size(); i += 4) {
    ASSERT_TRUE(std::equal(bytes.begin() + long(i), bytes.begin() + long(i) + 3, after.begin() + long(i))) << i / 4;
    // The kept weights sum to about 0.9963: 255 x 0.9963 rounds to 254 in each pass.
    ASSERT_EQ(after[i + 3], 2) << i / 4;
  }
}

// A 255 spike on 128 at Amount 50 (k = 2): within two pixels of the spike along its row and column
// the blurred copy is brighter than 128, so the pixel is pushed below it; three and more away it
// is 128 again.
TEST_F(OtherTest, UnsharpDefaultRadiusReachesTwoPixels) {
  constexpr int32_t w = 15, h = 15;
  std::vector<uint8_t> bytes = flat(w, h, {128, 128, 128, 0});
  std::fill_n(bytes.begin() + (7 * w + 7) * 4, 3, 255);
  const int32_t image = rgb_of(w, h, bytes);
  run_direct(sub_unsharp, image, {50, 10});
  const std::vector<uint8_t> after = pixels(image);
  for (int32_t d = -7; d <= 7; ++d) {
    if (d == 0) continue;
    const uint8_t along_row = after[size_t(7 * w + 7 + d) * 4], along_column = after[size_t((7 + d) * w + 7) * 4];
    if (std::abs(d) <= 2) {
      EXPECT_LT(along_row, 128) << d;
      EXPECT_LT(along_column, 128) << d;
    } else {
      EXPECT_EQ(along_row, 128) << d;
      EXPECT_EQ(along_column, 128) << d;
    }
  }
  EXPECT_EQ(after[size_t(7 * w + 7) * 4], 255);
  float k[blur_kernel_taps];
  EXPECT_EQ(build_blur_kernel(10, k), 2) << "the weights the effect blurs with reach -2..2";
}

// Radius 1 (standard deviation 0.1): the outer taps weigh about 2e-22, so the blurred copy is the
// layer itself and any Amount gives it back.
TEST_F(OtherTest, UnsharpRadiusOneLeavesAnOpaqueLayerAsItWas) {
  std::vector<uint8_t> bytes = flat(17, 9, {0, 0, 0, 0});
  std::mt19937 rng(8);
  for (size_t i = 0; i < bytes.size(); i += 4)
    for (int32_t c = 0; c < 3; ++c) bytes[i + size_t(c)] = uint8_t(rng());
  const int32_t image = rgb_of(17, 9, bytes);
  run_direct(sub_unsharp, image, {100, 1});
  EXPECT_EQ(pixels(image), bytes);
  float k[blur_kernel_taps];
  EXPECT_EQ(build_blur_kernel(1, k), 1) << "three taps";
}

TEST_F(OtherTest, UnsharpStoppedInEitherPassLeavesTheLayerUntouched) {
  constexpr int32_t w = 40, h = 30;
  // Progress counts the rows (0 .. h - 1), then the columns (h .. h + w - 1).
  for (const int32_t step : {5, h + 7}) {
    SCOPED_TRACE(step);
    const int32_t image = rgb_image(w, h, 12);
    const std::vector<std::string> before = image_digests(image);
    tpluginapi api;
    make_record(api, sub_unsharp, image);
    set_options(api, sub_unsharp, {80, 30});
    fx_stop_run_at(api, step);
    finish(api, sub_unsharp);
    fx_stop_record = nullptr;
    EXPECT_EQ(image_digests(image), before);
  }
}

// ---- The scalar version: the blur's weights from the program's one builder, everything else as
// the effect is defined, one value at a time ----

struct tlayoutref {
  int32_t bpp, colours, t;
  bool hdr;
};

// Channel c (0 .. colours - 1 colours, colours: the opacity) of a pixel as a float.
float ref_value(const tlayoutref& l, const uint8_t* p, int32_t c) {
  if (c == l.colours) return float(255 - p[l.t]);
  if (!l.hdr) return float(p[c]);
  float v;
  std::memcpy(&v, p + c * 4, 4);
  return v;
}

void ref_store(const tlayoutref& l, uint8_t* p, int32_t c, float sum) {
  if (c == l.colours) {
    const bool full = l.hdr ? sum > 255.0f : sum >= 255.0f;
    p[l.t] = full ? 0 : uint8_t(255 - std::lrint(sum));
  } else if (l.hdr) {
    std::memcpy(p + c * 4, &sum, 4);
  } else {
    p[c] = sum >= 255.0f ? 255 : uint8_t(std::lrint(sum));
  }
}

// One pass over lines of n pixels, stride apart in pixels, taps clamped to the line's ends.
void ref_pass(const tlayoutref& l, std::vector<uint8_t>& px, int32_t lines, int32_t n, int32_t line_step,
              int32_t stride, const float* k, int32_t u) {
  std::vector<uint8_t> source = px;
  for (int32_t line = 0; line < lines; ++line)
    for (int32_t i = 0; i < n; ++i) {
      uint8_t* out = &px[size_t(line * line_step + i * stride) * size_t(l.bpp)];
      for (int32_t c = 0; c <= l.colours; ++c) {
        float sum = 0;
        for (int32_t j = -u; j <= u; ++j) {
          const int32_t at = std::clamp(i + j, 0, n - 1);
          sum = sum + k[j] * ref_value(l, &source[size_t(line * line_step + at * stride) * size_t(l.bpp)], c);
        }
        ref_store(l, out, c, sum);
      }
    }
}

std::vector<uint8_t> ref_unsharp(const tlayoutref& l, const std::vector<uint8_t>& in, int32_t w, int32_t h,
                                 int32_t amount, int32_t radius) {
  float weights[blur_kernel_taps];
  const int32_t u = build_blur_kernel(radius, weights);
  const float* k = weights + blur_kernel_centre;
  std::vector<uint8_t> blurred = in;
  ref_pass(l, blurred, h, w, w, 1, k, u);  // rows
  ref_pass(l, blurred, w, h, 1, w, k, u);  // columns
  const float factor = float(amount) / 25.0f;
  std::vector<uint8_t> out = blurred;
  for (int32_t i = 0; i < w * h; ++i) {
    const uint8_t* o = &in[size_t(i) * size_t(l.bpp)];
    uint8_t* p = &out[size_t(i) * size_t(l.bpp)];
    for (int32_t c = 0; c < l.colours; ++c) {
      if (l.hdr) {
        float a, b;
        std::memcpy(&a, o + c * 4, 4);
        std::memcpy(&b, p + c * 4, 4);
        const float v = float((double(a) - double(b)) * double(factor) + double(b));
        std::memcpy(p + c * 4, &v, 4);
      } else {
        const double v = (double(o[c]) - double(p[c])) * double(factor) + double(p[c]);
        p[c] = uint8_t(std::clamp(std::lrint(v), 0L, 255L));
      }
    }
  }
  return out;
}

TEST_F(OtherTest, UnsharpOnCmykAndHdrEqualsTheScalarVersion) {
  struct tcase {
    int32_t layout;
    tlayoutref ref;
    int32_t amount, radius;
  };
  const tcase cases[] = {
      {2, {8, 4, 4, false}, 50, 10}, {2, {8, 4, 4, false}, 90, 25}, {8, {16, 3, 12, true}, 50, 10},
      {8, {16, 3, 12, true}, 100, 33}, {0, {4, 3, 3, false}, 70, 18},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(std::string(test_layouts[c.layout].name) + " amount " + std::to_string(c.amount) + " radius " +
                 std::to_string(c.radius));
    constexpr int32_t w = 23, h = 17;
    const int32_t image = random_image(test_layouts[c.layout], w, h, uint32_t(c.amount + c.radius));
    const std::vector<uint8_t> before = pixels(image);
    run_direct(sub_unsharp, image, {c.amount, c.radius});
    const std::vector<uint8_t> expected = ref_unsharp(c.ref, before, w, h, c.amount, c.radius);
    const std::vector<uint8_t> after = pixels(image);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], expected[i]) << "byte " << i % c.ref.bpp << " of pixel " << i / c.ref.bpp;
  }
}

TEST_F(OtherTest, UnsharpGivesTheSameBytesOnOneThreadAndOnMany) {
  std::vector<std::vector<uint8_t>> results;
  for (const int32_t threads : {1, 4}) {
    effect_thread_count = blur_thread_count = threads;
    const int32_t image = rgb_image(301, 157, 21);
    run_direct(sub_unsharp, image, {60, 40});
    results.push_back(pixels(image));
  }
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
