// The question of image colour management: how to handle the colours of an image whose policy
// asks, or whose device delivered another colour space (see image_mgmt.h).
#include <SDL.h>

#include <string>

#include "app/config/settings_color.h"
#include "color/color_engine.h"
#include "color/color_formats.h"
#include "color/image_mgmt.h"
#include "color/lcms_binding.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/input_state.h"
#include "os/translation.h"

namespace {

// Asks the user in a modal window how one image's colours are to be handled, and leaves the result
// in the mgmt_ globals. image_mgmt_ask sets the opening choices, builds the menu of profiles and
// then the window, and runs its own event loop until an answer comes. The radio buttons, the
// dropdown and the checkbox are bound directly to the globals, so a cancelled question has to put
// the opening values back. The menu is freed after the window that shows it is closed.
constexpr int32_t ask_width = 400, ask_height = 240;
constexpr int32_t default_button = 1;

// The question's text, read by the text block while the window is open.
std::string ask_text;
// Ends the loop of image_mgmt_ask. It outlives a question, so it is set anew before each loop.
bool ask_answered = false;

void ask_ok() { ask_answered = true; }

const char* model_name(int32_t model) {
  switch (model) {
    case color_model_rgb: return "RGB";
    case color_model_lab: return "CIE Lab";
    case color_model_cmyk: return "CMYK";
    case color_model_gray: return "Grayscale";
    default: return "";
  }
}

// The caption of the embedded profile's choice: its description, or its size when it has none.
std::string embedded_caption(const timagerecord& r) {
  // The profile is opened from the record's bytes for its texts alone and closed again before the
  // caption is built.
  cmsHPROFILE h = lcms_functions.cmsOpenProfileFromMem(r.embedded_profile, cmsUInt32Number(r.embedded_profile_size));
  string255 product, description;
  if (h) {
    profile_texts(h, product, description);
    lcms_functions.cmsCloseProfile(h);
  }
  // An unreadable profile and one without a description both fall through to the size, for example
  // "unknown profile (560 bytes)".
  if (!description.empty()) return std::string(tr("Use embedded")) + " " + description.str();
  return std::string(tr("unknown profile")) + " (" + std::to_string(r.embedded_profile_size) + " " +
         std::string(tr("bytes")) + ")";
}

// The listed profiles of the expected colour space; "none" (and false) when there is none.
tmenurecord* custom_list(bool& any) {
  new_menu();
  any = false;
  for (const tprofilerecord& p : profile_list) {
    // Skipped profiles take no menu position, so the choice counts matching profiles and is no
    // index into profile_list: with RGB, CMYK, RGB listed and RGB expected, choice 2 is the third
    // entry. customprofile counts the same way.
    if (p.color_space != mgmt_expected_space) continue;
    add_menu_item(p.description.view(), 0);
    any = true;
  }
  // The placeholder keeps the dropdown from being empty; any stays false, which greys the custom
  // radio button.
  if (!any) add_menu_item(tr("none"), 0);
  return get_current_menu();
}

int32_t build_window(const timagerecord& r, int32_t question_case, tmenurecord* list, bool any_custom) {
  int32_t x1, y1, x2, y2;
  place_window(ask_width, ask_height, x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Color management"), wf_close | wf_modal);
  if (window == 0) return 0;
  // The close button is handled in the loop of image_mgmt_ask, which must restore the opening
  // choices before the window goes.
  window_table[window].close_proc = leave_closing_to_loop;
  window_table[window].focus_button = default_button;
  const bool has_data = r.embedded_profile && r.embedded_profile_size >= 1;
  ask_text = question_case == mgmt_ask_other_space
                 ? std::string(tr("Device returned image in color space other than expected in the color management setup. Since "
                      "it doesn not know how to handle colors, please select how do you want to proceed."))
                 : std::string(tr("You must choose how to handle colors in this image as indicated by the color management policy "
                      "or this file does not support embedded profiles and it does not know how to handle colors."));
  begin_objects();
  add_button(-80, -28, -10, -11, tr("OK"), ask_ok, 0);
  add_bitmap(10, 8, question_picture);
  add_textblock(55, 8, -10, 62, ask_text.c_str(), text_color, 0);
  add_groupbox(10, 66, -10, -36, tr("How do you want to proceed ?"));
  // The four radio buttons share mgmt_answer, each with its own answer value, so a click changes
  // the global at once, before OK.
  add_radio(20, 84, tr("Leave as it is (do not manage colors)"), mgmt_answer_unmanaged, &mgmt_answer, 0);
  add_radio(20, 102,
            std::string(tr("Assign working")) + " " + std::string(tr(model_name(r.color_model))) + ": " +
                std::string(working_space_of(r.color_model)),
            mgmt_answer_working, &mgmt_answer, 0);
  if (has_data)
    add_radio(20, 120, embedded_caption(r), mgmt_answer_embedded, &mgmt_answer, 0);
  else
    add_radio(20, 120, tr("There is no embedded profile in this image"), mgmt_answer_embedded, &mgmt_answer,
              of_greyed);
  add_radio(20, 138, tr("Assign custom:"), mgmt_answer_custom, &mgmt_answer, any_custom ? 0 : of_greyed);
  add_dropdown(130, 134, -20, 151, list, &mgmt_custom_choice);
  add_checkbox(38, 160, &mgmt_convert_flag, tr("and convert to working space"), 0);
  end_objects(window);
  show_window(window);
  return window;
}

}  // namespace

void image_mgmt_ask(int32_t image, int32_t question_case) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  mgmt_asked_case = question_case;
  mgmt_expected_space = model_color_space(r->color_model);
  // Back to the first entry, because the list depends on this image's colour space and an older
  // position could point past its end.
  mgmt_custom_choice = 1;
  // An embedded profile is preselected; without one the answer of the previous question stays
  // selected.
  if (r->embedded_profile && r->embedded_profile_size >= 1) mgmt_answer = mgmt_answer_embedded;
  // Esc and the close button leave the choices the question opened with.
  const int32_t first_answer = mgmt_answer, first_choice = mgmt_custom_choice, first_convert = mgmt_convert_flag;
  bool any_custom = false;
  tmenurecord* list = custom_list(any_custom);
  int32_t window = build_window(*r, question_case, list, any_custom);
  // Without a window there is nothing to answer, so the loop is skipped and the opening choices
  // stand.
  ask_answered = window == 0;
  bool keep_first = false;
  while (!ask_answered && window_in_use(window)) {
    dialog_pass();
    // A quit request counts as a cancel, so the modal loop does not hold up the program's exit.
    if (quit_requested) keep_first = ask_answered = true;
    if (mouse_button_throttled(1) && point_in_window(window, mouse_x, mouse_y)) {
      click_tool_dialog(window);
      if (activated_object == activated_close) keep_first = ask_answered = true;
    }
    if (key_pending()) {
      const int32_t key = read_key();
      if (key == SDLK_RETURN || key == SDLK_KP_ENTER) ask_answered = true;
      else if (key == SDLK_ESCAPE) keep_first = ask_answered = true;
    }
  }
  // A window that vanished without an answer is treated like Esc.
  if (keep_first || !window_in_use(window)) {
    mgmt_answer = first_answer;
    mgmt_custom_choice = first_choice;
    mgmt_convert_flag = first_convert;
  }
  if (window_in_use(window)) close_window(window);
  free_menu(list);
}
