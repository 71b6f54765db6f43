// Settings of the tool panels and the workspace that the configuration file keeps: where every
// tool window was, the Tools window's options, tips and swatches. Flags are -1 (on) and 0 (off).
#pragma once
#include <cstdint>

#include "gui/surface/gui_settings.h"

// Placements of the tool windows ("ToolWindow", "ColorWindow", ... "ClipboardWindow"); the
// start-up reopens the windows stored as open. The file selector's placement is the GUI library's
// (file_manager_placement).
extern twindowplacement tool_window_placement;
extern twindowplacement color_window_placement;
extern twindowplacement layer_window_placement;
extern twindowplacement animation_window_placement;
extern twindowplacement zoom_window_placement;
extern twindowplacement tool_setup_window_placement;
extern twindowplacement texture_window_placement;
extern twindowplacement brush_window_placement;
extern twindowplacement pattern_window_placement;
extern twindowplacement navigator_window_placement;
extern twindowplacement workspace_window_placement;
extern twindowplacement assistant_window_placement;
extern twindowplacement optimize_window_placement;
extern twindowplacement input_device_window_placement;
extern twindowplacement color_picker_window_placement;
extern twindowplacement clipboard_window_placement;

// "Layout": the window layout in use.
extern int32_t current_layout;
// "FlatToolbar": flat icons in the Tools window.
extern int32_t flat_toolbar;
// "ShowTipsOnStartup" and "ActiveTip" (the tip shown last; the next start shows the one after it).
extern int32_t show_tips_on_startup;
extern int32_t tip_index;
// The Tool options window: "Tool2_Position".."Tool6_Position" and the flag strings "Tool2" (3
// flags), "Tool3" (4), "Tool4" (6), "Tool5" (7) and "Tool6" (6).
extern int32_t tool_option_positions[5];
extern int32_t tool2_flags[3];
extern int32_t tool3_flags[4];
extern int32_t tool4_flags[6];
extern int32_t tool5_flags[7];
extern int32_t tool6_flags[6];
// Swatches panel: "SwatchNames", "SwatchIcons" and the set shown, "Swatches".
extern int32_t swatch_names;
extern int32_t swatch_icons;
extern int32_t swatch_set;
