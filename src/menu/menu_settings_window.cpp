// The Settings menu (title 8): full screen, layouts, skins, rulers, slices and maps, grid and guides,
// the setup dialogs and the Preferences; the Window menu (title 9): tool windows, document windows,
// workspaces, palettes, pickers, the current layout and the list of open windows.
#include <string>

#include "app/config/settings_app.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_render.h"
#include "render/canvas/view_settings.h"
#include "app/resources/library_lists.h"
#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "app/ui/skin.h"
#include "gui/draw/draw_helpers.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/windows/arrange.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_table.h"
#include "gui/windows/workspace.h"
#include "image/records/images.h"
#include "menu/menu_build.h"
#include "menu/menu_commands.h"
#include "menu/menu_window_list.h"
#include "menu/menubar.h"
#include "menu/menu_builders.h"
#include "menu/menus.h"
#include "os/hooks.h"
#include "os/translation.h"

namespace {

// Builds the Settings and Window menus from the program's state each time one is opened. Each
// submenu builder starts its own menu, adds entries and returns the current menu; the two main
// builders collect these records first, then start the parent menu and attach them. Labels and
// marks are fixed while building, whereas the actions run later and change shared flags, the skin
// or the window table. The window list helpers feed the tail of the Window menu, and the two
// procedures at the ends hand the builders to run_built_menu.
constexpr int32_t title_settings = 8, title_window = 9;
constexpr int32_t theme_base = 300, rulers_base = 400, slices_base = 500, grid_base = 600, layout_base = 800;
constexpr int32_t workspaces_base = 100;
// The range stops just below workspaces_base, so a list entry cannot reach the ids of the
// workspace submenu.
constexpr int32_t window_list_first = 24, window_list_last = 99;

// On is stored as -1, but any non-zero value counts as on: 1 goes to 0, and the next call gives
// -1.
void toggle(int32_t& flag) { flag = flag ? 0 : -1; }

// The action keeps the pointer, not the value, so the flag must outlive the menu. The snap flags
// pass redraw false; the flags that show or hide something pass true.
tmenuaction toggle_action(int32_t* flag, bool redraw) {
  return [flag, redraw] {
    toggle(*flag);
    if (redraw) redraw_desktop();
  };
}

// "Hide ..." while the flag is on, else "Show ...", and the toggle with the desktop drawn anew.
void add_show_hide(tmenutree& tree, int32_t& flag, const char* hide, const char* show, const char* shortcut) {
  // The flag is read here for the label and again when the entry is chosen, so the toggle works on
  // its value at that moment.
  add_entry(tree, flag ? hide : show, shortcut, "", true, toggle_action(&flag, true));
}

// Another skin: the bar's highlight is taken away while the skin changes and put back after, so that
// the restore after the menu stays balanced.
void choose_skin(int32_t n) {
  // Menu numbers count from 1 and the table from 0, so n = 1 reads skin_table[0]. The name is set
  // first because load_skin takes no argument.
  active_skin = skin_table[static_cast<size_t>(n - 1)].view();
  // The saved block holds pixels of the old skin. It has to go back before the redraw, or the
  // later restore would paint an old piece over the new bar.
  menubar_restore();
  load_skin();
  call_hook(redraw_top_bar_hook);
  redraw_desktop();
  // Read after the redraw, because painting the top bar lays the titles out again and can move
  // this rectangle.
  const tmenubartitle& t = menubar_titles[title_settings];
  // Uses the same inset rectangle as menubar_run_title, and saves the freshly drawn bar for the
  // restore that follows the menu.
  menubar_highlight(t.x1, t.y1 + 1, t.x2, t.y2 - 1, t.caption.view());
}

// The file entry passes 0 to loadlayout, while the saved layouts pass their numbers 1 to
// layout_count. The separator is added only when at least one layout follows it.
tmenurecord* layout_menu(tmenutree& tree) {
  const tmenucommands& c = menu_commands;
  new_menu_base(layout_base);
  add_entry(tree, "Save...", "", "Save current layout to file.", true, command(c.savelayout));
  add_entry(tree, "Load layout", "", "Load layout previously saved to disk.", true, command(c.loadlayout, 0));
  if (layout_count > 0) add_separator_entry();
  for (int32_t n = 1; n <= layout_count; ++n)
    add_entry_as_is(tree, layout_table[static_cast<size_t>(n - 1)].view(), "", "", true, command(c.loadlayout, n));
  return get_current_menu();
}

// The active skin is found by comparing names, not by number. Its entry stays enabled, so choosing
// it loads the same skin again.
tmenurecord* theme_menu(tmenutree& tree) {
  new_menu_base(theme_base);
  for (int32_t n = 1; n <= skin_count; ++n) {
    const std::string_view name = skin_table[static_cast<size_t>(n - 1)].view();
    if (name == active_skin.view())
      add_mark_entry_as_is(tree, tmark::check, name, "", true, true, [n] { choose_skin(n); }, mi_bold);
    else
      add_entry_as_is(tree, name, "", "", true, [n] { choose_skin(n); });
  }
  // Keeps the submenu from being empty when the skin table has no entries.
  if (skin_count == 0) add_placeholder("none");
  return get_current_menu();
}

tmenurecord* rulers_menu(tmenutree& tree) {
  new_menu_base(rulers_base);
  add_entry(tree, "Setup rulers...", "", "", true, command(menu_commands.setup_rulers));
  add_separator_entry();
  add_show_hide(tree, show_rulers, "Hide rulers", "Show rulers", "Ctrl+R");
  return get_current_menu();
}

tmenurecord* slices_menu(tmenutree& tree) {
  new_menu_base(slices_base);
  add_entry(tree, "Setup slices & maps...", "", "", true, command(menu_commands.setup_slices));
  add_separator_entry();
  add_show_hide(tree, show_slices, "Hide slices", "Show slices", "Alt+Ctrl+E");
  add_mark_entry(tree, tmark::check, "Snap to slice", "", snap_to_slices != 0, true, toggle_action(&snap_to_slices, false));
  add_show_hide(tree, show_maps, "Hide maps", "Show maps", "Alt+Ctrl+M");
  return get_current_menu();
}

tmenurecord* grid_menu(tmenutree& tree) {
  new_menu_base(grid_base);
  add_entry(tree, "Setup grid & guides...", "", "", true, command(menu_commands.setup_grid));
  add_separator_entry();
  add_show_hide(tree, show_grid, "Hide grid", "Show grid", "Ctrl+G");
  add_mark_entry(tree, tmark::check, "Snap to grid", "", snap_to_grid != 0, true, toggle_action(&snap_to_grid, false));
  // Unlike the snap entry above, this one redraws the desktop when toggled.
  add_mark_entry(tree, tmark::check, "Lock with absolute pixels", "", grid_absolute != 0, true,
                 toggle_action(&grid_absolute, true));
  add_separator_entry();
  add_show_hide(tree, show_guides, "Hide guidelines", "Show guidelines", "Ctrl+J");
  add_mark_entry(tree, tmark::check, "Snap to guidelines", "", snap_to_guides != 0, true,
                 toggle_action(&snap_to_guides, false));
  return get_current_menu();
}

// ---- Window ----

bool hidden_windows() {
  // Window numbers start at 1. Hidden windows of any kind count here, not just tool windows, and
  // slots not in use are passed over.
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].hidden) return true;
  return false;
}

