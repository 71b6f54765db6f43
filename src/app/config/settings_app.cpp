// The start-up and resource-library settings (see settings_app.h).
#include "app/config/settings_app.h"

// Storage only, without logic: plain globals for start-up and resource settings, whose integers
// are zero until something assigns them.
int32_t usage_minutes;
int32_t disable_type1_ascii, disable_type1_binary, disable_truetype;
string255 active_skin;
int32_t skin_tint;
int32_t window_size_x, window_size_y;
int32_t main_window_maximized;
int32_t show_component_warning, image_move_value;
string255 palette_file;
int32_t palette_first;
int32_t active_brush, active_color_mixer, active_pattern, active_gradient;
int32_t preview_animated_brushes, brush_preview;
tcolorsetting active_color_setting, active_background_color_setting;
int32_t edit_brush_hardness, brush_preview_scale_label;

// The values array below has the same size. More names than kept_setting_count do not compile,
// while a count above the number of names leaves null pointers at the end of this list.
const char* const kept_setting_keys[kept_setting_count] = {
    "SelectionHilightOpacity", "SelectionHilightColor", "ObjectFill",  "HilightFiles",
    "ShowWebTips",             "ShowPolls",             "ColorTopInfo", "ColorBottomInfo",
    "ColorWebSafeWarning",     "ColorShowEditControls", "Proxy",        "ProxyPort",
    "AlertSounds",             "DefaultCharset"};
string255 kept_setting_values[kept_setting_count];
