// The font substitution dialog (see font_substitution.h).
#include "tools/text/font_substitution.h"

#include <SDL.h>

#include <string>

#include "app/config/settings_tools.h"
#include "app/resources/fonts.h"
#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "tools/text/text_state.h"

namespace {

// Asks the user for a replacement for a font that is not available and rewrites the matching
// entries of the text font table. image_text_substitutefont builds the family list, opens the
// dialog and runs its loop until OK, Escape, closing or quitting ends it; only OK changes the
// table. The choice is made directly in text_font and text_style, not in copies. The outcome,
// thumbnail and family menu are shared by the dialog's procedures, so they are set before the
// window opens.
constexpr int32_t dialog_width = 380, dialog_height = 182;

enum class tsubstitution { running, ok, cancel };
// The outcome the loop waits for. It must be running before run_dialog starts, or the loop would
// end at once with the previous answer.
tsubstitution substitution = tsubstitution::running;
// Borrowed from the font entry for as long as the dialog is up, and never freed here.
const uint8_t* missing_thumbnail = nullptr;
tmenurecord* family_proposals = nullptr;
// The dialog's check box; nothing reads it.
int32_t substitution_permanent = 0;

// Only records the answer; the loop sees it and the window is closed in image_text_substitutefont.
void substitutefont_ok() { substitution = tsubstitution::ok; }

// The missing font's 32 x 22 thumbnail in a frame, or the window's colour without one.
void substitutefont_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  const int32_t left = x1 + 2, top = y1 + 2;
  if (!missing_thumbnail) {
    fill_rect_clipped(left, top, x2 - 2, y2 - 2, window_color);
    return;
  }
  for (int32_t y = 0; y < 22; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      // Grey bytes, row by row: the last pixel is 21 * 32 + 31 = 703, so the thumbnail must hold
      // 704 bytes.
      const uint8_t b = missing_thumbnail[y * 32 + x];
      primitive_table.put_pixel_clipped(left + x, top + y, pack_color(b, b, b));
    }
}

void build_family_proposals() {
  // Drops any earlier list before building the new one, which has to live until the window is
  // closed because the combo box uses it.
  free_menu(family_proposals);
  new_menu();
  for (const tfontfamily& f : font_families) add_menu_item(f.name.view(), 0);
  family_proposals = get_current_menu();
}

int32_t open_dialog(const std::string& heading) {
  int32_t x1, y1, x2, y2;
  place_window(dialog_width, dialog_height, x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Font substitution..."), wf_modal);
  if (window == 0) return 0;
  window_table[window].close_proc = leave_closing_to_loop;
  begin_objects();
  if (message_picture) add_bitmap(8, 8, message_picture);
  add_textblock(56, 2, -8, 58,
                tr("Following font has been used to create this text, but as it is not available on this "
                   "computer and was not embedded to this image you must use font substitution.").data(),
                text_color, 0);
  add_label(8, 60, tr("Please select substitute for missing font:"), text_color, 0);
  add_label(8, 76, heading, text_color, 1);
  // The area is 36 x 26 pixels: the 32 x 22 thumbnail plus 2 on each side for the sunken frame.
  add_paint_area(-44, 58, -9, 83, substitutefont_preview);
  add_combo_edit(8, 94, 200, 112, family_proposals, &text_font, cf_string);
  add_dropdown_var(206, 94, -8, 112, &text_style_menu, &text_style);
  add_checkbox(8, 118, &substitution_permanent, tr("Permanent substitution (autosubstitute in future)"), 0);
  add_button(-150, -24, -82, -6, tr("Download"), nullptr, 0);
  add_button(-76, -24, -8, -6, tr("OK"), substitutefont_ok, 1);
  end_objects(window);
  show_window(window);
  return window;
}

// The dialog's loop: clicks go to the dialog; Return is OK, Escape leaves it.
void run_dialog(int32_t window) {
  // The family last seen; comparing with it tells the loop that the combo box has changed
  // text_font.
  string255 family = text_font;
  forget_unseen_clicks();
  // A window closed in another way ends the loop with the outcome still running, which the caller
  // treats as no substitution.
  while (substitution == tsubstitution::running && window_in_use(window)) {
    dialog_pass();
    if (quit_requested) break;
    // Reads all waiting keys before the outcome is tested, so if Escape and Return arrive together
    // the later one decides.
    while (key_pending()) {
      const int32_t key = read_key();
      if (key == SDLK_ESCAPE) substitution = tsubstitution::cancel;
      if (key == SDLK_RETURN || key == SDLK_KP_ENTER) substitution = tsubstitution::ok;
    }
    if (substitution != tsubstitution::running) break;
    if (take_click(1)) {
      int32_t mx = 0, my = 0;
      get_mouse_xy(mx, my);
      // A click outside the dialog has been taken already and is simply dropped.
      if (point_in_window(window, mx, my)) click_tool_dialog(window);
    }
    if (text_font.view() != family.view()) {
      // Remembered before the call so that one change is handled once, not again at each pass.
      family = text_font;
      font_family_changed();
      redraw_window(window);
    }
  }
}

}  // namespace

void substitute_font_entries(std::string_view missing_family, std::string_view missing_style,
                             std::string_view family, std::string_view style) {
  // Copies, because the arguments may point into the very table entries that the loop overwrites;
  // later comparisons would then use the new name.
  const std::string old_family(missing_family), old_style(missing_style);
  for (int32_t n = 1; n <= text_fontcount; ++n) {
    ttextfont& f = text_fonts[n - 1];
    // Family and style must both match. The loop goes on after a match, so duplicate entries are
    // all replaced.
    if (f.family.view() != old_family || f.style.view() != old_style) continue;
    f.family = family;
    f.style = style;
  }
}

bool image_text_substitutefont(int32_t entry) {
  const ttextfont* f = text_font_entry(entry);
  if (!f || !screen_surface) return false;
  const std::string missing_family(f->family.view()), missing_style(f->style.view());
  missing_thumbnail = static_cast<const uint8_t*>(f->thumbnail);
  substitution = tsubstitution::running;
  build_family_proposals();
  int32_t window = open_dialog(missing_family + " " + missing_style);
  if (window) run_dialog(window);
  // Without a window the answer is no, whatever the outcome says.
  const bool ok = window != 0 && substitution == tsubstitution::ok;
  // The window may already be gone if the user closed it.
  if (window_in_use(window)) close_window(window);
  free_menu(family_proposals);
  missing_thumbnail = nullptr;
  if (!ok) return false;
  // The style is looked up by its 1-based place in the menu; without a valid place, the entries
  // get an empty style name.
  string255 style;
  if (text_style_menu && text_style >= 1 && text_style <= text_style_menu->count)
    style = text_style_menu->items[text_style - 1].caption.view();
  substitute_font_entries(missing_family, missing_style, text_font.view(), style.view());
  return true;
}
