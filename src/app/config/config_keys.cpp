// The rows of the configuration key table (see config_keys.h), grouped as the settings are used:
// locations and start-up, the main window and interface, colour management, palettes, the image
// view, tools, tool windows, web output, and the keys kept without use.
#include "app/config/config_keys.h"

#include <deque>
#include <string>

#include "app/config/active_colors.h"
#include "app/config/config.h"
#include "app/config/config_hooks.h"
#include "app/config/settings_app.h"
#include "app/config/settings_color.h"
#include "app/config/settings_layers.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_plugins.h"
#include "app/config/settings_render.h"
#include "app/config/settings_services.h"
#include "app/config/settings_tools.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen.h"
#include "image/records/image_settings.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/cursors.h"
#include "os/hooks.h"
#include "os/os_window.h"

namespace {

// ---- Rules that go with single keys ----

void zero_clipboards_as_ten() {
  // An absent key reads as the lower bound, 0, so a file without "Clipboards" ends up with ten
  // buffers as well. The rule runs after the clamp: a stored -5 becomes 0 and then 10, while 1 to
  // 1000 stay as they are.
  if (clipboard_max == 0) clipboard_max = 10;
}
// "DirBrowserXsize" is a plain integer row with no bounds, and a missing key reads as 0. This rule
// turns that 0 into a usable width right after the read.
void zero_browser_width_as_default() {
  if (dir_browser_width == 0) dir_browser_width = 427;
}
// Runs straight after "ActiveTool" is read, so that no previous tool from before the read stays
// paired with the tool just loaded.
void forget_previous_tool() { previous_tool = 0; }
// The border around the picture is on at every start; the file only remembers it.
void image_border_on() { image_border = -1; }
// Guards the "ToolBrushFX" row. While no unit has registered its kinds, the stored number is kept
// and written back as read, and clamp_brushfx_to_kinds is left out; with a count of 0 that clamp
// would wipe the user's choice.
bool brushfx_kinds_known(const tsettingkey&) { return brushfx_count_hook != nullptr; }
// The cast takes row.global to be a twindowplacement, and the void pointer cannot check that.
// Attach this test only to placement rows, as tool_placement does.
bool tool_windows_managed(const tsettingkey& row) {
  // With the hook nil the answer is false, so the placement goes back to the file exactly as it
  // was read.
  return call_hook_or(false, tool_windows_managed_hook, *static_cast<const twindowplacement*>(row.global));
}
// The lower bound is applied first and the upper bound last, and that order matters when there are
// no kinds: the value becomes 1 and then 0. With 12 kinds, a stored 40 becomes 12 and a stored -3
// becomes 1.
void clamp_brushfx_to_kinds() {
  int32_t kinds = call_hook_or(0, brushfx_count_hook);
  if (current_brushfx < 1) current_brushfx = 1;
  if (current_brushfx > kinds) current_brushfx = kinds;
}

// Brings both coordinates up to date at once. "WindowPosX" and "WindowPosY" each carry this rule,
// so either row can be written by itself and still store the live position; the second call merely
// repeats the first.
void take_window_position() {
  if (main_window == 0) return;  // no window: the values read at start-up stay
  int32_t left, top, right, bottom;
  // The call fills all four edges, but only the left and top ones are kept. The size is stored
  // separately by take_screen_size.
  main_window_rect(left, top, right, bottom);
  window_pos_x = left;
  window_pos_y = top;
}
// In full screen the window's own size is the one to return to, not the screen's.
void take_screen_size() {
  // Before the video is up there is no live size to take, so the values read from the file are
  // written back unchanged.
  if (!video_ready) return;
  // For example, a 1024 by 768 window switched to a 1920 by 1080 full screen stores 1024 by 768.
  // Both dimensions must test the same flag, or the file would hold a width and a height from
  // different modes.
  window_size_x = fullscreen_on ? windowed_width : screen_width;
  window_size_y = fullscreen_on ? windowed_height : screen_height;
}
// Copies a live colour into the global that its key is written from. The parameter which is 1 for
// the foreground and 2 for the background, as the two callers below pass it.
void take_active_color(tcolorsetting& setting, int32_t which) {
  tcolorvalue v;
  get_active_color(which, color_model_rgb, 1, v);
  // The first three bytes become the three parts of the setting, in the order in which the file
  // lists them: 255, 128 and 0 are stored as "255,128,0".
  setting = {v.bytes[0], v.bytes[1], v.bytes[2]};
}
// A before_write rule is a plain function pointer without arguments, so each colour needs a
// wrapper of its own. Without these rules the file would get back the colours read at start-up
// instead of the current ones.
void take_foreground() { take_active_color(active_color_setting, 1); }
void take_background() { take_active_color(active_background_color_setting, 2); }
// Runs just before "Maximized" is written, so the file receives "FALSE" whatever state the window
// is in. It changes the global itself and not a copy, so code that runs after the write sees 0
// too.
void not_maximized() { main_window_maximized = 0; }

// ---- Row makers ----

constexpr tsettingkey row(const char* key, tsettingkind kind, void* global,
                          tsettingaccess access = setting_read_write) {
  // The values are given by position and must follow the field order of tsettingkey. The field
  // owner_built is not listed and so keeps its default nil, which counts as built. The bounds stay
  // 0 because only ranges and flag strings use them.
  return {key, kind, access, global, 0, 0, nullptr, nullptr};
}
// The typed pointer is the only check that kind and global match, since the row itself stores a
// void pointer. Rows made directly with row() lack this check, so compare the global's type with
// the list in tsettingkind when adding one.
constexpr tsettingkey flag(const char* key, int32_t* g, tsettingaccess a = setting_read_write) {
  return row(key, setting_flag, g, a);
}
// Takes the number as it stands in the file, with no bounds. Use ranged, or add a rule with after,
// where a stray value would do harm.
constexpr tsettingkey integer(const char* key, int32_t* g, tsettingaccess a = setting_read_write) {
  return row(key, setting_integer, g, a);
}
// The minimum also serves as the value of a missing key, so it has to be a workable setting in its
// own right. With bounds 1 and 3, as for "ToolObject", a stored 9 reads as 3 and a missing key as
// 1.
constexpr tsettingkey ranged(const char* key, int32_t* g, int32_t minimum, int32_t maximum) {
  return {key, setting_range, setting_read_write, g, minimum, maximum, nullptr, nullptr};
}
constexpr tsettingkey text(const char* key, string255* g, tsettingaccess a = setting_read_write) {
  return row(key, setting_text, g, a);
}
constexpr tsettingkey colour(const char* key, tcolorsetting* g, tsettingaccess a = setting_read_write) {
  return row(key, setting_colour, g, a);
}
// Used by itself, as for "FileManager", the row has no owner test and counts as built at all
// times. Windows that may lack an owner go through tool_placement instead.
constexpr tsettingkey placement(const char* key, twindowplacement* g) {
  return row(key, setting_placement, g);
}
// The count travels in the maximum field. The pointer must lead to at least that many consecutive
// values, because nothing here checks the array's length. Three flags set to on, off and on are
// stored as "101".
constexpr tsettingkey flag_string(const char* key, int32_t* g, int32_t count) {
  return {key, setting_flag_string, setting_read_write, g, 0, count, nullptr, nullptr};
}
// Takes the row by value and returns the changed copy, so the makers can be nested inside the
// table. A row holds one rule of each sort: a second after around the same row would replace the
// first.
constexpr tsettingkey after(tsettingkey r, void (*rule)()) {
  r.after_read = rule;
  return r;
}
// The rule has to refresh the row's own global, since that is what gets written directly
// afterwards.
constexpr tsettingkey before(tsettingkey r, void (*rule)()) {
  r.before_write = rule;
  return r;
}
// Sets a different field from after and before, so the nesting order does not matter. On
// "ToolBrushFX", which has both an owner test and a rule, the test decides whether the rule runs.
constexpr tsettingkey owned_by(tsettingkey r, bool (*built)(const tsettingkey&)) {
  r.owner_built = built;
  return r;
}
// A tool window's placement: written from its window once an owner opens that window.
constexpr tsettingkey tool_placement(const char* key, twindowplacement* g) {
  return owned_by(placement(key, g), tool_windows_managed);
}

// Order counts, because the rows are read from top to bottom and each rule runs right after its
// own row. A rule may therefore rely on the rows above it, not on those below. The rule
// image_border_on hangs on "EraserIgnorePressure" because "ImageBorder" is write-only and is
// skipped in reading.
const tsettingkey fixed_rows[] = {
    // Locations, limits and start-up ("Root" is taken before the table is read).
    row("Locale", setting_name, &locale_name),
    ranged("Usage", &usage_minutes, 4, 4096),
    flag("DisablePrinting", &disable_printing),
    flag("DisableScanning", &disable_scanning),
    flag("DisableType1ASCII", &disable_type1_ascii),
    flag("DisableType1Binary", &disable_type1_binary),
    flag("DisableTrueType", &disable_truetype),
    // The Preferences dialog's ranges: a limit of 0 or less would leave no pixel memory at all.
    ranged("MaxMemoryUse", &max_memory_use, 2, 2048),
    ranged("MaxFontMemory", &glyphcache_kb, 32, 1024),
    row("Brushes", setting_folder, &resource_folders[folder_brushes], setting_read_only),
    row("Gradients", setting_folder, &resource_folders[folder_gradients], setting_read_only),
    row("Images", setting_folder, &resource_folders[folder_images], setting_read_only),
    row("Patterns", setting_folder, &resource_folders[folder_patterns], setting_read_only),
    row("Plugins", setting_folder, &resource_folders[folder_plugins], setting_read_only),
    row("Fonts", setting_folder, &resource_folders[folder_fonts], setting_read_only),
    row("Skins", setting_folder, &resource_folders[folder_skins], setting_read_only),
    row("Templates", setting_folder, &resource_folders[folder_templates], setting_read_only),
    row("ActiveSkin", setting_name, &active_skin),
    integer("ActiveSkinColor", &skin_tint),
    integer("Layout", &current_layout),
    ranged("Workspaces", &workspace_count, 1, 99),  // the placement texts hold two digits
    // 0 (and so a negative count) gives the ten buffers of the default.
    after(ranged("Clipboards", &clipboard_max, 0, 1000), zero_clipboards_as_ten),
    flag("CheckForUpdates", &check_updates_at_start),
    text("DefaultPrinter", &default_printer),

    // Main window and interface.
    flag("Fullscreen", &fullscreen_on),
    before(ranged("WindowPosX", &window_pos_x, -1600, 3200), take_window_position),
    before(ranged("WindowPosY", &window_pos_y, -1200, 2400), take_window_position),
    before(ranged("WindowSizeX", &window_size_x, 640, 2000), take_screen_size),
    before(ranged("WindowSizeY", &window_size_y, 480, 2000), take_screen_size),
    ranged("WindowOldSizeX", &windowed_width, 640, 1600),
    ranged("WindowOldSizeY", &windowed_height, 480, 1200),
    before(flag("Maximized", &main_window_maximized), not_maximized),
    flag("FlatToolbar", &flat_toolbar),
    flag("DockThumbnails", &dock_thumbnails),
    flag("UseCustomDialogs", &use_custom_dialogs),
    row("UseCustomCursors", setting_flag_bool, &use_custom_cursors),
    flag("MenuAnimation", &menu_animation, setting_read_only),
    flag("WindowAnimation", &window_animation, setting_read_only),
    integer("WindowAnimationType", &window_animation_type, setting_read_only),
    flag("RealTimeDithering", &realtime_dithering, setting_read_only),
    flag("SmoothMovement", &smooth_movement),
    flag("ShowTipsOnStartup", &show_tips_on_startup),
    row("ActiveTip", setting_next_tip, &tip_index),
    flag("UseAssistant", &use_assistant),
    text("WebSite", &web_site),
    text("UpdateService", &update_service),
    text("ChatService", &chat_service),
    flag("UnsupportedWarning", &unsupported_warning),
    flag("ShowComponentWarning", &show_component_warning),
    integer("ImageMoveValue", &image_move_value, setting_read_only),
    integer("SnapPrecision", &snap_precision),
    text("ChatNick", &chat_nick),
    integer("ChatRefresh", &chat_refresh),

    // Colour management and display.
    flag("ColorManagement", &color_management),
    integer("ColorManagementIntent", &color_management_intent),
    integer("ColorProofing", &color_proofing),
    flag("ProofHighres", &proof_highres),
    flag("GamutWarning", &gamut_warning),
    colour("GamutWarningColor", &gamut_warning_color),
    integer("ProofIntent", &proof_intent),
    flag("ProofSoft", &proof_soft),
    text("WorkingRGB", &working_rgb),
    text("WorkingCMYK", &working_cmyk),
    text("WorkingGray", &working_gray),
    text("WorkingLab", &working_lab),
    text("WorkingMonitor", &working_monitor),
    text("WorkingScanner", &working_scanner),
    text("WorkingClipboard", &working_clipboard),
    text("WorkingPrinter", &working_printer),
    text("WorkingSeparations", &working_separations),
    text("WorkingWebOutput", &working_weboutput),
    integer("WorkingRGBpolicy", &working_policies[0]),
    integer("WorkingCMYKpolicy", &working_policies[1]),
    integer("WorkingGraypolicy", &working_policies[2]),
    integer("WorkingLabpolicy", &working_policies[3]),
    ranged("HDRPreview", &hdr_preview, 1, 2),
    integer("HDRExposure", &hdr_exposure),
    row("HDRGamma", setting_real2, &hdr_gamma),
    // The image unit keeps the gamma values in hundredths, exactly as the file stores them.
    flag("GammaUsed", &image_gamma_used),
    integer("GammaMode", &image_gamma_mode),
    integer("Gamma", &image_gamma[0]),
    integer("GammaRed", &image_gamma[1]),
    integer("GammaGreen", &image_gamma[2]),
    integer("GammaBlue", &image_gamma[3]),

    // Palettes, swatches and spelling.
    text("Palette", &palette_file),
    integer("PalettePosition", &palette_first),
    flag("SwatchNames", &swatch_names),
    flag("SwatchIcons", &swatch_icons),
    integer("Swatches", &swatch_set),
    text("SpellcheckLanguage", &spellcheck_language),
    flag("SpellcheckAuto", &spellcheck_auto),
    colour("SpellcheckColor", &spellcheck_color),

    // Image view.
    flag("LayerPreview", &layer_preview),
    ranged("LayerSelectedColor", &layer_selectedcolor, 1, 2),
    flag("ShowRuler", &show_rulers),
    integer("RulerUnits", &ruler_units),
    colour("RulerColor", &ruler_color),
    colour("RulerBackground", &ruler_background, setting_read_only),
    integer("GuideStyle", &guide_style),
    colour("GuideColor", &guide_color),
    integer("GridStyle", &grid_style),
    colour("GridColor", &grid_color),
    integer("GridXsize", &grid_x_size),
    integer("GridYsize", &grid_y_size),
    integer("GridXrel", &grid_x_rel),
    integer("GridYrel", &grid_y_rel),
    flag("GridAbsolute", &grid_absolute),
    colour("SliceColor", &slice_color),
    colour("SliceAutoColor", &slice_auto_color),
    integer("SliceHilight", &slice_hilight),
    colour("MapColor", &map_color),
    colour("MapAutoColor", &map_auto_color),
    integer("MapHilight", &map_hilight),
    flag("SelectionHilight", &selection_hilight),
    flag("DisplayFrameNumber", &display_frame_number),
    flag("ZoomFitWindow", &zoom_fit_window),
    integer("ImageBackground", &image_background),
    colour("ImageBackgroundColor1", &image_background_color1),
    colour("ImageBackgroundColor2", &image_background_color2),
    flag("ImageBorder", &image_border, setting_write_only),
    colour("HilightFilesColor", &hilight_files_color),
    flag("AutodetectAnimations", &autodetect_animation),

    // Tools.
    after(integer("ActiveTool", &current_tool), forget_previous_tool),
    ranged("ToolObject", &objectselection_mode, 1, 3),
    ranged("ToolSelection", &selection_kind, 1, 8),
    ranged("ToolTransform", &transform_mode, 1, 3),
    after(owned_by(integer("ToolBrushFX", &current_brushfx), brushfx_kinds_known), clamp_brushfx_to_kinds),
    ranged("ToolPan", &pan_mode, 1, 4),
    ranged("ToolGradient", &gradient_kind, 1, 4),
    ranged("ToolBezier", &bezier_mode, 1, 3),
    ranged("ToolLine", &line_mode, 1, 4),
    ranged("ToolCircle", &circle_mode, 1, 4),
    ranged("ToolRectangle", &rectangle_mode, 1, 4),
    ranged("ToolShape", &shape_mode, 1, 4),
    ranged("ToolPolygon", &polygon_mode, 1, 4),
    ranged("ToolSlice", &slice_mode, 1, 2),
    ranged("ToolMap", &imagemap_mode, 1, 4),
    integer("ActiveBrush", &active_brush),
    integer("ActiveColorMixer", &active_color_mixer),
    integer("ActivePattern", &active_pattern),
    integer("ActiveGradient", &active_gradient),
    flag("PreviewAnimatedBrushes", &preview_animated_brushes),
    flag("BrushPreview", &brush_preview),
    flag("GradientDrawEnds", &gradient_outside),
    integer("GradientRepeat", &gradient_repeat),
    integer("GradientCycling2", &gradient_type),
    flag("GradientSmooth", &gradient_smooth),
    integer("GradientPoints", &gradient_points),
    integer("GradientCycling", &gradient_cycling),
    flag("PenIgnoreAlpha", &brushfx_ignore_alpha),
    after(flag("EraserIgnorePressure", &ignore_eraser_pressure), image_border_on),
    flag("FillIgnoreAlpha", &fill_ignore_transparency),
    integer("FillFuzziness", &tool_fuzziness),
    flag("AutoEffectPreview", &auto_effect_preview),
    flag("SelectionAntialiasing", &tool_antialias),
    integer("SelectionStyle", &selection_style),
    integer("SelectionFeather", &selection_feather),
    integer("SelectionWidth", &selection_fixed_width),
    integer("SelectionHeight", &selection_fixed_height),
    ranged("SelectionAspectX", &selection_ratio_x, 1, 16000),
    ranged("SelectionAspectY", &selection_ratio_y, 1, 16000),
    integer("SliceStyle", &slice_style),
    integer("MapStyle", &map_style),
    integer("ObjectDrawWith", &object_draw_with),
    text("TextFont", &text_font),
    ranged("TextFontSize", &text_font_size, 1, 500),
    before(colour("ActiveColor", &active_color_setting), take_foreground),
    before(colour("ActiveBackgroundColor", &active_background_color_setting), take_background),
    row("ImageX", setting_indirect, &newimage_width_ptr),
    row("ImageY", setting_indirect, &newimage_height_ptr),

    // Tool windows, file selector and browser.
    tool_placement("ToolWindow", &tool_window_placement),
    tool_placement("ColorWindow", &color_window_placement),
    tool_placement("LayerWindow", &layer_window_placement),
    tool_placement("AnimationWindow", &animation_window_placement),
    tool_placement("ZoomWindow", &zoom_window_placement),
    tool_placement("ToolSetupWindow", &tool_setup_window_placement),
    placement("FileManager", &file_manager_placement),
    tool_placement("TextureWindow", &texture_window_placement),
    tool_placement("BrushWindow", &brush_window_placement),
    tool_placement("PatternWindow", &pattern_window_placement),
    tool_placement("NavigatorWindow", &navigator_window_placement),
    tool_placement("WorkspaceWindow", &workspace_window_placement),
    tool_placement("AssistantWindow", &assistant_window_placement),
    tool_placement("OptimizeWindow", &optimize_window_placement),
    tool_placement("InputDeviceWindow", &input_device_window_placement),
    tool_placement("ColorPickerWindow", &color_picker_window_placement),
    tool_placement("ClipboardWindow", &clipboard_window_placement),
    integer("Tool2_Position", &tool_option_positions[0]),
    integer("Tool3_Position", &tool_option_positions[1]),
    integer("Tool4_Position", &tool_option_positions[2]),
    integer("Tool5_Position", &tool_option_positions[3]),
    integer("Tool6_Position", &tool_option_positions[4]),
    integer("FileManagerView", &file_manager_view),
    flag("FileManagerPreview", &file_manager_preview),
    text("BrowserDirectory", &file_selector_dir),
    flag("ShowHiddenFiles", &show_hidden_files),
    flag("ShowBackupFiles", &show_backup_files),
    after(integer("DirBrowserXsize", &dir_browser_width), zero_browser_width_as_default),
    integer("DirBrowserYsize", &dir_browser_height),

    // Web output.
    integer("WebFormat", &web_format),
    integer("WebPalette", &web_palette),
    integer("WebDither", &web_dither),
    text("WebColors", &web_colors),
    integer("WebTransparency", &web_transparency),
    flag("WebAutoUpdate", &web_autoupdate),
    colour("WebMatte", &web_matte),

    // Read and written back, with no other use.
    integer("UseProxy", &use_proxy),
    flag_string("Tool2", tool2_flags, 3),
    flag_string("Tool3", tool3_flags, 4),
    flag_string("Tool4", tool4_flags, 6),
    flag_string("Tool5", tool5_flags, 7),
    flag_string("Tool6", tool6_flags, 6),
};

// Keys made from a base and a number ("Recent1path") live as long as the program.
const char* numbered_key(std::deque<std::string>& store, const char* base, int32_t n, const char* suffix) {
  // A deque leaves its existing elements in place when it grows at the end. In a vector the
  // strings could move, and the key pointers already handed out would dangle, above all for short
  // names stored inside the string object.
  store.push_back(std::string(base) + std::to_string(n) + suffix);
  // The pointer belongs to the store: it stays valid while the store lives and the string is left
  // unchanged.
  return store.back().c_str();
}

// Meant to run once, from setting_key_table. A second run would add another set of names to the
// static store, though the earlier rows would stay valid.
std::vector<tsettingkey> build_table() {
  // Static because the rows keep bare pointers into these strings; with a local store every
  // numbered key would dangle on return.
  static std::deque<std::string> names;
  std::vector<tsettingkey> rows(std::begin(fixed_rows), std::end(fixed_rows));
  // These keys come ready-made from an array, so they need no entry in the name store. Key and
  // value share one index, so both arrays must keep the same order.
  for (int32_t i = 0; i < kept_setting_count; ++i)
    rows.push_back(text(kept_setting_keys[i], &kept_setting_values[i]));
  // Each recent file takes two adjacent rows, one for its name and one for its folder. Index 0
  // gives "Recent1" and "Recent1path": the keys count from 1, the arrays from 0.
  for (int32_t i = 0; i < recent_file_count; ++i) {
    rows.push_back(text(numbered_key(names, "Recent", i + 1, ""), &recent_file_names[i]));
    rows.push_back(text(numbered_key(names, "Recent", i + 1, "path"), &recent_file_folders[i]));
  }
  // The suffix is empty here and in the two loops below, so index 0 gives "UsedPath1", "Location1"
  // and "BrowsePath1".
  for (int32_t i = 0; i < used_path_count; ++i)
    rows.push_back(text(numbered_key(names, "UsedPath", i + 1, ""), &used_paths[i]));
  for (int32_t i = 0; i < location_path_count; ++i)
    rows.push_back(text(numbered_key(names, "Location", i + 1, ""), &location_paths[i]));
  for (int32_t i = 0; i < browse_path_count; ++i)
    rows.push_back(text(numbered_key(names, "BrowsePath", i + 1, ""), &browse_paths[i]));
  // Handing over the vector does not disturb the keys, since their text lies in the name store and
  // not in the rows.
  return rows;
}

}  // namespace

// Later calls return the same vector. It is const and never grows, so a pointer or reference to
// one of its rows stays good until the program ends.
const std::vector<tsettingkey>& setting_key_table() {
  // The name store is complete before this table is, and statics are destroyed in reverse order,
  // so at exit the rows go before the strings they point to.
  static const std::vector<tsettingkey> table = build_table();
  return table;
}
