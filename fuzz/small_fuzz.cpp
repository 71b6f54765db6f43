// The libFuzzer entry of one reader of the small format plug-ins (check in small_checks.h); the
// build makes one program per reader, FUZZ_SMALL_READER naming it. Run one on its corpus folder,
// e.g.
//   build-fuzz/fuzz/ras_fuzz fuzz/corpus/ras -max_total_time=120 -max_len=65536 -rss_limit_mb=2048
#include <cstdlib>

#include "small_checks.h"

#ifndef FUZZ_SMALL_READER
#define FUZZ_SMALL_READER small_ras
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_small_reader(FUZZ_SMALL_READER, data, size)) std::abort();
  return 0;
}
