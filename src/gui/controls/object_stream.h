// Window objects: every control of a window (labels, buttons, edit fields, sliders, lists,
// pictures, tab pages, tips, owner-drawn areas) is one typed record in the window's object stream.
// A dialog is built by create_window, begin_objects, one builder per control in painting and
// hit-testing order, end_objects (window) and show_window. Controls hold no values: a builder
// stores the address of the caller's variable (or procedure) and the controls read and write the
// caller's variables directly while the dialog runs.
//
// A record: type (u8), payload length (u8), x1, y1, x2, y2 (int32), flags (u16), payload; all
// little-endian and packed, so the next record starts 20 + payload length bytes later. Payload
// fields are int32, single, pointer or procedure (native size: 8 bytes on x86-64), and counted
// texts (a length byte and the characters). Coordinates are encoded relative to the window's
// object area (decode_object_rect, gui/windows/window_table.h): 0..9999 from the left or top edge,
// -1..-9999 from the right or bottom edge, 10000 + n and 30000 + n from the middle.
//
// Building is not re-entrant: one begin_objects ... end_objects at a time, on the GUI thread.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/surface/primitives.h"
#include "os/shortstr.h"

struct tmenurecord;
struct tbmpimage;
struct tfileblock;

// ---- Object types ----
constexpr uint8_t ot_end = 0;
constexpr uint8_t ot_label = 1;
constexpr uint8_t ot_text_block = 2;
constexpr uint8_t ot_plain_button = 3;
constexpr uint8_t ot_button = 4;
constexpr uint8_t ot_state_button = 5;
constexpr uint8_t ot_toggle_button = 7;
constexpr uint8_t ot_edit = 9;
constexpr uint8_t ot_int_spin = 10;
constexpr uint8_t ot_float_spin = 11;
constexpr uint8_t ot_int_slider = 12;
constexpr uint8_t ot_image = 13;
constexpr uint8_t ot_bitmap = 14;
constexpr uint8_t ot_bitmap_half = 15;
constexpr uint8_t ot_group_box = 16;
constexpr uint8_t ot_separator = 17;
constexpr uint8_t ot_dropdown = 18;
constexpr uint8_t ot_combo_edit = 19;
constexpr uint8_t ot_radio = 20;
constexpr uint8_t ot_image_radio = 21;
constexpr uint8_t ot_bitmap_radio = 22;
constexpr uint8_t ot_checkbox = 23;
constexpr uint8_t ot_scrollbar = 24;
constexpr uint8_t ot_text_view = 26;
constexpr uint8_t ot_title_tab = 27;
constexpr uint8_t ot_page = 28;
constexpr uint8_t ot_page_end = 29;
constexpr uint8_t ot_subpage = 30;
constexpr uint8_t ot_subpage_end = 31;
constexpr uint8_t ot_cursor_area = 32;
constexpr uint8_t ot_cursor_callback = 33;
constexpr uint8_t ot_tip = 34;
constexpr uint8_t ot_tip_variable = 35;  // the tip is the caller's string255, read when due
constexpr uint8_t ot_color_button = 36;
constexpr uint8_t ot_picker_button = 37;
constexpr uint8_t ot_linked_redraw = 38;
constexpr uint8_t ot_linked_redraw_end = 39;
constexpr uint8_t ot_listbox = 40;
constexpr uint8_t ot_clip = 44;
constexpr uint8_t ot_clip_end = 45;
constexpr uint8_t ot_float_slider = 48;
constexpr uint8_t ot_int_slider_callback = 49;
constexpr uint8_t ot_checkbox_callback = 50;
constexpr uint8_t ot_tip_callback = 52;
constexpr uint8_t ot_mouse_area = 252;
constexpr uint8_t ot_paint_area = 253;
constexpr uint8_t ot_click_area = 254;

