// Help files made for the tests: topics packed into the file layout, with a way to forge the
// header, counts and sizes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline void help_fixture_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline uint32_t help_fixture_read_u32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

// name length bytes above 11 are written as given (the name then fills the 11 bytes).
inline std::string help_file_of(const std::vector<std::pair<std::string, std::string>>& topics,
                                uint8_t version = 1) {
  std::string out;
  help_fixture_u32(out, 0x77122074);
  out.append(4, '\0');
  out += static_cast<char>(version);
  out.append(11, '\0');
  help_fixture_u32(out, static_cast<uint32_t>(topics.size()));
  for (const auto& [name, text] : topics) {
    std::string entry(12, '\0');
    entry[0] = static_cast<char>(name.size());
    for (size_t i = 0; i < name.size() && i < 11; ++i) entry[1 + i] = name[i];
    out += entry;
    help_fixture_u32(out, static_cast<uint32_t>(text.size()));
  }
  for (const auto& topic : topics) out += topic.second;
  return out;
}
