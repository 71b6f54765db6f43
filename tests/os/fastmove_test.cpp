// Fast move and fill routines and their hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "os/fastmove.h"
#include "os/os_startup.h"

TEST(FastMove, CopiesEveryLengthAndAlignment) {
  std::vector<uint8_t> src(200), dst(200);
  // Over 200 elements i * 7 + 3 gives distinct bytes, and 0xEE is not among them (it would first
  // appear at i = 253), so a byte from the wrong offset or an untouched one cannot pass as a
  // correct copy.
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + 3);
  for (int off = 0; off < 9; ++off)
    for (int n = 0; n < 40; ++n) {
      std::fill(dst.begin(), dst.end(), 0xEE);
      // The offsets run against each other, so both sides meet differing alignments: off = 3 reads
      // from 3 and writes from 5.
      fast_move(src.data() + off, dst.data() + (8 - off), n);
      for (int i = 0; i < n; ++i) ASSERT_EQ(dst[8 - off + i], src[off + i]);
      ASSERT_EQ(dst[8 - off + n], 0xEE) << "nothing past the count";
    }
}

TEST(FastMove, ZeroOrNegativeCountCopiesNothing) {
  uint8_t a[4] = {1, 2, 3, 4}, b[4] = {9, 9, 9, 9};
  fast_move(a, b, 0);
  fast_move(a, b, -3);
  EXPECT_EQ(b[0], 9);
  fast_fill(b, -1, 0);
  EXPECT_EQ(b[0], 9);
}

TEST(FastFill, Fill16WithSevenBytesWritesThreeWords) {
  uint8_t buf[9];
  std::memset(buf, 0xAA, sizeof buf);
  // The count is in bytes: 7 / 2 = 3 words, which fill buf[1] to buf[6].
  fill16(buf + 1, 7, 0x1234);  // unaligned on purpose
  EXPECT_EQ(buf[0], 0xAA);
  for (int w = 0; w < 3; ++w) {
    uint16_t v;
    std::memcpy(&v, buf + 1 + w * 2, 2);
    EXPECT_EQ(v, 0x1234);
  }
  EXPECT_EQ(buf[7], 0xAA) << "the odd last byte stays";
  EXPECT_EQ(buf[8], 0xAA);
}

TEST(FastFill, Fill32WithSevenBytesWritesOneWord) {
  uint8_t buf[8];
  std::memset(buf, 0xAA, sizeof buf);
  fill32(buf, 7, 0x11223344);
  uint32_t v;
  std::memcpy(&v, buf, 4);
  EXPECT_EQ(v, 0x11223344u);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(buf[i], 0xAA);
  fill32(buf, 8, 0x07070707);  // the byte-fill shortcut
  for (int i = 0; i < 8; ++i) EXPECT_EQ(buf[i], 7);
  fill16(buf, 8, 0x0909);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(buf[i], 9);
}

TEST(FastFill, ByteFill) {
  uint8_t buf[5] = {0, 0, 0, 0, 0};
  fast_fill(buf, 4, 0x5A);
  EXPECT_EQ(buf[3], 0x5A);
  EXPECT_EQ(buf[4], 0);
}

TEST(FastMoveHooks, OsInitInstallsTheRoutines) {
  // Cleared first, so the pointers compared below must come from os_init.
  move_hook = nullptr;
  fill_hook = nullptr;
  fill16_hook = nullptr;
  fill32_hook = nullptr;
  os_init();
  EXPECT_EQ(move_hook, &fast_move);
  EXPECT_EQ(fill_hook, &fast_fill);
  EXPECT_EQ(fill16_hook, &fill16);
  EXPECT_EQ(fill32_hook, &fill32);
  uint32_t px[4] = {};
  // The hook takes bytes too: sizeof px is 16, enough to reach px[3].
  fill32_hook(px, sizeof px, 0xFF00FF00u);
  EXPECT_EQ(px[3], 0xFF00FF00u);
}
