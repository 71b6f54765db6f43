// The Preferences window (see preferences.h).
#include "app/dialogs/preferences.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/config/config.h"
#include "app/config/config_checker.h"
#include "app/config/settings_app.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_plugins.h"
#include "app/config/settings_render.h"
#include "app/config/settings_services.h"
#include "app/config/settings_tools.h"
#include "app/dialogs/dialog_hooks.h"
#include "app/resources/library_files.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/shutdown.h"
#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/lists.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "os/cursors.h"
#include "os/hooks.h"
#include "os/os_startup.h"
#include "os/settings_file.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Builds the modal Preferences window, whose controls edit the configuration's globals in place,
// so closing it takes no change back. Opening makes the menus first because the drop-downs need
// them, then creates the window and adds the pages, measuring wrapped text to place the paragraphs
// and to make the window taller if needed. The page list and the tabs share preferences_page, and
// that is how a click in the list turns the page. Apply closes the window first and then passes
// the new values on; a reset copies the default configuration file over the current one and ends
// the program.
int32_t preferences_window = 0;
int32_t preferences_page = 1;
tmenurecord* background_menu = nullptr;
tmenurecord* dictionary_menu = nullptr;
int32_t dictionary_choice = 0;

namespace {

// A variable because the list box takes the address of its row count.
int32_t page_count = preferences_page_count;
// The row under the Introduction's last paragraph, from the top of the window's objects.
int32_t introduction_end = 0;
// The first row of the Introduction's buttons, from the bottom of the window's objects.
constexpr int32_t introduction_buttons = -48;
// "UseCustomCursors" is a plain bool of the cursor unit; the check box edits this copy.
int32_t custom_cursors_box = 0;
// The Language page's list when the tool panels publish none.
int32_t own_browser_choice = 0;
// Made once and then kept: free_menus leaves it alone, unlike the two menus rebuilt at each
// opening.
tmenurecord* empty_browser_menu = nullptr;

// Kept untranslated and passed through tr when a row is painted. The order must match the order in
// which build_pages adds the tabs, since a row number is also a page number.
const char* const page_names[preferences_page_count] = {"Introduction", "Environment", "eTolvan GUI", "Editing",
                                                         "Directories", "Platform specific", "Language", "Other"};

// The page texts, read by the text blocks at every paint.
std::string page_texts[7];
std::string reset_tip;

// Any nonzero box value, such as the -1 of a ticked box, becomes true.
void take_custom_cursors() { use_custom_cursors = custom_cursors_box != 0; }

void build_menus() {
  free_menu(background_menu);
  new_menu();
  // The order matters: the drop-down stores the item's number in image_background, and
  // preview_background switches on it, with 2 for Lighter, 3 for Mixed and 4 for Custom colors.
  for (const char* item : {"Default", "Lighter", "Mixed", "Custom colors"}) add_menu_item(tr(item), 0);
  background_menu = get_current_menu();
  free_menu(dictionary_menu);
  new_menu();
  // Stays 0 when no dictionary has the code in spellcheck_language. Item numbers follow the hook's
  // 1-based entries, so Apply can hand the choice straight back to the hook.
  dictionary_choice = 0;
  const int32_t count = call_hook_or(0, dictionary_count_hook);
  for (int32_t n = 1; n <= count; ++n) {
    string255 code, name;
    dictionary_entry_hook(n, code, name);
    add_menu_item(name.view(), 0);
    // The first match is kept if two dictionaries share a code.
    if (dictionary_choice == 0 && code == spellcheck_language.view()) dictionary_choice = n;
  }
  dictionary_menu = get_current_menu();
  if (!browser_menu_ptr && !empty_browser_menu) {
    new_menu();
    empty_browser_menu = get_current_menu();
  }
}

void free_menus() {
  free_menu(background_menu);
  free_menu(dictionary_menu);
}

void close_preferences() {
  // The window goes before the menus, because its drop-downs refer to them while it exists.
  close_window(preferences_window);
  free_menus();
}

void heading_page(int32_t page, std::string_view title, std::string_view text, int32_t right) {
  add_title_tab("", &preferences_page);
  add_label(128, 10, std::string(1, '\x07') + std::string(title) + '\x06', text_color, 0);
  // The text is copied first because the block is given a bare pointer to its characters.
  // page_texts has seven entries, so page must be 1 to 7.
  page_texts[page - 1] = text;
  add_textblock(128, 30, right, -30, page_texts[page - 1].c_str(), text_color, 0);
}

// The row under the last line of a text block of the window from (x, y) whose right edge counts
// from the right, as the block wraps it in the interface font.
int32_t below_text_block(std::string_view text, int32_t x, int32_t right, int32_t y) {
  const tpixelrect area = object_area(preferences_window);
  // Converts one corner at a time: the left edge with y, then the right edge, where a negative
  // value counts from the window's right side. Only the two x values are used afterwards.
  int32_t x1 = x, y1 = y, x2 = right, y2 = y;
  decode_object_rect(preferences_window, area.x1, area.y1, area.x2, area.y2, x1, y1);
  decode_object_rect(preferences_window, area.x1, area.y1, area.x2, area.y2, x2, y2);
  // Line breaks depend on the font, so the face is set before measuring.
  current_face = 0;
  // A text at row 30 that wraps to 4 lines ends at 30 + 4 * text_line_pitch.
  return y + text_line_pitch * static_cast<int32_t>(text_block_lines(text, x2 - x1 + 1).size());
}

void add_checkboxes(int32_t x, int32_t y, std::initializer_list<std::pair<const char*, int32_t*>> boxes) {
  // Boxes stand 17 pixels apart from y down. Code that places something under them has to count
  // them itself.
  for (const auto& [caption, flag] : boxes) {
    add_checkbox(x, y, flag, tr(caption), 0);
    y += 17;
  }
}

// Needs preferences_window to exist, since the paragraphs are measured against its object area.
// Each new title tab starts a page, and the objects added after it belong to that page.
void build_pages() {
  // Static because the text blocks are given pointers to these characters and still read them
  // after this function has returned.
  static std::string intro_more, intro_export;
  heading_page(1, tr("Gavro Preferences"),
               tr("This place is for setting most options in this application. You will be able to customize it so it "
                  "suits your daily work needs better."),
               -55);
  intro_more = std::string(tr("You may have a favourite platform and you want Gavro to look the same or you just moved "
                              "from another graphics editor and you would like to change your keyboard hotkeys lto match "
                              "your old editor.")) +
               " " + std::string(tr("We will do our best to let you customize as much features as possible."));
  // Each paragraph starts at its row or, when the one above wraps to more lines than that row
  // leaves room for, under it: the second wrapped into the third's first line.
  constexpr int32_t paragraph_gap = 5;
  // Row 80 is the minimum: if the first paragraph ends at row 90, this one starts at 95. The x,
  // right edge and y measured here repeat those heading_page gave the first paragraph and must
  // stay in step with them.
  const int32_t more_y = std::max(80, below_text_block(page_texts[0], 128, -55, 30) + paragraph_gap);
  add_textblock(128, more_y, -10, -30, intro_more.c_str(), text_color, 0);
  intro_export = tr("You can import and/or export your preferences if you are planning to buy a new computer, reinstall "
                    "an operating system or if you have just moved to a newer version of this application.");
  const int32_t export_y = std::max(160, below_text_block(intro_more, 128, -10, more_y) + paragraph_gap);
  add_textblock(128, export_y, -10, -30, intro_export.c_str(), text_color, 0);
  // Kept for gavro32_configuration, which compares it with the button row and makes the window
  // taller by the difference.
  introduction_end = below_text_block(intro_export, 128, -10, export_y) + paragraph_gap;
  add_button(128, introduction_buttons, 178, -31, tr("Import"), nullptr, 0);
  add_button(183, introduction_buttons, 233, -31, tr("Export"), nullptr, 0);
  add_button(238, introduction_buttons, 288, -31, tr("Reset"), resetconfig, 0);
  reset_tip = format_text2(tr("Reset configuration to default.;Configuration: %s;Default settings: %s"),
                           configuration_path.view(), default_configuration_path())
                  .str();
  add_tip(238, introduction_buttons, 288, -31, reset_tip);

  heading_page(2, tr("Environment"),
               tr("Here you can customize various application environment features. Speed test will benchmark "
                  "package of available routines and choose the fastest."),
               -55);
  add_label(128, 92, tr("Font cache size:"), text_color, 0);
  add_int_spin(270, 90, 330, 107, &glyphcache_kb, 32, 1024, 0);
  add_label(336, 92, "Kb", text_color, 0);
  add_label(128, 114, tr("Maximum memory to use:"), text_color, 0);
  add_int_spin(270, 112, 330, 129, &max_memory_use, 2, 2048, 0);
  add_label(336, 114, "Mb", text_color, 0);

  heading_page(3, tr("eTolvan GUI"),
               tr("eTolvan is a portable graphics user interface built-in and developed especially for Gavro. It looks "
                  "and functions the same way on all platforms. It is able to use skinning."),
               -50);
  add_checkboxes(128, 92,
                 {{"Animated pop-up menus", &menu_animation},
                  {"Animated window appearance", &window_animation},
                  {"Realtime dithering in HiColor and 256 color resolutions", &realtime_dithering},
                  {"Smooth movement of windows", &smooth_movement},
                  {"Use flat icons in Tools palette", &flat_toolbar},
                  {"Show tips on startup", &show_tips_on_startup},
                  {"Display image thumbnails in dock/taskbar", &dock_thumbnails}});
  // Reloaded at each opening so the box starts out matching use_custom_cursors, with -1 for ticked
  // and 0 for clear.
  custom_cursors_box = use_custom_cursors ? -1 : 0;
  // Stands under the seven boxes above, at 92 + 7 * 17 = 211; a box added to that list means
  // changing the 7. It is separate from them because it needs a callback to copy its value.
  add_checkbox_callback(128, 92 + 7 * 17, &custom_cursors_box, tr("Use custom cursors for different tools"),
                        take_custom_cursors, 0);

  heading_page(4, tr("Editing"),
               tr("In this section you can modify various options used while working with image documents."), -55);
  add_checkboxes(128, 62,
                 {{"Show animation control in document", &display_frame_number},
                  {"Autodetect animations while opening files", &autodetect_animation},
                  {"Display brush preview", &brush_preview},
                  {"Preview animated brushes", &preview_animated_brushes},
                  {"Warning of unsupported features of export format", &unsupported_warning}});
  add_groupbox(135, 155, 385, 240, "");
  add_label(145, 172, tr("Background:"), text_color, 0);
  add_dropdown(220, 168, 300, 185, background_menu, &image_background);
  add_label(145, 194, tr("Color 1:"), text_color, 0);
  add_color_button(220, 192, 300, 207, nullptr, 0, &image_background_color1.red, &image_background_color1.green,
                   &image_background_color1.blue, 0);
  add_label(145, 214, tr("Color 2:"), text_color, 0);
  add_color_button(220, 212, 300, 227, nullptr, 0, &image_background_color2.red, &image_background_color2.green,
                   &image_background_color2.blue, 0);
  // Reads the same globals that the drop-down and the colour buttons above write, so a repaint
  // shows the current choice.
  add_paint_area(310, 171, 375, 228, preview_background);

  heading_page(5, tr("Directories"),
               tr("This place is for setting additional directories. For example, if you have an additional directory "
                  "with a fonts collection add it here. Separate multiple directories by a semicolon."),
               -50);
  add_label(128, 103, tr("Fonts:"), text_color, 0);
  add_edit(165, 101, -20, 118, &resource_folders[folder_fonts], ef_string);

  heading_page(6, tr("Platform specific"),
               tr("In this section you can set various options not present on all platforms where Gavro exists."), -55);
  if (information_picture) add_bitmap_half(128, 90, information_picture);
  add_checkbox(150, 92, &use_custom_dialogs, tr("Use native OS file/open dialogs"), 0);

  // This page and the next have no introductory paragraph, so they add their tab and heading
  // directly instead of through heading_page.
  add_title_tab("", &preferences_page);
  add_label(128, 10, std::string(1, '\x07') + std::string(tr("Spellchecking")) + '\x06', text_color, 0);
  add_label(128, 42, tr("Language:"), text_color, 0);
  add_dropdown(200, 40, -20, 57, dictionary_menu, &dictionary_choice);
  add_label(128, 67, tr("Color:"), text_color, 0);
  add_color_button(200, 65, 260, 80, nullptr, 0, &spellcheck_color.red, &spellcheck_color.green, &spellcheck_color.blue, 0);
  add_checkbox(128, 92, &spellcheck_auto, tr("Autocheck spelling as I type"), 0);

  add_title_tab("", &preferences_page);
  add_label(128, 10, std::string(1, '\x07') + std::string(tr("Other")) + '\x06', text_color, 0);
  add_checkboxes(128, 32,
                 {{"Disable printing support", &disable_printing},
                  {"Disable scanning support", &disable_scanning},
                  {"Disable support for ASCII Type1 fonts", &disable_type1_ascii},
                  {"Disable support for binary Type1 fonts", &disable_type1_binary},
                  {"Disable support for TrueType fonts", &disable_truetype}});
  add_label(128, 123, tr("Browser:"), text_color, 0);
  // The menu and the choice fall back separately, so the drop-down gets usable storage for both
  // even if only one is published.
  add_dropdown(190, 120, 300, 137, browser_menu_ptr ? *browser_menu_ptr : empty_browser_menu,
               browser_choice_ptr ? browser_choice_ptr : &own_browser_choice);
  add_button(305, 120, 345, 137, tr("New"), nullptr, 0);
  add_button(350, 120, 390, 137, tr("Delete"), nullptr, 0);
  add_label(128, 147, tr("Chat nick:"), text_color, 0);
  add_edit(190, 145, 300, 162, &chat_nick, ef_string);
  add_label(128, 170, tr("Chat refresh:"), text_color, 0);
  add_int_spin(190, 168, 240, 185, &chat_refresh, 1, 60, 0);
  add_label(246, 170, tr("seconds"), text_color, 0);
  add_checkbox(128, 195, &check_updates_at_start, tr("Automatically check for updates on startup"), 0);
}

}  // namespace

