// The File, Help and bug-report menus (titles 1, 10 and 11).
#include <string>

#include "app/config/console_log.h"
#include "app/config/settings_plugins.h"
#include "app/config/settings_services.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/shutdown.h"
#include "app/run/startup_hooks.h"
#include "app/ui/message.h"
#include "app/ui/text_viewer.h"
#include "commands/newimage.h"
#include "gui/dialogs/file_selector.h"
#include "gui/draw/draw_helpers.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "menu/menu_build.h"
#include "app/dialogs/dialog_hooks.h"
#include "menu/menu_commands.h"
#include "menu/menu_file.h"
#include "menu/menubar.h"
#include "menu/menu_builders.h"
#include "menu/menus.h"
#include "os/hooks.h"
#include "os/os_startup.h"
#include "os/shell.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/host/plugin_tables.h"

namespace {

// Builds the menus for titles 1, 10 and 11, with submenus finished before the top menu that holds
// them is started. The File menu looks up the current image's record once and greys entries by
// what it finds: no image, no slices, nothing to revert. The lists of import formats, scanner
// sources and recent files depend on the program's state and show a placeholder when empty. The
// bug-report menu leads to the error console, which shows the log file in a text viewer window.
constexpr int32_t title_file = 1, title_help = 10, title_bug_report = 11;
constexpr int32_t import_base = 100, export_base = 200, plugins_base = 400, twain_base = 500, recent_base = 600;
// The same number as twain_base does no harm, as this submenu belongs to the Help tree and the
// scanner list to the File tree.
constexpr int32_t web_base = 500;
constexpr int32_t console_width = 300, console_height = 350;
// The caption's tab to column 11 between an entry's number and its name.
constexpr char recent_tab[] = {9, 11, 0};

// Opens a file through an import-only format, offering the program folder and the format's name.
void import_through(int32_t format, const string255& name) {
  // The file selector takes its folder and name from these globals. Both are copied first and put
  // back after the hook returns, so an import does not change where the next ordinary Open starts.
  const string255 saved_folder = file_selector_dir, saved_file = chosen_file;
  file_selector_dir = program_folder;
  chosen_file = name;
  call_hook(open_image_proc, false, true, true, format);
  file_selector_dir = saved_folder;
  chosen_file = saved_file;
}

tmenurecord* import_plugins_menu(tmenutree& tree) {
  new_menu_base(plugins_base);
  bool any = false;
  for (int32_t i = 1; i <= plugin_format_count; ++i) {
    // Slots in the format table may be empty, so the pointer is tested before its fields are read.
    const tpluginformat* format = plugin_formats[i];
    if (!format || !format->import_only) continue;
    const string255 name(format->name.view());
    tmenuaction action;
    // The action holds its own copy of the name and the format's table number, so it does not
    // reach back into the plug-in's record. Without the open hook it stays empty.
    if (open_image_proc) action = [i, name] { import_through(i, name); };
    add_entry_as_is(tree, name.view(), "", "", true, std::move(action));
    any = true;
  }
  if (!any) add_placeholder("none");
  return get_current_menu();
}

// The scanner input's sources by their product names; a greyed "none" while there is none.
tmenurecord* twain_menu(tmenutree& tree) {
  new_menu_base(twain_base);
  // Without the count hook this is 0, so the name hook is called only when sources were reported.
  const int32_t count = call_hook_or(0, scanner_source_count_hook);
  for (int32_t n = 1; n <= count; ++n)
    add_entry_as_is(tree, scanner_source_name_hook(n).view(), "", "", true, command(menu_commands.twain_acquire, n));
  if (count <= 0) add_placeholder("none");
  return get_current_menu();
}

tmenurecord* import_menu(tmenutree& tree) {
  // Both lists must be complete before new_menu_base starts the Import menu, since each of them
  // becomes the current menu while it is filled.
  tmenurecord* plugins = import_plugins_menu(tree);
  tmenurecord* twain = twain_menu(tree);
  new_menu_base(import_base);
  add_entry(tree, "Camera Raw...", "", "", false, {});
  add_submenu_entry("Acquire from", plugins, "Import image from selected device or file.");
  add_submenu_entry("Acquire from scanner", twain, "Import image from selected TWAIN device.");
  add_separator_entry();
  add_entry(tree, "Current Screen capture...", "", "", true, command(menu_commands.import_screencapture, true));
  // Like "Set as Wallpaper", it needs the desktop's setting tool.
  add_entry(tree, "Current Wallpaper", "", "Import current desktop wallpaper.",
            menu_commands.import_wallpaper && wallpaper_supported(), command(menu_commands.import_wallpaper));
  return get_current_menu();
}

// "Set as Wallpaper" needs an open image and the desktop's setting tool.
tmenurecord* export_menu(tmenutree& tree, bool has_image) {
  new_menu_base(export_base);
  add_entry(tree, "Web Photo Gallery", "", "", true, command(menu_commands.export_photo_gallery));
  // The command itself is tested too, so the entry is greyed when it is not set. The gallery entry
  // above is enabled regardless of image and command.
  add_entry(tree, "Set as Wallpaper", "", "", has_image && menu_commands.export_wallpaper && wallpaper_supported(),
            command(menu_commands.export_wallpaper));
  return get_current_menu();
}

tmenurecord* recent_menu(tmenutree& tree) {
  new_menu_base(recent_base);
  int32_t n = 1;
  // The list ends at the first empty name even when the count goes on. n counts from 1 and the
  // arrays from 0, so entry 1 reads index 0.
  for (; n <= recent_file_count && !recent_file_names[n - 1].empty(); ++n) {
    // Entry 2 gives "2.", the two tab bytes and then the file name.
    const std::string caption = std::to_string(n) + "." + recent_tab + std::string(recent_file_names[n - 1].view());
    // The second table holds each entry's full path (folder, '/', name).
    const string255 hint = format_text1(tr("Open %s"), recent_file_folders[n - 1].view());
    // The hook gets the entry's position counted from 1, not the path.
    add_entry_as_is(tree, caption, "", hint.view(), true, command(open_recent_file_hook, n));
  }
  // n is still 1 only if the loop added nothing.
  if (n == 1) add_placeholder("no recent files");
  return get_current_menu();
}

bool image_on_current_workspace() {
  for (int32_t n = 1; n <= image_slot_count; ++n) {
    const timagerecord& r = image_table[n];
    // The window is tested before its number is used as an index into the window table.
    if (!r.in_use || !window_in_use(r.window)) continue;
    const int32_t workspace = window_table[r.window].workspace;
    // A window with workspace 0 counts as present on whichever workspace is current.
    if (workspace == current_workspace || workspace == 0) return true;
  }
  return false;
}

// The close hook takes no argument. It is told which window to close through the two globals, so
// both must be set before the call.
tmenuaction close_action(int32_t window) {
  if (!closeimage_hook) return {};
  return [window] {
    close_button_window = window;
    event_window = window;
    closeimage_hook();
  };
}

// The optimize hook runs before the save. It takes no argument; only the save hook is given the
// image number.
tmenuaction save_for_web_action(int32_t image) {
  if (!image_save_forweb_hook) return {};
  return [image] {
    call_hook(image_optimize_hook);
    image_save_forweb_hook(image, false);
  };
}

// ---- Help ----

// The maker's site when it is an https address, without a closing "/"; empty otherwise.
std::string web_site_root() {
  std::string site(web_site.view());
  // Eight characters are the prefix alone, which names no site. The prefix also makes the trimming
  // loop below end in time: it stops at the colon at the latest, so back() is never called on an
  // empty string.
  if (site.rfind("https://", 0) != 0 || site.size() <= 8) return {};
  while (site.back() == '/') site.pop_back();
  return site;
}

// The length must exceed 8, so a setting that holds just the prefix leaves its entry greyed.
bool https_setting(std::string_view address) {
  return address.size() > 8 && address.substr(0, 8) == "https://";
}

tmenurecord* web_menu(tmenutree& tree) {
  const std::string root = web_site_root();
  // The lambda uses the tree and the root by reference and is called only within this function.
  // The action it makes owns the joined address, because root is gone when the entry is chosen.
  auto page = [&](std::string_view caption, std::string_view path) {
    tmenuaction action;
    // With no usable root the entry is still added, but with an empty action.
    if (!root.empty()) action = [url = root + std::string(path)] { launch(url); };
    add_entry(tree, caption, "", "", true, std::move(action));
  };
  new_menu_base(web_base);
  // Each path starts with "/", which is why web_site_root removes closing slashes.
  page("Gavro homepage", "/");
  add_separator_entry();
  page("Support", "/gavro/?page_id=21");
  page("Read latest news", "/gavro");
  add_separator_entry();
  page("Downloads", "/gavro/?page_id=4");
  page("Community forums", "/forum");
  page("Report bugs", "/bugs");
  return get_current_menu();
}

}  // namespace

