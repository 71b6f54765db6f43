// Generator of the built-in 24 x 24 eyedropper picture (the colour pop-up's button that picks a
// colour from the image): a pipette lying from the bottom-left to the top-right, a red rubber bulb,
// a dark collar, a glass tube holding some blue liquid and a thin tip, each part drawn as a
// rounded stroke with a dark outline and 4 x 4 samples a pixel for soft edges. Writes the picture
// as a 32-bit BMP image (B, G, R, A, rows bottom-up after the 54-byte header) in a C++ table that
// the layers library compiles in. Run by the build; usage: eyedropper_picture <output .cpp>.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int side = 24;
constexpr int samples = 4;

struct tpart {
  double ax, ay, bx, by;  // the stroke's ends
  double radius;
  uint8_t r, g, b;
};

constexpr uint8_t outline[3] = {34, 34, 42};
constexpr double outline_width = 0.9;

// Front to back: the first part that covers a sample colours it.
const tpart parts[] = {
    {5.5, 18.5, 9.0, 15.0, 1.3, 70, 120, 215},    // the liquid in the tube's lower end
    {3.0, 21.0, 6.5, 17.5, 0.7, 90, 90, 100},     // the tip
    {6.0, 18.0, 13.5, 10.5, 2.1, 214, 228, 240},  // the glass tube
    {13.0, 11.0, 15.0, 9.0, 2.9, 72, 72, 84},     // the collar
    {15.5, 8.5, 19.5, 4.5, 3.3, 196, 42, 42},     // the bulb
};

double segment_distance(double px, double py, const tpart& p) {
  const double dx = p.bx - p.ax, dy = p.by - p.ay, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - p.ax) * dx + (py - p.ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (p.ax + t * dx), py - (p.ay + t * dy));
}

// The colour of one sample point and whether anything covers it.
bool sample(double x, double y, double rgb[3]) {
  for (const tpart& p : parts) {
    const double d = segment_distance(x, y, p);
    if (d <= p.radius) {
      rgb[0] = p.r, rgb[1] = p.g, rgb[2] = p.b;
      return true;
    }
    if (d <= p.radius + outline_width) {
      rgb[0] = outline[0], rgb[1] = outline[1], rgb[2] = outline[2];
      return true;
    }
  }
  return false;
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: eyedropper_picture <output .cpp>\n");
    return 2;
  }
  const size_t pixel_bytes = size_t(side) * side * 4;
  std::vector<uint8_t> bmp(54 + pixel_bytes, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(bmp, 2, static_cast<uint32_t>(bmp.size()));
  put32(bmp, 10, 54);
  put32(bmp, 14, 40);
  put32(bmp, 18, side);
  put32(bmp, 22, side);
  bmp[26] = 1;
  bmp[28] = 32;
  put32(bmp, 34, static_cast<uint32_t>(pixel_bytes));
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      double sum[3] = {}, covered = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          double rgb[3];
          if (!sample(x + (sx + 0.5) / samples - 0.5, y + (sy + 0.5) / samples - 0.5, rgb)) continue;
          for (int c = 0; c < 3; ++c) sum[c] += rgb[c];
          covered += 1;
        }
      // Rows are stored from the bottom up.
      uint8_t* px = &bmp[54 + (size_t(side - 1 - y) * side + x) * 4];
      if (covered > 0)
        for (int c = 0; c < 3; ++c) px[2 - c] = static_cast<uint8_t>(std::lround(sum[c] / covered));
      px[3] = static_cast<uint8_t>(std::lround(255.0 * covered / (samples * samples)));
    }
  }
  FILE* f = std::fopen(argv[1], "w");
  if (!f) return 1;
  std::fprintf(f, "// Drawn by scripts/generators/eyedropper_picture.cpp at build time; do not edit.\n");
  std::fprintf(f, "#include \"layers/window/eyedropper_picture.h\"\n\n");
  std::fprintf(f, "const uint8_t eyedropper_picture_bmp[eyedropper_picture_size] = {");
  for (size_t i = 0; i < bmp.size(); ++i) std::fprintf(f, "%s%u,", i % 24 == 0 ? "\n  " : "", bmp[i]);
  std::fprintf(f, "\n};\n");
  return std::fclose(f) == 0 ? 0 : 1;
}
