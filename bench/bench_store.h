// The tiled memory of the benchmarks that need images: a private swap folder, a 2 GB memory limit,
// the image unit and the colour tables, made once per program and removed at its exit.
#pragma once
#include <cstdlib>
#include <string>

#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "image/documents/image_setup.h"
#include "image/memory/vbuffer.h"
#include "os/tempfolder.h"

// True on the first call, which does the set-up; false afterwards.
inline bool start_bench_store() {
  static bool started = false;
  if (started) return false;
  started = true;
  static std::string folder = [] {
    char name[] = "/tmp/gavro_bench_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  vbuffer_defaults();
  max_memory_use = 2047;
  if (!vbuffer_init()) std::abort();
  image_init();
  init_lookup_tables();
  init_color_tables();
  std::atexit([] {
    vbuffer_done();
    remove_private_temp_folder();
  });
  return true;
}
