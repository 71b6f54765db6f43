// The text viewer window (see text_viewer.h).
#include "app/ui/text_viewer.h"

#include <SDL.h>

#include <algorithm>

#include "app/ui/message.h"
#include "gui/controls/object_reader.h"
#include "gui/draw/draw_helpers.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/memory.h"
#include "os/translation.h"

namespace {

// The scroll variables bound to the first text view of the window's object stream.
bool text_view_variables(int32_t window, int32_t*& position, int32_t*& maximum) {
  if (!window_in_use(window) || !window_table[window].objects) return false;
  const twinrecord& w = window_table[window];
  const uint8_t* end = w.objects + w.object_length;
  const tpixelrect area = object_area(window);
  // The object reader keeps one current position: the seek sets it, and each read moves it on. The
  // three pointers of a text view must therefore be read in the order they are stored, even though
  // the first is not used.
  object_seek(w.objects);
  tobjectheader h;
  while (object_read_header(window, area, end, h)) {
    if (h.type == ot_text_view) {
      object_read_pointer();  // the text block
      position = static_cast<int32_t*>(object_read_pointer());
      maximum = static_cast<int32_t*>(object_read_pointer());
      return position && maximum;
    }
    // Goes to the next header whatever the object's type, so the fields of other objects need not
    // be understood here.
    object_seek(h.next);
  }
  return false;
}

}  // namespace

int32_t open_text_viewer(int32_t width, int32_t height, std::string_view title, int32_t flags,
                         tfileblock* text, std::string_view extra_caption, std::string_view extra_hint,
                         tobjectproc extra_proc, int32_t extra_flags) {
  int32_t x1, y1, x2, y2;
  place_window(width, height, x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, title, flags | wf_close | wf_resizable | wf_minimize);
  // The text was handed over with the call, so it is freed here too; the caller must not use it
  // after a 0.
  if (window == 0) {
    if (text) mem_free(text);
    return 0;
  }
  twinrecord& w = window_table[window];
  w.close_proc = text_viewer_close;
  w.key_proc = text_viewer_key;
  w.attached_block = text;
  w.text_scroll = 0;
  w.text_scroll_max = 0;

  begin_objects();
  // The view stores the addresses of the window's own scroll fields. text_viewer_key finds the
  // same addresses in the object stream, so both work on one position.
  add_text_view(0, 1, -3, -27, text, &w.text_scroll, &w.text_scroll_max, 0);
  add_button(-63, -20, -3, -3, tr("Close"), text_viewer_close, 0);
  if (extra_proc) {
    add_button(-133, -20, -73, -3, extra_caption, extra_proc, extra_flags);
    if (!extra_hint.empty()) add_tip(-133, -20, -73, -3, extra_hint);
    // The two buttons reach 133 in from the right edge; the minimum width keeps room for them.
    w.min_width = 150;
  }
  end_objects(window);
  for (int32_t key : {SDLK_UP, SDLK_DOWN, SDLK_HOME, SDLK_END}) add_window_key(window, key);
  show_window(window);
  return window;
}

void text_viewer_key(int32_t window, int32_t key) {
  int32_t* position = nullptr;
  int32_t* maximum = nullptr;
  if (!text_view_variables(window, position, maximum)) return;
  // The new position is worked out in a copy and clamped before it is stored: from 10, a step up
  // gives -5 and is stored as 0. A key not listed returns before anything is stored or redrawn.
  int32_t p = *position;
  if (key == SDLK_UP || key == wheel_key_up) p -= text_viewer_step;
  else if (key == SDLK_DOWN || key == wheel_key_down) p += text_viewer_step;
  else if (key == SDLK_HOME) p = 0;
  else if (key == SDLK_END) p = *maximum;
  else return;
  *position = std::max(0, std::min(p, *maximum));
  redraw_window(window);
}

// Takes no window argument, so the same procedure serves as the window's close_proc and as the
// action of its Close button.
void text_viewer_close() {
  int32_t window = event_window;
  close_window(window);
}

void text_viewer_setup() {
  text_viewer_close_hook = text_viewer_close;
  text_viewer_key_hook = text_viewer_key;
}
