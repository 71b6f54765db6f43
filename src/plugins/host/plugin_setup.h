// The plug-in host's set-up: the host record's image table and first item, and the hooks through
// which the lower units reach the host (the compositor's external blend modes, the release of the
// plug-in libraries and the freeing of the web output types at shutdown, the open effect or options
// window that closing images waits for). The start-up runs it once through startup_hooks, filled by the
// program's entry.
#pragma once
#include <cstdint>

void plugin_host_setup();
