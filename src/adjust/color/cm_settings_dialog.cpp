// "Color management...": working spaces, management policies and device profiles (see
// cm_dialogs.h).
#include <algorithm>
#include <string>

#include "adjust/color/cm_dialogs.h"
#include "app/config/settings_color.h"
#include "app/ui/message.h"
#include "color/color_engine.h"
#include "color/color_setup.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/translation.h"

// Edits the working spaces, policies and device profiles, and supplies the profile list helpers
// that the Assign and Convert dialogs use too. Each list pairs a menu with a vector of names, kept
// in step so that item k stands for names[k - 1]. Setup turns the stored profile names into item
// numbers, the drop-downs change those numbers, and OK turns them back into names. The intent, the
// policies and the enable box are bound directly to their settings, so OK stores only profile
// names.
int32_t cm_window = 0;
// Item numbers counted from 1, indexed by the cm_ constants; setup puts them all to 1 before it
// looks for the stored names.
int32_t cm_choices[cm_choice_count] = {};
tcmlist cm_lists[6];

namespace {

tmenurecord* cm_policy_menu = nullptr;

// Same order as cm_rgb to cm_lab and as cm_working below, because setup and OK use one index for
// all of them.
constexpr int32_t cm_space_signatures[4] = {0x52474220 /* 'RGB ' */, 0x434D594B /* 'CMYK' */,
                                            0x47524159 /* 'GRAY' */, 0x4C616220 /* 'Lab ' */};
constexpr int32_t cm_monitor_class = 0x6D6E7472;  // 'mntr'

string255* const cm_working[4] = {&working_rgb, &working_cmyk, &working_gray, &working_lab};
// Follows the order cm_scanner to cm_separations, so entry d belongs to cm_choices[cm_scanner +
// d]: d = 2 is the printer in both.
string255* const cm_devices[4] = {&working_scanner, &working_clipboard, &working_printer, &working_separations};

// The item whose name equals the text exactly; 1 when none.
int32_t cm_item_of(const tcmlist& list, std::string_view name) {
  for (size_t i = 0; i < list.names.size(); ++i)
    if (!list.names[i].empty() && list.names[i] == name) return int32_t(i) + 1;
  return 1;
}

// Run after the window is closed, and in colormgmt_ok only after the names have been read, since
// it clears them.
void cm_free_all() {
  for (tcmlist& l : cm_lists) cm_free_list(l);
  free_menu(cm_policy_menu);
}

void cm_monitor_list(tcmlist& list) {
  new_menu();
  for (const tprofilerecord& p : profile_list) {
    if (p.device_class != cm_monitor_class) continue;
    add_menu_item(p.description.view(), 0);
    list.names.emplace_back(p.description.view());
  }
  // The empty name keeps menu and vector equally long, so choosing item 1 yields the empty text
  // instead of the caption.
  if (list.names.empty()) {
    add_menu_item(tr("none"), mi_greyed);
    list.names.emplace_back();
  }
  list.menu = get_current_menu();
}

// Offers the profiles of all classes. Separators get an empty name too, to keep positions aligned:
// with two profiles of different classes the menu holds the caption, a separator, the first
// profile, a separator and the second profile, so item 5 finds names[4].
void cm_device_list(tcmlist& list) {
  new_menu();
  add_menu_item(tr("Do not manage colors..."), 0);
  list.names.emplace_back();
  add_menu_item("", mi_separator);
  list.names.emplace_back();
  for (size_t i = 0; i < profile_list.size(); ++i) {
    // Compares neighbours only, so the groups follow the order of profile_list; a class that
    // occurs in two separate runs gets two groups.
    if (i > 0 && profile_list[i].device_class != profile_list[i - 1].device_class) {
      add_menu_item("", mi_separator);
      list.names.emplace_back();
    }
    add_menu_item(profile_list[i].description.view(), 0);
    list.names.emplace_back(profile_list[i].description.view());
  }
  list.menu = get_current_menu();
}

void cm_row(int32_t y, const char* label, tmenurecord* menu, int32_t* choice) {
  add_label(90, y + 4, tr(label), text_color, 8);
  add_dropdown(95, y, -30, y + 17, menu, choice);
}

}  // namespace

// Appends to the names without clearing them, so the list must come in empty, as cm_free_list
// leaves it.
void cm_space_list(tcmlist& list, int32_t color_space, bool marked) {
  new_menu();
  for (const tprofilerecord& p : profile_list) {
    if (p.color_space != color_space) continue;
    // The star goes into the caption alone. The stored name stays bare, so it can still be
    // compared with image profiles and settings.
    const std::string caption = (marked && p.from_memory ? "* " : "") + std::string(p.description.view());
    add_menu_item(caption, 0);
    list.names.emplace_back(p.description.view());
  }
  if (list.names.empty()) {
    add_menu_item(tr("none"), mi_greyed);
    list.names.emplace_back();
  }
  list.menu = get_current_menu();
}

