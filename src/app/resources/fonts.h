// The font library: the font families the text tool offers, found at start-up in the font folders
// and named through FreeType, with a text cache "cache.fnt" of what was found (so that only new
// files cost a FreeType call) and a binary cache "cache.fnp" of 32 x 22 previews, both in the user
// folder; the families and their styles sorted, and the font menus built from them. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/resources/resource_records.h"

struct tmenurecord;

constexpr const char* font_cache_file_name = "cache.fnt";
constexpr const char* font_preview_file_name = "cache.fnp";
constexpr const char* fonts_folder_name = "Fonts";
constexpr int32_t font_letter_menu_count = 27;

// Families 1..font_family_count, sorted by name; the faces of each sorted by style rank.
extern std::vector<tfontfamily> font_families;
extern int32_t font_family_count;
inline tfontfamily& font_family_at(int32_t n) { return font_families[static_cast<size_t>(n - 1)]; }
// The font menu (recent fonts, then one submenu per initial letter), its letter menus 1..27
// (element 0 unused; 27 holds the families that do not start with A..Z) and the style list of the
// current family.
extern tmenurecord* font_menu;
extern tmenurecord* font_letter_menus[font_letter_menu_count + 1];
extern tmenurecord* text_style_menu;

// Builds the library: loads FreeType (without it: a start-up warning, an empty library), reads
// "cache.fnt", scans the folders of the setting "Fonts", the program's "Fonts" folder and the
// system's font folders ($XDG_DATA_HOME/fonts, ~/.fonts, /usr/local/share/fonts, /usr/share/fonts),
// each real folder once, makes text_font name a family, sorts, builds the menus, writes
// "cache.fnt" and loads the previews. A FreeType that cannot start ends the program. When
// start_font_scan made the scan ahead, it waits for that scan (showing its progress as a scan of
// its own would) and goes on from there; the splash texts and warnings come in the same order.
void init_fonts_dir();
// Once the settings are read, before the video starts: loads FreeType and scans the font folders
// on a worker thread, so that the first start (which opens every font file) does not wait for it;
// nothing when FreeType is missing or does not start (init_fonts_dir then says so at its step).
void start_font_scan();

// What one scan carries from file to file. A scan may run on a worker thread (start_font_scan):
// it then shows nothing and adds no warning itself; what it met is read back on the GUI thread.
struct tfontscan {
  std::vector<tfontfamily> families;   // the library being found, in scan order
  uint32_t started = 0;                // ticks when the scan began
  std::vector<tfontfamily> cache;      // the families "cache.fnt" listed
  std::string preview_path;            // "cache.fnp"
  bool preview_unwritable = false;     // "cache.fnp" could not be created
  // Called with the family count now and then while a slow scan goes on (nil: nothing).
  void (*progress)(int32_t count) = nullptr;
};

// Adds one face to the scan's library: family (found by exact name, or appended with the preview offset;
// new_family receives its index, else 0) and style; nothing when the family already has that style
// from the same file or from a file of the same type (the last three characters of the path).
// face_count receives the family's face count.
void addfont(tfontscan& scan, std::string_view family, std::string_view style, int32_t preview_offset,
             int32_t& new_family, int32_t& face_count, std::string_view file);

// The rank that orders a family's styles (the style upper-cased without blanks; 99 when unknown).
int32_t style_rank(std::string_view style);
// The library sorted: families by name, the faces of each by style rank (equal ranks keep their
// order).
void sort_font_library();
// Builds the letter menus and the font menu from the library and the recent fonts.
void build_font_menus();

// The change procedure of the font-name fields: when text_font is not the font the text tool
// applied last, a family matching it (ignoring case) gives it its exact spelling, the style list is
// rebuilt with that family's styles (the greyed item "none" without one) and the text tool's style
// index becomes 1.
void font_family_changed();
// The font-name fields have no change procedure of their own: the windows that show them (the tool
// options and the tool options bar) call this from a paint area, and it runs font_family_changed
// only when text_font is not the family the style list was last built for, as a change procedure
// runs once per change, and never while a drop-down shows the list (its close paints the windows
// under it; the next paint builds the list). Run at every paint, it would free the style list under
// its own open drop-down and set the style back to the first whenever the window is painted.
void font_family_field_painted();
// The file of a face: the family found ignoring case; an empty style takes its first face, another
// the first face of that style (ignoring case); preview receives the family's preview. Nothing
// found: an empty file and a nil preview.
void find_font_file(std::string_view family, std::string_view style, const uint8_t*& preview, std::string& file);

// ---- The recent fonts (at most five family names, the latest first) ----

extern tmenurecord* recent_fonts_menu;
// An empty list.
void make_recent_fonts_menu();
// The family goes first; one already listed moves up, a new one pushes the oldest of five out.
void add_recent_font(std::string_view family);
// Caption of item n (1-based); empty past the list's end.
string255 recent_font_caption(int32_t item);
