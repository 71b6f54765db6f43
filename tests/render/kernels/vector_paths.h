// Shared by the tests of the vector rows: a fixture run once per vector path (skipped where the
// processor lacks it) that hands out that path's rows (its column over the paths below) and the
// plain ones, buffers placed at any
// byte offset with guard bytes behind them, and a comparison that names the first differing pixel.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "render/kernels/kernel_paths.h"

using tbytes = std::vector<uint8_t>;

class VectorPath : public ::testing::TestWithParam<int32_t> {
 protected:
  const tkernelrows* vector = nullptr;
  const tkernelrows* plain = nullptr;
  tkernelrows rows{};

  void SetUp() override {
    init_lookup_tables();
    init_color_tables();
    if (best_kernel_path() < GetParam()) GTEST_SKIP() << "this processor has no such instruction set";
    select_kernel_path(GetParam());
    rows = kernel_rows();
    vector = &rows;
    plain = &scalar_kernel_rows();
  }
  void TearDown() override { select_kernel_path(best_kernel_path()); }
};

inline std::string path_name(const ::testing::TestParamInfo<int32_t>& info) {
  return kernel_path_name(info.param);
}

#define GAVRO_VECTOR_PATHS(suite) \
  INSTANTIATE_TEST_SUITE_P(Paths, suite, ::testing::Values(kernel_path_sse2, kernel_path_avx2, kernel_path_avx512), \
                           path_name)

// A copy of bytes starting offset bytes into its own block, with 64 guard bytes after it.
struct tplaced {
  std::vector<uint8_t> block;
  size_t offset = 0, size = 0;
  tplaced(const tbytes& bytes, size_t at) : block(at + bytes.size() + 64, 0xA5), offset(at), size(bytes.size()) {
    // An empty row has nil data, which memcpy may not be given even for no bytes.
    if (!bytes.empty()) std::memcpy(block.data() + at, bytes.data(), bytes.size());
  }
  uint8_t* data() { return block.data() + offset; }
};

// Empty when equal, else where the first difference lies (pixel of stride bytes), with both pixels.
inline std::string first_difference(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got, int stride) {
  if (want == got) return "";
  if (want.size() != got.size()) return "sizes differ";
  size_t k = 0;
  while (want[k] == got[k]) ++k;
  const size_t p = k / static_cast<size_t>(stride) * static_cast<size_t>(stride);
  std::string s = "pixel " + std::to_string(p / static_cast<size_t>(stride)) + " byte " + std::to_string(k - p) +
                  ": want";
  for (int i = 0; i < stride && p + i < want.size(); ++i) s += " " + std::to_string(want[p + i]);
  s += ", got";
  for (int i = 0; i < stride && p + i < got.size(); ++i) s += " " + std::to_string(got[p + i]);
  return s;
}

// HDR pixels (three floats, then t) of two results: where both hold a NaN in the same channel, got
// takes want's bytes. When both operands of a sum are NaN, the one an instruction keeps follows its
// operand order, which the compiler picks for the plain rule (the sanitizer build's code orders its
// last sum the other way round): a NaN must stay a NaN, but its sign and payload are no part of
// the rows' result.
inline void same_hdr_nans(const uint8_t* want, uint8_t* got, size_t count) {
  for (size_t k = 0; k < count; ++k)
    for (size_t ch = 0; ch < 3; ++ch) {
      float w, g;
      std::memcpy(&w, want + 16 * k + 4 * ch, 4);
      std::memcpy(&g, got + 16 * k + 4 * ch, 4);
      if (w != w && g != g) std::memcpy(got + 16 * k + 4 * ch, &w, 4);
    }
}

// Two blend rows run on copies of one layer placed at byte `at` over one composite (placed at another
// offset): empty when they leave the same layer bytes, else the first differing pixel of stride bytes.
inline std::string compare_blend_rows(tblendrowproc want_row, tblendrowproc got_row, const tbytes& layer,
                                      const tbytes& composite, int32_t x, int32_t y, int32_t count, size_t at,
                                      int stride) {
  tplaced want(layer, at), got(layer, at), c(composite, (at * 7) % 32);
  want_row(want.data(), c.data(), x, y, count);
  got_row(got.data(), c.data(), x, y, count);
  return first_difference(want.block, got.block, stride);
}

// The row lengths the rows are tried on: every length to 67 (every tail after whole vectors, several
// vectors) and a row of 4000.
inline std::vector<int32_t> row_lengths() {
  std::vector<int32_t> v;
  for (int32_t n = 1; n <= 67; ++n) v.push_back(n);
  v.push_back(4000);
  return v;
}

inline tbytes random_bytes(size_t n, std::mt19937& rng) {
  tbytes b(n);
  for (auto& v : b) v = static_cast<uint8_t>(rng());
  return b;
}
