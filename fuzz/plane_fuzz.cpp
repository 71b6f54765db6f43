// The libFuzzer entry of the layer-mask and selection file readers (check in plane_checks.h). Run
// it on its corpus folder, e.g.
//   build-fuzz/fuzz/plane_fuzz fuzz/corpus/plane_files -max_total_time=60 -max_len=8192
#include <cstdlib>

#include "plane_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_plane_readers(data, size)) std::abort();
  return 0;
}
