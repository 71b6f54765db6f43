// The program entry's hand-over to the start-up (see program_handover.h).
#include "menu/program_handover.h"

#include "app/config/config_hooks.h"
#include "app/resources/brushes.h"
#include "app/resources/fonts.h"
#include "app/resources/gradients.h"
#include "app/resources/keyboard_layouts.h"
#include "app/resources/library_lists.h"
#include "app/resources/mixers.h"
#include "app/resources/patterns.h"
#include "app/resources/styles.h"
#include "app/resources/swatches.h"
#include "app/resources/templates.h"
#include "app/resources/units.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/startup_hooks.h"
#include "commands/commands_setup.h"
#include "commands/newimage.h"
#include "gui/interaction/line_edit.h"
#include "layers/flips.h"
#include "layers/layer_commands.h"
#include "layers/layer_properties.h"
#include "layers/layers_setup.h"
#include "layers/merge.h"
#include "menu/menu_commands.h"
#include "menu/menubar.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "render/canvas/render_setup.h"
#include "render/canvas/view_settings.h"
#include "render/compositor/compositor_setup.h"
#include "tools/dispatch/tools_setup.h"
#include "tools/text/spelling.h"

namespace {

// The resource libraries, their loaders in start-up order and the routines other units call.
void hand_over_resource_libraries() {
  startup_hooks.init_brushes = init_brushes;
  startup_hooks.init_mixers = init_mixers;
  startup_hooks.init_units = init_units;
  startup_hooks.init_gradients = init_gradients;
  startup_hooks.init_swatches = init_swatches;
  startup_hooks.init_patterns = init_patterns;
  startup_hooks.init_fonts_dir = init_fonts_dir;
  startup_hooks.init_skins = init_skins;
  startup_hooks.init_templates = init_templates;
  startup_hooks.init_layouts = init_layouts;
  startup_hooks.init_keyboard_layouts = init_keyboard_layouts;
  startup_hooks.init_styles = init_styles;
  startup_hooks.follow_active_colors = refresh_gradient_colors;
  brush_size_step_hook = brush_size_step;
  brush_hardness_step_hook = brush_hardness_step;
  unit_info_hook = unit_info;
  recent_fonts_menu_hook = make_recent_fonts_menu;
  add_recent_font_hook = add_recent_font;
  recent_font_caption_hook = recent_font_caption;
}

// The image commands' set-up and the New image dialog; the menu bar's layout, tracking and hot
// keys, and its shortcut words (before the texts are translated, so they keep their built-in
// values).
void hand_over_commands_and_menus() {
  startup_hooks.init_proc2 = commands_setup;
  startup_hooks.image_new = image_new;
  startup_hooks.menubar_layout = menubar_layout;
  mainmenu_init();
  menubar_track_hook = menubar_track;
  menubar_hotkey_hook = menubar_hotkey;
  menubar_titles_rect_hook = menubar_titles_rect;
  shortcut_words_hook = menubar_shortcut_words;
}

// The layers unit: its set-up (which fills the main loop's layer hooks) and the menus' layer
// commands.
void hand_over_layers() {
  startup_hooks.init_proc1 = init_proc1;
  tmenucommands& c = menu_commands;
  c.newlayer = newlayer;
  c.duplicatelayer_real = duplicatelayer_real;
  c.deletelayer = deletelayer;
  c.layer_properties = layer_properties;
  c.layer_forward = layer_forward;
  c.layer_backward = layer_backward;
  c.layer_align = layer_align;
  c.mergedown = mergedown;
  c.image_flip_horiz = image_flip_horiz;
  c.image_flip_vert = image_flip_vert;
  c.transform_flip_horiz = transform_flip_horiz;
  c.transform_flip_vert = transform_flip_vert;
}

// The plug-in host: its set-up and the registration of the plug-ins with the web output types.
void hand_over_plugin_host() {
  startup_hooks.plugin_image_table_setup = plugin_host_setup;
  startup_hooks.register_plugins = register_plugins;
  startup_hooks.build_web_formats = build_web_formats;
}

}  // namespace

void hand_over_to_startup() {
  hand_over_layers();
  startup_hooks.render_setup = render_setup;
  startup_hooks.render_road_setup = render_road_setup;
  hand_over_resource_libraries();
  hand_over_plugin_host();
  startup_hooks.spellcheck_init = spellcheck_init;
  hand_over_commands_and_menus();
  tools_setup();
}
