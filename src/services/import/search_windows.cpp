// The image search's dialog and its results window (see image_search.h).
#include <cstdio>

#include "app/ui/message.h"
#include "commands/list_rows.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dir_chooser.h"
#include "gui/dialogs/file_selector.h"
#include "gui/draw/skin_values.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/text/text_draw.h"
#include "gui/dialogs/dialog_text.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/translation.h"
#include "plugins/files/image_open.h"
#include "services/import/browser.h"
#include "services/import/image_search.h"

namespace {

// The dialog's object area is 300 by 65 on page 1 and 300 by 193 on page 2, so anything added
// below y 65 belongs to the 128 extra rows.
constexpr int32_t search_dialog_width = 300, search_short_height = 65, search_extra_height = 128;
constexpr int32_t results_width = 460, results_height = 260, results_min_height = 130;
constexpr int32_t search_row_height = 15;
constexpr char search_tab_code = 9, search_bold_on = 7, search_bold_off = 6;

// The font's tab code to a column: 9 n, or 9 255 9 m past column 255.
std::string search_tab_to(int32_t column) {
  // Column 230 gives the bytes 9 and 230, while 325 gives 9, 255, 9 and 70. Taking 255 off once is
  // enough up to column 510, the furthest two tabs can reach.
  std::string code(1, search_tab_code);
  if (column > 255) {
    code += char(255);
    code += search_tab_code;
    column -= 255;
  }
  code += char(column);
  return code;
}

// Builds the set of controls for the current search_page. search_images calls it for a new window
// and search_more_less calls it again after each page change, since the button's caption and the
// lower half depend on the page. The controls are given the addresses of the search settings.
void search_dialog_objects() {
  begin_objects();
  add_label(8, 6, tr("Search for files:"), text_color, 0);
  add_edit(8, 20, 218, 37, &search_text, ef_string);
  add_button(224, 20, 292, 37, tr("Search"), search_images_apply, 0);
  // The caption names the page the button leads to, so it is right only if search_page is changed
  // before the objects are built.
  add_button(224, 42, 292, 59, search_page == 1 ? tr("More >>") : tr("<< Less"), search_more_less, 0);
  if (search_page == 2) {
    add_separator(4, -5, 63);
    add_label(8, 67, tr("Start to search from:"), text_color, 0);
    add_edit(8, 80, 262, 97, &search_folder, ef_string);
    add_button(266, 80, 292, 97, "...", search_choose_folder, 0);
    add_checkbox(8, 101, &search_check_date, tr("Check file date"), 0);
    // Month, day and year, as the dates read in the results.
    const struct {
      const char* caption;
      int32_t y;
      int32_t *month, *day, *year;
    } dates[] = {{"Newer than:", 117, &search_newer_month, &search_newer_day, &search_newer_year},
                 {"Older than:", 137, &search_older_month, &search_older_day, &search_older_year}};
    // Each row hangs from its y: at 117 the caption stands at 120 and the three fields reach from
    // 117 to 134.
    for (const auto& d : dates) {
      add_label(24, d.y + 3, tr(d.caption), text_color, 0);
      add_int_spin(100, d.y, 144, d.y + 17, d.month, 1, 12, 0);
      // The day's range is the same for every month, so 31 can stand beside a shorter month.
      add_int_spin(148, d.y, 192, d.y + 17, d.day, 1, 31, 0);
      add_int_spin(196, d.y, 256, d.y + 17, d.year, 1980, 2500, 0);
    }
    add_checkbox(8, 160, &search_check_size, tr("Check file size"), 0);
    add_label(112, 161, tr("Between:"), text_color, 0);
    add_int_spin(160, 157, 222, 174, &search_min_size, 0, INT32_MAX, 0);
    add_label(226, 161, tr("and"), text_color, 0);
    add_int_spin(248, 157, 292, 174, &search_max_size, 0, INT32_MAX, 0);
    add_checkbox(8, 178, &search_supported_only, tr("Search only supported formats"), 0);
  }
  // The objects are handed to search_window, so the window has to be created before this function
  // is called.
  end_objects(search_window);
}

void results_window_objects() {
  begin_objects();
  // The heading's tabs at 230 and 325 belong to the offsets in paint_search_row, where sizes end
  // at 321 and dates begin at 331. Move them together.
  add_label(6, 3,
            std::string(1, search_bold_on) + std::string(tr("File name")) + search_tab_to(230) +
                std::string(tr("File size")) + search_tab_to(325) + std::string(tr("Date, time")) + search_bold_off,
            text_color, 0);
  // search_selected counts rows from 1, so the painting and opening functions take off 1 to index
  // search_results and treat 0 as no selection.
  add_listbox(5, 17, -6, -30, &search_selected, &search_count, paint_search_row, nullptr, search_row_height, 0);
  add_separator(4, -5, -27);
  add_paint_area(6, -22, 240, -6, paint_search_status);
  add_button(-200, -22, -136, -5, tr("Search"), search_images, 0);
  add_state_button(-132, -22, -68, -5, tr("Open"), open_search_result, search_open_state);
  add_button(-64, -22, -5, -5, tr("Close"), close_search_results, 0);
  end_objects(search_window);
}

// get_date fills 16-bit values in the order year, month, day, so they pass through temporaries to
// reach the 32-bit fields of the dialog.
void today(int32_t& day, int32_t& month, int32_t& year) {
  uint16_t y = 0, m = 0, d = 0, weekday = 0;
  get_date(y, m, d, weekday);
  day = d, month = m, year = y;
}

}  // namespace

