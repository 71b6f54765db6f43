// Entry point of the editor: hands the start-up the set-up routines of the units above it, which
// the start-up library cannot link, then runs the start-up sequence and the main loop.
#include "app/run/startup.h"
#include "app/run/startup_hooks.h"
#include "render/canvas/render_setup.h"
#include "render/compositor/compositor_setup.h"

int main(int argc, char** argv) {
  startup_hooks.render_setup = render_setup;
  startup_hooks.render_road_setup = render_road_setup;
  return gavro_main(argc, argv);
}
