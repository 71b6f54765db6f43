// The Image menu (title 3): colour mode, depth and management, adjustments, edit target, whole-image
// transforms and channels, size, duplicate and crop, histogram, guides, slices, image maps and web
// optimisation, calculations and information.
#include <algorithm>
#include <string>

#include "app/config/active_colors.h"
#include "app/config/settings_color.h"
#include "app/config/settings_services.h"
#include "adjust/tones/adjust_dialogs.h"
#include "adjust/tones/adjust_globals.h"
#include "app/run/main_loop_hooks.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "menu/menu_build.h"
#include "menu/menu_commands.h"
#include "menu/menu_parts.h"
#include "menu/menu_state.h"
#include "menu/menubar.h"
#include "menu/menu_builders.h"
#include "menu/menus.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "plugins/host/plugin_tables.h"

namespace {

constexpr int32_t title_image = 3;
// Each submenu opens with its own base through new_menu_base; split_base and invert_base get there
// as arguments of channels_menu, because the Layer menu shares that builder and hands it other
// numbers. Some values recur between the two menus: 100 is Adjust here and Live effects there, so
// a base alone does not tell which title an entry belongs to.
constexpr int32_t adjust_base = 100, edit_mode_base = 200, transform_base = 300, channels_base = 400,
                  mode_base = 700, gamma_base = 900, slice_base = 1200, split_base = 1300, invert_base = 1400,
                  guides_base = 1600, optimize_base = 1700, map_base = 1800, arrange_map_base = 1900;

// The tests of this menu's items, worked out once per opening.
struct tstates {
  // The record pointer in here is null when there is no image, so code that reads the record must
  // first test it or one of the flags below.
  tmenuimage m;
  // All of these are false without an image. current_map is narrower than maps: an image can hold
  // maps while none of them is the current one.
  bool image, raster, selection, layer_mask, guides, maps, current_map, slices, not_hdr;
  // The layouts the curves and the automatic corrections change (on a raster layer; the white
  // balance on any layer, as before).
  bool curves, autolevels, autocontrast, autobalance, whitebalance;
  // The layouts the other adjustments change (on a raster layer).
  bool hue, balance, contrast, gamma, exposure, desaturate, invert, bilevel, tones;
  // 8-bit RGB on any current layer: the channel commands and Remove alpha.
  bool bilevel_image;
};

// Takes one reading of the current image and derives the flags from it, so the submenus built
// afterwards agree with each other. The accepts functions take the record by reference, so each
// call stands behind s.image or s.raster; this relies on raster() being false when there is no
// record.
tstates states() {
  tstates s;
  s.m = menu_image();
  const timagerecord* r = s.m.record;
  s.image = r != nullptr;
  s.raster = s.m.raster();
  s.selection = s.m.selection();
  s.layer_mask = s.m.layer_mask();
  s.guides = s.image && r->guide_count > 0;
  s.maps = s.image && r->maps && r->map_count > 0;
  // Testing s.maps first also covers the null record. A current_map of 0 means that no map is
  // chosen, so with three maps and current_map 0 the maps can be cleared but not deleted singly or
  // arranged.
  s.current_map = s.maps && r->current_map > 0;
  s.slices = s.image && r->slices && r->slice_count > 0;
  s.not_hdr = s.image && r->color_model != color_model_hdr;
  s.curves = s.raster && curves_accepts(*r);
  s.autolevels = s.raster && autolevels_accepts(*r);
  s.autocontrast = s.raster && autocontrast_accepts(*r);
  s.autobalance = s.raster && autobalance_accepts(*r);
  s.whitebalance = s.image && whitebalance_accepts(*r);
  s.hue = s.raster && hue_accepts(*r);
  s.balance = s.raster && balance_accepts(*r);
  s.contrast = s.raster && contrast_accepts(*r);
  s.gamma = s.raster && gamma_accepts(*r);
  s.exposure = s.raster && exposure_accepts(*r);
  // Desaturate and invert ask for an image of an accepted layout, not for a raster layer as the
  // neighbouring adjustments do.
  s.desaturate = s.image && desaturate_accepts(*r);
  s.invert = s.image && invert_accepts(*r);
  s.bilevel = s.raster && bilevel_accepts(*r);
  s.tones = s.raster && tonecolors_accepts(*r);
  // The same layout test as s.bilevel without the raster condition, so on an accepted image whose
  // current layer is not raster, s.bilevel is false and this one is true.
  s.bilevel_image = s.image && bilevel_accepts(*r);
  return s;
}

// Manage colors: off for a managed image, else on with the working profiles; the image is shown
// anew before the menu returns.
tmenuaction manage_colors_action(int32_t image) {
  // An empty action is returned when the command is not installed, so the entry then can neither
  // switch management on nor off.
  if (!menu_commands.image_mgmt_core) return {};
  return [image] {
    // The action keeps the image's number and finds the record when it is chosen, so it acts on
    // the mode the image has then, not on the one read while the menu was built.
    timagerecord& r = image_table[image];
    // Any mode other than 0 counts as managed, the proofing modes included: an image in mode 2
    // (Proof printer) goes straight to 0.
    if (r.color_management != 0)
      r.color_management = 0;
    else
      menu_commands.image_mgmt_core(image, "", false, 0);
    // The image has to be invalidated before the wait, or the wait would not cover the drawing of
    // the changed colours.
    call_hook(invalidate_image_hook, image);
    call_hook(waitwhilerender_hook, image);
  };
}

// Marks come from three numbers of the record: the management mode, the colour model and the bytes
// per channel. With no image they are read as 0, and the entries that act on an image are greyed
// through s.image.
tmenurecord* mode_menu(tmenutree& tree, const tstates& s) {
  const timagerecord* r = s.m.record;
  const int32_t mode = r ? r->color_management : 0, model = r ? r->color_model : 0;
  const int32_t depth = r ? r->bytes_per_channel : 0;
  const tmenucommands& c = menu_commands;
  // A conversion names both a model and a depth, so an entry that changes one passes the present
  // value of the other. For a 16-bit RGB image, CMYK Color sends the CMYK model with depth 2, and
  // 8 Bits per channel sends the RGB model with depth 1. The lambda captures by reference and must
  // not outlive this function.
  auto convert = [&](int32_t to_model, int32_t to_depth) {
    return command(c.colormgmt_convert, s.m.image, to_model, to_depth, std::string_view(), std::string_view());
  };
  new_menu_base(mode_base);
  // Ticked for any mode but 0, so the tick stays on while one of the proof entries below carries
  // its mark. The global color_management must be on as well as an image being present.
  add_mark_entry(tree, tmark::check, "Manage colors", "Turns color management on/off for this image.", mode != 0,
                 s.image && color_management, manage_colors_action(s.m.image));
  // Two modes, 1 and 4, show as this entry, but choosing it sets mode 1. Each proof entry is
  // greyed while its own working profile is empty.
  add_mark_entry(tree, tmark::radio, "Proof monitor", "Turns color proofing off to compensate your monitor only.",
                 mode == 1 || mode == 4, s.image && !working_monitor.empty(), command(c.set_proof_mode, s.m.image, 1));
  add_mark_entry(tree, tmark::radio, "Proof printer",
                 "When this option is turned on your desktop printer output will be simulated.", mode == 2,
                 s.image && !working_printer.empty(), command(c.set_proof_mode, s.m.image, 2));
  add_mark_entry(tree, tmark::radio, "Proof separations",
                 "When this option is turned on your separations printer output will be simulated.", mode == 3,
                 s.image && !working_separations.empty(), command(c.set_proof_mode, s.m.image, 3));
  add_separator_entry();
  add_mark_entry(tree, tmark::radio, "Grayscale", "", model == color_model_gray, s.image, convert(color_model_gray, depth));
  add_mark_entry(tree, tmark::radio, "RGB Color", "", model == color_model_rgb, s.image, convert(color_model_rgb, depth));
  add_mark_entry(tree, tmark::radio, "CMYK Color", "", model == color_model_cmyk, s.image, convert(color_model_cmyk, depth));
  // The mark needs the colour management to be loaded, while the entry itself is enabled by the
  // image alone.
  add_mark_entry(tree, tmark::radio, "CIE Lab Color", "", model == color_model_lab && color_management_loaded, s.image,
                 convert(color_model_lab, depth));
  // HDR goes with 4 bytes per channel whatever the present depth, so the depth is fixed here and
  // not carried over: an 8-bit image is sent as HDR with depth 4.
  add_mark_entry(tree, tmark::radio, "HDR Color", "", model == color_model_hdr, s.image, convert(color_model_hdr, 4));
  add_separator_entry();
  // The record counts bytes while the captions count bits, so 8, 16 and 32 bits are depths 1, 2
  // and 4.
  add_mark_entry(tree, tmark::radio, "8 Bits per channel", "", depth == 1, s.image, convert(model, 1));
  add_mark_entry(tree, tmark::radio, "16 Bits per channel", "", depth == 2, s.image, convert(model, 2));
  // Offered for the HDR model alone. An RGB image reaches this depth through HDR Color, which
  // changes the model in the same step.
  add_mark_entry(tree, tmark::radio, "32 Bits per channel", "", depth == 4, s.image && model == color_model_hdr,
                 convert(model, 4));
  add_separator_entry();
  add_entry(tree, "Assign profile...", "",
            "Assign different color profile within current color space to the image without touching/converting "
            "the image.",
            s.not_hdr, command(c.image_mgmt_assign, s.m.image));
  // Needs a profile on the record, unlike Assign profile, which asks only that the image is not
  // HDR.
  add_entry(tree, "Convert to profile...", "", "Convert this image to another color profile within current color space.",
            s.image && r->profile_name, command(c.image_mgmt_convert, s.m.image));
  add_separator_entry();
  // This dialog and the proofing setup work on no particular image, so they stay enabled when none
  // is open.
  add_entry(tree, "Color management settings", "", "", true, command(c.colormgmt_setup));
  add_entry(tree, "Proofing setup", "", "", true, command(c.proof_setup));
  return get_current_menu();
}

// Both entries run the same command and differ only in the amount they pass, 81 one way and 122
// the other. They share s.gamma with the Gamma correction entry.
tmenurecord* gamma_menu(tmenutree& tree, const tstates& s) {
  new_menu_base(gamma_base);
  add_entry(tree, "From Windows to Macintosh", "", "", s.gamma, command(menu_commands.image_apply_gamma, s.m.image, 81));
  add_entry(tree, "From Macintosh to Windows", "", "", s.gamma, command(menu_commands.image_apply_gamma, s.m.image, 122));
  return get_current_menu();
}

tmenurecord* adjust_menu(tmenutree& tree, const tstates& s) {
  // Entries go to the menu opened last, so the nested submenu has to be finished and its pointer
  // kept before new_menu_base opens this one. Called later, it would draw the remaining entries
  // into the gamma submenu.
  tmenurecord* gamma = gamma_menu(tree, s);
  const int32_t i = s.m.image;
  const tmenucommands& c = menu_commands;
  new_menu_base(adjust_base);
  // Levels and Channel mixer are enabled on any raster layer, without a test of the image's
  // layout; the other adjustments here have one.
  add_entry(tree, "Levels", "Ctrl+L", "Adjust color levels in current image.", s.raster,
            command(image_adjust_levels_hook, i, false));
  add_entry(tree, "Color curves", "Ctrl+M", "Adjust colors curves in current image.", s.curves,
            command(image_adjust_curves_hook, i, false));
  add_entry(tree, "Auto levels", "", "Automatically expand color levels in current image.", s.autolevels,
            command(c.image_adjust_autolevels, i));
  add_entry(tree, "Auto contrast", "Alt+Shift+Ctrl+L", "Automatically add contrast to image.", s.autocontrast,
            command(image_adjust_autocontrast_hook, i));
  add_entry(tree, "Auto color balance", "Shift+Ctrl+L", "Automatically balance color components.", s.autobalance,
            command(image_adjust_autobalance_hook, i, false));
  add_entry(tree, "Auto white balance", "", "", s.whitebalance, command(c.image_adjust_whitebalance, i));
  // Variations shares the flag s.bilevel with Posterize, Threshold and Replace color, so a change
  // to bilevel_accepts moves all four together.
  add_entry(tree, "Variations", "", "Choose another color variation for image.", s.bilevel,
            command(c.image_variations, i));
  add_separator_entry();
  add_entry(tree, "Hue and saturation", "Ctrl+U", "Adjust Hue, Saturation and Lightness in image.", s.hue,
            command(image_adjust_hue_hook, i, false));
  add_entry(tree, "Color balance", "Ctrl+B", "Adjust RGB components balance.", s.balance,
            command(image_adjust_balance_hook, i, false));
  add_entry(tree, "Brightness and Contrast", "", "Adjust brightness and contrast in image.", s.contrast,
            command(c.image_adjust_contrast, i, false));
  add_entry(tree, "Gamma correction", "", "Adjust gamma for different monitor or printer device.", s.gamma,
            command(c.image_adjust_gamma, i, false));
  add_submenu_entry("Gamma conversion", gamma);
  add_entry(tree, "Tone colors", "", "", s.tones, command(c.image_adjust_tonecolors, i));
  add_entry(tree, "Exposure...", "", "", s.exposure, command(c.image_adjust_exposure, i));
  add_separator_entry();
  add_entry(tree, "Desaturate", "Shift+Ctrl+U", "Desaturate image.", s.desaturate,
            command(image_adjust_desaturate_hook, i, false));
  add_entry(tree, "Invert", "Ctrl+I", "Invert image, i.e. create negative.", s.invert,
            command(image_adjust_invert_hook, i, false));
  add_entry(tree, "Posterize", "", "Reduce image levels.", s.bilevel, command(c.image_adjust_posterize, i));
  add_entry(tree, "Threshold", "", "Convert image into bitmap.", s.bilevel, command(c.image_adjust_threshold, i));
  add_entry(tree, "Replace color", "", "Replace color with another using fuzziness.", s.bilevel,
            command(c.image_adjust_replace, i));
  add_separator_entry();
  add_entry(tree, "Channel mixer", "", "Move or exchange channels, masks or selections.", s.raster,
            command(c.image_adjust_channelmixer, i));
  return get_current_menu();
}

// The edit target's items: the marked one's texts come from the string table, the others are shown
// as they are written.
tmenurecord* edit_mode_menu(tmenutree& tree, const tstates& s) {
  // With no image the layer target is assumed, which keeps the comparison below from reading a
  // null record.
  const int32_t target = s.m.record ? s.m.record->edit_target : edit_target_layer;
  static const struct {
    const char* caption;
    const char* hint;
  } targets[] = {{"Image", "Edit image content."}, {"Mask", "Edit mask content."}, {"Selection", "Edit selection content."}};
  // Runs parallel to the targets table: entry t of both belongs to edit target t. A row added or
  // moved in one must be added or moved in the other.
  const bool enabled[] = {true, s.layer_mask, s.selection};
  new_menu_base(edit_mode_base);
  for (int32_t t = 0; t < 3; ++t) {
    // The loop index is itself the value handed to the hook and compared with edit_target, so the
    // rows must keep the order of the target numbers: 0 for Image, 1 for Mask, 2 for Selection.
    tmenuaction action = command(image_set_edittarget_hook, s.m.image, t);
    if (t == target)
      add_mark_entry(tree, tmark::radio, targets[t].caption, targets[t].hint, true, enabled[t], std::move(action));
    else
      add_mark_entry_as_is(tree, tmark::radio, targets[t].caption, targets[t].hint, false, enabled[t], std::move(action));
  }
  return get_current_menu();
}

// The Layer menu runs the same rotate and flip commands. The flag after the image number, or the
// single flag of the flips, is true here for the whole image and false there for the current
// layer.
tmenurecord* transform_menu(tmenutree& tree, const tstates& s) {
  const tmenucommands& c = menu_commands;
  new_menu_base(transform_base);
  add_entry(tree, "Rotate to left", "", "Rotate image to left by 90\u00b0", s.image,
            command(c.image_rotate_left, s.m.image, true, true));
  add_entry(tree, "Rotate to right", "", "Rotate image to right by 90\u00b0", s.image,
            command(c.image_rotate_right, s.m.image, true, true));
  add_separator_entry();
  add_entry(tree, "Horizontal flip", "", "Flip image horizontally.", s.image, command(c.image_flip_horiz, true));
  add_entry(tree, "Vertical flip", "", "Flip image vertically.", s.image, command(c.image_flip_vert, true));
  return get_current_menu();
}

// The split and invert submenus of the Channels submenus: whole image or current layer.
tmenurecord* split_channels_menu(tmenutree& tree, int32_t base, bool whole_image, bool enabled) {
  static const struct {
    const char* caption;
    const char* hint;
  } splits[] = {{"Split to RGB", "Split image into Red, Green and Blue channels."},
                {"Split to CMY", "Split image into Cyan, Magenta and Yellow channels."},
                {"Split to CMYK", "Split image into Cyan, Magenta, Yellow and Black channels."},
                {"Split to HSB", "Split image into Hue, Saturation and Brightness channels."}};
  new_menu_base(base);
  // The split kind is counted from the row order: RGB 1, CMY 2, CMYK 3, HSB 4. Inserting a row
  // anywhere but at the end would change what the later entries ask of channel_split.
  int32_t kind = 1;
  for (const auto& split : splits)
    add_entry(tree, split.caption, "", split.hint, enabled, command(menu_commands.channel_split, whole_image, kind++));
  return get_current_menu();
}

// Lists the channels of several colour models in one menu, with a null caption for each separator.
// The channel code comes from counting the captions, so the table's order is part of the contract
// with channel_invert.
tmenurecord* invert_channel_menu(tmenutree& tree, int32_t base, bool all_layers, bool enabled) {
  static const char* const channels[] = {"Invert Red", "Invert Green",      "Invert Blue",       nullptr,
                                         "Invert Alpha", nullptr,           "Invert Hue",        "Invert Saturation",
                                         "Invert Brightness", nullptr,      "Invert Cyan",       "Invert Magenta",
                                         "Invert Yellow", "Invert Black"};
  new_menu_base(base);
  int32_t code = 1;
  for (const char* caption : channels) {
    // The continue skips the increment, so separators use up no code: Blue is 3, Alpha after the
    // gap is 4, Hue is 5, Cyan is 8 and Black is 11.
    if (!caption) {
      add_separator_entry();
      continue;
    }
    add_entry(tree, caption, "", "", enabled, command(menu_commands.channel_invert, all_layers, code++));
  }
  return get_current_menu();
}

}  // namespace

