// Counted strings of fixed capacity: a length byte followed by up to N characters, the form every
// name and path takes inside records and binary files. Assignment truncates instead of failing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <size_t N>
struct shortstr {
  static_assert(N >= 1 && N <= 255, "a counted string holds at most 255 characters");
  uint8_t len = 0;
  char chars[N] = {};

  shortstr() = default;
  shortstr(std::string_view s) { assign(s); }
  shortstr& operator=(std::string_view s) { assign(s); return *this; }

  void assign(std::string_view s) {
    size_t n = s.size() < N ? s.size() : N;
    if (n) std::memcpy(chars, s.data(), n);
    len = static_cast<uint8_t>(n);
  }
  // Appends as much of s as still fits.
  void append(std::string_view s) {
    size_t room = N - len;
    size_t n = s.size() < room ? s.size() : room;
    if (n) std::memcpy(chars + len, s.data(), n);
    len = static_cast<uint8_t>(len + n);
  }
  void clear() { len = 0; }
  bool empty() const { return len == 0; }
  size_t size() const { return len; }
  static constexpr size_t capacity() { return N; }
  std::string_view view() const { return std::string_view(chars, len); }
  std::string str() const { return std::string(chars, len); }
  operator std::string_view() const { return view(); }
  char operator[](size_t i) const { return chars[i]; }
  bool operator==(std::string_view s) const { return view() == s; }
  template <size_t M>
  bool operator==(const shortstr<M>& o) const { return view() == o.view(); }
};

using string255 = shortstr<255>;
using string63 = shortstr<63>;
using string31 = shortstr<31>;
using string15 = shortstr<15>;
