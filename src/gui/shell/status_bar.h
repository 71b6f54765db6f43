// The bar along the bottom 18 rows of the screen: memory field, task buttons of the current
// workspace, status text and a right-hand field painted by the program. The task-button layout is
// shared by the painter and the hit test so that a click always lands on the button drawn there.
// GUI thread only.
#pragma once
#include <cstdint>

#include <string_view>

#include "os/shortstr.h"

extern string255 status_text;          // the middle text (hints, progress, or the default)
extern string255 status_default_text;  // "Ready."
extern string255 memory_text;          // the memory field, written by the main loop
extern int32_t task_area_left, task_area_right, task_area_middle, task_area_end, status_text_left;
// Short texts put before a window's caption on its task button (index = window number).
extern string15 task_prefix[129];
// Paints the right-hand field; nil = left empty. Filled by the program's own windows' set-up
// (dialogs_setup, app/dialogs/dialogs_setup.cpp) with the tray's painter draw_statusbar_tray.
extern void (*statusbar_hook)();

// Recomputes the task-area globals from screen_max_x.
void layout_status_bar();
// False when the screen is too narrow for the middle part (task buttons and status text): the bar
// then shows only the memory field and the right-hand field. Reads the last layout.
bool status_middle_shown();
// The first column of the right-hand field: 316 columns from the right edge, but never inside the
// memory field (x 0..100) on a narrow screen.
int32_t right_field_left();
// Repaints the whole bar and copies it to the screen.
void draw_statusbar();
// Shows a text in the middle of the bar (empty = the default text) and repaints the bar.
void show_status_text(std::string_view text);

// The windows that get task buttons, in window-number order, and the width of one button.
int32_t collect_task_windows(int32_t (&windows)[129]);
int32_t task_button_width(int32_t count);
// The window whose task button lies under the point; 0 when none.
int32_t task_window_at(int32_t x, int32_t y);
// The caption shown on a window's task button.
string255 task_caption(int32_t window);

// Fills the hooks through which other units reach the bar, the window menu, bubble help and hover
// tracking (menu_status_hook, miniwinmenu_hook, check_bubble_help_hook, track_hover_hook) and puts
// the default status text up.
// The start-up calls it once beside window_objects_setup().
void statusbar_setup();
