// Pattern displace and Glass: a grey texture tiled over the rectangle (the active pattern's
// brightness, or random noise), softened by repeated 5-point blurs; each pixel is taken from a
// point on the diagonal through it, as far as the texture's horizontal slope says, and averaged
// with its right, lower and lower-right neighbours, from a snapshot of the rectangle.
#include <algorithm>
#include <cstring>

#include "app/resources/patterns.h"
#include "effects/deform/deform_common.h"
#include "os/translation.h"

namespace {

struct tdisplacetexture {
  thostblock<uint8_t> a, b;
  int32_t pw = 0, ph = 0;
  tdisplacetexture(const tpluginapi* api, int32_t width, int32_t height)
      : a(api, int64_t(width) * height), b(api, int64_t(width) * height), pw(width), ph(height) {}
  explicit operator bool() const { return a && b; }
  uint8_t& at(thostblock<uint8_t>& g, int32_t y, int32_t x) { return g[int64_t(y) * pw + x]; }
};

int32_t displace_wrap(int32_t v, int32_t period) {
  v %= period;
  return v < 0 ? v + period : v;
}

// The active pattern of the record with its pixels loaded; nil when it has none.
const tpatternrecord* displace_pattern(const tpluginapi* api) {
  const auto* p = static_cast<const tpatternrecord*>(api->pattern);
  if (!p || p->width < 1 || p->height < 1 || int64_t(p->pixels.size()) < int64_t(p->width) * p->height * 3)
    return nullptr;
  return p;
}

// N blur passes; the offsets move the neighbourhood of the pattern's blur (0 for Glass).
void displace_blur(tdisplacetexture& t, int32_t passes, int32_t ox, int32_t oy, bool offsets) {
  for (int32_t pass = 0; pass < passes; ++pass) {
    for (int32_t y = 0; y < t.ph; ++y)
      for (int32_t x = 0; x < t.pw; ++x) {
        int32_t xo = x, yo = y;
        if (offsets) {
          xo = x + ox;
          yo = y + oy;
          if (xo > t.pw - 1) xo -= t.pw;
          if (yo > t.ph - 1) yo -= t.ph;
        }
        const int32_t ym = displace_wrap(yo - 1, t.ph), yp = displace_wrap(yo + 1, t.ph);
        const int32_t xm = displace_wrap(xo - 1, t.pw), xp = displace_wrap(xo + 1, t.pw);
        const int32_t sum = t.at(t.a, y, x) + t.at(t.a, ym, x) + t.at(t.a, yp, x) + t.at(t.a, y, xm) + t.at(t.a, y, xp);
        t.at(t.b, y, x) = uint8_t(sum / 5);
      }
    std::memcpy(t.a.get(), t.b.get(), size_t(t.pw) * size_t(t.ph));
  }
}

// What a row of the displacement reads: the softened texture, its factor and direction, and the
// rectangle as it was.
struct tdisplacerows {
  const tdisplacetexture* texture;
  const tdeformsnapshot* snap;
  int32_t y1;
  float k;
  int32_t sign;
};

// Row y (of the layer) moved by k times the texture's slope; sign +1 down and right (Pattern
// displace), -1 up and left (Glass). Each pixel is the average of the point reached and its right,
// lower and lower-right neighbours, clamped to the rectangle.
void displace_row(const void* effect, int32_t layer_y, uint8_t* out) {
  const auto& d = *static_cast<const tdisplacerows*>(effect);
  const tdisplacetexture& t = *d.texture;
  const int32_t w = d.snap->width, h = d.snap->height, y = layer_y - d.y1;
  const uint8_t* texture = t.b.get() + int64_t(y % t.ph) * t.pw;
  for (int32_t x = 0; x < w; ++x) {
    const int32_t across = x % t.pw;
    const int32_t slope =
        int32_t(texture[displace_wrap(across - 1, t.pw)]) - int32_t(texture[displace_wrap(across + 1, t.pw)]);
    const float s = d.k * float(slope);
    const int32_t sx = std::clamp(deform_trunc(float(x) + float(d.sign) * s), 0, w - 1);
    const int32_t sy = std::clamp(deform_trunc(float(y) + float(d.sign) * s), 0, h - 1);
    const uint8_t* p00 = d.snap->at(sx, sy);
    const uint8_t* p10 = sx < w - 1 ? d.snap->at(sx + 1, sy) : p00;
    const uint8_t* p01 = sy < h - 1 ? d.snap->at(sx, sy + 1) : p00;
    const uint8_t* p11 = sy < h - 1 && sx < w - 1 ? d.snap->at(sx + 1, sy + 1) : p00;
    uint8_t* o = out + int64_t(x) * 4;
    for (int32_t c = 0; c < 4; ++c) o[c] = round_byte(0.25L * (p00[c] + p01[c] + p10[c] + p11[c]));
  }
}

// The rectangle displaced by the texture; its rows read only the snapshot, so they go to the
// plug-in's threads.
void displace_pixels(tfxrun& run, const tdisplacetexture& t, float k, int32_t sign) {
  tdeformsnapshot snap(run, run.x1, run.y1, run.x2, run.y2);
  if (!snap) return;
  const tdisplacerows d{&t, &snap, run.y1, k, sign};
  deform_walk(run, &d, displace_row);
}

}  // namespace

void pattern_displace_rows(tfxrun& run) {
  const tpatternrecord* p = displace_pattern(run.api);
  if (!p) return;
  const int32_t turbulence = int32_t(frame_option(run.api, 0, 10));
  const int32_t passes = int32_t(std::max<intptr_t>(1, frame_option(run.api, 1, 3)));
  const int32_t ox = int32_t(std::clamp<intptr_t>(frame_option(run.api, 2, 0), 0, p->width));
  const int32_t oy = int32_t(std::clamp<intptr_t>(frame_option(run.api, 3, 0), 0, p->height));
  tdisplacetexture t(run.api, p->width, p->height);
  if (!t) return;
  for (int32_t y = 0; y < t.ph; ++y)
    for (int32_t x = 0; x < t.pw; ++x) {
      const uint8_t* q = p->pixels.data() + (int64_t(y) * p->width + x) * 3;
      t.at(t.a, y, x) = uint8_t((q[0] + q[1] + q[2]) / 3);
    }
  displace_blur(t, passes, ox, oy, true);
  displace_pixels(run, t, float(turbulence) / 10.0f, +1);
}

void glass_rows(tfxrun& run) {
  const int32_t turbulence = int32_t(frame_option(run.api, 0, 15));
  const int32_t passes = int32_t(std::max<intptr_t>(1, frame_option(run.api, 1, 5)));
  const int32_t height = int32_t(frame_option(run.api, 2, 30));
  const uint32_t n = uint32_t(std::clamp(round_int(2.56L * height), 1, 256));
  tdisplacetexture t(run.api, 256, 256);
  if (!t) return;
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) t.at(t.a, y, x) = uint8_t(frame_random(deform_frame, n));
  displace_blur(t, passes, 0, 0, false);
  displace_pixels(run, t, float(turbulence) / 10.0f, -1);
}

void pattern_displace_prepare(tpluginapi* api) {
  for (int32_t i = 1; api->pattern && i <= pattern_count && i <= int32_t(pattern_table.size()); ++i)
    if (&pattern_at(i) == api->pattern) load_pattern_pixels(i);
  if (!displace_pattern(api)) sdk_set_error(api, tr("Please select a pattern to proceed."));
}
