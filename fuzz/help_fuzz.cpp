// The libFuzzer entry of the help file reader (check in help_checks.h). Run it on its corpus
// folder, e.g.
//   build-fuzz/fuzz/help_fuzz fuzz/corpus/help -max_total_time=120 -max_len=4096
#include <cstdlib>

#include "help_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_help_reader(data, size)) std::abort();
  return 0;
}
