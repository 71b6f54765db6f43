// The table of configuration keys: each key with its kind, the global it belongs to, the clamp
// applied when reading, and whether it is read, written or both. analyzepath reads the table in
// order (a key absent from the file gives the getter's empty value: 0, off, an empty text, or the
// lower bound of its range); write_configuration writes it back. A new setting is one more row.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

enum tsettingkind : uint8_t {
  setting_flag,         // int32_t, -1 / 0, written "TRUE" / "FALSE"
  setting_flag_bool,    // bool, the same in the file
  setting_integer,      // int32_t
  setting_range,        // int32_t, clamped to minimum..maximum when read
  setting_text,         // string255
  setting_name,         // string255 holding a plain name (is_plain_name); anything else reads as empty
  setting_folder,       // string255 with "%Gavro32%" expanded when read
  setting_real2,        // float, written with at most two decimals
  setting_colour,       // tcolorsetting, "r,g,b"
  setting_placement,    // twindowplacement, the 20-character placement text
  setting_flag_string,  // int32_t[maximum], one '1' or '0' per flag
  setting_indirect,     // int32_t* const*: read and written only while the pointer is set
  setting_next_tip,     // int32_t, written advanced by one (above 48 becoming 1)
};

enum tsettingaccess : uint8_t { setting_read_write, setting_read_only, setting_write_only };

struct tsettingkey {
  const char* key;
  tsettingkind kind;
  tsettingaccess access;
  void* global;
  int32_t minimum, maximum;  // the clamp of setting_range; maximum is the count of a flag string
  void (*after_read)();      // extra rule run right after the key is read, or nil
  void (*before_write)();    // brings the global up to date before it is written, or nil
  // False while the unit that gives the setting its meaning is not built: the value is then kept
  // exactly as read and written back so, without its rule (nil: always built). A setting_indirect
  // row counts as not built while its pointer is nil. Given the row itself.
  bool (*owner_built)(const tsettingkey& row) = nullptr;
};

// The whole table in reading order: the fixed keys followed by the numbered lists ("Recent1"..,
// "UsedPath1"..). Built on first use.
const std::vector<tsettingkey>& setting_key_table();

// The row of a key (ASCII case ignored), or nil.
const tsettingkey* find_setting_key(std::string_view key);

// Reads one row from the loaded settings table into its global (rows that are only written are
// skipped), then runs its after_read rule.
void read_setting(const tsettingkey& row);
// Writes one row's global into the loaded settings table (rows that are only read are skipped).
void write_setting(const tsettingkey& row);

// A settings file with more lines than the table holds (a damaged one) would leave the program's
// own keys out: removes lines of the loaded table that are not keys of the program until every key
// the program reads or writes has room; lines holding control characters go first, then the last
// lines first. Returns the number of lines removed.
int32_t make_room_for_program_keys();

// Every row in order; the recent-fonts list is handled by read_recent_fonts and write_recent_fonts
// (whose keys are kept as read while the font library's list is not there).
void read_all_settings();
void write_all_settings();
void read_recent_fonts();
void write_recent_fonts();
