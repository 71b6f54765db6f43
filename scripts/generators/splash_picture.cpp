// Draws the splash picture "splash.dat": a 736 x 483 BMP of 32 bits with opacity (B, G, R, A, rows
// bottom-up, pixels from byte 54). A dark panel with rounded, softly shaded edges and a diagonal
// gradient; on the left a painter's palette of overlapping translucent colour discs; on the right
// the name "Gavro Atelier" lettered in DejaVu through FreeType under the band where the program
// writes its start-up progress (x 370..700, y 85..115), which stays plain and opaque.
// Usage: gen_splash_picture <output file> <DejaVu folder>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int width = 736, height = 483;

struct rgba {
  double r, g, b, a;  // 0..1, straight (not premultiplied)
};

std::vector<rgba> canvas(size_t(width) * height, rgba{0, 0, 0, 0});

rgba& at(int x, int y) { return canvas[size_t(y) * width + x]; }

// Lays colour c with coverage a over the pixel (the "over" rule on straight colours).
void blend(int x, int y, double r, double g, double b, double a) {
  if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
  rgba& d = at(x, y);
  const double out = a + d.a * (1 - a);
  if (out <= 0) return;
  d.r = (r * a + d.r * d.a * (1 - a)) / out;
  d.g = (g * a + d.g * d.a * (1 - a)) / out;
  d.b = (b * a + d.b * d.a * (1 - a)) / out;
  d.a = out;
}

double smooth(double e0, double e1, double v) {
  const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Signed distance from a pixel centre to a rounded rectangle (negative inside).
double rounded_distance(double px, double py, double x1, double y1, double x2, double y2, double r) {
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double hx = (x2 - x1) / 2 - r, hy = (y2 - y1) / 2 - r;
  const double qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// The panel: a soft shadow around it, then the face with a diagonal gradient, a faint glow in the
// upper left and a thin light rim.
constexpr double panel_x1 = 14, panel_y1 = 10, panel_x2 = width - 15, panel_y2 = height - 19;
constexpr double panel_radius = 22;

void draw_panel() {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double shadow = rounded_distance(px, py - 6, panel_x1, panel_y1, panel_x2, panel_y2, panel_radius);
      blend(x, y, 0, 0, 0, 0.45 * (1 - smooth(-4, 14, shadow)));
      const double d = rounded_distance(px, py, panel_x1, panel_y1, panel_x2, panel_y2, panel_radius);
      const double cover = std::clamp(0.5 - d, 0.0, 1.0);
      if (cover <= 0) continue;
      const double t = std::clamp((px - panel_x1) / (panel_x2 - panel_x1) * 0.55 +
                                      (py - panel_y1) / (panel_y2 - panel_y1) * 0.45, 0.0, 1.0);
      double r = 0.10 + (0.05 - 0.10) * t, g = 0.11 + (0.17 - 0.11) * t, b = 0.21 + (0.22 - 0.21) * t;
      const double gx = (px - 150) / 330, gy = (py - 120) / 260;
      const double glow = 0.10 * std::exp(-(gx * gx + gy * gy) * 2.2);
      r += glow * 0.9;
      g += glow * 0.8;
      b += glow * 1.2;
      const double rim = 0.10 * (1 - smooth(0, 2.2, -d));
      blend(x, y, std::min(1.0, r + rim), std::min(1.0, g + rim), std::min(1.0, b + rim), cover);
    }
}

// A translucent disc with a soft edge, lighter towards a highlight up and left of its centre.
void disc(double cx, double cy, double radius, const double (&colour)[3], double a, double light) {
  const double hx = cx - radius * 0.35, hy = cy - radius * 0.35;
  for (int y = int(cy - radius - 2); y <= int(cy + radius + 2); ++y)
    for (int x = int(cx - radius - 2); x <= int(cx + radius + 2); ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius;
      const double f = light * (1 - smooth(0, radius * 1.3, std::hypot(x + 0.5 - hx, y + 0.5 - hy)));
      blend(x, y, colour[0] + (1 - colour[0]) * f, colour[1] + (1 - colour[1]) * f,
            colour[2] + (1 - colour[2]) * f, a * std::clamp(0.5 - d, 0.0, 1.0));
    }
}

// The emblem: a palette of six colour discs on a circle, each lighter towards its centre, over a
// faint ring.
void draw_emblem() {
  const double cx = 190, cy = 235, ring = 86;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double d = std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - ring);
      blend(x, y, 0.85, 0.88, 1.0, 0.10 * (1 - smooth(0, 3, d)));
    }
  const double colours[6][3] = {{0.93, 0.33, 0.31}, {0.98, 0.66, 0.22}, {0.95, 0.87, 0.33},
                                {0.35, 0.78, 0.47}, {0.25, 0.60, 0.93}, {0.62, 0.42, 0.90}};
  for (int i = 0; i < 6; ++i) {
    const double angle = -M_PI / 2 + i * M_PI / 3;
    disc(cx + ring * std::cos(angle), cy + ring * std::sin(angle), 46, colours[i], 0.74, 0.35);
  }
  const double white[3] = {0.93, 0.95, 1.0}, ground[3] = {0.10, 0.13, 0.22};
  disc(cx, cy, 30, white, 0.92, 0);
  disc(cx, cy, 24, ground, 1.0, 0);
}

