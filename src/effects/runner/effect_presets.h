// Effect presets: named records per effect in a preset file "<user folder>/Presets/<category>/
// <effect>.gpf" (saving, the Preset menu, retrieving and deleting all use that one file). The file is
// a sequence of 127-byte records, each a length byte, the name (at most 118 characters) and zeros;
// its record count is the size divided by 127 (a ragged tail is ignored and dropped by the next
// write). Records keep the order in which names were first saved, one record per name. A record
// holds only the name: retrieving finds it and changes no setting of the effect window. Every OK of
// the window saves "Last used". Files are rewritten whole through a temporary file. An effect whose
// name or category is not a plain file name has no preset file. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

constexpr int32_t preset_record_size = 127;
constexpr int32_t preset_name_limit = 118;
constexpr std::string_view last_used_preset = "Last used";

// The name kept by the "Save preset..." dialog between its openings.
extern string255 preset_save_name;
// The open "Save preset..." window, 0 when none.
extern int32_t preset_save_window;

// The effect's preset file; empty when it has none (no user folder, or a name that is not plain).
std::string effect_preset_path(int32_t effect);
// The names of a preset file's whole records, in file order (empty when it cannot be read).
std::vector<std::string> read_preset_names(std::string_view path, bool& readable);

// Stores a record for the name (cut to 118 characters): the record of that name when there is one,
// else a new last one. A file that can be neither read nor made is passed over silently; a failed
// write shows "Error saving preset record to file.".
void effect_preset_saverecord(int32_t effect, std::string_view name);
// Looks the name up; found, it waits for the left button's release and redraws the effect window.
bool effect_preset_loadrecord(int32_t effect, std::string_view name);
// Removes the name's record, the later ones moving up in their order.
bool effect_preset_deleterecord(int32_t effect, std::string_view name);

// The Preset button: a menu at the pointer with "Save...", "Retrieve" and "Delete" (the two lists
// of the file's names, ids that never meet however many records there are), for dialog_effect.
void effect_preset();
// The ids the Preset menu gives the item of record k (1-based) of n records.
int32_t preset_retrieve_id(int32_t k);
int32_t preset_delete_id(int32_t k, int32_t n);
// What the menu's answer means for n records: 1 save, 2 retrieve, 3 delete (record in k), 0 none.
int32_t preset_menu_action(int32_t chosen, int32_t n, int32_t& k);

// The "Save preset..." dialog and its buttons.
void effect_preset_save();
void effect_preset_save_ok();
void effect_preset_save_close();
