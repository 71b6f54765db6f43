// The gallery dialog's "Advanced options" and "Navigation buttons" windows, and the closing of every
// option window when the dialog goes.
#include <algorithm>
#include <string>

#include "app/resources/fonts.h"
#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/text/text_draw.h"
#include "gui/text/font.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/translation.h"
#include "services/gallery/gallery_dialog.h"
#include "services/gallery/gallery_file.h"
#include "services/gallery/gallery_settings.h"

// Holds 0 while the window is closed. The close functions set it back to 0, so a second close does
// nothing to a window that has gone.
int32_t advanced_options_window = 0;
int32_t button_options_window = 0;

namespace {

constexpr int32_t options_label_right = 8;

// The menus live here, outside advanced_options, because the window's lists go on using them after
// that function returns. free_advanced_menus releases all four together.
tmenurecord* title_align_menu = nullptr;
tmenurecord* caption_menu = nullptr;
tmenurecord* sorting_menu = nullptr;
tmenurecord* charset_menu = nullptr;

struct tcharset {
  const char* name;         // nullptr: a separator
  const char* description;
};
// Each entry is shown as the name, a Tab, the column byte 'K' (75) and the description.
constexpr tcharset gallery_charsets[] = {
    {"windows-1256", "Arabic"},       {"windows-1257", "Baltic"},   {"windows-1250", "Central Europe"},
    {"windows-1251", "Cyrilic"},      {"windows-1253", "Greek"},    {"windows-1255", "Hebrew"},
    {"windows-874", "Thai"},          {"windows-1254", "Turkish"},  {"windows-1258", "Vietnamese"},
    {"windows-1252", "Western Europe"}, {nullptr, nullptr},         {"iso-8859-4", "Baltic"},
    {"iso-8859-2", "Central Europe"}, {"iso-8859-5", "Cyrilic"},    {"iso-8859-7", "Greek"},
    {"iso-8859-15", "Latin 9"},       {"iso-8859-9", "Turkish"},    {"iso-8859-1", "Western Europe"},
    {nullptr, nullptr},               {"koi8-r", "Cyrilic"},        {"koi8-u", "Cyrilic"},
    {"utf-8", "Unicode (8-bit)"},
};

// Items go to whichever menu is current, so the menu must be filled and fetched before the next
// new_menu call. Captions are passed in English and translated here.
tmenurecord* menu_of(std::initializer_list<const char*> captions) {
  new_menu();
  for (const char* c : captions) add_menu_item(tr(c), 0);
  return get_current_menu();
}

tmenurecord* build_charset_menu() {
  new_menu();
  for (const tcharset& c : gallery_charsets) {
    // The null test must come first, since a std::string cannot be built from a null pointer.
    if (!c.name) add_menu_item("", mi_separator);
    else add_menu_item(std::string(c.name) + "\tK" + std::string(tr(c.description)), 0);
  }
  return get_current_menu();
}

// close_gallery_option_windows gets here even when the window was never opened, so free_menu is
// also called with pointers that are still null.
void free_advanced_menus() {
  free_menu(title_align_menu);
  free_menu(caption_menu);
  free_menu(sorting_menu);
  free_menu(charset_menu);
}

// Each pair is a y position and an English caption. A label's y is its field's top plus 4, for
// instance 20 beside a field that starts at 16.
void right_labels(int32_t x, std::initializer_list<std::pair<int32_t, const char*>> rows, int32_t flags = 0) {
  for (const auto& [y, text] : rows) add_label(x, y, tr(text), text_color, options_label_right | flags);
}

// Field and range both come from the gallery_keys table, so the dialog and the file reader keep to
// the same limits. A key that is unknown or has no number field adds no control and gives no
// message.
void key_spin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key) {
  const tgallerykey* k = gallery_key(key);
  if (k && k->number) add_int_spin(x1, y1, x2, y2, &(gallery_settings.*(k->number)), k->minimum, k->maximum, 0);
}

// Returns 0 when no window could be made. The close function is entered only for a real window, so
// that entry 0 of the table is not touched.
int32_t open_option_window(int32_t width, int32_t height, std::string_view title, void (*close)(), int32_t flags) {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(width, height, x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, title, flags);
  if (window != 0) window_table[window].close_proc = close;
  return window;
}

