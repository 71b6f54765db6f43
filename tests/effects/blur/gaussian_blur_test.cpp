// Gaussian blur: its kernel's taps and weights against the Gaussian's formula worked out here in
// double precision; each layout against a plain convolution with the formula's weights (within one
// level, since the program weighs in single precision), every instruction path and thread count
// giving the same bytes; uniform areas at every border, HDR values above 1.0, and a stop in either
// pass.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "blur_fixture.h"
#include "os/rounding.h"
#include "render/kernels/kernel_paths.h"

namespace {

TEST(GaussianKernel, RadiusGivesItsNumberOfTaps) {
  for (const auto& [radius, taps] : {std::pair{1, 3}, {40, 23}, {100, 61}, {500, 199}}) {
    float k[blur_kernel_taps];
    EXPECT_EQ(2 * build_blur_kernel(radius, k) + 1, taps) << radius;
  }
}

// The Gaussian's weights from its definition: the standard deviation is radius / 10 pixels, the
// weight of offset i (-100..100) is exp(-i^2 / 2 sigma^2), all of them normalised to a sum of 1; the
// reach n is where the tails, summed pairwise from the outside in, come to 1/510; the weights of
// -n..n other than the centre are normalised once more over -n..n.
struct tformulakernel {
  int32_t reach = 1;
  std::array<double, blur_kernel_taps> w{};  // offset i at i + 100
  double at(int32_t i) const { return w[size_t(i + blur_kernel_centre)]; }
};

tformulakernel formula_kernel(int32_t radius) {
  tformulakernel k;
  const double sigma = radius / 10.0;
  double sum = 0;
  for (int32_t i = -blur_kernel_centre; i <= blur_kernel_centre; ++i)
    sum += k.w[size_t(i + blur_kernel_centre)] = std::exp(-double(i) * i / (2 * sigma * sigma));
  for (double& v : k.w) v /= sum;
  double tail = 0;
  k.reach = blur_kernel_centre;
  while (tail < 1.0 / 510 && k.reach > 1) tail += 2 * k.at(k.reach--);
  double kept = 0;
  for (int32_t j = -k.reach; j <= k.reach; ++j) kept += k.at(j);
  for (int32_t j = -k.reach; j <= k.reach; ++j)
    if (j != 0) k.w[size_t(j + blur_kernel_centre)] /= kept;
  return k;
}

TEST(GaussianKernel, WeightsFollowTheFormula) {
  for (const int32_t radius : {1, 7, 40, 100, 137, 500, 1000}) {
    SCOPED_TRACE("radius " + std::to_string(radius));
    const tformulakernel f = formula_kernel(radius);
    float k[blur_kernel_taps];
    ASSERT_EQ(build_blur_kernel(radius, k), f.reach);
    for (int32_t j = -f.reach; j <= f.reach; ++j)
      EXPECT_NEAR(k[j + blur_kernel_centre], f.at(j), 1e-5 * f.at(j) + 1e-9) << "offset " << j;
  }
}

// The plain convolution of one line of n pixels of the layout with the formula's weights, in place.
void reference_line(const ttestlayout& lay, uint8_t* line, int32_t n, int32_t stride, const tformulakernel& k) {
  std::vector<uint8_t> src(size_t(n) * lay.bpp);
  for (int32_t i = 0; i < n; ++i) std::memcpy(&src[size_t(i) * lay.bpp], line + int64_t(i) * stride, lay.bpp);
  const bool hdr = lay.model == color_model_hdr, lab = lay.model == color_model_lab;
  for (int32_t i = 0; i < n; ++i) {
    double sum[5] = {0, 0, 0, 0, 0};
    for (int32_t j = -k.reach; j <= k.reach; ++j) {
      const uint8_t* p = &src[size_t(std::clamp(i + j, 0, n - 1)) * lay.bpp];
      for (int32_t c = 0; c < lay.channels; ++c) {
        if (hdr) {
          float v;
          std::memcpy(&v, p + 4 * c, 4);
          sum[c] += k.at(j) * v;
        } else {
          sum[c] += k.at(j) * (lab && c > 0 ? double(int8_t(p[c])) : double(p[c]));
        }
      }
      sum[4] += k.at(j) * double(255 - p[lay.t]);
    }
    uint8_t* o = line + int64_t(i) * stride;
    for (int32_t c = 0; c < lay.channels; ++c) {
      if (hdr) {
        const float v = float(sum[c]);
        std::memcpy(o + 4 * c, &v, 4);
      } else if (lab && c > 0) {
        o[c] = uint8_t(int8_t(round_even_clamped(sum[c], -128, 127)));
      } else {
        o[c] = sum[c] >= 255.0 ? 255 : round_byte(sum[c]);
      }
    }
    o[lay.t] = sum[4] >= 255.0 ? 0 : uint8_t(255 - round_int(sum[4]));
  }
}

// Rows, then columns, of the whole picture (bytes of width x height pixels).
std::vector<uint8_t> reference_blur(const ttestlayout& lay, std::vector<uint8_t> bytes, int32_t width,
                                    int32_t height, int32_t radius) {
  const tformulakernel k = formula_kernel(radius);
  for (int32_t y = 0; y < height; ++y) reference_line(lay, &bytes[size_t(y) * width * lay.bpp], width, lay.bpp, k);
  for (int32_t x = 0; x < width; ++x) reference_line(lay, &bytes[size_t(x) * lay.bpp], height, width * lay.bpp, k);
  return bytes;
}

// The pixels agree with the reference within a level of each 8-bit channel and of the
// transparency, and within a ten-thousandth of each HDR value.
::testing::AssertionResult near_reference(const ttestlayout& lay, const std::vector<uint8_t>& got,
                                          const std::vector<uint8_t>& expected) {
  if (got.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
  const bool hdr = lay.model == color_model_hdr, lab = lay.model == color_model_lab;
  for (size_t i = 0; i < got.size(); i += size_t(lay.bpp)) {
    for (int32_t c = 0; c < lay.channels; ++c) {
      bool near;
      if (hdr) {
        float a, b;
        std::memcpy(&a, &got[i + 4 * size_t(c)], 4);
        std::memcpy(&b, &expected[i + 4 * size_t(c)], 4);
        near = std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b));
      } else if (lab && c > 0) {
        near = std::abs(int8_t(got[i + size_t(c)]) - int8_t(expected[i + size_t(c)])) <= 1;
      } else {
        near = std::abs(got[i + size_t(c)] - expected[i + size_t(c)]) <= 1;
      }
      if (!near) return ::testing::AssertionFailure() << "pixel " << i / size_t(lay.bpp) << ", channel " << c;
    }
    if (std::abs(got[i + size_t(lay.t)] - expected[i + size_t(lay.t)]) > 1)
      return ::testing::AssertionFailure() << "pixel " << i / size_t(lay.bpp) << ", transparency "
                                           << int(got[i + size_t(lay.t)]) << " for " << int(expected[i + size_t(lay.t)]);
  }
  return ::testing::AssertionSuccess();
}

