// The info bar's click procedures: the file buttons, the undo buttons, the maximised window's
// buttons and the small callbacks of the tool pages.
#include "app/config/settings_tools.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/startup_hooks.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/press.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "panels/tools/infobar.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/undo_history.h"
#include "render/canvas/view_settings.h"
#include "tools/text/text_state.h"

// Carries out the clicks on the bar. The file buttons go through one shared gate that shows the
// press, waits for the release and only then calls a hook. Both undo buttons take their state from
// one function, which looks at the effect preview's image before the current one. The crop, text
// and notes callbacks do no work on the image: they write a shared variable, and the page that
// shows their button is bound to such variables too.
int32_t (*effect_preview_image_hook)() = nullptr;
void (*browser_preview_hook)() = nullptr;

namespace {

bool file_buttons_blocked() { return text_editing != 0 || crop_active != 0; }

void redraw_bar() {
  if (window_in_use(infobar_window)) redraw_window(infobar_window);
}

// The press shows on the button; its action runs at the release wherever the pointer is then.
bool file_button_press() {
  // Refused before anything is redrawn or waited for, so a click during text editing or a crop
  // leaves no trace.
  if (file_buttons_blocked()) return false;
  // The first redraw runs with the button still held, so infobar_paint_filebuttons shifts the
  // icon; the one after the release puts it back.
  redraw_bar();
  wait_left_release();
  redraw_bar();
  return true;
}

int32_t undo_image() {
  // An image number other than 0 from the preview hook wins over current_image. The result can
  // still be 0, so callers test it.
  const int32_t previewed = call_hook_or(0, effect_preview_image_hook);
  return previewed ? previewed : current_image;
}

}  // namespace

void infobar_new() {
  if (file_button_press()) call_hook(new_image_proc);
}
void infobar_open() {
  if (file_button_press()) call_hook(open_image_proc, true, true, true, 0);
}
void infobar_save() {
  if (file_button_press()) call_hook(infobar_save_proc, current_image, false, false, false);
}
void infobar_browse() {
  if (file_button_press()) call_hook(browse_images_hook, -1);
}

void infobar_undo() {
  const int32_t image = undo_image();
  if (image) image_undo(image);
}

void infobar_undo_history() { view_undo_history(current_image, true); }

void infobar_undo_state(uint16_t& flags) {
  // 0x210 is the flag set in both cases; 0x8000 is added when there is nothing to undo or an edit
  // is in progress.
  flags = 0x210;
  const int32_t image = undo_image();
  // The record is tested first, so undo_history is not indexed for an image number that has no
  // record.
  if (!image_record(image) || undo_history[image].step_count == 0 || text_editing != 0 || crop_active != 0)
    flags |= 0x8000;
}

void infobar_window_buttons(int32_t x, int32_t) {
  if (!infobar_window_maximized()) return;
  const int32_t window = active_window;
  const int32_t g = maximize_area.x2, t = window_table[window].y1;
  // Below 12 is minimise, 13 to 24 restore, 26 and up close; 12 and 25 fall in the gaps and do
  // nothing.
  if (x < 12) {
    if (track_button_press(g - 44, t + 2, g - 33, t + 13, nullptr)) minimize_window(window);
  } else if (x >= 13 && x <= 24) {
    if (track_button_press(g - 31, t + 2, g - 20, t + 13, nullptr)) restore_from_maximized(window);
  } else if (x >= 26) {
    if (track_button_press(g - 18, t + 2, g - 7, t + 13, nullptr)) {
      // close_proc takes no arguments, so the window and object it is called for are set
      // beforehand.
      event_window = window;
      activated_object = 255;
      if (window_table[window].close_proc) window_table[window].close_proc();
      else {
        int32_t closing = window;
        close_window(closing);
      }
    }
  }
}

void infobar_refresh_panels() {
  for (int32_t window : {tools_window, tooloptions_window, colors_window})
    if (window_in_use(window)) redraw_window(window);
}

void redraw_image_windows() {
  // Slots count from 1; a slot without a record, or whose window is not in use, is passed over.
  for (int32_t i = 1; i <= image_slot_count; ++i)
    if (const timagerecord* image = image_record(i); image && window_in_use(image->window)) redraw_window(image->window);
}

void crop_confirm() { crop_result = 1; }
void crop_cancel() { crop_result = 2; }
// The text page shows its buttons in states 1 and 2, so both 3 here and 0 on cancelling hide them.
void text_commit() { text_edit_state = 3; }
void text_cancel() { text_edit_state = 0; }

void toggle_notes() {
  // The notes page tests for exactly 0 and -1, so no other value for "on" may be stored here.
  show_notes = show_notes ? 0 : -1;
  redraw_desktop();
}

void infobar_browser_preview() { call_hook(browser_preview_hook); }

// 0xC000 is 0x4000 plus 0x8000, the same bit that infobar_undo_state adds when undo is not
// available.
void infobar_browser_state(uint16_t& flags) { flags = current_image && image_record(current_image) ? 0x4000 : 0xC000; }
