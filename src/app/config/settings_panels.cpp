// The panel settings (see settings_panels.h).
#include "app/config/settings_panels.h"

// Holds the tool-window placements and panel options as plain globals, with the integers at zero
// until other code assigns them.
twindowplacement tool_window_placement, color_window_placement, layer_window_placement,
    animation_window_placement, zoom_window_placement, tool_setup_window_placement,
    texture_window_placement, brush_window_placement, pattern_window_placement,
    navigator_window_placement, workspace_window_placement, assistant_window_placement,
    optimize_window_placement, input_device_window_placement, color_picker_window_placement,
    clipboard_window_placement;

int32_t current_layout, flat_toolbar, show_tips_on_startup, tip_index;
int32_t tool_option_positions[5];
// The bounds repeat those of the header's declarations, so changing one here alone makes the two
// conflict and stops compilation.
int32_t tool2_flags[3], tool3_flags[4], tool4_flags[6], tool5_flags[7], tool6_flags[6];
int32_t swatch_names, swatch_icons, swatch_set;
