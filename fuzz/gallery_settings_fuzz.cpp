// The libFuzzer entry of the gallery settings file reader (check in gallery_settings_checks.h).
// Run it on its corpus folder, e.g.
//   build-fuzz/fuzz/gallery_settings_fuzz fuzz/corpus/gallery_settings -max_total_time=120 -max_len=20000
#include <cstdlib>

#include "gallery_settings_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_gallery_settings_reader(data, size)) std::abort();
  return 0;
}
