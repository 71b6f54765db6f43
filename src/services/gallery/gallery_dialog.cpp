// The "Web Photo Gallery" dialog: its controls over gallery_settings, the folder and file choosers
// of its "..." buttons, Cancel, and the dialog's set-up.
#include "services/gallery/gallery_dialog.h"

#include <string>

#include "gui/controls/object_stream.h"
#include "gui/dialogs/dir_chooser.h"
#include "gui/dialogs/file_choice.h"
#include "gui/dialogs/file_selector.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "menu/menu_commands.h"
#include "os/clock.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "plugins/files/file_paths.h"
#include "plugins/host/format_run.h"
#include "services/gallery/gallery_comment.h"
#include "services/gallery/gallery_file.h"
#include "services/gallery/gallery_run.h"
#include "services/gallery/gallery_settings.h"

// Builds the gallery dialog from controls that point straight into gallery_settings, so an edit
// takes effect at once and Cancel does not undo it. export_photo_gallery prepares the encoding
// menu and the values set at each opening, creates the window and lets build_dialog fill it group
// by group. Fields with a greyed twin are page pairs switched by a variable such as batch_mode.
// There are two ways to close: close_photo_gallery_window keeps the batch list for the run,
// close_photo_gallery drops it as well. photo_gallery_dialog_setup must have run before the menu
// command and OK can reach this code.
int32_t photo_gallery_window = 0;
void (*gallery_apply_hook)() = nullptr;
void (*gallery_folder_chooser_hook)(string255& path) = nullptr;

