// Set-up of the GUI library (see gui_setup.h).
#include "gui/dialogs/gui_setup.h"

#include "gui/controls/object_hooks.h"
#include "gui/controls/object_painter.h"
#include "gui/dialogs/color_chooser.h"
#include "gui/dialogs/lists.h"
#include "gui/draw/panel.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/line_edit.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/windows/frame.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_resize.h"
#include "gui/windows/window_table.h"
#include "os/ready_report.h"

// Connects the library's parts by storing function addresses in hook variables, some directly here
// and others inside the set-up calls of the units concerned. Code that calls through a hook thus
// needs no dependency on the unit that implements it. The built-in pictures are handled apart, by
// a load and a free function that pass the work on to the units owning them.
void gui_setup() {
  window_objects_setup();
  replay_click_hook = replay_click;
  menus_setup();
  line_edit_setup();
  move_window_hook = move_window;
  resize_window_hook = resize_window;
  draw_text_block_hook = draw_text_block;
  draw_listbox_hook = draw_listbox;
  click_listbox_hook = click_listbox;
  choosecolor_hook = choosecolor;
  choose_from_grid_hook = choose_from_grid;
  ready_window_hook = focused_window_caption;
}

void load_gui_pictures() {
  load_question_picture();
  load_radio_pictures();
  load_checkbox_pictures();
  load_document_title_pictures();
}

// Covers the radio, check-box and document title pictures only.
void free_gui_pictures() {
  free_radio_pictures();
  free_checkbox_pictures();
  free_document_title_pictures();
}