tmenurecord* build_file_menu(tmenutree& tree) {
  const int32_t image = current_image;
  // The record pointer is null without an open image, so later uses of r depend on has_image.
  const timagerecord* r = image_record(image);
  const bool has_image = r != nullptr;
  const bool has_slices = has_image && r->slices != nullptr;
  // Reverting needs unsaved changes and a file to reload from; a new image that was never given a
  // path cannot be reverted. The path table is read only after has_image has held.
  const bool revertable = has_image && r->modified && !image_file_path[image].empty();
  tmenurecord* import = import_menu(tree);
  tmenurecord* exports = export_menu(tree, has_image);
  tmenurecord* recent = recent_menu(tree);

  new_menu();
  add_entry(tree, "New", "Ctrl+N", "Create new image or animation specifying its resolution.", true,
            command(image_new));
  add_entry(tree, "Open", "Ctrl+O", "Open image previously stored on disk or import from another format.", true,
            command(open_image_proc, true, true, true, 0));
  add_entry(tree, "Open location...", "", "Connect to internet and open image from any web server.", false, {});
  add_submenu_entry("Open recent...", recent);
  // Of the three flags after the image number, Save passes none, Save as sets the first, and Save
  // new version sets the first and the last.
  add_entry(tree, "Save", "Ctrl+S", "Save image immediately in current format.", has_image,
            command(save_image_proc, image, false, false, false));
  add_entry(tree, "Save as...", "Shift+Ctrl+S", "Save image with new name and/or format.", has_image,
            command(save_image_proc, image, true, false, false));
  add_entry(tree, "Save for web", "Alt+Shift+Ctrl+S", "Save slices, image maps, image and corresponding HTML code.",
            has_slices, save_for_web_action(image));
  add_entry(tree, "Save new version...", "Alt+S", "Save current image as a new copy by appending version to file name.",
            has_image, command(save_image_proc, image, true, false, true));
  // The argument is evaluated even when the entry is greyed, so the window number needs the
  // fallback to 0 without an image.
  add_entry(tree, "Close", "Ctrl+W", "Close current image, you will be asked to save your changes.", has_image,
            close_action(has_image ? r->window : 0));
  // A current image is not enough: some open image must also have its window on the current
  // workspace or on workspace 0.
  add_entry(tree, "Close all", "Shift+Ctrl+W", "Close all opened documents.",
            has_image && image_on_current_workspace(), command(close_all_images_hook));
  add_entry(tree, "Revert", "", "Reload current image from disk and discard all changes.", revertable,
            command(menu_commands.revert_image, image));
  add_separator_entry();
  add_entry(tree, "Preview in browser", "", "", has_slices, command(menu_commands.browser_preview));
  add_separator_entry();
  add_submenu_entry("Import", import);
  add_submenu_entry("Export", exports);
  add_entry(tree, "Browse images...", "F5", "Quickly browse directories for images.", true,
            command(browse_images_hook, 0));
  add_entry(tree, "Search for images...", "", "Find any images located in your computer.", true,
            command(menu_commands.search_images));
  add_separator_entry();
  add_entry(tree, "Page preview", "", "", has_image, command(menu_commands.print_preview, image));
  add_entry(tree, "Print file", "Ctrl+P", "Print current image on printer.", has_image, command(print_image_hook, image));
  add_separator_entry();
  add_entry(tree, "Exit", "Ctrl+Q", "Exit this program.", true, command(file_menu_exit));
  return get_current_menu();
}

