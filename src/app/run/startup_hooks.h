// The start-up's calls into the units above it, which the start-up library cannot link: the program's
// entry (src/main.cpp, through hand_over_to_startup of program/composition_root.h, which links
// every unit) stores each unit's set-up and loader routines in startup_hooks before it runs the
// start-up, and the start-up calls them in their places. A field
// left nil is a unit not built yet: its step does nothing (a missing resource library simply stays
// empty, without a warning). Also the image procedures the start-up installs for the main loop and
// the menus. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

using tsetupproc = void (*)();

struct tstartuphooks {
  // Unit set-ups, run before the configuration is read: the layer and selection unit, image
  // commands, adjustments (two), colour management, the text tool, import and the photo gallery.
  // Filled by the program entry's hand-over (hand_over_to_startup, program/composition_root.cpp):
  // init_proc1 with init_proc1 (layers/window/layers_setup.h), init_proc2 with commands_setup
  // (commands/commands_setup.h), init_proc3 with the adjustments' init_proc3
  // (adjust/styles/adjust_setup.h), init_proc4 with colour management's init_proc4
  // (color/color_setup.h), init_texttool with init_texttool (tools/text/text_tool_setup.h),
  // import_defaults with import_defaults (services/import/import_setup.h), photo_gallery_defaults
  // with photo_gallery_defaults (services/gallery/gallery_settings.h).
  tsetupproc init_proc1, init_proc2, init_proc3, init_proc4;
  tsetupproc init_texttool, import_defaults, photo_gallery_defaults;
  // Hands the high-dynamic-range plug-in the procedure through which it reports a missing library.
  // Filled by the program entry's hand-over (hand_over_to_startup, program/composition_root.cpp) with
  // set_hdr_warning_hook (formats/hdr/hdr_format.h).
  void (*set_hdr_warning_hook)(void (*warning)(std::string_view text));
  // The render library's set-up: the compositor's colour conversions for the lower units and the
  // image windows' routines for the undo store and the main loop. Filled by the program entry's
  // hand-over (hand_over_to_startup, program/composition_root.cpp) with render_setup
  // (render/canvas/render_setup.h).
  tsetupproc render_setup;
  // The colour engine's early step, right after the units' set-ups: the engine's library loaded
  // quietly and its fixed transforms made on a worker while the configuration, the fonts and the
  // video are set up. Filled by the program entry's hand-over (hand_over_to_startup,
  // program/composition_root.cpp) with prepare_color_management (color/color_setup.h).
  tsetupproc prepare_color_management;
  // The high-dynamic-range plug-in's early step: its OpenEXR library loaded on a worker while the
  // start-up goes on, taken by its registration. Filled by the program entry's hand-over
  // (hand_over_to_startup, program/composition_root.cpp) with start_openexr_load
  // (formats/hdr/hdr_format.h).
  tsetupproc prepare_hdr_library;
  // The colour engine's work after the first frame: the fixed transforms the start-up did not
  // need, made on a worker. Filled by the program entry's hand-over (hand_over_to_startup,
  // program/composition_root.cpp) with finish_color_management (color/color_setup.h).
  tsetupproc finish_color_management;
  // The plug-in host's set-up: its record's image table and the hooks it fills below it. Filled by
  // the program entry's hand-over (hand_over_to_startup, program/composition_root.cpp) with
  // plugin_host_setup (plugins/host/plugin_setup.h).
  tsetupproc plugin_image_table_setup;

  // The resource libraries, in loading order; each announces itself on the splash. The keyboard
  // layouts load with the languages (init_locales). Filled by the program entry's hand-over
  // (hand_over_to_startup, program/composition_root.cpp) with the resource libraries' loaders
  // (app/resources/); init_units_followup by a follow-up of the units table, not built yet:
  // init_units builds the unit lists itself and the units editor (commands/units_editor.h) builds
  // them anew when it closes, so nothing has needed it.
  tsetupproc init_brushes, init_mixers, init_units, init_units_followup, init_gradients,
      init_swatches, init_patterns, init_fonts_dir, init_skins, init_templates, init_layouts,
      init_keyboard_layouts, init_styles;
  // The font library's scan made ahead on a worker thread while the video starts, taken by
  // init_fonts_dir at its place. Filled by the program entry's hand-over (hand_over_to_startup,
  // program/composition_root.cpp) with start_font_scan (app/resources/fonts.h).
  tsetupproc start_font_scan;

