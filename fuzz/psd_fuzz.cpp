// The libFuzzer entry of the Photoshop reader (check in psd_checks.h). Run it on its corpus folder,
// e.g.
//   build-fuzz/fuzz/psd_fuzz fuzz/corpus/psd -max_total_time=300 -max_len=65536 -rss_limit_mb=2048
#include <cstdlib>

#include "psd_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_psd_reader(data, size)) std::abort();
  return 0;
}
