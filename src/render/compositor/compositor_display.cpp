// Display preparation of composite rows: transparent pixels laid over the image background
// checkerboard, hidden channels blanked and the histograms counted, either straight into the
// display composite's pages (8-bit RGB) or in place on the composite row before its display
// conversion (every layout).
#include <algorithm>
#include <cstring>

#include "app/config/config_checker.h"
#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "image/memory/vbuffer.h"
#include "os/rounding.h"
#include "render/compositor/compositor_internal.h"
#include "render/kernels/display_rows.h"
#include "render/kernels/kernel_paths.h"
#include "render/kernels/word_samples.h"

namespace {

// 16-bit Lab has no pattern of its own among the configuration's rows: it is made from the 8-bit
// Lab rows (each channel x 257, a and b kept signed) whenever it is asked for.
uint8_t lab16_rows[2][checker_row_pixels * 8];

void build_lab16_rows() {
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < checker_row_pixels; ++i) {
      const uint8_t* s = background_rows[checker_lab8][row] + 4 * i;
      uint8_t* d = lab16_rows[row] + 8 * i;
      const uint16_t l = static_cast<uint16_t>(s[0] * 257);
      const int16_t a = static_cast<int16_t>(static_cast<int8_t>(s[1]) * 257);
      const int16_t b = static_cast<int16_t>(static_cast<int8_t>(s[2]) * 257);
      std::memcpy(d, &l, 2);
      std::memcpy(d + 2, &a, 2);
      std::memcpy(d + 4, &b, 2);
      d[6] = 0;
      d[7] = 0;
    }
}

}  // namespace

tcheckerpair checker_pair_for(int32_t model, int32_t bytes_per_channel) {
  int32_t format = checker_rgb8;
  if (bytes_per_channel == 2) {
    switch (model) {
      case color_model_lab:
        build_lab16_rows();
        return {{lab16_rows[0], lab16_rows[1]}};
      case color_model_cmyk: format = checker_cmyk16; break;
      case color_model_gray: format = checker_gray16; break;
      default: format = checker_rgb16; break;
    }
  } else if (model == color_model_hdr) {
    format = checker_hdr;
  } else {
    switch (model) {
      case color_model_lab: format = checker_lab8; break;
      case color_model_cmyk: format = checker_cmyk8; break;
      case color_model_gray: format = checker_gray8; break;
      default: format = checker_rgb8; break;
    }
  }
  return {{background_rows[format][0], background_rows[format][1]}};
}

// ---- Histogram counts ----

void display_add_lanes(int32_t* counts, int32_t* lanes, int32_t channels) {
  for (int32_t k = 0; k < 3; ++k) {
    int32_t* lane = lanes + k * display_lane_stride;
    for (int32_t j = 0; j < channels * 257; ++j) counts[j] += lane[j];
    std::fill(lane, lane + channels * 257, 0);
  }
}

