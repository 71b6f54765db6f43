// The printing system's client library loaded at run time (see cups_library.h).
#include "services/print/cups_library.h"

#include <dlfcn.h>

#include "os/library.h"

// Binds the CUPS functions the program uses into one table of pointers at run time. cups_load has
// to succeed before a call goes through cups; a failed load stores no handle, so the next call
// tries again.
tcupsentries cups;
std::string cups_library_name = "libcups.so.2";

namespace {

void* cups_handle = nullptr;

}  // namespace

bool cups_load() {
  if (cups_handle) return true;
  void* library = dlopen(cups_library_name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  const tlibraryentry rows[] = {
      {"cupsGetDests2", reinterpret_cast<void**>(&cups.get_dests2)},
      {"cupsFreeDests", reinterpret_cast<void**>(&cups.free_dests)},
      {"cupsGetOption", reinterpret_cast<void**>(&cups.get_option)},
      {"cupsCreateJob", reinterpret_cast<void**>(&cups.create_job)},
      {"cupsStartDocument", reinterpret_cast<void**>(&cups.start_document)},
      {"cupsWriteRequestData", reinterpret_cast<void**>(&cups.write_request_data)},
      {"cupsFinishDocument", reinterpret_cast<void**>(&cups.finish_document)},
      {"cupsCancelJob2", reinterpret_cast<void**>(&cups.cancel_job2)},
      {"cupsSetServer", reinterpret_cast<void**>(&cups.set_server)},
  };
  // The rows point straight into cups, so a failed search may leave some entries set. They are
  // cleared so that none points into the library once it is closed.
  if (!find_library_entries(library, rows)) {
    cups = {};
    dlclose(library);
    return false;
  }
  cups_handle = library;
  return true;
}
