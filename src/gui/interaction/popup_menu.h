// Pop-up menus: every menu of the program (the menu bar's menus, context menus, drop-down lists,
// the window menu) is a plain record holding an array of items, built by the appenders below into
// current_menu, shown by the modal executemenu and freed by its owner. Item n answers with the
// command number base_id + n, separators counted, so one number names an item in a whole tree of
// menus that were given different bases. The menu window is an ordinary window of the window table
// with a paint area and a mouse area; executemenu runs its own event loop and nests itself for
// submenus. GUI thread only; flags are -1 (true) and 0 (false).
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

struct tbmpimage;

// Item flags.
constexpr int32_t mi_bold = 0x1;         // texts in face 1
constexpr int32_t mi_separator = 0x4;    // a line (a heading when the caption is not empty)
constexpr int32_t mi_icon = 0x10;        // icon drawn left of the caption
constexpr int32_t mi_check = 0x20;       // check item; state = mark on
constexpr int32_t mi_radio = 0x40;       // radio item; state = selected
constexpr int32_t mi_greyed = 0x8000;    // cannot be chosen

// executemenu flags.
constexpr int32_t mf_panel = 0x1;        // raised bevel on the menu texture (else a sunken field)
constexpr int32_t mf_upwards = 0x2;      // the menu ends at y
constexpr int32_t mf_leftwards = 0x4;    // the menu ends at x
constexpr int32_t mf_hot_letters = 0x10; // hot letters underlined and answered

// Answers of executemenu besides an item's id.
constexpr int32_t menu_nothing = 0;
constexpr int32_t menu_escaped = -1;
constexpr int32_t menu_torn_off = -2;

// The run-time error of an appender called while no menu is being built.
constexpr int32_t run_error_no_menu = 666;

struct thotletter {
  shortstr<3> letter;  // one upper-case letter A..Z; empty = none
  int32_t position;    // 1-based position of that letter in the caption
};

struct tmenurecord;

struct tmenuitemrecord {
  string63 caption;
  string31 shortcut;   // shown right-aligned; the keys themselves are the main loop's
  string255 hint;      // status-bar text while the item is hovered
  int32_t flags;
  tmenurecord* submenu;  // not owned
  tbmpimage* icon;       // not owned; stored by the caller after appending with mi_icon
  int32_t state;
  int32_t id;
  int32_t rect[4];       // x1, y1, x2, y2 relative to the client area, from the last paint
  int32_t height;
  int32_t face;
};

using tmenupainter = void (*)(tmenurecord* menu, int32_t item, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2);

struct tmenurecord {
  int32_t count;
  tmenuitemrecord* items;  // count items, item 1 first
  int32_t base_id;
  int32_t window;
  int32_t run_flags;
  int32_t x1, y1, x2, y2;
  int32_t item_height;     // for items appended from now on
  int32_t extra_width;
  int32_t hovered;         // 1-based, 0 = none
  int32_t scroll;          // kept between openings
  int32_t max_scroll;
  int32_t scrolling;
  int32_t has_marks;
  int32_t clicked_item;
  int32_t face;            // for items appended from now on
  tmenupainter paint;      // nil = captions drawn as text
  thotletter* hot_letters; // one per item; nil until make_hot_letters
};

// The menu being built.
extern tmenurecord* current_menu;
// -1 / +1: the menu bar should open the title to the left / right once this menu closed; 0 none.
// Cleared only when a menu opens.
extern int32_t menubar_move;
// The key colour of the skin's Menu_Over piece; the skin loader stores its key colour here when
// it loads the piece (no_color_key until then: every pixel is copied).
extern int32_t menu_over_key;
// (dropdown_width, the width forced on the next menu window, lives with the click dispatch in
// gui/interaction/dispatch.h, which sets it around its drop-down menus.)

