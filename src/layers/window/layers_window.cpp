// The Layers window: opening and closing, the four tabs' controls, the panel rule, the list options
// pop-up and the mouse wheel (see layers_window.h). The layer list's painter is
// layer_list_paint.cpp, its clicks layer_list_click.cpp, the Channel tab channel_list.cpp.
#include "layers/window/layers_window.h"

#include <algorithm>

#include "app/config/settings_layers.h"
#include "app/config/settings_panels.h"
#include "app/run/startup_state.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/stack/blend_list.h"
#include "layers/window/channel_list.h"
#include "layers/window/layer_list_click.h"
#include "layers/window/layer_pictures.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/render_state.h"

// Builds the Layers window from objects on four tabs and keeps the state they share. The blend
// mode, opacity and lock controls change only the layerpanel_ variables; sync_layerpanel, run
// whenever the window is painted, either loads these from the current layer or writes them to it
// with an undo step. The list painters and the mouse wheel share the scroll variables with the
// scroll bars. The Path and Clipboard tabs reach their own units through hooks and pointers, so
// this window does not depend on those units directly.
int32_t layerinfo_tab = 1;
int32_t layerlist_scroll = 0;
int32_t layerlist_scrollmax = 0;
int32_t layerlist_thumb_w = 0;
int32_t layerlist_thumb_h = 0;
// The panel's working values, which the controls are bound to. They reach the layer only through
// sync_layerpanel.
int32_t layerpanel_blendmode = 1;
int32_t layerpanel_opacity = 100;
int32_t layerpanel_locks = 0;
// These three tell which layer the working values were taken from. The random_id catches a
// different layer that has come to stand at the same index of the same image.
int32_t layerpanel_image = 0;
int32_t layerpanel_layer = 0;
int32_t layerpanel_layerid = 0;

