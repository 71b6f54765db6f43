// Writing a PCX file: RGB in three run-length coded planes of an even number of bytes per line
// (an odd width repeats the row's last byte as the pad, so a plain row stays one run); the
// transparency is not stored.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "formats/pcx/pcx_format.h"
#include "os/bytes.h"
#include "os/rounding.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// The plain coder from position i on.
size_t pcx_encode_from(const uint8_t* line, int32_t i, int32_t count, uint8_t* o) {
  uint8_t* const start = o;
  while (i < count) {
    const uint8_t v = line[i];
    if (i + 1 == count || line[i + 1] != v) {
      // A single byte, the common case of photographs, without a branch on its value: below 64
      // alone, else after the count byte 193.
      o[0] = v < 64 ? v : 193;
      o[1] = v;
      o += 1 + (v >= 64);
      ++i;
      continue;
    }
    const int32_t longest = std::min(count - i, 63);
    int32_t n = 2;
    while (n < longest && line[i + n] == v) ++n;
    *o++ = uint8_t(192 + n);
    *o++ = v;
    i += n;
  }
  return size_t(o - start);
}

#if defined(__x86_64__)
// For 8 single bytes whose bits of 64 and more are the index: where each byte goes in the coded
// output (0x80: the count byte 193 goes there instead, from pcx_count_bytes) and how many bytes
// the 8 become.
struct tpcxsingles {
  alignas(16) uint8_t shuffle[256][16];
  alignas(16) uint8_t count_bytes[256][16];
  uint8_t length[256];
  tpcxsingles() {
    for (int32_t m = 0; m < 256; ++m) {
      int32_t j = 0;
      std::memset(shuffle[m], 0x80, 16);
      std::memset(count_bytes[m], 0, 16);
      for (int32_t k = 0; k < 8; ++k) {
        if (m & (1 << k)) count_bytes[m][j++] = 193;
        shuffle[m][j++] = uint8_t(k);
      }
      length[m] = uint8_t(j);
    }
  }
};
const tpcxsingles pcx_singles;

// Sixteen bytes at a time while none equals its right neighbour (photographs, mostly): each byte
// is a single, coded through the table; a pair of equal bytes goes to the plain coder for one step.
__attribute__((target("ssse3"))) size_t pcx_encode_ssse3(const uint8_t* line, int32_t count, uint8_t* out) {
  uint8_t* o = out;
  int32_t i = 0;
  const __m128i high = _mm_set1_epi8(char(0xC0)), zero = _mm_setzero_si128();
  // i + 16 < count: the block's last byte has a right neighbour to compare with. The output so
  // far is at most 2 i bytes, so a 16-byte store stays within the 2 x count bytes of room.
  while (i + 16 < count) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i + 1));
    const int32_t pairs = _mm_movemask_epi8(_mm_cmpeq_epi8(a, b));
    if (pairs != 0) {
      // The bytes before the first equal pair are singles; the pair starts a run.
      for (const int32_t end = i + __builtin_ctz(uint32_t(pairs)); i < end; ++i) {
        const uint8_t v = line[i];
        o[0] = v < 64 ? v : 193;
        o[1] = v;
        o += 1 + (v >= 64);
      }
      const uint8_t v = line[i];
      const int32_t longest = std::min(count - i, 63);
      int32_t n = 2;
      while (n < longest && line[i + n] == v) ++n;
      *o++ = uint8_t(192 + n);
      *o++ = v;
      i += n;
      continue;
    }
    const int32_t big = ~_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(a, high), zero)) & 0xFFFF;
    const int32_t low = big & 0xFF, upper = big >> 8;
    const __m128i first = _mm_or_si128(
        _mm_shuffle_epi8(a, _mm_load_si128(reinterpret_cast<const __m128i*>(pcx_singles.shuffle[low]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(pcx_singles.count_bytes[low])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), first);
    o += pcx_singles.length[low];
    const __m128i second = _mm_or_si128(
        _mm_shuffle_epi8(_mm_srli_si128(a, 8),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(pcx_singles.shuffle[upper]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(pcx_singles.count_bytes[upper])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), second);
    o += pcx_singles.length[upper];
    i += 16;
  }
  return size_t(o - out) + pcx_encode_from(line, i, count, o);
}
const bool pcx_has_ssse3 = __builtin_cpu_supports("ssse3");
#endif

}  // namespace

size_t pcx_encode_run(const uint8_t* line, int32_t count, uint8_t* out) {
#if defined(__x86_64__)
  if (pcx_has_ssse3) return pcx_encode_ssse3(line, count, out);
#endif
  return pcx_encode_from(line, 0, count, out);
}

void pcx_encode_line(const uint8_t* line, int32_t count, std::vector<uint8_t>& out) {
  std::vector<uint8_t> coded(size_t(count) * 2);
  coded.resize(pcx_encode_run(line, count, coded.data()));
  out.insert(out.end(), coded.begin(), coded.end());
}

void pcx_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !api->image_data_read || !image->in_use || image->bytes_per_pixel != 4 ||
      image->color_model != color_model_rgb || image->width < 1 || image->height < 1) {
    sdk_set_error(api, "This image cannot be saved in this format.");
    return;
  }
  const timagerecord& r = *image;
  const int32_t bpl = (r.width + 1) & ~1;
  uint8_t h[128] = {};
  h[0] = 10, h[1] = 3, h[2] = 1, h[3] = 8;
  put_le16(h + 8, uint16_t(r.width - 1));
  put_le16(h + 10, uint16_t(r.height - 1));
  put_le16(h + 12, uint16_t(round_even_clamped(r.horizontal_resolution, INT32_MIN, INT32_MAX) & 0xFFFF));
  put_le16(h + 14, uint16_t(round_even_clamped(r.vertical_resolution, INT32_MIN, INT32_MAX) & 0xFFFF));
  h[65] = 3;
  put_le16(h + 66, uint16_t(bpl));
  const std::string path = format_path(api);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(h, 1, 128, f) != 128) {
    if (f) std::fclose(f);
    sdk_set_error(api, pcx_create_text);
    return;
  }
  std::vector<uint8_t> source(size_t(r.width) * 4), planes(size_t(bpl) * 3), out(size_t(bpl) * 6);
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  bool written = true;
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    if (!api->image_data_read(api->image, int64_t(y) * r.width * 4, source.data(), r.width * 4))
      std::memset(source.data(), 0, source.size());
    uint8_t* red = planes.data();
    uint8_t* green = red + bpl;
    uint8_t* blue = green + bpl;
    const uint8_t* p = source.data();
    for (int32_t x = 0; x < r.width; ++x, p += 4) red[x] = p[0], green[x] = p[1], blue[x] = p[2];
    size_t length = 0;
    for (uint8_t* line : {red, green, blue}) {
      if (bpl > r.width) line[r.width] = line[r.width - 1];
      length += pcx_encode_run(line, bpl, out.data() + length);
    }
    written = std::fwrite(out.data(), 1, length, f) == length;
  }
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, pcx_write_text);
    return;
  }
  image->modified = 0;
}
