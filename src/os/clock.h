// Pauses, the millisecond clock, the local time and date, and the packed (MS-DOS) date-time layout
// that image records and directory searches use.
#pragma once
#include <cstdint>

// Date-time record: six 16-bit fields in this order.
struct tdatetime {
  uint16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
};
static_assert(sizeof(tdatetime) == 12);

// Milliseconds since the media layer's clock started (SDL_GetTicks). The clock is started by the
// first call of get_ticks or os_init (SDL_InitSubSystem (0)), so it never jumps back later.
uint32_t get_ticks();
// Sleeps (SDL_Delay).
void delay_ms(uint32_t milliseconds);

// Local time of day.
void get_time(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths);
// Local date; day_of_week 0 = Sunday.
void get_date(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& day_of_week);

// packed = ((year - 1980) shl 25) or (month shl 21) or (day shl 16) or (hour shl 11) or
// (minute shl 5) or (second div 2).
void pack_date_time(const tdatetime& dt, uint32_t& packed);
// The reverse; seconds come back even.
void unpack_date_time(uint32_t packed, tdatetime& dt);

// A time in seconds since the epoch as packed local date-time (used for file times). Times before
// 1980 give 1980-01-01 00:00:00, times after 2107 give 2107-12-31 23:59:58.
uint32_t packed_local_time(int64_t unix_seconds);

// Starts the media layer's clock when nobody has yet (called by os_init).
void start_ticks();
