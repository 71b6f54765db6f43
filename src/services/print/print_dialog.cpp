// The "Print" dialog and the print job (see print_dialog.h).
#include "services/print/print_dialog.h"

#include <algorithm>
#include <string>

#include "app/config/settings_services.h"
#include "app/resources/library_lists.h"
#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/translation.h"
#include "services/print/cups_library.h"
#include "services/print/print_pdf.h"
#include "services/print/print_state.h"

namespace {

// The colour pages of the printers are one page each; a table of more printers than the object
// stream holds keeps the rest to the stream's room (their colour choice then stays as it is).
constexpr int32_t print_stream_reserve = 4096;

// Handler handed to the two greyed buttons at the foot of the General tab; it does nothing.
void print_nothing() {}

// The orientation pictures: a sheet upright and one on its side.
void print_sheet_picture(int32_t x1, int32_t y1, int32_t width, int32_t height) {
  // The corners name the last pixel, not one past it: a sheet 11 wide starting at 102 ends at 112.
  fill_rect_clipped(x1, y1, x1 + width - 1, y1 + height - 1, color_white);
  draw_rectangle_clipped(x1, y1, x1 + width - 1, y1 + height - 1, 0);
}
// The paint areas run from 100 to 115, so moving the 11 wide sheet in by 2 leaves two free columns
// on its left and three on its right.
void print_portrait_picture(int32_t x1, int32_t y1, int32_t, int32_t) { print_sheet_picture(x1 + 2, y1, 11, 15); }
void print_landscape_picture(int32_t x1, int32_t y1, int32_t, int32_t) { print_sheet_picture(x1, y1 + 2, 15, 11); }

// The label's flag that ends its text at x.
constexpr int32_t print_label_right = 0x8;

void add_right_label(int32_t x, int32_t y, std::string_view text) {
  add_label(x, y, text, text_color, print_label_right);
}

// The controls get the addresses of the shared print settings and no copy is kept here, so
// print_close has no earlier values to put back.
void add_general_tab() {
  add_title_tab(tr("General"), &print_tab);
  add_right_label(60, 34, tr("Printer:"));
  add_right_label(60, 59, tr("Quality:"));
  add_dropdown_var(65, 30, 205, 47, &printer_menu, &printer_choice);
  add_dropdown_var(65, 55, 150, 72, &quality_menu, &print_quality);
  // Ties the dpi field to quality 5, the one listed quality for which quality_dpi reads print_dpi.
  begin_page(0, 0, 0, 0, "", quality_custom, &print_quality, of_greyed);
  add_int_spin(155, 55, 205, 72, &print_dpi, 72, 2400, 0);
  end_page();
  add_button(225, 30, 300, 47, tr("OK"), print_ok, 1);
  add_button(225, 50, 300, 67, tr("Cancel"), print_close, 0);
  add_groupbox(10, 80, 130, 135, "");
  add_radio(20, 95, tr("Portrait"), 1, &print_orientation, 0);
  add_radio(20, 115, tr("Landscape"), 2, &print_orientation, 0);
  add_paint_area(100, 90, 115, 105, print_portrait_picture);
  add_paint_area(100, 110, 115, 125, print_landscape_picture);
  add_groupbox(140, 80, 300, 195, "");
  constexpr const char* papers[4] = {"A4 (210x297mm)", "A5 (148x210mm)", "Envelope DL", "Custom format"};
  // The radio values 1 to 4 are the paper numbers that print_page_size tests, so the order of the
  // names must match its size table.
  for (int32_t k = 0; k < 4; ++k) add_radio(150, 95 + 20 * k, tr(papers[k]), k + 1, &print_paper, 0);
  add_int_spin(165, 171, 205, 188, &print_custom_width, 0, 500, 0);
  add_label(210, 175, "x", text_color, 0);
  add_int_spin(220, 171, 260, 188, &print_custom_height, 0, 500, 0);
  add_label(265, 175, tr("mm"), text_color, 0);
  add_groupbox(10, 142, 130, 195, "");
  // Each page is tied to printer_choice being k, so the colour radios follow the chosen printer:
  // if printer 2 is black only, page 2 carries a greyed CMYK radio.
  for (int32_t k = 1; k <= printer_count; ++k) {
    // Tested before each page, because the two buttons below and the whole preview tab still have
    // to fit into the same stream.
    if (object_buffer_length32 > object_stream_limit - print_stream_reserve) break;
    begin_page(0, 0, 0, 0, "", k, &printer_choice, of_greyed);
    add_radio(20, 158, tr("Black & White"), 1, &print_color_mode, 0);
    add_radio(20, 178, tr("Color (CMYK)"), 2, &print_color_mode, printer_list[k - 1].color == 0 ? of_greyed : 0);
    end_page();
  }
  add_button(10, 205, 85, 222, tr("Printer setup"), print_nothing, of_greyed);
  add_button(-85, 205, -10, 222, tr("Advanced"), print_nothing, of_greyed);
}

void add_preview_tab() {
  add_title_tab(tr("Page preview"), &print_tab);
  add_paint_area(7, 25, 150, 222, update_print_preview);
  add_right_label(195, 34, tr("Scale:"));
  add_right_label(195, 64, tr("Left:"));
  add_right_label(195, 84, tr("Top:"));
  // Scale, left and top each have a slider here and a number field below on the same variable; the
  // limits of both must change together.
  add_float_slider(205, -56, 36, &print_scale, 1.0f, 200.0f);
  add_int_slider(205, -56, 66, &print_left, 0, 600);
  add_int_slider(205, -56, 86, &print_top, 0, 900);
  add_float_spin(-46, 30, -6, 47, &print_scale, 1.0f, 200.0f, 1, 0);
  add_int_spin(-46, 60, -6, 77, &print_left, 0, 600, 0);
  add_int_spin(-46, 80, -6, 97, &print_top, 0, 900, 0);
}

// A printer that prints black only cannot print in colour, whatever the last printer allowed.
void print_fit_color_mode() {
  // The range test has to come first, since printer_list is nil while the table is empty. The mode
  // is only ever lowered here: going back to a colour printer leaves it at 1.
  if (printer_choice >= 1 && printer_choice <= printer_count && printer_list[printer_choice - 1].color == 0)
    print_color_mode = 1;
}

}  // namespace