  // Devices, colour management, spelling and plug-ins. Filled by the scanner input's set-up
  // (devices_setup, services/devices/devices_setup.cpp): twain_init with twain_init and
  // twain_list with twain_list_devices (services/devices/scanner.h), wintab_init with wintab_init
  // (services/devices/tablet.h); by the program entry's hand-over (hand_over_to_startup,
  // program/composition_root.cpp): init_color_management with start_color_management and
  // init_lab_float_transform with init_lab_float_transform (color/), spellcheck_init with the text
  // engine's (tools/text/spelling.h), register_plugins and build_web_formats with the plug-in
  // registry's (plugins/host/plugin_registry.h).
  tsetupproc twain_init;  // skipped while "DisableScanning" is on; announces the scanners only
  tsetupproc twain_list;  // lists the scanners on a worker thread, after the first frame
  tsetupproc init_color_management, init_lab_float_transform;
  tsetupproc spellcheck_init;
  int32_t (*wintab_init)();  // -1 when a tablet answered; run after the first frame
  tsetupproc register_plugins, build_web_formats;

  // The second half of the program's own set-up. Filled by the program's own windows' set-up
  // (dialogs_setup, app/dialogs/dialogs_setup.cpp): load_palette_file with the tray's palette
  // loader; load_builtin_pictures by the tool panels' set-up (panels_setup,
  // panels/windows/panels_setup.cpp) with load_panel_pictures; notes_defaults by the overlays' set-up
  // (overlays_setup, render/overlays/overlays_setup.cpp) with the notes' (render/overlays/notes.h).
  tsetupproc load_palette_file;      // the status bar's colour strip
  tsetupproc notes_defaults;         // notes shown, their colour and heading
  tsetupproc load_builtin_pictures;  // the built-in icons and pictures of the panels

  // After the skin: tool windows open at the last exit, gradient stops that follow the active
  // colours, the background compositing and the effects' supervision. Filled by the program
  // entry's hand-over (hand_over_to_startup, program/composition_root.cpp):
  // follow_active_colors with refresh_gradient_colors (app/resources/gradients.h) and
  // render_road_setup with render_road_setup (render/compositor/compositor_setup.h),
  // thread_effects with the effect runner's (effects/runner/effect_runner.h) and open_saved_palettes with
  // open_saved_palettes (menu/saved_palettes.h).
  tsetupproc open_saved_palettes, follow_active_colors, render_road_setup;
  tsetupproc thread_effects;  // the idle task "ThreadEffects"

  // The end of the start-up: crash recovery, the tip of the day, command-line files, the update
  // check, and the menu bar's layout of the top bar. Filled by the program entry's hand-over
  // (hand_over_to_startup, program/composition_root.cpp): menubar_layout with menubar_layout
  // (menu/menubar.h), restore_backups with the crash recovery's (plugins/files/backups.h);
  // open_command_line_files by the program's own windows' set-up (dialogs_setup,
  // app/dialogs/dialogs_setup.cpp) with open_command_line_files (app/run/command_line.h); opentips
  // by the tool panels' set-up (panels_setup, panels/windows/panels_setup.h) with opentips;
  // check_for_updates by the online services' set-up (online_setup,
  // services/online/online_setup.cpp) with check_for_updates (services/online/update_check.h).
  tsetupproc restore_backups, opentips;
  void (*open_command_line_files)(int32_t count, char** parameters);
  void (*check_for_updates)(bool quiet);
  tsetupproc menubar_layout;

  // The image procedures installed for the main loop and the menus (below). Filled by the program
  // entry's hand-over (hand_over_to_startup, program/composition_root.cpp): image_new with image_new
  // (commands/newimage.h), image_open and image_save_nrm with opening and saving
  // (plugins/files/image_open.h, image_save.h).
  void (*image_new)();
  int32_t (*image_open)(bool show_dialog, bool interactive, bool redraw, int32_t forced_format);
  void (*image_save_nrm)(int32_t image, bool save_as, bool second_option, bool versioned);
};

extern tstartuphooks startup_hooks;

// The procedures the main loop's shortcuts and the menus call; nil until the start-up installs
// them (new and open just before command-line files open, save just after). Filled by the start-up
// (app/run/startup.cpp) from startup_hooks.image_new (the image commands' New, commands/),
// startup_hooks.image_open and startup_hooks.image_save_nrm (opening and saving, plugins/files/).
extern void (*new_image_proc)();
extern int32_t (*open_image_proc)(bool show_dialog, bool interactive, bool redraw, int32_t forced_format);
extern void (*save_image_proc)(int32_t image, bool save_as, bool second_option, bool versioned);
extern void (*infobar_save_proc)(int32_t image, bool save_as, bool second_option, bool versioned);
