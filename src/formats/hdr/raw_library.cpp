// Loading LibRaw at run time (see raw_library.h).
#include "formats/hdr/raw_library.h"

#include <dlfcn.h>

#include "os/library.h"

// Opens the decoder library with dlopen, fills the shared table of entry points and keeps one
// handle made through it. Loading comes before the handle, and libraw_forget undoes both in
// reverse order.
#define RAW_LIBRARY_TEXT(n) #n
// The extra step expands the argument before # turns it into text: a version macro of 20 gives
// "20", where RAW_LIBRARY_TEXT alone would give the macro's name.
#define RAW_LIBRARY_VERSION(n) RAW_LIBRARY_TEXT(n)

tlibrawentries libraw{};
std::string libraw_library_name = "libraw.so." RAW_LIBRARY_VERSION(LIBRAW_SHLIB_CURRENT);

namespace {

void* raw_library = nullptr;
libraw_data_t* raw_library_handle = nullptr;

}  // namespace

bool libraw_load() {
  if (raw_library) return true;
  void* library = dlopen(libraw_library_name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  // Filled aside and copied to libraw only once the lookup succeeds, so callers never see a
  // half-filled table.
  tlibrawentries entries{};
  const tlibraryentry rows[] = {
      {"libraw_init", reinterpret_cast<void**>(&entries.init)},
      {"libraw_set_progress_handler", reinterpret_cast<void**>(&entries.set_progress_handler)},
      {"libraw_open_file", reinterpret_cast<void**>(&entries.open_file)},
      {"libraw_unpack", reinterpret_cast<void**>(&entries.unpack)},
      {"libraw_dcraw_process", reinterpret_cast<void**>(&entries.dcraw_process)},
      {"libraw_dcraw_ppm_tiff_writer", reinterpret_cast<void**>(&entries.dcraw_ppm_tiff_writer)},
      {"libraw_unpack_thumb", reinterpret_cast<void**>(&entries.unpack_thumb)},
      {"libraw_dcraw_thumb_writer", reinterpret_cast<void**>(&entries.dcraw_thumb_writer)},
      {"libraw_recycle", reinterpret_cast<void**>(&entries.recycle)},
      {"libraw_close", reinterpret_cast<void**>(&entries.close)},
      {"libraw_strerror", reinterpret_cast<void**>(&entries.strerror)},
      {"libraw_strprogress", reinterpret_cast<void**>(&entries.strprogress)},
  };
  if (!find_library_entries(library, rows)) {
    dlclose(library);
    return false;
  }
  libraw = entries;
  raw_library = library;
  return true;
}

libraw_data_t* libraw_handle() {
  // libraw.init is nil until libraw_load succeeds, hence the order of the test.
  if (!raw_library_handle && libraw_load()) raw_library_handle = libraw.init(0);
  return raw_library_handle;
}

void libraw_forget() {
  // The handle goes first, since close is code inside the library that dlclose may unmap.
  if (raw_library_handle) libraw.close(raw_library_handle);
  raw_library_handle = nullptr;
  if (raw_library) dlclose(raw_library);
  raw_library = nullptr;
  libraw = {};
}