namespace {

constexpr int32_t dialog_width = 360, dialog_height = 415;
constexpr int32_t label_right = 8;  // a label drawn right-aligned, ending at its x

// Owned here: built by export_photo_gallery before build_dialog hands it to the dropdown, and
// freed by close_photo_gallery_window once the window is closed.
tmenurecord* encoding_menu = nullptr;

// The date as the pages write dates: day, ".", the month's abbreviation, " ", year.
std::string today_text() {
  static const char* const months[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
  uint16_t year = 0, month = 1, day = 1, weekday = 0;
  get_date(year, month, day, weekday);
  // A month outside 1..12 is read as January, which keeps the index within the table.
  const int32_t m = month >= 1 && month <= 12 ? month : 1;
  // The day is not padded: day 5 of month 3 gives "5.mar" followed by a space and the year.
  return std::to_string(day) + "." + months[m - 1] + " " + std::to_string(year);
}

// The directory chooser starting at the folder's text; a chosen folder replaces the text. (Kept to
// this file: the image browser's unit has a global of the same name.)
void browse_folder(string255& folder) {
  // The chooser works on a copy because it empties the path on cancel; the folder's text must
  // survive that.
  string255 path = folder;
  gallery_choose_folder(path);
  if (!path.empty()) folder = path;
  if (window_in_use(photo_gallery_window)) redraw_window(photo_gallery_window);
}

// The run closes the dialog before it starts, unless it refuses for want of a source or a
// destination, when the dialog stays for the user to fill them in.
void gallery_ok() {
  if (!gallery_apply_hook) return;
  // The window-only close is used because close_photo_gallery would also drop the batch list the
  // run works from. The hook is called in either case, so that the run itself can refuse when a
  // folder is missing.
  if (!gallery_settings.Source.empty() && !gallery_settings.Destination.empty()) close_photo_gallery_window();
  gallery_apply_hook();
}
void browse_source() { browse_folder(gallery_settings.Source); }
void browse_destination() { browse_folder(gallery_settings.Destination); }
void choose_texture() {
  // A cancelled selector leaves the texture name unchanged.
  load_file(gallery_settings.Texture);
  if (window_in_use(photo_gallery_window)) redraw_window(photo_gallery_window);
}
// The action of the greyed "..." button beside Source in batch mode.
void do_nothing() {}

// A text field with a greyed twin, the one shown chosen by the variable: the working field while it
// holds working_value, the greyed one otherwise (a page pair without tabs).
void add_field_pair(int32_t x1, int32_t y1, int32_t x2, int32_t y2, string255* field, int32_t* variable,
                    int32_t working_value, int32_t greyed_value) {
  // Both twins share the rectangle and the string, so the text stays the same when the variable
  // switches them. For the title, UseNameFile 0 shows the working field and -1 the greyed one; any
  // other value matches neither page.
  begin_page(0, 0, 0, 0, "", working_value, variable, of_greyed);
  add_edit(x1, y1, x2, y2, field, ef_string);
  end_page();
  begin_page(0, 0, 0, 0, "", greyed_value, variable, of_greyed);
  add_edit(x1, y1, x2, y2, field, ef_string | of_greyed);
  end_page();
}

// Both arrays must hold at least count entries in matching order. The texts are stored
// untranslated and pass through tr at each build, so the static arrays do not fix a language.
void add_labels(int32_t x, const int32_t* ys, const char* const* texts, int32_t count) {
  for (int32_t i = 0; i < count; ++i) add_label(x, ys[i], tr(texts[i]), text_color, label_right);
}

// A spin field over the key's field, within the key's range.
void add_key_spin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key) {
  // The range comes from the same table that clamps values read from a settings file, so typing
  // and loading share one limit: "Cols" gives 1 to 32 in both.
  const tgallerykey* k = gallery_key(key);
  // A name missing from the table, or one of a text or color key, adds no control and gives no
  // message, so the spelling must match gallery_keys.
  if (!k || !k->number) return;
  add_int_spin(x1, y1, x2, y2, &(gallery_settings.*(k->number)), k->minimum, k->maximum, 0);
}

void add_color_field(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tgallerycolor& color) {
  // Stays null with size 0 unless the hook supplies a palette; the button then receives those
  // values.
  const uint8_t* palette = nullptr;
  int32_t palette_size = 0;
  call_hook(color_palette_hook, palette, palette_size);
  add_color_button(x1, y1, x2, y2, palette, palette_size, &color.r, &color.g, &color.b, 0);
}

void add_directory_group() {
  tgallerysettings& s = gallery_settings;
  add_groupbox(5, 4, 280, 80, tr("Directory"));
  static const int32_t ys[] = {22, 42};
  static const char* const texts[] = {"Source:", "Destination:"};
  add_labels(70, ys, texts, 2);
  // Source is editable at batch_mode 0 and greyed at 1, when the folders come from the batch list.
  // The tips are added outside the pages and serve both states.
  begin_page(0, 0, 0, 0, "", 0, &batch_mode, of_greyed);
  add_edit(75, 18, 245, 35, &s.Source, ef_string);
  add_button(250, 18, 267, 35, "...", browse_source, 0);
  end_page();
  begin_page(0, 0, 0, 0, "", 1, &batch_mode, of_greyed);
  add_edit(75, 18, 245, 35, &s.Source, ef_string | of_greyed);
  add_button(250, 18, 267, 35, "...", do_nothing, of_greyed);
  end_page();
  add_tip(75, 18, 245, 35, tr("Path to directory where your images are located"));
  add_tip(250, 18, 267, 35, tr("Browse"));
  add_edit(75, 38, 245, 55, &s.Destination, ef_string);
  add_tip(75, 38, 245, 55, tr("This directory will contain generated thumbnails and HTML code"));
  add_button(250, 38, 267, 55, "...", browse_destination, 0);
  add_tip(250, 38, 267, 55, tr("Browse"));
  add_checkbox(75, 62, &s.SubDirectories, tr("Include all subdirectories"), 0);
}

void add_web_group() {
  tgallerysettings& s = gallery_settings;
  add_groupbox(5, 85, 280, 236, tr("Web"));
  static const int32_t ys[] = {103, 123, 143, 163, 183};
  static const char* const texts[] = {"Title:", "Author:", "Date, Mail:", "Background:", "Links:"};
  add_labels(70, ys, texts, 5);
  add_label(190, 163, tr("Texture:"), text_color, label_right);
  add_label(195, 183, tr("Text:"), text_color, label_right);
  add_field_pair(75, 99, 267, 116, &s.Title, &s.UseNameFile, 0, -1);
  add_edit(75, 119, 267, 136, &s.Author, ef_string);
  add_edit(75, 139, 148, 156, &s.Date, ef_string);
  add_edit(151, 139, 267, 156, &s.Mail, ef_string);
  add_color_field(75, 159, 142, 176, s.Back);
  add_tip(75, 159, 142, 176, tr("Background color of generated web pages"));
  add_color_field(75, 179, 142, 196, s.Link);
  add_tip(75, 179, 142, 196, tr("Color of hypertext links"));
  add_edit(195, 159, 247, 176, &s.Texture, ef_string);
  add_tip(200, 159, 267, 176, tr("Filename of background texture, for example \"texture.jpg\""));
  add_button(250, 159, 267, 176, "...", choose_texture, 0);
  add_color_field(200, 179, 267, 196, s.Text);
  add_checkbox(75, 203, &s.Navigate, tr("Insert navigation buttons"), 0);
  add_checkbox(75, 218, &s.Launch, tr("Automatically launch web browser"), 0);
}

void add_thumbnails_group() {
  tgallerysettings& s = gallery_settings;
  add_groupbox(5, 241, 280, 387, tr("Thumbnails"));
  static const int32_t ys[] = {259, 279, 299, 319};
  static const char* const left[] = {"Size:", "Quality:", "Encoding:", "Horiz.space:"};
  static const char* const right[] = {"Columns:", "Rows:", "Border:", "Vert.space:"};
  add_labels(70, ys, left, 4);
  add_labels(205, ys, right, 4);
  add_key_spin(75, 255, 120, 272, "ThumbSize");
  add_label(128, 259, "%", text_color, 0x10);
  add_key_spin(75, 275, 120, 292, "ThumbQuality");
  add_label(128, 279, "%", text_color, 0x10);
  add_tip(75, 275, 120, 292, tr("JPEG compression quality"));
  // The choice is the item's number counted from 1, in line with the 1..2 range of the Encoding
  // key: 1 is standard, 2 progressive. The order in which export_photo_gallery adds the items
  // therefore decides the meaning of saved files.
  add_dropdown(75, 295, 155, 312, encoding_menu, &s.Encoding);
  add_key_spin(75, 315, 120, 332, "ThumbHorizSpace");
  add_key_spin(210, 255, 255, 272, "Cols");
  add_key_spin(210, 275, 255, 292, "Rows");
  add_key_spin(210, 295, 255, 312, "Border");
  add_label(260, 299, tr("pt."), text_color, 0);
  add_key_spin(210, 315, 255, 332, "ThumbVertSpace");
  add_checkbox(75, 339, &s.Tags, tr("Create bubble help information"), 0);
  add_checkbox(75, 354, &s.Recompress, tr("Force JPEG images recompression"), 0);
  add_checkbox(75, 369, &s.Comments, tr("Add comment to each thumbnail"), 0);
}

void build_dialog() {
  // Every control must be added between begin_objects and end_objects, which attaches the
  // collected records to the window; photo_gallery_window must already be valid by then.
  begin_objects();
  add_button(288, 8, 346, 25, tr("OK"), gallery_ok, 0);
  add_button(288, 28, 346, 45, tr("Cancel"), close_photo_gallery, 0);
  add_button(288, 58, 346, 75, tr("Advanced"), advanced_options, 0);
  add_button(288, 78, 346, 95, tr("Buttons"), button_options, 0);
  add_button(288, 98, 346, 115, tr("Batch"), batch_options, 0);
  add_button(288, -45, 346, -28, tr("Load"), load_photo_gallery, 0);
  add_tip(288, -45, 346, -28, tr("Load photo gallery settings"));
  add_button(288, -25, 346, -8, tr("Save"), save_photo_gallery, 0);
  add_tip(288, -25, 346, -8, tr("Save current photo gallery settings"));
  add_directory_group();
  add_web_group();
  add_thumbnails_group();
  end_objects(photo_gallery_window);
}

}  // namespace