// ---- Flags ----
// On every type: not clickable; drawn grey where the type has a grey look. On pages: no tab.
constexpr uint16_t of_greyed = 0x8000;
// Edit fields (type 9): the type of the bound variable, then the look.
constexpr uint16_t ef_bold = 0x1;
constexpr uint16_t ef_int16 = 0x10;
constexpr uint16_t ef_int32 = 0x20;
constexpr uint16_t ef_single1 = 0x40;   // single shown with 1 decimal
constexpr uint16_t ef_single2 = 0x80;   // single shown with 2 decimals (shown, not edited)
constexpr uint16_t ef_string = 0x100;   // string255
constexpr uint16_t ef_byte = 0x200;     // uint8_t, kept in 0..255
constexpr uint16_t ef_readonly = 0x400; // no frame, not editable
constexpr uint16_t ef_password = 0x800; // every character shown as '*'
constexpr uint16_t ef_multiline = 0x1000;
constexpr uint16_t ef_small = 0x4000;   // face 6 (spin fields and the line editor)
// Combo edit fields (type 19).
constexpr uint16_t cf_int16 = 0x1;
constexpr uint16_t cf_int32 = 0x2;
constexpr uint16_t cf_string = 0x4;
constexpr uint16_t cf_cut_at_tab = 0x8;
constexpr uint16_t cf_menu_only = 0x10;
// Drop-down lists (type 18): the stored menu pointer is the address of the caller's menu variable.
constexpr uint16_t df_menu_variable = 0x100;

// ---- Procedures stored in records ----
using tobjectproc = void (*)();                                   // types 4, 5, 49, 50; list change
using tstateproc = void (*)(uint16_t& flags);                     // type 5: may set of_greyed
using tcursorproc = void (*)(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t& shape);                     // type 33
using ttipproc = void (*)(int32_t x, int32_t y, string255& text);  // type 52, x and y in the area
using tcellpainter = void (*)(int32_t value, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
using trowpainter = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row);
using tmouseareaproc = void (*)(int32_t x, int32_t y);  // type 252, x and y in the area
using tpaintareaproc = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);  // type 253
using tclickareaproc = void (*)(int32_t mouse_x, int32_t mouse_y, int32_t x1, int32_t y1,
                                int32_t x2, int32_t y2);  // type 254

// ---- The build buffer ----

// A stream may hold at most this many bytes, counted as they would be with 4-byte addresses, so
// that a dialog that fits on a 32-bit machine fits here too; the buffer itself grows with the
// 8-byte addresses. A longer stream ends the program with run-time error 79 ("Window object
// buffer is too small.").
constexpr int32_t object_stream_limit = 32768;
constexpr int32_t run_error_object_buffer = 79;
constexpr int32_t object_header_size = 20;

extern uint8_t* object_buffer;            // nil outside begin_objects ... end_objects
extern int32_t object_buffer_length;      // bytes written
extern int32_t object_buffer_length32;    // the same counted with 4-byte addresses
extern int32_t object_buffer_capacity;    // bytes allocated
extern int32_t title_tabs_flag;           // -1 while the stream being built holds a title tab

// Starts a stream: a new buffer (an unfinished one is dropped), length 0, no title tab.
void begin_objects();
// Appends the end record, gives the window a block of exactly the stream's length (freeing a
// stream it still had), sets its title-tab flag and frees the buffer. For a window that is not in
// use the stream is dropped. A window's first stream moves the focus that create_window gave to
// push button 1 onto the first shown push button marked as the default one (flag 1), so that
// Return takes the default button wherever it stands in the stream; a later stream keeps the focus.
void end_objects(int32_t window);

// Writer primitives: each appends one field at the end of the buffer.
void object_put_byte(uint8_t value);
void object_put_word(uint16_t value);
void object_put_int(int32_t value);
void object_put_single(float value);
void object_put_pointer(const void* value);
void object_put_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A counted text: the length byte (at most 255) and the characters.
void object_put_text(std::string_view text);

// ---- Builders ----
// Captions longer than the record has room for (the payload length is one byte) are cut, never in
// the middle of a UTF-8 character.

void add_label(int32_t x, int32_t y, std::string_view text, int32_t color, int32_t flags);
void add_textblock(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, int32_t color,
                   int32_t flags);
void add_plain_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                      int32_t flags);
void add_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                tobjectproc proc, int32_t flags);
void add_state_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                      tobjectproc proc, tstateproc state_proc);
void add_toggle_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                       std::string_view tip, int32_t* flag, int32_t flags);
// The flags choose the variable's type (ef_string, ef_byte, ef_int16, ef_int32, ef_single1,
// ef_single2); unless of_greyed a text-cursor area follows.
void add_edit(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* value, int32_t flags);
inline void add_int_edit(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* value,
                         int32_t flags) {
  add_edit(x1, y1, x2, y2, value, flags);
}
void add_int_spin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* value, int32_t minimum,
                  int32_t maximum, int32_t flags);