// Stands outside the unnamed namespace because the Layer menu calls it too. The parameters
// split_base and invert_base hide the constants of the same names above, so the caller's numbers
// count. The image flag enables splitting and inverting, while combine is separate: the Image menu
// passes true, so channels can be combined there with no image open.
tmenurecord* channels_menu(tmenutree& tree, int32_t base, int32_t split_base, int32_t invert_base, bool whole_image,
                           bool image, bool combine) {
  // Both nested submenus are completed before new_menu_base, since opening a menu redirects the
  // entries that follow.
  tmenurecord* split = split_channels_menu(tree, split_base, whole_image, image);
  tmenurecord* invert = invert_channel_menu(tree, invert_base, whole_image, image);
  new_menu_base(base);
  add_submenu_entry("Split channels", split);
  add_entry(tree, "Combine...", "", "Create new image from previously split channels.", combine,
            command(menu_commands.channel_combine, whole_image));
  add_separator_entry();
  add_submenu_entry("Invert channel", invert);
  return get_current_menu();
}

namespace {

// The entry that takes guides from the layer is given the image number; Create custom and Clear
// run their commands without arguments.
tmenurecord* guides_menu(tmenutree& tree, const tstates& s) {
  new_menu_base(guides_base);
  add_entry(tree, "Create custom...", "", "", s.image, command(menu_commands.createguides));
  add_entry(tree, "Create from layer", "", "", s.image, command(menu_commands.guides_from_layer, s.m.image));
  add_separator_entry();
  add_entry(tree, "Clear", "", "", true, command(menu_commands.clearguides));
  return get_current_menu();
}

tmenurecord* slice_menu(tmenutree& tree, const tstates& s) {
  const tmenucommands& c = menu_commands;
  new_menu_base(slice_base);
  add_entry(tree, "Create from layer", "", "", s.image, command(c.image_slice_fromlayer, s.m.image));
  add_entry(tree, "Create from guides", "", "", s.image, command(c.image_slice_fromguides, s.m.image));
  add_separator_entry();
  // Greyed until the record holds at least one slice.
  add_entry(tree, "Clear slices", "", "", s.slices, command(c.image_slice_clear, s.m.image));
  return get_current_menu();
}

// The codes are written out beside the captions, so rows can be moved without changing what they
// do: Align to top comes first in its group but sends 6. The centring and aligning codes 1 to 7
// match the modes of the Layer menu's Arrange layer. A row with a null caption becomes a separator
// and its code is unused.
tmenurecord* arrange_map_menu(tmenutree& tree, const tstates& s) {
  static const struct {
    const char* caption;
    int32_t code;
  } moves[] = {{"To the front", 8},  {"Move forward", 9},       {"Move backward", 10},    {"To the back", 11},
               {nullptr, 0},         {"Center", 1},             {"Horizontal center", 2}, {"Vertical center", 3},
               {nullptr, 0},         {"Align to top", 6},       {"Align to left", 4},     {"Align to right", 5},
               {"Align to bottom", 7}};
  new_menu_base(arrange_map_base);
  for (const auto& move : moves) {
    if (!move.caption)
      add_separator_entry();
    else
      add_entry(tree, move.caption, "", "", s.current_map, command(menu_commands.image_map_arrange, move.code));
  }
  return get_current_menu();
}

// The last argument of image_map_create tells the source, 1 for the layer and 2 for the guides.
// The guides entry needs at least one guide, Delete map and the arranging need a current map, and
// Clear maps is content with any map.
tmenurecord* map_menu(tmenutree& tree, const tstates& s) {
  tmenurecord* arrange = arrange_map_menu(tree, s);
  const tmenucommands& c = menu_commands;
  new_menu_base(map_base);
  add_entry(tree, "Create from layer", "", "", s.image, command(c.image_map_create, s.m.image, 1));
  add_entry(tree, "Create from guides", "", "", s.guides, command(c.image_map_create, s.m.image, 2));
  add_separator_entry();
  add_submenu_entry("Arrange map", arrange);
  add_entry(tree, "Delete map", "", "", s.current_map, command(c.image_map_delete, s.m.image));
  add_separator_entry();
  add_entry(tree, "Clear maps", "", "", s.maps, command(c.image_map_clear, s.m.image));
  return get_current_menu();
}

tmenurecord* optimize_menu(tmenutree& tree, const tstates& s) {
  new_menu_base(optimize_base);
  // The count is kept apart from the table and is capped by the table's size, so the loop cannot
  // index past the end: a count of 12 with 10 slots gives 10 entries.
  const int32_t count = std::min(web_format_count, static_cast<int32_t>(web_formats.size()));
  // Formats are numbered from 1, so format n lies in slot n - 1.
  for (int32_t n = 1; n <= count; ++n) {
    const std::string_view name = web_formats[n - 1].name.view();
    tmenuaction action;
    // Without the hook the action stays empty, but the format is still listed.
    if (image_optimize_hook) action = [n] {
        // The hook takes no argument, so the choice has to be stored in web_format before the
        // call.
        web_format = n;
        image_optimize_hook();
      };
    add_entry_as_is(tree, name, "", "", s.image, std::move(action));
  }
  // Keeps the submenu from opening empty when no web format is registered.
  if (count == 0) add_placeholder("none");
  return get_current_menu();
}

}  // namespace

