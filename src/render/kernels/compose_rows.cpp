// The compose rows of every layout, generated from one rule per depth: 8-bit pixels are laid through
// the start-up tables only (no division, no floating point), 16-bit and HDR pixels in floating point
// with the fractions of unit_fraction_table. Each row keeps a separate loop for an enabled mask and
// for a layer transparency of 0, so the common case does no table work for the transparency and
// copies runs of opaque pixels whole.
#include "render/kernels/compose_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "render/kernels/kernel_paths.h"
#include "render/kernels/word_samples.h"

namespace {

// ---- Layouts ----

// Stride, colour channels, offset of the t byte, and a bit per channel whose value is signed
// (Lab a and b).
template <int Stride, int Channels, int TOffset, int SignedMask>
struct tlayout {
  static constexpr int stride = Stride;
  static constexpr int channels = Channels;
  static constexpr int t = TOffset;
  static constexpr bool is_signed(int ch) { return (SignedMask >> ch) & 1; }
};

using trgb8 = tlayout<4, 3, 3, 0>;
using tlab8 = tlayout<4, 3, 3, 6>;
using tcmyk8 = tlayout<8, 4, 4, 0>;
using tgray8 = tlayout<2, 1, 1, 0>;
using trgb16 = tlayout<8, 3, 6, 0>;
using tlab16 = tlayout<8, 3, 6, 6>;
using tcmyk16 = tlayout<16, 4, 8, 0>;
using tgray16 = tlayout<4, 1, 2, 0>;
using thdr = tlayout<16, 3, 12, 0>;

inline int32_t clamp_transparency(int32_t t) { return std::clamp(t, 0, 255); }

// ---- 8 bits ----

// A signed byte is moved to the offset form (v + 128) and back, so the unsigned table rule
// interpolates it as the signed value it is.
template <class L>
inline int32_t load8(const uint8_t* p, int ch) {
  return L::is_signed(ch) ? (p[ch] ^ 0x80) : p[ch];
}
template <class L>
inline void store8(uint8_t* p, int ch, int32_t v) {
  p[ch] = static_cast<uint8_t>(L::is_signed(ch) ? (v ^ 0x80) : v);
}

template <class L>
inline void lay8(uint8_t* c, const uint8_t* p, int32_t u) {
  if (u == 0) {
    std::memcpy(c, p, L::stride);
    c[L::t] = 0;
    return;
  }
  if (u == 255) return;
  const int32_t ct = c[L::t];
  if (ct == 0) {
    for (int ch = 0; ch < L::channels; ++ch) {
      const int32_t C = load8<L>(c, ch);
      store8<L>(c, ch, C + alpha_entry(u, load8<L>(p, ch) - C));
    }
  } else if (ct == 255) {
    for (int ch = 0; ch < L::channels; ++ch) c[ch] = p[ch];
    c[L::t] = static_cast<uint8_t>(u);
  } else {
    const toverentry& o = over_table[ct][u];
    for (int ch = 0; ch < L::channels; ++ch) {
      // The two weights are rounded apart and could add up to 256 on a double half; the sum is
      // kept within the byte.
      const int32_t v = multiply_table[load8<L>(c, ch)][o.lower_weight] + multiply_table[load8<L>(p, ch)][o.upper_weight];
      store8<L>(c, ch, std::min(v, 255));
    }
    c[L::t] = static_cast<uint8_t>(o.transparency);
  }
}

// ---- 16 bits ----

template <class L>
inline void lay16(uint8_t* c, const uint8_t* p, int32_t u) {
  if (u == 0) {
    std::memcpy(c, p, L::t);
    c[L::t] = 0;
    return;
  }
  if (u == 255) return;
  const int32_t ct = c[L::t];
  if (ct == 0) {
    const double f = 1.0 - static_cast<double>(unit_fraction_table[u]);
    for (int ch = 0; ch < L::channels; ++ch) {
      const double C = load16<L>(c, ch), P = load16<L>(p, ch);
      store16<L>(c, ch, (P - C) * f + C);
    }
  } else if (ct == 255) {
    std::memcpy(c, p, L::t);
    c[L::t] = static_cast<uint8_t>(u);
  } else {
    const double a = 1.0 - static_cast<double>(unit_fraction_table[u]);
    const double b = 1.0 - static_cast<double>(unit_fraction_table[ct]);
    const double e = a + b - a * b;
    if (e == 0) {  // unreachable while u = 255 is skipped; kept as the rule's own answer
      for (int ch = 0; ch < L::channels; ++ch) store16<L>(c, ch, L::is_signed(ch) ? -1 : 65535);
      c[L::t] = 255;
      return;
    }
    for (int ch = 0; ch < L::channels; ++ch) {
      const double C = load16<L>(c, ch), P = load16<L>(p, ch);
      store16<L>(c, ch, C * (1 - a) * b / e + P * a / e);
    }
    c[L::t] = static_cast<uint8_t>(255 - round_byte(255 * e));
  }
}

// ---- HDR ----

inline void lay_hdr(uint8_t* c, const uint8_t* p, int32_t u) {
  if (u == 0) {
    std::memcpy(c, p, 12);
    c[12] = 0;
    return;
  }
  if (u == 255) return;
  float C[3], P[3];
  std::memcpy(C, c, 12);
  std::memcpy(P, p, 12);
  const int32_t ct = c[12];
  if (ct == 0) {
    const double f = 1.0 - static_cast<double>(unit_fraction_table[u]);
    for (int ch = 0; ch < 3; ++ch) C[ch] = static_cast<float>((static_cast<double>(P[ch]) - C[ch]) * f + C[ch]);
  } else if (ct == 255) {
    for (int ch = 0; ch < 3; ++ch) C[ch] = P[ch];
    c[12] = static_cast<uint8_t>(u);
  } else {
    const double a = 1.0 - static_cast<double>(unit_fraction_table[u]);
    const double b = 1.0 - static_cast<double>(unit_fraction_table[ct]);
    const double e = a + b - a * b;
    if (e == 0) {
      for (float& v : C) v = 1.0f;
      c[12] = 255;
    } else {
      for (int ch = 0; ch < 3; ++ch)
        C[ch] = static_cast<float>(static_cast<double>(C[ch]) * (1 - a) * b / e + static_cast<double>(P[ch]) * a / e);
      c[12] = static_cast<uint8_t>(255 - round_byte(255 * e));
    }
  }
  std::memcpy(c, C, 12);
}

// ---- The row, one per layout ----

// An opaque layer pixel over a composite pixel whose bytes after t are its own: the word holding t
// is merged under a mask, the words before it copied.
template <class L>
inline void copy_opaque(uint8_t* c, const uint8_t* p) {
  constexpr int S = L::stride, T = L::t;
  if constexpr (S == 4 || S == 8 || S == 16) {
    constexpr int tail = S == 16 ? 8 : S, base = S - tail;
    using tword = std::conditional_t<tail == 8, uint64_t, uint32_t>;
    constexpr tword from_layer = static_cast<tword>(~tword{0} >> (8 * (tail - 1 - (T - base))));
    if constexpr (base > 0) std::memcpy(c, p, base);
    tword cw, pw;
    std::memcpy(&cw, c + base, tail);
    std::memcpy(&pw, p + base, tail);
    cw = static_cast<tword>((cw & ~from_layer) | (pw & from_layer));
    std::memcpy(c + base, &cw, tail);
  } else {
    std::memcpy(c, p, T + 1);
  }
}

// The end of the run of opaque pixels (t byte 0) that starts at pixel i. Pixels of 2, 4 or 8 bytes
// are tested a 64-bit word, and four words, at a time: the t bytes of the word under a mask.
template <class L>
inline int32_t opaque_run_end(const uint8_t* layer, int32_t i, int32_t count) {
  constexpr int S = L::stride, T = L::t;
  if constexpr (S == 2 || S == 4 || S == 8) {
    constexpr int per = 8 / S;
    constexpr uint64_t mask = [] {
      uint64_t m = 0;
      for (int k = 0; k < per; ++k) m |= uint64_t{0xFF} << (8 * (k * S + T));
      return m;
    }();
    uint64_t w[4];
    while (i + 4 * per <= count) {
      std::memcpy(w, layer + int64_t{i} * S, 32);
      if ((w[0] | w[1] | w[2] | w[3]) & mask) break;
      i += 4 * per;
    }
    while (i + per <= count) {
      std::memcpy(w, layer + int64_t{i} * S, 8);
      if (w[0] & mask) break;
      i += per;
    }
  }
  while (i < count && layer[int64_t{i} * S + T] == 0) ++i;
  return i;
}

// Whole: an opaque layer pixel replaces the composite pixel byte for byte (the 8-bit layouts); at
// 16 bits and HDR the byte after t is the composite's own and is kept.
template <class L, void (*Lay)(uint8_t*, const uint8_t*, int32_t), bool Whole>
void compose_row(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t count,
                 int32_t layer_transparency, bool use_mask) {
  constexpr int S = L::stride, T = L::t;
  const int32_t lt = clamp_transparency(layer_transparency);
  if (count <= 0 || lt == 255) return;
  const int32_t opacity = 255 - lt;
  if (use_mask) {
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* p = layer + int64_t{i} * S;
      const int32_t t = p[T];
      if (t == 255) continue;
      const int32_t masked = transparency_table[255 - t][mask[i]];
      Lay(composite + int64_t{i} * S, p, transparency_table[255 - masked][opacity]);
    }
  } else if (lt == 0) {
    int32_t i = 0;
    while (i < count) {
      const uint8_t* p = layer + int64_t{i} * S;
      const int32_t t = p[T];
      if (t == 0) {
        // A run of opaque pixels: the layer's bytes unchanged, up to and with the t byte.
        const int32_t j = opaque_run_end<L>(layer, i + 1, count);
        if constexpr (Whole) {
          std::memcpy(composite + int64_t{i} * S, p, static_cast<size_t>(j - i) * S);
        } else {
          for (uint8_t* c = composite + int64_t{i} * S; i < j; ++i, p += S, c += S) copy_opaque<L>(c, p);
        }
        i = j;
        continue;
      }
      if (t != 255) Lay(composite + int64_t{i} * S, p, t);
      ++i;
    }
  } else {
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* p = layer + int64_t{i} * S;
      const int32_t t = p[T];
      if (t == 255) continue;
      Lay(composite + int64_t{i} * S, p, transparency_table[255 - t][opacity]);
    }
  }
}

