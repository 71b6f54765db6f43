// The libFuzzer entry of one reader of the netpbm/X plug-in (check in netpbm_checks.h); the build
// makes one program per reader, FUZZ_NETPBM_ITEM naming the item whose reader it drives (1
// bitmaps, 2 pixmaps and graymaps, 4 X pixmaps, 6 window dumps, 8 X cursors). Run one on its corpus
// folder, e.g.
//   build-fuzz/fuzz/xpm_fuzz fuzz/corpus/xpm -max_total_time=300 -max_len=65536 -rss_limit_mb=2048
#include <cstdlib>

#include "netpbm_checks.h"

#ifndef FUZZ_NETPBM_ITEM
#define FUZZ_NETPBM_ITEM 2
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_netpbm_reader(FUZZ_NETPBM_ITEM, data, size)) std::abort();
  return 0;
}
