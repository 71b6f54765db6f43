// The printing unit's set-up (see print_setup.h).
#include "services/print/print_setup.h"

#include "app/dialogs/dialog_hooks.h"
#include "app/resources/resource_hooks.h"
#include "app/run/main_loop_hooks.h"
#include "menu/menu_commands.h"
#include "services/print/print_dialog.h"
#include "services/print/print_state.h"

// Sets the print defaults with init_print, then puts the unit's functions into the hooks and the
// menu command table, through which the rest of the program reaches printing.
void print_setup() {
  init_print();
  print_image_hook = print_image;
  free_printers_hook = free_printers;
  enum_printers_hook = enum_printers_proc;
  printer_count_hook = printer_table_count;
  printer_name_hook = printer_table_name;
  menu_commands.print_preview = print_preview;
}
