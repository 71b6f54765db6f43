// What the generators of small built-in pictures share: a picture of straight colour and opacity
// painted back to front from boxes, circles, rings, arcs and strokes with 4 x 4 samples a pixel for
// soft edges, and the forms the program keeps such a picture in: the image of a 32-bit BMP file
// (B, G, R, A rows from the bottom after the 54-byte header), a palette icon (768 palette bytes of
// 6-bit red, green, blue, then one index a pixel, the first pixel's index transparent) and the GUI
// library's stored picture (3 signature bytes, u16 width, u16 height, kind 8, int32 transparent
// code, one 2-bit-per-channel colour code a pixel). The two keyed forms have no opacity: a pixel
// less than half covered is transparent, the others are laid over a backdrop colour. Also the C++
// table of bytes the generators write.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace soft_canvas {

constexpr int samples = 4;
constexpr double pi = 3.14159265358979323846;

struct tcolor {
  double r, g, b, a;  // a: opacity 0..1
};

// A picture being drawn: straight colour and opacity per pixel, painted back to front.
struct tcanvas {
  std::string name;
  int w, h;
  std::vector<tcolor> px;
  tcanvas(std::string n, int width, int height)
      : name(std::move(n)), w(width), h(height), px(size_t(width * height), tcolor{0, 0, 0, 0}) {}

  // Lays colour c over every pixel in proportion to the samples inside the shape.
  void paint(const std::function<bool(double, double)>& inside, tcolor c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int hits = 0;
        for (int sy = 0; sy < samples; ++sy)
          for (int sx = 0; sx < samples; ++sx)
            if (inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)) ++hits;
        if (!hits) continue;
        const double a = c.a * hits / (samples * samples);
        tcolor& d = px[size_t(y * w + x)];
        const double out = a + d.a * (1 - a);
        if (out <= 0) continue;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
      }
  }
  void box(double x1, double y1, double x2, double y2, tcolor c) {
    paint([=](double x, double y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }, c);
  }
  void ellipse(double cx, double cy, double rx, double ry, tcolor c) {
    paint([=](double x, double y) { return std::hypot((x - cx) / rx, (y - cy) / ry) <= 1; }, c);
  }
  void ring(double cx, double cy, double r, double width, tcolor c) {
    paint([=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) <= width / 2; }, c);
  }
  // A stroke with round ends.
  void stroke(double x1, double y1, double x2, double y2, double width, tcolor c) {
    paint(
        [=](double x, double y) {
          const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
          double t = len2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0;
          t = std::clamp(t, 0.0, 1.0);
          return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= width / 2;
        },
        c);
  }
  // A framed box: the outline colour, then the fill one pixel inside.
  void framed(double x1, double y1, double x2, double y2, tcolor line, tcolor fill) {
    box(x1, y1, x2, y2, line);
    box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill);
  }
  // A box with corners rounded by radius r.
  void rounded(double x1, double y1, double x2, double y2, double r, tcolor c) {
    paint(
        [=](double x, double y) {
          if (x < x1 || x > x2 || y < y1 || y > y2) return false;
          const double cx = std::clamp(x, x1 + r, x2 - r), cy = std::clamp(y, y1 + r, y2 - r);
          return std::hypot(x - cx, y - cy) <= r;
        },
        c);
  }
  // The part of a ring from angle from to angle to, in degrees clockwise from the right (the screen's
  // y runs down), with round ends.
  void arc(double cx, double cy, double r, double width, double from, double to, tcolor c) {
    const double a1 = from * pi / 180, a2 = to * pi / 180;
    const double ex1 = cx + r * std::cos(a1), ey1 = cy + r * std::sin(a1);
    const double ex2 = cx + r * std::cos(a2), ey2 = cy + r * std::sin(a2);
    paint(
        [=](double x, double y) {
          if (std::hypot(x - ex1, y - ey1) <= width / 2 || std::hypot(x - ex2, y - ey2) <= width / 2) return true;
          if (std::fabs(std::hypot(x - cx, y - cy) - r) > width / 2) return false;
          double a = std::atan2(y - cy, x - cx);
          while (a < a1) a += 2 * pi;
          return a <= a2;
        },
        c);
  }
  // A filled polygon (even-odd rule).
  void polygon(const std::vector<std::pair<double, double>>& points, tcolor c) {
    paint(
        [&points](double x, double y) {
          bool in = false;
          for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
          }
          return in;
        },
        c);
  }
};

inline tcolor faded(tcolor c, double a) { return {c.r, c.g, c.b, a}; }

// The round badge of the message and question pictures (32 x 32): a soft shadow, a rim, the fill
// and a light over its upper half.
inline void round_badge(tcanvas& p, tcolor fill, tcolor rim) {
  p.ellipse(16.5, 17.2, 14.6, 14.6, tcolor{0, 0, 0, 0.22});
  p.ellipse(16, 16, 14.6, 14.6, rim);
  p.ellipse(16, 16, 13.3, 13.3, fill);
  p.ellipse(16, 10.5, 10, 6.5, tcolor{255, 255, 255, 0.2});
}

