// Set-ups of the compositing unit: the colour conversions handed to the lower units that reach them
// through hooks (the active colours and the colour chooser), part of the render library's set-up
// (render/canvas/render_setup.h), and the background compositing, which the start-up registers
// later on its own.
#pragma once

// Fills rgb_to_hsv_hook, hsv_to_rgb_hook and rgb_to_cmyk_hook; render_setup runs it.
void render_kernels_setup();

// Registers the compositor's idle task "RenderImages" (render_images) with the GUI library and
// hands the main loop the render road (its pending flag, invalidation and waiting, and the
// layers-changed notice); the start-up sequence calls it beside the registration of
// "ThreadEffects".
void render_road_setup();
