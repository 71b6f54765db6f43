// The scan dialog: where a scanner's own dialog would come up before a scan, this one shows the
// modes and resolutions the device offers (scan_choices.h) and lets the user scan or give up.
// GUI thread; it runs its own loop until it is answered.
#pragma once
#include <cstdint>
#include <string_view>

#include "services/devices/scan_choices.h"

enum class tscananswer { scan, cancel, failed };

// The dialog's outer rectangle for these choices, where it opens.
void scan_dialog_rect(const tscanchoices& choices, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// Shows the dialog titled with the device's name. scan: choices hold what the user chose; cancel:
// Cancel, Esc, the close button or a quit request; failed: no window could be opened.
tscananswer scan_settings_dialog(std::string_view name, tscanchoices& choices);
