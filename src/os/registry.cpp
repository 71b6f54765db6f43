// Registry reads: not supported on Linux (see registry.h).
#include "os/registry.h"

string255 registry_read(int32_t, std::string_view, std::string_view) { return string255(); }
