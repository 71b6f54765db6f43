// Save for web: the dialog, the HTML page and the web slices, each slice written by its own output
// format with its own options into the "img" folder beside the page (see image_save.h).
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dir_chooser.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/folders.h"
#include "os/hooks.h"
#include "os/settings_file_io.h"
#include "os/shell.h"
#include "os/text_paths.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/files/file_hooks.h"
#include "plugins/files/file_paths.h"
#include "plugins/files/image_save.h"
#include "plugins/files/safe_write.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_call.h"
#include "plugins/host/plugin_tables.h"
#include "render/compositor/render_road.h"

// Exports an image as an HTML page plus a folder of slice files. The dialog's controls edit the
// web_save globals in place and apply_save_forweb reads them, so a preview skips the dialog by
// presetting the same globals and calling it directly. Apply checks the folder, closes the dialog,
// writes the page and then the slices. Each slice gets its own stage and is filled either by a
// hook's ready bytes or by a plug-in run described in the shared plugin_api record.
int32_t web_save_image = 0;
string255 web_save_folder;
string255 web_save_html_name = std::string_view("index.html");
// Tested only for nonzero, as is web_save_slices; -1 is the value used for on.
int32_t web_save_html = -1;
int32_t web_save_slices = -1;
int32_t web_save_window = 0;

namespace {

constexpr int32_t dialog_width = 350, dialog_height = 140;
constexpr int32_t dialog_flags = wf_close | wf_modal;
constexpr const char* slice_folder = "img";

// Built from used_paths when the dialog opens and freed by save_forweb_close, so it must outlive
// the combo field that shows it.
tmenurecord* folder_list = nullptr;

// stat follows links, so a link to a folder passes as a folder.
bool is_folder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The target folder exists or was made at the user's word; false (told why) otherwise.
bool ready_folder(const std::string& folder) {
  if (is_folder(folder)) return true;
  if (!ask_yes_no(tr("Selected directory does not exist, do you want to create it?"))) {
    message("!" + std::string(tr("Cannot continue, please enter new directory.")));
    return false;
  }
  // The folder is looked up again after creation, so success rests on what is on the disk and not
  // on the return value alone.
  if (!force_directories(folder) || !is_folder(folder)) {
    message(tr("Failed to create new directory, correct it and check your permissions."));
    return false;
  }
  return true;
}

// Joins the lines of the image's HTML view, each ended by a newline. An image without such a view
// gives an empty page, not an error.
bool write_html(const timagerecord& r, const std::string& path) {
  std::string text;
  const thtmltextrecord* html = r.html_view;
  for (int32_t i = 0; html && html->lines && i < html->line_count; ++i) {
    const thtmlline& line = html->lines[i];
    // The length is capped at the size of the line's buffer, so a larger stored length cannot read
    // past it.
    text.append(line.text, std::min<size_t>(line.length, sizeof line.text));
    text += '\n';
  }
  if (replace_file_contents(path, text)) return true;
  message("!" + std::string(tr("Error creating HTML file, access denied or disk full.")) + ";" + path);
  return false;
}

// One slice through the format of its web output type, staged like every save; a failing plug-in
// has said why and the loop goes on.
void write_slice(int32_t image, int32_t n, const std::string& folder) {
  // n counts from 1 while the array starts at 0: slice 1 is slices[0].
  const tslicerecord& s = image_table[image].slices[n - 1];
  // Two lookups follow, both checked: output_format 3 picks web_formats[2], and the format number
  // found there indexes plugin_formats directly, from 1. A slice whose number is out of range,
  // such as 0, is skipped without a message.
  if (s.output_format < 1 || s.output_format > int32_t(web_formats.size())) return;
  const int32_t format = web_formats[size_t(s.output_format - 1)].format;
  if (format < 1 || format > plugin_format_count || !plugin_formats[format]) return;
  const tpluginformat& f = *plugin_formats[format];
  const std::string name = safe_slice_name(s.file_name.view(), n);
  tsafewrite staged;
  if (!begin_safe_write(folder, staged, true)) return;
  std::string kept;
  // When the hook returns true, kept holds the slice's finished bytes and no plug-in runs. They
  // still pass through the stage, so an older file is replaced only by a complete one.
  if (call_hook_or(false, web_slice_stream_hook, image, n, kept)) {
    // A failed write skips the commit, so the stage must be dropped here. After a failed commit
    // the second abort returns at once, because the stage name is already cleared.
    if (!replace_file_contents(staged.stage + "/" + name, kept) || !commit_safe_write(staged, name, true))
      abort_safe_write(staged);
    return;
  }
  // The record is shared with other plug-in calls, so it is reset before filling; a reset any
  // later would wipe the fields set below.
  reset_plugin_api();
  plugin_api.folder = staged.stage;
  plugin_api.file_name = name;
  plugin_api.image = image;
  if (s.options && s.option_count > 0) {
    copy_option_items(s.options, s.option_count, plugin_api.options);
    // The count is capped at option_copy_slots so that it does not announce more items than the
    // copy has room for.
    plugin_api.option_count = std::min(s.option_count, option_copy_slots);
  }
  plugin_api.operation = pcmd_write;
  plugin_api.x1 = s.x1;
  plugin_api.y1 = s.y1;
  plugin_api.x2 = s.x2;
  plugin_api.y2 = s.y2;
  plugin_api.slice = n;
  plugin_subfunction = f.item;
  // The progress text names the final path, although the plug-in writes into the stage.
  progress_begin(format_text2(tr("Saving slice %s to %s"), std::to_string(n), folder + "/" + name).view());
  const bool written = runplugin(plugin_api.plugins_folder.str() + "/" + f.id.str());
  progress_end();
  if (!written || !commit_safe_write(staged, name, true)) abort_safe_write(staged);
}

void write_slices(int32_t image, const std::string& folder) {
  const std::string target = folder + "/" + slice_folder;
  // The result is not looked at here: if the folder could not be made, begin_safe_write fails for
  // the slice and gives the message.
  if (!is_folder(target)) force_directories(target);
  init_ipercent(tr("Saving HTML, slices, image maps..."), nullptr, false);
  set_cursor(cursor_busy);
  lock_cursor();
  waitwhilerender(image);
  const int32_t count = image_table[image].slice_count;
  // The slices pointer is tested before each round because write_slice indexes it without a check
  // of its own.
  for (int32_t n = 1; n <= count && image_table[image].slices; ++n) {
    set_ipercent(n, count);
    write_slice(image, n, target);
  }
  unlock_cursor();
  close_ipercent();
}

// Needs folder_list and web_save_window to be set already. Negative coordinates count from the
// right or bottom edge: in a dialog 350 wide, a field from 65 to -13 ends near x 337.
void add_dialog_objects() {
  begin_objects();
  add_label(60, 15, tr("Filename:"), text_color, 8);
  add_edit(65, 11, -13, 28, &web_save_html_name, ef_string);
  add_label(60, 35, tr("Directory:"), text_color, 8);
  add_combo_edit(65, 31, -35, 48, folder_list, &web_save_folder, cf_string);
  add_button(-30, 31, -13, 48, "...", save_forweb_browse, 0);
  add_checkbox(68, 54, &web_save_html, tr("Save generated HTML code"), 0);
  add_checkbox(68, 72, &web_save_slices, tr("Save corresponding slice images"), 0);
  add_separator(0, -1, -28);
  add_button(-138, -21, -78, -4, tr("Save"), apply_save_forweb, 1);
  add_button(-73, -21, -13, -4, tr("Cancel"), save_forweb_close, 0);
  end_objects(web_save_window);
}

}  // namespace

