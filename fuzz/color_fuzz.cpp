// The libFuzzer entry of colour management's handling of embedded profiles (check in
// color_checks.h). Run it on its corpus folder, e.g.
//   build-fuzz/fuzz/color_fuzz fuzz/corpus/embedded_profiles -max_total_time=600 -max_len=8192
#include <cstdlib>

#include "color_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_embedded_profile(data, size)) std::abort();
  return 0;
}
