// The exit request, the shutdown and the exit procedure (see shutdown.h). This first form installs
// nothing.
#include "app/shutdown.h"

void install_exit_procedure() {}
