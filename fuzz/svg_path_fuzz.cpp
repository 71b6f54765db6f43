// The libFuzzer entry of the SVG path reader, its fitting and path to selection (check in
// svg_path_checks.h). Run it on its corpus folder, e.g.
//   build-fuzz/fuzz/svg_path_fuzz fuzz/corpus/svg_paths -max_total_time=600 -max_len=4096 -timeout=10
#include <cstdlib>

#include "svg_path_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_svg_paths(data, size)) std::abort();
  return 0;
}
