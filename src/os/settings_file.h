// Settings files: plain-text files of key=value lines, used for the configuration file
// and its defaults ("win32.ini", "config.w32", "config.def"), the skin description "skin.ini", the
// window-layout files ".lay" and the gallery settings ".wps". One table is held at a time:
//
//     if (settings_load(path)) { ...settings_get / settings_set...; settings_save(); }
//     else settings_free();
//
// The format has no sections, comments or quoting. A line is at most 255 characters (CR LF, LF or
// CR end it); the key is the text before the first '=', the value everything after it; a line
// without '=' is a key with an empty value; empty lines are skipped. Keys are kept exactly as read,
// not trimmed and not unique, and compared ignoring ASCII case by settings_get and settings_set.
// The table holds at most 512 entries; further lines, merged keys and new keys are dropped.
//
// Flags are -1 (true) and 0 (false). Nothing here shows a message. GUI thread only.
//
// Saving is safe by construction: settings_save writes only a table that the last settings_load
// read completely from settings_path, writes it to a temporary file beside that file and renames
// it over the old one, and does so once per load. So a save after a failed load, a second save, or
// a failed write never overwrites or truncates any file.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

// One entry of the table (field order and sizes fixed).
struct tsettingsentry {
  int32_t read_flag;   // 0 when loaded or appended, -1 once settings_get has returned the value
  shortstr<123> key;   // exactly as read, cut to 123 characters
  string255 value;
};
static_assert(sizeof(tsettingsentry) == 384, "tsettingsentry: int32 + string[123] + string[255]");

constexpr int32_t settings_max_entries = 512;

// The table: a block of 512 entries, nullptr while none is held; entries [0, settings_count) are in
// use, in file order. Owned by this unit; read them, change them through settings_set.
extern tsettingsentry* settings_table;
extern int32_t settings_count;
// The file most recently loaded with success; settings_save writes to it. It survives
// settings_free and settings_merge. The configuration code may point it at a fresh
// copy of the file it loaded (for example after copy_text_file); any other writer would redirect
// the next save.
extern string255 settings_path;

// Starts a new, empty table and reads file_name into it. -1 when the whole file was read; then
// settings_path := file_name. 0 when the file cannot be opened (or is not a regular file, or its
// name is longer than 255 characters or holds a zero byte): the table is empty; and 0 after a read
// error: the entries read before it stay. In both failure cases settings_path keeps its value and
// the table cannot be saved.
int32_t settings_load(std::string_view file_name);

// Empties the table and releases its block.
void settings_free();

// Writes the table to settings_path: entries with an empty key are left out; "key=value" for a
// non-empty value; for an empty value, an empty line and then the key alone when the key begins
// with '[', else "key="; every line ends with CR LF (a CR or LF inside a key or value is written as
// a blank, so a value can never add lines). -1 when the file was written and replaced, 0 when
// nothing may be saved (the last settings_load failed, the table was already saved or freed, or
// none was loaded) or any step of writing failed, in which case the old file is unchanged. The
// table is empty afterwards in every case (its block stays until settings_free).
int32_t settings_save();

// Adds the entries of a second file that the table lacks: each entry of file_name whose key (case
// included) is not yet in the table is appended, in file order, while the table has room. The
// table's own entries keep their places, settings_path does not change, and a table that may be
// saved stays so. A file that cannot be loaded changes nothing.
void settings_merge(std::string_view file_name);

// Copies a text file line by line (each line cut to 255 characters, empty lines kept), every line
// ending with CR LF. The destination is replaced through a temporary file, so a failed copy leaves
// it as it was. -1 when both files could be opened and the copy was written, else 0.
int32_t copy_text_file(std::string_view source, std::string_view destination);

// Removes entry index (0-based) from the table; the entries after it move up one place. Nothing
// for an index outside the table. A file saved afterwards lacks that line.
void settings_remove(int32_t index);

// The value of the first entry whose key matches, ignoring ASCII case (that entry's read flag
// becomes -1); empty when none matches.
string255 settings_get(std::string_view key);

// Every entry whose key matches, ignoring ASCII case, gets value (all duplicates); when none
// matches and the table has room, an entry (key cut to 123 characters) is appended. Keys and values
// are cut to their capacities.
void settings_set(std::string_view key, std::string_view value);

// Typed getters; each starts with settings_get. Numbers use the syntax of text_to_int.
// The whole value must parse, else the number is 0.
int32_t settings_get_int(std::string_view key);
// settings_get_int, then raised to minimum and then lowered to maximum: an absent key gives
// the number 0 brought into the range. A decimal number too large for 32 bits counts as beyond the
// range on its side ("99999999999" gives maximum), not as 0.
int32_t settings_get_int_range(std::string_view key, int32_t minimum, int32_t maximum);
// Optional blanks and tabs, sign, digits with an optional '.', optional exponent; '.' always; 0
// for anything else (see text_to_real_checked).
float settings_get_real(std::string_view key);
// -1 when the value, upper-cased, is "YES", "TRUE" or "ON"; else 0 ("1", "TRUE " included).
int32_t settings_get_bool(std::string_view key);
// Comma-separated numbers, all 0 when the value is empty or holds no ','. a is the number before
// the first ',', b the one before the next ',' (empty when there is none), c the whole rest:
// "10,20" gives (10, 0, 20) and "10,20,30,40" gives (10, 20, 0).
void settings_get_int3(std::string_view key, int32_t& a, int32_t& b, int32_t& c);
// The same with three commas: a, b and c before them, d from the rest.
void settings_get_int4(std::string_view key, int32_t& a, int32_t& b, int32_t& c, int32_t& d);
// As settings_get_int3, each part read as an unsigned 32-bit number (a '-' makes it 0) of which the
// low 8 bits are kept: "300,20,-1" gives (44, 20, 0).
void settings_get_rgb_bytes(std::string_view key, uint8_t& r, uint8_t& g, uint8_t& b);