namespace {

// The bits of a 64-bit word of pixels (Stride bytes each, at most 8) that hold the counted bytes.
template <int Stride, int Channels, int Gap, int Offset>
constexpr uint64_t counted_bits() {
  uint64_t m = 0;
  for (int k = 0; k < 8 / Stride; ++k)
    for (int ch = 0; ch < Channels; ++ch) m |= uint64_t{0xFF} << (8 * (k * Stride + Offset + Gap * ch));
  return m;
}

// Counts the channels of n pixels (Stride bytes apart, from byte Offset on; a channel's byte every
// Gap bytes: the high byte of a 16-bit word has Offset 1 and Gap 2) into the prep's counters. With
// lanes, pixels of up to 8 bytes go 32 bytes at a time: a group whose counted bytes are all its
// first pixel's joins the run of such groups of that colour, which is added once per channel when
// it ends; any other group is counted four pixels at a time over the four sets.
template <int Stride, int Channels, int Gap, int Offset = 0>
void count_pixels(tdisplayprep& prep, const uint8_t* row, int32_t n) {
  int32_t* c0 = prep.counts;
  const uint8_t* p = row + Offset;
  int32_t i = 0;
  if (int32_t* lanes = prep.lanes) {
    int32_t* c1 = lanes;
    int32_t* c2 = lanes + display_lane_stride;
    int32_t* c3 = lanes + 2 * display_lane_stride;
    // The channel loops are unrolled so that each counter's address is a constant offset.
    const auto four = [&](const uint8_t* q) {
#pragma GCC unroll 4
      for (int ch = 0; ch < Channels; ++ch) {
        ++c0[257 * ch + q[Gap * ch]];
        ++c1[257 * ch + q[Stride + Gap * ch]];
        ++c2[257 * ch + q[2 * Stride + Gap * ch]];
        ++c3[257 * ch + q[3 * Stride + Gap * ch]];
      }
    };
    if constexpr (Stride <= 8) {
      constexpr int32_t per = 32 / Stride;
      constexpr uint64_t bits = counted_bits<Stride, Channels, Gap, Offset>();
      constexpr uint64_t first_pixel = Stride == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * Stride)) - 1;
      // The first pixel's bytes in every pixel of a word.
      constexpr uint64_t spread = Stride == 8 ? 1 : Stride == 4 ? 0x0000000100000001ull : 0x0001000100010001ull;
      // Groups of one colour in a row are added as one run.
      int32_t run = 0;
      const uint8_t* run_pixel = p;
      uint64_t run_same = 0;
      for (; i + per <= n; i += per, p += 32) {
        // Four words in four registers (one copy of all 32 bytes would go through the stack).
        const uint8_t* q = row + int64_t{i} * Stride;
        uint64_t w0, w1, w2, w3;
        std::memcpy(&w0, q, 8);
        std::memcpy(&w1, q + 8, 8);
        std::memcpy(&w2, q + 16, 8);
        std::memcpy(&w3, q + 24, 8);
        const uint64_t same = (w0 & first_pixel) * spread;
        if ((((w0 ^ same) | (w1 ^ same) | (w2 ^ same) | (w3 ^ same)) & bits) == 0) {
          if (run > 0 && ((same ^ run_same) & bits) == 0) {
            run += per;
            continue;
          }
          for (int ch = 0; ch < Channels && run > 0; ++ch) c0[257 * ch + run_pixel[Gap * ch]] += run;
          run = per, run_pixel = p, run_same = same;
          continue;
        }
        if constexpr (Stride == 8) {  // one pixel a word: its counted bytes from the word itself
#pragma GCC unroll 4
          for (int ch = 0; ch < Channels; ++ch) {
            const int shift = 8 * (Offset + Gap * ch);
            ++c0[257 * ch + ((w0 >> shift) & 255)];
            ++c1[257 * ch + ((w1 >> shift) & 255)];
            ++c2[257 * ch + ((w2 >> shift) & 255)];
            ++c3[257 * ch + ((w3 >> shift) & 255)];
          }
        } else {
          for (int32_t k = 0; k < per; k += 4) four(p + k * Stride);
        }
      }
      for (int ch = 0; ch < Channels && run > 0; ++ch) c0[257 * ch + run_pixel[Gap * ch]] += run;
    }
    for (; i + 4 <= n; i += 4, p += 4 * Stride) four(p);
  }
  for (; i < n; ++i, p += Stride)
    for (int ch = 0; ch < Channels; ++ch) ++c0[257 * ch + p[Gap * ch]];
}

}  // namespace

// ---- The fast path ----

namespace {

struct tfastrow {
  tdisplayprep* prep;
  int32_t order;
};

void fast_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t, const uint8_t* source, uint8_t* page) {
  const tfastrow& f = *reinterpret_cast<const tfastrow*>(argument);
  tdisplayprep& prep = *f.prep;
  const int32_t n = length / 4, first = prep.x1 + *done / 4;
  if (prep.counts) count_pixels<4, 3, 1>(prep, source, n);
  const int32_t hidden = (prep.hidden[0] ? 1 : 0) | (prep.hidden[1] ? 2 : 0) | (prep.hidden[2] ? 4 : 0);
  if (display_fast_pixels(prep.checker.rows[(prep.y >> 3) & 1], first, n, source, page, f.order, hidden))
    prep.transparent = true;
  *done += length;
}

}  // namespace

void display_fast_row(tdisplayprep& prep, int32_t order, int32_t count, const uint8_t* composite, int32_t display) {
  tfastrow f{&prep, order};
  vbuffer_modify_row(reinterpret_cast<intptr_t>(&f), prep.x1 * 4, prep.y, (prep.x1 + count) * 4 - 1, display,
                     composite, fast_piece, 0);
}

// ---- The general path ----

namespace {

template <int Stride, int Channels, int TOffset, int SignedMask>
struct tlayout {
  static constexpr int stride = Stride, channels = Channels, t = TOffset;
  static constexpr bool is_signed(int ch) { return (SignedMask >> ch) & 1; }
};

template <class L>
void prepare8(tdisplayprep& prep, int32_t count, uint8_t* row) {
  const uint8_t* checker_row = prep.checker.rows[(prep.y >> 3) & 1];
  if (prep.counts) count_pixels<L::stride, L::channels, 1>(prep, row, count);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* p = row + int64_t{i} * L::stride;
    const int32_t t = p[L::t];
    if (t > 0) {
      prep.transparent = true;
      p[L::t] = 0;
    }
    const uint8_t* c = checker_row + ((prep.x1 + i) & 15) * L::stride;
    for (int ch = 0; ch < L::channels; ++ch) {
      if (prep.hidden[ch]) {
        p[ch] = 0;
      } else if (t > 0) {
        // Signed channels are laid over in their offset form, which keeps the rule linear.
        const int32_t flip = L::is_signed(ch) ? 0x80 : 0;
        const int32_t v = p[ch] ^ flip, k = c[ch] ^ flip;
        p[ch] = static_cast<uint8_t>((k + alpha_entry(t, v - k)) ^ flip);
      }
    }
  }
}

