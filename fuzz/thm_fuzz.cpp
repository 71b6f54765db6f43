// The libFuzzer entry of the image browser's thumbnail cache reader (check in thm_checks.h), at the
// 32-bit screen depth. Run it on its corpus folder, e.g.
//   build-fuzz/fuzz/thm_fuzz fuzz/corpus/thm -max_total_time=300 -max_len=300000
#include <cstdlib>

#include "thm_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    screen_bytes_per_pixel = 4;
    return true;
  }();
  (void)ready;
  if (!check_thm_read(data, size)) std::abort();
  return 0;
}