void (*paint_pathlist_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
void (*click_pathlist_hook)(int32_t x, int32_t y) = nullptr;
void (*open_svgpath_hook)(int32_t x, int32_t y) = nullptr;
void (*export_svgpath_hook)(int32_t x, int32_t y) = nullptr;
void (*stroke_path_menu_hook)(int32_t x, int32_t y) = nullptr;
void (*path_to_selection_hook)(int32_t x, int32_t y) = nullptr;
// While a scroll pointer is nil, the accessors below use no_scroll and no_scroll_max instead.
int32_t* pathlist_scroll_ptr = nullptr;
int32_t* pathlist_scrollmax_ptr = nullptr;
void (*paint_clipboard_list_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
void (*click_clipboard_list_hook)(int32_t x, int32_t y) = nullptr;
void (*paste_current_buffer_hook)() = nullptr;
void (*paste_current_buffer_newimage_hook)() = nullptr;
void (*delete_current_buffer_hook)() = nullptr;
int32_t* clipboard_scroll_ptr = nullptr;
int32_t* clipboard_scroll_max_ptr = nullptr;

namespace {

constexpr int32_t window_width = 200, window_height = 168;
constexpr int32_t window_flags = 0x10F;  // close button, resizable, minimise, tool window, right clicks
constexpr int32_t wheel_step = 30;

// While the path and clipboard units are not there their tabs scroll nothing of their own.
int32_t no_scroll = 0, no_scroll_max = 0;
// Returns a reference, so that layerinfo_keys changes the other unit's own variable.
int32_t& path_scroll() { return pathlist_scroll_ptr ? *pathlist_scroll_ptr : no_scroll; }
int32_t& path_scroll_max() { return pathlist_scrollmax_ptr ? *pathlist_scrollmax_ptr : no_scroll_max; }
int32_t& clip_scroll() { return clipboard_scroll_ptr ? *clipboard_scroll_ptr : no_scroll; }
int32_t& clip_scroll_max() { return clipboard_scroll_max_ptr ? *clipboard_scroll_max_ptr : no_scroll_max; }

// The window is given these fixed procedures rather than the hooks' values, so a hook is looked up
// at each call and may be filled after the window was opened.
void paint_pathlist(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { call_hook(paint_pathlist_hook, x1, y1, x2, y2); }
void click_pathlist(int32_t x, int32_t y) { call_hook(click_pathlist_hook, x, y); }
void open_svgpath(int32_t x, int32_t y) { call_hook(open_svgpath_hook, x, y); }
void export_svgpath(int32_t x, int32_t y) { call_hook(export_svgpath_hook, x, y); }
void stroke_path_menu(int32_t x, int32_t y) { call_hook(stroke_path_menu_hook, x, y); }
void path_to_selection(int32_t x, int32_t y) { call_hook(path_to_selection_hook, x, y); }
void paint_clipboard_list(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  call_hook(paint_clipboard_list_hook, x1, y1, x2, y2);
}
void click_clipboard_list(int32_t x, int32_t y) { call_hook(click_clipboard_list_hook, x, y); }
// The hook takes no position; the two unused parameters are there to fit tmouseareaproc.
void clickedclip_paste(int32_t, int32_t) { call_hook(paste_current_buffer_hook); }
void clickedclip_newimage(int32_t, int32_t) { call_hook(paste_current_buffer_newimage_hook); }
void clickedclip_delete(int32_t, int32_t) { call_hook(delete_current_buffer_hook); }

// A picture that is not available is left out, while the button's mouse area and tip still work.
void add_picture(int32_t x, int32_t y, const char* name) {
  if (const tbmpimage* p = layer_picture(name)) add_bitmap(x, y, p);
}

// A button of a tab: its mouse area, its picture and its tip.
struct tlayerbutton {
  // Negative coordinates are measured from the right edge, and in y from the bottom, so the
  // buttons keep their place when the window grows.
  int32_t x1, x2, picture_x, picture_y;
  const char* picture;
  const char* tip;
  tmouseareaproc proc;
};

const tlayerbutton layer_buttons[] = {
    {-134, -116, -133, -18, "lock", "Lock", clickedlayer_lock},
    {-116, -98, -115, -18, "effects", "Live effects", clickedlayer_effect},
    {-98, -80, -97, -18, "adjust", "Adjustment layer", clickedlayer_adjust},
    {-80, -62, -79, -18, "mask", "Layer mask", clickedlayer_mask},
    {-57, -39, -56, -19, "new_page", "New layer", clickedlayer_new},
    {-39, -21, -38, -19, "two_pages", "Duplicate layer", clickedlayer_duplicate},
    {-21, -3, -20, -19, "deleted_page", "Delete layer", clickedlayer_delete},
};

const tlayerbutton clipboard_buttons[] = {
    {138, 156, 139, -19, "new_page", "Paste current buffer to active image", clickedclip_paste},
    {156, 174, 157, -19, "two_pages", "Paste current buffer as new image", clickedclip_newimage},
    {174, 192, 175, -19, "deleted_page", "Delete current buffer", clickedclip_delete},
};

void add_buttons(const tlayerbutton* buttons, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const tlayerbutton& b = buttons[i];
    // Area and tip share one height, -19 to -2; only the picture has its own y.
    add_mouse_area(b.x1, -19, b.x2, -2, b.proc);
    add_picture(b.picture_x, b.picture_y, b.picture);
    add_tip(b.x1, -19, b.x2, -2, tr(b.tip));
  }
}

constexpr const char* list_help =
    "Click on layer to activate it for work.;"
    "Click on mask/layer preview to edit mask/layer.;"
    "Click on \"eye\" icon to enable/disable layer.;"
    "Shift-click on mask preview to enable/disable mask.;"
    "Ctrl-click on mask/layer preview to load selection.";

void add_layer_tab(int32_t w) {
  add_title_tab(tr("Layer"), &layerinfo_tab);
  add_picture(-14, 2, "options");
  add_mouse_area(-14, 2, -2, 14, layermenu);
  add_separator(0, -1, -23);
  // sync_layerpanel draws nothing. It is registered as a paint area so that it runs at each
  // repaint, which is how changed controls reach the layer.
  add_paint_area(114, 22, 131, 39, sync_layerpanel);
  add_mouse_area(114, 22, 131, 39, toggle_lock_transparency);
  add_dropdown(3, 22, 102, 39, blendmode_list, &layerpanel_blendmode);
  add_tip(3, 22, 102, 39, tr("Blend mode, use Shift+Plus and Shift+Minus to change"));
  // The slider and the edit field below share one variable. The field sets no limits here, so
  // sync_layerpanel clamps the value before it is stored.
  add_int_slider_callback(109, -43, 28, &layerpanel_opacity, 0, 100, layerpanel_opacity_changed, 0);
  add_edit(-34, 23, -4, 38, &layerpanel_opacity, ef_int32);
  add_tip(109, 26, -43, 35, tr("Layer opacity"));
  // With a scroll bar width of 13 the list ends at -19 and the bar begins at -17, so they do not
  // touch.
  add_paint_area(3, 43, -6 - w, -27, paint_layerlist);
  add_mouse_area(3, 43, -6 - w, -27, click_layerlist);
  add_tip(3, 43, 60, -27, tr(list_help));
  add_scrollbar(-4 - w, 43, -4, -27, &layerlist_scroll, 0, &layerlist_scrollmax);
  add_buttons(layer_buttons, std::size(layer_buttons));
}

void add_path_tab(int32_t w) {
  add_title_tab(tr("Path"), &layerinfo_tab);
  add_paint_area(3, 22, -18, -27, paint_pathlist);
  add_mouse_area(3, 22, -18, -27, click_pathlist);
  // The addresses are taken once, when the window is built. pathlist_scroll_ptr and
  // pathlist_scrollmax_ptr must be set before that, or the bar stays tied to the substitutes.
  add_scrollbar(-4 - w, 22, -4, -27, &path_scroll(), 0, &path_scroll_max());
  add_separator(0, -1, -23);
  add_mouse_area(3, -19, 21, -2, open_svgpath);
  add_picture(4, -19, "svg_import");
  add_tip(2, -19, 20, -2, tr("Import path from SVG"));
  add_mouse_area(23, -19, 41, -2, export_svgpath);
  add_picture(24, -19, "svg_export");
  add_tip(22, -19, 40, -2, tr("Export path to SVG"));
  add_mouse_area(59, -19, 77, -2, stroke_path_menu);
  add_picture(60, -22, "stroke_path");
  add_tip(59, -19, 77, -2, tr("Stroke path"));
  add_mouse_area(84, -19, 102, -2, path_to_selection);
  add_picture(85, -18, "mask");
  add_tip(84, -19, 102, -2, tr("Path to selection"));
  add_tip(109, -19, 127, -2, tr("Fill path"));
  add_picture(139, -19, "new_page");
  add_picture(157, -19, "two_pages");
  add_picture(175, -19, "deleted_page");
  add_tip(-57, -19, -39, -2, tr("New path"));
  add_tip(-39, -19, -21, -2, tr("Duplicate path"));
  add_tip(-21, -19, -3, -2, tr("Delete path"));
}

void add_clipboard_tab(int32_t w) {
  add_title_tab(tr("Clipboard"), &layerinfo_tab);
  add_paint_area(3, 22, -18, -27, paint_clipboard_list);
  add_mouse_area(3, 22, -18, -27, click_clipboard_list);
  add_scrollbar(-4 - w, 22, -4, -27, &clip_scroll(), 0, &clip_scroll_max());
  add_separator(0, -1, -23);
  add_buttons(clipboard_buttons, std::size(clipboard_buttons));
}

// Commands can run while the window is closed, so the redraw asks first.
void redraw_layers_window() {
  if (window_in_use(layers_window)) redraw_window(layers_window);
}

}  // namespace

void openlayerinfo() {
  if (layers_window != 0 && window_in_use(layers_window)) {
    if (window_table[layers_window].docked) minimize_window(layers_window);
    return;
  }
  layerinfo_tab = 1;
  const twindowplacement& p = layer_window_placement;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // A remembered corner of 0,0 counts as no remembered place, and the window then goes to the
  // lower right: a screen 1920 wide gives x2 = 1914 and x1 = 1714. From a remembered place only
  // the corner and the height are used, the height being at least 168.
  if (p.x1 != 0 || p.y1 != 0) {
    x1 = p.x1;
    y1 = p.y1;
    x2 = x1 + window_width;
    y2 = std::max(p.y2, y1 + window_height);
  } else {
    x2 = screen_width - 1 - 5;
    x1 = x2 - window_width;
    y2 = desktop_area.y2 - 5;
    y1 = y2 - window_height;
  }
  keep_on_desktop(x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, tr("Layers"), window_flags);
  // On failure layers_window and the placement record keep their values.
  if (window == 0) return;
  layers_window = window;
  twinrecord& w = window_table[window];
  // The remembered workspace counts only while the program starts; a window opened later is not
  // moved to it.
  if (starting_up) w.workspace = p.workspace;
  w.close_proc = closelayerinfo;
  w.key_proc = layerinfo_keys;
  // Equal minimum and maximum leave only the height to the user. The + 1 is there because x2 is
  // inclusive: x1 + 200 makes 201 pixels.
  w.min_width = w.max_width = window_width + 1 + window_border_sizes.left + window_border_sizes.right;
  w.min_height = window_height + 1 + window_border_sizes.top + window_border_sizes.bottom;

  const int32_t sw = layers_scrollbar_width();
  begin_objects();
  // The order of the tabs gives their numbers in layerinfo_tab: 1 Layer, 2 Channel, 3 Path, 4
  // Clipboard. layerinfo_keys relies on them.
  add_layer_tab(sw);
  add_title_tab(tr("Channel"), &layerinfo_tab);
  add_paint_area(3, 23, -4, -4, updatechannelinfo);
  add_mouse_area(3, 23, -4, -4, click_channellist);
  add_path_tab(sw);
  add_clipboard_tab(sw);
  end_objects(window);
  layer_window_placement.open = -1;
  layer_window_placement.window = window;
  show_window(window);
}

void closelayerinfo() {
  // The number is out of date when its window is no longer in use; it is only cleared, and no
  // placement is read from it.
  if (!window_in_use(layers_window)) {
    layers_window = 0;
    return;
  }
  // The placement must be read before close_window, while the window still exists.
  remember_window_placement(layer_window_placement, layers_window);
  close_window(layers_window);
  layers_window = 0;
}

tmenurecord* build_layermenu() {
  // The submenu is built first, with base 100, so its items get the ids 101 and 102; the main menu
  // starts from 0 and its first item is 1. layermenu_choose depends on these numbers, so adding or
  // moving an item means changing both.
  new_menu_base(100);
  add_check_item(tr("Soft light"), layer_selectedcolor == 1, 0);
  add_check_item(tr("Solid color"), layer_selectedcolor == 2, 0);
  tmenurecord* active = get_current_menu();
  new_menu_base(0);
  add_check_item(tr("Layer preview"), layer_preview != 0, 0);
  add_menu_item("", mi_separator);
  add_submenu(tr("Active layer"), active, 0);
  return get_current_menu();
}

void layermenu_choose(int32_t id) {
  switch (id) {
    // On is stored as -1, so readers test for nonzero and not for 1.
    case 1: layer_preview = layer_preview ? 0 : -1; break;
    case 101: layer_selectedcolor = 1; break;
    case 102: layer_selectedcolor = 2; break;
    default: break;
  }
}

void layermenu(int32_t, int32_t) {
  layermenu_choose(panel_menu_at_mouse(build_layermenu()));
  redraw_layers_window();
}

void layerinfo_keys(int32_t, int32_t key) {
  if (key == -1 || key == -2) {
    // One wheel step is 30 pixels, the height of a layer row. Only the list of the tab in front
    // moves.
    const int32_t step = key == -2 ? wheel_step : -wheel_step;
    if (layerinfo_tab == 1) layerlist_scroll += step;
    if (layerinfo_tab == 3) path_scroll() += step;
    if (layerinfo_tab == 4) clip_scroll() += step;
  }
  // The maximum can be negative when a list fits its area. With a maximum of -10 the min gives -10
  // and the max brings it back to 0; std::clamp would not allow such a range.
  layerlist_scroll = std::max(0, std::min(layerlist_scroll, layerlist_scrollmax));
  path_scroll() = std::max(0, std::min(path_scroll(), path_scroll_max()));
  clip_scroll() = std::max(0, std::min(clip_scroll(), clip_scroll_max()));
  redraw_layers_window();
}

int32_t layers_scrollbar_width() {
  const int32_t w = scrollbar_v_knob ? image_buffer_width(scrollbar_v_knob) - 1 : 0;
  // 13 is used when the skin has no knob picture or one no more than a pixel wide.
  return w > 0 ? w : 13;
}

int32_t transparency_to_opacity(int32_t transparency) { return transparency_to_percent(transparency); }

// Three cases: without a layer the panel shows defaults; for another layer than last time it loads
// that layer's values, which then compare equal, so switching layers writes nothing; for the same
// layer a difference counts as the user's change and is stored. Code that changes these properties
// on the current layer must therefore keep the layerpanel_ values in step, or the old ones are
// written back at the next repaint.
void sync_layerpanel(int32_t, int32_t, int32_t, int32_t) {
  const int32_t image = current_image;
  timagerecord* rec = image > 0 ? image_record(image) : nullptr;
  tlayerrecord* layer = rec ? image_layer(image, rec->current_layer) : nullptr;
  if (!layer) {
    layerpanel_image = image;
    layerpanel_blendmode = 1;
    layerpanel_opacity = 100;
    layerpanel_locks = 0;
    layerpanel_layer = 0;
    layerpanel_layerid = 0;
    return;
  }
  if (image != layerpanel_image || rec->current_layer != layerpanel_layer || layer->random_id != layerpanel_layerid) {
    layerpanel_image = image;
    layerpanel_layer = rec->current_layer;
    layerpanel_blendmode = layer->blend_mode;
    layerpanel_opacity = transparency_to_opacity(layer->transparency);
    layerpanel_locks = layer->locks;
    layerpanel_layerid = layer->random_id;
  }
  // Opacity is compared in percent, so a transparency between two whole percents is not rounded
  // merely by being shown.
  if (layer->blend_mode == layerpanel_blendmode && transparency_to_opacity(layer->transparency) == layerpanel_opacity &&
      layer->locks == layerpanel_locks)
    return;
  // The undo step is taken before the layer changes, and without one the layer is left as it was.
  if (!undo_add(image, rec->current_layer, 17, tr("Layer properties"))) return;
  layerpanel_opacity = std::clamp(layerpanel_opacity, 0, 100);
  layer->blend_mode = layerpanel_blendmode;
  layer->transparency = percent_to_transparency(layerpanel_opacity);
  // When the locks may not be changed, the panel takes back the layer's own, so the same
  // difference does not come up at each repaint.
  if (layer->locks & lock_changeable)
    layer->locks = layerpanel_locks;
  else
    layerpanel_locks = layer->locks;
  rec->modified = -1;
  stamp_image_change(*rec);
  invalidate_image(image);
}

// Only asks for the image to be drawn again; the new value is stored by sync_layerpanel.
void layerpanel_opacity_changed() {
  if (current_image > 0 && image_record(current_image)) invalidate_image(current_image);
}

void toggle_lock_transparency(int32_t, int32_t) {
  if (current_image <= 0 || !image_record(current_image)) return;
  // Flips the panel's bit alone. The redraw that follows runs sync_layerpanel, which compares it
  // with the layer and stores it.
  layerpanel_locks ^= lock_transparency;
  redraw_layers_window();
}