// Controls are collected between begin_objects and end_objects, which hands them to the window.
// They are bound to the fields of gallery_settings by address, so there is no separate copy to
// apply or to discard on closing.
void build_advanced() {
  tgallerysettings& s = gallery_settings;
  begin_objects();
  add_groupbox(3, 2, -4, 202, "");
  right_labels(75, {{20, "Title align:"}, {40, "Default font:"}, {60, "Font size:"}, {80, "Header:"},
                    {100, "Footer:"}, {120, "Captions:"}, {140, "Sorting:"}});
  right_labels(74, {{160, "Charset:"}, {180, "Name file:"}});
  add_dropdown(80, 16, 180, 33, title_align_menu, &s.TitleAlign);
  // Without any font family or menu a plain edit field takes the same place and edits the same
  // setting, so a font name can still be typed.
  if (font_family_count > 0 && font_menu) add_combo_edit(80, 36, -15, 53, font_menu, &s.Font, cf_string);
  else add_edit(80, 36, -15, 53, &s.Font, ef_string);
  key_spin(80, 56, 125, 73, "FontSize");
  add_edit(80, 76, -15, 93, &s.Header, ef_string);
  add_tip(80, 76, -15, 93, tr("Text displayed at top of all pages, can contain HTML tags"));
  add_edit(80, 96, -15, 113, &s.Footer, ef_string);
  add_tip(80, 96, -15, 113, tr("Text displayed at bottom of all pages, can contain HTML tags"));
  add_dropdown(80, 116, 180, 133, caption_menu, &s.Caption);
  add_dropdown(80, 136, 180, 153, sorting_menu, &s.Sorting);
  // cf_cut_at_tab goes with the item text, in which the charset name stands before the Tab. The
  // page head writes Charset as it stands into its meta line, so the description must not get into
  // the field.
  add_combo_edit(80, 156, -15, 173, charset_menu, &s.Charset, cf_string | cf_cut_at_tab);
  add_edit(80, 176, -30, 193, &s.NameFile, ef_string);
  add_checkbox(-26, 180, &s.UseNameFile, "", 0);
  add_groupbox(3, 204, -4, 284, "");
  right_labels(75, {{222, "Thumbnail width:"}, {242, "Left margin:"}, {262, "Top margin:"}});
  right_labels(-65, {{222, "Thumbnail height:"}, {242, "Right margin:"}, {262, "Bottom margin:"}});
  key_spin(80, 218, 125, 235, "ScreenWidth");
  key_spin(-60, 218, -15, 235, "ScreenHeight");
  key_spin(80, 238, 125, 255, "MarginLeft");
  key_spin(-60, 238, -15, 255, "MarginRight");
  key_spin(80, 258, 125, 275, "MarginTop");
  key_spin(-60, 258, -15, 275, "MarginBottom");
  add_groupbox(3, 285, 155, -4, "");
  // The values are those gallery_pages_link_line switches on: 1 links to a page under Pages, 2 to
  // the picture under Images, 3 to a ".zip" of the same stem.
  add_radio(12, 297, tr("Link to page with image"), 1, &s.LinkTarget, 0);
  add_radio(12, 312, tr("Link directly to image"), 2, &s.LinkTarget, 0);
  add_radio(12, 327, tr("Link to zipped image"), 3, &s.LinkTarget, 0);
  add_groupbox(160, 285, -4, -4, "");
  add_radio(169, 297, "index.htm", 1, &s.ExtType, 0);
  add_radio(169, 312, "index.html", 2, &s.ExtType, 0);
  // This choice has no caption of its own; the edit field to its right holds the custom index
  // name, which the page writers read only when ExtType is 3.
  add_radio(169, 327, "", 3, &s.ExtType, 0);
  add_edit(182, 324, -8, 339, &s.CustomIndexName, ef_string);
  end_objects(advanced_options_window);
}

// ---- Navigation buttons ----

void choose_button_file(string255& field) {
  load_file(field);
  // The edit field shows the string that has just changed, so the window is redrawn, but only if
  // it is still open.
  if (window_in_use(button_options_window)) redraw_window(button_options_window);
}
// The "..." buttons take a function without arguments, so each field needs its own small wrapper.
void choose_prev_file() { choose_button_file(gallery_settings.PrevFile); }
void choose_up_file() { choose_button_file(gallery_settings.UpFile); }
void choose_next_file() { choose_button_file(gallery_settings.NextFile); }

// A frame whose caption is left blank by a tab code as wide as the radio button's text plus 10
// pixels, so that the radio button placed in its top edge interrupts the line.
std::string blank_caption(std::string_view radio_text) {
  // The width is measured in the font selected here, so this must come before text_width.
  current_face = 0;
  // The width travels as a single byte, hence the limit of 255, and 0 is avoided as well. A text
  // of 40 pixels gives 50.
  const int32_t width = std::clamp(text_width(radio_text) + 10, 1, 255);
  return std::string(1, '\t') + static_cast<char>(width);
}

