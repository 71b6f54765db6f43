// Translation catalogues for tests: the bytes of a GNU gettext ".mo" file as msgfmt lays it out,
// so that a test can write a small catalogue and load it the way the program does.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Header, the two tables of (length, offset), no hash table, then the texts, each followed by a
// NUL; every word in the chosen byte order.
std::string make_mo(const std::vector<std::pair<std::string, std::string>>& entries, bool big_endian,
                    uint32_t revision = 0);
