// Saving and loading window layouts (see layouts.h): the table of placements with their windows,
// the file's lines, and the Settings menu's commands around the file selector.
#include "panels/windows/layouts.h"

#include <algorithm>
#include <string>

#include "app/config/config.h"
#include "app/config/settings_panels.h"
#include "app/resources/library_lists.h"
#include "commands/animation.h"
#include "gui/dialogs/file_selector.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "layers/clipboard/clipboard_window.h"
#include "layers/window/layers_window.h"
#include "os/files.h"
#include "os/settings_file.h"
#include "os/settings_file_io.h"
#include "os/translation.h"
#include "plugins/files/file_paths.h"
#include "panels/colors/color_picker.h"
#include "panels/colors/colors_window.h"
#include "panels/windows/navigator.h"
#include "panels/windows/resource_windows.h"
#include "panels/windows/tooloptions.h"
#include "panels/windows/workspaces.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/quick_zoom.h"

namespace {

// What a placement line is restored into.
enum class tlayoutrestore {
  window_only,   // the open window's place; the window is never opened or closed (the Tools window)
  panel,         // opened or closed to match
  picker,        // place of the open window, closed when marked closed; never opened; flags not kept
  placement,     // no window: the remembered place only
};

struct tlayoutrow {
  twindowplacement* placement;
  const int32_t* window;  // nil: no window of the program has this placement
  void (*open)();
  tlayoutrestore restore;
  bool corner_only;  // the placement keeps only x1, y1: a closed one is written with x2, y2 as 0
};

// In the order of layout_keys. The help assistant and the web tools have no window in this program
// yet: their lines keep the placement only.
const tlayoutrow layout_rows[layout_key_count] = {
    {&tool_window_placement, &tools_window, nullptr, tlayoutrestore::window_only, true},
    {&color_window_placement, &colors_window, opencolorselector, tlayoutrestore::panel, false},
    {&layer_window_placement, &layers_window, openlayerinfo, tlayoutrestore::panel, false},
    {&animation_window_placement, &animation_window, openanimationcontrols, tlayoutrestore::panel, true},
    {&zoom_window_placement, &quick_zoom_window, openquickzoom, tlayoutrestore::panel, false},
    {&tool_setup_window_placement, &tooloptions_window, opentooloptions, tlayoutrestore::panel, false},
    {&file_manager_placement, nullptr, nullptr, tlayoutrestore::placement, false},
    {&texture_window_placement, &texture_preview_window, open_texture_preview, tlayoutrestore::panel, false},
    {&brush_window_placement, &brushes_window, openbrushes, tlayoutrestore::panel, false},
    {&pattern_window_placement, &patterns_window, openpatterns, tlayoutrestore::panel, false},
    {&navigator_window_placement, &navigator_window, opennavigator, tlayoutrestore::panel, false},
    {&workspace_window_placement, &workspaces_window, openworkspaces, tlayoutrestore::panel, false},
    {&assistant_window_placement, nullptr, nullptr, tlayoutrestore::placement, false},
    {&optimize_window_placement, nullptr, nullptr, tlayoutrestore::placement, false},
    {&input_device_window_placement, nullptr, nullptr, tlayoutrestore::placement, false},
    {&color_picker_window_placement, &colorpicker_window, nullptr, tlayoutrestore::picker, false},
    {&clipboard_window_placement, &clipboard_window, clipboard_open, tlayoutrestore::panel, false},
};

constexpr const char* layout_header = "[GavroLayout]";
constexpr const char* layout_extension = ".lay";
constexpr const char* layout_crlf = "\r\n";

int32_t row_window(const tlayoutrow& row) {
  return row.window && window_in_use(*row.window) ? *row.window : 0;
}

// A placement the configuration read and nobody has reopened or closed since holds the outer
// rectangle; the layout file speaks of client rectangles only.
void remembered_client(const twindowplacement& p, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
  if (placement_holds_client(p)) return;
  const tbordersizes& b = window_border_sizes;
  x1 += b.left, y1 += b.top, x2 -= b.right, y2 -= b.bottom;
}

void set_remembered_client(twindowplacement& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
  if (placement_holds_client(p)) return;
  const tbordersizes& b = window_border_sizes;
  p.x1 -= b.left, p.y1 -= b.top, p.x2 += b.right, p.y2 += b.bottom;
}

// The client rectangle of an open window; a docked one by the rectangle it has again when undocked
// (its docked strip would come back as a sliver).
void window_client(int32_t window, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const twinrecord& w = window_table[window];
  const tbordersizes& b = window_border_sizes;
  x1 = w.x1, x2 = w.x2;
  if (w.docked) {
    if (w.x1 == desktop_area.x1)
      x2 = x1 + w.undock_width;
    else
      x1 = x2 - w.undock_width;
  }
  x1 += b.left, y1 = w.y1 + b.top, x2 -= b.right, y2 = w.y2 - b.bottom;
}

tlayoutvalue stored_value(const tlayoutrow& row) {
  tlayoutvalue v{};
  const int32_t window = row_window(row);
  if (window) {
    v.workspace = window_table[window].workspace;
    v.open = true;
    v.docked = window_table[window].docked != 0;
    window_client(window, v.x1, v.y1, v.x2, v.y2);
  } else {
    v.workspace = 1;
    remembered_client(*row.placement, v.x1, v.y1, v.x2, v.y2);
    if (row.corner_only) v.x2 = v.y2 = 0;
  }
  return v;
}

// One line read back: into the placement, then onto the window when it is open.
void read_layout_entry(const tlayoutrow& row, std::string_view value) {
  tlayoutvalue v = parse_layout_value(value);
  const int32_t window = row_window(row);
  if (row.corner_only) {
    // Only the corner is kept: an open window keeps its size there.
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (window) window_client(window, x1, y1, x2, y2);
    v.x2 = v.x1 + (x2 - x1);
    v.y2 = v.y1 + (y2 - y1);
  }
  keep_on_desktop(v.x1, v.y1, v.x2, v.y2);
  twindowplacement& p = *row.placement;
  p.workspace = v.workspace;
  if (row.restore != tlayoutrestore::picker) {
    p.open = v.open ? -1 : 0;
    p.docked = v.docked ? -1 : 0;
  }
  set_remembered_client(p, v.x1, v.y1, v.x2, v.y2);
  if (!window) return;
  twinrecord& w = window_table[window];
  // Docking goes through the window's own docking, so that the edge and the undocked width it
  // keeps stay right: undocked first, placed, docked again when asked.
  const tpixelrect old_rect = window_rect(window);
  if (w.docked) minimize_window(window);
  const tbordersizes& b = window_border_sizes;
  w.x1 = v.x1 - b.left, w.y1 = v.y1 - b.top, w.x2 = v.x2 + b.right, w.y2 = v.y2 + b.bottom;
  w.workspace = v.workspace;
  if (v.docked) minimize_window(window);
  redraw_desktop_area(old_rect.x1, old_rect.y1, old_rect.x2, old_rect.y2);
  if (!v.open && row.restore != tlayoutrestore::window_only && w.close_proc) w.close_proc();
}

// Opens or closes one panel to match the line just read.
void restore_panel(const tlayoutrow& row) {
  const twindowplacement& p = *row.placement;
  const int32_t window = row_window(row);
  if (p.open) {
    if (!window && row.open) {
      const bool docked = p.docked != 0;
      row.open();
      const int32_t opened = row_window(row);
      if (opened && (window_table[opened].docked != 0) != docked) minimize_window(opened);
    }
  } else if (window && window_table[window].close_proc) {
    window_table[window].close_proc();
  }
}

// The file selector's folder and name, put back on every way out of a command.
// Runs the selector on "*.lay" files in the user's folder; the chosen path ("" when cancelled),
// ".lay" added to a name without a dot.
std::string choose_layout_file(std::string_view title, int32_t open) {
  const std::string caption = std::string("*.lay\t(") + std::string(tr("Layout file"));
  return choose_one_file({.title = title, .open = open != 0, .type_caption = caption, .folder = user_folder.view(),
                          .extension = layout_extension, .extension_when_opening = true});
}

std::string layout_file_name(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string layout_file_text() {
  std::string text = std::string(layout_header) + layout_crlf + layout_crlf;
  for (int32_t k = 0; k < layout_key_count; ++k)
    text += std::string(layout_keys[k]) + "=" + layout_value_text(stored_value(layout_rows[k])) + layout_crlf;
  return text;
}

bool write_layout_file(std::string_view path) { return replace_file_contents(path, layout_file_text()); }

bool apply_layout_file(std::string_view path) {
  if (!settings_load(path)) {
    settings_free();
    return false;
  }
  for (int32_t k = 0; k < layout_key_count; ++k) read_layout_entry(layout_rows[k], settings_get(layout_keys[k]).view());
  settings_free();
  redraw_desktop();
  for (const tlayoutrow& row : layout_rows)
    if (row.restore == tlayoutrestore::panel) restore_panel(row);
  return true;
}

void add_layout_name(std::string_view name) {
  for (const string255& listed : layout_table)
    if (listed.view() == name) return;
  // The list never grows beyond what the start-up reads: a save beyond it writes the file only.
  if (layout_table.size() >= static_cast<size_t>(layout_table_limit)) return;
  layout_table.emplace_back(name);
  std::stable_sort(layout_table.begin(), layout_table.end(),
                   [](const string255& a, const string255& b) { return a.view() < b.view(); });
  layout_count = static_cast<int32_t>(layout_table.size());
}

void savelayout() {
  const tfileselectorkept kept;
  const std::string path = choose_layout_file(tr("Save layout..."), 0);
  if (path.empty()) return;
  if (file_exists(path) && !ask_yes_no(tr("File already exists, are you sure you want to overwrite it ?"))) return;
  if (!write_layout_file(path)) return;
  const std::string name = layout_file_name(path);
  // The name without its last four characters (the extension, whatever it is); a name of four
  // characters or fewer leaves nothing to list.
  if (name.size() > 4) add_layout_name(std::string_view(name).substr(0, name.size() - 4));
}

void loadlayout(int32_t index) {
  if (index < 0 || index > layout_count) {
    redraw_desktop();
    return;
  }
  const tfileselectorkept kept;
  current_layout = index;
  if (index == 0) {
    const std::string path = choose_layout_file(tr("Load layout..."), -1);
    if (!path.empty()) apply_layout_file(path);
    return;
  }
  const std::string name = std::string(layout_table[static_cast<size_t>(index - 1)].view()) + layout_extension;
  if (!apply_layout_file(std::string(system_folder.view()) + "/" + name))
    apply_layout_file(std::string(user_folder.view()) + "/" + name);
}
