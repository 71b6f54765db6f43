// What closing and freeing images reach in the units above the image unit: procedure variables,
// null until the owner's set-up fills them; a null hook does what its comment says.
#pragma once
#include <cstdint>
#include <string_view>

// Saves the image as File > Save does (asking for a file when it has none); reports its own errors
// and clears the image's modified flag only when the file was written. It may leave the chosen
// format's options window open (effect_window_hook). Null: nothing is saved, so an image whose
// save was asked for stays open. Filled by the start-up (app/run/startup.cpp).
extern void (*save_image_hook)(int32_t image);
// The open effect or filter options window, 0 when none. Null: never one. Filled by the plug-in
// host's set-up (plugin_host_setup, plugins/host/plugin_setup.cpp).
extern int32_t (*effect_window_hook)();
// The colour-management library's profile list and transforms, for managed new images and the
// clipboard's paste. The 1-based index of the profile of that display name in the profile list, 0
// when none; the profile's handle, 0 on failure; a transform between two profiles for the pixel
// formats (the engine's own format words, color/color_formats.h), 0 on failure. Null: no profile, no
// handle, no transform. Filled by colour management's set-up (init_proc4, color/color_setup.cpp).
extern int32_t (*find_profile_hook)(std::string_view name);
extern void* (*open_profile_hook)(int32_t index);
extern void* (*get_transform_hook)(void* input, uint32_t input_format, void* output, uint32_t output_format,
                                   int32_t intent, uint32_t flags);
// Releases a colour transform or closes a profile handle of the image and clears the variable.
// Null: the handle is only forgotten. Filled by colour management's set-up (init_proc4,
// color/color_setup.cpp).
extern void (*release_transform_hook)(void*& transform);
extern void (*close_profile_hook)(void*& profile);
