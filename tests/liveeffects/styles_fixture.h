// Shared set-up of the layer styles' tests: an 8-bit RGB image whose one layer holds a picture
// (an opaque square, a soft disc), effects added by kind and settings, the layer's rows rendered
// through the effects as the compositor runs them, and the scalar reference of the blurred planes:
// the transparency of the layer, filtered line by line as the blur's own rules say, outside
// positions counting as 255 and runs of equal bytes taking the shortcut.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/documents/image_close.h"
#include "image/image_fixture.h"
#include "image/records/bounds.h"
#include "image/records/rows.h"
#include "liveeffects/effect_planes.h"
#include "liveeffects/liveeffects.h"
#include "liveeffects/style_kinds.h"
#include "os/memory.h"
#include "render/kernels/compose_rows.h"

// Pixels R, G, B, T of a width x height picture, row after row.
struct tstylepicture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> bytes;
  uint8_t* at(int32_t x, int32_t y) { return &bytes[(size_t(y) * width + x) * 4]; }
  const uint8_t* at(int32_t x, int32_t y) const { return &bytes[(size_t(y) * width + x) * 4]; }
  uint8_t t(int32_t x, int32_t y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 255 : at(x, y)[3];
  }
};

// An empty picture with an opaque square of side s at (x, y), coloured by position.
inline tstylepicture style_square(int32_t w, int32_t h, int32_t x0, int32_t y0, int32_t s) {
  tstylepicture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)};
  for (int32_t y = y0; y < y0 + s; ++y)
    for (int32_t x = x0; x < x0 + s; ++x) {
      uint8_t* q = p.at(x, y);
      q[0] = uint8_t(100 + x * 3), q[1] = uint8_t(50 + y * 4), q[2] = uint8_t(x * y % 256), q[3] = 0;
    }
  return p;
}

// A disc of radius 12 round the middle whose edge fades from opaque at 8 to empty at 12.
inline tstylepicture style_disc(int32_t w, int32_t h) {
  tstylepicture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const double d = std::hypot(x - w / 2 + 0.5, y - h / 2 + 0.5);
      const int32_t t = std::clamp(int32_t(std::lround((d - 8.0) * 64.0)), 0, 255);
      if (t == 255) continue;
      uint8_t* q = p.at(x, y);
      q[0] = uint8_t(200 - x), q[1] = uint8_t(30 + y * 2), q[2] = uint8_t(90 + x + y), q[3] = uint8_t(t);
    }
  return p;
}

// Round to nearest with halves to even, on an exact rational value.
inline int32_t style_round(double v) { return int32_t(std::nearbyint(v)); }

// The reference of the 8-bit plane blur, written from its rules.
inline std::vector<uint8_t> style_reference_blur(const std::vector<uint8_t>& plane, int32_t w, int32_t h, int32_t size) {
  int32_t n = 0;
  int32_t* table = gaussian_table(size, n);
  if (!table) return plane;
  auto entry = [&](int32_t t, int32_t v) { return int64_t(table[(t + 128) * 256 + v]); };
  auto line = [&](std::vector<uint8_t>& l) {
    const int32_t len = int32_t(l.size());
    std::vector<uint8_t> out(l.size());
    bool same = false;
    uint8_t last = l[0];
    for (int32_t x = 0; x < len; ++x) {
      const int32_t r = std::min(x + n, len - 1);
      if (same && l[r] == last) {
        out[x] = last;
        continue;
      }
      same = true;
      int64_t sum = 0;
      for (int32_t t = -n; t <= n; ++t)
        if (x + t < 0 || x + t >= len) sum += entry(t, 255);
      for (int32_t p = std::max(x - n, 0); p <= r; ++p) {
        if (l[p] != last) last = l[p], same = false;
        sum += entry(p - x, l[p]);
      }
      out[x] = sum <= (int64_t(255) << 23) ? uint8_t(sum >> 23) : 255;
    }
    l = out;
  };
  std::vector<uint8_t> out = plane;
  for (int32_t y = 0; y < h; ++y) {
    std::vector<uint8_t> l(out.begin() + size_t(y) * w, out.begin() + size_t(y + 1) * w);
    line(l);
    std::copy(l.begin(), l.end(), out.begin() + size_t(y) * w);
  }
  for (int32_t x = 0; x < w; ++x) {
    std::vector<uint8_t> l(static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y) l[y] = out[size_t(y) * w + x];
    line(l);
    for (int32_t y = 0; y < h; ++y) out[size_t(y) * w + x] = l[y];
  }
  mem_free(table);
  return out;
}

