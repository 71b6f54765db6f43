// Text of the last operating-system error; see os_error.h.
#include "os/os_error.h"

#include <cerrno>
#include <cstring>

#include "os/library.h"

string255 last_os_error_text() {
  int e = errno;
  std::string lib = last_library_error();
  if (!lib.empty()) return string255(lib);
  char buf[256];
  const char* s = strerror_r(e, buf, sizeof buf);  // GNU form
  return string255(s ? s : "Unknown error");
}
