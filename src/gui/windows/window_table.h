// The window table: every window of the program (document window, tool window, dialog, message box,
// pop-up menu) is one record in a fixed table of 128, referred to everywhere by its number 1..128
// (0 = no window). This unit owns the table and the operations that create, place, stack,
// activate, minimise, dock, maximise, restore and close windows, find them by position or title,
// queue redraws, flash a title bar and decode the coordinates of window objects. Painting is
// gui/windows/redraw.h. Flags are -1 (true) and 0 (false). GUI thread only.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "os/shortstr.h"

struct tmenurecord;
struct treadyrect;

constexpr int32_t max_windows = 128;

// Window flags.
constexpr int32_t wf_close = 0x1;             // close button in the title bar
constexpr int32_t wf_resizable = 0x2;         // resizable by its edges
constexpr int32_t wf_minimize = 0x4;          // minimise button (never on a tool window)
constexpr int32_t wf_tool = 0x8;              // tool window: floats above documents, never active
constexpr int32_t wf_no_title = 0x10;         // no frame and no title bar
constexpr int32_t wf_no_texture = 0x20;       // no background texture behind the objects
constexpr int32_t wf_fixed = 0x40;            // cannot be moved by its title bar
constexpr int32_t wf_modal = 0x80;            // while active, no other window can be activated
constexpr int32_t wf_right_clicks = 0x100;    // receives right clicks too
constexpr int32_t wf_title_tabs_a = 0x200;    // title-tab strip variants
constexpr int32_t wf_title_tabs_b = 0x400;
constexpr int32_t wf_no_focus = 0x1000;       // no push button has the focus at first
constexpr int32_t wf_size_grip = 0x2000;      // resize grip in the bottom-right corner
constexpr int32_t wf_docked = 0x4000;         // added by the painter while a tool window is docked
constexpr int32_t wf_maximize = 0x8000;       // maximise button
constexpr int32_t wf_flat = 0x10000;          // flat background colour instead of the texture
constexpr int32_t wf_click_outside = 0x20000; // closed by a click outside it

struct twinrecord {
  int32_t inuse;
  int32_t minimized;
  int32_t hidden;
  int32_t docked;
  int32_t x1, y1, x2, y2;  // outer rectangle, frame included
  int32_t undock_width;    // x2 - x1 of a tool window before it was docked
  int32_t min_width, min_height;
  int32_t max_width, max_height;
  // Image windows: the picture rectangle (the screen rectangle of the shown picture, relative to
  // x1, y1), written by the canvas painter at every paint; the picture offset (how far a picture
  // that fits its area is moved from its centred place; panning changes it while the scroll limit
  // is 0); and the horizontal and vertical scroll-bar flags (-1 shown).
  int32_t view_x1, view_y1, view_x2, view_y2;
  int32_t picture_offset_x, picture_offset_y;
  int32_t hscroll_shown, vscroll_shown;
  // Text viewers: the scroll position and the largest scroll position, in pixels.
  int32_t text_scroll, text_scroll_max;
  int32_t flags;
  int32_t stacking;     // higher is nearer the front
  int32_t doc_kind;     // 0 ordinary, 1 image window, 2 animation window
  int32_t focus_button; // 1-based ordinal of the focused push button, 0 none
  int32_t hover_object;
  int32_t pressed_object;
  int32_t button_count;
  int32_t focus_x, focus_y;
  string63 title;
  std::string long_text;  // the dialog tip
  int32_t object_length;
  int32_t image;
  uint8_t* objects;  // the object stream, owned by the window
  void (*close_proc)();
  void (*minimize_proc)();
  void (*drag_proc)();
  void (*after_redraw_proc)(int32_t window);
  void (*size_proc)(int32_t window, int32_t& width, int32_t& height);
  void (*activate_proc)();
  void (*hover_proc)(int32_t x, int32_t y);  // pointer position relative to x1, y1
  int32_t keys[16];
  int32_t key_count;
  void (*key_proc)(int32_t window, int32_t key);
  int32_t workspace;  // 1..9, 0 = shown on every workspace
  int32_t title_tab_width;
  timagebuffer* title_picture;
  int32_t show_marks;
  void (*title_proc)(int32_t window, string255& text);
  tmenurecord* menu;
  int32_t ref_x1, ref_x2;
  int32_t auto_click;
  int32_t auto_click_x, auto_click_y;
  int32_t has_title_tabs;
  void* attached_block;  // released by close_window
  int32_t tab_offset;
  int32_t memory_details_state[4];
  int32_t first_shown;  // -1 once show_window has settled the window in its first place
};

// Windows 1..128; entry 0 exists only so that numbers index directly and is never used.
extern twinrecord window_table[max_windows + 1];

extern int32_t active_window;      // the focused window (never a tool window), 0 = none
extern int32_t current_workspace;  // workspace shown, from 1
extern tpixelrect desktop_area;         // the desktop work area, inclusive
extern tpixelrect maximize_area;        // the rectangle of a maximised window
// The desktop area's width and height as sizes to scale by or fit windows to: at least 1. Without
// a window manager the program's window may be lower than its two bars, and desktop_area is then
// empty or upside down (nothing is drawn there); a scale or a size taken from it must still be
// positive.
int32_t desktop_area_width();
int32_t desktop_area_height();
extern int32_t maximize_right_limit;
extern int32_t last_window_slot;   // round-robin position of the free-slot search
extern float place_scale_x, place_scale_y;
// Windows waiting for a redraw (flush_redraws, gui/windows/redraw.h). Worker threads queue their
// redraw requests too, so both are guarded by deferred_redraw_lock.
extern std::vector<int32_t> deferred_redraws;
extern std::mutex deferred_redraw_lock;
extern int32_t deferred_redraw_count;

