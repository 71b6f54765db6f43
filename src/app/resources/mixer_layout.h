// The colour-mixer file's layout, the one description that the loader, the mixer export of the
// format plug-ins and the generator of the shipped mixers (scripts/generators) all build on, so the
// three cannot drift apart. Standard headers only: the generator compiles it without the program.
//
//   0  "MIX", 0      4  width 128 (int32)   8  height 128 (int32)   12  0 (int32)
//   16 name: a length byte and up to 15 characters, zero-filled      32  128 x 128 x (R, G, B)
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int32_t mix_side = 128;
constexpr size_t mix_header_bytes = 32;
constexpr size_t mix_name_capacity = 15;
constexpr size_t mix_pixel_bytes = size_t(mix_side) * mix_side * 3;  // 49,152
constexpr size_t mix_file_bytes = mix_header_bytes + mix_pixel_bytes;  // 49,184

// The 32 header bytes of a mixer with the name (cut to 15 characters; empty: all zero).
inline std::string mix_header(const std::string& name) {
  std::string h(mix_header_bytes, '\0');
  h[0] = 'M', h[1] = 'I', h[2] = 'X';
  for (size_t field : {size_t(4), size_t(8)})
    for (int i = 0; i < 4; ++i) h[field + size_t(i)] = char((uint32_t(mix_side) >> (8 * i)) & 0xFF);
  const size_t n = name.size() < mix_name_capacity ? name.size() : mix_name_capacity;
  h[16] = char(n);
  for (size_t i = 0; i < n; ++i) h[17 + i] = name[i];
  return h;
}
