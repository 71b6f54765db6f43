// What the layer commands' dialogs share: opening one (placed as every new dialog is, with a close
// button, modal) and bringing an open one forward instead of opening it twice. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

// True, with the window made active, when the dialog's window is open.
bool bring_forward(int32_t window);

// A new modal dialog of the client size with its title, close procedure (the close button) and
// the object whose position a replayed click takes (the name field that opens in edit mode; -1
// none); 0 when the window table is full.
int32_t open_layer_dialog(int32_t width, int32_t height, std::string_view title, void (*close)(), int32_t auto_click);
