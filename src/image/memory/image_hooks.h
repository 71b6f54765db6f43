// Hooks through which the image unit reaches routines of the units above it (user messages,
// progress, the active colours and the program's random numbers of the start-up and configuration
// unit). Each is a plain function pointer, null until the owner's set-up stores its routine; an
// unset hook does nothing and yields the neutral value.
#pragma once
#include <cstdint>
#include <string_view>

// `message`(text): shows a user message. The image unit calls it from whatever thread met the
// problem, never while the tiled memory's lock is held. Filled by the start-up
// (app/run/startup.cpp).
extern void (*message_hook)(std::string_view text);
// `memory_error`(needed, available): "Not enough memory to complete the operation..." with the two
// numbers. Filled by the start-up (app/run/startup.cpp).
extern void (*memory_error_hook)(int64_t needed, int64_t available);
// `progress_step`(done, total) of the status-bar progress (host callback 1 calls it). Filled by the
// start-up (app/run/startup.cpp).
extern void (*progress_step_hook)(int32_t done, int32_t total);
// `get_active_color`(which: 1 foreground, 2 background; colour model; bytes per channel; var
// colour): the active colour as one pixel of that layout, transparency 0. Unset: white. Filled by
// the active colours (active_colors_init, app/config/active_colors.cpp).
extern void (*get_active_color_hook)(int32_t which, int32_t model, int32_t bytes_per_channel, void* colour);
// Sets the main loop's layers_changed flag, so that the Layers and Animation windows refresh their
// thumbnails (after a band is rendered, an undo, an image freed). Unset: nothing. Filled by the
// render road's set-up (render_road_setup, render/compositor/compositor_setup.cpp) with the main
// loop's set_layers_changed.
extern void (*layers_changed_hook)();
// `random_next`(): the next value of the program's random generator (a new layer's random id).
// Unset: 0. Filled by the start-up (app/run/startup.cpp).
extern int32_t (*random_next_hook)();

// message_hook when it is set.
void image_message(std::string_view text);
// The local date and time now, DOS packed (creation dates).
uint32_t image_packed_now();
