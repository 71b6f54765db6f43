// The scanner library loaded at run time (see sane_library.h).
#include "services/devices/sane_library.h"

#include <dlfcn.h>

#include "os/library.h"

tsaneentries sane;
std::string sane_library_name = "libsane.so.1";

namespace {

void* sane_handle = nullptr;

}  // namespace

bool sane_load() {
  if (sane_handle) return true;
  // The library stays mapped after its handle is closed: it keeps what it allocates (its
  // configuration folders) in its own globals past sane_exit, and unmapped those would read as our
  // leaks, at an address the leak report can no longer name.
  void* library = dlopen(sane_library_name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) return false;
  const tlibraryentry rows[] = {
      {"sane_init", reinterpret_cast<void**>(&sane.init)},
      {"sane_exit", reinterpret_cast<void**>(&sane.exit)},
      {"sane_get_devices", reinterpret_cast<void**>(&sane.get_devices)},
      {"sane_open", reinterpret_cast<void**>(&sane.open)},
      {"sane_close", reinterpret_cast<void**>(&sane.close)},
      {"sane_get_option_descriptor", reinterpret_cast<void**>(&sane.get_option_descriptor)},
      {"sane_control_option", reinterpret_cast<void**>(&sane.control_option)},
      {"sane_get_parameters", reinterpret_cast<void**>(&sane.get_parameters)},
      {"sane_start", reinterpret_cast<void**>(&sane.start)},
      {"sane_read", reinterpret_cast<void**>(&sane.read)},
      {"sane_cancel", reinterpret_cast<void**>(&sane.cancel)},
  };
  if (!find_library_entries(library, rows)) {
    sane = {};
    dlclose(library);
    return false;
  }
  SANE_Int version = 0;
  if (sane.init(&version, nullptr) != SANE_STATUS_GOOD) {
    sane = {};
    dlclose(library);
    return false;
  }
  sane_handle = library;
  return true;
}

void sane_unload() {
  if (!sane_handle) return;
  sane.exit();
  sane = {};
  dlclose(sane_handle);
  sane_handle = nullptr;
}