void cm_free_list(tcmlist& list) {
  free_menu(list.menu);
  list.names.clear();
}

// Item 3 returns names[2]. Numbers outside the list give the empty text, the same answer as for
// separators and "none".
std::string cm_chosen(const tcmlist& list, int32_t item) {
  if (item < 1 || item > int32_t(list.names.size())) return {};
  return list.names[size_t(item - 1)];
}

void colormgmt_setup() {
  if (window_in_use(cm_window)) return;
  if (profile_list.empty()) {
    message(tr("Cannot setup color management as there are no color profiles installed."));
    return;
  }
  for (int32_t& c : cm_choices) c = 1;
  for (int32_t s = 0; s < 4; ++s) {
    cm_space_list(cm_lists[s], cm_space_signatures[s], true);
    cm_choices[s] = cm_item_of(cm_lists[s], cm_working[s]->view());
  }
  // Web output has no list of its own: it picks from the RGB list, which must therefore be built
  // first.
  cm_choices[cm_weboutput] = cm_item_of(cm_lists[0], working_weboutput.view());
  cm_monitor_list(cm_lists[4]);
  cm_choices[cm_monitor] = cm_item_of(cm_lists[4], working_monitor.view());
  cm_device_list(cm_lists[5]);
  // A device without a profile, or with one no longer listed, lands on item 1, "Do not manage
  // colors...", whose name is empty.
  for (int32_t d = 0; d < 4; ++d) cm_choices[cm_scanner + d] = cm_item_of(cm_lists[5], cm_devices[d]->view());
  // The item numbers of this menu are what working_policies stores, so changing the order would
  // change the meaning of existing settings.
  new_menu();
  for (const char* p : {"Do not manage colors", "Preserve embedded profile", "Assign current working space profile",
                        "Ask when opening", "Convert to working space"})
    add_menu_item(tr(p), 0);
  cm_policy_menu = get_current_menu();

  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(360, 460, x1, y1, x2, y2);
  cm_window = create_window(x1, y1, x2, y2, tr("Color management..."), wf_close | wf_modal);
  if (!cm_window) {
    cm_free_all();
    return;
  }
  window_table[cm_window].close_proc = colormgmt_cancel;
  begin_objects();
  add_groupbox(10, 10, -10, 130, tr("Working spaces"));
  static const char* const spaces[4] = {"RGB:", "CMYK:", "Grayscale:", "CIE Lab:"};
  for (int32_t s = 0; s < 4; ++s) cm_row(25 + 20 * s, spaces[s], cm_lists[s].menu, &cm_choices[s]);
  add_label(90, 109, tr("Intent:"), text_color, 8);
  add_dropdown(95, 105, 230, 122, intent_menu, &color_management_intent);
  add_groupbox(10, 140, -10, 240, tr("Management policies"));
  // The four rows share one menu, but each writes its own policy.
  for (int32_t s = 0; s < 4; ++s) cm_row(155 + 20 * s, spaces[s], cm_policy_menu, &working_policies[s]);
  add_groupbox(10, 250, -10, 390, tr("Device profiles"));
  cm_row(265, "Monitor:", cm_lists[4].menu, &cm_choices[cm_monitor]);
  static const char* const devices[4] = {"Scanner:", "Clipboard:", "Printer:", "Separations:"};
  for (int32_t d = 0; d < 4; ++d) cm_row(285 + 20 * d, devices[d], cm_lists[5].menu, &cm_choices[cm_scanner + d]);
  add_label(90, 369, std::string(tr("Web output")) + ":", text_color, 8);
  add_dropdown(95, 365, -30, 382, cm_lists[0].menu, &cm_choices[cm_weboutput]);
  add_checkbox(95, 395, &color_management, tr("Enable color management"), 0);
  add_separator(0, -1, -26);
  add_button(-143, -21, -83, -4, tr("OK"), colormgmt_ok, 1);
  add_button(-78, -21, -18, -4, tr("Cancel"), colormgmt_cancel, 0);
  end_objects(cm_window);
  show_window(cm_window);
}

void colormgmt_ok() {
  close_window(cm_window);
  // An empty list stores the empty text ("no profile"), never its greyed "none" caption.
  for (int32_t s = 0; s < 4; ++s) *cm_working[s] = cm_chosen(cm_lists[s], cm_choices[s]);
  working_monitor = cm_chosen(cm_lists[4], cm_choices[cm_monitor]);
  working_weboutput = cm_chosen(cm_lists[0], cm_choices[cm_weboutput]);
  // Choosing "Do not manage colors..." stores the empty text, which setup maps back to item 1 next
  // time.
  for (int32_t d = 0; d < 4; ++d) *cm_devices[d] = cm_chosen(cm_lists[5], cm_choices[cm_scanner + d]);
  cm_free_all();
}

// Also the close box's handler. The stored profile names are untouched, because they are written
// in colormgmt_ok alone.
void colormgmt_cancel() {
  close_window(cm_window);
  cm_free_all();
}
