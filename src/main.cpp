// Entry point of the editor: hands the start-up the set-up routines of the units above it, which
// the start-up library cannot link, then runs the start-up sequence and the main loop.
#include "app/run/startup.h"
#include "app/run/startup_hooks.h"
#include "render/canvas/image_window.h"
#include "render/compositor/render_setup.h"

int main(int argc, char** argv) {
  startup_hooks.render_kernels_setup = render_kernels_setup;
  startup_hooks.image_window_setup = image_window_setup;
  startup_hooks.render_road_setup = render_road_setup;
  return gavro_main(argc, argv);
}