TEST_F(BlurTest, EveryLayoutIsTheFormulasConvolutionAlikeOnEveryPathAndThreadCount) {
  const int32_t layouts[] = {0, 1, 2, 8};  // RGB, Lab, CMYK and HDR
  for (const int32_t which : layouts) {
    const ttestlayout& lay = test_layouts[which];
    // Also a layer lower than the kernel's reach and narrower than a strip of columns.
    for (const auto [radius, w, h] : {std::array<int32_t, 3>{1, 150, 70}, {40, 150, 70}, {137, 150, 70},
                                      {137, 37, 4}, {40, 600, 2}}) {
      SCOPED_TRACE(std::string(lay.name) + " radius " + std::to_string(radius) + " size " + std::to_string(w) + "x" +
                   std::to_string(h));
      const int32_t image = random_image(lay, w, h, uint32_t(radius + which));
      const std::vector<uint8_t> source = pixels(image);
      std::vector<uint8_t> first;
      for (const int32_t path : {int32_t(kernel_path_sse2), best_kernel_path()})
        for (const int32_t threads : {1, 4}) {
          SCOPED_TRACE(std::string(kernel_path_name(select_kernel_path(path))) + " threads " + std::to_string(threads));
          set_pixels(image, source);
          blur_thread_count = threads;
          run_direct(sub_gaussian, image, {radius});
          std::vector<uint8_t> got = pixels(image);
          if (first.empty()) first = got;
          else EXPECT_EQ(got, first) << "every path and thread count gives the same bytes";
        }
      std::vector<uint8_t> expected = reference_blur(lay, source, w, h, radius);
      if (lay.model == color_model_cmyk || lay.model == color_model_hdr) {
        // The spare bytes keep the source's; compare only what the effect computes.
        for (size_t i = 0; i < first.size(); i += lay.bpp)
          for (int32_t b = lay.t + 1; b < lay.bpp; ++b) expected[i + b] = first[i + b];
      }
      EXPECT_TRUE(near_reference(lay, first, expected));
    }
  }
  select_kernel_path(best_kernel_path());
}

