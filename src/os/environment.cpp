// The process environment on Linux: setenv copies the texts, so the caller's buffers may go away
// (putenv would keep a pointer to them).
#include "os/environment.h"

#include <cstdlib>
#include <cstring>

bool set_environment_variable(const char* name, const char* value, int /*overwrite*/) {
  if (!name || !*name || std::strchr(name, '=') || !value) return false;
  return setenv(name, value, 1) == 0;
}
