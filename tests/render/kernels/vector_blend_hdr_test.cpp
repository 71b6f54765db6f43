// The vector HDR blend rows of each instruction-set path against the plain rows, byte for byte: every
// pair of awkward floats (zeros of both signs, subnormals, the largest and smallest normals, the
// infinities, NaN, values at the formulas' own edges 0 and 1) and random pictures' floats, under
// every code with a float formula, with random transparency words that must come back untouched;
// then random rows of every length from 1 to 67 and of 4000 pixels at every byte offset.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "image/records/blend_codes.h"
#include "render/kernels/blend_frame.h"
#include "render/kernels/blend_kernels.h"
#include "vector_paths.h"

namespace {

class VectorBlendHdr : public VectorPath {};
GAVRO_VECTOR_PATHS(VectorBlendHdr);

const int32_t vbh_codes[] = {blend_multiply,  blend_screen,     blend_difference, blend_negation,
                             blend_average,   blend_lighten,    blend_darken,     blend_colordodge,
                             blend_colorburn, blend_addition,   blend_subtraction, blend_color};

const float vbh_inf = std::numeric_limits<float>::infinity();
const float vbh_awkward[] = {0.0f,        -0.0f,      1.0f,         -1.0f,         0.5f,       2.0f,
                             1.0000001f,  0.99999994f, 1e-45f,      -1e-45f,       1e-40f,     1.17549435e-38f,
                             3.4028235e38f, -3.4028235e38f, 1.8446744e19f, vbh_inf, -vbh_inf,
                             std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};

void vbh_put(tbytes& row, size_t pixel, int ch, float v) { std::memcpy(&row[16 * pixel + 4 * ch], &v, 4); }

std::string vbh_compare(tblendrowproc want_row, tblendrowproc got_row, const tbytes& layer, const tbytes& composite,
                          int32_t x, int32_t y, int32_t count, size_t at = 0) {
  return compare_blend_rows(want_row, got_row, layer, composite, x, y, count, at, 16);
}

// Pixel k pairs awkward value k mod n in the layer with k / n in the composite in red, the other way
// round in green, and random floats of pictures (0..4) against awkward ones in blue; the Color rule
// reads the composite's mean, so every awkward value reaches it too.
TEST_P(VectorBlendHdr, EveryPairOfAwkwardFloatsUnderEveryCode) {
  constexpr size_t n = std::size(vbh_awkward);
  std::mt19937 rng(1719);
  for (int round = 0; round < 4; ++round) {
    const size_t count = n * n + round;  // and an odd length with a tail
    tbytes layer(count * 16), composite(count * 16);
    for (size_t k = 0; k < count; ++k) {
      const float a = vbh_awkward[k % n], b = vbh_awkward[(k / n) % n], r = float(rng() % 40000) / 10000.0f;
      vbh_put(layer, k, 0, a), vbh_put(composite, k, 0, b);
      vbh_put(layer, k, 1, b), vbh_put(composite, k, 1, a);
      vbh_put(layer, k, 2, round % 2 ? r : a), vbh_put(composite, k, 2, round % 2 ? a : r);
      for (tbytes* row : {&layer, &composite}) {
        const uint32_t w = rng();
        std::memcpy(&(*row)[16 * k + 12], &w, 4);
      }
    }
    for (int32_t code : vbh_codes) {
      ASSERT_NE(vector->blend_hdr[code], nullptr) << code;
      ASSERT_EQ(vbh_compare(plain->blend_hdr[code], vector->blend_hdr[code], layer, composite, 3, 5,
                            static_cast<int32_t>(count)),
                "")
          << "code " << code << ", round " << round;
    }
  }
}

TEST_P(VectorBlendHdr, RandomRowsOfEveryLengthAtEveryAlignment) {
  std::mt19937 rng(2929);
  for (int32_t code : vbh_codes)
    for (int32_t n : row_lengths())
      for (size_t at = 0; at < 32; at += (n > 67 ? 1 : 3)) {
        tbytes layer = random_bytes(static_cast<size_t>(n) * 16, rng), composite = random_bytes(layer.size(), rng);
        for (tbytes* row : {&layer, &composite})
          for (size_t k = 0; k < static_cast<size_t>(n); ++k)
            for (int ch = 0; ch < 3; ++ch)
              if (rng() % 4 != 0)  // else the random bits: NaNs and infinities among them
                vbh_put(*row, k, ch, rng() % 8 == 0 ? vbh_awkward[rng() % std::size(vbh_awkward)]
                                                    : float(rng() % 30000) / 10000.0f - 0.5f);
        const int32_t x = static_cast<int32_t>(rng() % 100), y = static_cast<int32_t>(rng() % 100);
        ASSERT_EQ(vbh_compare(plain->blend_hdr[code], vector->blend_hdr[code], layer, composite, x, y, n, at), "")
            << "code " << code << ", " << n << " pixels at offset " << at;
      }
}

// The kernel callers reach goes through the path's table: the vector row where it has one, the plain
// Chessboard where it has none, and the row is then what the plain kernel makes of it.
TEST_P(VectorBlendHdr, TheKernelOfThePathInUseGivesThePlainRows) {
  ASSERT_EQ(select_kernel_path(GetParam()), GetParam());
  EXPECT_EQ(kernel_rows().blend_hdr[blend_screen], vector->blend_hdr[blend_screen]);
  EXPECT_EQ(kernel_rows().blend_hdr[blend_chessboard], plain->blend_hdr[blend_chessboard]);
  EXPECT_EQ(kernel_rows().blend_hdr[blend_overlay], nullptr);
  std::mt19937 rng(77);
  constexpr int32_t n = 9;
  tbytes layer(n * 16), composite(n * 16);
  for (int32_t k = 0; k < n; ++k)
    for (int ch = 0; ch < 3; ++ch) {
      vbh_put(layer, static_cast<size_t>(k), ch, vbh_awkward[rng() % std::size(vbh_awkward)]);
      vbh_put(composite, static_cast<size_t>(k), ch, float(k + ch) / 4.0f);
    }
  for (int32_t code : {blend_multiply, blend_chessboard, blend_overlay}) {
    tbytes want = layer, got = layer;
    plain->blend_hdr[code] ? plain->blend_hdr[code](want.data(), composite.data(), 0, 1, n) : void();
    blendrow_hdr(0, got.data(), composite.data(), 0, 1, n, code);
    EXPECT_EQ(first_difference(want, got, 16), "") << "code " << code;
  }
  // Multiply of 0.5 by 3 is 1.5 in every colour lane of four pixels (a worked value, not just
  // agreement); the transparency words stay.
  tbytes four_l(64, 0), four_c(64, 0);
  for (size_t k = 0; k < 4; ++k) {
    for (int ch = 0; ch < 3; ++ch) vbh_put(four_l, k, ch, 0.5f), vbh_put(four_c, k, ch, 3.0f);
    four_l[16 * k + 12] = static_cast<uint8_t>(40 + k);
  }
  blendrow_hdr(0, four_l.data(), four_c.data(), 0, 0, 4, blend_multiply);
  for (size_t k = 0; k < 4; ++k) {
    for (int ch = 0; ch < 3; ++ch) {
      float out = 0;
      std::memcpy(&out, &four_l[16 * k + 4 * ch], 4);
      EXPECT_EQ(out, 1.5f) << k << " " << ch;
    }
    EXPECT_EQ(four_l[16 * k + 12], 40 + k);
  }
}

}  // namespace