void search_images() {
  // The dialog and the results window share the one handle search_window. A window still open
  // under it has to go before create_window's result overwrites the handle.
  if (window_in_use(search_window)) close_search_results();
  // Both dates start at today on each opening; the text, folder, sizes and check boxes are not
  // touched here and keep their last values.
  today(search_newer_day, search_newer_month, search_newer_year);
  today(search_older_day, search_older_month, search_older_year);
  // search_page also survives from the last use, so the window opens at 65 or at 193 to match the
  // objects built below.
  const int32_t height = search_page == 1 ? search_short_height : search_short_height + search_extra_height;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The sizes are those of the object area: every row shows, the frame and title bar lie around it.
  place_window(search_dialog_width + 2 * frame_edge, height + frame_top + frame_edge, x1, y1, x2, y2);
  search_window = create_window(x1, y1, x2, y2, tr("Search..."), wf_close | wf_modal);
  if (search_window == 0) return;
  window_table[search_window].close_proc = close_search_window;
  set_window_text(search_window,
                  tr("You can search also for images with specific file;extensions. For example use \".jpg\" as search string."));
  search_dialog_objects();
  show_window(search_window);
}

// Closes the dialog alone and leaves the results as they are, unlike close_search_results.
void close_search_window() { close_window(search_window); }

void search_more_less() {
  if (!window_in_use(search_window)) return;
  twinrecord& w = window_table[search_window];
  if (search_page == 1) {
    search_page = 2;
    // Only the bottom edge moves, so the window's top stays in place. The height and the page are
    // both set before the objects are rebuilt and drawn.
    w.y2 += search_extra_height;
    search_dialog_objects();
    redraw_window(search_window);
  } else {
    search_page = 1;
    w.y2 -= search_extra_height;
    search_dialog_objects();
    // The window has given up a strip at its bottom that the desktop must repaint. With y2 going
    // from 393 to 265, that strip is rows 266 to 393.
    redraw_desktop_area(w.x1, w.y2 + 1, w.x2, w.y2 + search_extra_height);
    redraw_window(search_window);
  }
}

