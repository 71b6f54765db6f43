// A native file written by a test for the program on the test display to open from its command
// line: the image store runs only for the writing, in a private temporary folder, and the image is
// made by the test's own procedure. Shared by the render folder's end-to-end tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "formats/native/gv_format.h"
#include "image/image_fixture.h"
#include "image/records/images.h"
#include "plugins/host/plugin_api.h"
#include "support/tempdir.h"

// Writes folder/name from the image that make builds (0: none could be made, nothing is written).
inline bool write_native_document(const std::string& folder, const std::string& name,
                                  const std::function<int32_t(const std::string& name)>& make) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept_runtime = runtime ? runtime : "";
  ttempdir store_folder;
  setenv("XDG_RUNTIME_DIR", store_folder.path.c_str(), 1);
  init_lookup_tables();
  vbuffer_defaults();
  bool written = vbuffer_init();
  if (written) {
    image_init();
    const int32_t image = make(name);
    written = image != 0;
    if (written) {
      tpluginapi api{};
      reset_api(api);
      api.image = image;
      api.folder = folder;
      api.file_name = name;
      write_gav(&api);
      written = api.ok;
    }
    vbuffer_done();
  }
  remove_private_temp_folder();
  if (runtime) setenv("XDG_RUNTIME_DIR", kept_runtime.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  return written;
}
