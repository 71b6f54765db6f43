// Counting an image's composite into a histogram block, its bins and its range text (see
// histogram.h); the window is histogram_window.cpp.
#include "adjust/tones/histogram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ui/progress.h"
#include "color/pixel_helpers.h"
#include "image/records/images.h"
#include "os/bytes.h"
#include "os/rounding.h"
#include "os/translation.h"

namespace {

// The level of channel c of a pixel at 8 or 16 bits (16 bits divided by 257).
int32_t histogram_level_of(const uint8_t* pixel, int32_t c, int32_t bytes_per_channel) {
  // Division by 257 sends the whole 16-bit range exactly onto the 256 bins: 0 gives 0, 32896 gives
  // 128 and 65535 gives 255, so the result can index a count array without a clamp.
  return bytes_per_channel == 2 ? get_le16(pixel + 2 * c) / 257 : pixel[c];
}

// A signed Lab channel's bin: 8 bits + 128; 16 bits divided by 257 toward zero, + 128.
int32_t histogram_lab_bin(const uint8_t* pixel, int32_t c, int32_t bytes_per_channel) {
  // The cast to int16_t must come before the division, or negative values would be read as large
  // positive ones. 32767 gives 127 + 128 = 255, -32768 gives -127 + 128 = 1, and everything from
  // -256 to 256 lands in the neutral bin 128.
  if (bytes_per_channel == 2) return int16_t(get_le16(pixel + 2 * c)) / 257 + 128;
  return int8_t(pixel[c]) + 128;
}

float histogram_float(const uint8_t* p) {
  float v;
  // Copied byte by byte because a pixel's address inside the byte row need not be aligned for a
  // float.
  std::memcpy(&v, p, 4);
  return v;
}

// Adds one pixel to the block. The fourth array takes what channel choice 1 shows (luminance,
// gray, L or the first CMYK channel) and the first three take choices 2 to 4, the layout
// histogram_array relies on. Gray fills only the fourth array, Lab leaves the third empty.
void histogram_count_pixel(thistogram& b, const timagerecord& r, const uint8_t* p) {
  const int32_t d = r.bytes_per_channel;
  switch (r.color_model) {
    case color_model_rgb: {
      const int32_t red = histogram_level_of(p, 0, d), green = histogram_level_of(p, 1, d),
                    blue = histogram_level_of(p, 2, d);
      ++b.counts[0][red], ++b.counts[1][green], ++b.counts[2][blue];
      ++b.counts[3][std::clamp(rgb_luminance(red, green, blue), 0, 255)];
      break;
    }
    case color_model_gray: ++b.counts[3][histogram_level_of(p, 0, d)]; break;
    case color_model_cmyk:
      ++b.counts[3][histogram_level_of(p, 0, d)];
      ++b.counts[0][histogram_level_of(p, 1, d)];
      ++b.counts[1][histogram_level_of(p, 2, d)];
      ++b.counts[2][histogram_level_of(p, 3, d)];
      break;
    case color_model_lab:
      ++b.counts[3][d == 2 ? get_le16(p) / 257 : p[0]];
      ++b.counts[0][histogram_lab_bin(p, 1, d)];
      ++b.counts[1][histogram_lab_bin(p, 2, d)];
      break;
    case color_model_hdr: {
      const float red = histogram_float(p), green = histogram_float(p + 4), blue = histogram_float(p + 8);
      const float l = 0.2126f * red + 0.7152f * green + 0.0722f * blue;
      // These bins depend on hdr_scale, so histogram_hdr_maxima has to finish its own pass over
      // the image before the first HDR pixel is counted.
      ++b.counts[0][histogram_hdr_bin(red, b.hdr_scale)];
      ++b.counts[1][histogram_hdr_bin(green, b.hdr_scale)];
      ++b.counts[2][histogram_hdr_bin(blue, b.hdr_scale)];
      ++b.counts[3][histogram_hdr_bin(l, b.hdr_scale)];
      break;
    }
    default: break;
  }
}

// The HDR pass: the largest red, green and blue values, Lmax and F (0 when Lmax is not above 1).
void histogram_hdr_maxima(int32_t image, const timagerecord& r, thistogram& b, std::vector<uint8_t>& row) {
  const int64_t row_bytes = int64_t(r.width) * r.bytes_per_pixel;
  progress_begin(tr("Analyzing HDR image"));
  for (int32_t y = 0; y < r.height; ++y) {
    progress_step(y, r.height - 1);
    image_composite_read(image, y * row_bytes, row.data(), int32_t(row_bytes));
    for (int32_t x = 0; x < r.width; ++x)
      for (int32_t c = 0; c < 3; ++c) {
        const float v = histogram_float(row.data() + size_t(x) * r.bytes_per_pixel + 4 * c);
        // The maxima start at 0 from the memset in histogram_create, so negative values never
        // replace them, and a NaN fails the comparison and is skipped.
        if (v > b.hdr_maxima[c]) b.hdr_maxima[c] = v;
      }
  }
  progress_end();
  // Combines the three channel maxima, which may come from different pixels. With pixels (2, 0, 0)
  // and (0, 2, 0) it gives 0.4252 + 1.4304 = 1.8556, though neither pixel is that bright.
  b.hdr_luminance_maximum = 0.2126f * b.hdr_maxima[0] + 0.7152f * b.hdr_maxima[1] + 0.0722f * b.hdr_maxima[2];
  b.hdr_scale = 0.0f;
  if (b.hdr_luminance_maximum > 1.0f && std::isfinite(b.hdr_luminance_maximum)) {
    // Stretches 1.0..Lmax over the upper 256 bins: Lmax 3 gives 255 / 2 = 127.5, so 3.0 lands in
    // 256 + 255 = 511.
    const float f = 255.0f / (b.hdr_luminance_maximum - 1.0f);
    if (std::isfinite(f)) b.hdr_scale = f;
  }
}

// Trailing zeros and a trailing point removed from a number with 4 decimals.
std::string histogram_trimmed(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", double(v));
  std::string s = text;
  // Zeros may go only when there is a decimal point, otherwise a whole number such as 100 would
  // lose digits. 1.2500 becomes 1.25 and 2.0000 becomes 2.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

}  // namespace

int32_t histogram_hdr_bin(float v, float scale) {
  // Written as a negated comparison so that NaN, which fails every comparison, also ends in bin 0.
  if (!(v > 0.0f)) return 0;
  if (v <= 1.0f) return round_int(255.0f * v);
  if (!(scale > 0.0f)) return 256;
  const float bin = 256.0f + (v - 1.0f) * scale;
  // The upper limit is tested on the float, before rounding, so a huge or infinite value never
  // reaches the integer conversion. At scale 127.5, 1.5 gives 319.75 and so bin 320.
  return bin >= 511.0f ? 511 : std::clamp(round_int(bin), 256, 511);
}

int32_t histogram_array(int32_t channel) { return channel <= 1 || channel > 4 ? 3 : channel - 2; }

void histogram_create(int32_t image, thistogram& block) {
  // Cleared before the record is checked, so a missing or empty image leaves a zeroed block, and
  // the counts and maxima below can start from 0.
  std::memset(&block, 0, sizeof block);
  const timagerecord* r = image_record(image);
  if (!r || r->width < 1 || r->height < 1) return;
  const int64_t row_bytes = int64_t(r->width) * r->bytes_per_pixel;
  std::vector<uint8_t> row(static_cast<size_t>(row_bytes));
  if (r->color_model == color_model_hdr) histogram_hdr_maxima(image, *r, block, row);
  progress_begin(tr("Preparing histogram"));
  for (int32_t y = 0; y < r->height; ++y) {
    progress_step(y, r->height - 1);
    image_composite_read(image, y * row_bytes, row.data(), int32_t(row_bytes));
    for (int32_t x = 0; x < r->width; ++x) histogram_count_pixel(block, *r, row.data() + size_t(x) * r->bytes_per_pixel);
  }
  progress_end();
  block.pixel_count = r->width * r->height;
  block.image = image;
  block.range_marks[0] = block.range_marks[1] = -1;
  const int32_t bins = r->color_model == color_model_hdr ? 512 : 256;
  for (int32_t k = 0; k < 4; ++k)
    for (int32_t b = 0; b < bins; ++b) {
      block.totals[k] += block.counts[k][b];
      block.maxima[k] = std::max(block.maxima[k], block.counts[k][b]);
    }
}

void histogram_normalise(thistogram& block) {
  for (int32_t k = 0; k < 4; ++k) {
    // Integer division makes 96 only an approximate height: a maximum of 1000 gives divisor 10 and
    // a tallest bar of 100. The lower limit of 1 prevents division by zero for an empty channel.
    const int32_t divisor = std::max(block.maxima[k] / 96, 1);
    for (int32_t b = 0; b < 512; ++b) block.normalised[k][b] = block.counts[k][b] / divisor;
  }
}

void histogram_range_text(const thistogram& block, int32_t color_model, int32_t channel, char* text, int32_t size) {
  const std::string to = " " + std::string(tr("to")) + " ";
  if (color_model == color_model_hdr) {
    const float top = channel <= 1 ? block.hdr_luminance_maximum : block.hdr_maxima[std::clamp(channel - 2, 0, 2)];
    std::snprintf(text, size_t(size), "0%s%s", to.c_str(), histogram_trimmed(top).c_str());
    return;
  }
  const int32_t* counts = block.counts[histogram_array(channel)];
  // Starting values for an array without counts: both searches then find nothing and the text runs
  // from 255 to 0.
  int32_t lo = 255, hi = 0;
  for (int32_t b = 0; b <= 255; ++b)
    if (counts[b] != 0) {
      lo = b;
      break;
    }
  for (int32_t b = 255; b >= 0; --b)
    if (counts[b] != 0) {
      hi = b;
      break;
    }
  // Undoes the + 128 of histogram_lab_bin, so the neutral bin 128 is written as 0.
  if (color_model == color_model_lab && (channel == 2 || channel == 3)) lo -= 128, hi -= 128;
  std::snprintf(text, size_t(size), "%d%s%d", lo, to.c_str(), hi);
}

