// Clock, calendar and packed date-times.
#include <gtest/gtest.h>

#include <ctime>

#include "os/clock.h"

// Packs dates into 32-bit words and unpacks them, then holds the running clock to broad bounds.
// From the top bit down, a word stores the year less 1980, month, day, hour, minute and half the
// seconds, so 59 is kept as 29 and comes back as 58. Cases that depend on local time first set the
// process's zone to UTC, which stays set afterwards.
TEST(PackedDateTime, LeapDaySecondsAreHalved) {
  tdatetime dt{2004, 2, 29, 13, 45, 59};
  uint32_t packed = 0;
  pack_date_time(dt, packed);
  EXPECT_EQ(packed & 0x1F, 29u);
  EXPECT_EQ(packed >> 25, 24u);
  EXPECT_EQ((packed >> 21) & 0xF, 2u);
  EXPECT_EQ((packed >> 16) & 0x1F, 29u);
  EXPECT_EQ((packed >> 11) & 0x1F, 13u);
  EXPECT_EQ((packed >> 5) & 0x3F, 45u);
  tdatetime back{};
  unpack_date_time(packed, back);
  EXPECT_EQ(back.year, 2004);
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.day, 29);
  EXPECT_EQ(back.hour, 13);
  EXPECT_EQ(back.minute, 45);
  EXPECT_EQ(back.second, 58);
}

TEST(PackedDateTime, RoundTripOfEvenSeconds) {
  tdatetime dt{1980, 1, 1, 0, 0, 0};
  uint32_t p;
  pack_date_time(dt, p);
  EXPECT_EQ(p, (1u << 21) | (1u << 16));
  // The year field has seven bits, so 1980 + 127 = 2107 is the last year that fits.
  tdatetime last{2107, 12, 31, 23, 59, 58}, back{};
  pack_date_time(last, p);
  unpack_date_time(p, back);
  EXPECT_EQ(back.year, 2107);
  EXPECT_EQ(back.second, 58);
}

TEST(PackedDateTime, FileTimesAreLocalAndClamped) {
  setenv("TZ", "UTC", 1);
  tzset();
  tdatetime dt{};
  unpack_date_time(packed_local_time(1078062359), dt);  // 2004-02-29 13:45:59 UTC
  EXPECT_EQ(dt.year, 2004);
  EXPECT_EQ(dt.day, 29);
  EXPECT_EQ(dt.hour, 13);
  EXPECT_EQ(dt.second, 58);
  // Second 0 lies in 1970, below the format's first year, so it is raised to 1980.
  unpack_date_time(packed_local_time(0), dt);
  EXPECT_EQ(dt.year, 1980);
  EXPECT_EQ(dt.month, 1);
  unpack_date_time(packed_local_time(int64_t(5000000000)), dt);  // year 2128
  EXPECT_EQ(dt.year, 2107);
}

TEST(Clock, TicksAdvanceWithDelay) {
  uint32_t a = get_ticks();
  delay_ms(30);
  uint32_t b = get_ticks();
  // The unsigned difference stays right even if the counter wraps between the two readings.
  EXPECT_GE(b - a, 25u);
  EXPECT_LT(b - a, 5000u);
  EXPECT_LT(a, 60u * 60 * 1000) << "ticks count from the start of the process's clock";
}

TEST(Clock, LocalDateAndTime) {
  setenv("TZ", "UTC", 1);
  tzset();
  time_t before = time(nullptr);
  uint16_t y, mo, d, dow, h, mi, s, hs;
  get_date(y, mo, d, dow);
  get_time(h, mi, s, hs);
  struct tm t{};
  gmtime_r(&before, &t);
  EXPECT_EQ(y, t.tm_year + 1900);
  EXPECT_GE(mo, 1);
  EXPECT_LE(mo, 12);
  EXPECT_LE(dow, 6);
  EXPECT_LE(h, 23);
  EXPECT_LE(mi, 59);
  EXPECT_LE(s, 59);
  EXPECT_LE(hs, 99);
}
