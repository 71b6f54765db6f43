// The menu bar: the eleven titles at the left end of the top bar, laid out from one translatable
// text each time the top bar is drawn, highlighted while their menu is open, followed by the mouse
// (a press on the bar) and opened by Alt with their hot letter; Left and Right in an open menu move
// to the neighbouring title, wrapping round. Each title runs its menu procedure, which builds its
// menu anew from the program's state, runs it and carries out the chosen command. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

constexpr int32_t menubar_title_count = 11;

struct tmenubartitle {
  int32_t x1, y1, x2, y2;  // a point is on the title when x1 <= x <= x2 and y1 <= y <= y2
  int32_t hotkey;          // 'a'..'z' (97..122) of the hot letter; 0 none
  string255 caption;       // the title's word, "~" and inline codes included
};

// Titles 1..11 (entry 0 unused): File, Edit, Image, Animation, Layer, Effects, Select, Settings,
// Window, Help and the bug report.
extern tmenubartitle menubar_titles[menubar_title_count + 1];
// The title whose menu the mouse tracker has open; 0 when none.
extern int32_t menubar_open_title;
// The command number the last menu returned: 0 nothing, -1 Escape or Left, -2 torn off.
extern int32_t menu_choice;
// The shortcut labels' words ("Ctrl", "Alt", "Shift", "+"), filled once by mainmenu_init before the
// texts are translated, so they keep their built-in values.
extern shortstr<7> shortcut_ctrl, shortcut_alt, shortcut_shift;
extern shortstr<1> shortcut_plus;

// The menu procedures of titles 1..11 (entry 0 unused); each takes an argument it ignores.
using tmenuprocedure = void (*)(int32_t);
extern tmenuprocedure menubar_procedures[menubar_title_count + 1];

// The title text: eleven words apart by single spaces; the character before a word's "~" is its hot
// letter.
std::string_view menubar_title_text();

// Lays out and draws the titles on the top bar (the top bar's painter calls it).
void menubar_layout();
// Follows the mouse over the bar after a press on it: the title under the pointer opens, another
// title under the pointer closes the open menu and opens instead; ends when a menu closes with the
// pointer on its own title or off the bar.
void menubar_track();
// menu_track_hook while tracking: leave when the pointer is on a title other than the open one.
void menubar_hit(int32_t x, int32_t y, int32_t& leave);
// Opens title n from the keyboard and follows Left and Right to the neighbours.
void menubar_open(int32_t n);
// Alt + a letter: opens the first title with that hot key; nothing when none has it.
void menubar_hotkey(int32_t key);
// 'A'..'Z' give 97..122; every other character 0.
int32_t menubar_hotkey_code(char c);
// Saves the screen under the rectangle and paints the title's highlight with the caption over it;
// menubar_restore puts the saved screen back.
void menubar_highlight(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption);
void menubar_restore();
// 0 when the condition holds, else the greyed item flag.
int32_t menu_grey(bool condition);
// The rectangle from title 1's top-left corner to title 11's right edge and title 1's bottom; false
// before the bar was laid out.
bool menubar_titles_rect(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// The menu bar's words for the line editor's shortcut labels.
void menubar_shortcut_words(string15& ctrl_name, string15& joiner);
// The unit's initialisation: the shortcut words.
void mainmenu_init();
// Runs title n's menu procedure with the title highlighted; the screen under it is put back after.
void menubar_run_title(int32_t n);
