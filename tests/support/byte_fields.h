// The bytes of the number fields a test writes into a file it makes, as the std::string the tests
// keep such files in: little-endian and big-endian fields of 16 and 32 bits, of one value or of
// several one after another. Written out byte by byte, not through the program's own byte helpers,
// so that a fault of those cannot hide in both a reader and its test.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

inline std::string le16(uint32_t v) { return {char(v & 255), char((v >> 8) & 255)}; }
inline std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
inline std::string be16(uint32_t v) { return {char((v >> 8) & 255), char(v & 255)}; }
inline std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

inline std::string le32(std::initializer_list<uint32_t> values) {
  std::string out;
  for (uint32_t v : values) out += le32(v);
  return out;
}
inline std::string be32(std::initializer_list<uint32_t> values) {
  std::string out;
  for (uint32_t v : values) out += be32(v);
  return out;
}
