// Plane resampling for the size commands (see resample.h). Source rows are unpacked once into
// numbers (one float per channel, exact for every 8 and 16-bit value) and kept while destination
// rows still need them; the per-column source positions are worked out once per plane.
#include "commands/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/records/pixel_rules.h"

namespace {

// How one plane's pixels are taken apart: channel count (transparency included), bytes per
// channel, bytes per pixel and which channels are signed or float.
struct tplaneform {
  int32_t channels, bytes, bpp;
  int32_t transparency;  // channel index of the transparency (HDR: its byte is channel 3 at byte 12)
  bool hdr;
  bool is_signed[8];
};

tplaneform plane_form(const tpixellayout* layout, int32_t model) {
  tplaneform f{1, 1, 1, 0, false, {}};
  if (!layout) return f;
  f.channels = layout->channels;
  f.bytes = layout->bytes_per_channel;
  f.bpp = layout->bytes_per_pixel;
  f.hdr = layout->bytes_per_channel == 4;
  f.transparency = layout->channels - 1;
  for (int32_t c = 0; c < layout->color_channels && c < 8; ++c) f.is_signed[c] = channel_is_signed(model, c, f.bytes);
  return f;
}

// Byte offset of channel c in a pixel: HDR keeps its transparency byte at 12.
inline int32_t channel_offset(const tplaneform& f, int32_t c) { return f.hdr && c == 3 ? 12 : c * f.bytes; }

void unpack_row(const tplaneform& f, const uint8_t* packed, int32_t width, float* out) {
  if (f.bytes == 1 && !f.is_signed[1]) {
    for (int64_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < f.channels; ++c) out[x * f.channels + c] = packed[x * f.bpp + c];
    return;
  }
  for (int64_t x = 0; x < width; ++x)
    for (int32_t c = 0; c < f.channels; ++c) {
      const uint8_t* p = packed + x * f.bpp + channel_offset(f, c);
      float& v = out[x * f.channels + c];
      if (f.hdr && c < 3) std::memcpy(&v, p, 4);
      else if (f.hdr) v = p[0];
      else v = static_cast<float>(read_channel(p, f.bytes, f.is_signed[c]));
    }
}

// Channel c of a destination pixel from a computed value: integers rounded (ties to even) and held
// to their range, HDR colours as they are.
inline void pack_channel(const tplaneform& f, uint8_t* pixel, int32_t c, float v) {
  uint8_t* p = pixel + channel_offset(f, c);
  if (f.hdr) {
    if (c < 3) std::memcpy(p, &v, 4);
    else p[0] = round_byte_in_range(std::clamp(v, 0.0f, 255.0f));
    return;
  }
  if (f.bytes == 1 && !(f.is_signed[c])) {
    p[0] = round_byte_in_range(std::clamp(v, 0.0f, 255.0f));
    return;
  }
  write_channel(p, f.bytes, f.is_signed[c], v);
}

// Channel c of a box mean from the exact sum of count samples: integers by integer division,
// HDR colours as float quotients.
inline void pack_mean(const tplaneform& f, uint8_t* pixel, int32_t c, double sum, int64_t count) {
  if (f.hdr && c < 3) {
    const float v = static_cast<float>(sum) / static_cast<float>(count);
    std::memcpy(pixel + channel_offset(f, c), &v, 4);
    return;
  }
  const int64_t mean = static_cast<int64_t>(sum) / count;
  uint8_t* p = pixel + channel_offset(f, c);
  if (f.hdr || f.bytes == 1) p[0] = static_cast<uint8_t>(mean);
  else {
    const uint16_t w = static_cast<uint16_t>(mean);
    std::memcpy(p, &w, 2);
  }
}

// One source row, packed and unpacked, kept while destination rows use it.
struct tsourcerow {
  int32_t index = -1;
  std::vector<uint8_t> packed;
  std::vector<float> values;
};

struct tresampler {
  tvbufferhandle source, target;
  tresamplegeometry g;
  tplaneform f;
  bool mask;
  int32_t method;
  tsourcerow rows[2];
  int32_t next_slot = 0;
  std::vector<int32_t> x0, xb, x_next;  // source column, last box column, bilinear right neighbour
  std::vector<float> dx;
  std::vector<uint8_t> out;
  std::vector<double> sums;

