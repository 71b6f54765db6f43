// Generator of the adjustment dialogs' pictures: the Histogram window's 24 x 24 icon (a framed
// sheet with three coloured bar graphs) and the 12 x 12 eyedroppers of the Levels point buttons
// (a dark pipette whose tip holds black, grey or white), and the Live effects window's 9 x 9
// arrows of its up and down buttons and 12 x 12 tick of an enabled effect, sampled 4 x 4 times a
// pixel for soft edges. Writes red, green, blue, coverage bytes (rows from the top) as a C++ table compiled into
// the adjustments. Run by the build; usage: adjust_pictures <output .cpp>.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "supersample.h"

namespace {

using tsampler = tsupersampler;

void set(double rgb[3], double r, double g, double b) { rgb[0] = r, rgb[1] = g, rgb[2] = b; }

// A sheet with a grey frame and bars of red, green and blue rising over a base line.
bool histogram_icon(double x, double y, double rgb[3]) {
  if (x < 1 || x > 23 || y < 2 || y > 22) return false;
  if (x < 2 || x > 22 || y < 3 || y > 21) return set(rgb, 96, 96, 104), true;
  if (y > 18.5 && y < 19.5) return set(rgb, 40, 40, 40), true;
  const double heights[3][5] = {{5, 9, 13, 8, 4}, {3, 7, 11, 14, 6}, {8, 12, 6, 4, 2}};
  const double colours[3][3] = {{210, 60, 60}, {60, 170, 70}, {60, 90, 210}};
  for (int k = 0; k < 3; ++k)
    for (int b = 0; b < 5; ++b) {
      const double bx = 3.5 + b * 3.6 + k * 1.1;
      if (x >= bx && x < bx + 1.0 && y <= 18.5 && y >= 18.5 - heights[k][b])
        return set(rgb, colours[k][0], colours[k][1], colours[k][2]), true;
    }
  return set(rgb, 250, 250, 250), true;
}

// A pipette from the top right to the bottom left: a dark bulb and stem, the tip in the colour.
tsampler eyedropper(double tip) {
  return [tip](double x, double y, double rgb[3]) {
    const double u = (x - (12 - y)) / std::sqrt(2.0);  // across the stem
    const double v = (x + (12 - y)) / std::sqrt(2.0);  // along it, 0 at the bottom-left corner
    if (v > 12.5 && v < 16.6 && std::fabs(u) < 2.3) return set(rgb, 40, 40, 48), true;
    if (v >= 5.5 && v <= 12.5 && std::fabs(u) < 1.2) return set(rgb, 70, 70, 80), true;
    if (v >= 1.0 && v < 5.5 && std::fabs(u) < 1.3) {
      if (std::fabs(u) > 0.8) return set(rgb, 20, 20, 20), true;
      return set(rgb, tip, tip, tip), true;
    }
    return false;
  };
}

// A dark triangle pointing up or down, its base 7 pixels wide.
tsampler arrow(bool up) {
  return [up](double x, double y, double rgb[3]) {
    const double h = up ? y - 2.0 : 7.0 - y;  // 0 at the point, 5 at the base
    if (h < 0 || h > 5 || std::fabs(x - 4.5) > h * 0.7) return false;
    return set(rgb, 30, 30, 36), true;
  };
}

// A dark tick: a short stroke down to the right, then a long one up to the right.
bool effect_tick(double x, double y, double rgb[3]) {
  const auto near = [&](double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) < 1.1;
  };
  if (!near(2, 6.5, 5, 9.5) && !near(5, 9.5, 10.5, 2.5)) return false;
  return set(rgb, 20, 20, 20), true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: adjust_pictures <output .cpp>\n");
    return 2;
  }
  struct tpicture {
    const char* name;
    int width, height;
    tsampler sampler;
  };
  const tpicture pictures[] = {{"histogram", 24, 24, histogram_icon},
                               {"black_point", 12, 12, eyedropper(0)},
                               {"grey_point", 12, 12, eyedropper(128)},
                               {"white_point", 12, 12, eyedropper(255)},
                               {"effect_up", 9, 9, arrow(true)},
                               {"effect_down", 9, 9, arrow(false)},
                               {"effect_enabled", 12, 12, effect_tick}};
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "// Drawn by scripts/generators/adjust_pictures.cpp at build time.\n");
  std::fprintf(out, "#include \"adjust/tones/adjust_pictures.h\"\n\nnamespace {\n");
  for (const tpicture& p : pictures) {
    const std::vector<uint8_t> pixels = draw_supersampled(p.width, p.height, p.sampler);
    std::fprintf(out, "const uint8_t %s_pixels[] = {", p.name);
    for (size_t k = 0; k < pixels.size(); ++k) std::fprintf(out, "%s%u,", k % 16 ? "" : "\n  ", pixels[k]);
    std::fprintf(out, "\n};\n");
  }
  std::fprintf(out, "}  // namespace\n\nconst tadjustpicturedata adjust_pictures[adjust_picture_count] = {\n");
  for (const tpicture& p : pictures) std::fprintf(out, "    {%d, %d, %s_pixels},\n", p.width, p.height, p.name);
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