void menu_subor(int32_t) {
  run_built_menu(title_file, build_file_menu, menu_choice);
}

tmenurecord* build_help_menu(tmenutree& tree) {
  tmenurecord* web = web_menu(tree);
  new_menu();
  // The page names are views of string literals, which last as long as the program, so the action
  // may keep them until it runs.
  add_entry(tree, "Gavro Help", "F1", "Starting to work with program.", true,
            command(assistant_openpage_hook, std::string_view("help")));
  add_entry(tree, "Index", "Ctrl+F1", "Show all help topics.", true,
            command(assistant_openpage_hook, std::string_view("index")));
  add_entry(tree, "Tip of the day...", "", "Show current tip of the day.", true, command(startup_hooks.opentips));
  // Any nonzero value counts as on. The action switches between 0 and -1, so another nonzero value
  // becomes 0 at the first choice.
  add_mark_entry(tree, tmark::check, "Use assistant", "", use_assistant != 0, true,
                 [] { use_assistant = use_assistant ? 0 : -1; });
  add_separator_entry();
  add_entry(tree, "About Gavro", "", "", true, command(menu_commands.aboutauthor));
  add_separator_entry();
  add_submenu_entry("World wide web", web);
  add_separator_entry();
  add_entry(tree, "System info", "", "Show system information.", true, command(menu_commands.system_info));
  add_entry(tree, "Memory details", "", "", true, command(menu_commands.memory_details));
  add_separator_entry();
  // Greyed until the services' addresses are set: the program ships without them.
  add_entry(tree, "Check for updates", "", "", https_setting(update_service.view()),
            command(startup_hooks.check_for_updates, false));
  // Uses the same address test as the entry above, on its own setting.
  add_entry(tree, "Support chat...", "", "", https_setting(chat_service.view()), command(menu_commands.open_chat));
  return get_current_menu();
}