// Run by activate_window for a window whose auto_click is above 0; nil = nothing. Filled by the
// GUI library's set-up (gui_setup, gui/dialogs/gui_setup.cpp) with the click dispatch's replay_click.
extern void (*replay_click_hook)(int32_t window);

// ---- Queries ----

// True for 1..128 and a slot in use.
bool window_in_use(int32_t window);
// In use, not minimised, not hidden and on the current workspace (or on all).
bool window_shown(int32_t window);
// A rectangle of the window; the title used for it (title_proc's text or title).
tpixelrect window_rect(int32_t window);
string255 window_caption(int32_t window);
// The focused window (0 = none) with its caption and rectangle, for the readiness report's
// ready_window_hook (os/ready_report.h).
int32_t focused_window_caption(string255& caption, treadyrect& rect);
// The frame inside the skin's borders: frame_edge pixels at the sides and the bottom, frame_top at
// the top, where the title bar lies.
constexpr int32_t frame_edge = 3, frame_top = 18;
// The window's object area: its rectangle inset by the border sizes + frame_edge (+ frame_top at the
// top), or the whole rectangle with wf_no_title.
tpixelrect object_area(int32_t window);
// The rectangle to give create_window for a titled window whose object area is to be the rectangle
// given: grown by frame_edge at the sides and the bottom and frame_top at the top (create_window
// adds the skin's borders). For panels that lay out their contents in the size they ask for.
void grow_to_object_area(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// True while the window's rectangle equals maximize_area (or with x2 = maximize_right_limit).
bool window_is_maximized(int32_t window);
// A resizable window that is not docked and has become smaller than its minimum size grows to it,
// its top-left corner kept.
void keep_minimum_size(int32_t window);

// ---- Stacking ----
//
// Document windows (image and animation windows, never tool windows) lie behind every other window.
// Tool windows, dialogs, messages and the other windows lie in front of them, among themselves in the
// order of their stacking numbers, as documents do among themselves: a new window opens in front of
// every window there is, a tool window raised by a click comes in front of a dialog, and a dialog
// activated comes in front again. On equal numbers the lower window number lies in front.

// True for a window in use that is a document window (doc_kind 1 or 2 and no tool window).
bool document_window(int32_t window);
// True when window a lies in front of window b (both in use).
bool window_in_front(int32_t a, int32_t b);

// The next free slot after last_window_slot, wrapping from 128 to 1; 0 when all 128 are in use.
int32_t next_free_window();
// The highest stacking number of the windows in use; 0 when none is.
int32_t highest_stacking();
// The shown non-tool window with the highest stacking number; 0 when none.
int32_t top_window();
// The shown window under the point that lies in front of the others there (window_in_front).
int32_t window_at(int32_t x, int32_t y);
// The highest-numbered window in use whose title equals the text; 0 when none.
int32_t find_window_by_title(std::string_view text);

// ---- Lifecycle ----

// Creates a window of the client rectangle given (grown by the frame unless wf_no_title) and
// returns its number, or 0 when all 128 slots are in use (nothing is changed then). The window is
// not drawn: build its objects and call show_window.
int32_t create_window(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view title,
                      int32_t flags);
void activate_window(int32_t window);
void raise_tool_window(int32_t window);
// Closes the window and sets the variable to 0; nothing for 0.
void close_window(int32_t& window);
void minimize_window(int32_t window);
void restore_window(int32_t window);
void maximize_window(int32_t window);
// Takes a maximised window back to its preferred size (what its size_proc gives, else the size it
// has), placed anew, and repaints the desktop: the maximise button and the title double click.
void restore_from_maximized(int32_t window);
// Appends the window to deferred_redraws unless it is there already; callable from any thread.
void queue_redraw(int32_t window);
// Shows the title bar twice in the other state, 50 ms each.
void flash_window(int32_t window);
// Releases the long texts of all windows (the library's shut-down).
void free_window_texts();

// ---- Placement and coordinates ----

// What place_window does with the window it centred in the free area.
enum class tplacefit : uint8_t {
  // Where it would not show whole and uncovered, it goes where settle_new_window puts it.
  whole_and_clear,
  // Its edges outside the free area move 5 pixels inside it: document windows fitted to the room
  // the tool windows leave, and the area that arranging windows shares out.
  inside_free_area,
};
// The place for a new window of that outer size: centred in the largest area around the point half
// across and a third down the desktop that no shown tool window covers, grown from the point in
// 10-pixel steps (every order of the four edges is tried), then treated as fit says and kept on the
// desktop.
void place_window(int32_t width, int32_t height, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2,
                  tplacefit fit = tplacefit::whole_and_clear);
// The place a window takes at its first display (show_window), however its owner chose its
// rectangle (place_window, a remembered placement, beside the active window or the pointer): a
// window grows to its minimum size and goes, when it would not lie whole on the desktop (its top
// where keep_on_desktop keeps it) or would lie over a tool window, to the nearest place where it
// lies whole on the desktop and covers least of the tool windows, none where there is room (it lies
// in front of them in any case, window_in_front). Tool windows (in front of all others when they
// open), pop-ups and lists (wf_fixed, wf_no_title), document windows and maximised windows stay as
// their owners put them. Later calls for the same window change nothing.
void settle_new_window(int32_t window);
void centre_in_window(int32_t window, int32_t width, int32_t height, int32_t& x1, int32_t& y1,
                      int32_t& x2, int32_t& y2);
void keep_on_desktop(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// One encoded object corner (x, y) to screen coordinates against the window's object area.
void decode_object_rect(int32_t window, int32_t area_x1, int32_t area_y1, int32_t area_x2,
                        int32_t area_y2, int32_t& x, int32_t& y);
