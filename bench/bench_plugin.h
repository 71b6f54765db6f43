// Format plug-ins run for the codec benchmarks as the host runs them (prepare, then poll), and
// freed memory kept in the process, so that no side pays the system's page faults on memory
// another run gave back.
#pragma once
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugins/host/plugin_api.h"

inline bool keep_freed_memory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT32_MAX);
  return true;
}

// One run of the plug-in's operation on the whole width x height image; a failure ends the run.
inline void run_format_plugin(tplugin_registerproc registration, tpluginapi& api, int32_t operation, int32_t image,
                              const std::string& folder, const std::string& file, int32_t width, int32_t height) {
  int32_t count = 0;
  tpluginitem* item = nullptr;
  registration(&count, &item);
  *item->cell = &api;
  reset_api(api);
  api.image = image;
  api.folder = folder;
  api.file_name = file;
  api.operation = operation;
  api.x1 = 0, api.y1 = 0, api.x2 = width - 1, api.y2 = height - 1;
  item->main(pcmd_prepare, 1);
  int32_t done = 0;
  item->poll(&done, 1);
  if (!api.ok) std::abort();
}
