// The libFuzzer entry of the clipboard's reader of packed DIBs (check in clipboard_checks.h). Run
// it on its corpus folder, e.g.
//   build-fuzz/fuzz/clipboard_fuzz fuzz/corpus/clipboard_dib -max_total_time=600 -max_len=4096
#include <cstdlib>

#include "clipboard_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_clipboard_import(data, size)) std::abort();
  return 0;
}
