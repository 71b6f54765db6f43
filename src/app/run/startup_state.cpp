// The start-up's shared state and the program's pseudo-random numbers (see startup_state.h).
#include "app/run/startup_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int32_t starting_up = 0;
shortstr<10> build_date;
shortstr<10> build_time;
int32_t tablet_present = 0;
uint32_t random_seed = 0;

int32_t random_next() {
  random_seed = random_seed * 1664525u + 1013904223u;
  return static_cast<int32_t>(random_seed >> 1);
}

void set_build_stamp(const char* date, const char* time) {
  static const char* const months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  int32_t month = 0;
  for (int32_t m = 0; m < 12; ++m)
    if (std::strncmp(date, months + 3 * m, 3) == 0) month = m + 1;
  int day = 0, year = 0;
  std::sscanf(date + 3, "%d %d", &day, &year);
  // Held to the digits the stamp has room for: "yyyy/mm/dd" fills build_date.
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", std::clamp(year, 0, 9999), std::clamp(month, 0, 12),
                std::clamp(day, 0, 99));
  build_date = text;
  build_time = std::string_view(time).substr(0, 8);
}
