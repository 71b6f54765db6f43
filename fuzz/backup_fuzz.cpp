// The libFuzzer entry of the crash-recovery backup reader (check in backup_checks.h). Run it on its
// corpus folder, e.g.
//   build-fuzz/fuzz/backup_fuzz fuzz/corpus/backups -max_total_time=60 -max_len=8192
#include <cstdlib>

#include "backup_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_backup_reader(data, size)) std::abort();
  return 0;
}
