// "Assign profile..." and "Convert to profile..." (see cm_dialogs.h).
#include <string>

#include "adjust/color/cm_dialogs.h"
#include "app/config/settings_color.h"
#include "color/document_convert.h"
#include "color/image_mgmt.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Runs two modal dialogs: one gives an image another profile, the other converts its pixels to a
// chosen space, profile and depth. Each setup function checks the image record, fills the profile
// lists, preselects items and creates the window, whose controls write into the choice variables
// here through pointers. The OK handler closes the window, copies out the chosen name, frees the
// lists and passes the name on to the colour code. Both dialogs keep their image number in one
// shared variable, and OK looks the record up again before using it.
int32_t assign_window = 0, convert_window = 0;
int32_t assign_choice = 1, convert_space = 1, convert_depth = 1;
int32_t convert_choices[4] = {1, 1, 1, 1};
tcmlist assign_list;
tcmlist convert_lists[4];

namespace {

// Holds the image's number, not a pointer to its record, so the OK handlers can notice that the
// image has gone while the dialog was open.
int32_t profile_dialog_image = 0;
tmenurecord* convert_space_menu = nullptr;
// The notes are handed to the controls as bare character pointers, so they live here and outlast
// the setup call. convert_source is also read again by convert_ok.
std::string assign_note, convert_note, convert_source;

// The signature of each model (1 RGB, 2 Lab, 3 CMYK, 4 grey) and of each colour-space choice
// (1 RGB, 2 CMYK, 3 Grayscale, 4 CIE Lab), with the model a choice converts to.
constexpr int32_t sig_rgb = 0x52474220, sig_cmyk = 0x434D594B, sig_gray = 0x47524159, sig_lab = 0x4C616220;
constexpr int32_t model_signatures[5] = {0, sig_rgb, sig_lab, sig_cmyk, sig_gray};
// This table and the next two are indexed by convert_space - 1 and must keep the order of the menu
// items built in image_mgmt_convert. That order is not the model order: choice 2 is CMYK, while
// model 2 is Lab.
constexpr int32_t choice_signatures[4] = {sig_rgb, sig_cmyk, sig_gray, sig_lab};
constexpr int32_t choice_models[4] = {color_model_rgb, color_model_cmyk, color_model_gray, color_model_lab};
// Pointers rather than copies, so the preselection compares against the working spaces as they are
// set when the dialog opens.
string255* const choice_working[4] = {&working_rgb, &working_cmyk, &working_gray, &working_lab};

// cm_space_list puts one empty name behind its greyed "none" item, so a single empty name means
// that no profile of the space was found.
bool profile_list_empty(const tcmlist& l) { return l.names.size() == 1 && l.names[0].empty(); }

std::string profile_of_image(const timagerecord& r) {
  return r.profile_name ? std::string(r.profile_name->view()) : std::string();
}

// Returns 0 when no window could be made; the caller must then free its lists and menus itself,
// because no close handler has been installed.
int32_t profile_dialog_window(int32_t width, int32_t height, std::string_view title, void (*close)()) {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(width, height, x1, y1, x2, y2);
  const int32_t w = create_window(x1, y1, x2, y2, title, wf_close | wf_modal);
  if (w) window_table[w].close_proc = close;
  return w;
}

// Serves both the Cancel button and the window's close box, so the list is freed either way.
void assign_cancel() {
  close_window(assign_window);
  cm_free_list(assign_list);
}

// Call it after the window is closed: the drop-downs were built on these menus.
void convert_free() {
  for (tcmlist& l : convert_lists) cm_free_list(l);
  free_menu(convert_space_menu);
}

void convert_cancel() {
  close_window(convert_window);
  convert_free();
}

}  // namespace

void image_mgmt_assign(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || r->color_model < 1 || r->color_model > 4 || window_in_use(assign_window)) return;
  profile_dialog_image = image;
  cm_space_list(assign_list, model_signatures[r->color_model], true);
  const std::string own = profile_of_image(*r);
  // Items count from 1, so a match at names[2] gives choice 3. Without a match the first item
  // stays chosen.
  assign_choice = 1;
  for (size_t i = 0; i < assign_list.names.size(); ++i)
    if (!own.empty() && assign_list.names[i] == own) assign_choice = int32_t(i) + 1;
  assign_window = profile_dialog_window(320, 150, tr("Assign profile..."), assign_cancel);
  if (!assign_window) {
    cm_free_list(assign_list);
    return;
  }
  assign_note = tr(
      "New ICC profile will be assigned to your image without physically altering pixel data in your image. Such "
      "profile only describes the image source.");
  begin_objects();
  add_label(95, 14, tr("Assign custom:"), text_color, 8);
  add_dropdown(100, 10, -10, 27, assign_list.menu, &assign_choice);
  add_textblock(10, 40, -10, 100, assign_note.c_str(), pack_color(128, 128, 128), 0);
  // With nothing but "none" in the list there is no profile to assign, so the button is greyed.
  add_button(-135, -27, -75, -10, tr("Assign"), assign_ok, profile_list_empty(assign_list) ? of_greyed | 1 : 1);
  add_button(-70, -27, -10, -10, tr("Cancel"), assign_cancel, 0);
  end_objects(assign_window);
  show_window(assign_window);
}

