// Translation catalogues for tests (see mo_file.h).
#include "support/mo_file.h"

// Builds a catalogue in memory, working out every text's offset before the tables that hold those
// offsets are written.
std::string make_mo(const std::vector<std::pair<std::string, std::string>>& entries, bool big_endian,
                    uint32_t revision) {
  std::string out;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(v >> (big_endian ? 24 - 8 * i : 8 * i))));
  };
  const uint32_t n = static_cast<uint32_t>(entries.size());
  // Seven header words take 28 bytes and a table entry 8, so two entries put the translations at
  // 44 and the texts at 60.
  const uint32_t originals = 28, translations = originals + 8 * n, texts = translations + 8 * n;
  word(0x950412de);
  word(revision);
  word(n);
  word(originals);
  word(translations);
  word(0);
  word(0);
  std::string pool;
  std::vector<std::pair<uint32_t, uint32_t>> ids, strs;
  for (const auto& e : entries) {
    ids.emplace_back(uint32_t(e.first.size()), texts + uint32_t(pool.size()));
    // The stored length leaves out the NUL, but the pool keeps it, so the next offset counts it.
    pool += e.first + '\0';
  }
  for (const auto& e : entries) {
    strs.emplace_back(uint32_t(e.second.size()), texts + uint32_t(pool.size()));
    pool += e.second + '\0';
  }
  for (const auto& [length, offset] : ids) word(length), word(offset);
  for (const auto& [length, offset] : strs) word(length), word(offset);
  return out + pool;
}
