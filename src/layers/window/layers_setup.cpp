// The layers unit's set-up (see layers_setup.h): the blend-mode list, the 30 built-in brush-effect
// kinds and the procedure variables of the main loop, the configuration, the colour pop-up and the
// move tool.
#include "layers/window/layers_setup.h"

#include <iterator>

#include "app/config/config_hooks.h"
#include "app/dialogs/dialog_hooks.h"
#include "app/run/main_loop_hooks.h"
#include "gui/dialogs/color_chooser.h"
#include "gui/surface/bitmap.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/clipboard/clipboard_window.h"
#include "layers/selection/movelayer.h"
#include "layers/selection/selection.h"
#include "layers/selection/selection_files.h"
#include "layers/stack/blend_list.h"
#include "layers/stack/layer_commands.h"
#include "layers/stack/layers_hooks.h"
#include "layers/stack/merge.h"
#include "layers/window/eyedropper_picture.h"
#include "layers/window/layer_context_menus.h"
#include "layers/window/layers_window.h"
#include "plugins/host/plugin_tables.h"

namespace {

// The built-in kinds 1..30: an empty name is a separator in the kinds' menus. Flags as bits: 1
// paints in place without a temporary layer; 8, 16, 32, 64, 128 also usable on CMYK, Lab, grey,
// HDR and 16-bit images. The names are the kinds' own; the menus translate them when they show them.
struct tbrushkind {
  const char* name;
  uint32_t flags;
};
constexpr tbrushkind brush_kinds[] = {
    {"Gaussian blur", 1}, {"Unsharp mask", 1}, {"Smear", 65},      {"", 1},          {"Redeye remove", 1},
    {"History brush", 1}, {"", 1},             {"Brush FX", 1},    {"Sponge", 1},    {"Noise", 1},
    {"Diffuse", 1},       {"Fire", 1},         {"Bevel", 1},       {"", 1},          {"Lighten", 1},
    {"Darken", 1},        {"Dodge tool", 64},  {"Color burn", 64}, {"", 1},          {"Colorize", 1},
    {"Desaturate", 1},    {"Texturize", 1},    {"Posterize", 1},   {"Pattern", 1},   {"Colored fire", 1},
    {"Hot wax", 1},       {"", 0},             {"Impressionist", 1}, {"Hair spray", 1}, {"Pixelate", 1}};
static_assert(std::size(brush_kinds) == 30, "30 built-in brush-effect kinds");

void make_brush_kinds() {
  int32_t kind = 0;
  for (const tbrushkind& k : brush_kinds) {
    ++kind;
    if (!brushfx_table[kind]) brushfx_table[kind] = new tbrushfxrecord{};
    else *brushfx_table[kind] = tbrushfxrecord{};
    brushfx_table[kind]->name = k.name;
    brushfx_table[kind]->flags = k.flags;
    brushfx_libraries[kind] = 0;
  }
  brushfx_count = kind;
}

int32_t brush_kind_count() { return brushfx_count; }

int32_t current_clipboard_buffer() { return clipboard_current; }

// A kind with a name; the separators among the built-in kinds have none, and the plug-in
// registry's separator before the library kinds is named "&".
bool brush_kind_named(int32_t kind) {
  if (kind < 1 || kind > brushfx_count || !brushfx_table[kind]) return false;
  const std::string_view name = brushfx_table[kind]->name.view();
  return !name.empty() && name != "&";
}

}  // namespace

void init_proc1() {
  build_blendmode_list();
  make_brush_kinds();
  brushfx_count_hook = brush_kind_count;
  brushfx_named_hook = brush_kind_named;
  pipette_picture = reinterpret_cast<const tbmpimage*>(eyedropper_picture_bmp);
  mergelayer_rect_hook = mergelayer_rect;
  mergedown_hook = mergedown;
  flattenlayers_hook = flattenlayers;
  newlayer_real_hook = newlayer_real;
  layer_tofront_hook = layer_tofront;
  layer_toback_hook = layer_toback;
  duplicatelayer_hook = duplicatelayer_real;
  movelayer_hook = movelayer;
  selection_move_hook = selection_move;
  selectall_hook = selectall;
  deselect_hook = deselect;
  invertselection_hook = invertselection;
  reselect_hook = reselect;
  load_selection_alpha_hook = load_selection_alpha;
  load_selection_mask_hook = load_selection_mask;
  clipboard_watch_hook = clipboard_watch;
  clipboard_import_hook = clipboard_import;
  clipboard_export_hook = clipboard_export;
  clipboard_copy_hook = clipboard_copy;
  // The Layers window's Clipboard tab shows the clipboard window's own list.
  paint_clipboard_list_hook = paint_clipboard_list;
  click_clipboard_list_hook = click_clipboard_list;
  paste_current_buffer_hook = paste_current_buffer;
  paste_current_buffer_newimage_hook = paste_current_buffer_newimage;
  delete_current_buffer_hook = delete_current_buffer;
  clipboard_pastenewimage_hook = clipboard_pastenewimage;
  clipboard_scroll_ptr = &clipboard_scroll;
  clipboard_scroll_max_ptr = &clipboard_scroll_max;
  clipboard_paste_hook = clipboard_paste;
  clipboard_current_hook = current_clipboard_buffer;
  clipboard_bytes_hook = clipboard_bytes;
  layerpanel_opacity_ptr = &layerpanel_opacity;
  layerpanel_blendmode_ptr = &layerpanel_blendmode;
  layerinfo_tab_ptr = &layerinfo_tab;
  layer_popupmenu_hook = layer_popupmenu;
}