  const tsourcerow& row(int32_t y) {
    for (const tsourcerow& r : rows)
      if (r.index == y) return r;
    tsourcerow& r = rows[next_slot];
    next_slot ^= 1;
    const int64_t bytes = int64_t{g.w} * f.bpp;
    r.packed.resize(static_cast<size_t>(bytes));
    r.values.resize(static_cast<size_t>(int64_t{g.w} * f.channels));
    vbuffer_read(source, int64_t{y} * bytes, r.packed.data(), bytes);
    unpack_row(f, r.packed.data(), g.w, r.values.data());
    r.index = y;
    return r;
  }

  void columns() {
    x0.resize(static_cast<size_t>(g.nw));
    xb.resize(x0.size());
    x_next.resize(x0.size());
    dx.resize(x0.size());
    for (int32_t x = 0; x < g.nw; ++x) {
      const float xs = static_cast<float>(x) / g.lsx;
      const int32_t c = std::min(static_cast<int32_t>(xs), g.w - 1);
      x0[size_t(x)] = c;
      dx[size_t(x)] = xs - static_cast<float>(c);
      int32_t last = c;
      if (x < g.nw - 1) last = std::max(c, std::min(static_cast<int32_t>(static_cast<float>(x + 1) / g.lsx) - 1, g.w - 1));
      xb[size_t(x)] = last;
      if (mask) x_next[size_t(x)] = c < g.w - 1 ? c + 1 : c;
      else x_next[size_t(x)] = c + g.step_x < g.w - 1 ? c + g.step_x : c;
    }
  }

  void nearest_row(int32_t y0) {
    const tsourcerow& a = row(y0);
    for (int32_t x = 0; x < g.nw; ++x)
      std::memcpy(out.data() + int64_t{x} * f.bpp, a.packed.data() + int64_t{x0[size_t(x)]} * f.bpp, size_t(f.bpp));
  }

  // The four taps: P00 and P10 from row a, P01 and P11 from row b; the taps of row b fall back to
  // P00 where the rules say so.
  void bilinear_row(int32_t y0, float dy) {
    int32_t y_below = y0, y_corner = y0;
    if (mask) {
      y_below = y_corner = y0 < g.h - 1 ? y0 + 1 : y0;
    } else {
      if (y0 + g.step_y <= g.h - 1) y_below = y0 + g.step_y;
      if (y0 + g.step_y < g.h - 1) y_corner = y0 + g.step_y;
    }
    const tsourcerow& a = row(y0);
    const float* va = a.values.data();
    const float* vb = row(y_below).values.data();
    const float* vc = row(y_corner).values.data();
    const bool below = y_below != y0, corner = y_corner != y0;
    const int32_t n = f.channels;
    for (int32_t x = 0; x < g.nw; ++x) {
      const int64_t c0 = int64_t{x0[size_t(x)]} * n;
      const int32_t right = x_next[size_t(x)];
      const int64_t c1 = int64_t{right} * n;
      const float fx = dx[size_t(x)];
      const float w00 = (1 - fx) * (1 - dy), w10 = fx * (1 - dy), w01 = (1 - fx) * dy, w11 = fx * dy;
      // P11 needs the corner row and a column not beyond the last (pixels) or a real neighbour (masks).
      const bool corner_ok = corner && (mask ? right != x0[size_t(x)] : x0[size_t(x)] + g.step_x <= g.w - 1);
      const int64_t c11 = mask ? c1 : (int64_t{x0[size_t(x)]} + g.step_x) * n;
      uint8_t* pixel = out.data() + int64_t{x} * f.bpp;
      if (!mask) std::memcpy(pixel, a.packed.data() + int64_t{x0[size_t(x)]} * f.bpp, size_t(f.bpp));
      for (int32_t c = 0; c < n; ++c) {
        const float p00 = va[c0 + c];
        const float p10 = va[c1 + c];
        const float p01 = below ? vb[c0 + c] : p00;
        const float p11 = corner_ok ? vc[c11 + c] : p00;
        const float v = w00 * p00 + w10 * p10 + w01 * p01 + w11 * p11;
        pack_channel(f, pixel, c, v);
      }
    }
  }