// A layer one to three strips of columns wide and many times the kernel's reach tall: on several
// threads its strips are cut across into segments of rows (of uneven heights here), each reading the
// rows beyond its cuts as the row pass left them. Every thread count gives the one-thread bytes.
TEST_F(BlurTest, ColumnsCutIntoSegmentsGiveTheOneThreadBytes) {
  for (const int32_t which : {0, 1, 2, 8}) {  // RGB, Lab, CMYK and HDR
    const ttestlayout& lay = test_layouts[which];
    for (const int32_t radius : {40, 137}) {
      SCOPED_TRACE(std::string(lay.name) + " radius " + std::to_string(radius));
      constexpr int32_t w = 300, h = 1001;
      const int32_t image = random_image(lay, w, h, uint32_t(radius + which));
      const std::vector<uint8_t> source = pixels(image);
      std::vector<uint8_t> one;
      for (const int32_t threads : {1, 3, 8}) {
        set_pixels(image, source);
        blur_thread_count = threads;
        run_direct(sub_gaussian, image, {radius});
        if (threads == 1) one = pixels(image);
        else EXPECT_EQ(pixels(image), one) << threads << " threads";
      }
      EXPECT_NE(one, source);
    }
  }
}

TEST_F(BlurTest, AUniformAreaStaysUniformAtEveryBorderAndHdrKeepsValuesAboveOne) {
  const int32_t image = rgb_of(64, 48, std::vector<uint8_t>(64 * 48 * 4, 0));
  std::vector<uint8_t> uniform(64 * 48 * 4);
  for (size_t i = 0; i < uniform.size(); i += 4) {
    uniform[i] = 200;
    uniform[i + 1] = 17;
    uniform[i + 2] = 99;
    uniform[i + 3] = 40;
  }
  set_pixels(image, uniform);
  tpluginapi api;
  make_record(api, sub_gaussian, image);
  set_options(api, sub_gaussian, {100});
  api.x1 = 5, api.y1 = 3, api.x2 = 50, api.y2 = 40;  // an inner rectangle: its own borders repeat
  start(sub_gaussian);
  EXPECT_EQ(pixels(image), uniform);
  free_plugin_options(api);

  const int32_t hdr = random_image(test_layouts[8], 40, 30);
  std::vector<uint8_t> bright = pixels(hdr);
  for (size_t i = 0; i < bright.size(); i += 16) {
    const float v[3] = {1.75f, 3.5f, 1.0625f};
    std::memcpy(&bright[i], v, 12);
    bright[i + 12] = 0;
  }
  set_pixels(hdr, bright);
  run_direct(sub_gaussian, hdr, {300});
  const std::vector<uint8_t> after = pixels(hdr);
  for (size_t i = 0; i < after.size(); i += 16) {
    float v[3];
    std::memcpy(v, &after[i], 12);
    ASSERT_GT(v[0], 1.7f);
    ASSERT_GT(v[1], 3.4f);
    ASSERT_GT(v[2], 1.0f);
    ASSERT_EQ(after[i + 12], 0);
  }
}

