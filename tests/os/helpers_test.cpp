// Counted strings, rounding, byte fields and checked sizes: the helpers every file format and
// record relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "os/bytes.h"
#include "os/checked.h"
#include "os/rounding.h"
#include "os/shortstr.h"

// The capacity bounds each store, and what does not fit is dropped from the end. After "xy" two of
// the five places are taken, so append keeps only "123" of its seven characters.
TEST(ShortStr, AssignmentTruncatesToCapacity) {
  shortstr<5> s = std::string_view("abcdefgh");
  EXPECT_EQ(s.len, 5);
  EXPECT_EQ(s.view(), "abcde");
  s = "xy";
  s.append("1234567");
  EXPECT_EQ(s.view(), "xy123");
  string255 big(std::string(300, 'q'));
  EXPECT_EQ(big.size(), 255u);
}

TEST(Rounding, TiesGoToEvenAndNaNToZero) {
  // An exact half goes to the even neighbour, so 1.5 and 2.5 both give 2. The values just beside
  // 2.5 go to the nearer integer, which separates a true tie from a near one. NaN has no nearest
  // integer and must give 0.
  struct { long double v; int32_t want; } cases[] = {
      {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {2.4999L, 2}, {2.5001L, 3}, {NAN, 0},
  };
  for (auto& c : cases) EXPECT_EQ(round_int(c.v), c.want) << double(c.v);
  EXPECT_EQ(round_byte(300.0L), 255);
  EXPECT_EQ(round_byte(-4.0L), 0);
  // The clamp follows the destination type: 1e12 stops at 32767 for int16_t.
  EXPECT_EQ(round_even<int16_t>(1e12L), 32767);
  EXPECT_EQ(round_int(INFINITY), INT32_MAX);
}

// The whole 64-bit range: halves at every scale, values a hair off them, and the ends, where the
// clamp must take over before the store.
TEST(Rounding, EveryScaleRoundsAsTheLibraryDoes) {
  const int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
  std::vector<long double> values = {0.0L, -0.0L, 0.49999L, -2.5L, 3.5L, 1e-4000L, -1e-4000L,
                                     9.2233720368547758e18L, -9.2233720368547758e18L, 1e30L, -1e30L};
  // At e = 62, p + 0.5 needs 64 significant bits, exactly what an x86 long double holds, so the
  // half is still a real tie there.
  for (int e = 0; e < 63; ++e) {
    const long double p = std::ldexp(1.0L, e);
    for (long double v : {p + 0.5L, p - 0.5L, -p - 0.5L, p + 0.5000001L, -p + 0.4999999L}) values.push_back(v);
  }
  // A xorshift generator with a fixed seed gives the same 20000 values on each run, so a failure
  // can be repeated. Scaling by 2^-(state % 64) spreads them from full 64-bit size down to
  // fractions.
  uint64_t state = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    values.push_back(std::ldexp(static_cast<long double>(int64_t(state)), -int(state % 64)));
  }
  for (long double v : values) {
    // The ends are tested before the cast, because converting an out-of-range long double to
    // int64_t is undefined. In between, rintl rounds ties to even under the default rounding mode.
    const int64_t want = v <= static_cast<long double>(lo)   ? lo
                         : v >= static_cast<long double>(hi) ? hi
                                                             : static_cast<int64_t>(std::rintl(v));
    ASSERT_EQ(round_even_clamped(v, lo, hi), want) << static_cast<double>(v);
  }
}

TEST(Rounding, OpacityPercentToTransparency) {
  // The wanted values equal 255 minus the opacity's share of 255, rounded with ties to even: 50%
  // is 127.5, rounded to 128, giving 127; 30% is 76.5, rounded to 76, giving 179.
  struct { int pct; int want; } cases[] = {{100, 0}, {0, 255}, {50, 127}, {30, 179}, {25, 191}, {10, 229}};
  for (auto& c : cases) EXPECT_EQ(percent_to_transparency(c.pct), c.want) << c.pct;
}

TEST(Rounding, TransparencyToOpacityPercentAndBack) {
  struct { int t; int pct; } cases[] = {{127, 50}, {179, 30}, {191, 25}, {229, 10}, {0, 100}, {1, 100}, {2, 99},
                                        {255, 0}, {254, 0}, {253, 1}};
  for (auto& c : cases) EXPECT_EQ(transparency_to_percent(c.t), c.pct) << c.t;
  // Only this direction survives the round trip for each input: 256 transparencies share 101
  // percentages, so 0 and 1 both read as 100.
  for (int pct = 0; pct <= 100; ++pct) EXPECT_EQ(transparency_to_percent(percent_to_transparency(pct)), pct) << pct;
}

TEST(Bytes, ReaderReportsShortReadAndYieldsZeros) {
  const uint8_t data[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAB};
  tbytereader r(data, sizeof data);
  EXPECT_EQ(r.le16(), 0x1234);
  EXPECT_EQ(r.le32(), 0x12345678u);
  EXPECT_FALSE(r.short_read);
  // The failed read still uses up the odd byte, so nothing remains afterwards.
  EXPECT_EQ(r.le16(), 0);  // only one byte left
  EXPECT_TRUE(r.short_read);
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(Bytes, WriterAndReaderAgreeOnBothByteOrders) {
  tbytewriter w;
  w.le32(0xDEADBEEF);
  w.be32(0x01020304);
  w.be16(0xA1B2);
  w.counted_fixed("hello", 15);
  // The counted field takes 16 bytes whatever the text's length: one for the count and 15 for the
  // padded characters.
  ASSERT_EQ(w.out.size(), 4u + 4 + 2 + 16);
  EXPECT_EQ(w.out[4], 0x01);
  tbytereader r(w.out.data(), w.out.size());
  EXPECT_EQ(r.le32(), 0xDEADBEEFu);
  EXPECT_EQ(r.be32(), 0x01020304u);
  EXPECT_EQ(r.be16(), 0xA1B2);
  EXPECT_EQ(r.counted(15), "hello");
  EXPECT_FALSE(r.short_read);
}

TEST(Checked, OverflowAndSpans) {
  uint64_t out;
  EXPECT_FALSE(checked_mul(UINT64_MAX / 2, 3, &out));
  EXPECT_TRUE(checked_mul3(16000, 16000, 8, &out));
  EXPECT_EQ(out, 2048000000ull);
  EXPECT_TRUE(span_fits(10, 5, 2, 20));
  EXPECT_FALSE(span_fits(10, 6, 2, 20));
  // Here 1 * 4 added to UINT64_MAX - 1 wraps round to 2, which a plain comparison with the limit
  // would accept.
  EXPECT_FALSE(span_fits(UINT64_MAX - 1, 1, 4, UINT64_MAX));
  // A side of 16000 is the largest accepted and 16001 is refused; a zero side is refused too.
  EXPECT_TRUE(image_size_ok(16000, 1, 4));
  EXPECT_FALSE(image_size_ok(16001, 1, 4));
  EXPECT_FALSE(image_size_ok(0, 10, 4));
}