// ---- Hooks filled by higher units (nil = absent) ----
// The menu bar's tracking while one of its menus is open: called whenever the mouse moved; a true
// leave closes the menu so that the bar can open the title under the mouse. Filled by the menu
// bar's tracking (menubar_track, menu/menubar.cpp) while it runs.
extern void (*menu_track_hook)(int32_t x, int32_t y, int32_t& leave);
// Called on every timer tick while a menu is open: the marching ants go on. Filled by the overlays' set-up
// (overlays_setup, render/overlays/overlays_setup.cpp).
extern void (*menu_tick_hook)();
// Called on the slow tick with the hovered item (the font menus' preview). Filled by the text
// tool's set-up (init_texttool, tools/text/text_tool_setup.cpp).
extern void (*menu_item_tip_hook)(int32_t item, tmenurecord* menu);
// The status bar: shows the text while an item is hovered; an empty text puts the normal status
// text back. Filled by the status bar's set-up (statusbar_setup, gui/shell/status_bar_setup.cpp).
extern void (*menu_status_hook)(std::string_view text);

// ---- Building ----
void new_menu_base(int32_t base_id);
void new_menu();
tmenurecord* get_current_menu();
void insert_menu_item(std::string_view caption, std::string_view hint, std::string_view shortcut,
                      int32_t id, int32_t flags);
void add_menu_item(std::string_view caption, int32_t flags);
void add_menu_item_hint(std::string_view caption, std::string_view hint, int32_t flags);
void add_menu_item_key(std::string_view caption, std::string_view hint, std::string_view shortcut,
                       int32_t flags);
void add_submenu(std::string_view caption, tmenurecord* submenu, int32_t flags);
void add_submenu_hint(std::string_view caption, std::string_view hint, tmenurecord* submenu,
                      int32_t flags);
void add_check_item(std::string_view caption, bool mark_on, int32_t flags);
void add_check_item_hint(std::string_view caption, std::string_view hint, bool mark_on,
                         int32_t flags);
void add_radio_item(std::string_view caption, bool selected, int32_t flags);
void add_radio_item_hint(std::string_view caption, std::string_view hint, bool selected,
                         int32_t flags);

// ---- Other operations ----
void renumber_menu(tmenurecord* menu, int32_t base_id);
// A copy with its own item array (submenus and icons shared) and no hot-letter table.
tmenurecord* copy_menu(const tmenurecord* menu);
// A copy of the menu with its submenus, all in one block that starts with the copy, so that
// mem_free of the copy frees it whole (never free_menu): what a torn-off menu's window shows and
// releases with itself. Nil for nil.
tmenurecord* copy_menu_tree_block(const tmenurecord* menu);
// Frees the items, the hot-letter table and the record; submenus are left alone. Nil does nothing.
void free_menu(tmenurecord*& menu);
// Frees every submenu (last item first) recursively, then the menu.
void free_menu_tree(tmenurecord*& menu);
// The caption of the item with the id, searched through submenus too (a later match wins).
void menu_caption(int32_t id, const tmenurecord* menu, string255& caption);
void make_hot_letters(tmenurecord* menu);
// The caption with the font's mark code '~' after the item's hot letter.
string255 hot_caption(const tmenurecord* menu, int32_t item);

// ---- Showing ----
// Shows the menu with its top-left corner at (x, y) and runs it until an item is chosen (its id),
// nothing is (0), Escape or Left is pressed (-1) or it is torn off into a tool window (-2). A
// torn-off window shows a copy of the menu of its own (copy_menu_tree_block) and releases it when
// it closes, so the caller keeps or frees its menu as after any other answer. A nil or empty menu
// answers 0 at once.
void executemenu(int32_t x, int32_t y, tmenurecord* menu, int32_t& chosen, int32_t flags);
// True from the opening of the menu's window until executemenu has closed it and let go of the
// record (also while the window's close paints what lay under it): a menu rebuilt by its owner
// (a list that follows another field) must not be freed then. A torn-off window shows a copy, so
// the menu it came from is no longer open.
bool menu_open(const tmenurecord* menu);
// A panel pop-up (built by the caller) at the mouse: shows it, frees it with its submenus and
// answers as executemenu does.
int32_t panel_menu_at_mouse(tmenurecord* menu);
// The menu window's procedures: the paint area's painter, the mouse area's procedure and the hover
// update (x, y relative to the client area).
void draw_menu(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void menu_mouse_area(int32_t x, int32_t y);
void hover_menu(int32_t window, int32_t x, int32_t y);

// The menu's own set-up: fills the window objects' menu hooks (executemenu_hook, menu_caption_hook).
void menus_setup();
