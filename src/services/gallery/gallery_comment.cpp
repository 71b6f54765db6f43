// The gallery's comment window: the thumbnail, a field for its comment, OK and Cancel, run by a loop
// of its own inside the generator's run.
#include "services/gallery/gallery_comment.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/config/composite_rows.h"
#include "app/ui/interface_colors.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/shell/question.h"
#include "gui/surface/primitives.h"
#include "gui/windows/mouse.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "services/gallery/gallery_settings.h"

namespace {

// The image the window shows and the field's text while it is open.
int32_t comment_image = 0;
string255 comment_text;

enum class tcommentanswer { open, ok, cancel };
tcommentanswer comment_answer = tcommentanswer::open;

// The records: picture, field, the field's text-cursor area, separator, OK, Cancel. The field is
// record 1 counted from 0 (auto_click); OK and Cancel are records 5 and 6 counted from 1
// (activated_object).
constexpr int32_t comment_field_object = 1;
constexpr int32_t comment_ok_button = 5, comment_cancel_button = 6;

void paint_comment_image(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* r = image_record(comment_image);
  if (!r || r->width <= 0 || r->height <= 0) return;
  const int32_t tw = r->width, th = r->height;
  const int32_t left = x1 + (x2 - x1 + 1) / 2 - tw / 2;
  const int32_t top = y1 + (y2 - y1 + 1) / 2 - th / 2;
  // Any pixel layout is read as 8-bit red, green, blue and transparency.
  std::vector<uint8_t> row(static_cast<size_t>(tw) * 4);
  for (int32_t y = 0; y < th; ++y) {
    if (!image_composite_rgbt_row(comment_image, y, 0, tw, row.data())) continue;
    for (int32_t x = 0; x < tw; ++x) {
      const uint8_t* p = &row[static_cast<size_t>(x) * 4];
      put_pixel_clipped(left + x, top + y, pack_interface_color(p[0], p[1], p[2], left + x, top + y));
    }
  }
  const int32_t amount = bevel_amounts[1];
  darken_hline(left - 1, left + tw, top - 1, amount);
  darken_vline(left - 1, top - 1, top + th, amount);
  lighten_hline(left - 1, left + tw, top + th, amount);
  lighten_vline(left + tw, top - 1, top + th, amount);
}

// The busy cursor's lock, taken off while the window is open so that the arrow shows.
struct tcommentcursor {
  int32_t locks = 0;
  int32_t shape = 0;
  tcommentcursor() {
    if (cursor_lock > 0) {
      shape = current_cursor;
      locks = cursor_lock;
      while (cursor_lock > 0) unlock_cursor();
    }
    set_cursor(cursor_arrow);
  }
  ~tcommentcursor() {
    if (locks == 0) return;
    set_cursor(shape);
    lock_cursor();
  }
};

bool return_key(int32_t key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

// What the dispatch of a press (or of the field's replayed click) decided: a press outside the
// field ends its edit and goes on to the button under it, so OK or Cancel may have been pressed;
// else the line editor took Return or Esc itself, and the key that ended the edit decides as it
// does outside the field.
tcommentanswer answer_of_dispatch() {
  if (activated_object == comment_ok_button) return tcommentanswer::ok;
  if (activated_object == comment_cancel_button) return tcommentanswer::cancel;
  if (return_key(last_key_event.symbol)) return tcommentanswer::ok;
  if (last_key_event.symbol == SDLK_ESCAPE) return tcommentanswer::cancel;
  return tcommentanswer::open;
}

void comment_click(int32_t window) {
  int32_t mx = 0, my = 0;
  get_mouse_xy(mx, my);
  if (!point_in_window(window, mx, my)) return;
  last_key_event = tkeyevent{};
  click_tool_dialog(window);
  comment_answer = answer_of_dispatch();
}

}  // namespace

bool addcomment(int32_t image, std::string_view name, string255& comment) {
  const tcommentcursor cursor;
  comment_image = image;
  comment_text.clear();
  comment_answer = tcommentanswer::open;
  const timagerecord* r = image_record(image);
  const int32_t tw = r ? r->width : 0, th = r ? r->height : 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(std::max(tw + 10, 180), th + 74, x1, y1, x2, y2);
  const std::string_view shown = !name.empty() ? name : r ? r->name.view() : std::string_view();
  const std::string title = format_ansi(tr("Comment \"%s\""), shown);
  // Without a focused button the line editor keeps the Return that ends it instead of handing it
  // back to the queue, where it would confirm the next comment window at once.
  int32_t window = create_window(x1, y1, x2, y2, title, wf_size_grip | wf_no_focus);
  if (window == 0) {
    comment.clear();
    return true;
  }
  window_table[window].close_proc = leave_closing_to_loop;
  begin_objects();
  add_paint_area(0, 4, -1, -51, paint_comment_image);
  add_edit(1, -46, -2, -29, &comment_text, ef_string);
  add_separator(0, -1, -26);
  add_plain_button(-143, -21, -83, -4, tr("OK"), 0);
  add_plain_button(-78, -21, -18, -4, tr("Cancel"), 0);
  end_objects(window);
  window_table[window].auto_click = comment_field_object;
  last_key_event = tkeyevent{};
  // Clicks made before the window are not its own.
  forget_unseen_clicks();
  show_window(window);
  // The field takes the keyboard at once; a Return that ends its edit accepts the comment.
  activated_object = 0;
  replay_click(window);
  comment_answer = answer_of_dispatch();
  while (comment_answer == tcommentanswer::open && window_in_use(window)) {
    dialog_pass();
    if (quit_requested) {
      comment_answer = tcommentanswer::cancel;
      break;
    }
    while (key_pending() && comment_answer == tcommentanswer::open) {
      const int32_t key = read_key();
      if (return_key(key)) comment_answer = tcommentanswer::ok;
      else if (key == SDLK_ESCAPE) comment_answer = tcommentanswer::cancel;
    }
    if (comment_answer == tcommentanswer::open && take_click(1)) comment_click(window);
  }
  if (window_in_use(window)) close_window(window);
  comment_image = 0;
  if (comment_answer != tcommentanswer::ok) {
    // No further comment window in this run, and the setting stays off.
    gallery_settings.Comments = 0;
    comment.clear();
    return false;
  }
  comment = comment_text;
  return true;
}
