// The display-row zoom routines: magnifying repeats pixels, reducing picks every step-th pixel or
// averages four samples per byte (rounding down), and the working rows grow to what is asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/kernels/zoom_rows.h"

namespace {

std::vector<uint32_t> counting(int32_t n, uint32_t base = 0x01020304u) {
  std::vector<uint32_t> row(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) row[static_cast<size_t>(i)] = base + static_cast<uint32_t>(i) * 0x01010101u;
  return row;
}

}  // namespace

TEST(ZoomRows, ZoomInRepeatsEachPixelFactorTimes) {
  const auto source = counting(3);
  std::vector<uint32_t> out(13, 0xDEADBEEFu);
  row_zoom_in(3, 4, source.data(), out.data());
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], source[static_cast<size_t>(i / 4)]) << i;
  EXPECT_EQ(out[12], 0xDEADBEEFu) << "nothing written past n x factor pixels";

  std::vector<uint32_t> copy(3, 0);
  row_zoom_in(3, 1, source.data(), copy.data());
  EXPECT_EQ(copy, source);
}

TEST(ZoomRows, ZoomOutKeepsEveryStepthPixel) {
  const auto source = counting(10);
  std::vector<uint32_t> out(6, 0xDEADBEEFu);
  row_zoom_out(5, 2, source.data(), out.data());
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(out[static_cast<size_t>(k)], source[static_cast<size_t>(2 * k)]);
  EXPECT_EQ(out[5], 0xDEADBEEFu);
}

// Four samples of every byte: pixels k x step and k x step + step / 2 of both rows.
TEST(ZoomRows, SmoothReductionAveragesFourSamplesPerByte) {
  std::vector<uint32_t> r1(16), r2(16);
  for (size_t i = 0; i < 16; ++i) {
    r1[i] = static_cast<uint32_t>(0x10203040u + i * 0x01030507u);
    r2[i] = static_cast<uint32_t>(0xF0E0D0C0u - i * 0x02040608u);
  }
  for (int32_t step : {2, 4, 6, 8}) {
    const int32_t count = 16 / step;
    std::vector<uint32_t> out(static_cast<size_t>(count) + 1, 0xDEADBEEFu);
    row_zoom_out_smooth(count, step, r1.data(), r2.data(), out.data());
    for (int32_t k = 0; k < count; ++k) {
      const size_t a = static_cast<size_t>(k * step), b = a + static_cast<size_t>(step / 2);
      uint32_t expected = 0;
      for (int byte = 0; byte < 4; ++byte) {
        const auto ch = [byte](uint32_t v) { return (v >> (8 * byte)) & 0xFFu; };
        expected |= ((ch(r1[a]) + ch(r1[b]) + ch(r2[a]) + ch(r2[b])) / 4) << (8 * byte);
      }
      EXPECT_EQ(out[static_cast<size_t>(k)], expected) << "step " << step << " pixel " << k;
    }
    EXPECT_EQ(out[static_cast<size_t>(count)], 0xDEADBEEFu) << "step " << step;
  }
}

TEST(ZoomRows, SmoothReductionRoundsDown) {
  // Red 1, 1, 1, 0 averages to 0; 255 everywhere stays 255 (no lane overflow).
  const uint32_t r1[2] = {0x00010000u, 0xFF010000u}, r2[2] = {0x00010000u, 0xFF000000u};
  uint32_t out = 0xDEADBEEFu;
  row_zoom_out_smooth(1, 2, r1, r2, &out);
  EXPECT_EQ(out, 0x7F000000u);
  const uint32_t white[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  row_zoom_out_smooth(1, 2, white, white, &out);
  EXPECT_EQ(out, 0xFFFFFFFFu);
}

TEST(ZoomRows, WorkingRowsHoldWhatIsAsked) {
  // A row wider than any fixed buffer would have been (reduction 8 of a 16000-pixel screen row).
  const int64_t wide = int64_t{8} * 16000 + 64;
  uint32_t* row = canvas_source_row(wide);
  row[wide - 1] = 7;
  EXPECT_EQ(canvas_source_row(10)[wide - 1], 7u) << "a narrower request keeps the row";
  canvas_second_row(wide)[wide - 1] = 1;
  canvas_zoomed_row(wide)[wide - 1] = 2;
}