void gallery_choose_folder(string255& path) {
  // The lambda is the fallback for a null hook. Both work on the same string, which is the start
  // folder going in and the answer coming out.
  call_hook_else([](string255& start) { app_directorymanager(start, "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0); },
                 gallery_folder_chooser_hook, path);
}

void export_photo_gallery() {
  if (window_in_use(photo_gallery_window)) return;
  free_menu(encoding_menu);
  new_menu();
  add_menu_item(tr("standard"), 0);
  add_menu_item(tr("progressive"), 0);
  encoding_menu = get_current_menu();
  tgallerysettings& s = gallery_settings;
  if (s.Source.empty()) s.Source = file_selector_dir;
  // Each opening starts with Source editable, even after a run in batch mode.
  batch_mode = 0;
  // Replaces any date typed or loaded before; one loaded while the dialog is open stays until the
  // next opening.
  s.Date = today_text();
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(dialog_width, dialog_height, x1, y1, x2, y2);
  photo_gallery_window = create_window(x1, y1, x2, y2, tr("Web Photo Gallery"), wf_close | wf_modal);
  // No window means no later close to free the menu, so it is freed here.
  if (photo_gallery_window == 0) {
    free_menu(encoding_menu);
    return;
  }
  window_table[photo_gallery_window].close_proc = close_photo_gallery;
  build_dialog();
  show_window(photo_gallery_window);
}

void close_photo_gallery_window() {
  // The option windows belong to the dialog and go first. The menu is freed last, as the dropdown
  // in the open window still refers to it.
  close_gallery_option_windows();
  if (photo_gallery_window != 0) close_window(photo_gallery_window);
  photo_gallery_window = 0;
  free_menu(encoding_menu);
}

void close_photo_gallery() {
  close_photo_gallery_window();
  gallery_batch_drop();
}

void load_file(string255& path) {
  const std::string caption = std::string("*.*\t(") + std::string(tr("all files"));
  const std::string chosen = choose_one_file({.title = tr("Open file..."), .type_caption = caption, .keep_name = true});
  if (!chosen.empty()) path = chosen;
}

void photo_gallery_dialog_setup() {
  menu_commands.export_photo_gallery = export_photo_gallery;
  gallery_apply_hook = apply_photo_gallery;
  // The run reaches the comment window only through this hook.
  gallery_comment_hook = addcomment;
}
