// The scanner library loaded at run time (see sane_library.h).
#include "services/devices/sane_library.h"

#include <dlfcn.h>

#include "os/library.h"

// The leak checker of the sanitizer build (or of liblsan preloaded); nil elsewhere.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

tsaneentries sane;
std::string sane_library_name = "libsane.so.1";

namespace {

void* sane_handle = nullptr;
// The library's own entries; `sane` holds the calls below, which lead to them.
tsaneentries sane_library_entries;

// What the library allocates during a call is its own: the backends it loads while it looks for
// devices and unloads at sane_exit keep their configuration texts allocated past their unload, where
// a leak report can name them by no frame (their code is gone) and finds no reference to them. The
// leak checker leaves out what this thread allocates meanwhile.
struct tsaneallocations {
  tsaneallocations() {
    if (__lsan_disable) __lsan_disable();
  }
  ~tsaneallocations() {
    if (__lsan_enable) __lsan_enable();
  }
  tsaneallocations(const tsaneallocations&) = delete;
  tsaneallocations& operator=(const tsaneallocations&) = delete;
};

template <auto entry>
struct tsanecall;
template <class R, class... A, R (*tsaneentries::*entry)(A...)>
struct tsanecall<entry> {
  static R call(A... arguments) {
    const tsaneallocations library_owned;
    return (sane_library_entries.*entry)(arguments...);
  }
};

}  // namespace

bool sane_load() {
  if (sane_handle) return true;
  // The library stays mapped after its handle is closed: it keeps what it allocates (its
  // configuration folders) in its own globals past sane_exit, and unmapped those would read as our
  // leaks, at an address the leak report can no longer name.
  void* library = dlopen(sane_library_name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) return false;
  const tlibraryentry rows[] = {
      {"sane_init", reinterpret_cast<void**>(&sane_library_entries.init)},
      {"sane_exit", reinterpret_cast<void**>(&sane_library_entries.exit)},
      {"sane_get_devices", reinterpret_cast<void**>(&sane_library_entries.get_devices)},
      {"sane_open", reinterpret_cast<void**>(&sane_library_entries.open)},
      {"sane_close", reinterpret_cast<void**>(&sane_library_entries.close)},
      {"sane_get_option_descriptor", reinterpret_cast<void**>(&sane_library_entries.get_option_descriptor)},
      {"sane_control_option", reinterpret_cast<void**>(&sane_library_entries.control_option)},
      {"sane_get_parameters", reinterpret_cast<void**>(&sane_library_entries.get_parameters)},
      {"sane_start", reinterpret_cast<void**>(&sane_library_entries.start)},
      {"sane_read", reinterpret_cast<void**>(&sane_library_entries.read)},
      {"sane_cancel", reinterpret_cast<void**>(&sane_library_entries.cancel)},
  };
  if (!find_library_entries(library, rows)) {
    sane_library_entries = {};
    dlclose(library);
    return false;
  }
  sane = {tsanecall<&tsaneentries::init>::call,
          tsanecall<&tsaneentries::exit>::call,
          tsanecall<&tsaneentries::get_devices>::call,
          tsanecall<&tsaneentries::open>::call,
          tsanecall<&tsaneentries::close>::call,
          tsanecall<&tsaneentries::get_option_descriptor>::call,
          tsanecall<&tsaneentries::control_option>::call,
          tsanecall<&tsaneentries::get_parameters>::call,
          tsanecall<&tsaneentries::start>::call,
          tsanecall<&tsaneentries::read>::call,
          tsanecall<&tsaneentries::cancel>::call};
  SANE_Int version = 0;
  if (sane.init(&version, nullptr) != SANE_STATUS_GOOD) {
    sane = {};
    sane_library_entries = {};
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
  sane_library_entries = {};
  dlclose(sane_handle);
  sane_handle = nullptr;
}