// One group's labels, fields and (for the images) "..." buttons and check box; greyed unless the
// group is the one ButtonType selects.
void add_button_group(int32_t top, bool images, bool greyed) {
  tgallerysettings& s = gallery_settings;
  const int32_t grey = greyed ? of_greyed : 0;
  static const char* const labels[3] = {"Previous:", "Up:", "Next:"};
  string255* fields[3] = {images ? &s.PrevFile : &s.PrevText, images ? &s.UpFile : &s.UpText,
                          images ? &s.NextFile : &s.NextText};
  static void (*const choosers[3])() = {choose_prev_file, choose_up_file, choose_next_file};
  for (int32_t i = 0; i < 3; ++i) {
    // Rows are 20 pixels apart: top 5 gives 19, 39 and 59, top 90 gives 104, 124 and 144.
    const int32_t y = top + 14 + 20 * i;
    add_label(65, y + 4, tr(labels[i]), text_color, options_label_right | grey);
    add_edit(70, y, -35, y + 17, fields[i], ef_string | grey);
    if (images) add_button(-32, y, -15, y + 17, "...", choosers[i], grey);
  }
  // The y of 168 is fixed, not derived from top, so it fits only the image group placed at top 90.
  // Moving that group means changing this number too.
  if (images) add_checkbox(70, 168, &s.ButtonBubble, tr("Create bubble help information"), grey);
}

void build_buttons() {
  tgallerysettings& s = gallery_settings;
  begin_objects();
  // The frames and radio buttons stand outside the two pages, so they stay usable whichever group
  // is greyed.
  add_groupbox(6, 5, -7, 85, blank_caption(tr("Standard")));
  add_radio(20, 5, tr("Standard"), 1, &s.ButtonType, 0);
  add_groupbox(6, 90, -7, -7, blank_caption(tr("Images")));
  add_radio(20, 90, tr("Images"), 2, &s.ButtonType, 0);
  // The radio buttons redraw the window, so the greyed group follows them at once.
  begin_page(0, 0, 0, 0, "", 1, &s.ButtonType, of_greyed);
  // Both pages hold the same two groups at the same places and differ only in which one is greyed.
  // Page 1 leaves the text fields usable, page 2 the image fields; a change to one page belongs in
  // the other as well.
  add_button_group(5, false, false);
  add_button_group(90, true, true);
  end_page();
  begin_page(0, 0, 0, 0, "", 2, &s.ButtonType, of_greyed);
  add_button_group(5, false, true);
  add_button_group(90, true, false);
  end_page();
  end_objects(button_options_window);
}

}  // namespace

void advanced_options() {
  // This test must precede the freeing of the menus below, because an open window is still using
  // them.
  if (window_in_use(advanced_options_window)) return;
  free_advanced_menus();
  // The order of the captions is part of the settings' meaning. The page writers read TitleAlign 2
  // as centred and 3 as right, Caption 2 to 5 as the four texts after "none", and Sorting 3 and 4
  // as size and date. New entries belong at the end.
  title_align_menu = menu_of({"left", "center", "right"});
  caption_menu = menu_of({"none", "filename", "filename, size", "date, time", "filename, date"});
  sorting_menu = menu_of({"unsorted", "by name", "by size", "by date"});
  charset_menu = build_charset_menu();
  advanced_options_window =
      open_option_window(275, 369, tr("Advanced options"), close_advanced_options, wf_close | wf_modal);
  if (advanced_options_window == 0) {
    // With no window there will be no close call to release the menus, so they are freed here.
    free_advanced_menus();
    return;
  }
  build_advanced();
  show_window(advanced_options_window);
}

void close_advanced_options() {
  // The window goes first, since its lists refer to the menus freed below.
  if (advanced_options_window != 0) close_window(advanced_options_window);
  advanced_options_window = 0;
  free_advanced_menus();
}

void button_options() {
  if (window_in_use(button_options_window)) return;
  button_options_window =
      open_option_window(260, 215, tr("Navigation buttons"), close_button_options, wf_close | wf_modal);
  if (button_options_window == 0) return;
  build_buttons();
  show_window(button_options_window);
}

void close_button_options() {
  const tgallerysettings& s = gallery_settings;
  // Image buttons need all three pictures, because gallery_pages_nav_cell builds an image from
  // each name. If one is missing the window stays open and its variable keeps its value.
  if (s.ButtonType == 2 && (s.PrevFile.empty() || s.UpFile.empty() || s.NextFile.empty())) {
    message(tr("You forgot to specify filenames of your images."));
    return;
  }
  if (button_options_window != 0) close_window(button_options_window);
  button_options_window = 0;
}

void close_gallery_option_windows() {
  close_advanced_options();
  // Closed directly, not through close_button_options, which may refuse when a file name is
  // missing and would leave the window behind after its dialog.
  if (button_options_window != 0) close_window(button_options_window);
  button_options_window = 0;
  if (batch_options_window != 0) close_window(batch_options_window);
  batch_options_window = 0;
}
