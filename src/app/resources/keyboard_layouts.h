// The keyboard layouts of the text tool: the ".key" files of the system folder, each a list of keys
// (the character a key gives, the character it produces, a name: a dead key or a composed
// character such as "eacute"). GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/resources/resource_records.h"

struct tmenurecord;

// Layouts 1..keyboard_layout_count in directory order.
extern std::vector<tkeyboardlayout> keyboard_layouts;
extern int32_t keyboard_layout_count;
// One item per layout: the file name without ".key".
extern tmenurecord* keyboard_layouts_menu;
// The last layout whose file name begins with "EN." (ignoring case), else 1 with layouts, else 0.
extern int32_t default_keyboard_layout;

// Reads every ".key" file of system_folder and builds the menu (the keyboard half of the locales
// step of the start-up; the languages are init_locales of app/ui/top_bar.h).
void init_keyboard_layouts();
// Reads one layout: only lines beginning with "0" count, holding "0x" and four hexadecimal digits
// (the first code, characters 3-6), a separator, "0x" and four digits (the second code, characters
// 10-13), a separator and the name (cut to 23). False when the file cannot be opened.
bool read_keyboard_layout(std::string_view path, tkeyboardlayout& layout);
