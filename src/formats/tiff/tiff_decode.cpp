// TIFF strip decoding (LZW with early change, most significant bit first; PackBits) and the
// conversion of one file row into the image's pixel layout, with the horizontal predictor, palette,
// YCbCr and float conversions.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/tiff/tiff_format.h"

namespace {

// The LZW string table as prefix links: each string is a shorter string (its prefix code) and one
// more byte, so adding a string costs one entry and no copy.
struct tlzwtable {
  uint16_t prefix[4096];
  uint8_t last_byte[4096];
  uint8_t first_byte[4096];
  uint16_t length[4096];
  int32_t last;  // the last filled code; 257 after a reset
};

void lzw_reset(tlzwtable& t) {
  for (int32_t i = 0; i < 256; ++i) {
    t.prefix[i] = 0;
    t.last_byte[i] = t.first_byte[i] = uint8_t(i);
    t.length[i] = 1;
  }
  t.last = 257;
}

// The input of one strip: 4096-byte blocks of the file, read most significant bit first.
struct tlzwinput {
  std::FILE* file;
  uint8_t block[4096];
  size_t size = 0, position = 0;
  uint32_t bits = 0;  // unread bits, right-aligned
  int32_t count = 0;  // how many
  bool ended = false;
};

// The next code of the width; -1 at the end of the file.
int32_t lzw_code(tlzwinput& in, int32_t width) {
  while (in.count < width) {
    if (in.position >= in.size) {
      in.size = std::fread(in.block, 1, sizeof in.block, in.file);
      in.position = 0;
      if (in.size == 0) return -1;
    }
    in.bits = (in.bits << 8) | in.block[in.position++];
    in.count += 8;
  }
  in.count -= width;
  return int32_t((in.bits >> in.count) & ((1u << width) - 1));
}

struct tlzwoutput {
  ttiffrows& rows;
  ttiffsink sink;
  void* context;
  int64_t done = 0;
  void put(uint8_t byte) {
    rows.strip_row[size_t(rows.fill++)] = byte;
    if (rows.fill == rows.row_bytes) {
      sink(context, rows);
      rows.fill = 0;
      ++done;
    }
  }
};

// Writes the string of the code, first byte first.
void lzw_emit(const tlzwtable& t, int32_t code, tlzwoutput& out, uint8_t* scratch) {
  const int32_t n = t.length[code];
  for (int32_t i = n - 1; i >= 0; --i) {
    scratch[i] = t.last_byte[code];
    code = t.prefix[code];
  }
  for (int32_t i = 0; i < n; ++i) out.put(scratch[i]);
}

uint16_t word(const uint8_t* p, bool big_endian) {
  return big_endian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
}

void put_word(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Undoes horizontal differencing: each sample plus the same sample of the pixel before it, modulo
// 256 for 8-bit samples and 65536 for 16-bit ones (in the file's byte order).
void undo_predictor(uint8_t* row, uint32_t width, uint32_t samples, uint32_t bits, bool big_endian) {
  if (bits == 8) {
    for (uint32_t i = samples; i < width * samples; ++i) row[i] = uint8_t(row[i] + row[i - samples]);
    return;
  }
  for (uint32_t i = samples; i < width * samples; ++i) {
    const uint16_t v = uint16_t(word(row + 2 * i, big_endian) + word(row + 2 * (i - samples), big_endian));
    if (big_endian) {
      row[2 * i] = uint8_t(v >> 8), row[2 * i + 1] = uint8_t(v);
    } else {
      put_word(row + 2 * i, v);
    }
  }
}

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

void tiff_convert_row(ttiffrows& rows) {
  uint8_t* in = rows.strip_row.data();
  uint8_t* out = rows.image_row.data();
  const uint32_t w = rows.width, s = rows.samples, p = rows.photometric;
  const bool be = rows.big_endian;
  const int32_t n = rows.bytes_per_pixel;
  const size_t entries = rows.map.size() / 3;
  // An index past the colour map reads black.
  auto entry = [&](uint32_t i, uint8_t* px) {
    if (i < entries) {
      std::memcpy(px, &rows.map[i * 3], 3);
    } else {
      px[0] = px[1] = px[2] = 0;
    }
    px[3] = 0;
  };
  // Sixteen-bit samples are differenced too: encoders use the predictor on them by default.
  const bool differenced =
      rows.predictor && ((rows.bits == 8 && ((s == 1 && (p <= 1 || entries == 0)) || (s == 3 && p == 2) ||
                                             (s == 4 && (p == 2 || p == 5)))) ||
                         (rows.bits == 16 && s != 5));
  if (differenced) undo_predictor(in, w, s, rows.bits, be);
  for (uint32_t x = 0; x < w; ++x, out += n) {
    if (s == 1 && rows.bits == 1) {
      uint8_t v = (in[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
      out[0] = p == 0 ? uint8_t(255 - v) : v, out[1] = 0;
    } else if (s == 1 && rows.bits == 4) {
      entry(x % 2 ? in[x / 2] & 0x0F : in[x / 2] >> 4, out);
    } else if (s == 1 && rows.bits == 8) {
      if (p <= 1 || entries == 0) {
        out[0] = p == 0 ? uint8_t(255 - in[x]) : in[x], out[1] = 0;
      } else {
        entry(in[x], out);
      }
    } else if (s == 1 && rows.bits == 16) {
      const uint16_t v = word(in + 2 * x, be);
      put_word(out, p == 0 ? uint16_t(65535 - v) : v);
      out[2] = 0;
    } else if (s == 3 && rows.bits == 8) {
      const uint8_t* q = in + 3 * x;
      if (p == 6) {
        tiff_ycbcr_to_rgb(q[0], q[1], q[2], out[0], out[1], out[2]);
      } else {
        // RGB, and CIE L*a*b* whose a and b stay signed as the file stores them.
        out[0] = q[0], out[1] = q[1], out[2] = q[2];
      }
      out[3] = 0;
    } else if ((s == 3 || s == 4) && rows.bits == 16) {
      // Four samples are CMYK when separated, else colour and alpha; the alpha comes to 8 bits by
      // dividing by 257, as in the other 16-bit readers.
      const uint32_t colours = s == 4 && p == 5 ? 4 : 3;
      for (uint32_t c = 0; c < colours; ++c) put_word(out + 2 * c, word(in + 2 * (s * x + c), be));
      out[2 * colours] = s > colours ? uint8_t(255 - word(in + 2 * (s * x + 3), be) / 257) : 0;
    } else if ((s == 3 || s == 4) && rows.bits == 32) {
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
    } else if (s == 4 && rows.bits == 8) {
      const uint8_t* q = in + 4 * x;
      if (p == 5) {
        std::memcpy(out, q, 4), out[4] = 0;
      } else {
        out[0] = q[0], out[1] = q[1], out[2] = q[2], out[3] = uint8_t(255 - q[3]);
      }
    } else if (s == 5 && rows.bits == 8) {
      const uint8_t* q = in + 5 * x;
      out[0] = q[0], out[1] = q[1], out[2] = q[2], out[3] = uint8_t(255 - q[3]);
      rows.mask_row[x] = uint8_t(255 - q[4]);
    }
  }
}

int64_t tiff_lzw_strip(std::FILE* file, ttiffrows& rows, ttiffsink sink, void* context) {
  static tlzwtable table;
  static uint8_t scratch[4096];
  tlzwinput in{};
  in.file = file;
  tlzwoutput out{rows, sink, context};
  rows.fill = 0;
  lzw_reset(table);
  int32_t width = 9, old = -1;
  for (;;) {
    int32_t code = lzw_code(in, width);
    if (code < 0 || code == 257) break;
    if (code == 256) {
      width = 9;
      lzw_reset(table);
      code = lzw_code(in, width);
      if (code < 0 || code == 257) break;
      if (code > 255) break;  // the table holds nothing else yet
      lzw_emit(table, code, out, scratch);
      old = code;
      continue;
    }
    if (old < 0 && code > 255) break;  // data that did not start with Clear or a byte
    if (old < 0) {
      lzw_emit(table, code, out, scratch);
      old = code;
      continue;
    }
    int32_t added = -1;
    if (code > table.last) {
      // Only the code about to be added can be used before it is in the table.
      if (code != table.last + 1 || code > 4095) break;
      added = code;
    }
    if (table.last < 4095) {
      const int32_t next = table.last + 1;
      table.prefix[next] = uint16_t(old);
      table.last_byte[next] = added >= 0 ? table.first_byte[old] : table.first_byte[code];
      table.first_byte[next] = table.first_byte[old];
      table.length[next] = uint16_t(table.length[old] + 1);
      table.last = next;
    }
    lzw_emit(table, code, out, scratch);
    old = code;
    if (table.last == 510 || table.last == 1022 || table.last == 2046) ++width;
    if (table.last == 4094) {
      width = 9;
      lzw_reset(table);
      old = -1;
    }
  }
  return out.done;
}

int64_t tiff_packbits_strip(std::FILE* file, ttiffrows& rows, int64_t max_rows, ttiffsink sink, void* context) {
  int64_t done = 0;
  rows.fill = 0;
  while (done < max_rows) {
    const int c = std::fgetc(file);
    if (c == EOF) break;
    const int n = int8_t(uint8_t(c));
    int64_t written = 0;
    if (n >= 0) {
      written = int64_t(std::fread(&rows.strip_row[size_t(rows.fill)], 1, size_t(n) + 1, file));
      if (written < n + 1) break;
    } else if (n != -128) {
      const int v = std::fgetc(file);
      if (v == EOF) break;
      written = 1 - n;
      std::memset(&rows.strip_row[size_t(rows.fill)], v, size_t(written));
    }
    rows.fill += written;
    if (rows.fill >= rows.row_bytes) {
      // Bytes of a run past the end of the row are dropped.
      rows.fill = 0;
      sink(context, rows);
      ++done;
    }
  }
  return done;
}
