// Set-up of the compositing unit's kernels, run once by the start-up sequence: hands the colour
// conversions to the lower units that reach them through hooks (the active colours and the colour
// chooser).
#pragma once

// Fills rgb_to_hsv_hook, hsv_to_rgb_hook and rgb_to_cmyk_hook.
void render_kernels_setup();
