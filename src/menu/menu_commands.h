// The one table of the menus' commands whose owners are not built yet: plain procedure pointers,
// nil until the owning unit's set-up (through the program entry's hand-over, hand_over_to_startup)
// stores its routine. A menu item whose command is nil is greyed and never called; lists whose
// source is nil show their "none" entry. Commands that already have a hook elsewhere (the main
// loop's hooks, the start-up's procedure variables, the image windows' hooks) are used through
// those. Arguments follow the commands' own definitions; flags that are -1 / 0 there are bool
// here. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

struct tmenurecord;

// One internal clipboard buffer as the Buffers list shows it.
struct tmenuclipboard {
  string63 name;
  int32_t color_model;  // 1..5, 11 mask
  int32_t bytes_per_channel;
  int32_t width, height;
};

struct tmenucommands {
  // ---- Opening, saving and the effects' host ----
  // Reverting an image to its file. Filled by the program entry's hand-over (hand_over_to_startup,
  // program/composition_root.cpp) with revert_image (plugins/files/image_open.h).
  void (*revert_image)(int32_t image);

  // The newest entry of the repeat list (false when it is empty) and running it; the effect
  // runner's globals. (The registered formats, effects and web output types are read from the
  // plug-in host's tables.) Filled by the program entry's hand-over (hand_over_to_startup,
  // program/composition_root.cpp) with the effect runner's (effects/).
  bool (*repeat_newest)(string31& name);
  int32_t* effect_target_image;
  int32_t* effect_preview_run;
  int32_t* effect_explorer_category;

  // ---- Undo store ----
  // A history step of the kind (false, nothing recorded, when there is no memory for it); erasing
  // an image's history. Filled by the program entry's hand-over (hand_over_to_startup,
  // program/composition_root.cpp) with the undo store's (image/undo/undo_store.h).
  bool (*undo_add)(int32_t image, int32_t layer, int32_t kind, std::string_view description);
  void (*undo_clear)(int32_t image);

  // ---- Image windows ----
  // Guides, and the rulers', slices' and grid's setup dialogs. Filled by the program entry's
  // hand-over (hand_over_to_startup, program/composition_root.cpp) with the overlays' commands
  // (render/overlays/guides.h, render/overlays/view_dialogs.h).
  void (*createguides)();
  void (*guides_from_layer)(int32_t image);
  void (*clearguides)();
  void (*setup_rulers)();
  void (*setup_slices)();
  void (*setup_grid)();

