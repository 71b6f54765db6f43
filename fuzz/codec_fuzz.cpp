// The libFuzzer entry of a format plug-in's reader (check in codec_checks.h); the build makes one
// program per format, FUZZ_FORMAT naming its registration procedure. Run one on its corpus folder,
// e.g.
//   build-fuzz/fuzz/png_fuzz fuzz/corpus/png -max_total_time=300 -max_len=65536 -rss_limit_mb=2048
#include <cstdlib>

#include "codec_checks.h"
#include "formats/bmp/bmp_format.h"
#include "formats/gif/gif_format.h"
#include "formats/jpeg/jpeg_format.h"
#include "formats/pcx/pcx_format.h"
#include "formats/png/png_format.h"
#include "formats/tga/tga_format.h"
#include "formats/tiff/tiff_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!check_codec_reader(FUZZ_FORMAT, data, size)) std::abort();
  return 0;
}
