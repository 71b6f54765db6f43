// One channel of a 16-bit pixel, for the compose rows and the display preparation: the word read as
// a number (signed for the channels the pixel layout marks as signed, the Lab a and b) and written
// back from a real value rounded half to even and held to the word's range.
#pragma once
#include <cstdint>
#include <cstring>

#include "os/rounding.h"

// L is a pixel layout with is_signed(channel).
template <class L>
inline int32_t load16(const uint8_t* p, int ch) {
  if (L::is_signed(ch)) {
    int16_t v;
    std::memcpy(&v, p + 2 * ch, 2);
    return v;
  }
  uint16_t v;
  std::memcpy(&v, p + 2 * ch, 2);
  return v;
}

template <class L>
inline void store16(uint8_t* p, int ch, long double v) {
  if (L::is_signed(ch)) {
    const int16_t w = round_even<int16_t>(v);
    std::memcpy(p + 2 * ch, &w, 2);
  } else {
    const uint16_t w = round_even<uint16_t>(v);
    std::memcpy(p + 2 * ch, &w, 2);
  }
}