// One hidden window is enough to make this a show. With one of three tool windows hidden, the
// first call shows all three and the next hides all three. Showing clears the hidden flag of every
// window in use, while hiding touches tool windows only.
void show_or_hide_tools() {
  // Decided once before the loop, since the loop changes the very flags that this test reads.
  const bool show = hidden_windows();
  for (int32_t w = 1; w <= max_windows; ++w) {
    twinrecord& r = window_table[w];
    if (!window_in_use(w)) continue;
    if (show)
      r.hidden = 0;
    else if (r.flags & wf_tool)
      r.hidden = -1;
  }
  redraw_desktop();
}

void minimize_windows() {
  for (int32_t w = 1; w <= max_windows; ++w) {
    twinrecord& r = window_table[w];
    // Skips free slots, tool windows, windows without the minimize flag and those already
    // minimized.
    if (!window_in_use(w) || (r.flags & wf_tool) || !(r.flags & wf_minimize) || r.minimized) continue;
    // Workspace 0 means the window lies on all workspaces, so it is minimized along with those of
    // the current one.
    if (r.workspace == 0 || r.workspace == current_workspace) r.minimized = -1;
  }
  redraw_desktop();
  // The window that was active may just have been minimized, so the top window is looked up only
  // after the flags are set.
  activate_window(top_window());
  layers_changed = -1;
}

