// The libFuzzer entry of the EXIF reader (check in format_checks.h). Run it on its corpus folder,
// e.g.
//   build-fuzz/fuzz/exif_fuzz fuzz/corpus/exif -max_total_time=300 -max_len=70000
#include <cstdlib>

#include "format_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_exif_reader(data, size)) std::abort();
  return 0;
}