// The run's progress position from which on the record's cancel flag is set (with several threads
// the worker's own thread reports only the positions it takes).
std::atomic<int32_t> cancel_at{-1};
tpluginapi* cancelled_record = nullptr;
void cancel_progress(int32_t done, int32_t) {
  if (done >= cancel_at) plugin_store(cancelled_record->cancel, -1);
}

TEST_F(BlurTest, AStopInEitherPassLeavesTheLayerUnchanged) {
  // Row pass (positions below the height) and column pass (from the height on), one thread and four.
  for (const int32_t threads : {1, 4}) {
    for (const int32_t at : {0, 20, 59, 60, 100, 149}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, stop at " + std::to_string(at));
      const int32_t image = rgb_image(90, 60, uint32_t(at));
      const std::vector<uint8_t> before = pixels(image);
      tpluginapi api;
      make_record(api, sub_gaussian, image);
      set_options(api, sub_gaussian, {40});
      blur_thread_count = threads;
      cancelled_record = &api;
      cancel_at = at;
      api.progress = cancel_progress;
      start(sub_gaussian);
      EXPECT_TRUE(poll(sub_gaussian));
      EXPECT_EQ(pixels(image), before);
      EXPECT_EQ(fx_blocks, 0);
      EXPECT_EQ(fx_buffers, 0);
      free_plugin_options(api);
    }
  }
}

// Progress runs one counter through both passes up to width + height.
std::vector<std::pair<int32_t, int32_t>> progress_calls;
void note_progress(int32_t done, int32_t total) { progress_calls.emplace_back(done, total); }

TEST_F(BlurTest, ProgressCountsRowsThenColumnsOfOneCounter) {
  const int32_t image = rgb_image(70, 20);
  tpluginapi api;
  make_record(api, sub_gaussian, image);
  set_options(api, sub_gaussian, {40});
  api.progress = note_progress;
  progress_calls.clear();
  blur_thread_count = 1;
  start(sub_gaussian);
  ASSERT_EQ(progress_calls.size(), 90u);
  for (int32_t i = 0; i < 90; ++i) EXPECT_EQ(progress_calls[size_t(i)], std::make_pair(i, 90));
  free_plugin_options(api);
}

}  // namespace

// Eight workers on a layer of many pages (and a work buffer as large) under a memory limit of
// sixteen pages, so rows are copied side by side while pages go out and come back: the layer equals
// the one-thread blur byte for byte. Run under ThreadSanitizer too (GAVRO_TSAN=ON).
TEST_F(BlurTest, EightWorkersGiveTheOneThreadLayerWhilePagesGoOutAndComeBack) {
  const int32_t w = 1100, h = 700;  // 3 pages across, 6 page rows: 18 pages a buffer
  const int32_t one = rgb_image(w, h, 7), eight = rgb_image(w, h, 7);
  vbuffer_memory_limit = 16 * int64_t(vbuffer_page_size);
  const int64_t writes = vbuffer_swap_writes;
  blur_thread_count = 1;
  run_direct(sub_gaussian, one, {40});
  blur_thread_count = 8;
  run_direct(sub_gaussian, eight, {40});
  EXPECT_GT(vbuffer_swap_writes, writes) << "pages went out meanwhile";
  EXPECT_EQ(pixels(eight), pixels(one));
  EXPECT_NE(pixels(eight), pixels(rgb_image(w, h, 7))) << "blurred";
}