inline uint8_t byte_of(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// The 32-bit BMP file of a picture.
inline std::vector<uint8_t> bmp_of(const tcanvas& p) {
  std::vector<uint8_t> out(54, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, uint32_t(54 + p.w * p.h * 4));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(p.w));
  put32(22, uint32_t(p.h));
  out[26] = 1;
  out[28] = 32;
  put32(34, uint32_t(p.w * p.h * 4));
  for (int y = p.h - 1; y >= 0; --y)
    for (int x = 0; x < p.w; ++x) {
      const tcolor& c = p.px[size_t(y * p.w + x)];
      out.push_back(byte_of(c.b));
      out.push_back(byte_of(c.g));
      out.push_back(byte_of(c.r));
      out.push_back(byte_of(c.a * 255));
    }
  return out;
}

// The colour a pixel at least half covered shows over the backdrop; false for a pixel left
// transparent by the keyed forms.
inline bool keyed_color(const tcolor& c, tcolor backdrop, double rgb[3]) {
  if (c.a < 0.5) return false;
  rgb[0] = c.r * c.a + backdrop.r * (1 - c.a);
  rgb[1] = c.g * c.a + backdrop.g * (1 - c.a);
  rgb[2] = c.b * c.a + backdrop.b * (1 - c.a);
  return true;
}

// The palette icon of a picture whose top-left pixel is transparent: index 0 is the transparent
// magenta, the picture's colours follow at 6 bits a component, coarsened a step at a time while
// they would not fit the 255 entries left.
inline std::vector<uint8_t> palette_icon_of(const tcanvas& p, tcolor backdrop) {
  for (int drop = 0;; ++drop) {
    std::vector<uint8_t> out(768, 0);
    out[0] = 63, out[2] = 63;
    std::map<uint32_t, uint8_t> index;
    bool fits = true;
    for (const tcolor& c : p.px) {
      double rgb[3];
      if (!keyed_color(c, backdrop, rgb)) {
        out.push_back(0);
        continue;
      }
      uint8_t six[3];
      for (int k = 0; k < 3; ++k) {
        const int v = std::min(63, int(std::lround(rgb[k] / 4.0)));
        six[k] = uint8_t(std::min(63, (v >> drop << drop) + ((1 << drop) >> 1)));
      }
      // Never the transparent colour itself.
      if (six[0] == 63 && six[1] == 0 && six[2] == 63) six[1] = 1;
      const uint32_t key = uint32_t(six[0]) << 16 | uint32_t(six[1]) << 8 | six[2];
      auto found = index.find(key);
      if (found == index.end()) {
        if (index.size() == 255) {
          fits = false;
          break;
        }
        const uint8_t i = uint8_t(index.size() + 1);
        found = index.emplace(key, i).first;
        std::copy(six, six + 3, out.begin() + i * 3);
      }
      out.push_back(found->second);
    }
    if (fits) return out;
  }
}

// Colour codes of the GUI library's stored pictures: red bits 0-1, green 2-3, blue 4-5; level n
// is 64 n + 63. The transparent code is magenta.
constexpr uint8_t code(int r, int g, int b) { return uint8_t(r | g << 2 | b << 4); }
constexpr uint8_t clear_code = code(3, 0, 3);

inline int level_of(double v) { return int(std::clamp(std::lround((v - 63) / 64), 0L, 3L)); }

// The GUI library's stored picture of a picture.
inline std::vector<uint8_t> code_picture_of(const tcanvas& p, tcolor backdrop) {
  std::vector<uint8_t> out = {'G', 'P', 'I', uint8_t(p.w), uint8_t(p.w >> 8), uint8_t(p.h), uint8_t(p.h >> 8), 8,
                              clear_code, 0, 0, 0};
  for (const tcolor& c : p.px) {
    double rgb[3];
    if (!keyed_color(c, backdrop, rgb)) {
      out.push_back(clear_code);
      continue;
    }
    uint8_t k = code(level_of(rgb[0]), level_of(rgb[1]), level_of(rgb[2]));
    if (k == clear_code) k = code(3, 1, 3);
    out.push_back(k);
  }
  return out;
}

// "const uint8_t <name>[<size>] = {...};" with 24 bytes a line.
inline void write_bytes(FILE* f, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::fprintf(f, "const uint8_t %s[%zu] = {", name.c_str(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) std::fprintf(f, "%s%u,", i % 24 == 0 ? "\n  " : "", bytes[i]);
  std::fprintf(f, "\n};\n");
}

// A named table of stored pictures (tstoredpicture, gui/draw/builtin_picture.h) written as a C++
// file that includes header: the bytes of each, then the table and the global count of its entries.
struct tstoredentry {
  std::string name;
  std::vector<uint8_t> bytes;
};
inline bool write_stored_table(const char* path, const char* generator, const char* header, const char* table,
                               const char* count, const std::vector<tstoredentry>& entries) {
  FILE* f = std::fopen(path, "w");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
  }
  std::fprintf(f, "// Drawn by scripts/generators/%s.cpp at build time; do not edit.\n", generator);
  std::fprintf(f, "#include \"%s\"\n\nnamespace {\n", header);
  for (size_t n = 0; n < entries.size(); ++n) write_bytes(f, "picture_" + std::to_string(n), entries[n].bytes);
  std::fprintf(f, "}  // namespace\n\nconst tstoredpicture %s[] = {\n", table);
  for (size_t n = 0; n < entries.size(); ++n)
    std::fprintf(f, "    {\"%s\", picture_%zu, sizeof picture_%zu},\n", entries[n].name.c_str(), n, n);
  std::fprintf(f, "};\nconst int32_t %s = %zu;\n", count, entries.size());
  return std::fclose(f) == 0;
}

}  // namespace soft_canvas
