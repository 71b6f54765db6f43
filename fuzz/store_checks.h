// The tiled memory and image unit that the fuzzed readers allocate in, shared by their checks:
// started once per process in a private temporary folder, and the count of buffers in use, by
// which a check sees that a refused file left nothing behind.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "gui/surface/lookup_tables.h"
#include "image/documents/image_setup.h"
#include "image/memory/vbuffer.h"
#include "os/tempfolder.h"

// The store, started once per process.
inline void start_fuzz_store() {
  static bool started = false;
  if (started) return;
  started = true;
  static std::string folder = [] {
    char name[] = "/tmp/gavro_fuzz_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  vbuffer_defaults();
  if (!vbuffer_init()) std::abort();
  image_init();
  init_lookup_tables();
  std::atexit([] {
    vbuffer_done();
    remove_private_temp_folder();
    rmdir(folder.c_str());  // the folder made above, empty once the store's own folder is gone
  });
}

inline int32_t buffers_in_use() {
  int32_t n = 0;
  for (int32_t h = 1; h <= vbuffer_handle_count; ++h) n += vbuffer_table[h] != nullptr;
  return n;
}

