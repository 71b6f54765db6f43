// Loading a skin: one table row per key of "skin.ini" with the kind of its value and the skin value
// it sets, read in the table's order, then the skin applied to the windows on the screen (frames
// regrown for new border sizes, the desktop repainted).
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "app/config/config.h"
#include "app/config/config_hooks.h"
#include "app/config/config_placement.h"
#include "app/config/settings_app.h"
#include "app/ui/skin.h"
#include "app/ui/startup_warnings.h"
#include "gui/controls/object_hooks.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/screen.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/message_box.h"
#include "os/settings_file.h"
#include "os/text.h"
#include "os/translation.h"

// Fills the GUI's skin values from the active skin's "skin.ini" by way of one table, skin_keys,
// whose rows pair a key with a kind and a target. load_skin gets the file into the shared settings
// table, with the default skin as fallback at start-up, frees the old pictures and walks the rows
// in order. read_key converts each value, and a row's "after" mark starts work that needs a whole
// group of rows read. At the end the settings table is released and the desktop repainted. The
// skin_key functions show the same rows by index.
bool (*skin_starting_up_hook)() = nullptr;
void (*redraw_top_bar_hook)() = nullptr;

namespace {

// The kind settles two things: how read_key converts the text and which type the row's target must
// point to. The target is a void pointer, so the compiler cannot notice a kind that does not match
// its variable.
enum tskinkind : uint8_t {
  sk_integer,        // int32
  sk_switch,         // -1 / 0
  sk_color,          // tinted, packed
  sk_plain_color,    // packed without the tint
  sk_gradient,       // tinted, kept as tskinrgb
  sk_amounts,        // int32[3], not tinted
  sk_area,           // tskinarea
  sk_bitmap,         // timagebuffer*
  sk_title_button,   // bitmap keyed from "Window_ButtonTransparent"
  sk_button_piece,   // bitmap keyed by its own bottom-left pixel
  sk_shadow,         // bitmap through decode_shadow
  sk_button_transparent,
  sk_shadow_color,   // three bytes
  sk_dialog_style,   // integer, 0 becomes 1
  sk_button_shadow,  // integer, also kept divided by 3
  sk_title_background,  // colour only when the key has a value
  sk_tab_select,     // integer, 0 becomes the second general bevel amount
  sk_tab_select_low, // integer, 0 becomes the third
};

// Work that load_skin does straight after reading a row. The mark sits on the last row of a group,
// so that both ends of a gradient, or all four border sizes, already hold the new skin's values.
enum tskinafter : uint8_t { after_none, after_title_gradients, after_help_gradient, after_borders };

// One key of "skin.ini". Rows of kind sk_title_button and sk_button_piece must give a key_target,
// because read_key writes through it without a test; the other kinds leave it nil.
struct tskinkey {
  const char* key;
  tskinkind kind;
  void* target;
  int32_t* key_target = nullptr;  // the key colour of a keyed picture
  tskinafter after = after_none;
};

// "Window_ButtonTransparent": a negative first value keys each title button by its own corner.
int32_t button_transparent[3] = {0, 0, 0};

using k = tskinkey;
// The order of the rows matters. "Window_ButtonTransparent" has to come before the title buttons,
// which read button_transparent while they load, and a row with an "after" mark has to stay behind
// the rest of its group. A picture added here with one of the picture kinds is freed and listed
// without further code.
const tskinkey skin_keys[] = {
    k{"DialogStyle", sk_dialog_style, &dialog_style},
    k{"TextureStyle", sk_integer, &texture_style},
    k{"BackgroundTexture", sk_bitmap, &background_texture},
    k{"Window_Texture", sk_bitmap, &window_texture},
    k{"Button_Texture", sk_bitmap, &button_texture},
    k{"Menu_Texture", sk_bitmap, &menu_texture},
    k{"BackgroundColor", sk_color, &skin_background_color},
    k{"TextColor", sk_color, &text_color},
    k{"DesktopColor", sk_color, &desktop_color},
    k{"ActiveObject", sk_color, &active_object_color},
    k{"ActiveObjectBorder", sk_integer, &active_object_border},
    k{"EditColor", sk_color, &edit_color},
    k{"EditBackground", sk_color, &edit_background},
    k{"EditSelected", sk_color, &edit_selected},
    k{"EditRoundedCorners", sk_switch, &edit_rounded_corners},
    k{"Window_ButtonTransparent", sk_button_transparent, button_transparent},
    k{"Window_Close", sk_title_button, &window_close, &window_close_key},
    k{"Window_Minimize", sk_title_button, &window_minimize, &window_minimize_key},
    k{"Window_Maximize", sk_title_button, &window_maximize, &window_maximize_key},
    k{"Window_DialogTip", sk_title_button, &window_dialogtip, &window_dialogtip_key},
    k{"Window_CloseClicked", sk_bitmap, &window_close_clicked},
    k{"Window_MinimizeClicked", sk_bitmap, &window_minimize_clicked},
    k{"Window_MaximizeClicked", sk_bitmap, &window_maximize_clicked},
    k{"Window_DialogTipClicked", sk_bitmap, &window_dialogtip_clicked},
    k{"Window_CloseButton", sk_bitmap, &window_close_button},
    k{"Window_MinimizeButton", sk_bitmap, &window_minimize_button},
    k{"Window_MaximizeButton", sk_bitmap, &window_maximize_button},
    k{"Window_CloseButtonDisabled", sk_bitmap, &window_close_button_disabled},
    k{"Window_MinimizeButtonDisabled", sk_bitmap, &window_minimize_button_disabled},
    k{"Window_MaximizeButtonDisabled", sk_bitmap, &window_maximize_button_disabled},
    k{"Window_CloseArea", sk_area, &window_close_area},
    k{"Window_MinimizeArea", sk_area, &window_minimize_area},
    k{"Window_MaximizeArea", sk_area, &window_maximize_area},
    k{"Window_MoveArea", sk_area, &window_move_area},
    k{"Window_ResizeTop", sk_area, &window_resize_top},
    k{"Window_ResizeLeft", sk_area, &window_resize_left},
    k{"Window_ResizeLeftTop", sk_area, &window_resize_left_top},
    k{"Window_ResizeLeftBottom", sk_area, &window_resize_left_bottom},
    k{"Window_ResizeRight", sk_area, &window_resize_right},
    k{"Window_ResizeRightTop", sk_area, &window_resize_right_top},
    k{"Window_ResizeRightBottom", sk_area, &window_resize_right_bottom},
    k{"Window_ResizeBottom", sk_area, &window_resize_bottom},
    k{"Shadow_Color", sk_shadow_color, shadow_color},
    k{"Shadow_BottomLeft", sk_shadow, &shadow_bottom_left},
    k{"Shadow_Bottom", sk_shadow, &shadow_bottom},
    k{"Shadow_BottomRight", sk_shadow, &shadow_bottom_right},
    k{"Shadow_Right", sk_shadow, &shadow_right},
    k{"Shadow_TopRight", sk_shadow, &shadow_top_right},
    k{"Window_Color", sk_color, &window_color},
    k{"Window_TextColor", sk_color, &window_text_color},
    k{"Window_TitleColor", sk_color, &window_title_color},
    k{"Window_TitleDimColor", sk_color, &window_title_dim_color},
    k{"Window_TitleShadowColor", sk_color, &window_title_shadow_color},
    k{"Window_TitleShadow", sk_switch, &window_title_shadow},
    k{"Window_TitleBackground", sk_title_background, &window_title_background},
    k{"Window_TitlePosition", sk_integer, &window_title_position},
    k{"Window_TitleLeft", sk_integer, &window_title_left},
    k{"Window_TitleRight", sk_integer, &window_title_right},
    k{"Window_TitleLeftTool", sk_integer, &window_title_left_tool},
    k{"Window_TitleRightTool", sk_integer, &window_title_right_tool},
    k{"Window_TitleCenter", sk_switch, &window_title_center},
    k{"Window_TitleLight", sk_integer, &window_title_light},
    k{"Window_TitleBackgroundBitmap", sk_bitmap, &window_title_background_bitmap},
    k{"Window_TitleBarColor1", sk_gradient, &window_titlebar_color1},
    k{"Window_TitleBarColor2", sk_gradient, &window_titlebar_color2},
    k{"Window_TitleBarInactiveColor1", sk_gradient, &window_titlebar_inactive_color1},
    k{"Window_TitleBarInactiveColor2", sk_gradient, &window_titlebar_inactive_color2, nullptr,
      after_title_gradients},
    k{"Button_Normal", sk_button_piece, &button_normal, &button_normal_key},
    k{"Button_Clicked", sk_button_piece, &button_clicked, &button_clicked_key},
    k{"Button_Over", sk_button_piece, &button_over, &button_over_key},
    k{"Button_SmallNormal", sk_bitmap, &button_small_normal},
    k{"Button_SmallClicked", sk_bitmap, &button_small_clicked},
    k{"Button_SmallOver", sk_bitmap, &button_small_over},
    k{"Button_Color", sk_color, &button_color},
    k{"Button_TextColor", sk_color, &button_text_color},
    k{"Button_Shadow", sk_button_shadow, &button_shadow},
    k{"Button_MouseOver", sk_switch, &button_hover},
    k{"Button_OverSize", sk_integer, &button_oversize},
    k{"Menu_Color", sk_color, &menu_color},
    k{"Menu_TextColor", sk_color, &menu_text_color},
    k{"Menu_TextDisabled", sk_color, &menu_text_disabled},
    k{"Menu_UseButtonHilight", sk_switch, &menu_use_button_hilight},
    k{"Menu_ItemHilight", sk_integer, &menu_item_hilight},
    // Keyed by its own corner, as the push-button pieces are: the highlight bar has round corners.
    k{"Menu_Over", sk_button_piece, &menu_over, &menu_over_key},
    k{"Menu_OverTextColor", sk_color, &menu_over_text_color},
    k{"Menu_Lighten", sk_amounts, menu_lighten},
    k{"Menu_Darken", sk_amounts, menu_darken},
    k{"Window_Lighten", sk_amounts, window_lighten},
    k{"Window_Darken", sk_amounts, window_darken},
    k{"Button_Lighten", sk_amounts, button_lighten},
    k{"Button_Darken", sk_amounts, button_darken},
    k{"Button_Highlight", sk_integer, &button_highlight},
    k{"Help_BorderColor", sk_color, &help_border_color},
    k{"Help_BackgroundColor1", sk_gradient, &help_background_color1},
    k{"Help_BackgroundColor2", sk_gradient, &help_background_color2, nullptr, after_help_gradient},
    k{"CheckBox_On", sk_bitmap, &checkbox_on},
    k{"CheckBox_Off", sk_bitmap, &checkbox_off},
    k{"Radio_On", sk_bitmap, &radio_on},
    k{"Radio_Off", sk_bitmap, &radio_off},
    k{"EditBox", sk_bitmap, &edit_box},
    k{"EditBox_Slider", sk_bitmap, &edit_box_slider},
    k{"Menu_Select", sk_bitmap, &menu_select},
    k{"Menu_SelectEx", sk_bitmap, &menu_select_ex},
    k{"Menu_SelectOffset", sk_integer, &menu_select_offset},
    k{"Window_Title", sk_bitmap, &window_title},
    k{"Window_TitleDim", sk_bitmap, &window_title_dim},
    k{"Window_TitleTool", sk_bitmap, &window_title_tool},
    k{"Window_TitleToolDim", sk_bitmap, &window_title_tool_dim},
    k{"Window_TitleDock", sk_bitmap, &window_title_dock},
    k{"Window_SizeTop", sk_integer, &window_border_sizes.top},
    k{"Window_SizeLeft", sk_integer, &window_border_sizes.left},
    k{"Window_SizeRight", sk_integer, &window_border_sizes.right},
    k{"Window_SizeBottom", sk_integer, &window_border_sizes.bottom, nullptr, after_borders},
    k{"Window_TitleRepeatArea1", sk_integer, &window_title_repeat_area1},
    k{"Window_TitleRepeatArea2", sk_integer, &window_title_repeat_area2},
    k{"Window_Left", sk_bitmap, &window_left},
    k{"Window_Right", sk_bitmap, &window_right},
    k{"Window_Bottom", sk_bitmap, &window_bottom},
    k{"Window_Bottom2", sk_bitmap, &window_bottom2},
    k{"Window_Top", sk_bitmap, &window_top},
    k{"ScrollBar_NoDecoration", sk_switch, &scrollbar_no_decoration},
    k{"ScrollBar_HideEmpty", sk_switch, &scrollbar_hide_empty},
    k{"ScrollBarH_Left", sk_bitmap, &scrollbar_h_left},
    k{"ScrollBarH_LeftEmpty", sk_bitmap, &scrollbar_h_left_empty},
    k{"ScrollBarH_Knob", sk_bitmap, &scrollbar_h_knob},
    k{"ScrollBarH_RightEmpty", sk_bitmap, &scrollbar_h_right_empty},
    k{"ScrollBarH_Right", sk_bitmap, &scrollbar_h_right},
    k{"ScrollBarV_Top", sk_bitmap, &scrollbar_v_top},
    k{"ScrollBarV_TopEmpty", sk_bitmap, &scrollbar_v_top_empty},
    k{"ScrollBarV_Knob", sk_bitmap, &scrollbar_v_knob},
    k{"ScrollBarV_BottomEmpty", sk_bitmap, &scrollbar_v_bottom_empty},
    k{"ScrollBarV_Bottom", sk_bitmap, &scrollbar_v_bottom},
    k{"Tab_Background", sk_bitmap, &tab_background},
    k{"Tab_Active", sk_bitmap, &tab_active},
    k{"Tab_Inactive", sk_bitmap, &tab_inactive},
    k{"Tab_RelativeSize", sk_integer, &tab_relative_size},
    k{"Tab_TitlePosition", sk_integer, &tab_title_position},
    k{"Tab_FillBottom", sk_switch, &tab_fill_bottom},
    k{"Tab_FillColor", sk_plain_color, &tab_fill_color},
    k{"Tab_InactiveColor", sk_plain_color, &tab_inactive_color},
    k{"Tab_Select", sk_tab_select, &tab_select},
    k{"Tab_SelectLow", sk_tab_select_low, &tab_select_low},
    k{"Tab_Native", sk_switch, &tab_native},
    k{"Progress_State", sk_bitmap, &progress_state},
    k{"Progress_Background", sk_bitmap, &progress_background},
    k{"Progress_Color", sk_plain_color, &progress_color},
    k{"Progress_BackgroundColor", sk_plain_color, &progress_background_color},
    k{"Progress_Animate", sk_switch, &progress_animate},
    k{"Progress_AnimateRepeat", sk_integer, &progress_animate_repeat},
};

// The kinds whose target is a timagebuffer pointer. free_skin_pictures and skin_key_picture cast
// the target on the strength of this test, so a new picture kind must be added here or its
// pictures would not be freed at a skin change.
bool is_picture(tskinkind kind) {
  return kind == sk_bitmap || kind == sk_title_button || kind == sk_button_piece ||
         kind == sk_shadow;
}

// Limits instead of wrapping: 300 becomes 255 and -5 becomes 0, where a bare cast would turn 300
// into 44.
uint8_t byte_of(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The tint is applied to the separate components before packing, since a packed value depends on
// the screen's format. An untinted colour can still hold any number from the file here; byte_of
// brings it into range.
int32_t read_color(std::string_view key, bool tinted) {
  int32_t r, g, b;
  settings_get_int3(key, r, g, b);
  if (tinted) skin_tint_rgb(r, g, b);
  return pack_color(byte_of(r), byte_of(g), byte_of(b));
}

// A picture named in the skin: only a plain name inside the skin's folder is loaded.
void load_named_picture(std::string_view name, timagebuffer*& piece) {
  // The old pointer is overwritten, not freed, so free_skin_pictures must have run before;
  // load_skin sees to that. A refused name or a failed load leaves the piece nil.
  piece = nullptr;
  if (!is_plain_name(name)) return;
  // The folder is not tested for being empty, because load_skin reads keys only after
  // read_skin_file has accepted the folder.
  std::string path(skin_folder().view());
  path += "/";
  path += name;
  load_skin_bitmap(path, piece);
}

void read_key(const tskinkey& row) {
  // Meant for the kinds that store int32 values. The cases with another target type cast
  // row.target again and leave this pointer alone.
  int32_t* value = static_cast<int32_t*>(row.target);
  switch (row.kind) {
    case sk_integer: *value = settings_get_int(row.key); break;
    case sk_switch: *value = settings_get_bool(row.key); break;
    case sk_color: *value = read_color(row.key, true); break;
    case sk_plain_color: *value = read_color(row.key, false); break;
    // Stays as three components because fill_gradient needs them separately for both ends. The
    // tint also limits them to 0..255.
    case sk_gradient: {
      auto* rgb = static_cast<tskinrgb*>(row.target);
      settings_get_int3(row.key, rgb->r, rgb->g, rgb->b);
      skin_tint_rgb(rgb->r, rgb->g, rgb->b);
      break;
    }
    case sk_amounts: settings_get_int3(row.key, value[0], value[1], value[2]); break;
    case sk_area: {
      auto* area = static_cast<tskinarea*>(row.target);
      settings_get_int4(row.key, area->x1, area->y1, area->x2, area->y2);
      break;
    }
    case sk_bitmap:
      load_named_picture(settings_get(row.key).view(), *static_cast<timagebuffer**>(row.target));
      break;
    case sk_title_button: {
      auto& piece = *static_cast<timagebuffer**>(row.target);
      load_named_picture(settings_get(row.key).view(), piece);
      // icon_key_color belongs to the picture loaded last, so it has to be taken before another
      // picture loads. With a first value of -1 the button is keyed by its own bottom-left pixel;
      // with 255, 0, 255 that colour is packed and used instead. When the picture did not load,
      // the key colour keeps its earlier value.
      if (piece)
        *row.key_target = button_transparent[0] < 0
                              ? icon_key_color
                              : pack_color(byte_of(button_transparent[0]),
                                           byte_of(button_transparent[1]),
                                           byte_of(button_transparent[2]));
      break;
    }
    case sk_button_piece:
      // The load has to come first, as it sets the icon_key_color copied next. These pieces ignore
      // "Window_ButtonTransparent".
      load_named_picture(settings_get(row.key).view(), *static_cast<timagebuffer**>(row.target));
      *row.key_target = icon_key_color;
      break;
    case sk_shadow: {
      // decode_shadow insists on returning the size, but only the picture is kept here.
      int32_t width, height;
      decode_shadow(settings_get(row.key).view(), *static_cast<timagebuffer**>(row.target), width,
                    height);
      break;
    }
    case sk_button_transparent:
      settings_get_int3(row.key, value[0], value[1], value[2]);
      break;
    // Stored as separate bytes in the order red, green, blue, neither tinted nor packed.
    case sk_shadow_color: {
      int32_t r, g, b;
      settings_get_int3(row.key, r, g, b);
      auto* bytes = static_cast<uint8_t*>(row.target);
      bytes[0] = byte_of(r);
      bytes[1] = byte_of(g);
      bytes[2] = byte_of(b);
      break;
    }
    case sk_dialog_style:
      *value = settings_get_int(row.key);
      if (*value == 0) *value = 1;
      break;
    case sk_button_shadow:
      *value = settings_get_int(row.key);
      // Integer division drops the remainder: a shadow of 20 gives 6, and one of 2 gives 0.
      button_shadow_third = *value / 3;
      break;
    case sk_title_background:
      // The flag, not the colour, tells whether the skin has a title background. Without a value
      // the colour variable keeps what the previous skin left in it, so it means something only
      // while the flag is -1.
      window_title_background_set = settings_get(row.key).empty() ? 0 : -1;
      if (window_title_background_set) *value = read_color(row.key, true);
      break;
    case sk_tab_select:
      *value = settings_get_int(row.key);
      // A skin cannot ask for a strength of 0, because 0 stands for the general bevel amount.
      if (*value == 0) *value = bevel_amounts[1];
      break;
    case sk_tab_select_low:
      *value = settings_get_int(row.key);
      if (*value == 0) *value = bevel_amounts[2];
      break;
  }
}

// load_skin uses slot 1 for active title bars, 2 for inactive ones and 3 for the help background.
// The colours passed have been through skin_tint_rgb, so byte_of changes no value and only narrows
// the type.
void fill_gradient(int32_t slot, const tskinrgb& a, const tskinrgb& b) {
  set_gradient(slot, byte_of(a.r), byte_of(a.g), byte_of(a.b), byte_of(b.r), byte_of(b.g),
               byte_of(b.b));
}

// Titled, movable windows grow by the change of the frame so that their client areas keep their
// size and place.
void regrow_windows(const tbordersizes& old) {
  const tbordersizes& now = window_border_sizes;
  // Window numbers start at 1, and the last one is max_windows itself.
  for (int32_t w = 1; w <= max_windows; ++w) {
    twinrecord& win = window_table[w];
    if (!win.inuse || (win.flags & (wf_no_title | wf_fixed))) continue;
    // If the left border goes from 4 to 6, x1 moves 2 to the left; if the right border does the
    // same, x2 moves 2 to the right. The client area between them stays put. A thinner border
    // gives a negative difference and pulls the edge inwards.
    win.x1 -= now.left - old.left;
    win.y1 -= now.top - old.top;
    win.x2 += now.right - old.right;
    win.y2 += now.bottom - old.bottom;
  }
}

// The path of a skin's "skin.ini" as the user named it, also for a name that is no plain folder
// name (skin_folder is empty then), so that a report names the real place.
std::string skin_file_path() {
  std::string path(skin_folder().view());
  if (path.empty()) {
    path = resource_folders[folder_skins].str();
    path += "/";
    path += active_skin.view();
  }
  path += "/";
  path += skin_file_name;
  return path;
}

// Loads the active skin's "skin.ini" into the settings table: true when it could be read and holds
// at least one key of a skin (an empty or garbled file would paint everything black).
bool read_skin_file() {
  // The folder is tested first because skin_file_path builds a path even for a name that is no
  // plain folder name, and such a path must not be loaded. On success the settings table stays
  // filled, and the caller has to free it after reading the keys.
  if (skin_folder().empty() || !settings_load(skin_file_path())) {
    settings_free();
    return false;
  }
  // One known key is enough, compared without regard to case, and the search ends at the first
  // match. Keys missing from the file do not make the load fail.
  for (const tskinkey& row : skin_keys)
    for (int32_t i = 0; i < settings_count; ++i)
      if (upper_case(settings_table[i].key.view()) == upper_case(row.key).view()) return true;
  settings_free();
  return false;
}

// Reports a skin that could not be loaded. While the program runs this is just a message. At
// start-up it ends the program, unless fatal_error_proc is set and returns; callers therefore
// still need their own return of false.
void report_failure(const std::string& path) {
  if (call_hook_or(false, skin_starting_up_hook)) {
    const std::string text =
        std::string(tr("There was an error loading Skin definition file from")) + "\n" + path;
    if (fatal_error_proc) {
      fatal_error_proc(text);
      return;
    }
    error_box(text);
    // The video mode is closed only if one was opened, and before the exit, since std::exit does
    // not come back here.
    if (video_ready) etolvan_shutdown();
    std::exit(1);
  }
  call_hook(gui_message_hook,
            "#" + format_ansi(tr("There was an error loading Skin definition file from:;%s"), path));
}

}  // namespace

// Goes by the table, so it reaches exactly the pictures that read_key can load. It must run before
// the rows are read again, as the loaders set each pointer to nil without freeing what it held.
void free_skin_pictures() {
  for (const tskinkey& row : skin_keys)
    if (is_picture(row.kind)) free_image_buffer(*static_cast<timagebuffer**>(row.target));
}

bool load_skin() {
  // Colours and pictures are kept in the screen's format: nothing can be loaded before a mode is set.
  if (!primitive_table.pack_color) return false;
  if (!read_skin_file()) {
    // At start-up a skin that cannot be used gives way to the default skin; only when that fails
    // too does the program end, naming the file it could not use.
    const bool starting = call_hook_or(false, skin_starting_up_hook);
    // When the default skin is itself the one that failed, a second try would read the same file
    // again, so the failure is reported at once.
    if (!starting || active_skin == default_skin_name) {
      report_failure(skin_file_path());
      return false;
    }
    // The warning has to be built before active_skin changes, because skin_file_path takes the
    // name from it and would otherwise name the default skin's file.
    add_startup_warning(std::string(tr("There was an error loading Skin definition file from")) + " " +
                        skin_file_path());
    active_skin = default_skin_name;
    if (!read_skin_file()) {
      report_failure(skin_file_path());
      return false;
    }
  }
  // Nothing of the old skin is touched until a usable file is in the settings table, which is why
  // the failures above can leave it in force. From here on there is no way back: a picture that
  // does not load is simply nil.
  free_skin_pictures();
  // A copy, not a reference: the "Window_Size" rows overwrite window_border_sizes during the loop,
  // and the old sizes are needed afterwards to work out the change.
  const tbordersizes old_borders = window_border_sizes;
  for (const tskinkey& row : skin_keys) {
    read_key(row);
    switch (row.after) {
      case after_title_gradients:
        // The mark is on the last of the four title-bar colours, so both the active and the
        // inactive gradient can be built here.
        fill_gradient(1, window_titlebar_color1, window_titlebar_color2);
        fill_gradient(2, window_titlebar_inactive_color1, window_titlebar_inactive_color2);
        break;
      case after_help_gradient: fill_gradient(3, help_background_color1, help_background_color2); break;
      case after_borders:
        // All four border sizes are new by now. Open windows are adjusted in window_table, and the
        // placements are handed the old sizes for the same change of frame.
        regrow_windows(old_borders);
        reframe_placements(old_borders.left, old_borders.top, old_borders.right, old_borders.bottom);
        break;
      case after_none: break;
    }
  }
  // Releases the table that read_skin_file left filled; no key may be read after this.
  settings_free();

  call_hook(redraw_top_bar_hook);
  if (screen_surface) {
    // desktop_update is 0 only while redraw_desktop runs, and ends up as -1 whatever it held
    // before. The update of the screen comes last, so that it follows the finished redraw, and
    // only with a video mode ready.
    desktop_update = 0;
    redraw_desktop();
    desktop_update = -1;
    if (video_ready) update_screen();
  }
  return true;
}

// Taken from the table itself, so an added row needs no change here.
int32_t skin_key_count() { return static_cast<int32_t>(std::size(skin_keys)); }

const char* skin_key_name(int32_t index) {
  // An index out of range gives an empty string, not nil, so the result can be used as text
  // without a test.
  return index >= 0 && index < skin_key_count() ? skin_keys[index].key : "";
}

bool skin_key_is_picture(int32_t index) {
  // The range is tested first, so a bad index never reaches the table.
  return index >= 0 && index < skin_key_count() && is_picture(skin_keys[index].kind);
}

const timagebuffer* skin_key_picture(int32_t index) {
  // This one test covers both the index and the cast below, as only picture kinds have a
  // timagebuffer pointer as target. The picture still belongs to the skin values: the next
  // load_skin that succeeds, or free_skin_pictures, frees it, so callers must not keep the
  // pointer.
  if (!skin_key_is_picture(index)) return nullptr;
  return *static_cast<timagebuffer* const*>(skin_keys[index].target);
}
