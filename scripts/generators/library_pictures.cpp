// Draws the shipped resource libraries that are pictures, all procedurally:
//   Brushes/*.gba    three animated brushes (a turning star and scattered bubbles in grey, colour
//                    leaves), each frame drawn with 4 x 4 samples a pixel
//   System/*.mix     three colour mixers of 128 x 128 (spectrum, pastels, earth)
//   Patterns/*.gtx   seamless patterns (bricks, checker, wood, waves, canvas, marble, tiles, stripes)
//                    with their 23 x 23 previews
//   Gradients/default.pal  the status bar's palette: 256 colours as raw red, green, blue triples
//                    (the 216 colours of a 6 x 6 x 6 cube, then 40 greys from black to white)
// Binary files are little-endian, written field by field. Usage: gen_library_pictures <program folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/resources/mixer_layout.h"
#include "library_files_out.h"

namespace {

constexpr double pi = 3.14159265358979323846;

struct tbytes {
  std::string out;
  void u8(int v) { out += static_cast<char>(v & 0xFF); }
  void le32(int64_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<int>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
  }
  // A length byte, the characters, and zeros up to capacity + 1 bytes.
  void counted_fixed(const std::string& text, size_t capacity) {
    const size_t n = std::min(text.size(), capacity);
    u8(static_cast<int>(n));
    out += text.substr(0, n);
    out.append(capacity - n, '\0');
  }
};


double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
int to_byte(double v) { return static_cast<int>(std::lround(clamp01(v) * 255)); }
double smooth(double t) { return t * t * (3 - 2 * t); }

// A repeatable pseudo-random value 0..1 for an integer lattice point.
double lattice(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

// Value noise that repeats every period cells, so patterns tile without seams.
double noise(double x, double y, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = smooth(x - x0), fy = smooth(y - y0);
  auto at = [&](int i, int j) { return lattice(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
  const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

// Noise of a few octaves over a picture of side `size`, period `cells` at the first octave.
double fractal(double x, double y, int size, int cells, int seed) {
  double sum = 0, weight = 0, amplitude = 1;
  for (int octave = 0; octave < 4; ++octave) {
    const int period = cells << octave;
    sum += amplitude * noise(x * period / size, y * period / size, period, seed + octave);
    weight += amplitude;
    amplitude /= 2;
  }
  return sum / weight;
}

// ---- Animated brushes ----

// Coverage of a shape given by inside(x, y) (pixel units, centre of the frame at 0, 0), sampled 4
// x 4 times a pixel.
std::vector<double> coverage(int width, int height, const std::function<bool(double, double)>& inside) {
  std::vector<double> c(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          hits += inside(x + (sx + 0.5) / 4 - width / 2.0, y + (sy + 0.5) / 4 - height / 2.0) ? 1 : 0;
      c[static_cast<size_t>(y) * width + x] = hits / 16.0;
    }
  return c;
}

// A five-pointed star: the reach grows from the inner radius between two points to the full radius
// at each point.
bool in_star(double x, double y, double radius, double turn) {
  const double sector = 2 * pi / 5;
  const double s = std::fmod(std::atan2(y, x) + turn + 4 * pi, sector) / sector;  // 0..1 across a sector
  const double inner = radius * 0.45;
  return std::hypot(x, y) <= inner + (radius - inner) * std::fabs(2 * s - 1);
}

struct tframe {
  std::vector<uint8_t> bytes;  // 1 or 4 bytes a pixel
};

// A greyscale frame: each coverage as a byte.
tframe grey_frame(const std::vector<double>& cover) {
  tframe frame;
  for (double v : cover) frame.bytes.push_back(static_cast<uint8_t>(to_byte(v)));
  return frame;
}

std::string gba_file(const std::string& name, int width, int height, int spacing, int appearance, bool colour,
                     const std::vector<tframe>& frames) {
  tbytes b;
  b.out = "Gav32_AnimBrush";
  b.u8(0);
  b.le32(width);
  b.le32(height);
  b.le32(static_cast<int64_t>(frames.size()));
  b.le32(spacing);
  b.le32(appearance);
  b.counted_fixed(name, 62);
  b.u8(colour ? 32 : 8);
  for (const tframe& f : frames) b.out.append(f.bytes.begin(), f.bytes.end());
  return b.out;
}

std::vector<tframe> star_frames() {
  std::vector<tframe> frames;
  for (int f = 0; f < 6; ++f) {
    const double turn = f * (2 * pi / 5) / 6;
    frames.push_back(grey_frame(coverage(32, 32, [turn](double x, double y) { return in_star(x, y, 15, turn); })));
  }
  return frames;
}

std::vector<tframe> bubble_frames() {
  std::vector<tframe> frames;
  for (int f = 0; f < 4; ++f) {
    std::vector<double> c(40 * 40, 0);
    for (int k = 0; k < 5; ++k) {
      const double cx = (lattice(k, f, 7) - 0.5) * 26, cy = (lattice(k, f, 8) - 0.5) * 26;
      const double r = 3 + lattice(k, f, 9) * 5;
      const std::vector<double> ring = coverage(40, 40, [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        return d <= r && d >= r - 1.6;
      });
      for (size_t i = 0; i < c.size(); ++i) c[i] = std::max(c[i], ring[i]);
    }
    frames.push_back(grey_frame(c));
  }
  return frames;
}

std::vector<tframe> leaf_frames() {
  std::vector<tframe> frames;
  for (int f = 0; f < 4; ++f) {
    const double turn = f * pi / 4;
    const double c = std::cos(turn), s = std::sin(turn);
    const std::vector<double> cover = coverage(32, 32, [=](double x, double y) {
      const double u = x * c + y * s, v = -x * s + y * c;  // along and across the leaf
      return (u * u) / (14.0 * 14.0) + (v * v) / (6.0 * 6.0) <= 1;
    });
    tframe frame;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const double u = (x - 16) * c + (y - 16) * s;
        const double shade = 0.5 + 0.5 * (u + 14) / 28;
        const double vein = std::fabs(-(x - 16) * s + (y - 16) * c) < 0.7 ? 0.25 : 0;
        frame.bytes.push_back(static_cast<uint8_t>(to_byte(0.15 + 0.3 * shade + vein)));
        frame.bytes.push_back(static_cast<uint8_t>(to_byte(0.35 + 0.45 * shade + vein)));
        frame.bytes.push_back(static_cast<uint8_t>(to_byte(0.1 + 0.1 * f / 3.0)));
        frame.bytes.push_back(static_cast<uint8_t>(255 - to_byte(cover[static_cast<size_t>(y) * 32 + x])));
      }
    frames.push_back(frame);
  }
  return frames;
}

// ---- Mixers ----

void hsv_to_rgb(double h, double s, double v, double& r, double& g, double& b) {
  h = std::fmod(h, 1.0) * 6;
  const int i = static_cast<int>(h);
  const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  r = table[i % 6][0];
  g = table[i % 6][1];
  b = table[i % 6][2];
}

std::string mix_file(const std::string& name, const std::function<void(int, int, double&, double&, double&)>& colour) {
  tbytes b;
  b.out = mix_header(name);
  for (int y = 0; y < mix_side; ++y)
    for (int x = 0; x < mix_side; ++x) {
      double r, g, bl;
      colour(x, y, r, g, bl);
      b.u8(to_byte(r));
      b.u8(to_byte(g));
      b.u8(to_byte(bl));
    }
  return b.out;
}

void spectrum(int x, int y, double& r, double& g, double& b) {
  hsv_to_rgb(x / 128.0, 1, 1, r, g, b);
  const double t = y / 127.0;  // white at the top, the pure hue in the middle, black at the bottom
  if (t < 0.5) {
    const double k = t * 2;
    r = 1 + (r - 1) * k, g = 1 + (g - 1) * k, b = 1 + (b - 1) * k;
  } else {
    const double k = 2 - t * 2;
    r *= k, g *= k, b *= k;
  }
}

void pastels(int x, int y, double& r, double& g, double& b) {
  hsv_to_rgb(x / 128.0 + 0.08 * std::sin(y / 20.0), 0.15 + 0.35 * y / 127.0, 1, r, g, b);
}

void earth(int x, int y, double& r, double& g, double& b) {
  const double n = fractal(x, y, 128, 4, 11), m = fractal(x, y, 128, 3, 23);
  r = 0.25 + 0.45 * n, g = 0.2 + 0.3 * n + 0.2 * m, b = 0.1 + 0.2 * m;
}

// ---- Patterns ----

struct tpattern {
  const char* file;
  const char* name;
  int width, height;
  std::function<void(int, int, double&, double&, double&)> colour;
};

void bricks(int x, int y, double& r, double& g, double& b) {
  const int row = y / 16, offset = row % 2 ? 16 : 0;
  const int bx = (x + offset) % 32, by = y % 16;
  const bool mortar = bx < 2 || by < 2;
  const double n = fractal(x, y, 128, 8, 3) * 0.25;
  const double tone = lattice(((x + offset) / 32) % 4, row, 5) * 0.15;
  if (mortar) r = g = b = 0.72 + n * 0.3;
  else r = 0.55 + tone + n, g = 0.22 + tone * 0.5 + n * 0.6, b = 0.16 + n * 0.5;
}

void checker(int x, int y, double& r, double& g, double& b) { r = g = b = ((x / 16 + y / 16) % 2) ? 0.85 : 0.35; }

void wood(int x, int y, double& r, double& g, double& b) {
  // Eight bands of grain down the tile, bent by noise; both repeat with the tile.
  const double grain = 0.5 + 0.5 * std::sin(2 * pi * (8.0 * y / 256 + fractal(x, y, 256, 4, 17) * 1.5));
  r = 0.55 + 0.2 * grain, g = 0.35 + 0.15 * grain, b = 0.18 + 0.08 * grain;
}

void waves(int x, int y, double& r, double& g, double& b) {
  const double v = 0.5 + 0.25 * std::sin(2 * pi * (x / 128.0 * 2 + 0.5 * std::sin(2 * pi * y / 128.0))) +
                   0.25 * std::sin(2 * pi * y / 32.0);
  r = 0.1 + 0.2 * v, g = 0.35 + 0.35 * v, b = 0.6 + 0.4 * v;
}

void canvas(int x, int y, double& r, double& g, double& b) {
  const bool over = ((x / 4) + (y / 4)) % 2 == 0;
  const double thread = over ? 0.5 + 0.5 * std::sin(pi * (x % 4) / 4.0) : 0.5 + 0.5 * std::sin(pi * (y % 4) / 4.0);
  const double n = fractal(x, y, 128, 16, 29) * 0.15;
  r = 0.78 + 0.12 * thread + n, g = 0.74 + 0.12 * thread + n, b = 0.64 + 0.1 * thread + n;
}

void marble(int x, int y, double& r, double& g, double& b) {
  const double t = fractal(x, y, 256, 4, 41);
  const double vein = std::pow(std::fabs(std::sin(2 * pi * (x / 256.0 + y / 256.0) + t * 8)), 0.3);
  r = 0.35 + 0.6 * vein, g = 0.37 + 0.58 * vein, b = 0.4 + 0.55 * vein;
}

void tiles(int x, int y, double& r, double& g, double& b) {
  const int tx = x % 32, ty = y % 32;
  const bool grout = tx < 2 || ty < 2;
  const double bevel = (tx < 5 || ty < 5) ? 0.1 : ((tx > 28 || ty > 28) ? -0.1 : 0);
  if (grout) r = g = b = 0.9;
  else r = 0.2 + bevel, g = 0.45 + bevel, b = 0.55 + bevel;
}

void stripes(int x, int y, double& r, double& g, double& b) {
  const bool dark = ((x + y) / 8) % 2 == 0;
  r = dark ? 0.8 : 0.98, g = dark ? 0.2 : 0.95, b = dark ? 0.25 : 0.9;
}

const tpattern patterns[] = {
    {"bricks.gtx", "Bricks", 128, 128, bricks}, {"checker.gtx", "Checker", 64, 64, checker},
    {"wood.gtx", "Wood", 256, 256, wood},       {"waves.gtx", "Waves", 128, 128, waves},
    {"canvas.gtx", "Canvas", 128, 128, canvas}, {"marble.gtx", "Marble", 256, 256, marble},
    {"tiles.gtx", "Tiles", 96, 96, tiles},      {"stripes.gtx", "Stripes", 64, 64, stripes},
};

// "GTX" 26, the preview's and the pattern's sizes, the name (with one byte after it that is not part
// of it: the pattern library drops the stored name's last character), the 23 x 23 preview (the
// pattern sampled at its nearest pixels, as the pattern plug-in samples it) and the pixels.
std::string gtx_file(const tpattern& p) {
  constexpr int preview = 23;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      double r, g, b;
      p.colour(x, y, r, g, b);
      pixels.push_back(static_cast<uint8_t>(to_byte(r)));
      pixels.push_back(static_cast<uint8_t>(to_byte(g)));
      pixels.push_back(static_cast<uint8_t>(to_byte(b)));
    }
  tbytes b;
  b.out.append("GTX", 3);
  b.u8(26);
  b.le32(preview);
  b.le32(preview);
  b.le32(p.width);
  b.le32(p.height);
  const std::string stored = std::string(p.name) + " (" + std::to_string(p.width) + "x" + std::to_string(p.height) + ")";
  b.u8(static_cast<int>(stored.size() + 1));
  b.out += stored;
  b.u8(0);
  for (int y = 0; y < preview; ++y)
    for (int x = 0; x < preview; ++x) {
      // The nearest pixel: round(x x width / 23), never a tie as 23 is prime, kept inside.
      const auto nearest = [](int s, int side) { return std::min((2 * s * side + preview) / (2 * preview), side - 1); };
      const size_t source = (static_cast<size_t>(nearest(y, p.height)) * p.width + nearest(x, p.width)) * 3;
      b.out.append(reinterpret_cast<const char*>(pixels.data() + source), 3);
    }
  b.out.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  return b.out;
}

// The shipped palette: every mix of six levels of red, green and blue, then a ramp of greys.
std::string palette_file() {
  std::string out;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        for (int level : {r, g, b}) out.push_back(static_cast<char>(level * 51));
  for (int i = 0; i < 40; ++i)
    for (int c = 0; c < 3; ++c) out.push_back(static_cast<char>(i * 255 / 39));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  if (!folder_argument(argc, argv, "program folder", root)) return 2;
  make_folders(root, {"Brushes", "System", "Patterns", "Gradients"});
  bool ok = write_file(root + "/Brushes/star.gba", gba_file("Turning star", 32, 32, 20, 2, false, star_frames())) &&
            write_file(root + "/Brushes/bubbles.gba", gba_file("Bubbles", 40, 40, 25, 1, false, bubble_frames())) &&
            write_file(root + "/Brushes/leaves.gba", gba_file("Leaves", 32, 32, 15, 3, true, leaf_frames())) &&
            write_file(root + "/System/spectrum.mix", mix_file("Spectrum", spectrum)) &&
            write_file(root + "/System/pastels.mix", mix_file("Pastels", pastels)) &&
            write_file(root + "/System/earth.mix", mix_file("Earth", earth)) &&
            write_file(root + "/Gradients/default.pal", palette_file());
  for (const tpattern& p : patterns) ok = ok && write_file(root + "/Patterns/" + p.file, gtx_file(p));
  return ok ? 0 : 1;
}