// Works out the states once, builds the nine submenus from them, and only then opens the top menu
// that links them. The tree is handed through to every builder.
tmenurecord* build_image_menu(tmenutree& tree) {
  const tstates s = states();
  const int32_t i = s.m.image;
  const tmenucommands& c = menu_commands;
  tmenurecord* mode = mode_menu(tree, s);
  tmenurecord* adjust = adjust_menu(tree, s);
  tmenurecord* edit_mode = edit_mode_menu(tree, s);
  tmenurecord* transform = transform_menu(tree, s);
  tmenurecord* channels = channels_menu(tree, channels_base, split_base, invert_base, true, s.bilevel_image, true);
  tmenurecord* guides = guides_menu(tree, s);
  tmenurecord* slices = slice_menu(tree, s);
  tmenurecord* maps = map_menu(tree, s);
  tmenurecord* optimize = optimize_menu(tree, s);

  // Must follow the last submenu builder, because from here on entries belong to the top menu.
  new_menu();
  add_submenu_entry("Mode", mode);
  add_submenu_entry("Adjust", adjust);
  add_submenu_entry("Edit mode", edit_mode);
  add_separator_entry();
  add_submenu_entry("Transform", transform);
  add_submenu_entry("Channels", channels);
  add_separator_entry();
  // Image size and Canvas size share one hook. The first flag is true for the whole image, where
  // the Layer menu's Resize passes false, and the second one picks the canvas.
  add_entry(tree, "Image size", "Ctrl+Alt+I", "Change image resolution.", s.image, command(image_size_hook, i, true, false));
  add_entry(tree, "Canvas size", "Ctrl+Alt+C", "Change canvas size without resizing image data.", s.image,
            command(image_size_hook, i, true, true));
  add_entry(tree, "Duplicate image", "", "Create copy of this image.", s.image, command(c.duplicateimage, i));
  add_entry(tree, "Crop image", "", "Cut areas outside selection and create new image.", s.selection,
            command(c.crop_image, i));
  add_entry(tree, "Auto crop image...", "", "Automatic cut not needed in image.", s.image, command(c.crop_image_auto, i));
  add_separator_entry();
  add_entry(tree, "Histogram", "", "View image colors histogram.", s.image, command(c.open_histogram, i));
  add_separator_entry();
  add_submenu_entry("Guidelines", guides);
  add_submenu_entry("Slice", slices);
  add_submenu_entry("Image map", maps);
  add_submenu_entry("Optimize to...", optimize);
  add_separator_entry();
  add_entry(tree, "Calculations", "", "Apply arithmetics on layers or images.", s.image, command(c.image_calc, i));
  add_entry(tree, "Remove alpha", "", "Remove alpha channel from background layer.", s.bilevel_image,
            command(c.image_removealpha, i));
  add_separator_entry();
  add_entry(tree, "Information", "", "Show information about image.", s.image, command(c.image_information, i));
  add_entry(tree, "Count unique colors", "", "", s.image, command(c.image_countcolors, i));
  return get_current_menu();
}

// The builder is passed as a function, so the states are read when the menu is built and not fixed
// earlier. The parameter is ignored.
void menu_obraz(int32_t) {
  run_built_menu(title_image, build_image_menu, menu_choice);
}