// The preparation of 16-bit pixels once they are counted.
template <class L>
void lay_over16(tdisplayprep& prep, int32_t count, uint8_t* row) {
  const uint8_t* checker_row = prep.checker.rows[(prep.y >> 3) & 1];
  bool any_hidden = false;
  for (int ch = 0; ch < L::channels; ++ch) any_hidden = any_hidden || prep.hidden[ch];
  int32_t i = 0;
  if (!any_hidden) {  // opaque pixels shown whole stay as they are
    if constexpr (L::stride == 4 || L::stride == 8) {
      // Four 64-bit words at a time: the transparency bytes of the pixels in them under a mask.
      constexpr uint64_t t_bytes = L::stride == 8 ? uint64_t{0xFF} << (8 * L::t)
                                                  : (uint64_t{0xFF} << (8 * L::t)) | (uint64_t{0xFF} << (8 * (L::t + 4)));
      constexpr int32_t per = 32 / L::stride;
      for (uint64_t w[4]; i + per <= count; i += per) {
        std::memcpy(w, row + int64_t{i} * L::stride, 32);
        if ((w[0] | w[1] | w[2] | w[3]) & t_bytes) break;
      }
    }
    while (i < count && row[int64_t{i} * L::stride + L::t] == 0) ++i;
  }
  for (; i < count; ++i) {
    uint8_t* p = row + int64_t{i} * L::stride;
    const int32_t t = p[L::t];
    const uint8_t* c = checker_row + ((prep.x1 + i) & 15) * L::stride;
    if (t > 0) {
      prep.transparent = true;
      if (t >= 255) {
        std::memcpy(p, c, 2 * L::channels);
      } else {
        const double f = 1.0 - static_cast<double>(unit_fraction_table[t]);
        for (int ch = 0; ch < L::channels; ++ch) {
          const double k = load16<L>(c, ch);
          store16<L>(p, ch, (load16<L>(p, ch) - k) * f + k);
        }
      }
    }
    for (int ch = 0; ch < L::channels; ++ch)
      if (prep.hidden[ch]) std::memset(p + 2 * ch, 0, 2);
  }
}

template <class L>
void prepare16(tdisplayprep& prep, int32_t count, uint8_t* row) {
  // The histogram by the high byte of each colour word (the 8-bit value of the channel), before
  // anything is laid over the checkerboard.
  if (prep.counts) count_pixels<L::stride, L::channels, 2, 1>(prep, row, count);
  lay_over16<L>(prep, count, row);
}

using trgb16 = tlayout<8, 3, 6, 0>;

void prepare_hdr(tdisplayprep& prep, int32_t count, uint8_t* row) {
  // The histogram of the row as it came, before anything is laid over the checkerboard; it tells
  // whether any pixel has transparency, so an opaque row needs no pass of its own here.
  const bool transparency = prep.counts ? count_hdr_pixels(row, count, prep.counts) : true;
  const bool any_hidden = prep.hidden[0] || prep.hidden[1] || prep.hidden[2];
  if (!transparency && !any_hidden) return;
  const uint8_t* checker_row = prep.checker.rows[(prep.y >> 3) & 1];
  int32_t i = 0;
  if (!any_hidden)  // a leading run of opaque pixels, two pixels' transparency bytes a word pair
    for (uint64_t w[4]; i + 2 <= count; i += 2) {
      std::memcpy(w, row + int64_t{i} * 16, 32);
      if ((w[1] | w[3]) & (uint64_t{0xFF} << 32)) break;
    }
  for (; i < count; ++i) {
    uint8_t* p = row + int64_t{i} * 16;
    const int32_t t = p[12];
    if (t == 0 && !any_hidden) continue;  // an opaque pixel shown whole stays as it is
    float v[3];
    std::memcpy(v, p, 12);
    if (t > 0) {
      prep.transparent = true;
      float k[3];
      std::memcpy(k, checker_row + ((prep.x1 + i) & 15) * 16, 12);
      if (t >= 255) {
        std::memcpy(v, k, 12);
      } else {
        const double f = 1.0 - static_cast<double>(unit_fraction_table[t]);
        for (int ch = 0; ch < 3; ++ch) v[ch] = static_cast<float>((static_cast<double>(v[ch]) - k[ch]) * f + k[ch]);
      }
    }
    for (int ch = 0; ch < 3; ++ch)
      if (prep.hidden[ch]) v[ch] = 0.0f;
    std::memcpy(p, v, 12);
  }
}

}  // namespace