template <class L>
void compose8(uint8_t* c, const uint8_t* l, const uint8_t* m, int32_t n, int32_t lt, bool mask) {
  compose_row<L, lay8<L>, true>(c, l, m, n, lt, mask);
}
template <class L>
void compose16(uint8_t* c, const uint8_t* l, const uint8_t* m, int32_t n, int32_t lt, bool mask) {
  compose_row<L, lay16<L>, false>(c, l, m, n, lt, mask);
}
void compose_hdr(uint8_t* c, const uint8_t* l, const uint8_t* m, int32_t n, int32_t lt, bool mask) {
  compose_row<thdr, lay_hdr, false>(c, l, m, n, lt, mask);
}

// Reads the layer's transparency and mask flags and runs the core.
void compose_with_record(tcomposecore core, int32_t image, int32_t layer, int32_t count, uint8_t* composite,
                         const uint8_t* layer_row, const uint8_t* mask_row) {
  const tlayerrecord* l = image_layer(image, layer);
  if (!l) return;
  const bool use_mask = l->has_mask != 0 && l->mask_enabled != 0 && mask_row != nullptr;
  core(composite, layer_row, mask_row, count, l->transparency, use_mask);
}

}  // namespace

tcomposecore compose_row_for(int32_t model, int32_t bytes_per_channel) {
  const tkernelrows& rows = kernel_rows();
  if (bytes_per_channel == 1 && model == color_model_rgb) return rows.compose_rgb8;
  if (bytes_per_channel == 1 && model == color_model_lab) return rows.compose_lab8;
  if (bytes_per_channel == 2 && model == color_model_rgb) return rows.compose_rgb16;
  if (bytes_per_channel == 2 && model == color_model_lab) return rows.compose_lab16;
  if (bytes_per_channel == 4 && model == color_model_hdr) return rows.compose_hdr;
  return compose_row_scalar(model, bytes_per_channel);
}

