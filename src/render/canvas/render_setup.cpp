// Set-up of the render library (see render_setup.h).
#include "render/canvas/render_setup.h"

#include "render/canvas/image_window.h"
#include "render/compositor/compositor_setup.h"

void render_setup() {
  render_kernels_setup();
  image_window_setup();
}
