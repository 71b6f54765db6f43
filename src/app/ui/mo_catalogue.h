// Translation catalogues in the GNU gettext ".mo" format: the catalogue named by the setting
// "Locale" ("Locale/<name>.mo" in the program folder) becomes the program's string table
// (os/translation.h), matched by the built-in English texts. Every count, offset and length of a
// file is checked against its length before it is used, so a damaged or hostile file is refused
// whole and the built-in texts stay. GUI thread, at start-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "os/translation.h"

// The two forms of the magic number, as the first four bytes read little-endian.
constexpr uint32_t mo_magic = 0x950412de;
constexpr uint32_t mo_magic_swapped = 0xde120495;
// Catalogues larger than this are not read (the program's whole string table is far smaller).
constexpr uint64_t mo_max_file_size = 64ull << 20;

// Reads a catalogue held in memory into table (emptied first). Entries with an empty message id
// (the header), a context, or an empty translation are left out; of a plural entry the singular
// id and the first form are kept. False, with an empty table, when the data is not a catalogue of
// revision 0 or 1 in either byte order, or when any table or text lies outside the data.
bool read_mo_catalogue(const uint8_t* data, size_t size, ttranslationtable& table);

// Reads the catalogue file at path and, when it is sound, makes it the program's string table.
// A missing, unreadable or damaged file changes nothing and shows nothing. The configuration calls
// it through load_catalogue_hook.
void load_catalogue(std::string_view path);
