// Gaussian blur: its kernel's taps, each layout against a plain scalar convolution written here
// (8-bit products looked up in a table of v x k[j], taps in order -u..u, borders repeated), one
// thread and several alike, uniform areas at every border, HDR values above 1.0, and a stop in
// either pass.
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

// The plain convolution of one line of n pixels of the layout, in place.
void reference_line(const ttestlayout& lay, uint8_t* line, int32_t n, int32_t stride, const float* k, int32_t u,
                    const std::vector<float>& table) {
  std::vector<uint8_t> src(size_t(n) * lay.bpp);
  for (int32_t i = 0; i < n; ++i) std::memcpy(&src[size_t(i) * lay.bpp], line + int64_t(i) * stride, lay.bpp);
  const bool hdr = lay.model == color_model_hdr, lab = lay.model == color_model_lab;
  for (int32_t i = 0; i < n; ++i) {
    float sum[5] = {0, 0, 0, 0, 0};
    for (int32_t j = -u; j <= u; ++j) {
      const uint8_t* p = &src[size_t(std::clamp(i + j, 0, n - 1)) * lay.bpp];
      for (int32_t c = 0; c < lay.channels; ++c) {
        if (hdr) {
          float v;
          std::memcpy(&v, p + 4 * c, 4);
          sum[c] += k[j] * v;
        } else if (lab && c > 0) {
          sum[c] += float(int8_t(p[c])) * k[j];
        } else {
          sum[c] += table[size_t(j + 128) * 256 + p[c]];
        }
      }
      sum[4] += hdr ? k[j] * float(255 - p[lay.t]) : table[size_t(j + 128) * 256 + (255 - p[lay.t])];
    }
    uint8_t* o = line + int64_t(i) * stride;
    for (int32_t c = 0; c < lay.channels; ++c) {
      if (hdr) std::memcpy(o + 4 * c, &sum[c], 4);
      else if (lab && c > 0) o[c] = uint8_t(int8_t(round_even_clamped(sum[c], -128, 127)));
      else o[c] = sum[c] >= 255.0f ? 255 : round_byte(sum[c]);
    }
    const bool full = hdr ? sum[4] > 255.0f : sum[4] >= 255.0f;
    o[lay.t] = full ? 0 : uint8_t(255 - round_int(sum[4]));
  }
}

// Rows, then columns, of the whole picture (bytes of width x height pixels).
std::vector<uint8_t> reference_blur(const ttestlayout& lay, std::vector<uint8_t> bytes, int32_t width,
                                    int32_t height, int32_t radius) {
  float weights[blur_kernel_taps];
  const int32_t u = build_blur_kernel(radius, weights);
  const float* k = weights + blur_kernel_centre;
  std::vector<float> table(256 * 256);
  for (int32_t j = -u; j <= u; ++j)
    for (int32_t v = 0; v < 256; ++v) table[size_t(j + 128) * 256 + v] = float(v) * k[j];
  for (int32_t y = 0; y < height; ++y)
    reference_line(lay, &bytes[size_t(y) * width * lay.bpp], width, lay.bpp, k, u, table);
  for (int32_t x = 0; x < width; ++x)
    reference_line(lay, &bytes[size_t(x) * lay.bpp], height, width * lay.bpp, k, u, table);
  return bytes;
}

TEST_F(BlurTest, EveryLayoutEqualsThePlainConvolutionThreadedAndSingleOnEveryPath) {
  const int32_t layouts[] = {0, 1, 2, 8};  // RGB, Lab, CMYK and HDR
  for (const int32_t path : {int32_t(kernel_path_sse2), best_kernel_path()})
  for (const int32_t which : layouts) {
    SCOPED_TRACE(kernel_path_name(select_kernel_path(path)));
    const ttestlayout& lay = test_layouts[which];
    for (const int32_t threads : {1, 4}) {
      // Also a layer lower than the kernel's reach and narrower than a strip of columns.
      for (const auto [radius, w, h] : {std::array<int32_t, 3>{1, 150, 70}, {40, 150, 70}, {137, 150, 70},
                                        {137, 37, 4}, {40, 600, 2}}) {
        SCOPED_TRACE(std::string(lay.name) + " threads " + std::to_string(threads) + " radius " +
                     std::to_string(radius) + " size " + std::to_string(w) + "x" + std::to_string(h));
        const int32_t image = random_image(lay, w, h, uint32_t(radius + which));
        const std::vector<uint8_t> expected = reference_blur(lay, pixels(image), w, h, radius);
        blur_thread_count = threads;
        run_direct(sub_gaussian, image, {radius});
        std::vector<uint8_t> got = pixels(image);
        if (lay.model == color_model_cmyk || lay.model == color_model_hdr) {
          // The spare bytes keep the source's; compare only what the effect computes.
          for (size_t i = 0; i < got.size(); i += lay.bpp)
            for (int32_t b = lay.t + 1; b < lay.bpp; ++b) got[i + b] = expected[i + b];
        }
        EXPECT_EQ(got, expected);
      }
    }
  }
  select_kernel_path(best_kernel_path());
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
      EXPECT_EQ(counted_blocks, 0);
      EXPECT_EQ(counted_buffers, 0);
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
