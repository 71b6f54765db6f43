// The printer table, its filling from the printing system and the print settings (see
// print_state.h).
#include "services/print/print_state.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "app/config/settings_services.h"
#include "app/resources/library_lists.h"
#include "gui/interaction/popup_menu.h"
#include "os/memory.h"
#include "os/translation.h"
#include "services/print/cups_library.h"

// Holds the printer table and the print settings, and fills the table from the CUPS destinations.
// init_print builds the quality menu that the dialog shows, so it has to run before the dialog
// opens. printer_table_count and printer_table_name load the table on demand, and free_printers
// returns it to the empty state that allows another load.
tprinterrecord* printer_list = nullptr;
int32_t printer_count = 0;
int32_t printer_choice = 1;
int32_t print_quality = 3;
int32_t print_dpi = 300;
int32_t print_orientation = 1;
int32_t print_paper = 1;
int32_t print_custom_width = 0, print_custom_height = 0;
int32_t print_color_mode = 2;
float print_scale = 100.0f;
int32_t print_left = 12, print_top = 12;
string255 print_port;
int32_t print_port_setting = 84;
int32_t print_image_number = 0;
tmenurecord* quality_menu = nullptr;
tmenurecord* printer_menu = nullptr;
int32_t print_window = 0, preview_window = 0;
int32_t print_tab = 1;

int32_t quality_dpi(int32_t quality) {
  constexpr int32_t dpi[4] = {75, 150, 300, 600};
  // Quality 5 and any number out of range take print_dpi.
  return quality >= 1 && quality <= 4 ? dpi[quality - 1] : print_dpi;
}

void init_print() {
  // Built on the first call only, so a later call can reset the settings without making a second
  // menu. The item order gives print_quality its values 1 to 5.
  if (!quality_menu) {
    new_menu();
    for (const char* item : {"Draft", "Low", "Medium", "High", "Custom..."}) add_menu_item(tr(item), 0);
    quality_menu = get_current_menu();
  }
  print_quality = 3;
  print_dpi = 300;
  print_orientation = 1;
  print_paper = 1;
  print_custom_width = 0;
  print_custom_height = 0;
  print_color_mode = 2;
  print_scale = 100.0f;
  print_left = 12;
  print_top = 12;
  print_port = "LPT1";
  print_port_setting = 84;
  print_tab = 1;
}

int32_t enum_printers() {
  if (!cups_load()) return -1;
  cups_dest_t* dests = nullptr;
  const int count = cups.get_dests2(CUPS_HTTP_DEFAULT, &dests);
  // The old table is still untouched here, so it survives a query that brings nothing.
  if (count <= 0 || !dests) {
    if (dests) cups.free_dests(count, dests);
    return -1;
  }
  // Instances are option sets of a printer already listed, not printers of their own.
  int32_t printers = 0;
  for (int i = 0; i < count; ++i)
    if (!dests[i].instance) ++printers;
  // With only instances in the list, the table ends up empty.
  free_printers();
  if (printers > 0) {
    mem_alloc(printer_list, int64_t{printers} * int64_t{sizeof(tprinterrecord)});
    for (int i = 0, k = 0; i < count; ++i) {
      const cups_dest_t& d = dests[i];
      // Must skip the same entries as the count above, or k would run past the allocated records.
      if (d.instance) continue;
      tprinterrecord& p = printer_list[k++];
      // Constructs the record in its place before its strings are assigned.
      new (&p) tprinterrecord{};
      p.name = d.name ? d.name : "";
      const char* uri = cups.get_option("device-uri", d.num_options, d.options);
      p.port = uri ? uri : "";
      const char* type = cups.get_option("printer-type", d.num_options, d.options);
      // CUPS hands option values over as text; a printer without this one gets no bits and so
      // counts as black only.
      p.attributes = type ? static_cast<uint32_t>(std::strtoul(type, nullptr, 10)) : 0;
      p.color = (p.attributes & CUPS_PRINTER_COLOR) ? -1 : 0;
    }
    printer_count = printers;
  }
  // Only now, since the names and option texts read above belong to this list.
  cups.free_dests(count, dests);
  return -1;
}

void enum_printers_proc() { enum_printers(); }

void free_printers() {
  mem_free(printer_list);
  printer_list = nullptr;
  // Cleared together with the pointer, so that the next printer_table_count loads again.
  printer_count = 0;
}

int32_t printer_table_count() {
  if (printer_count == 0 && disable_printing == 0) load_printers();
  return printer_count;
}

string255 printer_table_name(int32_t printer) {
  // For a number of 1 or more the comparison itself fills the table first; a number out of range
  // gives an empty name.
  if (printer < 1 || printer > printer_table_count()) return string255();
  return printer_list[printer - 1].name;
}
