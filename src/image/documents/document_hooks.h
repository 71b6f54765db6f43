// What closing and freeing images reach in the units above the image unit: procedure variables,
// null until the owner's set-up fills them; a null hook does what its comment says.
#pragma once
#include <cstdint>

// Saves the image as File > Save does (asking for a file when it has none); reports its own errors
// and clears the image's modified flag only when the file was written. It may leave the chosen
// format's options window open (effect_window_hook). Null: nothing is saved, so an image whose
// save was asked for stays open. Filled by the start-up (app/run/startup.cpp).
extern void (*save_image_hook)(int32_t image);
// The open effect or filter options window, 0 when none. Null: never one. Filled by the plug-in
// host's set-up (plugin_host_setup, plugins/host/plugin_setup.cpp).
extern int32_t (*effect_window_hook)();
// Releases a colour transform or closes a profile handle of the image and clears the variable.
// Null: the handle is only forgotten. Filled by colour management (adjust/), not built
// yet.
extern void (*release_transform_hook)(void*& transform);
extern void (*close_profile_hook)(void*& profile);
