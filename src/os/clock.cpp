// The clock on Linux: SDL's millisecond counter, localtime_r for the calendar.
#include "os/clock.h"

#include <SDL.h>
#include <sys/time.h>

#include <atomic>
#include <ctime>

namespace {
// Wraps SDL's tick counter and the C library's local calendar, and converts dates to and from a
// packed 32-bit form. Reading the ticks first starts SDL's tick base through a one-shot flag, so
// callers need no setup call of their own. File times pass through the calendar, are clamped to
// the years the packed form can hold, and are then packed.
std::atomic<bool> ticks_started{false};
}

void start_ticks() {
  // The exchange succeeds for one caller only, so repeated or concurrent calls make a single
  // SDL_InitSubSystem call.
  bool expected = false;
  // SDL 1.2 starts its tick base on the first SDL_InitSubSystem, whatever the flags; 0 starts
  // nothing else.
  if (ticks_started.compare_exchange_strong(expected, true)) SDL_InitSubSystem(0);
}

uint32_t get_ticks() {
  if (!ticks_started.load(std::memory_order_relaxed)) start_ticks();
  return SDL_GetTicks();
}

void delay_ms(uint32_t milliseconds) { SDL_Delay(milliseconds); }

void get_time(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  time_t t = tv.tv_sec;
  struct tm lt{};
  localtime_r(&t, &lt);
  hour = static_cast<uint16_t>(lt.tm_hour);
  minute = static_cast<uint16_t>(lt.tm_min);
  // tm_sec can be 60 in a leap second; the cap keeps the result within 0..59.
  second = static_cast<uint16_t>(lt.tm_sec > 59 ? 59 : lt.tm_sec);
  hundredths = static_cast<uint16_t>(tv.tv_usec / 10000);
}

void get_date(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& day_of_week) {
  time_t t = time(nullptr);
  struct tm lt{};
  localtime_r(&t, &lt);
  year = static_cast<uint16_t>(lt.tm_year + 1900);
  month = static_cast<uint16_t>(lt.tm_mon + 1);
  day = static_cast<uint16_t>(lt.tm_mday);
  day_of_week = static_cast<uint16_t>(lt.tm_wday);
}

void pack_date_time(const tdatetime& dt, uint32_t& packed) {
  // Nothing is masked here, so an out-of-range field would spill into its neighbour. 2024-03-15
  // 10:30:45 gives 0x586F53D6, whose low five bits hold 45 / 2 = 22.
  packed = (static_cast<uint32_t>(dt.year - 1980) << 25) | (static_cast<uint32_t>(dt.month) << 21) |
           (static_cast<uint32_t>(dt.day) << 16) | (static_cast<uint32_t>(dt.hour) << 11) |
           (static_cast<uint32_t>(dt.minute) << 5) | (static_cast<uint32_t>(dt.second) / 2);
}

void unpack_date_time(uint32_t packed, tdatetime& dt) {
  dt.year = static_cast<uint16_t>((packed >> 25) + 1980);
  dt.month = static_cast<uint16_t>((packed >> 21) & 0x0F);
  dt.day = static_cast<uint16_t>((packed >> 16) & 0x1F);
  dt.hour = static_cast<uint16_t>((packed >> 11) & 0x1F);
  dt.minute = static_cast<uint16_t>((packed >> 5) & 0x3F);
  dt.second = static_cast<uint16_t>((packed & 0x1F) * 2);
}

uint32_t packed_local_time(int64_t unix_seconds) {
  time_t t = static_cast<time_t>(unix_seconds);
  struct tm lt{};
  if (!localtime_r(&t, &lt)) lt.tm_year = 80, lt.tm_mon = 0, lt.tm_mday = 1;
  tdatetime dt;
  int year = lt.tm_year + 1900;
  // Seven bits hold the year offset, 0..127, hence the limits 1980 and 2107.
  if (year < 1980) {
    dt = {1980, 1, 1, 0, 0, 0};
  } else if (year > 2107) {
    dt = {2107, 12, 31, 23, 59, 58};
  } else {
    dt = {static_cast<uint16_t>(year), static_cast<uint16_t>(lt.tm_mon + 1), static_cast<uint16_t>(lt.tm_mday),
          static_cast<uint16_t>(lt.tm_hour), static_cast<uint16_t>(lt.tm_min),
          static_cast<uint16_t>(lt.tm_sec > 59 ? 59 : lt.tm_sec)};
  }
  uint32_t packed;
  pack_date_time(dt, packed);
  return packed;
}
