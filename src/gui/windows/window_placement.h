// The remembered place of a tool window (twindowplacement, gui/surface/gui_settings.h) as the
// window's owner keeps it: stored when the window closes, and made ready for the owner's opening
// procedure when the start-up reopens the windows that were open at the last exit. GUI thread only.
#pragma once

#include "gui/surface/gui_settings.h"

// The closing window's client rectangle, as it will be again when undocked (a docked window keeps
// the edge it is docked against and its undocked width), and its workspace go into the placement,
// which is marked closed. Nothing for a window that is not in use.
void remember_window_placement(twindowplacement& p, int32_t window);

// A placement read back at start-up holds the outer rectangle of the window it was (the
// configuration stores the client rectangle and reads it back grown by the frame). This turns it
// into the client rectangle that the owners' opening procedures build their windows from.
void placement_outer_to_client(twindowplacement& p);
// Whether the placement holds a client rectangle (turned so above, or stored by its window's
// closing) rather than the outer one the configuration read; the configuration then writes a
// closed window's placement as it stands and leaves it alone when the skin's frame changes.
bool placement_holds_client(const twindowplacement& p);
// The configuration has read the placement anew: it holds an outer rectangle.
void placement_read_as_outer(const twindowplacement& p);

// Reopens a tool window that was open at the last exit at its place, and docks it again when it
// was docked. open is the owner's opening procedure; window the owner's window number, read after
// the opening (0 when it made no window).
void reopen_saved_window(twindowplacement& p, void (*open)(), const int32_t& window);
