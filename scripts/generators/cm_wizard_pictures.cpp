// Generator of the colour-management wizard's pictures: a background with the devices the
// settings join (files, scanner, monitor, desktop and separations printers) and nine toggles laid
// over it, each a soft-edged capsule with an arrow, transparent outside its shape (the wizard
// tests the pointer against the alpha). Writes System/cmwizard0.bmp .. cmwizard9.bmp (32-bit BMP,
// B, G, R, A, rows bottom-up) and System/cmwizard.idx (one line "x y" per picture, relative to the
// picture area). Run by the build; usage: cm_wizard_pictures <System folder>.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "supersample.h"

namespace {

constexpr int background_width = 512, background_height = 378;

struct tpicture {
  int width, height;
  std::vector<uint8_t> rgba;  // rows from the top
};

// Samples a shape: cover(x, y, rgb) says whether the point is inside and gives its colour.
tpicture draw(int width, int height, const tsupersampler& cover) {
  return tpicture{width, height, draw_supersampled(width, height, cover)};
}

bool in_box(double x, double y, double x1, double y1, double x2, double y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

bool in_rounded(double x, double y, double x1, double y1, double x2, double y2, double r) {
  if (!in_box(x, y, x1, y1, x2, y2)) return false;
  const double cx = std::clamp(x, x1 + r, x2 - r), cy = std::clamp(y, y1 + r, y2 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The devices on the background: name position and box colour.
struct tdevice {
  double x1, y1, x2, y2;
  double rgb[3];
};
const tdevice devices[] = {
    {20, 40, 110, 150, {90, 120, 170}},    // files on disk
    {20, 190, 110, 270, {110, 150, 110}},  // scanner and camera
    {200, 120, 310, 230, {70, 70, 90}},    // monitor
    {400, 40, 492, 120, {170, 120, 80}},   // desktop printer
    {400, 180, 492, 260, {150, 90, 130}},  // separations printer
};

tpicture background() {
  return draw(background_width, background_height, [](double x, double y, double* rgb) {
    for (const tdevice& d : devices) {
      if (in_rounded(x, y, d.x1, d.y1, d.x2, d.y2, 8)) {
        const bool edge = !in_rounded(x, y, d.x1 + 2, d.y1 + 2, d.x2 - 2, d.y2 - 2, 6);
        for (int c = 0; c < 3; ++c) rgb[c] = edge ? d.rgb[c] * 0.6 : d.rgb[c];
        // The monitor's screen.
        if (&d == &devices[2] && in_box(x, y, d.x1 + 12, d.y1 + 12, d.x2 - 12, d.y2 - 30))
          rgb[0] = 150 + 80 * (x - d.x1) / (d.x2 - d.x1), rgb[1] = 190, rgb[2] = 230;
        return true;
      }
    }
    // A soft vertical gradient behind everything.
    const double t = y / background_height;
    rgb[0] = 236 - 30 * t, rgb[1] = 238 - 26 * t, rgb[2] = 244 - 16 * t;
    return true;
  });
}

// A toggle: a capsule of the colour with a white arrow pointing right (or left).
tpicture toggle(int width, int height, const double color[3], bool left) {
  return draw(width, height, [=](double x, double y, double* rgb) {
    const double r = height / 2.0;
    if (!in_rounded(x, y, 0.5, 0.5, width - 0.5, height - 0.5, r - 0.5)) return false;
    const bool rim = !in_rounded(x, y, 2.5, 2.5, width - 2.5, height - 2.5, r - 2.5);
    double ax = (x - width / 2.0) * (left ? -1 : 1), ay = y - height / 2.0;
    const bool shaft = ax > -width * 0.25 && ax < width * 0.12 && std::fabs(ay) < height * 0.09;
    const bool head = ax >= width * 0.12 && ax < width * 0.27 && std::fabs(ay) < (width * 0.27 - ax) * 0.9;
    for (int c = 0; c < 3; ++c) rgb[c] = rim ? color[c] * 0.55 : (shaft || head) ? 255 : color[c];
    return true;
  });
}

bool write_bmp(const std::string& path, const tpicture& p) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint32_t data = uint32_t(p.width) * p.height * 4, size = 54 + data;
  uint8_t h[54] = {'B', 'M'};
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(v >> (8 * i));
  };
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(p.width));
  put32(22, uint32_t(p.height));
  h[26] = 1;
  h[28] = 32;
  put32(34, data);
  put32(38, 2835);
  put32(42, 2835);
  bool ok = std::fwrite(h, 1, 54, f) == 54;
  std::vector<uint8_t> row(size_t(p.width) * 4);
  for (int y = p.height - 1; y >= 0 && ok; --y) {
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* s = &p.rgba[(size_t(y) * p.width + x) * 4];
      uint8_t* d = &row[size_t(x) * 4];
      d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  return std::fclose(f) == 0 && ok;
}

// The nine toggles: place, size, colour and arrow direction, in the wizard's order (opening,
// saving, acquiring, desktop printing, monitor compensation, separations printing, monitor as
// desktop printer, monitor as separations printer, desktop printer as separations printer).
struct ttoggle {
  int x, y, width, height;
  double rgb[3];
  bool left;
};
const ttoggle toggles[9] = {
    {122, 60, 70, 26, {60, 110, 200}, false},  {122, 110, 70, 26, {60, 110, 200}, true},
    {122, 215, 70, 26, {70, 160, 80}, false},  {320, 68, 70, 26, {220, 130, 50}, false},
    {220, 250, 70, 26, {110, 110, 140}, false}, {320, 208, 70, 26, {190, 80, 150}, false},
    {320, 290, 70, 26, {220, 130, 50}, true},  {400, 290, 70, 26, {190, 80, 150}, true},
    {430, 140, 46, 26, {160, 100, 120}, true}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cm_wizard_pictures <System folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::string index = "0 0\n";
  bool ok = write_bmp(folder + "/cmwizard0.bmp", background());
  for (int n = 0; n < 9 && ok; ++n) {
    const ttoggle& t = toggles[n];
    ok = write_bmp(folder + "/cmwizard" + std::to_string(n + 1) + ".bmp", toggle(t.width, t.height, t.rgb, t.left));
    index += std::to_string(t.x) + " " + std::to_string(t.y) + "\n";
  }
  FILE* f = ok ? std::fopen((folder + "/cmwizard.idx").c_str(), "w") : nullptr;
  if (!f) return 1;
  ok = std::fputs(index.c_str(), f) >= 0;
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
