// Texts that the configuration keeps for tool windows and flag lists.
//
// A placement is 20 characters: the workspace (2 digits), '1' or '0' for open, x1, y1, x2, y2 (4
// digits each, the client rectangle) and '1' or '0' for docked: "01101040020030004001". Numbers are
// filled with '0' on the left; a negative number keeps its '-' in front of the digits ("-012"), so
// that every field stays as wide as it is and reads back with the program's integer syntax.
// Numbers beyond a field are clamped to it (-999..9999, workspace 0..99).
//
// A flag string holds one '1' or '0' per flag, in array order.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/surface/gui_settings.h"
#include "os/shortstr.h"

// A number as a field of the given width (see above).
string255 placement_field(int32_t value, int32_t width);

// The placement text of a tool window: window is its number while it is open, 0 when closed; the
// rectangle is the outer rectangle to store for a closed window. An open window is stored with its
// own rectangle, workspace and docked state (a docked window with the width it had before it was
// docked), through window_geometry_hook.
string255 window_geometry_text(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// settings_set of key with that text.
void write_window_geometry(std::string_view key, int32_t window, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2);
// Parses a placement text back into the outer rectangle. An empty text gives an empty rectangle,
// not open, not docked, workspace 1; a field that does not parse gives 0.
void read_window_geometry(std::string_view text, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2,
                          int32_t& open, int32_t& docked, int32_t& workspace);
// The same into a placement record (its window number is left alone).
void read_window_placement(std::string_view text, twindowplacement& placement);
// The text of a placement record: from its window while it is open; of a closed window from its
// rectangle, taken as the client rectangle when the record holds one (placement_holds_client,
// gui/windows/window_placement.h: its window's owner reopened or closed it), else as the outer
// rectangle the configuration read. So a tool window closed while the program ran comes back where
// it was, not moved by the frame at every exit.
string255 placement_text(const twindowplacement& placement);
// The placements of the configuration follow a change of the skin's frame (the old sizes given,
// the new ones those of window_border_sizes_hook): each keeps the client rectangle its text holds,
// so its outer rectangle changes by the difference, as open windows do. The placements are read
// before the skin is loaded, so without this every start would move them by the frame's size.
// Nothing happens while window_border_sizes_hook is nil (no frame is ever applied then).
void reframe_placements(int32_t old_left, int32_t old_top, int32_t old_right, int32_t old_bottom);

// settings_set of key with the first count flags (non-zero gives '1').
void write_flag_string(std::string_view key, const int32_t* flags, int32_t count);
// Sets the first count flags from the key's value: -1 where the character is '1', else 0 (also past
// the end of the value).
void read_flag_string(std::string_view key, int32_t* flags, int32_t count);