void assign_ok() {
  close_window(assign_window);
  // The name must be copied out before the list is freed, which clears the names.
  const std::string name = cm_chosen(assign_list, assign_choice);
  cm_free_list(assign_list);
  const int32_t image = profile_dialog_image;
  if (name.empty() || !image_record(image)) return;
  // The image is drawn again only when image_mgmt_apply reports success.
  if (image_mgmt_apply(image, name)) {
    invalidate_image(image);
    waitwhilerender(image);
  }
}

void image_mgmt_convert(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || r->color_model < 1 || r->color_model > 4 || window_in_use(convert_window)) return;
  profile_dialog_image = image;
  convert_depth = r->bytes_per_channel == 2 ? 2 : 1;
  // Turns the model into a choice number: model 3 (CMYK) becomes 2, model 4 (grey) 3, model 2
  // (Lab) 4 and RGB 1.
  convert_space = r->color_model == color_model_cmyk ? 2 : r->color_model == color_model_gray ? 3
                  : r->color_model == color_model_lab ? 4 : 1;
  convert_source = profile_of_image(*r);
  for (int32_t s = 0; s < 4; ++s) {
    cm_space_list(convert_lists[s], choice_signatures[s], true);
    convert_choices[s] = 1;
    if (convert_source.empty()) continue;
    // The document's profile or the working space; where both are listed the later one wins.
    for (size_t i = 0; i < convert_lists[s].names.size(); ++i) {
      const std::string& n = convert_lists[s].names[i];
      if (!n.empty() && (n == convert_source || n == choice_working[s]->view())) convert_choices[s] = int32_t(i) + 1;
    }
  }
  new_menu();
  for (const char* c : {"RGB", "CMYK", "Grayscale", "CIE Lab"}) add_menu_item(tr(c), 0);
  convert_space_menu = get_current_menu();
  convert_window = profile_dialog_window(320, 215, tr("Convert to profile..."), convert_cancel);
  if (!convert_window) {
    convert_free();
    return;
  }
  convert_note = tr(
      "Image will be converted to selected ICC profile not only by assigning new profile, but converting pixel data "
      "while keeping appearance of your image.");
  begin_objects();
  add_label(95, 14, tr("Source:"), text_color, 8);
  add_label(100, 14, convert_source, text_color, 0);
  add_label(95, 36, tr("Color space:"), text_color, 8);
  add_dropdown(100, 32, -10, 49, convert_space_menu, &convert_space);
  add_label(95, 58, tr("Destination:"), text_color, 8);
  for (int32_t s = 0; s < 4; ++s) {
    // The four destination lists share one rectangle; each page is tied to one value of
    // convert_space, 1 to 4, so the page numbers must follow the colour space menu.
    begin_page(100, 54, -10, 71, "", s + 1, &convert_space, of_greyed);
    add_dropdown(100, 54, -10, 71, convert_lists[s].menu, &convert_choices[s]);
    end_page();
  }
  add_radio(100, 80, tr("8 Bits per channel"), 1, &convert_depth, 0);
  add_radio(100, 96, tr("16 Bits per channel"), 2, &convert_depth, 0);
  add_textblock(10, 118, -10, 178, convert_note.c_str(), pack_color(128, 128, 128), 0);
  add_button(-135, -27, -75, -10, tr("Convert"), convert_ok, 1);
  add_button(-70, -27, -10, -10, tr("Cancel"), convert_cancel, 0);
  end_objects(convert_window);
  show_window(convert_window);
}

void convert_ok() {
  close_window(convert_window);
  // A choice outside 1..4 falls back to index 0, RGB. Choice 3 gives s = 2, which selects the grey
  // list and the grey model alike.
  const int32_t s = convert_space >= 1 && convert_space <= 4 ? convert_space - 1 : 0;
  const std::string destination = cm_chosen(convert_lists[s], convert_choices[s]);
  const int32_t model = choice_models[s], depth = convert_depth == 2 ? 2 : 1;
  convert_free();
  const int32_t image = profile_dialog_image;
  if (!image_record(image)) return;
  colormgmt_convert(image, model, depth, convert_source, destination);
}
