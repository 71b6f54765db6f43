// The libFuzzer entry of the library-file harnesses: the build makes one program per check of
// library_checks.h (FUZZ_CHECK names it). A failed check aborts, so the fuzzer keeps the input.
#include <cstdlib>

#include "library_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FUZZ_CHECK(data, size)) std::abort();
  return 0;
}
