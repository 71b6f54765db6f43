// Every blend code of every layout against a plain per-pixel reference written from the formulas
// (products, roundings and the HSV conversions worked out here, not read from the start-up tables
// or the program's own conversions), on random spans at random image positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "gui/surface/lookup_tables.h"
#include "image/records/blend_codes.h"
#include "render/kernels/blend_kernels.h"
#include "render/kernels/blend_plugins.h"

namespace {

using tbytes = std::vector<uint8_t>;

class BlendReference : public ::testing::Test {
 protected:
  void SetUp() override {
    init_lookup_tables();
    plugin_blendmode_hook = nullptr;
  }
};

// round(i j / 255) and round(i + j - i j / 255); no value of either falls on a half.
int mul(int i, int j) { return (2 * i * j + 255) / 510; }
int scr(int i, int j) { return i + j - mul(i, j); }
int cosine(int i) {
  return static_cast<int>(std::nearbyintl(64.0L - 64.0L * std::cos(3.14159265358979323846L * i / 255.0L)));
}

// The new value of one 8-bit channel under a per-channel code; -1 when the code is not one of them.
int channel_formula(int code, int l, int c) {
  switch (code) {
    case 3: return mul(c, l);
    case 4: return scr(c, l);
    case 6: return c < 128 ? c * l / 128 : 255 - (255 - c) * (255 - l) / 128;
    case 7: return std::abs(c - l);
    case 8: return 255 - std::abs(255 - c - l);
    case 9: return c + l - c * l / 128;
    case 10: return (c + l) / 2;
    case 13: return c > l ? c : l;
    case 14: return c < l ? c : l;
    case 15: {
      const int m = c * l / 256, s = 255 - (255 - c) * (255 - l) / 256;
      return m + (s - m) * c / 256;
    }
    case 16: return l < 128 ? c * l / 128 : 255 - (255 - l) * (255 - c) / 128;
    case 17: return l == 255 ? 255 : std::min(255, 256 * c / (255 - l));
    case 18: return l == 0 ? 0 : std::max(0, 255 - 256 * (255 - c) / l);
    case 20: return l == 255 ? 255 : std::min(255, c * c / (255 - l));
    case 21: return c == 255 ? 255 : std::min(255, l * l / (255 - c));
    case 22: return l == 0 ? 0 : std::max(0, 255 - (255 - c) * (255 - c) / l);
    case 23: return c == 0 ? 0 : std::max(0, 255 - (255 - l) * (255 - l) / c);
    case 24: return std::min(255, c + l);
    case 25: return std::max(0, c + l - 256);
    case 26: return std::min(255, cosine(l) + cosine(c));
    case 27: return std::clamp(2 * l + c - 256, 0, 255);
    default: return -1;
  }
}

// HSV of an 8-bit colour, step by step from the formulas: fractions i / 255 in single precision,
// delta stored as single, the two quotients in extended precision, rounded with ties to even.
void hsv_of(int r, int g, int b, int& h, int& s, int& v) {
  const float R = static_cast<float>(r) / 255.0f, G = static_cast<float>(g) / 255.0f,
              B = static_cast<float>(b) / 255.0f;
  float max = R;
  v = r;
  if (G > max) max = G, v = g;
  if (B > max) max = B, v = b;
  const float delta = max - std::min({R, G, B});
  s = max == 0.0f ? 0 : static_cast<int>(std::nearbyintl(static_cast<long double>(delta) / max * 255.0L));
  h = 0;
  if (s == 0) return;
  const long double d = delta;
  const long double x = R == max ? (static_cast<long double>(G) - B) / d
                        : G == max ? 2.0L + (static_cast<long double>(B) - R) / d
                                   : 4.0L + (static_cast<long double>(R) - G) / d;
  h = static_cast<int>(std::nearbyintl(x / 6.0L * 255.0L));
  if (h < 0) h += 256;
}

// The colour of an HSV triple in 8- and 16-bit integer steps.
void colour_of(int h, int s, int v, int& r, int& g, int& b) {
  if (s == 0) {
    r = g = b = v;
    return;
  }
  const int h6 = 6 * h, f = h6 % 256, sector = h6 / 256;
  const int P = (255 - s) * v / 256, Q = v * (65535 - s * f) / 65536, T = v * (65535 - s * (255 - f)) / 65536;
  const int table[6][3] = {{v, T, P}, {Q, v, P}, {P, v, T}, {P, Q, v}, {T, P, v}, {v, P, Q}};
  const int* c = table[sector == 6 ? 0 : sector > 6 ? 1 : sector];
  r = c[0], g = c[1], b = c[2];
}

bool odd_square(int32_t x, int32_t y, int k) { return ((int64_t{x} + k + y) & 1) != 0; }

// RGB, CMYK and grey (channels 3, 4, 1; transparency right after the channels). Lab uses this
// for every code but 3 to 6.
void reference8(int code, int channels, int stride, bool skip_clear, bool hsv, uint8_t* l,
                const uint8_t* c, int32_t x, int32_t y, int k) {
  if (code == blend_chessboard) {
    if (odd_square(x, y, k)) std::memcpy(l, c, stride);
    return;
  }
  if (skip_clear && l[channels] == 255) return;
  if (code == blend_color && channels > 1) {
    int sum = 0;
    for (int i = 0; i < channels; ++i) sum += c[i];
    for (int i = 0; i < channels; ++i) l[i] = static_cast<uint8_t>(mul(l[i], sum / channels));
    return;
  }
  if (hsv && code >= blend_hue && code <= blend_luminosity) {
    int hl, sl, vl, hc, sc, vc, r, g, b;
    hsv_of(l[0], l[1], l[2], hl, sl, vl);
    hsv_of(c[0], c[1], c[2], hc, sc, vc);
    if (code == blend_hue) {
      if (sc == 0) r = g = b = vc;
      else colour_of(hl, sc, vc, r, g, b);
    } else if (code == blend_saturation) {
      if (sl == 0) r = g = b = vc;
      else colour_of(hc, sl, vc, r, g, b);
    } else {
      if (sc == 0) r = g = b = vl;
      else colour_of(hc, sc, vl, r, g, b);
    }
    l[0] = static_cast<uint8_t>(r), l[1] = static_cast<uint8_t>(g), l[2] = static_cast<uint8_t>(b);
    return;
  }
  for (int i = 0; i < channels; ++i) {
    const int v = channel_formula(code, l[i], c[i]);
    if (v < 0) return;  // no formula: the pixel stays
    l[i] = static_cast<uint8_t>(v);
  }
}

// Lab codes 3 to 6 with a and b signed; a negative table index counts as 0, Overlay keeps the low
// byte of results beyond -128..127.
void reference_lab(int code, uint8_t* l, const uint8_t* c, int32_t x, int32_t y, int k) {
  if (code < 3 || code > 6) {
    reference8(code, 3, 4, true, true, l, c, x, y, k);
    return;
  }
  if (l[3] == 255) return;
  const int L = l[0], CL = c[0];
  const int la[2] = {static_cast<int8_t>(l[1]), static_cast<int8_t>(l[2])};
  const int ca[2] = {static_cast<int8_t>(c[1]), static_cast<int8_t>(c[2])};
  auto z = [](int v) { return std::max(v, 0); };
  int out[3];
  switch (code) {
    case 3:
      out[0] = mul(CL, L);
      for (int i = 0; i < 2; ++i) out[i + 1] = mul(z(ca[i]), z(la[i]));
      break;
    case 4:
      out[0] = scr(CL, L);
      for (int i = 0; i < 2; ++i) out[i + 1] = scr(z(ca[i]), z(la[i]));
      break;
    case 5: {
      const int g = z((CL + ca[0] + ca[1]) / 3);
      out[0] = mul(L, g);
      for (int i = 0; i < 2; ++i) out[i + 1] = mul(z(la[i]), g);
      break;
    }
    default:
      out[0] = CL < 128 ? CL * L / 128 : 255 - (255 - CL) * (255 - L) / 128;
      for (int i = 0; i < 2; ++i) {
        const int p = ca[i] * la[i];
        out[i + 1] = ca[i] < 0 ? (p >= 0 ? p / 128 : -((-p + 127) / 128))
                               : 255 - (255 - ca[i]) * (255 - la[i]) / 128;
      }
  }
  for (int i = 0; i < 3; ++i) l[i] = static_cast<uint8_t>(out[i] & 255);
}

float get(const uint8_t* p, int i) {
  float v;
  std::memcpy(&v, p + 4 * i, 4);
  return v;
}
void put(uint8_t* p, int i, float v) { std::memcpy(p + 4 * i, &v, 4); }

void reference_hdr(int code, uint8_t* l, const uint8_t* c, int32_t x, int32_t y, int k) {
  if (code == blend_chessboard) {
    if (odd_square(x, y, k)) std::memcpy(l, c, 16);
    return;
  }
  const float g = (get(c, 0) + get(c, 1) + get(c, 2)) / 3.0f;
  for (int i = 0; i < 3; ++i) {
    const float L = get(l, i), C = get(c, i);
    float v;
    switch (code) {
      case 3: v = C * L; break;
      case 4: v = std::fabs(C + L - C * L); break;
      case 5: v = L * g; break;
      case 7: v = std::fabs(C - L); break;
      case 8: v = 1.0f - std::fabs(1.0f - C - L); break;
      case 10: v = (L + C) / 2.0f; break;
      case 13: v = C > L ? C : L; break;
      case 14: v = C < L ? C : L; break;
      case 17: v = L == 1.0f ? L : C / (1.0f - L); break;
      case 18: v = C > 1.0f ? C : L == 0.0f ? L : 1.0f - (1.0f - C) / L; break;
      case 24: v = C + L; break;
      case 25: v = C + L - 1.0f, v = v < 0.0f ? 0.0f : v; break;
      default: return;
    }
    put(l, i, std::isfinite(v) ? v : L);
  }
}

enum tlayoutid { id_rgb8, id_lab8, id_cmyk8, id_gray8, id_hdr };
const struct {
  const char* name;
  void (*kernel)(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t);
  int stride;
} layouts[] = {{"rgb8", blendrow_rgb8, 4},
               {"lab8", blendrow_lab8, 4},
               {"cmyk8", blendrow_cmyk8, 8},
               {"gray8", blendrow_gray8, 2},
               {"hdr", blendrow_hdr, 16}};

void reference_row(int id, int code, uint8_t* l, const uint8_t* c, int32_t x, int32_t y, int count) {
  if (code < 3 || code > 31) return;
  const int stride = layouts[id].stride;
  for (int k = 0; k < count; ++k, l += stride, c += stride) switch (id) {
      case id_rgb8: reference8(code, 3, 4, true, true, l, c, x, y, k); break;
      case id_lab8: reference_lab(code, l, c, x, y, k); break;
      case id_cmyk8: reference8(code, 4, 8, false, false, l, c, x, y, k); break;
      case id_gray8: reference8(code, 1, 2, false, false, l, c, x, y, k); break;
      default: reference_hdr(code, l, c, x, y, k);
    }
}

// Random pixels; transparency bytes lean toward 0 and 255, HDR channels mix ordinary values with
// exact 0 and 1, large and tiny ones, infinities and NaN.
void fill_random(int id, tbytes& row, std::mt19937& rng) {
  for (auto& b : row) b = static_cast<uint8_t>(rng());
  const int stride = layouts[id].stride, tpos = id == id_hdr ? 12 : id == id_cmyk8 ? 4 : id == id_gray8 ? 1 : 3;
  for (size_t p = 0; p < row.size(); p += stride) {
    const unsigned pick = rng() % 4;
    row[p + tpos] = pick == 0 ? 0 : pick == 1 ? 255 : row[p + tpos];
    if (id != id_hdr) continue;
    for (int i = 0; i < 3; ++i) {
      const float specials[] = {0.0f, 1.0f, -0.0f, 1e30f, -1e30f, 1e-40f,
                                std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), 0.5f, 2.0f};
      const unsigned r = rng() % 16;
      put(&row[p], i, r < 10 ? specials[r] : std::uniform_real_distribution<float>(-0.5f, 3.0f)(rng));
    }
  }
}

