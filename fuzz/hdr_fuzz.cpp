// The libFuzzer entry of the high-dynamic-range plug-in's readers (check in hdr_checks.h); the
// build makes one program per reader, FUZZ_HDR_READER naming the item (hdr_ppm_reader: the PPM
// reader behind camera raw). Run one on its corpus folder, e.g.
//   build-fuzz/fuzz/radiance_fuzz fuzz/corpus/radiance -max_total_time=300 -max_len=65536 -rss_limit_mb=2048
#include <cstdlib>

#include "hdr_checks.h"

// The ordinary build compiles every harness once, without choosing a reader.
#ifndef FUZZ_HDR_READER
#define FUZZ_HDR_READER hdr_item_radiance
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_hdr_reader(FUZZ_HDR_READER, data, size)) std::abort();
  return 0;
}
