// The top bar, the 19-pixel strip at the top of the screen that holds the menu titles and, at its
// right end, the box with the interface language's name; the language list and the menu that
// chooses another language (the choice takes effect at the next start). GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

constexpr const char* built_in_language = "English";
constexpr const char* locale_folder_name = "Locale";

// The width of the language box at the top bar's right end, for the main loop's click test.
extern int32_t locale_box_width;
// "English" and the catalogues of the "Locale" folder, sorted by name; entries 0..language_count-1.
extern std::vector<string255> languages;
extern int32_t language_count;

// Lays the menu titles out in the top bar (the menu bar's own routine). Nil: no titles. Filled by the
// start-up (app/run/startup.cpp, set_up_units) from startup_hooks.menubar_layout, which the program entry's
// hand-over (hand_over_to_startup, program/composition_root.cpp) fills with menubar_layout
// (menu/menubar.h).
extern void (*menubar_layout_hook)();

// locale_box_width, for the main loop's hook.
int32_t get_locale_box_width();
// The language box's width for a name of text_width pixels: 50, or the width + 10 when the name is
// wider than 40.
int32_t language_box_width(int32_t text_width);
// Draws the bar (the caller updates the screen).
void draw_top_bar();
// Lists the languages: "English" and every "*.mo" of the program's "Locale" folder without its
// extension, sorted by name. Announces itself on the splash.
void init_locales();
// The language menu at the pointer; choosing a language (also the one in use) stores it and says
// that it applies after a restart.
void language_change();
// Stores languages[index] (0-based) as the language of the next start ("English" as the empty
// name) and shows the restart message, in place of the box of an earlier choice that is still open
// (one such box at a time); an index outside the list does nothing.
void choose_language(int32_t index);
