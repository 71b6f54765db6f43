// The libFuzzer entry of one reader of the miscellaneous formats plug-in (check in codec_checks.h):
// the build makes one program per reader, FUZZ_ITEM naming its item (icons and cursors, IFF ILBM,
// icon libraries). Run one on its corpus folder, e.g.
//   build-fuzz/fuzz/misc_library_fuzz fuzz/corpus/library -max_total_time=300 -max_len=65536
#include <cstdlib>

#include "codec_checks.h"
#include "formats/misc/misc_format.h"

// The ordinary build compiles every harness once without naming a reader.
#ifndef FUZZ_ITEM
#define FUZZ_ITEM misc_item_icon
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_codec_reader(misc_register, data, size, FUZZ_ITEM)) std::abort();
  return 0;
}
