// The libFuzzer entry of the online services' answer readers (check in online_answer_checks.h). Run
// it on its corpus folder, e.g.
//   build-fuzz/fuzz/online_answer_fuzz fuzz/corpus/online_answers -max_total_time=300 -max_len=70000
#include <cstdlib>

#include "online_answer_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_online_answers(data, size)) std::abort();
  return 0;
}