class StylesTest : public StoreTest {
 protected:
  int32_t image = 0;
  int32_t saved_seed = 0;

  void SetUp() override {
    StoreTest::SetUp();
    if (HasFatalFailure()) return;
  }
  void TearDown() override {
    if (image_layer(image, 1)) free_layer_effects(image, 1);
    StoreTest::TearDown();
  }
  // An image of the picture's size (or larger, with the layer at lx, ly) holding it as its layer.
  void make_image(const tstylepicture& p, int32_t iw = 0, int32_t ih = 0, int32_t lx = 0, int32_t ly = 0) {
    image = create_image(iw ? iw : p.width, ih ? ih : p.height, "styles", 72.0f, 0, color_model_rgb);
    ASSERT_NE(image, 0);
    image_table[image].current_layer = 0;
    const int32_t l = add_layer(image, p.width, p.height, 255, 255, 255, 255);
    ASSERT_EQ(l, 1);
    tlayerrecord* layer = image_layer(image, 1);
    layer->x = lx, layer->y = ly;
    write_layer(p);
  }
  void write_layer(const tstylepicture& p) {
    tlayerrecord* layer = image_layer(image, 1);
    for (int32_t y = 0; y < p.height; ++y)
      vbuffer_write(p.bytes.data() + size_t(y) * p.width * 4, int64_t(p.width) * 4, layer->pixels,
                    int64_t(y) * p.width * 4);
    ++image_table[image].change_stamp;  // the cached content box is out of date
  }
  // Appends an enabled effect of the kind with the settings; its number.
  int32_t add_effect(int32_t kind, const std::vector<int32_t>& settings) {
    tlayerrecord* l = image_layer(image, 1);
    const int32_t n = l->effect_count;
    mem_resize(l->effects, int64_t(n) * int64_t(sizeof(teffectrecord)), int64_t(n + 1) * int64_t(sizeof(teffectrecord)));
    l->effects[n] = teffectrecord{};
    l->effects[n].kind = kind;
    l->effects[n].enabled = -1;
    if (!settings.empty()) {
      mem_alloc(l->effects[n].settings, int64_t(settings.size()) * 4);
      std::memcpy(l->effects[n].settings, settings.data(), settings.size() * 4);
    }
    l->effects[n].setting_count = int32_t(settings.size());
    l->effect_count = n + 1;
    install_liveeffect(image, 1, n + 1, kind);
    return n + 1;
  }
  teffectrecord& effect(int32_t n) { return image_layer(image, 1)->effects[n - 1]; }
  void set_setting(int32_t n, int32_t index, int32_t value) { effect(n).settings[index] = value; }
  // Prepares every effect over the whole image.
  void prepare_all() {
    const timagerecord* r = image_record(image);
    for (int32_t e = 1; e <= image_layer(image, 1)->effect_count; ++e)
      if (effect(e).prepare) effect(e).prepare(image, 1, e, 0, 0, r->width - 1, r->height - 1);
  }
  // The layer's pixels after its effects, as the compositor reads them: the picture's rows over
  // image columns x1 .. x2 (outside the layer as 255), or the layer's own rectangle.
  tstylepicture rendered(int32_t x1 = 0, int32_t x2 = -1) {
    const timagerecord* r = image_record(image);
    if (x2 < x1) x2 = r->width - 1;
    tstylepicture out{x2 - x1 + 1, r->height, {}};
    out.bytes.resize(size_t(out.width) * out.height * 4);
    std::vector<uint8_t> below(out.bytes.size() / out.height, 255);
    for (int32_t y = 0; y < r->height; ++y) {
      uint8_t* row = out.at(0, y);
      layer_get_row(image, 1, x1, y, x2, row);
      apply_liveeffects_row(image, 1, x1, y, out.width, row, below.data());
    }
    return out;
  }
  std::vector<uint8_t> plane_of(int32_t n) {
    const tvbufferhandle h = get_effect_param(image, 1, n, style_entry_plane);
    const int32_t w = get_effect_param(image, 1, n, style_entry_width), hh = get_effect_param(image, 1, n, style_entry_height);
    std::vector<uint8_t> out(size_t(w) * hh);
    for (int32_t y = 0; h && y < hh; ++y) vbuffer_read(h, int64_t(y) * w, out.data() + size_t(y) * w, w);
    return out;
  }
};