// The ids follow from workspaces_base, and the radio mark falls on the entry whose number equals
// current_workspace.
tmenurecord* workspaces_menu(tmenutree& tree) {
  new_menu_base(workspaces_base);
  for (int32_t n = 1; n <= workspace_count; ++n) {
    const std::string caption = std::string(tr("Workspace")) + " " + std::to_string(n);
    add_mark_entry_as_is(tree, tmark::radio, caption, "", n == current_workspace, true, [n] { switch_workspace(n); });
  }
  return get_current_menu();
}

// "Hide ..." and the closer while the palette is open, else "Show ..." and the opener.
void add_palette(tmenutree& tree, tpanel panel, const char* hide, const char* show, void (*closer)(),
                 void (*opener)()) {
  // The 0 is the fallback answer of the hook call, and 0 counts as closed, so the entry then
  // offers to show the palette.
  const bool open = call_hook_or(0, panel_window_hook, panel) != 0;
  // Label and command come from the same test, so they agree even though the command is picked now
  // and runs later.
  add_entry(tree, open ? hide : show, "", "", true, command(open ? closer : opener));
}

// Captures the window number and looks up the minimized state when the entry is chosen, not when
// the menu is built.
tmenuaction choose_window_action(int32_t window) {
  return [window] {
    if (window_table[window].minimized)
      restore_window(window);
    else
      activate_window(window);
    layers_changed = -1;
  };
}

}  // namespace

// For example, "my photo.png @100%" becomes "my photo.png". With sized_title set, "sky.hdr 640x480
// @50%" is first cut to "sky.hdr 640x480" and then to "sky.hdr". A title without "@" loses its
// control characters only, even when sized_title is set.
std::string window_list_title(std::string_view title, bool sized_title) {
  std::string text;
  // The cast to unsigned keeps bytes from 128 up, which would compare as negative where char is
  // signed and be dropped.
  for (char c : title)
    if (static_cast<uint8_t>(c) >= 32) text += c;
  const size_t at = text.rfind('@');
  if (at != std::string::npos) {
    // Also removes the character before the "@", normally the blank. With the "@" at position 0
    // there is none, and at - 1 would wrap round, so the whole text is erased.
    text.erase(at == 0 ? 0 : at - 1);
    const size_t space = sized_title ? text.rfind(' ') : std::string::npos;
    if (space != std::string::npos) text.erase(space);
  }
  return text;
}

// The image number is used only for a window in use with a non-zero doc_kind. A missing image
// record gives false, so the title is then not cut at its last blank.
bool window_title_sized(int32_t window) {
  if (!window_in_use(window) || window_table[window].doc_kind == 0) return false;
  const timagerecord* r = image_record(window_table[window].image);
  return r && r->color_model == color_model_hdr;
}

// The numbers come out in ascending order, and the Window menu numbers its entries by position in
// this list.
std::vector<int32_t> window_list() {
  std::vector<int32_t> list;
  for (int32_t w = 1; w <= max_windows; ++w) {
    const twinrecord& r = window_table[w];
    if (!window_in_use(w) || (r.flags & wf_tool)) continue;
    if (r.workspace != 0 && r.workspace != current_workspace) continue;
    list.push_back(w);
  }
  return list;
}

// The submenus come before new_menu because entries go to the current menu, and each submenu
// builder makes its own menu current.
tmenurecord* build_settings_menu(tmenutree& tree) {
  const tmenucommands& c = menu_commands;
  tmenurecord* layouts = layout_menu(tree);
  tmenurecord* themes = theme_menu(tree);
  tmenurecord* rulers = rulers_menu(tree);
  tmenurecord* slices = slices_menu(tree);
  tmenurecord* grid = grid_menu(tree);

  new_menu();
  add_entry(tree, "Toggle fullscreen", "F12", "Change between normal and fullscreen mode.", true,
            command(toggle_fullscreen));
  add_separator_entry();
  add_submenu_entry("Layout", layouts);
  add_submenu_entry("Select theme", themes);
  add_separator_entry();
  add_submenu_entry("Rulers", rulers);
  add_submenu_entry("Slices & maps", slices);
  add_submenu_entry("Grid and guidelines", grid);
  add_separator_entry();
  add_entry(tree, "HDR preview options...", "", "", true, command(c.hdr_preview_setup));
  add_separator_entry();
  add_entry(tree, "Preferences...", "", "", true, command(c.gavro32_configuration));
  return get_current_menu();
}

