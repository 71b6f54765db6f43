// Little- and big-endian field readers and writers. Every binary file is read and written field by
// field through these, never by copying a struct; a short read is remembered, not hidden.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

inline uint16_t get_le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get_le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t get_le64(const uint8_t* p) { return uint64_t(get_le32(p)) | (uint64_t(get_le32(p + 4)) << 32); }
inline uint16_t get_be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t get_be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void put_le16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void put_le32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}
inline void put_le64(uint8_t* p, uint64_t v) { put_le32(p, uint32_t(v)); put_le32(p + 4, uint32_t(v >> 32)); }
inline void put_be16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void put_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}

// Reads fields from a byte range. Past the end every read yields zero and sets short_read, so a
// reader can parse a whole header and check once.
struct tbytereader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  bool short_read = false;

  tbytereader() = default;
  tbytereader(const void* d, size_t n) : data(static_cast<const uint8_t*>(d)), size(n) {}

  size_t remaining() const { return pos <= size ? size - pos : 0; }
  bool take(size_t n, const uint8_t** out) {
    if (n > remaining()) { short_read = true; pos = size; *out = nullptr; return false; }
    *out = data + pos; pos += n; return true;
  }
  uint8_t u8() { const uint8_t* p; return take(1, &p) ? p[0] : 0; }
  uint16_t le16() { const uint8_t* p; return take(2, &p) ? get_le16(p) : 0; }
  uint32_t le32() { const uint8_t* p; return take(4, &p) ? get_le32(p) : 0; }
  uint64_t le64() { const uint8_t* p; return take(8, &p) ? get_le64(p) : 0; }
  uint16_t be16() { const uint8_t* p; return take(2, &p) ? get_be16(p) : 0; }
  uint32_t be32() { const uint8_t* p; return take(4, &p) ? get_be32(p) : 0; }
  int16_t sle16() { return int16_t(le16()); }
  int32_t sle32() { return int32_t(le32()); }
  int32_t sbe32() { return int32_t(be32()); }
  float lefloat() { uint32_t v = le32(); float f; std::memcpy(&f, &v, 4); return f; }
  double ledouble() { uint64_t v = le64(); double d; std::memcpy(&d, &v, 8); return d; }
  bool bytes(void* dst, size_t n) {
    const uint8_t* p;
    if (!take(n, &p)) { if (n) std::memset(dst, 0, n); return false; }
    if (n) std::memcpy(dst, p, n);
    return true;
  }
  bool skip(size_t n) { const uint8_t* p; return take(n, &p); }
  // A counted string: length byte then characters; capacity bounds what is kept, not what is read.
  std::string counted(size_t capacity) {
    uint8_t n = u8();
    std::string s(n, '\0');
    bytes(s.data(), n);
    if (s.size() > capacity) s.resize(capacity);
    return s;
  }
};

// Appends fields to a growing byte vector.
struct tbytewriter {
  std::vector<uint8_t> out;

  void u8(uint8_t v) { out.push_back(v); }
  void le16(uint16_t v) { uint8_t b[2]; put_le16(b, v); out.insert(out.end(), b, b + 2); }
  void le32(uint32_t v) { uint8_t b[4]; put_le32(b, v); out.insert(out.end(), b, b + 4); }
  void le64(uint64_t v) { uint8_t b[8]; put_le64(b, v); out.insert(out.end(), b, b + 8); }
  void be16(uint16_t v) { uint8_t b[2]; put_be16(b, v); out.insert(out.end(), b, b + 2); }
  void be32(uint32_t v) { uint8_t b[4]; put_be32(b, v); out.insert(out.end(), b, b + 4); }
  void lefloat(float f) { uint32_t v; std::memcpy(&v, &f, 4); le32(v); }
  void ledouble(double d) { uint64_t v; std::memcpy(&v, &d, 8); le64(v); }
  void bytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  void zeros(size_t n) { out.insert(out.end(), n, 0); }
  // Writes a counted string padded to capacity + 1 bytes, as fixed-size record fields are stored.
  void counted_fixed(std::string_view s, size_t capacity) {
    size_t n = s.size() < capacity ? s.size() : capacity;
    u8(uint8_t(n));
    bytes(s.data(), n);
    zeros(capacity - n);
  }
};