void search_choose_folder() {
  // The directory manager works on a copy, and search_folder takes it over only when it is not
  // empty.
  string255 path = search_folder;
  app_directorymanager(path, "", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  if (!path.empty()) search_folder = path;
  if (window_in_use(search_window)) redraw_window(search_window);
}

// Replaces the dialog with the results window and runs the search inside this call. The results
// window is shown before the search starts, and the function returns only after the search has
// ended.
void search_images_apply() {
  // The dialog is closed while search_window still names it; create_window's result replaces the
  // handle further down.
  close_window(search_window);
  clear_search_results();
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // As wide as its columns with the frame around them, so that the date and time show whole.
  place_window(results_width + 2 * frame_edge, results_height + frame_top + frame_edge, x1, y1, x2, y2);
  search_window =
      create_window(x1, y1, x2, y2, tr("Search results..."), wf_close | wf_resizable | wf_modal | wf_size_grip);
  if (search_window == 0) return;
  twinrecord& w = window_table[search_window];
  w.close_proc = close_search_results;
  // Only the height follows the grip: the columns are laid out for this width.
  w.min_width = w.max_width = w.x2 - w.x1;
  w.min_height = results_min_height;
  results_window_objects();
  show_window(search_window);
  // Set before the run so that paint_search_status shows the folder being searched, and cleared
  // before the last redraw so that it shows the selected result's folder instead.
  search_running = true;
  show_status_text(tr("Searching, please wait (press ESC to stop)..."));
  set_cursor(cursor_busy);
  search_images_run(std::string(search_folder.view()));
  set_cursor(cursor_arrow);
  show_status_text(status_default_text.view());
  search_running = false;
  // The window may have been closed during the search, so its handle is checked again before it is
  // drawn.
  if (window_in_use(search_window)) redraw_window(search_window);
}

void paint_search_row(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row) {
  // Rows count from 1, and a row past the results found so far is left unpainted.
  if (row < 1 || row > search_count) return;
  const tsearchresult& r = search_results[size_t(row - 1)];
  int32_t color = text_color;
  if (row == search_selected) {
    fill_rect_clipped(x1, y1, x2, y2,
              pack_color(uint8_t(window_titlebar_color1.r), uint8_t(window_titlebar_color1.g),
                         uint8_t(window_titlebar_color1.b)));
    color = pack_color(255, 255, 255);
  }
  // The name gets 220 pixels from offset 6, up to about 226. The size gets 80 pixels ending at
  // 321, so it begins no earlier than about 241 and the two columns stay apart.
  draw_text_clipped(x1 + 6, y1 + 3, fit_words(r.name.view(), 220), color);
  draw_text_right(x1 + 321, y1 + 3, fit_words(grouped_number(r.size), 80), color);
  draw_text_clipped(x1 + 331, y1 + 3, search_date_text(r.date), color);
}

void paint_search_status(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  std::string text;
  if (search_running)
    text = search_current_folder.view();
  else if (search_selected >= 1 && search_selected <= search_count)
    text = search_results[size_t(search_selected - 1)].folder.view();
  // The edges are inclusive, hence the added 1: from 6 to 240 there are 235 pixels for the text.
  draw_text_clipped(x1, y1 + 2, fit_words(text, x2 - x1 + 1), text_color);
}

void search_open_state(uint16_t& flags) {
  // Uses the same range test as open_search_result, and changes the grey flag while leaving the
  // other flags alone.
  if (search_selected >= 1 && search_selected <= search_count)
    flags = uint16_t(flags & ~of_greyed);
  else
    flags = uint16_t(flags | of_greyed);
}

void open_search_result() {
  if (search_selected < 1 || search_selected > search_count) return;
  // A copy rather than a reference, so the names stay valid whatever happens to the list while the
  // image opens.
  const tsearchresult r = search_results[size_t(search_selected - 1)];
  // The result's folder and name are lent to the file selector's globals for the length of
  // image_open and then put back, so the selector keeps its own folder and file.
  const string255 kept_folder = file_selector_dir, kept_file = chosen_file;
  file_selector_dir = r.folder;
  chosen_file = r.name;
  image_open(false, true, true, 0);
  file_selector_dir = kept_folder;
  chosen_file = kept_file;
  if (window_in_use(search_window)) activate_window(search_window);
}

// Serves as the results window's close procedure, as its Close button and as the first step of a
// new search, so the results are cleared on each of these ways out.
void close_search_results() {
  clear_search_results();
  close_window(search_window);
}
