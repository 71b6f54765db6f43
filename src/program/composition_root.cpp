// The program's composition root: the one place that fills the hooks lower units leave to higher
// ones (see composition_root.h).
#include "program/composition_root.h"

#include "app/config/config_hooks.h"
#include "app/dialogs/bug_report.h"
#include "app/dialogs/dialog_hooks.h"
#include "app/dialogs/dialogs_setup.h"
#include "app/dialogs/library_popups.h"
#include "app/dialogs/preferences.h"
#include "app/dialogs/system_info.h"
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
#include "adjust/tones/adjust_layers.h"
#include "adjust/styles/adjust_setup.h"
#include "adjust/tones/auto_corrections.h"
#include "adjust/tones/channel_gains.h"
#include "adjust/color/channel_invert.h"
#include "adjust/color/channel_mixer.h"
#include "adjust/color/channel_split.h"
#include "adjust/color/cm_dialogs.h"
#include "adjust/tones/histogram.h"
#include "adjust/styles/liveeffect_render.h"
#include "adjust/styles/layer_styles.h"
#include "adjust/styles/liveeffects_editor.h"
#include "adjust/color/replace_color.h"
#include "adjust/tones/tones.h"
#include "adjust/color/variations.h"
#include "color/color_engine.h"
#include "color/color_setup.h"
#include "color/document_convert.h"
#include "color/image_mgmt.h"
#include "color/lab_float_transform.h"
#include "commands/autocrop.h"
#include "commands/animation.h"
#include "commands/commands_defaults.h"
#include "commands/commands_setup.h"
#include "commands/crop.h"
#include "commands/duplicate_image.h"
#include "commands/image_info.h"
#include "commands/image_size.h"
#include "commands/rotate90.h"
#include "commands/rotate_angle.h"
#include "commands/newimage.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/effect_runner.h"
#include "effects/runner/effects_setup.h"
#include "effects/runner/repeat_list.h"
#include "formats/native/gv_format.h"
#include "formats/jpeg/jpeg_format.h"
#include "formats/png/png_format.h"
#include "formats/tiff/tiff_format.h"
#include "formats/hdr/hdr_format.h"
#include "formats/psd/psd_format.h"
#include "formats/bmp/bmp_format.h"
#include "formats/gif/gif_format.h"
#include "formats/misc/misc_format.h"
#include "formats/pcx/pcx_format.h"
#include "formats/small/small_format.h"
#include "formats/tga/tga_format.h"
#include "formats/netpbm/netpbm_format.h"
#include "gui/interaction/line_edit.h"
#include "image/undo/undo_store.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/clipboard/clipboard_window.h"
#include "layers/selection/colorrange.h"
#include "layers/selection/layer_masks.h"
#include "layers/selection/selection.h"
#include "layers/selection/selection_files.h"
#include "layers/stack/flips.h"
#include "layers/stack/layer_commands.h"
#include "layers/stack/layer_properties.h"
#include "layers/stack/merge.h"
#include "layers/window/layer_context_menus.h"
#include "layers/window/layers_setup.h"
#include "layers/window/layers_window.h"
#include "menu/menu_commands.h"
#include "menu/menubar.h"
#include "menu/saved_palettes.h"
#include "panels/colors/colors_window.h"
#include "panels/windows/navigator.h"
#include "panels/windows/about_box.h"
#include "panels/windows/layouts.h"
#include "panels/windows/panels_setup.h"
#include "panels/windows/tooloptions.h"
#include "panels/windows/workspaces.h"
#include "plugins/files/backups.h"
#include "plugins/files/file_hooks.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_save.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "render/canvas/render_setup.h"
#include "render/canvas/view_settings.h"
#include "render/compositor/compositor_setup.h"
#include "render/overlays/guides.h"
#include "render/overlays/view_dialogs.h"
#include "tools/dispatch/dispatch_hooks.h"
#include "tools/dispatch/tools_setup.h"
#include "tools/text/text_edit_mode.h"
#include "tools/text/text_tool_setup.h"
#include "tools/text/spelling.h"
#include "services/devices/devices_setup.h"
#include "services/gallery/gallery_dialog.h"
#include "services/gallery/gallery_settings.h"
#include "services/help/assistant.h"
#include "services/import/import_setup.h"
#include "services/online/online_setup.h"
#include "services/print/print_setup.h"
#include "services/web/web_setup.h"

