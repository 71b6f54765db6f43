// The conversion of one TIFF file row into the image's pixel layout: one row decoder per sample
// layout, chosen once per image, each undoing the horizontal predictor where the layout takes it,
// with the palette, YCbCr and float conversions.
#include "os/intrinsics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "formats/tiff/tiff_format.h"
#include "os/bytes.h"

namespace {

uint16_t word(const uint8_t* p, bool big_endian) { return big_endian ? get_be16(p) : get_le16(p); }

// Undoes horizontal differencing: each sample plus the same sample of the pixel before it, modulo
// 256 for 8-bit samples and 65536 for 16-bit ones (in the file's byte order). The sample count is
// a constant of each layout's decoder, so the running sums stay in registers.
template <uint32_t samples>
void undo_predictor8(uint8_t* row, uint32_t width) {
  for (uint32_t i = samples; i < width * samples; ++i) row[i] = uint8_t(row[i] + row[i - samples]);
}

void undo_predictor16(uint8_t* row, uint32_t width, uint32_t samples, bool big_endian) {
  for (uint32_t i = samples; i < width * samples; ++i) {
    const uint16_t v = uint16_t(word(row + 2 * i, big_endian) + word(row + 2 * (i - samples), big_endian));
    if (big_endian) {
      row[2 * i] = uint8_t(v >> 8), row[2 * i + 1] = uint8_t(v);
    } else {
      put_le16(row + 2 * i, v);
    }
  }
}

uint8_t* file_row(ttiffrows& rows) { return rows.in ? rows.in : rows.strip_row.data(); }
uint8_t* image_out(ttiffrows& rows) { return rows.out ? rows.out : rows.image_row.data(); }

// Colour map entry i into a 4-byte pixel; an index past the map reads black.
void entry(const ttiffrows& rows, uint32_t i, uint8_t* px) {
  if (i < rows.map.size() / 3) {
    std::memcpy(px, &rows.map[i * 3], 3);
  } else {
    px[0] = px[1] = px[2] = 0;
  }
  px[3] = 0;
}

// ---- One decoder per layout ----

void grey1(ttiffrows& rows) {
  const uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  const uint8_t set = rows.photometric == 0 ? 0 : 255;
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel) {
    out[0] = (in[x / 8] >> (7 - x % 8)) & 1 ? set : uint8_t(255 - set);
    out[1] = 0;
  }
}

void palette4(ttiffrows& rows) {
  const uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel)
    entry(rows, x % 2 ? in[x / 2] & 0x0F : in[x / 2] >> 4, out);
}

void grey8(ttiffrows& rows) {
  uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  if (rows.differenced) undo_predictor8<1>(in, rows.width);
  const uint8_t flip = rows.photometric == 0 ? 255 : 0;
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel) out[0] = uint8_t(in[x] ^ flip), out[1] = 0;
}

void palette8(ttiffrows& rows) {
  const uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel) entry(rows, in[x], out);
}

void grey16(ttiffrows& rows) {
  uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  const bool be = rows.big_endian;
  if (rows.differenced) undo_predictor16(in, rows.width, 1, be);
  const uint16_t flip = rows.photometric == 0 ? 65535 : 0;
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel) {
    put_le16(out, uint16_t(word(in + 2 * x, be) ^ flip));
    out[2] = 0;
  }
}

void ycbcr8(ttiffrows& rows) {
  const uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel, in += 3) {
    tiff_ycbcr_to_rgb(in[0], in[1], in[2], out[0], out[1], out[2]);
    out[3] = 0;
  }
}

// Four RGB pixels at a time by one byte shuffle where the processor has it: sixteen bytes read
// (four past the twelve taken, which a file row has room for), sixteen written. Returns the pixels
// done, a multiple of four.
__attribute__((target("ssse3"))) uint32_t colour8_shuffled(const uint8_t* in, uint8_t* out, uint32_t width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  uint32_t x = 0;
  for (; x + 4 <= width; x += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * size_t(x)),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * size_t(x))), spread));
  return x;
}

// The same for differenced rows, undoing the predictor on the way: the four pixels' sums within
// the step in two shifted adds, plus the last pixel of the step before (every byte modulo 256, the
// fourth staying 0). Starts at pixel x, after a pixel whose sums are before; the file row is left
// as it is.
__attribute__((target("ssse3"))) void colour8_summed(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t x,
                                                     uint32_t before) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  __m128i last = _mm_set1_epi32(int32_t(before));
  for (; x + 4 <= width; x += 4) {
    __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * size_t(x))), spread);
    v = _mm_add_epi8(v, _mm_slli_si128(v, 4));
    v = _mm_add_epi8(v, _mm_slli_si128(v, 8));
    v = _mm_add_epi8(v, last);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * size_t(x)), v);
    last = _mm_shuffle_epi32(v, 0xFF);
  }
  for (; x < width; ++x) {
    for (uint32_t c = 0; c < 3; ++c)
      out[4 * size_t(x) + c] = uint8_t(in[3 * size_t(x) + c] + (x ? out[4 * size_t(x) - 4 + c] : 0));
    out[4 * size_t(x) + 3] = 0;
  }
}

