// Byte order of binary fields: le_uint16, le_int16 and le_int32 turn a value held in
// little-endian file order into the machine's order and back (the same operation both ways). Thin
// wrappers over the field helpers of bytes.h; on x86 they return the value unchanged.
#pragma once
#include <cstdint>
#include <cstring>

#include "os/bytes.h"

inline uint16_t le_uint16(uint16_t v) {
  uint8_t b[2];
  std::memcpy(b, &v, 2);
  return get_le16(b);
}

inline int16_t le_int16(int16_t v) {
  uint8_t b[2];
  std::memcpy(b, &v, 2);
  return static_cast<int16_t>(get_le16(b));
}

inline int32_t le_int32(int32_t v) {
  uint8_t b[4];
  std::memcpy(b, &v, 4);
  return static_cast<int32_t>(get_le32(b));
}