  // ---- Layers, selections and clipboard ----
  // Filled by the program entry's hand-over (hand_over_to_startup, program/composition_root.cpp) with
  // the layers unit's stack commands, flips, alignment, merging down, Layer properties dialog, layer
  // masks and selection commands, the clipboard's buffers, the colour range dialog and the Layers
  // window (layers/).
  void (*clipboard_pastenewimage)();
  int32_t (*clipboard_count)();
  bool (*clipboard_buffer)(int32_t n, tmenuclipboard& buffer);
  void (*clipboard_choose)(int32_t n);  // makes buffer n current and refreshes its windows
  void (*paint_clipboard_entry)(tmenurecord* menu, int32_t item, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void (*transform_flip_horiz)(int32_t image);
  void (*transform_flip_vert)(int32_t image);
  void (*newlayer)();
  void (*duplicatelayer_real)(bool ask);
  void (*deletelayer)();
  void (*layer_properties)();
  void (*layer_forward)();
  void (*layer_backward)();
  void (*layer_align)(int32_t mode);
  void (*addlayermask)(int32_t fill);
  void (*addlayermask_selection)();
  void (*removelayermask)();
  void (*applylayermask)(int32_t image);
  void (*invertlayermask)(int32_t image);
  void (*savelayermask)(int32_t image);
  void (*loadlayermask)(int32_t image);
  void (*mergedown)(int32_t image);
  void (*image_flip_horiz)(bool all_layers);
  void (*image_flip_vert)(bool all_layers);
  void (*selectcolorrange)(int32_t image);
  void (*load_selection_mask)(int32_t image);
  void (*load_selection_alpha)(int32_t image);
  void (*selection_from_slice)(int32_t image);
  void (*save_selection_alpha)(int32_t image);
  void (*load_selection)(int32_t image);
  void (*save_selection)(int32_t image);
  void (*selection_flip_horiz)(int32_t image);
  void (*selection_flip_vert)(int32_t image);
  void (*selection_smooth)(int32_t image, int32_t layer, bool on_mask);
  void (*selection_grow)(int32_t image, int32_t layer, bool on_mask);
  void (*selection_shrink)(int32_t image, int32_t layer, bool on_mask);
  void (*selection_align)(int32_t mode);
  void (*openlayerinfo)();
  void (*closelayerinfo)();

  // ---- Text tool ----
  // The text editor of a text layer at an image point inside its text. Filled by the program
  // entry's hand-over (hand_over_to_startup, program/composition_root.cpp) with the text tool's edit
  // mode (tools/text/text_edit_mode.h).
  void (*edit_textlayer)(int32_t image, int32_t x, int32_t y);

  // ---- Adjustments, channels and colour management ----
  // The document conversion and the image management of colour management. Filled by the program
  // entry's hand-over (hand_over_to_startup, program/composition_root.cpp) from color/.
  void (*colormgmt_convert)(int32_t image, int32_t color_model, int32_t bytes_per_channel,
                            std::string_view source_profile, std::string_view destination_profile);
  bool (*image_mgmt_core)(int32_t image, std::string_view profile, bool apply_policy, int32_t proof_mode);
  // The automatic corrections and the Histogram window. Filled by the program entry's hand-over
  // (hand_over_to_startup, program/composition_root.cpp) from adjust/.
  void (*image_adjust_autolevels)(int32_t image);
  void (*image_adjust_whitebalance)(int32_t image);
  void (*open_histogram)(int32_t image);
  // The other adjustments of the Image menu and the Layer menu's adjustment and fill layers. Filled
  // by the program entry's hand-over (hand_over_to_startup, program/composition_root.cpp) from adjust/.
  void (*image_adjust_contrast)(int32_t image, bool edit_layer);
  void (*image_adjust_gamma)(int32_t image, bool edit_layer);
  void (*image_adjust_tonecolors)(int32_t image);
  void (*image_adjust_exposure)(int32_t image);
  void (*image_adjust_posterize)(int32_t image);
  void (*image_adjust_threshold)(int32_t image);
  void (*image_apply_gamma)(int32_t image, int32_t gamma_hundredths);
  void (*add_adjustment_layer)(int32_t image, int32_t kind, bool change_content);
  void (*configure_adjustment_layer)(int32_t image, int32_t layer, bool record_undo, int32_t flag);
  // The colour and channel dialogs of the Image, Layer and Settings menus. Filled by the program
  // entry's hand-over (hand_over_to_startup, program/composition_root.cpp) from adjust/.
  void (*set_proof_mode)(int32_t image, int32_t mode);
  void (*image_mgmt_assign)(int32_t image);
  void (*image_mgmt_convert)(int32_t image);
  void (*colormgmt_setup)();
  void (*proof_setup)();
  void (*hdr_preview_setup)();
  void (*image_variations)(int32_t image);
  void (*image_adjust_replace)(int32_t image);
  void (*image_adjust_channelmixer)(int32_t image);
  void (*channel_split)(bool whole_image, int32_t kind);
  void (*channel_combine)(bool whole_image);
  void (*channel_invert)(bool all_layers, int32_t channel);
  void (*image_calc)(int32_t image);
  void (*image_removealpha)(int32_t image);

  // ---- Live effects ----
  // The editor of the current layer's effects (one to add, one to edit, 0 none), the rendering of
  // a layer's effects into its pixels, and the layer's style saved, copied and pasted. Filled by
  // the program entry's hand-over (hand_over_to_startup, program/composition_root.cpp) with
  // adjust/styles/liveeffects_editor.h, adjust/styles/liveeffect_render.h and adjust/styles/layer_styles.h.
  void (*liveeffects)(int32_t image, int32_t add, int32_t edit);
  void (*render_liveeffect)(int32_t image, int32_t layer, bool record_undo);
  void (*save_layer_style)(int32_t image);
  void (*copy_layer_style)(int32_t image);
  void (*paste_layer_style)(int32_t image);

  // ---- Image commands and animation ----
  // Size, canvas, quarter turns, free rotation and crops, and the animation preview mode. Filled by
  // the program entry's hand-over (hand_over_to_startup, program/composition_root.cpp) with the image
  // commands' geometry (commands/image_size.h, rotate90.h, rotate_angle.h, crop.h, autocrop.h) and
  // their start values (commands/commands_defaults.h).
  void (*crop_image)(int32_t image);
  void (*crop_image_auto)(int32_t image);
  void (*crop_layer)(int32_t image);
  void (*image_rotate_left)(int32_t image, bool all_layers, bool record_undo);
  void (*image_rotate_right)(int32_t image, bool all_layers, bool record_undo);
  void (*image_rotate)();
  void (*transform_resize)(int32_t image);
  void (*transform_rotate)(int32_t image);
  void (*transform_rotate_left)(int32_t image);
  void (*transform_rotate_right)(int32_t image);
  int32_t* animation_preview_mode;  // 1 realtime, 2 rendered
  // Duplicate image, the Information window and the colour count. Filled by the program entry's
  // hand-over (hand_over_to_startup, program/composition_root.cpp) with the image commands'
  // (commands/duplicate_image.h, commands/image_info.h).
  void (*duplicateimage)(int32_t image);
  void (*image_information)(int32_t image);
  void (*image_countcolors)(int32_t image);
  // The animation commands. Filled by the program entry's hand-over (hand_over_to_startup,
  // program/composition_root.cpp) with the image commands' (commands/animation.h).
  void (*convert_image_anim)(int32_t image);
  void (*duplicateanimation)();
  void (*frame_timing)();
  void (*openanimationcontrols)();
  void (*closeanimationcontrols)();

  // ---- Tool panels and start-up dialogs ----
  // Filled by: aboutauthor, savelayout and loadlayout by the program entry's hand-over
  // (hand_over_to_startup, program/composition_root.cpp) with the tool panels' about box and layouts
  // (panels/windows/about_box.h, layouts.h); system_info, memory_details, report_bug, gavro32_configuration and the three library pop-ups by
  // the program entry's hand-over (hand_over_to_startup, program/composition_root.cpp) with the
  // program's own windows (app/dialogs/); opencolorselector and closecolorselector by the same
  // hand-over with the Colors window's (panels/colors/colors_window.h); the Tool options, Navigator
  // and Workspaces windows' openers and closers by the same hand-over with theirs
  // (panels/windows/tooloptions.h, navigator.h, workspaces.h).
  void (*aboutauthor)();
  void (*system_info)();
  void (*memory_details)();
  void (*report_bug)();
  void (*gavro32_configuration)();
  void (*savelayout)();
  void (*loadlayout)(int32_t n);
  void (*opencolorselector)();
  void (*closecolorselector)();
  void (*opentooloptions)();
  void (*closetooloptions)();
  void (*opennavigator)();
  void (*closenavigator)();
  void (*openworkspaces)();
  void (*closeworkspaces)();
  void (*open_brush_popup)();
  void (*open_pattern_popup)();
  void (*open_gradient_popup)();

  // ---- Import, export, web output and services ----
  // File > "Current Wallpaper" and "Set as Wallpaper" (services/web/wallpaper.h), and "Preview in
  // browser" (services/web/web_color_table.h). Filled by web_output_setup.
  void (*import_wallpaper)();
  void (*export_wallpaper)();
  void (*browser_preview)();
  // File > "Search for images..." (services/import/image_search.h) and "Current Screen capture..."
  // (services/import/screen_capture.h). Filled by import_defaults.
  void (*search_images)();
  void (*import_screencapture)(bool ask);
  // File > "Page preview" (services/print/print_dialog.h). Filled by print_setup.
  void (*print_preview)(int32_t image);
  // File > Export > "Web Photo Gallery" (services/gallery/gallery_dialog.h). Filled by
  // photo_gallery_dialog_setup.
  void (*export_photo_gallery)();
  // Window > "Show web tools" / "Hide web tools" (services/web/web_tools_window.h). Filled by
  // web_output_setup.
  void (*open_web_tools)();
  void (*close_web_tools)();

  // Image > Slice and Image > Image map. Filled by the web output's set-up (web_output_setup,
  // services/web/web_setup.cpp).
  void (*image_slice_fromlayer)(int32_t image);
  void (*image_slice_fromguides)(int32_t image);
  void (*image_slice_clear)(int32_t image);
  void (*image_map_create)(int32_t image, int32_t source);
  void (*image_map_delete)(int32_t image);
  void (*image_map_clear)(int32_t image);
  void (*image_map_arrange)(int32_t operation);

  // The Help menu's support chat. Filled by the online services' set-up (online_setup,
  // services/online/online_setup.cpp) with open_chat (services/online/chat_window.h).
  void (*open_chat)();

  // File > Import > "Acquire from scanner": scans from the source (1-based) into a new image.
  // Filled by the scanner input's set-up (devices_setup, services/devices/devices_setup.cpp) with
  // twain_acquire (services/devices/scanner.h).
  void (*twain_acquire)(int32_t index);
};

extern tmenucommands menu_commands;