// Equal bytes, except that two NaN channels of HDR pixels count as equal whatever their payload.
bool same_pixels(int id, const tbytes& a, const tbytes& b) {
  if (id != id_hdr) return a == b;
  for (size_t p = 0; p < a.size(); p += 16) {
    for (int i = 0; i < 3; ++i) {
      const float x = get(&a[p], i), y = get(&b[p], i);
      if (!(std::memcmp(&x, &y, 4) == 0 || (std::isnan(x) && std::isnan(y)))) return false;
    }
    if (std::memcmp(&a[p + 12], &b[p + 12], 4) != 0) return false;
  }
  return true;
}

TEST_F(BlendReference, EveryCodeEveryLayoutOnRandomSpans) {
  std::mt19937 rng(20240611);
  for (int id = id_rgb8; id <= id_hdr; ++id)
    for (int32_t code = -2; code <= 40; ++code)
      for (int round = 0; round < 40; ++round) {
        const int count = static_cast<int>(rng() % 97);
        const int32_t x = static_cast<int32_t>(rng() % 16000) - 50;
        const int32_t y = static_cast<int32_t>(rng() % 16000) - 50;
        const int stride = layouts[id].stride;
        // One pixel more than the span, to see that nothing beyond it is touched.
        tbytes layer((count + 1) * stride), composite((count + 1) * stride);
        fill_random(id, layer, rng);
        fill_random(id, composite, rng);
        tbytes expected = layer;
        reference_row(id, code, expected.data(), composite.data(), x, y, count);
        layouts[id].kernel(1, layer.data(), composite.data(), x, y, count, code);
        ASSERT_TRUE(same_pixels(id, layer, expected))
            << layouts[id].name << " code " << code << " count " << count << " x " << x << " y " << y;
      }
}