std::string default_configuration_path() { return library_path(program_folder.view(), reset_file_name); }

void gavro32_configuration() {
  // A second call only brings the open window forward. The menus must not be rebuilt at that
  // point, since build_menus frees the ones the window's drop-downs are using.
  if (window_in_use(preferences_window)) {
    activate_window(preferences_window);
    return;
  }
  build_menus();
  preferences_page = 1;
  int32_t x1, y1, x2, y2;
  place_window(440, 300, x1, y1, x2, y2);
  preferences_window = create_window(x1, y1, x2, y2, tr("Preferences"), wf_close | wf_modal | wf_title_tabs_a);
  if (preferences_window == 0) {
    // No window means no later close, so the menus just built are released here.
    free_menus();
    return;
  }
  // The close button takes the same path as Cancel, so the menus are freed there too.
  window_table[preferences_window].close_proc = preferences_cancel;
  begin_objects();
  // These objects come before the first title tab, so they are common to all pages. The list's
  // selected row is preferences_page itself.
  add_listbox(4, 5, 120, -31, &preferences_page, &page_count, updateconfigitem, nullptr, 15, 0);
  if (information_picture) add_bitmap(-55, 10, information_picture);
  add_separator(0, -1, -26);
  add_button(-143, -21, -83, -4, tr("Apply"), preferences_apply, 0);
  add_button(-78, -21, -18, -4, tr("Cancel"), preferences_cancel, 0);
  build_pages();
  end_objects(preferences_window);
  // Paragraphs that wrap to more lines than the window has rows for them push the buttons under
  // them (and every row counted from the bottom) down: the window grows.
  twinrecord& w = window_table[preferences_window];
  const tpixelrect area = object_area(preferences_window);
  // The button row lies 48 above the bottom: in an object area 270 rows high that is row 222, so
  // an Introduction ending at 240 overflows by 18 and the window grows by 18.
  const int32_t overflow = introduction_end - (area.y2 - area.y1 + 1 + introduction_buttons);
  if (overflow > 0) {
    w.y2 += overflow;
    // The taller window may reach past the desktop's edge, so its position is corrected before it
    // is first shown.
    keep_on_desktop(w.x1, w.y1, w.x2, w.y2);
  }
  show_window(preferences_window);
}

