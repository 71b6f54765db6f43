// The tip of the day's window (see tips.h).
#include "panels/windows/tips.h"

#include <algorithm>

#include "app/config/settings_panels.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/shortstr.h"
#include "os/translation.h"
#include "panels/tools/panel_pictures.h"

// Shows one hint at a time in a window of fixed width whose height follows the number of wrapped
// lines. tip_index selects the hint; generatetip brings it into range, wraps the translated text
// into tip_lines and either creates the window or refills the existing one. The buttons step the
// index round at both ends and have the window refilled, so the lines and the controls change
// together.
int32_t tip_window = 0;
std::vector<std::string> tip_lines;

namespace {

constexpr int32_t tip_width = 335;
constexpr int32_t tip_first_line_y = 35, tip_line_step = 15;
// "Next" has the keyboard's focus at first: the third control that takes it after the check box,
// the second push button, which is what the window counts.
constexpr int32_t tip_focus_button = 2;
// The picture's transparent colour is left out.
constexpr int32_t tip_picture_keyed = 0x1;

// The face is set first because the measurement must use the font the hint is shown in; it stays
// set after the call.
int32_t tip_text_width(std::string_view text) {
  current_face = 0;
  return text_width(text);
}

// The stored index may be out of range, and tip_texts is indexed with it: 0 becomes 1 and 60
// becomes 48.
int32_t tip_number() { return std::clamp(tip_index, 1, tip_count); }

// The controls for the hint shown, into the window.
void build_tip_objects(int32_t window) {
  // The greyed field is only the picture's sunken frame: it shows no text.
  static string255 frame_text;
  begin_objects();
  add_edit(5, 5, 76, 81, &frame_text, ef_string | of_greyed);
  add_image(7, 8, panel_picture("tip"), panel_picture_key, tip_picture_keyed);
  add_label(85, 15, tr("Did you know that...?"), text_color, 1);
  // The third line, k = 2, stands at y 35 + 30 = 65.
  for (size_t k = 0; k < tip_lines.size(); ++k)
    add_label(85, tip_first_line_y + tip_line_step * static_cast<int32_t>(k), tip_lines[k], text_color, 0);
  add_checkbox(6, -18, &show_tips_on_startup, tr("Show on startup"), 0);
  // "Previous" has to stay before "Next", since tip_focus_button counts the push buttons in the
  // order they are added.
  add_button(148, -22, 203, -5, tr("Previous"), tip_previous, 0);
  add_tip(148, -22, 203, -5, tr("Show previous tip"));
  add_button(208, -22, 263, -5, tr("Next"), tip_next, 0);
  add_tip(208, -22, 263, -5, tr("Show next tip"));
  add_button(268, -22, 323, -5, tr("Close"), tip_close, 0);
  end_objects(window);
}

}  // namespace

std::vector<std::string> wrap_tip(std::string_view text, int32_t (*width)(std::string_view)) {
  // Starting with one empty line keeps lines.back() valid and gives an empty hint one line.
  std::vector<std::string> lines(1);
  for (char c : text) {
    std::string& line = lines.back();
    if (width(line + c) <= tip_line_width) {
      line += c;
      continue;
    }
    // At the limit the last line stays as it is, even if it ends inside a word.
    if (lines.size() >= static_cast<size_t>(tip_line_limit)) break;
    // With room for 8 equally wide characters, "the quick" overflows at "k": the line is cut to
    // "the", "quic" moves down and "k" joins it.
    const size_t blank = line.rfind(' ');
    std::string next;
    if (blank != std::string::npos) {
      next = line.substr(blank + 1);
      line.erase(blank);
    }
    // push_back may move the strings, so the reference line must not be used after this.
    lines.push_back(next + c);
  }
  return lines;
}

// Both branches meet at 3 lines, 45 + 85 = 130; 5 lines give 160.
int32_t tip_client_height(int32_t lines) { return lines < 3 ? 130 : tip_line_step * lines + 85; }

void generatetip(bool create) {
  // The corrected number is written back, so the setting itself is in range from here on.
  tip_index = tip_number();
  tip_lines = wrap_tip(tr(tip_texts[tip_index]), tip_text_width);
  const int32_t height = tip_client_height(static_cast<int32_t>(tip_lines.size()));
  const tbordersizes& b = window_border_sizes;
  if (create) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The tip gets the whole height it asks for: the frame and title bar lie around it.
    place_window(tip_width + b.left + b.right + 2 * frame_edge, height + b.top + b.bottom + frame_top + frame_edge,
                 x1, y1, x2, y2);
    // The placed rectangle includes the frame and title bar; its corner is moved inwards to the
    // client area, and the far corner follows from the client size.
    x1 += b.left + frame_edge, y1 += b.top + frame_top;
    x2 = x1 + tip_width, y2 = y1 + height;
    grow_to_object_area(x1, y1, x2, y2);
    const int32_t window = create_window(x1, y1, x2, y2, tr("Tip of the day..."), wf_close | wf_minimize);
    if (!window) return;
    tip_window = window;
    twinrecord& w = window_table[window];
    w.close_proc = tip_close;
    w.focus_button = tip_focus_button;
    set_window_text(window, tr("If you have correctly configured connection to internet;these tips are updated from our "
                               "web server every day..."));
    build_tip_objects(window);
    show_window(window);
    return;
  }
  if (!window_in_use(tip_window)) return;
  twinrecord& w = window_table[tip_window];
  // The old bottom is kept because a shorter hint shrinks the window; the repaint below reaches
  // the lower of the two bottoms.
  const int32_t old_bottom = w.y2;
  // The top edge stays put and only the bottom moves, by the full height with borders and frame.
  w.y2 = w.y1 + b.top + frame_top + height + frame_edge + b.bottom;
  build_tip_objects(tip_window);
  redraw_desktop_area(w.x1, w.y1, w.x2, std::max(old_bottom, w.y2));
}

void opentips() {
  if (window_in_use(tip_window)) {
    if (window_table[tip_window].minimized)
      restore_window(tip_window);
    else
      activate_window(tip_window);
    return;
  }
  generatetip(true);
}

void tip_previous() {
  // Clamping before the step makes even an invalid index move from a real hint; from 1 it goes
  // round to 48.
  tip_index = tip_number() - 1;
  if (tip_index < 1) tip_index = tip_count;
  generatetip(false);
}

void tip_next() {
  tip_index = tip_number() + 1;
  if (tip_index > tip_count) tip_index = 1;
  generatetip(false);
}

void tip_close() {
  // This is also the window's close procedure, so the button and the close box both end with the
  // number cleared.
  if (window_in_use(tip_window)) close_window(tip_window);
  tip_window = 0;
}