// The reference's own HSV conversions give the documented values, pure hues not coming back exactly.
TEST_F(BlendReference, TheReferenceHsvConversionsKeepTheDocumentedValues) {
  const struct {
    int r, g, b, h, s, v;
  } to_hsv[] = {{0, 0, 0, 0, 0, 0},         {255, 255, 255, 0, 0, 255},  {255, 0, 0, 0, 255, 255},
                {0, 255, 0, 85, 255, 255},  {0, 0, 255, 170, 255, 255},  {255, 0, 255, 214, 255, 255},
                {128, 64, 32, 14, 191, 128}};
  for (const auto& c : to_hsv) {
    int h, s, v;
    hsv_of(c.r, c.g, c.b, h, s, v);
    EXPECT_EQ((std::vector<int>{h, s, v}), (std::vector<int>{c.h, c.s, c.v})) << c.r << " " << c.g << " " << c.b;
  }
  const struct {
    int h, s, v, r, g, b;
  } to_rgb[] = {{0, 255, 255, 255, 1, 0}, {214, 255, 255, 255, 0, 251}, {14, 191, 128, 128, 64, 32},
                {99, 0, 77, 77, 77, 77}};
  for (const auto& c : to_rgb) {
    int r, g, b;
    colour_of(c.h, c.s, c.v, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{c.r, c.g, c.b})) << c.h << " " << c.s << " " << c.v;
  }
}

// The 8-bit per-channel formulas over every pair of values, in the layouts that have no transparent
// skip to hide a pair.
TEST_F(BlendReference, EveryValuePairOfChannelCodes) {
  tbytes layer(256 * 2), composite(256 * 2);
  for (int32_t code = 3; code <= 27; ++code) {
    if (channel_formula(code, 0, 0) < 0) continue;
    for (int c = 0; c < 256; ++c) {
      for (int l = 0; l < 256; ++l) {
        layer[2 * l] = static_cast<uint8_t>(l), layer[2 * l + 1] = 0;
        composite[2 * l] = static_cast<uint8_t>(c), composite[2 * l + 1] = 0;
      }
      blendrow_gray8(1, layer.data(), composite.data(), 0, 0, 256, code);
      for (int l = 0; l < 256; ++l)
        ASSERT_EQ(layer[2 * l], channel_formula(code, l, c)) << "code " << code << " l " << l << " c " << c;
    }
  }
}

}  // namespace