// Byte i of sixteen four-byte pixels: byte i / 4 * 3 + i % 4 of the file row (the fourth is cleared).
constexpr std::array<uint8_t, 64> spread16 = [] {
  std::array<uint8_t, 64> order{};
  for (int i = 0; i < 64; ++i) order[size_t(i)] = uint8_t(i / 4 * 3 + (i % 4 == 3 ? 0 : i % 4));
  return order;
}();

// Sixteen pixels a step where the processor has 512-bit byte permutes: their sums in four shifted
// adds across the register. Returns the pixels done (a multiple of 16) and the last one's sums.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) uint32_t colour8_summed16(const uint8_t* in, uint8_t* out,
                                                                                 uint32_t width, uint32_t& before) {
  const __m512i spread = _mm512_loadu_si512(spread16.data()), zero = _mm512_setzero_si512();
  const __m512i fifteen = _mm512_set1_epi32(15);
  __m512i last = zero;
  uint32_t x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m512i bytes = _mm512_maskz_loadu_epi8(0x0000FFFFFFFFFFFFull, in + 3 * size_t(x));
    __m512i v = _mm512_maskz_permutexvar_epi8(0x7777777777777777ull, spread, bytes);
    v = _mm512_add_epi8(v, _mm512_alignr_epi32(v, zero, 15));
    v = _mm512_add_epi8(v, _mm512_alignr_epi32(v, zero, 14));
    v = _mm512_add_epi8(v, _mm512_alignr_epi32(v, zero, 12));
    v = _mm512_add_epi8(v, _mm512_alignr_epi32(v, zero, 8));
    v = _mm512_add_epi8(v, last);
    _mm512_storeu_si512(out + 4 * size_t(x), v);
    last = _mm512_permutexvar_epi32(fifteen, v);
  }
  before = uint32_t(_mm_cvtsi128_si32(_mm512_castsi512_si128(last)));
  return x;
}

const bool decode_permutes = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vbmi");
const bool decode_shuffles = __builtin_cpu_supports("ssse3");

// RGB, and CIE L*a*b* whose a and b stay signed as the file stores them. Each pixel is moved as
// one 32-bit word whose fourth byte is cleared (the row buffer has room past its last pixel).
void colour8(ttiffrows& rows) {
  uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  if (rows.differenced && rows.bytes_per_pixel == 4 && decode_shuffles) {
    uint32_t before = 0;
    const uint32_t x = decode_permutes ? colour8_summed16(in, out, rows.width, before) : 0;
    return colour8_summed(in, out, rows.width, x, before);
  }
  if (rows.differenced) undo_predictor8<3>(in, rows.width);
  if (rows.bytes_per_pixel != 4) {
    for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel, in += 3)
      out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 0;
    return;
  }
  // Four pixels from two 64-bit words (the second starting at the third pixel), each word giving
  // two pixels in memory order on this little-endian machine.
  const uint32_t width = rows.width;
  uint32_t x = decode_shuffles ? colour8_shuffled(in, out, width) : 0;
  for (; x + 4 <= width; x += 4) {
    uint64_t a, b;
    std::memcpy(&a, in + 3 * size_t(x), 8);
    std::memcpy(&b, in + 3 * size_t(x) + 6, 8);
    a = (a & 0xFFFFFF) | ((a << 8) & 0x00FFFFFF00000000ull);
    b = (b & 0xFFFFFF) | ((b << 8) & 0x00FFFFFF00000000ull);
    std::memcpy(out + 4 * size_t(x), &a, 8);
    std::memcpy(out + 4 * size_t(x) + 8, &b, 8);
  }
  for (; x < width; ++x) {
    uint32_t v;
    std::memcpy(&v, in + 3 * size_t(x), 4);
    v &= 0x00FFFFFFu;
    std::memcpy(out + 4 * size_t(x), &v, 4);
  }
}

// Four samples are CMYK when separated, else colour and alpha; the alpha comes to 8 bits by
// dividing by 257, as in the other 16-bit readers.
void colour16(ttiffrows& rows) {
  uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  const uint32_t s = rows.samples;
  const bool be = rows.big_endian;
  if (rows.differenced) undo_predictor16(in, rows.width, s, be);
  const uint32_t colours = s == 4 && rows.photometric == 5 ? 4 : 3;
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel) {
    for (uint32_t c = 0; c < colours; ++c) put_le16(out + 2 * c, word(in + 2 * (s * x + c), be));
    out[2 * colours] = s > colours ? uint8_t(255 - word(in + 2 * (s * x + 3), be) / 257) : 0;
  }
}

