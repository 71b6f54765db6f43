// The bounded big-endian reader of Photoshop files, and the small conversions the reader's parts
// share: PackBits, UTF-16 names, opacity percentages, hue settings and blend-mode keys.
#include <cmath>
#include <cstring>

#include "formats/psd/psd_format.h"
#include "image/records/blend_codes.h"

// Reads big-endian fields from an open file while s.pos mirrors the file position, so a read that
// would cross the caller's end or the file's size is refused before it starts. The 16-bit and
// 32-bit readers go through psd_take and leave their output unchanged on failure. psd_move sets
// the position, and psd_part_end turns a length into the end offset that bounds later calls. The
// remaining functions work on memory alone and share no state with the stream.
bool psd_take(tpsdstream& s, int64_t end, void* destination, int64_t count) {
  // Comparing count with the distance left, rather than adding it to the position, keeps a huge
  // count from overflowing.
  if (count < 0 || count > end - s.pos || end > s.size) return false;
  if (count == 0) return true;
  if (std::fread(destination, 1, size_t(count), s.file) != size_t(count)) {
    // Whatever was read, the position is unknown now: the next move seeks.
    s.pos = -1;
    return false;
  }
  s.pos += count;
  return true;
}

bool psd_be16(tpsdstream& s, int64_t end, uint16_t& value) {
  uint8_t b[2];
  if (!psd_take(s, end, b, 2)) return false;
  value = get_be16(b);
  return true;
}

bool psd_be32(tpsdstream& s, int64_t end, uint32_t& value) {
  uint8_t b[4];
  if (!psd_take(s, end, b, 4)) return false;
  value = get_be32(b);
  return true;
}

bool psd_move(tpsdstream& s, int64_t to, int64_t end) {
  if (to < 0 || to > end || to > s.size) return false;
  // After a failed read s.pos is -1, which no accepted target equals, so the seek below cannot be
  // skipped then.
  if (to == s.pos) return true;
  if (std::fseek(s.file, long(to), SEEK_SET) != 0) return false;
  s.pos = to;
  return true;
}

int64_t psd_part_end(const tpsdstream& s, uint64_t length, int64_t end) {
  // end < s.pos is tested first because a negative difference would turn into a huge unsigned one.
  // From position 100 with end 150, a length of 50 gives 150 and 51 gives -1.
  if (s.pos < 0 || end < s.pos || length > uint64_t(end - s.pos)) return -1;
  return s.pos + int64_t(length);
}

// Stops at whichever buffer runs out first; output bytes that the input does not reach keep their
// old contents.
void psd_unpack_bits(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size) {
  size_t i = 0, o = 0;
  while (i < in_size && o < out_size) {
    const int8_t n = int8_t(in[i++]);
    if (n >= 0) {
      size_t copy = size_t(n) + 1;
      if (copy > in_size - i) copy = in_size - i;
      const size_t stored = copy < out_size - o ? copy : out_size - o;
      std::memcpy(out + o, in + i, stored);
      i += copy;
      o += stored;
    } else if (n != -128) {
      if (i >= in_size) break;
      // A control byte of -3 repeats the next byte 4 times; -128 falls through both branches and
      // does nothing.
      const size_t repeat = size_t(1 - n);
      const size_t stored = repeat < out_size - o ? repeat : out_size - o;
      std::memset(out + o, in[i++], stored);
      o += stored;
    }
  }
}

namespace {

void psd_append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string psd_utf16_to_utf8(const uint16_t* units, size_t count, size_t max_bytes) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; a surrogate without its
      // partner becomes U+FFFD below.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    const size_t before = out.size();
    psd_append_utf8(out, c);
    // A character that does not fit whole is left out with everything after it.
    if (out.size() > max_bytes) {
      out.resize(before);
      break;
    }
  }
  return out;
}

int32_t psd_percent(uint8_t opacity) { return int32_t(std::nearbyint(double(opacity) / 2.55)); }

int32_t psd_hue_setting(int32_t hue) {
  // Negative hues continue above the positive ones: -180 becomes 181 and gives 128, while -1
  // becomes 360 and gives 255.
  const double h = hue >= 0 ? double(hue) : double(361 + hue);
  return int32_t(std::nearbyint(h * 255.0 / 360.0));
}

int32_t psd_blend_mode(const uint8_t key[4]) {
  struct tkey {
    char key[5];
    int32_t code;
  };
  static constexpr tkey keys[] = {
      {"mul ", blend_multiply},   {"scrn", blend_screen},     {"colr", blend_color},      {"over", blend_overlay},
      {"diff", blend_difference}, {"smud", blend_exclusion},  {"diss", blend_chessboard}, {"sLit", blend_softlight},
      {"hLit", blend_hardlight},  {"div ", blend_colordodge}, {"idiv", blend_colorburn},  {"lbrn", blend_reflect},
      {"lddg", blend_glow},       {"vLit", blend_freeze},     {"lite", blend_lighten},    {"dark", blend_darken},
      {"lLit", blend_heat},       {"hMix", blend_addition},   {"pLit", blend_stamp},      {"hue ", blend_hue},
      {"sat ", blend_saturation}, {"lum ", blend_luminosity},
  };
  for (const tkey& k : keys)
    if (std::memcmp(k.key, key, 4) == 0) return k.code;
  return blend_normal;
}
