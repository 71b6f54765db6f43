// Progress of long operations, shown in one of two ways: in the status bar's left end (a small bar
// with a percentage, drawn only once an operation has run for 500 ms and only when the rounded
// percentage changes, so reporting costs almost nothing), or in a small "Please wait..." window
// with a text, an optional picture and an optional Cancel button (file opening and saving, the
// effect runner, plug-ins). Both let the event pump run so the pointer and Esc stay live; long loops
// ask progress_cancelled whether the user wants to stop. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/surface/primitives.h"
#include "os/shortstr.h"

// ---- Status-bar progress ----

extern uint32_t progress_start;        // ticks at progress_begin
extern int32_t progress_first;         // -1 until the first step is drawn
extern string255 progress_text;        // the operation's text followed by "..."
extern int32_t progress_anim;          // offset of the animated skin bar
// The percentage drawn last; 65535 after progress_begin and init_ipercent (both displays share it).
extern int32_t progress_last_percent;
constexpr int32_t progress_nothing_drawn = 65535;
// Steps are drawn only once this long has passed since progress_begin.
constexpr uint32_t progress_delay_ms = 500;

void progress_begin(std::string_view text);
// Reports done of total. Ignored while something is being drawn (the clip stack is not empty), for
// a done below total that is not a multiple of 10, during the first 500 ms, for a total below 100
// that gives no percentage unit, and when the rounded percentage is the one drawn last. A done
// above total counts as total.
void progress_step(int32_t done, int32_t total);
// The same without the check on drawing in progress (the image unit's progress procedure).
void progress_step_unclipped(int32_t done, int32_t total);
// Does nothing; for callers that must pass a progress procedure but show none.
void progress_none(int32_t done, int32_t total);
// Puts the status bar's normal text back when a step had replaced it.
void progress_end();

// The percentage of done in total as the displays round it (nearest, ties to even), or -1 when
// total gives no unit (total / 100 is 0).
int32_t progress_percent(int32_t done, int32_t total);

// Lets the event pump run and tells whether the user asked to stop: true when Esc was pressed since
// the last call (keys typed meanwhile are taken from the queue), or when the "Please wait..."
// window that offered Cancel has been closed.
bool progress_cancelled();

// ---- The "Please wait..." window ----

extern int32_t ipercent_window;
extern string255 ipercent_text;
extern int32_t ipercent_done, ipercent_total;
extern int32_t ipercent_anim;
// -1 while the open window offers Cancel.
extern int32_t ipercent_cancel;
extern int32_t wait_window;
// The built-in picture of the plain wait box, keyed with picture_key_color; nil shows none.
extern timagebuffer* wait_icon;
// Decodes it from the interface library's built-in pictures (ui_pictures.h) at the screen's depth,
// which sets picture_key_color; the start-up's built-in pictures step calls it. free_wait_icon
// frees it.
void load_wait_icon();
void free_wait_icon();

// Opens the window (one at a time: a second call loses the first window's number). It does not
// take the focus from the active window.
void init_ipercent(std::string_view text, const timagebuffer* picture, bool cancel);
// The next redraw shows the new text.
void set_ipercent_text(std::string_view text);
// Reports done of total; redraws only when the rounded percentage changed.
void set_ipercent(int32_t done, int32_t total);
// Closes the window; its Cancel button's and close button's procedure too.
void close_ipercent();
// The painter of the window's bar area (screen coordinates).
void paint_ipercent(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// A "Please wait..." box without a bar, drawn at once; and its closing.
void open_wait_window(std::string_view text, const timagebuffer* picture);
void close_wait_window();
