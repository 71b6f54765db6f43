// Set-up of the compositing unit, run once by the start-up sequence: hands the colour
// conversions to the lower units that reach them through hooks (the active colours and the colour
// chooser), and registers the background compositing.
#pragma once

// Fills rgb_to_hsv_hook, hsv_to_rgb_hook and rgb_to_cmyk_hook.
void render_kernels_setup();

// Registers the compositor's idle task "RenderImages" (render_images) with the GUI library and
// hands the main loop the render road (its pending flag, invalidation and waiting, and the
// layers-changed notice); the start-up sequence calls it beside the registration of
// "ThreadEffects".
void render_road_setup();