// The unused argument is there to fit tmenuprocedure, the type of the title table's entries.
void menu_nastavenia(int32_t) {
  run_built_menu(title_settings, build_settings_menu, menu_choice);
}

tmenurecord* build_window_menu(tmenutree& tree) {
  const tmenucommands& c = menu_commands;
  // The same test that show_or_hide_tools makes, so the label names what the command will do.
  const bool hidden = hidden_windows();
  tmenurecord* workspaces = workspaces_menu(tree);

  new_menu();
  add_entry(tree, hidden ? "Show tools" : "Hide tools", "F11",
            hidden ? "Show all floating tool windows." : "Hide all floating tool windows.", true, show_or_hide_tools);
  add_entry(tree, "Minimize windows", "F10", "Minimize all working documents.", true, minimize_windows);
  add_entry(tree, "Tile windows", "", "", true, command(tile_windows));
  add_entry(tree, "Cascade windows", "", "", true, command(cascade_windows));
  add_entry(tree, "Next window", "Tab", "", true, command(next_window));
  add_entry(tree, "Previous window", "Shift+Tab", "", true, command(previous_window));
  add_submenu_entry("Go to workspace", workspaces);
  add_separator_entry();
  add_palette(tree, panel_color, "Hide color picker", "Show color picker", c.closecolorselector, c.opencolorselector);
  add_palette(tree, panel_layers, "Hide layers", "Show layers", c.closelayerinfo, c.openlayerinfo);
  add_palette(tree, panel_tool_options, "Hide tool options", "Show tool options", c.closetooloptions,
              c.opentooloptions);
  add_palette(tree, panel_web_tools, "Hide web tools", "Show web tools", c.close_web_tools, c.open_web_tools);
  add_separator_entry();
  add_palette(tree, panel_navigator, "Hide navigator", "Show navigator", c.closenavigator, c.opennavigator);
  add_palette(tree, panel_animation, "Hide animation control", "Show animation control", c.closeanimationcontrols,
              c.openanimationcontrols);
  add_palette(tree, panel_workspaces, "Hide workspaces", "Show workspaces", c.closeworkspaces, c.openworkspaces);
  add_separator_entry();
  add_entry(tree, "Show brushes", "", "", true, command(c.open_brush_popup));
  add_entry(tree, "Show patterns", "", "", true, command(c.open_pattern_popup));
  add_entry(tree, "Show gradients", "", "", true, command(c.open_gradient_popup));
  add_separator_entry();
  // Stays empty when no loadlayout command is set. The current layout is checked when the entry is
  // chosen; 0 does nothing, because loadlayout(0) is the call behind the "Load layout" entry.
  tmenuaction reset;
  if (c.loadlayout) reset = [] {
      if (current_layout != 0) menu_commands.loadlayout(current_layout);
    };
  add_entry(tree, "Reset all palettes", "", "", true, std::move(reset));
  // The list: ids 24..99 only, so that no entry takes a number of another command.
  const std::vector<int32_t> windows = window_list();
  if (!windows.empty()) add_separator_entry();
  // Set before the titles are fitted to the width of 120, so that they are measured in this face.
  current_face = 0;
  // 99 - 24 + 1 leaves room for 76 windows; a 77th stays in the vector but gets no entry.
  const size_t room = window_list_last - window_list_first + 1;
  for (size_t j = 0; j < windows.size() && j < room; ++j) {
    const int32_t w = windows[j];
    string255 title;
    fit_text_to_width(window_list_title(window_caption(w).view(), window_title_sized(w)), 120, title);
    // The number shown is the place in the list, not the window number: windows 2 and 5 appear as
    // 1 and 2. The action therefore captures w.
    const std::string caption = std::to_string(j + 1) + "." + std::string{'\x09', '\x11'} + std::string(title.view());
    add_mark_entry_as_is(tree, tmark::radio, caption, "", w == active_window, true, choose_window_action(w));
  }
  return get_current_menu();
}

void menu_okno(int32_t) {
  run_built_menu(title_window, build_window_menu, menu_choice);
}
