// Connects the status bar, window menu, bubble help and hover tracking to the units below them through their hooks.
#include "gui/controls/object_hooks.h"
#include "gui/interaction/hover.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/bubble.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/window_menu.h"

void statusbar_setup() {
  menu_status_hook = show_status_text;
  miniwinmenu_hook = miniwinmenu;
  check_bubble_help_hook = check_bubble_help;
  track_hover_hook = track_hover;
  status_text = status_default_text.view();
}