namespace {

// The Edit menu's "Buffers" list over the clipboard's buffers.
int32_t clipboard_buffer_count() { return clipboard_count; }
// The false return leaves out untouched, so a caller has to test the result before it reads a
// field. The range check on n is left to clipboard_buffer, whose null result is the sole sign of a
// bad number here.
bool clipboard_menu_buffer(int32_t n, tmenuclipboard& out) {
  const tclipboardrecord* b = clipboard_buffer(n);
  if (!b) return false;
  out.name = b->name.view();
  out.color_model = b->model;
  out.bytes_per_channel = b->bytes_per_channel;
  out.width = b->width;
  out.height = b->height;
  return true;
}
// A number without a buffer is ignored, so clipboard_current keeps its earlier value and no
// refresh runs. A choice made from a menu entry whose buffer has since gone therefore changes
// nothing.
void clipboard_choose(int32_t n) {
  if (!clipboard_buffer(n)) return;
  // Stored before the refresh, so that clipboard_refresh already finds the new choice. With the
  // two lines swapped it would still work from the previous one.
  clipboard_current = n;
  clipboard_refresh();
}

// The resource libraries, their loaders in start-up order and the routines other units call.
void hand_over_resource_libraries() {
  // These lines store the loaders without running them. The order in which the libraries load is
  // decided where start-up calls the fields, so moving a line here does not change it.
  startup_hooks.init_brushes = init_brushes;
  startup_hooks.init_mixers = init_mixers;
  startup_hooks.init_units = init_units;
  startup_hooks.init_gradients = init_gradients;
  startup_hooks.init_swatches = init_swatches;
  startup_hooks.init_patterns = init_patterns;
  startup_hooks.init_fonts_dir = init_fonts_dir;
  startup_hooks.start_font_scan = start_font_scan;
  startup_hooks.init_skins = init_skins;
  startup_hooks.init_templates = init_templates;
  startup_hooks.init_layouts = init_layouts;
  startup_hooks.init_keyboard_layouts = init_keyboard_layouts;
  startup_hooks.init_styles = init_styles;
  // The field and the routine have different names: a call of follow_active_colors ends up in
  // refresh_gradient_colors, in the gradients library.
  startup_hooks.follow_active_colors = refresh_gradient_colors;
  // From here on the targets are separate hook variables instead of startup_hooks fields. To find
  // who uses one of them, search for the hook's own name.
  brush_size_step_hook = brush_size_step;
  brush_hardness_step_hook = brush_hardness_step;
  unit_info_hook = unit_info;
  recent_fonts_menu_hook = make_recent_fonts_menu;
  add_recent_font_hook = add_recent_font;
  recent_font_caption_hook = recent_font_caption;
}

// The image commands' set-up, the New image dialog and the geometry commands; the menu bar's layout, tracking and hot
// keys, and its shortcut words (before the texts are translated, so they keep their built-in
// values).
void hand_over_commands_and_menus() {
  // Of the four numbered set-ups this is the one whose routine has a different name: init_proc2
  // leads to commands_setup, while init_proc1, init_proc3 and init_proc4 lead to routines called
  // the same.
  startup_hooks.init_proc2 = commands_setup;
  startup_hooks.image_new = image_new;
  // It has to be a reference. The assignments below go into the shared menu_commands table, and
  // with a plain copy they would be lost when this function returns.
  tmenucommands& c = menu_commands;
  c.crop_image = crop_image;
  c.crop_image_auto = crop_image_auto;
  c.crop_layer = crop_layer;
  c.image_rotate_left = image_rotate_left;
  c.image_rotate_right = image_rotate_right;
  c.image_rotate = image_rotate;
  c.transform_resize = transform_resize;
  c.transform_rotate = transform_rotate;
  c.transform_rotate_left = transform_rotate_left;
  c.transform_rotate_right = transform_rotate_right;
  // The address is handed over instead of the present value, so whoever reads through the pointer
  // later finds the mode as it is at that moment.
  c.animation_preview_mode = &animation_preview_mode;
  c.duplicateimage = duplicateimage;
  c.image_information = image_information;
  c.image_countcolors = image_countcolors;
  c.convert_image_anim = convert_image_anim;
  c.frame_timing = frame_timing;
  c.duplicateanimation = duplicateanimation;
  c.openanimationcontrols = openanimationcontrols;
  c.closeanimationcontrols = closeanimationcontrols;
  startup_hooks.menubar_layout = menubar_layout;
  // Unlike the assignments around it, this call runs its code at once, during the hand-over and
  // before start-up has called one of the stored routines. It must not depend on work that those
  // routines do later.
  mainmenu_init();
  menubar_track_hook = menubar_track;
  menubar_hotkey_hook = menubar_hotkey;
  menubar_titles_rect_hook = menubar_titles_rect;
  shortcut_words_hook = menubar_shortcut_words;
}

// The layers unit: its set-up (which fills the main loop's layer hooks) and the menus' layer
// commands.
void hand_over_layers() {
  // Stored, not called. The main loop's layer hooks that init_proc1 fills stay as they are until
  // start-up runs it, whereas the menu commands below are in place as soon as this function
  // returns.
  startup_hooks.init_proc1 = init_proc1;
  tmenucommands& c = menu_commands;
  c.clipboard_pastenewimage = clipboard_pastenewimage;
  // This field and the next two get the small adapters from the top of the file. They turn the
  // clipboard's globals and records into the menu's own tmenuclipboard, so the menu code needs no
  // knowledge of tclipboardrecord.
  c.clipboard_count = clipboard_buffer_count;
  c.clipboard_buffer = clipboard_menu_buffer;
  c.clipboard_choose = clipboard_choose;
  c.paint_clipboard_entry = paint_clipboard_entry;
  c.newlayer = newlayer;
  c.duplicatelayer_real = duplicatelayer_real;
  c.deletelayer = deletelayer;
  c.layer_properties = layer_properties;
  c.layer_forward = layer_forward;
  c.layer_backward = layer_backward;
  c.layer_align = layer_align;
  c.mergedown = mergedown;
  // The compiler rejects a routine whose signature does not fit its field, but it cannot notice
  // two routines of the same signature that were exchanged. Check the names on both sides when
  // adding or moving a line, above all in pairs such as horiz and vert.
  c.image_flip_horiz = image_flip_horiz;
  c.image_flip_vert = image_flip_vert;
  c.transform_flip_horiz = transform_flip_horiz;
  c.transform_flip_vert = transform_flip_vert;
  c.addlayermask = addlayermask;
  c.addlayermask_selection = addlayermask_selection;
  c.removelayermask = removelayermask;
  c.applylayermask = applylayermask;
  c.invertlayermask = invertlayermask;
  c.savelayermask = savelayermask;
  c.loadlayermask = loadlayermask;
  c.load_selection_mask = load_selection_mask;
  c.selectcolorrange = selectcolorrange;
  c.load_selection_alpha = load_selection_alpha;
  c.selection_from_slice = selection_from_slice;
  c.save_selection_alpha = save_selection_alpha;
  c.load_selection = load_selection;
  c.save_selection = save_selection;
  c.selection_flip_horiz = selection_flip_horiz;
  c.selection_flip_vert = selection_flip_vert;
  c.selection_smooth = selection_smooth;
  c.selection_grow = selection_grow;
  c.selection_shrink = selection_shrink;
  c.selection_align = selection_align;
  c.openlayerinfo = openlayerinfo;
  c.closelayerinfo = closelayerinfo;
  // The canvas's right click opens the layers unit's document menu.
  layer_popupmenu2_hook = layer_popupmenu2;
}

// The plug-in host: its set-up, the built plug-ins and the registration of the plug-ins with the
// web output types.
void hand_over_plugin_host() {
  // The names differ here too: start-up knows this step as plugin_image_table_setup, and the
  // routine behind it is the host's plugin_host_setup.
  startup_hooks.plugin_image_table_setup = plugin_host_setup;
  startup_hooks.register_plugins = register_plugins;
  startup_hooks.build_web_formats = build_web_formats;
  // Each format's register routine goes into its own named field and is not run here. The order of
  // these lines therefore says nothing about the order in which the formats get registered.
  builtin_plugins.gv = gv_register;
  builtin_plugins.png = png_register;
  builtin_plugins.jpeg = jpeg_register;
  builtin_plugins.tiff = tiff_register;
  builtin_plugins.psd = psd_register;
  builtin_plugins.bmp = bmp_register;
  builtin_plugins.gif = gif_register;
  builtin_plugins.pcx = pcx_register;
  builtin_plugins.tga = tga_register;
  builtin_plugins.xx = xx_register;
  builtin_plugins.hdr = hdr_register;
  // This is the routine itself being stored, not a call of it. It and the next line go to
  // startup_hooks because they are steps of the HDR support and not registrations of a plug-in.
  startup_hooks.set_hdr_warning_hook = set_hdr_warning_hook;
  startup_hooks.prepare_hdr_library = start_openexr_load;
  builtin_plugins.miscie = misc_register;
  builtin_plugins.pat = pat_register;
  builtin_plugins.pcd = pcd_register;
  builtin_plugins.gtx = gtx_register;
  builtin_plugins.anibrush = anibrush_register;
  builtin_plugins.ras = ras_register;
  builtin_plugins.sgi = sgi_register;
  builtin_plugins.wbmp = wbmp_register;
  builtin_plugins.scx = scx_register;
}

// The effect runner: the idle task "ThreadEffects", the main loop's hooks (effects_setup), and what
// the menus read and run of it.
void hand_over_effects() {
  startup_hooks.thread_effects = thread_effects;
  // Runs at once, so the main loop's effect hooks are filled during the hand-over. The layers and
  // the adjustments differ: their set-ups are stored as init_proc1 and init_proc3 and wait for
  // start-up.
  effects_setup();
  menu_commands.repeat_newest = repeat_newest;
  // The address is stored, so the menus see later changes of effect_image and not the value it had
  // during the hand-over. The same holds for last_effect_category below.
  menu_commands.effect_target_image = &effect_image;
  menu_commands.effect_preview_run = &preview_effect;
  menu_commands.effect_explorer_category = &last_effect_category;
}

// The counts and lists that System information and the Preferences read from the plug-in host and
// the spell checker.
void hand_over_report_counts() {
  // The lambdas here capture nothing and read the globals each time they are called. The figures
  // are those of the moment of the call, so plug-ins registered after the hand-over are counted as
  // well.
  effect_counts_hook = [](int32_t& registered, int32_t& loaded) {
    registered = plugin_effect_count;
    loaded = 0;
    // The effect table is used from 1 up to and including plugin_effect_count. An empty entry, or
    // one without a library, still counts as registered but not as loaded: with three entries of
    // which the second has no library, the result is registered 3 and loaded 2.
    for (int32_t i = 1; i <= plugin_effect_count; ++i)
      if (plugin_effects[i] && plugin_effects[i]->library) ++loaded;
  };
  file_format_count_hook = [] { return plugin_format_count; };
  // The size is converted to the 32-bit signed type that the entry hook below uses for n, so a
  // caller can loop from 1 to this count.
  dictionary_count_hook = [] { return static_cast<int32_t>(spell_languages.size()); };
  // The look-up takes two steps: n selects a language, and that language's dictionary number
  // selects the dictionary that supplies the code. For n = 2 and a dictionary number of 1 it reads
  // spell_languages[1] and then spell_dictionaries[0].
  dictionary_entry_hook = [](int32_t n, string255& code, string255& display_name) {
    // Both results are emptied before the range check, so a number outside the list gives two
    // empty strings and never the text left from an earlier call.
    code.clear();
    display_name.clear();
    if (n < 1 || n > static_cast<int32_t>(spell_languages.size())) return;
    // Callers count from 1 and the vector from 0, hence n - 1. The check above has already ruled
    // out 0 and negative numbers, which the cast to size_t would turn into huge indexes.
    const tspelllanguage& language = spell_languages[static_cast<size_t>(n - 1)];
    display_name = language.display_name.view();
    // The dictionary number counts from 1 as well. When it is out of range, such as 0, the code
    // stays empty while the display name is still returned, so an empty code beside a name means a
    // language without a listed dictionary.
    if (language.dictionary >= 1 && language.dictionary <= static_cast<int32_t>(spell_dictionaries.size()))
      code = spell_dictionaries[static_cast<size_t>(language.dictionary - 1)].code.view();
  };
}

// The program's own windows: the menus' commands that open them, and their own set-up (the tray,
// the palette, the command-line files, the library pop-ups).
void hand_over_own_windows() {
  menu_commands.system_info = system_info;
  menu_commands.memory_details = memory_details;
  menu_commands.report_bug = report_bug;
  menu_commands.gavro32_configuration = gavro32_configuration;
  menu_commands.open_brush_popup = open_brush_popup;
  menu_commands.open_pattern_popup = open_pattern_popup;
  menu_commands.open_gradient_popup = open_gradient_popup;
  // This stores the reporting lambdas and counts nothing yet. The dialogs_setup call after it does
  // run its code now.
  hand_over_report_counts();
  dialogs_setup();
}

// Opening and saving images, the recent files, save for web, revert and the crash-recovery backups.
void hand_over_open_and_save() {
  // The routines of this group are reached by three routes: start-up calls go through
  // startup_hooks, the recent files and save for web have hook variables of their own, and revert
  // is a menu command.
  startup_hooks.image_open = image_open;
  startup_hooks.image_save_nrm = image_save_nrm;
  startup_hooks.restore_backups = restore_backups;
  open_recent_file_hook = open_recent_file;
  image_save_forweb_hook = image_save_forweb;
  menu_commands.revert_image = revert_image;
  // The file opener starts an image at the New image dialog's resolution down.
  newimage_dpi_ptr = &newimage_dpi;
}

// The guides' commands and the view settings' dialogs of the menus.
void hand_over_overlay_commands() {
  menu_commands.createguides = createguides;
  menu_commands.guides_from_layer = guides_from_layer;
  menu_commands.clearguides = clearguides;
  // In spite of their names, setup_rulers, setup_slices and setup_grid are no set-up steps of a
  // unit. They are stored as menu commands and do not run during the hand-over.
  menu_commands.setup_rulers = setup_rulers;
  menu_commands.setup_slices = setup_slices;
  menu_commands.setup_grid = setup_grid;
}

// Colour management: its set-up among the units' set-ups, the engine's start-up steps, the Image
// menu's conversion and management, and what opening images and the plug-in host call of it.
void hand_over_color_management() {
  // The number in the name is not the order of the hand-over: init_proc4 is stored before the
  // other three. The order in which they run is up to the start-up code that calls them.
  startup_hooks.init_proc4 = init_proc4;
  startup_hooks.prepare_color_management = prepare_color_management;
  startup_hooks.finish_color_management = finish_color_management;
  // The field init_color_management gets start_color_management, a step separate from the prepare
  // and finish routines above. The three fields are independent, and their sequence is set by the
  // caller.
  startup_hooks.init_color_management = start_color_management;
  startup_hooks.init_lab_float_transform = init_lab_float_transform;
  menu_commands.colormgmt_convert = colormgmt_convert;
  menu_commands.image_mgmt_core = image_mgmt_core;
  // An image being opened goes through manage_opened_image, while the menu command above uses
  // image_mgmt_core. A change to how images are managed may have to consider both entries.
  image_mgmt_apply_hook = manage_opened_image;
  plugin_profile_name_hook = profile_file_by_handle;
}

// The adjustments: their set-up among the units' set-ups (it fills the main loop's adjustments, the
// Layers window's adjustment layers and their row procedures), and the Image and Layer menus'
// adjustments, automatic corrections, Histogram window and adjustment layers.
void hand_over_adjustments() {
  // Stored for start-up, so the adjustment hooks it fills are not in place when this function
  // returns. Filling the menu fields below does not depend on it, as that merely stores routines.
  startup_hooks.init_proc3 = init_proc3;
  menu_commands.image_adjust_autolevels = image_adjust_autolevels;
  menu_commands.image_adjust_whitebalance = image_adjust_whitebalance;
  menu_commands.open_histogram = open_histogram;
  menu_commands.image_adjust_contrast = image_adjust_contrast;
  menu_commands.image_adjust_gamma = image_adjust_gamma;
  menu_commands.image_apply_gamma = image_apply_gamma;
  menu_commands.image_adjust_exposure = image_adjust_exposure;
  menu_commands.image_adjust_posterize = image_adjust_posterize;
  menu_commands.image_adjust_threshold = image_adjust_threshold;
  menu_commands.image_adjust_tonecolors = image_adjust_tonecolors;
  menu_commands.add_adjustment_layer = add_adjustment_layer;
  menu_commands.configure_adjustment_layer = configure_adjustment_layer;
  menu_commands.liveeffects = liveeffects;
  menu_commands.render_liveeffect = render_liveeffect;
  menu_commands.save_layer_style = save_layer_style;
  menu_commands.copy_layer_style = copy_layer_style;
  menu_commands.paste_layer_style = paste_layer_style;
}

// The colour and channel dialogs of the Image, Layer and Settings menus.
void hand_over_color_dialogs() {
  // The _setup routines here are dialogs that the menus open, so they are stored and not called,
  // unlike tools_setup or panels_setup further down.
  menu_commands.colormgmt_setup = colormgmt_setup;
  menu_commands.proof_setup = proof_setup;
  menu_commands.hdr_preview_setup = hdr_preview_setup;
  menu_commands.set_proof_mode = set_proof_mode;
  // Assigning and converting are handed over here, but image_mgmt_core is filled in
  // hand_over_color_management. Look in both functions when tracing the image_mgmt commands.
  menu_commands.image_mgmt_assign = image_mgmt_assign;
  menu_commands.image_mgmt_convert = image_mgmt_convert;
  menu_commands.channel_split = channel_split;
  menu_commands.channel_combine = channel_combine;
  menu_commands.channel_invert = channel_invert;
  menu_commands.image_removealpha = image_removealpha;
  menu_commands.image_calc = image_calc;
  menu_commands.image_adjust_replace = image_adjust_replace;
  menu_commands.image_adjust_channelmixer = image_adjust_channelmixer;
  menu_commands.image_variations = image_variations;
}

// The units up to the menu bar: everything below the services.
void hand_over_up_to_menus() {
  // Among the steps below, effects_setup, mainmenu_init, tools_setup, dialogs_setup and
  // panels_setup run their units' code at once, in that order; the rest store routines and
  // addresses. Where two steps fill the same field, the later one wins without a warning, so keep
  // this in mind before moving a line across one of those calls.
  hand_over_color_management();
  hand_over_adjustments();
  hand_over_color_dialogs();
  hand_over_layers();
  startup_hooks.render_setup = render_setup;
  startup_hooks.render_road_setup = render_road_setup;
  hand_over_resource_libraries();
  hand_over_plugin_host();
  hand_over_effects();
  hand_over_open_and_save();
  startup_hooks.spellcheck_init = spellcheck_init;
  hand_over_commands_and_menus();
  // Runs now, after the menu bar's hand-over and before the text tool's routines are stored. It
  // cannot count on the fields filled further down.
  tools_setup();
  hand_over_overlay_commands();
  startup_hooks.init_texttool = init_texttool;
  // The same routine serves textedit_hook and the menu command on the next line, so a change to
  // edit_textlayer affects both ways into text editing.
  textedit_hook = edit_textlayer;
  menu_commands.edit_textlayer = edit_textlayer;
  menu_commands.undo_add = undo_add;
  menu_commands.undo_clear = undo_clear;
  hand_over_own_windows();
  panels_setup();
  // The colour selector, tool options, navigator and workspaces each have separate open and close
  // routines. Both fields of a pair need filling when a window of this kind is added.
  menu_commands.opencolorselector = opencolorselector;
  menu_commands.closecolorselector = closecolorselector;
  menu_commands.opentooloptions = opentooloptions;
  menu_commands.closetooloptions = closetooloptions;
  menu_commands.opennavigator = opennavigator;
  menu_commands.closenavigator = closenavigator;
  menu_commands.openworkspaces = openworkspaces;
  menu_commands.closeworkspaces = closeworkspaces;
  menu_commands.aboutauthor = aboutauthor;
  menu_commands.savelayout = savelayout;
  menu_commands.loadlayout = loadlayout;
  startup_hooks.open_saved_palettes = open_saved_palettes;
  // The hook asks about managed tool windows, and the answer comes from saved_window_managed in
  // the saved palettes' code.
  tool_windows_managed_hook = saved_window_managed;
}

}  // namespace

// It is the one function here outside the unnamed namespace, so other files can call it. Nothing
// records that it has run: a second call would store the fields again and repeat each set-up that
// is called directly.
void hand_over_to_startup() {
  hand_over_up_to_menus();
  web_output_setup();
  // The defaults routine is stored for start-up, while photo_gallery_dialog_setup below runs
  // immediately. The dialog's set-up therefore comes before start-up's call through this hook and
  // must not expect that call to have happened.
  startup_hooks.photo_gallery_defaults = photo_gallery_defaults;
  photo_gallery_dialog_setup();
  // The import services contribute this one stored routine and no direct call, so none of their
  // code runs during the hand-over.
  startup_hooks.import_defaults = import_defaults;
  // This and the three calls after it run at once, when the menu, layer and panel fields from
  // hand_over_up_to_menus are already filled.
  help_assistant_setup();
  print_setup();
  online_setup();
  devices_setup();
}
