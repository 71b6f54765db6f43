// The option lists of the tool panels (see tool_menus.h).
#include "panels/tools/tool_menus.h"

#include <initializer_list>

#include "app/config/settings_tools.h"
#include "gui/interaction/popup_menu.h"
#include "panels/tools/tool_table.h"
#include "plugins/host/plugin_tables.h"

namespace {

// Builds the drop-down lists once and keeps them behind global menu pointers. A pointer that is
// already set makes its builder return at once, so build_tool_menus can be called repeatedly and
// fills in just the lists still absent. Each builder opens a menu with new_menu, adds the items
// and then takes the finished menu from get_current_menu, in that order.
void build_list(tmenurecord*& menu, std::initializer_list<const char*> captions, int32_t flags = 0) {
  if (menu) return;
  new_menu();
  for (const char* caption : captions) add_menu_item(caption, flags);
  menu = get_current_menu();
}

// One item per kind in table order; a kind without a name is a separator, the marker "&" before
// the library kinds a separator captioned "External".
void build_brushfx_menu() {
  if (brushfx_menu) return;
  new_menu();
  // Kinds without a name still take up an item, which keeps the item position equal to the kind
  // number; tool_hint looks up its caption by that number.
  for (int32_t kind = 1; kind <= brushfx_count; ++kind) {
    const std::string name = brushfx_kind_name(kind);
    if (name == "&")
      add_menu_item("External", mi_separator);
    else
      add_menu_item(name, name.empty() ? mi_separator : 0);
  }
  brushfx_menu = get_current_menu();
}

}  // namespace

void build_tool_menus() {
  build_list(selection_mode_menu, {"create new", "add", "subtract", "invert"});
  build_list(selection_style_menu, {"normal", "constrain proportions", "fixed size"});
  build_list(gradient_type_menu, {"normal", "ping pong"});
  build_list(sample_size_menu, {"point sample", "3x3 average", "5x5 average", "7x7 average"});
  build_list(gradient_kind_menu, {"Linear gradient", "Circular gradient", "Rectangular gradient", "Angle gradient"});
  build_list(paint_mode_menu, {"Color", "Pattern", "Pattern+Color", "Gradient", "Pattern+Gradient", "Random color"});
  build_brushfx_menu();
  build_list(font_size_menu, {"6", "8", "9", "10", "11", "12", "14", "16", "18", "24", "32", "48", "64", "72", "96"});
  build_list(browser_menu, {"Default browser"});
}

void free_tool_menus() {
  // A list added to build_tool_menus needs its pointer here too, or it is not freed with the
  // others.
  for (tmenurecord** menu : {&selection_mode_menu, &selection_style_menu, &gradient_type_menu, &sample_size_menu,
                             &gradient_kind_menu, &paint_mode_menu, &brushfx_menu, &font_size_menu, &browser_menu})
    free_menu(*menu);
}