  void box_row(int32_t y0, int32_t yb) {
    const int32_t n = f.channels;
    sums.assign(static_cast<size_t>(int64_t{g.nw} * n), 0.0);
    std::vector<float> hdr_sums;
    if (f.hdr) hdr_sums.assign(sums.size(), 0.0f);
    for (int32_t y = y0; y <= yb; ++y) {
      const float* v = row(y).values.data();
      for (int32_t x = 0; x < g.nw; ++x) {
        double* s = sums.data() + int64_t{x} * n;
        float* hs = f.hdr ? hdr_sums.data() + int64_t{x} * n : nullptr;
        for (int32_t sx = x0[size_t(x)]; sx <= xb[size_t(x)]; ++sx) {
          const float* p = v + int64_t{sx} * n;
          for (int32_t c = 0; c < n; ++c) s[c] += p[c];
          if (hs)
            for (int32_t c = 0; c < 3; ++c) hs[c] += p[c];
        }
      }
    }
    const tsourcerow& a = row(y0);
    for (int32_t x = 0; x < g.nw; ++x) {
      uint8_t* pixel = out.data() + int64_t{x} * f.bpp;
      std::memcpy(pixel, a.packed.data() + int64_t{x0[size_t(x)]} * f.bpp, size_t(f.bpp));
      const int64_t count = int64_t{xb[size_t(x)] - x0[size_t(x)] + 1} * (yb - y0 + 1);
      for (int32_t c = 0; c < n; ++c) {
        const double sum = f.hdr && c < 3 ? hdr_sums[size_t(int64_t{x} * n + c)] : sums[size_t(int64_t{x} * n + c)];
        pack_mean(f, pixel, c, sum, count);
      }
    }
  }
};

}  // namespace

tresamplegeometry resample_geometry(int32_t w, int32_t h, int32_t nw, int32_t nh) {
  tresamplegeometry g{w, h, nw, nh, 1, 1, 1, 1};
  g.lsx = static_cast<float>(nw) / static_cast<float>(w);
  g.lsy = static_cast<float>(nh) / static_cast<float>(h);
  g.step_x = std::max(1, round_int(static_cast<float>(w) / static_cast<float>(nw)) / 2);
  g.step_y = std::max(1, round_int(static_cast<float>(h) / static_cast<float>(nh)) / 2);
  return g;
}

bool resample_plane(tvbufferhandle source, tvbufferhandle target, const tresamplegeometry& g, int32_t method,
                    const tpixellayout* layout, int32_t model, tresampleprogress progress, void* context) {
  if (g.w < 1 || g.h < 1 || g.nw < 1 || g.nh < 1) return true;
  tresampler s;
  s.source = source;
  s.target = target;
  s.g = g;
  s.f = plane_form(layout, model);
  s.mask = layout == nullptr;
  s.method = method;
  s.columns();
  const int64_t row_bytes = int64_t{g.nw} * s.f.bpp;
  s.out.assign(static_cast<size_t>(row_bytes), 0);
  for (int32_t y = 0; y < g.nh; ++y) {
    const float ys = static_cast<float>(y) / g.lsy;
    const int32_t y0 = std::min(static_cast<int32_t>(ys), g.h - 1);
    const float dy = ys - static_cast<float>(y0);
    if (method == remap_none) {
      s.nearest_row(y0);
    } else if (method == remap_box && !s.mask) {
      int32_t yb = y0;
      if (y < g.nh - 1) yb = std::max(y0, std::min(static_cast<int32_t>(static_cast<float>(y + 1) / g.lsy) - 1, g.h - 1));
      s.box_row(y0, yb);
    } else {
      s.bilinear_row(y0, dy);
    }
    vbuffer_write(s.out.data(), row_bytes, target, int64_t{y} * row_bytes);
    if (progress && progress(context, y + 1)) return false;
  }
  return true;
}
