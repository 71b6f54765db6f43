// Entry point of the editor: hands the start-up the set-up routines of the units above it, which
// the start-up library cannot link (program/composition_root.h), then runs the start-up sequence and
// the main loop.
#include "app/run/startup.h"
#include "program/composition_root.h"

int main(int argc, char** argv) {
  hand_over_to_startup();
  return gavro_main(argc, argv);
}
