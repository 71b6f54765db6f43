// Entry point of the editor: hands the start-up the set-up routines of the units above it, which
// the start-up library cannot link (program/composition_root.h), then runs the start-up sequence and
// the main loop.
#include "app/run/startup.h"
#include "program/composition_root.h"

// Read by the leak checker of the sanitizer build only, besides any suppression file the
// environment names: the X library keeps memory for the life of its connection (locale and
// input-method names) that it never frees before the process ends, so a run of the program itself
// ends clean without the tests' file (tests/lsan.supp names the same library).
extern "C" const char* __lsan_default_suppressions() { return "leak:libX11.so\n"; }

int main(int argc, char** argv) {
  hand_over_to_startup();
  return gavro_main(argc, argv);
}