void image_save_forweb(int32_t image, bool preview) {
  if (!image_record(image)) return;
  web_save_image = image;
  if (preview) {
    // The preview overwrites the same globals the dialog edits, so these values are also what the
    // dialog shows next. The page name is fixed because the address below relies on it.
    web_save_folder = temp_folder();
    web_save_html_name = std::string_view("index.html");
    web_save_html = -1;
    web_save_slices = -1;
    apply_save_forweb();
    const std::string url = "file://" + web_save_folder.str() + "/index.html";
    if (shell_execute(url, "", shell_mode_open) <= 32)
      message("!" + format_ansi(tr("Failed to launch URL: %s"), url));
    return;
  }
  if (web_save_window) return;
  new_menu();
  for (const string255& used : used_paths)
    if (!used.empty()) add_menu_item(used.view(), 0);
  folder_list = get_current_menu();
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(dialog_width, dialog_height, x1, y1, x2, y2);
  web_save_window = create_window(x1, y1, x2, y2, tr("Save for web..."), dialog_flags);
  if (!web_save_window) {
    // No window means no close procedure will run, so the list is freed here.
    free_menu(folder_list);
    return;
  }
  // The close procedure is also the Cancel button's, so either way of closing frees the list.
  window_table[web_save_window].close_proc = save_forweb_close;
  add_dialog_objects();
  show_window(web_save_window);
}

void apply_save_forweb() {
  if (web_save_folder.empty()) {
    message(tr("Please choose directory where do you want to save your project."));
    return;
  }
  const std::string folder = strip_trailing_slash(web_save_folder.view());
  if (!ready_folder(folder)) return;
  // Closing only after the folder checks keeps the dialog open for another try when no folder is
  // given or it cannot be used.
  save_forweb_close();
  const timagerecord* r = image_record(web_save_image);
  if (!r) return;
  // A page that could not be written ends the save before any slice is started.
  if (web_save_html && !write_html(*r, folder + "/" + web_save_html_name.str())) return;
  if (web_save_slices) write_slices(web_save_image, folder);
}

void save_forweb_browse() {
  string255 path = web_save_folder.empty() ? string255("#") : web_save_folder;
  app_directorymanager(path, "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  // The chooser works on a local copy, so an empty result leaves the earlier folder as it was.
  if (path.empty()) return;
  web_save_folder = path;
  // The field edits web_save_folder directly, so a redraw is enough to show the new path.
  redraw_window(web_save_window);
}

void save_forweb_close() {
  close_window(web_save_window);
  free_menu(folder_list);
}