tcomposecore compose_row_scalar(int32_t model, int32_t bytes_per_channel) {
  if (bytes_per_channel == 1) {
    switch (model) {
      case color_model_rgb: return compose8<trgb8>;
      case color_model_lab: return compose8<tlab8>;
      case color_model_cmyk: return compose8<tcmyk8>;
      case color_model_gray: return compose8<tgray8>;
      default: return nullptr;
    }
  }
  if (bytes_per_channel == 2) {
    switch (model) {
      case color_model_rgb: return compose16<trgb16>;
      case color_model_lab: return compose16<tlab16>;
      case color_model_cmyk: return compose16<tcmyk16>;
      case color_model_gray: return compose16<tgray16>;
      default: return nullptr;
    }
  }
  if (bytes_per_channel == 4 && model == color_model_hdr) return compose_hdr;
  return nullptr;
}

#define GAVRO_COMPOSE_MEMBER(name, core)                                                                   \
  void name(int32_t image, int32_t layer, int32_t, int32_t, int32_t count, uint8_t* composite,            \
            const uint8_t* layer_row, const uint8_t* mask_row) {                                           \
    compose_with_record(core, image, layer, count, composite, layer_row, mask_row);                        \
  }
GAVRO_COMPOSE_MEMBER(composerow_rgb8, kernel_rows().compose_rgb8)
GAVRO_COMPOSE_MEMBER(composerow_lab8, kernel_rows().compose_lab8)
GAVRO_COMPOSE_MEMBER(composerow_cmyk8, compose8<tcmyk8>)
GAVRO_COMPOSE_MEMBER(composerow_gray8, compose8<tgray8>)
GAVRO_COMPOSE_MEMBER(composerow_rgb16, kernel_rows().compose_rgb16)
GAVRO_COMPOSE_MEMBER(composerow_lab16, kernel_rows().compose_lab16)
GAVRO_COMPOSE_MEMBER(composerow_cmyk16, compose16<tcmyk16>)
GAVRO_COMPOSE_MEMBER(composerow_gray16, compose16<tgray16>)
GAVRO_COMPOSE_MEMBER(composerow_hdr, kernel_rows().compose_hdr)
#undef GAVRO_COMPOSE_MEMBER