// Letters a text with its baseline at (x, y), in colour (r, g, b) at opacity a. False when the
// typeface cannot be had.
bool letter(FT_Library lib, const std::string& file, int pixels, int x, int y, const char* text,
            double r, double g, double b, double a, double tracking = 0) {
  FT_Face face;
  if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "gen_splash_picture: cannot open %s\n", file.c_str());
    return false;
  }
  FT_Set_Pixel_Sizes(face, 0, pixels);
  double pen = x;
  FT_UInt previous = 0;
  for (const char* c = text; *c; ++c) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(*c));
    if (previous && FT_HAS_KERNING(face)) {
      FT_Vector k;
      FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
      pen += k.x / 64.0;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
      const FT_GlyphSlot s = face->glyph;
      const int gx = int(std::lround(pen)) + s->bitmap_left, gy = y - s->bitmap_top;
      for (unsigned row = 0; row < s->bitmap.rows; ++row)
        for (unsigned col = 0; col < s->bitmap.width; ++col)
          blend(gx + int(col), gy + int(row), r, g, b,
                a * s->bitmap.buffer[row * s->bitmap.pitch + col] / 255.0);
      pen += s->advance.x / 64.0 + tracking;
    }
    previous = index;
  }
  FT_Done_Face(face);
  return true;
}

// The band the program writes its progress into: kept as the plain panel, with a hairline under it.
void draw_band_rule() {
  for (int x = 370; x <= 700; ++x) blend(x, 118, 1, 1, 1, 0.08 * (1 - smooth(640, 700, x)));
}

void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

bool write_bmp(const char* path) {
  const uint32_t pixel_bytes = uint32_t(width) * height * 4;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  put32(out, 54 + pixel_bytes);
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);
  put32(out, width);
  put32(out, height);
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);
  put32(out, pixel_bytes);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      const rgba& p = at(x, y);
      out.push_back(byte(p.b));
      out.push_back(byte(p.g));
      out.push_back(byte(p.r));
      out.push_back(byte(p.a));
    }
  // A new file renamed over the old one: a program that has the old one mapped keeps it whole.
  const std::string temporary = std::string(path) + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_splash_picture <output file> <DejaVu folder>\n");
    return 2;
  }
  const std::string fonts = argv[2];
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return 1;
  draw_panel();
  draw_emblem();
  draw_band_rule();
  const bool lettered =
      letter(lib, fonts + "/DejaVuSerif.ttf", 50, 372, 205, "Gavro", 0.96, 0.96, 1.0, 1.0, 0.5) &&
      letter(lib, fonts + "/DejaVuSans-ExtraLight.ttf", 44, 374, 258, "Atelier", 0.80, 0.86, 1.0, 1.0, 3) &&
      letter(lib, fonts + "/DejaVuSans.ttf", 13, 376, 300, "LAYERED RASTER IMAGE EDITOR", 0.55, 0.64, 0.80,
             1.0, 2.2);
  FT_Done_FreeType(lib);
  if (!lettered) return 1;
  if (!write_bmp(argv[1])) {
    std::fprintf(stderr, "gen_splash_picture: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