void display_prepare_row(tdisplayprep& prep, int32_t model, int32_t bytes_per_channel, int32_t count,
                         uint8_t* composite) {
  if (bytes_per_channel == 1) {
    switch (model) {
      case color_model_rgb: return prepare8<tlayout<4, 3, 3, 0>>(prep, count, composite);
      case color_model_lab: return prepare8<tlayout<4, 3, 3, 6>>(prep, count, composite);
      case color_model_cmyk: return prepare8<tlayout<8, 4, 4, 0>>(prep, count, composite);
      case color_model_gray: return prepare8<tlayout<2, 1, 1, 0>>(prep, count, composite);
      default: return;
    }
  }
  if (bytes_per_channel == 2) {
    switch (model) {
      case color_model_rgb: return prepare16<trgb16>(prep, count, composite);
      case color_model_lab: return prepare16<tlayout<8, 3, 6, 6>>(prep, count, composite);
      case color_model_cmyk: return prepare16<tlayout<16, 4, 8, 0>>(prep, count, composite);
      case color_model_gray: return prepare16<tlayout<4, 1, 2, 0>>(prep, count, composite);
      default: return;
    }
  }
  if (model == color_model_hdr) prepare_hdr(prep, count, composite);
}

// ---- Preparation and conversion page piece by page piece ----

namespace {

struct tpreparedrow {
  tdisplayprep* prep;
  const tdisplayrow* display;
  int32_t model, bytes_per_channel;
  uint8_t* composite;
  int32_t prepared;       // pixels of the row prepared so far
  topaquedisplay opaque;  // 16-bit RGB shown whole in the plain order: the row of its opaque pixels
};

// A display page's piece of the row is prepared and converted while its composite pixels are
// still in the first-level cache, instead of preparing the whole row before converting it.
void prepared_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t extra, const uint8_t*, uint8_t* page) {
  tpreparedrow& f = *reinterpret_cast<tpreparedrow*>(argument);
  tdisplayprep& prep = *f.prep;
  const int32_t n = length / 4, x1 = prep.x1;
  uint8_t* source = f.composite + *done;
  if (f.opaque) {
    // Counted, then converted straight from the composite while the pixels are opaque (which is
    // all the preparation would leave as they are); from the first other pixel on, the
    // preparation and the conversion as usual.
    if (prep.counts) count_pixels<8, 3, 2, 1>(prep, source, n);
    const int32_t k = f.opaque(source, page, n);
    if (k < n) {
      prep.x1 = x1 + f.prepared + k;
      lay_over16<trgb16>(prep, n - k, source + int64_t{k} * 8);
      prep.x1 = x1;
      f.display->convert(*f.display, source + int64_t{k} * 8, page + int64_t{k} * 4, n - k);
    }
    f.prepared += n;
    *done += n * 8;
    return;
  }
  prep.x1 = x1 + f.prepared;  // the checkerboard's phase of the piece's first pixel
  display_prepare_row(prep, f.model, f.bytes_per_channel, n, source);
  prep.x1 = x1;
  f.prepared += n;
  display_piece(reinterpret_cast<intptr_t>(f.display), done, length, extra, source, page);
}

}  // namespace

void display_prepared_row(tdisplayprep& prep, const tdisplayrow& display, int32_t model, int32_t bytes_per_channel,
                          int32_t count, uint8_t* composite, int32_t handle) {
  tpreparedrow f{&prep, &display, model, bytes_per_channel, composite, 0, nullptr};
  const bool by_pieces = model != color_model_hdr && display.source_bytes > 0;
  if (model == color_model_rgb && bytes_per_channel == 2 && !prep.hidden[0] && !prep.hidden[1] && !prep.hidden[2] &&
      display.convert == display_convert_for(model, bytes_per_channel) && !display.tint &&
      display.order == display_order_normal)
    f.opaque = kernel_rows().display_rgb16_opaque;
  if (by_pieces && count > 0)
    vbuffer_modify_row(reinterpret_cast<intptr_t>(&f), prep.x1 * 4, prep.y, (prep.x1 + count) * 4 - 1, handle,
                       composite, prepared_piece, 0);
  // Pixels the buffer gave no piece for (every pixel, on the plain road) are still prepared and
  // counted.
  if (f.prepared < count) {
    const int32_t x1 = prep.x1;
    prep.x1 = x1 + f.prepared;
    display_prepare_row(prep, model, bytes_per_channel, count - f.prepared,
                        composite + int64_t{f.prepared} * display.source_bytes);
    prep.x1 = x1;
  }
  if (!by_pieces) write_display_row(display, prep.x1, prep.y, prep.x1 + count - 1, handle, composite);
}