const uint32_t* packed_over_table() {
  static const uint32_t* table = [] {
    auto* t = new uint32_t[256 * 256];
    for (int lower = 0; lower < 256; ++lower)
      for (int upper = 0; upper < 256; ++upper) {
        const toverentry& o = over_table[lower][upper];
        t[lower * 256 + upper] = static_cast<uint32_t>(o.lower_weight & 255) |
                                 static_cast<uint32_t>(o.upper_weight & 255) << 8 |
                                 static_cast<uint32_t>(o.transparency & 255) << 16;
      }
    return t;
  }();
  return table;
}

int32_t* make_pair_weights(int32_t bits) {
  auto* t = new int32_t[256 * 256];
  for (int ct = 0; ct < 256; ++ct)
    for (int u = 0; u < 256; ++u) {
      // a and b have at most 32 significant bits (1 minus a float of 24 at exponent -9 or more), so
      // a b is exact in long double, e takes one rounding at most, and the division one more.
      const long double a = 1.0L - static_cast<long double>(unit_fraction_table[u]);
      const long double b = 1.0L - static_cast<long double>(unit_fraction_table[ct]);
      const long double e = a + b - a * b;
      const long long w = e == 0 ? 0 : std::llroundl(std::ldexp(a / e, bits));
      t[ct * 256 + u] = static_cast<int32_t>(std::min<long long>(w, 0x7FFFFFFF));
    }
  return t;
}

const int32_t* upper_weight_table() {
  static const int32_t* table = make_pair_weights(30);
  return table;
}

const double* hdr_pair_weights() {
  // Built here, away from the files switched to wider instruction sets: plain double operations in
  // this order (no contraction) give the bits that the error bound of the rows' boundary test is
  // about, whichever column reads them.
  static const double* table = [] {
    auto* w = new double[2 * 65536];
    for (int32_t ct = 0; ct < 256; ++ct)
      for (int32_t u = 0; u < 256; ++u) {
        const double a = 1.0 - static_cast<double>(static_cast<float>(u) / 255.0f);
        const double b = 1.0 - static_cast<double>(static_cast<float>(ct) / 255.0f);
        const double e = a + b - a * b;
        const double r = 1.0 / e;
        w[2 * (ct << 8 | u)] = (1.0 - a) * b * r;
        w[2 * (ct << 8 | u) + 1] = a * r;
      }
    return w;
  }();
  return table;
}

int32_t effective_transparency(int32_t t, int32_t m, int32_t layer_transparency, bool use_mask) {
  const int32_t lt = clamp_transparency(layer_transparency);
  t = clamp_transparency(t);
  if (use_mask) {
    const int32_t masked = transparency_table[255 - t][clamp_transparency(m)];
    return transparency_table[255 - masked][255 - lt];
  }
  return lt == 0 ? t : transparency_table[255 - t][255 - lt];
}

void lay_rgb8_pixel(uint8_t* composite, const uint8_t* colour, int32_t u) {
  lay8<trgb8>(composite, colour, clamp_transparency(u));
}
