// The tables the plug-in registry fills at start-up: file formats, effects, brush effects, external
// blend modes, the external plug-in libraries and the web output types, with their look-ups by id
// and the release of library handles at shutdown. Entries live for the whole run. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "os/library.h"
#include "os/shortstr.h"
#include "plugins/sdk/plugin_records.h"

constexpr int32_t max_plugin_formats = 64;
constexpr int32_t max_plugin_effects = 256;
constexpr int32_t max_brushfx = 159;
constexpr int32_t max_blend_plugins = 31;

// ---- File formats ----

struct tpluginformat {
  string31 name;              // display name
  string31 short_name;        // empty: not offered for web output
  shortstr<127> extensions;   // "*.jpg,jpe,jpeg"
  string15 id;                // "@f" and the registration number; entries keep it when sorted
  uint32_t flags;             // ff_*
  int32_t item;               // the descriptor's item number
  int32_t import_only;        // -1 for kind 'S'
  tlibhandle library;         // 0 for built-in plug-ins
  tplugin_registerproc registration;
};

// Entries 1..plugin_format_count, sorted by name after registration.
extern tpluginformat* plugin_formats[max_plugin_formats + 1];
extern int32_t plugin_format_count;

// ---- Effects ----

struct tanimatedrow {
  int32_t item;       // options item number
  int32_t amount;
  int32_t operation;  // increase, decrease, multiply, divide
};

struct tplugineffect {
  string31 name;
  string31 category;
  string15 id;  // "@e" and the registration number
  uint32_t flags;
  int32_t subfunction;  // the item number within its plug-in
  tlibhandle library;   // 0 for every registered entry
  tplugin_registerproc registration;
  tpluginapi host;  // the effect's own host record
  int32_t first_frame, last_frame, return_frame;
  tanimatedrow animated_rows[32];
  int32_t animated_row_count;
  int32_t apply_to_frames;
  int32_t running;  // shared: -1 from the start of a run until its job ends
};

extern tplugineffect* plugin_effects[max_plugin_effects + 1];
extern int32_t plugin_effect_count;

// ---- Brush effects ----
// Entries 1..30 are the built-in kinds that the layers unit's set-up makes; entries from kind 'P'
// items follow a separator entry named "&".

struct tbrushfxrecord {
  string31 name;          // empty for a separator among the built-in kinds
  string15 library_file;  // a brush-effect library's file; empty for built-in kinds and 'P' items
  uint32_t flags;
  int32_t item;     // the function number inside a library
  tpluginapi host;  // the entry's private host record, filled when its library is loaded
};

extern tbrushfxrecord* brushfx_table[max_brushfx + 1];
extern int32_t brushfx_count;
// The library behind each entry (0 until loaded); kept beside the table so that sorting entries
// never moves a handle.
extern tlibhandle brushfx_libraries[max_brushfx + 1];

// ---- External blend modes ----

struct tblendplugin {
  string31 name;
  string15 unused;
  uint32_t flags;
  int32_t item;
  tlibhandle library;
  tplugin_mainproc main;
};

extern tblendplugin* blend_plugins[max_blend_plugins + 1];
extern int32_t blend_plugin_count;

// ---- External plug-in libraries offered by the Effects menu (none are found: stays empty) ----
extern std::vector<string255> external_plugins;

// ---- Web output types ----

struct twebformatrecord {
  string31 name;        // "PNG 8-bit"
  int32_t format;       // index into plugin_formats
  int32_t bits;         // 1, 8 or 24
  int32_t transparency; // -1 / 0
  int32_t quality;      // -1 / 0: lossy with a quality setting
  int32_t option_count;
  toptionitem* options;  // a copy made by copy_option_items, owned by the entry
};

// Entries 0..web_format_count - 1.
extern std::vector<twebformatrecord> web_formats;
extern int32_t web_format_count;

// ---- Look-ups ----

// The 1-based index of the entry whose id, from its second character on, equals the first nine
// characters of id ("f3" finds "@f3"); 0 when none does.
int32_t find_format_by_id(std::string_view id);
int32_t find_effect_by_id(std::string_view id);

// Releases the library handles kept in the format, effect, brush-effect and blend-mode tables
// (the shutdown's last step).
void free_plugin_libraries();
