// The menus' builders: each builds its title's whole tree from the program's state into the tree's
// actions and returns the top menu; the menu procedures (menus.h) run what they build. Shared with
// the tests, which read the items' flags and run their actions without the pop-up. GUI thread only.
#pragma once

#include "menu/menu_build.h"

tmenurecord* build_file_menu(tmenutree& tree);
tmenurecord* build_edit_menu(tmenutree& tree);
tmenurecord* build_image_menu(tmenutree& tree);
tmenurecord* build_animation_menu(tmenutree& tree);
tmenurecord* build_layer_menu(tmenutree& tree);
tmenurecord* build_effects_menu(tmenutree& tree);
tmenurecord* build_select_menu(tmenutree& tree);
tmenurecord* build_settings_menu(tmenutree& tree);
tmenurecord* build_window_menu(tmenutree& tree);
tmenurecord* build_help_menu(tmenutree& tree);
tmenurecord* build_bug_report_menu(tmenutree& tree);