void menu_napoveda(int32_t) {
  run_built_menu(title_help, build_help_menu, menu_choice);
}

tmenurecord* build_bug_report_menu(tmenutree& tree) {
  new_menu();
  add_entry(tree, "Error console", "", "Show log file, present only in beta versions.", true, show_error_console);
  add_entry(tree, "Report a bug...", "", "Report a bug through our web bug tracking system.", true,
            command(menu_commands.report_bug));
  return get_current_menu();
}

void menu_reportbug(int32_t) {
  // The File and Help menus pass menu_choice here; this one passes a local, whose value is dropped
  // on return.
  int32_t chosen = 0;
  run_built_menu(title_bug_report, build_bug_report_menu, chosen);
}

void show_error_console() {
  const std::string path = error_console_file.str();
  // The loaded block has to end in one of two ways: freed when a console window is already open,
  // or handed to the text viewer at the end.
  tfileblock* block = nullptr;
  // An empty path is not tried at all. The file is read before a window is looked for, so a
  // missing log gives the message even while a console is open.
  if (path.empty() || !load_file_block(path, block)) {
    message(std::string(tr(" Cannot find error console file.;")) + path);
    return;
  }
  // The window is recognised by its translated title, so this text must stay the same as the one
  // given to open_text_viewer below; otherwise a second console would open each time.
  const int32_t window = find_window_by_title(tr("Error console"));
  if (window != 0) {
    // An open console is only brought back and the text just read is not shown in it, so the block
    // must be freed here.
    free_file_block(block);
    if (window_table[window].minimized)
      restore_window(window);
    else
      activate_window(window);
    return;
  }
  // The block goes to the viewer and is not freed in this function.
  open_text_viewer(console_width, console_height, tr("Error console"), 0, block, "", "", nullptr, 0);
}