void updateconfigitem(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row) {
  // Rows are 1-based and index page_names below, so a row outside the list must stop here.
  if (row < 1 || row > preferences_page_count) return;
  int32_t color = text_color;
  if (row == preferences_page) {
    fill_rect_clipped(x1, y1, x2, y2, edit_selected);
    color = color_white;
  } else if (row % 2 == 1) {
    // Odd rows get a light band and even rows keep the list's background; the selected row has its
    // own fill whatever its number.
    fill_rect_clipped(x1, y1, x2, y2, pack_color(245, 245, 245));
  }
  draw_text_clipped(x1 + 6, y1 + 2, tr(page_names[row - 1]), color);
}

void preview_background(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  const tcolorsetting& c1 = image_background_color1;
  const tcolorsetting& c2 = image_background_color2;
  for (int32_t y = y1 + 2; y <= y2 - 2; ++y)
    for (int32_t x = x1 + 2; x <= x2 - 2; ++x) {
      // Squares of 8 pixels, counted from inside the two-pixel frame: 20 pixels in from the frame
      // is column 20 / 8 = 2.
      const int32_t cx = (x - x1 - 2) / 8, cy = (y - y1 - 2) / 8;
      // Kind 3 alternates by column only, because its case below looks at the row itself; the
      // others alternate by column and row together.
      const bool first = image_background == 3 ? cx % 2 == 0 : (cx + cy) % 2 == 0;
      int32_t r = 0, g = 0, b = 0;
      auto grey = [&](int32_t v) { r = g = b = v; };
      switch (image_background) {
        case 2: grey(first ? 255 : 192); break;
        // Gives three greys: even rows alternate 255 and 192, odd rows 192 and 128. Column 1 of
        // row 0 is 192, and column 1 of row 1 is 128.
        case 3: grey(cy % 2 == 0 ? (first ? 255 : 192) : (first ? 192 : 128)); break;
        case 4: {
          const tcolorsetting& c = first ? c1 : c2;
          r = c.red, g = c.green, b = c.blue;
          break;
        }
        // Takes 1 and any value outside 2 to 4, so an unknown setting still draws a checkerboard.
        default: grey(first ? 192 : 128); break;
      }
      put_pixel_clipped(x, y, pack_color(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
    }
}

void preferences_apply() {
  const int32_t choice = dictionary_choice;
  close_preferences();
  // The dictionaries are counted again, so a choice made from the menu's older list cannot run
  // past the end. Choice 0 leaves the spelling language as it was.
  if (choice != 0 && choice <= call_hook_or(0, dictionary_count_hook)) {
    string255 code, name;
    dictionary_entry_hook(choice, code, name);
    spellcheck_language = code;
  }
  // Megabytes to bytes. The cast comes before the shift because the largest setting, 2048, gives
  // 2147483648, one more than int32_t can hold.
  vbuffer_memory_limit.store(static_cast<int64_t>(max_memory_use) << 20);
  // The background controls have already changed their globals; what is derived from them is
  // rebuilt here.
  build_checker_rows();
  const int32_t tools = call_hook_or(0, panel_window_hook, panel_tools);
  // The flat icon setting may have changed, and it affects how this window is drawn.
  if (window_shown(tools)) redraw_window(tools);
}

void preferences_cancel() { close_preferences(); }

tresetresult reset_configuration_file() {
  const std::string defaults = default_configuration_path();
  tlibraryfile probe;
  // Opened only to see whether the defaults can be read, so that a missing file is reported
  // differently from a failed copy.
  if (!library_open(defaults, probe)) return reset_no_defaults;
  library_close(probe);
  if (copy_text_file(defaults, configuration_path.view())) return reset_copied;
  // The copy goes through a temporary file beside the configuration: a folder that cannot take it
  // means the configuration could not be opened for writing.
  std::string folder(configuration_path.view());
  const size_t slash = folder.rfind('/');
  // "/home/settings" gives "/home", "/settings" gives "/", and a bare "settings" gives ".", the
  // current folder.
  folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
  // Asked only after the copy has failed: a folder that can be written to means the fault lay
  // elsewhere, which is reported as an I/O error.
  return access(folder.c_str(), W_OK) == 0 ? reset_io_error : reset_not_writable;
}

std::string reset_message(tresetresult result) {
  switch (result) {
    case reset_no_defaults: return format_ansi(tr("Cannot find default configuration at: %s"), default_configuration_path());
    case reset_not_writable:
      return format_ansi(tr("Failed to open configuration for writing:;%s"), configuration_path.view());
    case reset_io_error: return std::string(tr("I/O error while resetting configuration."));
    default: return {};
  }
}

void resetconfig() {
  // -1 is the one answer that goes on; any other leaves the configuration file untouched.
  if (ask_yes_no(tr("Are you sure you want to reset configuration data?;;If you choose Yes program will be closed "
                    "immediately;to reset it. Please first save all your opened work;as you will lose it by restarting "
                    "this program...")) != -1)
    return;
  // The file is replaced before anything is shut down, so after a failure the program shows the
  // message and keeps running.
  const tresetresult result = reset_configuration_file();
  switch (result) {
    case reset_copied:
      // The program ends at once: nothing is saved, no image is asked about.
      if (program_end_hook) {
        program_end_hook(0);
        return;
      }
      etolvan_shutdown();
      vbuffer_done();
      std::exit(0);
    default: message(reset_message(result)); break;
  }
}