// Makes the printer table and its menu ready, resets the placing and opens the modal dialog;
// printing itself starts from print_ok. Paper, orientation, quality and colour mode keep the
// values of the last use, while offsets and scale start afresh.
void print_image(int32_t image) {
  // A table already filled is used as it is. With printing disabled nothing is loaded, so an empty
  // table leads to the message below.
  if (disable_printing == 0 && printer_count == 0) load_printers();
  if (printer_count == 0) {
    message(tr("There are no printers installed on this computer."));
    return;
  }
  free_menu(printer_menu);
  new_menu();
  // The first printer stands unless the remembered name is found. Items are added in table order,
  // so menu item k and printer_list[k - 1] are the same printer.
  printer_choice = 1;
  for (int32_t k = 1; k <= printer_count; ++k) {
    add_menu_item(printer_list[k - 1].name.view(), 0);
    if (printer_list[k - 1].name == default_printer.view()) printer_choice = k;
  }
  printer_menu = get_current_menu();
  // Must follow the choice of printer, as the mode may still be 2 from an earlier colour printer.
  print_fit_color_mode();
  // Set before the window exists, because the preview painter looks up its image through this
  // number.
  print_image_number = image;
  print_left = 12;
  print_top = 12;
  print_scale = 100.0f;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(317, 252, x1, y1, x2, y2);
  print_tab = 1;
  print_window = create_window(x1, y1, x2, y2, tr("Print"), wf_close | wf_modal);
  // Without a window print_close will not be called, so the menu just built is released here.
  if (print_window == 0) {
    free_menu(printer_menu);
    return;
  }
  // Closing by the window's own button also frees the menu and remembers the printer.
  window_table[print_window].close_proc = print_close;
  begin_objects();
  add_general_tab();
  add_preview_tab();
  end_objects(print_window);
  show_window(print_window);
}

// Cancel, the close button and print_ok all end here, so the chosen printer becomes
// default_printer even when nothing is printed. printer_choice itself stays, and print_ok reads it
// afterwards.
void print_close() {
  if (print_window != 0) close_window(print_window);
  // A cleared number keeps a second call from closing the window again.
  print_window = 0;
  if (printer_choice >= 1 && printer_choice <= printer_count) default_printer = printer_list[printer_choice - 1].name;
  free_menu(printer_menu);
}

void print_ok() {
  // The dialog goes first, so that it is gone while the job shows its progress; the colour mode is
  // then fitted to the printer chosen last.
  print_close();
  print_fit_color_mode();
  print_job(printer_choice, print_image_number);
}

// The PDF is built completely in memory before a CUPS job is created, so stopping it with Esc
// leaves no job behind.
bool print_job(int32_t printer, int32_t image) {
  if (printer < 1 || printer > printer_count || !cups_load()) return false;
  set_cursor(cursor_busy);
  std::string pdf;
  const bool made = print_pdf(image, pdf);
  // Put back before the result is looked at, so that a failure does not leave the busy cursor.
  set_cursor(cursor_arrow);
  if (!made) return false;
  // CUPS takes C strings; this copy supplies the terminated name for all the calls below.
  const std::string name(printer_list[printer - 1].name.view());
  const int job = cups.create_job(CUPS_HTTP_DEFAULT, name.c_str(), "Gavro", 0, nullptr);
  if (job <= 0) {
    message(tr("#Failed to initialize printer."));
    return false;
  }
  // The last argument, 1, tells CUPS that this is the job's only document.
  bool sent = cups.start_document(CUPS_HTTP_DEFAULT, name.c_str(), job, "Gavro", CUPS_FORMAT_PDF, 1) ==
              HTTP_STATUS_CONTINUE;
  constexpr size_t chunk = 65536;
  // A PDF of 150000 bytes goes out as 65536, 65536 and 18928 bytes; the first refused block ends
  // the loop.
  for (size_t at = 0; sent && at < pdf.size(); at += chunk)
    sent = cups.write_request_data(CUPS_HTTP_DEFAULT, pdf.data() + at, std::min(chunk, pdf.size() - at)) ==
           HTTP_STATUS_CONTINUE;
  // finish_document stands left of && so that it runs even after a failed write; with the operands
  // swapped, a started document would stay open.
  sent = cups.finish_document(CUPS_HTTP_DEFAULT, name.c_str()) == IPP_STATUS_OK && sent;
  // A document cut short must not print half a page.
  if (!sent) cups.cancel_job2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
  return sent;
}
