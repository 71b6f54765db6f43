// Linked into every test program: gives each test the environment it runs in (SDL's dummy drivers,
// the build and source folders) before main, unless the caller already set them.
#include <cstdlib>

namespace {

struct tenvironment_setup {
  tenvironment_setup() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("GAVRO_BUILD_DIR", GAVRO_TEST_BUILD_DIR, 0);
    setenv("GAVRO_SOURCE_DIR", GAVRO_TEST_SOURCE_DIR, 0);
  }
} environment_setup;

}  // namespace
