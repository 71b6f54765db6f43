// The libFuzzer entry of the native format's reader (check in format_checks.h). Run it on its
// corpus folder, e.g.
//   build-fuzz/fuzz/native_fuzz fuzz/corpus/native -max_total_time=300 -max_len=65536
#include <cstdlib>

#include "format_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_native_reader(data, size)) std::abort();
  return 0;
}
