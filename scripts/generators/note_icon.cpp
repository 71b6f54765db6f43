// Generator of the collapsed note's 25 x 28 icon: a pale yellow sheet with a folded top-right
// corner, a darker outline and three grey text lines, sampled 4 x 4 times a pixel for soft edges.
// Writes the red, green, blue, alpha bytes (rows from the top) as a C++ table that the image
// windows' overlays compile in. Run by the build; usage: note_icon <output .cpp>.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "supersample.h"

namespace {

constexpr int width = 25, height = 28;
constexpr double left = 2.0, top = 1.5, right = 22.5, bottom = 26.5, fold = 6.0, edge = 1.0;

// The colour and coverage of one sample point.
bool sample(double x, double y, double rgb[3]) {
  if (x < left || x > right || y < top || y > bottom) return false;
  // The corner cut off by the fold.
  if (x - (right - fold) > y - top) return false;
  const bool outline = x < left + edge || x > right - edge || y < top + edge || y > bottom - edge ||
                       (x - (right - fold)) > (y - top) - edge * 1.4;
  const bool flap = x > right - fold && y < top + fold;
  if (outline) {
    rgb[0] = 150, rgb[1] = 130, rgb[2] = 40;
  } else if (flap) {
    rgb[0] = 235, rgb[1] = 214, rgb[2] = 110;
  } else if ((y > 10.0 && y < 11.2) || (y > 14.5 && y < 15.7) || (y > 19.0 && y < 20.2 && x < 15.0)) {
    rgb[0] = 150, rgb[1] = 150, rgb[2] = 150;
  } else {
    rgb[0] = 255, rgb[1] = 242, rgb[2] = 160;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: note_icon <output .cpp>\n");
    return 2;
  }
  const std::vector<uint8_t> pixels = draw_supersampled(width, height, sample);
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "// Drawn by scripts/generators/note_icon.cpp at build time.\n");
  std::fprintf(out, "#include \"render/overlays/notes.h\"\n\n");
  std::fprintf(out, "const uint8_t note_icon_pixels[note_icon_width * note_icon_height * 4] = {");
  for (size_t k = 0; k < pixels.size(); ++k) std::fprintf(out, "%s%u,", k % 16 ? "" : "\n  ", pixels[k]);
  std::fprintf(out, "\n};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
