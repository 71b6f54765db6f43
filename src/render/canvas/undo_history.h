// The two ways the user takes history steps back: the Undo command (Edit > Undo, Ctrl+Z, the tool
// options bar's button, and every dialog that takes back its own preview), which takes back the
// newest step or group of steps and re-renders what it changed; and the "Undo history" window,
// which lists the history newest first, one line per group, and takes back as many groups as the
// user chooses in one go. They live with the image windows because they re-render and redraw
// them. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

#include "image/records/image_records.h"

// The Undo command: undo_step, the changed rectangle re-rendered (waiting for it), the cached
// selection outline dropped, and the image window redrawn (the desktop when the window's
// rectangle changed). Callers check that the history is not empty.
void image_undo(int32_t image);

// The history window's state while it is open.
struct tundohistorywindow {
  int32_t image;       // whose history it shows
  int32_t chosen;      // lines chosen, counted from the newest (1 when the window opens)
  int32_t scroll;      // the list's scroll position in pixels
  int32_t scroll_max;  // its largest value, computed by the list painter
  int32_t window;      // 0 while closed
};
extern tundohistorywindow undo_history_window;

// Opens the modal "Undo history" window for the image: placed on the desktop, or docked under the
// tool options bar (fixed, closed by a click outside it).
void view_undo_history(int32_t image, bool docked);

// The lines of the image's list: one per group (a step with span n and the n - 1 steps below it).
int32_t undo_history_line_count(int32_t image);
// A line's text: the time of the group's newest step as hh:mm.ss (seconds in steps of two), a tab
// to column 55 and the step's description with its first letter in upper case.
std::string undo_history_line_text(const tundostep& step);

// The window's procedures: the list's painter (screen rectangle) and its clicks (relative to the
// list), and the buttons "Select all", "Cancel" (also the close button) and "Undo".
void undo_history_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void undo_history_click(int32_t x, int32_t y);
void undo_history_select_all();
void undo_history_cancel();
void undo_history_undo();