void add_float_spin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* value, float minimum,
                    float maximum, int32_t decimals, int32_t flags);
void add_int_slider(int32_t x1, int32_t x2, int32_t y, int32_t* value, int32_t minimum,
                    int32_t maximum);
void add_image(int32_t x, int32_t y, const timagebuffer* picture, int32_t color_key, int32_t flags);
void add_bitmap(int32_t x, int32_t y, const tbmpimage* bitmap);
void add_bitmap_half(int32_t x, int32_t y, const tbmpimage* bitmap);
void add_groupbox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption);
void add_separator(int32_t x1, int32_t x2, int32_t y);
void add_dropdown(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tmenurecord* menu, int32_t* id);
void add_dropdown_var(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tmenurecord** menu,
                      int32_t* id);
// The flags choose the variable's type (cf_int16, cf_int32, cf_string).
void add_combo_edit(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tmenurecord* menu, void* value,
                    int32_t flags);
void add_radio(int32_t x, int32_t y, std::string_view caption, int32_t value, int32_t* variable,
               int32_t flags);
void add_image_radio(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x_offset,
                     int32_t y_offset, const timagebuffer* picture, std::string_view tip,
                     int32_t value, int32_t* variable, int32_t color_key);
void add_bitmap_radio(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x_offset,
                      int32_t y_offset, const tbmpimage* bitmap, std::string_view tip,
                      int32_t value, int32_t* variable);
void add_checkbox(int32_t x, int32_t y, int32_t* flag, std::string_view caption, int32_t flags);
void add_scrollbar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* position,
                   int32_t minimum, int32_t* maximum);
// The text is a file block (gui/draw/draw_helpers.h).
void add_text_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const tfileblock* text_block,
                   int32_t* position, int32_t* maximum, int32_t flags);
void add_title_tab(std::string_view caption, int32_t* variable);
void begin_page(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                int32_t value, int32_t* variable, int32_t flags);
void end_page();
void begin_subpage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                   int32_t value, int32_t* variable, int32_t flags);
void end_subpage();
void add_cursor_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int32_t* shape);
void add_cursor_callback(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tcursorproc proc,
                         int32_t flags);
// At most 254 characters are kept; an empty text adds nothing.
void add_tip(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text);
// A tip whose text is the caller's variable as it is when the tip is due (empty then: no tip).
void add_tip_variable(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const string255* text);
// The palette holds size R, G, B triples.
void add_color_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* palette,
                      int32_t palette_size, int32_t* red, int32_t* green, int32_t* blue,
                      int32_t flags);
void add_picker_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cell_width,
                       int32_t cell_height, int32_t columns, int32_t rows, int32_t* value,
                       int32_t* count, tcellpainter painter, int32_t flags);
void begin_linked_redraw(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* window);
void end_linked_redraw();
void add_listbox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* selected, int32_t* count,
                 trowpainter row_painter, tobjectproc change_proc, int32_t row_height,
                 int32_t flags);
void begin_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void end_clip();
void add_float_slider(int32_t x1, int32_t x2, int32_t y, float* value, float minimum,
                      float maximum);
void add_int_slider_callback(int32_t x1, int32_t x2, int32_t y, int32_t* value, int32_t minimum,
                             int32_t maximum, tobjectproc proc, int32_t flags);
void add_checkbox_callback(int32_t x, int32_t y, int32_t* flag, std::string_view caption,
                           tobjectproc proc, int32_t flags);
void add_tip_callback(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ttipproc proc);
void add_mouse_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tmouseareaproc proc);
void add_paint_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tpaintareaproc proc);
void add_click_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tclickareaproc proc);

// A paint area showing the built-in 13 x 13 information icon at (x1, y1) and, for a procedure, a
// mouse area of the same rectangle calling it.
void add_icon_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tmouseareaproc proc);
// The bitmap at (x, y), shown only while the variable equals the value (a page without tab).
void add_bitmap_when(int32_t x, int32_t y, const tbmpimage* bitmap, int32_t value,
                     int32_t* variable);

// ---- Window texts and keys ----

// Stores a copy of the text as the window's dialog tip; ignored for a window not in use.
void set_window_text(int32_t window, std::string_view text);
// Appends a key symbol to the window's key list; ignored for a window not in use and a full list.
void add_window_key(int32_t window, int32_t key);
