// Closing image windows, one at a time or all together, with the save question, the refusal while
// an effect runs and the wait for an open effect dialog (see image_close.h).
#include "image/documents/image_close.h"

#include <algorithm>
#include <string>

#include "gui/interaction/dispatch.h"
#include "gui/shell/question.h"
#include "gui/windows/window_table.h"
#include "gui/windows/workspace.h"
#include "image/documents/document_hooks.h"
#include "os/hooks.h"
#include "os/text_strings.h"
#include "os/translation.h"

int32_t closing_all_images = 0;
tdeferredclose deferred_closes[image_slot_count];
int32_t deferred_close_count = 0;

namespace {

// The effect dialog the deferred closes wait for, and its own close procedure.
int32_t deferred_dialog = 0;
void (*deferred_dialog_close)() = nullptr;

int32_t open_effect_window() {
  const int32_t window = call_hook_or(0, effect_window_hook);
  return window_in_use(window) ? window : 0;
}

std::string save_question(const timagerecord& r) {
  return format_ansi(tr(save_question_text), "\x07" + std::string(r.name.view()) + "\x06");
}

void close_and_free(int32_t image) {
  int32_t window = image_table[image].window;
  if (window_in_use(window) && window_table[window].image == image) close_window(window);
  free_image(image);
}

// The image waits until the open effect dialog closes.
void defer_close(int32_t image, bool waiting_for_save, int32_t dialog) {
  twinrecord& w = window_table[dialog];
  if (w.close_proc != closeimage_deferred) {
    deferred_dialog = dialog;
    deferred_dialog_close = w.close_proc;
    w.close_proc = closeimage_deferred;
  }
  for (int32_t i = 0; i < deferred_close_count; ++i)
    if (deferred_closes[i].image == image) {
      if (waiting_for_save) deferred_closes[i].waiting_for_save = -1;
      return;
    }
  if (deferred_close_count < image_slot_count)
    deferred_closes[deferred_close_count++] = {image, image_table[image].window, waiting_for_save ? -1 : 0};
}

// closeimage for one image, past the save question: saved says that the user chose to save it.
void finish_close(int32_t image, bool saved) {
  if (const int32_t dialog = open_effect_window()) {
    defer_close(image, saved, dialog);
    return;
  }
  // A save that failed or was cancelled keeps the image and what the user did to it.
  if (saved && image_table[image].modified) return;
  close_and_free(image);
}

// closeimage for a chosen image; saved: its save was asked for already (Close all).
void close_image(int32_t image, bool saved) {
  timagerecord& r = image_table[image];
  if (effect_jobs[image].active) {
    if (ask_yes_no(tr(effect_active_text)) == -1) effect_jobs[image].stop_request = -1;
    return;
  }
  if (r.modified && !closing_all_images) {
    switch (ask_yes_no_cancel(save_question(r))) {
      case 1:
        call_hook(save_image_hook, image);
        saved = true;
        break;
      case 2: break;
      default: return;
    }
  }
  finish_close(image, saved);
}

// A window whose image is in use and shown in it.
bool is_image_window(int32_t window) {
  return window_in_use(window) && image_record(window_table[window].image) &&
         image_table[window_table[window].image].window == window;
}

bool on_other_workspace(int32_t window) {
  return window_in_use(window) && window_table[window].workspace != 0 &&
         window_table[window].workspace != current_workspace;
}

}  // namespace

void closeimage() {
  // Not every caller of a close procedure names the window in close_button_window.
  int32_t window = is_image_window(close_button_window) ? close_button_window : event_window;
  if (!window_in_use(window)) return;
  if (!is_image_window(window)) {
    close_window(window);
    return;
  }
  close_image(window_table[window].image, false);
}

void closeimage_deferred() {
  tdeferredclose list[image_slot_count];
  const int32_t count = deferred_close_count;
  std::copy(deferred_closes, deferred_closes + count, list);
  deferred_close_count = 0;
  // The dialog closes as it would have (a format options dialog saves on its way out).
  int32_t dialog = deferred_dialog;
  void (*own_close)() = deferred_dialog_close;
  deferred_dialog = 0;
  deferred_dialog_close = nullptr;
  if (window_in_use(dialog) && window_table[dialog].close_proc == closeimage_deferred)
    window_table[dialog].close_proc = own_close;
  if (own_close) own_close();
  else if (window_in_use(dialog)) close_window(dialog);
  for (int32_t i = 0; i < count; ++i) {
    const tdeferredclose& d = list[i];
    const timagerecord* r = image_record(d.image);
    if (!r || r->window != d.window || effect_jobs[d.image].active) continue;
    if (d.waiting_for_save && r->modified) continue;
    close_and_free(d.image);
  }
}

void close_all_images() {
  const bool at_exit = closing_all_images != 0;
  bool ask = true;
  for (int32_t image = 1; image <= image_slot_count; ++image) {
    timagerecord* r = image_record(image);
    if (!r) continue;
    const int32_t window = r->window;
    if (!at_exit && on_other_workspace(window)) continue;
    close_button_window = window;
    closing_all_images = -1;
    bool saved = false;
    if (ask && r->modified) {
      if (window_in_use(window) && window_table[window].minimized) restore_window(window);
      if (at_exit && on_other_workspace(window)) switch_workspace(window_table[window].workspace);
      switch (query3(save_question(*r))) {
        case 1:
          call_hook(save_image_hook, image);
          saved = true;
          // At exit the format's options are answered before the program goes on.
          if (at_exit)
            if (const int32_t dialog = open_effect_window()) run_window(dialog);
          break;
        case 2: break;
        case 3: ask = false; break;
        default: closing_all_images = 0; return;
      }
      // A save that did not succeed stops the pass like Cancel: nothing unsaved is lost.
      if (saved && r->modified && !open_effect_window()) {
        closing_all_images = 0;
        return;
      }
    }
    close_image(image, saved);
    if (!at_exit) closing_all_images = 0;
  }
}