void float32(ttiffrows& rows) {
  const uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  const uint32_t s = rows.samples;
  const bool be = rows.big_endian;
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel) {
    for (uint32_t c = 0; c < 3; ++c) {
      const float v = tiff_float_sample(in + 4 * (s * x + c), be);
      std::memcpy(out + 4 * c, &v, 4);
    }
    out[12] = 0;
    if (s == 4) {
      uint8_t b[4];
      for (int i = 0; i < 4; ++i) b[i] = be ? in[16 * x + 12 + 3 - i] : in[16 * x + 12 + i];
      float a;
      std::memcpy(&a, b, 4);
      a = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
      out[12] = uint8_t(255 - std::nearbyint(255 * a));
    }
  }
}

void cmyk8(ttiffrows& rows) {
  uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  if (rows.differenced) undo_predictor8<4>(in, rows.width);
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel, in += 4) std::memcpy(out, in, 4), out[4] = 0;
}

void rgba8(ttiffrows& rows) {
  uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  if (rows.differenced) undo_predictor8<4>(in, rows.width);
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel, in += 4)
    out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = uint8_t(255 - in[3]);
}

void rgba_mask8(ttiffrows& rows) {
  const uint8_t* in = file_row(rows);
  uint8_t* out = image_out(rows);
  for (uint32_t x = 0; x < rows.width; ++x, out += rows.bytes_per_pixel, in += 5) {
    out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = uint8_t(255 - in[3]);
    rows.mask_row[x] = uint8_t(255 - in[4]);
  }
}

void nothing(ttiffrows&) {}

}  // namespace

int64_t tiff_row_bytes(uint32_t width, uint32_t bits, uint32_t samples) {
  const int64_t w = width;
  if (samples == 1) {
    if (bits == 1) return (w + 7) / 8;
    if (bits == 4) return (w + 1) / 2;
    if (bits == 8) return w;
    if (bits == 16) return 2 * w;
  }
  if (samples == 3 && (bits == 8 || bits == 16 || bits == 32)) return 3 * w * (bits / 8);
  if (samples == 4 && (bits == 8 || bits == 16 || bits == 32)) return 4 * w * (bits / 8);
  if (samples == 5 && bits == 8) return 5 * w;
  return 0;
}

void tiff_ycbcr_to_rgb(uint8_t y, uint8_t cb, uint8_t cr, uint8_t& r, uint8_t& g, uint8_t& b) {
  const double luma = y / 255.0, blue = (cb - 128) / 255.0, red = (cr - 128) / 255.0;
  const double rr = luma + (2 - 2 * 0.299) * red;
  const double bb = luma + (2 - 2 * 0.114) * blue;
  const double gg = (luma - 0.299 * rr - 0.114 * bb) / 0.587;
  auto byte = [](double v) { return uint8_t(std::clamp(std::nearbyint(v * 255), 0.0, 255.0)); };
  r = byte(rr), g = byte(gg), b = byte(bb);
}

float tiff_float_sample(const uint8_t* bytes, bool big_endian) {
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = big_endian ? bytes[3 - i] : bytes[i];
  float v;
  std::memcpy(&v, b, 4);
  if (!(v > 0.0f)) return 0.0f;
  return float(std::pow(double(v), 0.45454545));
}

void tiff_choose_row_decoder(ttiffrows& rows) {
  const uint32_t s = rows.samples, p = rows.photometric, bits = rows.bits;
  const bool grey = p <= 1 || rows.map.size() / 3 == 0;
  // Sixteen-bit samples are differenced too: encoders use the predictor on them by default.
  rows.differenced = rows.predictor && ((bits == 8 && ((s == 1 && grey) || (s == 3 && p == 2) ||
                                                       (s == 4 && (p == 2 || p == 5)))) ||
                                        (bits == 16 && s != 5));
  rows.decode = nothing;
  if (s == 1 && bits == 1) rows.decode = grey1;
  if (s == 1 && bits == 4) rows.decode = palette4;
  if (s == 1 && bits == 8) rows.decode = grey ? grey8 : palette8;
  if (s == 1 && bits == 16) rows.decode = grey16;
  if (s == 3 && bits == 8) rows.decode = p == 6 ? ycbcr8 : colour8;
  if ((s == 3 || s == 4) && bits == 16) rows.decode = colour16;
  if ((s == 3 || s == 4) && bits == 32) rows.decode = float32;
  if (s == 4 && bits == 8) rows.decode = p == 5 ? cmyk8 : rgba8;
  if (s == 5 && bits == 8) rows.decode = rgba_mask8;
  // Pieces of a row decode on their own where a pixel takes whole bytes of the file and nothing runs
  // along the whole row (the predictor's sums, the mask row).
  rows.piecewise = !rows.differenced && bits >= 8 && s != 5 && rows.decode != nothing;
  rows.whole_pixels = rows.decode == grey8 || rows.decode == palette8 || rows.decode == ycbcr8 ||
                      rows.decode == colour8 || rows.decode == rgba8;
}

void tiff_convert_row(ttiffrows& rows) {
  tiff_choose_row_decoder(rows);
  rows.decode(rows);
}
