// The submenu that two menus share: the Image menu's Channels for the whole image, the Layer menu's
// for the current layer. GUI thread only.
#pragma once
#include <cstdint>

#include "menu/menu_build.h"

// The Channels submenu at the base: "Split channels" (the split submenu at split_base), "Combine..."
// (enabled while combine holds), "Invert channel" (the invert submenu at invert_base); whole_image
// false works on the current layer. The split and invert items are enabled while image holds.
tmenurecord* channels_menu(tmenutree& tree, int32_t base, int32_t split_base, int32_t invert_base, bool whole_image,
                           bool image, bool combine);
