// Generator of the built-in mouse cursors: draws every pointer shape procedurally (strokes, arcs and
// fills on a 32x32 grid of black, white and clear pixels), rings the black strokes with a one-pixel
// white outline so they stay visible on dark images, and writes the bitmaps in SDL's cursor bit
// format, with their hot spots, as a C++ table that the operating-system layer compiles in.
// Run by the build; usage: cursor_shapes <output .cpp>.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int side = 32;
constexpr int highest_shape = 34;
constexpr double pi = 3.14159265358979323846;

enum : uint8_t { clear = 0, black = 1, white = 2 };

// Pixel (x, y) is sampled at the point (x, y): shapes are described in the same coordinates as the
// hot spots, so a stroke along x = 15 lands exactly in column 15.
struct tpoint {
  double x, y;
};
tpoint operator+(tpoint a, tpoint b) { return {a.x + b.x, a.y + b.y}; }
tpoint operator-(tpoint a, tpoint b) { return {a.x - b.x, a.y - b.y}; }
tpoint operator*(tpoint a, double k) { return {a.x * k, a.y * k}; }

tpoint unit(double dx, double dy) {
  double l = std::sqrt(dx * dx + dy * dy);
  return {dx / l, dy / l};
}
tpoint perpendicular(tpoint d) { return {-d.y, d.x}; }

struct tregion {
  bool in[side][side] = {};
};
struct tcanvas {
  uint8_t px[side][side] = {};
};

void unite(tregion& r, const tregion& other) {
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) r.in[y][x] = r.in[y][x] || other.in[y][x];
}

double segment_distance(tpoint p, tpoint a, tpoint b) {
  tpoint ab = b - a, ap = p - a;
  double len2 = ab.x * ab.x + ab.y * ab.y;
  double t = len2 > 0 ? (ap.x * ab.x + ap.y * ab.y) / len2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  tpoint q = a + ab * t;
  return std::hypot(p.x - q.x, p.y - q.y);
}

// A stroke of the given half-width with round ends.
tregion capsule(tpoint a, tpoint b, double radius) {
  tregion r;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) r.in[y][x] = segment_distance({double(x), double(y)}, a, b) <= radius + 1e-9;
  return r;
}

// A filled polygon; points on its edges belong to it, so vertices at pixel positions are drawn.
tregion polygon(const std::vector<tpoint>& pts) {
  tregion r;
  size_t n = pts.size();
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      tpoint p{double(x), double(y)};
      bool inside = false;
      bool on_edge = false;
      for (size_t i = 0, j = n - 1; i < n; j = i++) {
        tpoint a = pts[i], b = pts[j];
        if (segment_distance(p, a, b) < 0.02) on_edge = true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
      }
      r.in[y][x] = inside || on_edge;
    }
  return r;
}

tregion disc(tpoint c, double radius) { return capsule(c, c, radius); }

// Pixels whose distance from the centre lies within [inner, outer] and whose direction lies between
// the two angles (degrees, clockwise on screen from the positive x axis).
tregion arc(tpoint c, double inner, double outer, double from_deg = 0, double to_deg = 360) {
  tregion r;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double dx = x - c.x, dy = y - c.y;
      double d = std::hypot(dx, dy);
      double a = std::atan2(dy, dx) * 180 / pi;
      if (a < 0) a += 360;
      r.in[y][x] = d >= inner - 1e-9 && d <= outer + 1e-9 && a >= from_deg - 1e-9 && a <= to_deg + 1e-9;
    }
  return r;
}

// A one-pixel line that steps diagonally where it must (no doubled corners).
tregion line(int x0, int y0, int x1, int y1) {
  tregion r;
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (x0 >= 0 && x0 < side && y0 >= 0 && y0 < side) r.in[y0][x0] = true;
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
  return r;
}

// A solid triangular arrow head whose tip lies at tip and which points along dir.
tregion arrow_head(tpoint tip, tpoint dir, double length, double half_width) {
  tpoint base = tip - dir * length;
  tpoint side_step = perpendicular(dir) * half_width;
  return polygon({tip, base + side_step, base - side_step});
}

// A straight shaft between two tips with a head at each end.
tregion double_arrow(tpoint a, tpoint b, double head_length, double head_half_width) {
  tpoint dir = unit(b.x - a.x, b.y - a.y);
  tregion r = capsule(a, b, 0.5);
  unite(r, arrow_head(a, dir * -1, head_length, head_half_width));
  unite(r, arrow_head(b, dir, head_length, head_half_width));
  return r;
}

// Four heads around a centre, arms of the given length measured to the tips.
tregion four_way_arrow(tpoint c, double arm, double head) {
  tregion r = double_arrow({c.x - arm, c.y}, {c.x + arm, c.y}, head, head);
  unite(r, double_arrow({c.x, c.y - arm}, {c.x, c.y + arm}, head, head));
  return r;
}

void fill(tcanvas& cv, const tregion& r, uint8_t ink) {
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (r.in[y][x]) cv.px[y][x] = ink;
}

// A solid shape drawn as the outline of a sheet: white inside, a black rim wherever a pixel of the
// shape touches the outside along a row or a column.
void fill_rimmed(tcanvas& cv, const tregion& r) {
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      if (!r.in[y][x]) continue;
      auto outside = [&](int xx, int yy) {
        return xx < 0 || yy < 0 || xx >= side || yy >= side || !r.in[yy][xx];
      };
      bool rim = outside(x - 1, y) || outside(x + 1, y) || outside(x, y - 1) || outside(x, y + 1);
      cv.px[y][x] = rim ? black : white;
    }
}

// The white ring that keeps black strokes readable on black: every clear pixel that touches black,
// diagonally included.
void outline(tcanvas& cv) {
  tcanvas out = cv;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      if (cv.px[y][x] != clear) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < side && yy < side && cv.px[yy][xx] == black) out.px[y][x] = white;
        }
    }
  cv = out;
}

// Mirrors the square 0..extent in x and/or y; the rotation arrows are one drawing turned to each corner.
tcanvas mirrored(const tcanvas& cv, int extent, bool in_x, bool in_y) {
  tcanvas out;
  for (int y = 0; y <= extent; ++y)
    for (int x = 0; x <= extent; ++x)
      out.px[in_y ? extent - y : y][in_x ? extent - x : x] = cv.px[y][x];
  return out;
}

// ---- The shapes -------------------------------------------------------------------------------

void draw_text_beam(tcanvas& cv) {
  fill(cv, line(15, 8, 15, 24), black);
  for (int y : {7, 25}) {
    fill(cv, line(12, y, 14, y), black);
    fill(cv, line(16, y, 18, y), black);
  }
}

void draw_hourglass(tcanvas& cv) {
  fill(cv, polygon({{8, 5}, {24, 5}, {24, 6}, {8, 6}}), black);
  fill(cv, polygon({{8, 26}, {24, 26}, {24, 27}, {8, 27}}), black);
  fill_rimmed(cv, polygon({{9, 7}, {23, 7}, {23, 9}, {17, 15}, {17, 17}, {23, 23}, {23, 25}, {9, 25}, {9, 23},
                           {15, 17}, {15, 15}, {9, 9}}));
  // Sand running from the upper bulb into a pile in the lower one.
  fill(cv, polygon({{12, 11}, {20, 11}, {16, 15}}), black);
  fill(cv, line(16, 16, 16, 20), black);
  fill(cv, polygon({{11, 24}, {21, 24}, {16, 20}}), black);
}

void draw_cross_hair(tcanvas& cv) {
  // The arms stop short of the hot spot so the pixel being aimed at stays visible; a dot marks it.
  fill(cv, line(4, 16, 11, 16), black);
  fill(cv, line(19, 16, 26, 16), black);
  fill(cv, line(15, 5, 15, 12), black);
  fill(cv, line(15, 20, 15, 27), black);
  fill(cv, line(15, 16, 15, 16), black);
}

void draw_move(tcanvas& cv) { fill(cv, four_way_arrow({15, 15}, 10, 4), black); }
void draw_size_horizontal(tcanvas& cv) { fill(cv, double_arrow({5, 15}, {25, 15}, 4, 4), black); }
void draw_size_vertical(tcanvas& cv) { fill(cv, double_arrow({15, 5}, {15, 25}, 4, 4), black); }
void draw_size_rising(tcanvas& cv) { fill(cv, double_arrow({8, 22}, {22, 8}, 4.3, 4.3), black); }
void draw_size_falling(tcanvas& cv) { fill(cv, double_arrow({8, 8}, {22, 22}, 4.3, 4.3), black); }

// A vertical finger of four pixels' width from its tip axis point down to base_y.
tregion finger(double axis_x, double tip_y, double base_y) {
  return capsule({axis_x, tip_y}, {axis_x, base_y}, 1.6);
}

void draw_open_hand(tcanvas& cv) {
  tregion hand = polygon({{7, 13}, {25, 13}, {25, 21}, {21, 26}, {11, 26}, {7, 22}});
  unite(hand, finger(8.5, 7, 16));
  unite(hand, finger(13.5, 5, 16));
  unite(hand, finger(18.5, 6, 16));
  unite(hand, finger(23.5, 9, 16));
  unite(hand, capsule({8, 21}, {3, 15}, 1.6));
  fill_rimmed(cv, hand);
}

void draw_pointing_hand(tcanvas& cv) {
  tregion hand = capsule({15, 10}, {15, 21}, 2.1);
  unite(hand, polygon({{13, 19}, {26, 19}, {28, 21}, {28, 26}, {25, 30}, {15, 30}, {12, 27}, {12, 22}}));
  // Three curled fingers to the right of the pointing one, each showing its knuckle.
  unite(hand, capsule({19.5, 18}, {19.5, 22}, 1.6));
  unite(hand, capsule({22.5, 19}, {22.5, 22}, 1.6));
  unite(hand, capsule({25.5, 20}, {25.5, 22}, 1.6));
  // The thumb, folded along the side of the pointing finger.
  unite(hand, capsule({12, 24}, {8, 20}, 1.6));
  fill_rimmed(cv, hand);
  fill(cv, line(21, 19, 21, 21), black);
  fill(cv, line(24, 20, 24, 22), black);
}

// Program arrow: a slim black arrow with its tip in the top left corner.
tregion program_arrow() {
  return polygon({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}});
}

void draw_program_arrow(tcanvas& cv) { fill(cv, program_arrow(), black); }

void draw_move_tool(tcanvas& cv) {
  fill(cv, program_arrow(), black);
  fill(cv, four_way_arrow({21, 21}, 6, 3), black);
}

void draw_pipette(tcanvas& cv) {
  tpoint tip{9, 22};
  tpoint u = unit(1, -1), p = perpendicular(u);
  // Glass tube, ending in a point at the hot spot.
  fill_rimmed(cv, polygon({tip, tip + u * 3 + p * 1.6, tip + u * 10 + p * 1.6, tip + u * 10 - p * 1.6,
                           tip + u * 3 - p * 1.6}));
  // Collar and rubber bulb.
  tpoint collar = tip + u * 10.5;
  fill(cv, capsule(collar + p * 3.2, collar - p * 3.2, 1.0), black);
  fill(cv, capsule(tip + u * 13, tip + u * 17.5, 2.7), black);
}

void draw_magnifier(tcanvas& cv, bool plus) {
  fill(cv, disc({5, 5}, 3.6), white);
  fill(cv, arc({5, 5}, 3.6, 5.4), black);
  fill(cv, capsule({9.5, 9.5}, {15, 15}, 1.8), black);
  fill(cv, line(3, 5, 7, 5), black);
  if (plus) fill(cv, line(5, 3, 5, 7), black);
}
void draw_zoom_in(tcanvas& cv) { draw_magnifier(cv, true); }
void draw_zoom_out(tcanvas& cv) { draw_magnifier(cv, false); }

void draw_pen(tcanvas& cv) {
  tpoint tip{3, 4};
  tpoint u = unit(1, 1), p = perpendicular(u);
  tpoint cone = tip + u * 6, end = tip + u * 29;
  fill_rimmed(cv, polygon({tip, cone + p * 2.4, end + p * 2.4, end - p * 2.4, cone - p * 2.4}));
  fill(cv, capsule(tip, tip + u * 1.5, 0.7), black);                        // the writing point
  fill(cv, capsule(cone + p * 2.4, cone - p * 2.4, 0.6), black);            // where the cone meets the barrel
  fill(cv, polygon({end - u * 4 + p * 2.4, end + p * 2.4, end - p * 2.4, end - u * 4 - p * 2.4}), black);
}

void draw_brush(tcanvas& cv) {
  tpoint tip{9, 24};
  tpoint u = unit(1, -1), p = perpendicular(u);
  // Bristles: a flame-shaped tuft ending in a point.
  fill(cv, polygon({tip, tip + u * 2 + p * 1.2, tip + u * 5 + p * 2.4, tip + u * 8 + p * 2.6,
                    tip + u * 8 - p * 2.6, tip + u * 5 - p * 2.4, tip + u * 2 - p * 1.2}),
       black);
  // Metal ferrule, then the handle.
  fill_rimmed(cv, polygon({tip + u * 9 + p * 2.6, tip + u * 13 + p * 2.2, tip + u * 13 - p * 2.2,
                           tip + u * 9 - p * 2.6}));
  fill_rimmed(cv, capsule(tip + u * 15, tip + u * 25, 1.6));
  fill(cv, capsule(tip + u * 14 + p * 2, tip + u * 14 - p * 2, 0.6), black);
}

void draw_airbrush(tcanvas& cv) {
  tpoint tip{7, 22};
  tpoint u = unit(1, -1), p = perpendicular(u);  // p points down and to the right
  fill(cv, polygon({tip, tip + u * 5 + p * 1.8, tip + u * 5 - p * 1.8}), black);  // nozzle
  fill_rimmed(cv, capsule(tip + u * 6.5, tip + u * 19, 2.4));                    // body
  fill(cv, capsule(tip + u * 18.5 + p * 2.4, tip + u * 18.5 - p * 2.4, 0.6), black);
  // The paint bottle hangs below the body on a short neck.
  tpoint neck = tip + u * 13;
  double bx = std::floor(neck.x + 0.5);
  fill(cv, line(int(bx), int(neck.y) + 3, int(bx), 20), black);
  fill_rimmed(cv, polygon({{bx - 1, 20}, {bx + 1, 20}, {bx + 3, 22}, {bx + 3, 28}, {bx - 3, 28}, {bx - 3, 22}}));
  fill(cv, capsule(tip + u * 11 - p * 2.4, tip + u * 12.5 - p * 5, 0.7), black);  // trigger
}

// Curved double arrow at the upper left corner of the square 0..14; the other corners mirror it.
void draw_rotation_upper_left(tcanvas& cv) {
  tpoint c{10.5, 10.5};
  const double r = 6.5, first = 180, last = 270;
  fill(cv, arc(c, r - 0.5, r + 0.5, first, last), black);
  for (double deg : {first, last}) {
    double a = deg * pi / 180;
    tpoint end = c + tpoint{std::cos(a), std::sin(a)} * r;
    tpoint along = tpoint{-std::sin(a), std::cos(a)} * (deg == first ? -1.0 : 1.0);
    fill(cv, arrow_head(end + along * 3, along, 3.5, 3.2), black);
  }
}

void draw_rotation(tcanvas& cv, bool right, bool lower) {
  tcanvas ul;
  draw_rotation_upper_left(ul);
  cv = mirrored(ul, 14, right, lower);
}
void draw_rotation_ul(tcanvas& cv) { draw_rotation(cv, false, false); }
void draw_rotation_ll(tcanvas& cv) { draw_rotation(cv, false, true); }
void draw_rotation_ur(tcanvas& cv) { draw_rotation(cv, true, false); }
void draw_rotation_lr(tcanvas& cv) { draw_rotation(cv, true, true); }

// The pen nib of the path tool, point at (9, 5), with room at its lower right for a small sign.
void draw_nib(tcanvas& cv) {
  fill_rimmed(cv, polygon({{9, 5}, {13, 11}, {13, 16}, {11, 19}, {7, 19}, {5, 16}, {5, 11}}));
  fill(cv, line(9, 5, 9, 13), black);
  fill(cv, disc({9, 14}, 1.0), black);
  fill(cv, polygon({{6, 20}, {12, 20}, {12, 22}, {6, 22}}), black);
}
constexpr tpoint sign_centre{20, 19};
void draw_nib_delete(tcanvas& cv) {
  draw_nib(cv);
  fill(cv, line(18, 17, 22, 21), black);
  fill(cv, line(18, 21, 22, 17), black);
}
void draw_nib_add(tcanvas& cv) {
  draw_nib(cv);
  fill(cv, line(17, 19, 23, 19), black);
  fill(cv, line(20, 16, 20, 22), black);
}
void draw_nib_remove(tcanvas& cv) {
  draw_nib(cv);
  fill(cv, line(17, 19, 23, 19), black);
}
void draw_nib_close(tcanvas& cv) {
  draw_nib(cv);
  fill(cv, arc(sign_centre, 2.5, 3.4), black);
}

struct tshapedef {
  int number;
  int hot_x, hot_y;
  void (*draw)(tcanvas&);
};

// Shape 1 is the system's own arrow and numbers missing here have no bitmap.
const tshapedef shape_defs[] = {
    {2, 15, 16, draw_text_beam},       {3, 16, 16, draw_hourglass},       {5, 15, 16, draw_cross_hair},
    {8, 15, 15, draw_move},            {9, 15, 15, draw_size_horizontal}, {10, 15, 15, draw_size_vertical},
    {11, 15, 15, draw_size_rising},    {12, 15, 15, draw_size_falling},   {13, 15, 16, draw_open_hand},
    {14, 0, 0, draw_move_tool},        {15, 9, 22, draw_pipette},         {16, 5, 5, draw_zoom_in},
    {17, 5, 5, draw_zoom_out},         {20, 15, 9, draw_pointing_hand},   {21, 3, 4, draw_pen},
    {23, 9, 24, draw_brush},           {24, 0, 0, draw_program_arrow},    {25, 7, 22, draw_airbrush},
    {26, 5, 5, draw_rotation_ul},      {27, 5, 9, draw_rotation_ll},      {28, 9, 5, draw_rotation_ur},
    {29, 9, 9, draw_rotation_lr},      {30, 9, 5, draw_nib},              {31, 9, 5, draw_nib_delete},
    {32, 9, 5, draw_nib_add},          {33, 9, 5, draw_nib_remove},       {34, 9, 5, draw_nib_close},
};

// SDL's layout: rows of four bytes, leftmost pixel in the highest bit; black is data 1 mask 1,
// white data 0 mask 1, clear 0 0.
void encode(const tcanvas& cv, uint8_t data[128], uint8_t mask[128]) {
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      int byte = y * (side / 8) + x / 8;
      uint8_t bit = uint8_t(0x80 >> (x % 8));
      if (cv.px[y][x] == black) data[byte] |= bit;
      if (cv.px[y][x] != clear) mask[byte] |= bit;
    }
}

void put_bytes(std::string& out, const uint8_t* bytes) {
  out += "{";
  for (int i = 0; i < 128; ++i) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%s0x%02x", i == 0 ? "" : (i % 16 == 0 ? ",\n   " : ","), bytes[i]);
    out += hex;
  }
  out += "}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cursor_shapes <output .cpp>\n");
    return 2;
  }
  std::string out =
      "// Generated at build time by scripts/generators/cursor_shapes.cpp; edit the generator, not this file.\n"
      "#include \"os/cursor_shapes.h\"\n\n"
      "const tcursorshape cursor_shapes[highest_cursor_shape + 1] = {\n";
  for (int n = 0; n <= highest_shape; ++n) {
    const tshapedef* def = nullptr;
    for (const tshapedef& d : shape_defs)
      if (d.number == n) def = &d;
    uint8_t data[128] = {}, mask[128] = {};
    int hx = 0, hy = 0;
    if (def) {
      tcanvas cv;
      def->draw(cv);
      outline(cv);
      encode(cv, data, mask);
      hx = def->hot_x;
      hy = def->hot_y;
    }
    char head[96];
    std::snprintf(head, sizeof head, "  // %d\n  {%s, %d, %d,\n   ", n, def ? "true" : "false", hx, hy);
    out += head;
    put_bytes(out, data);
    out += ",\n   ";
    put_bytes(out, mask);
    out += "},\n";
  }
  out += "};\n";

  std::string tmp = std::string(argv[1]) + ".tmp";
  FILE* fp = std::fopen(tmp.c_str(), "wb");
  if (!fp) return 1;
  bool ok = std::fwrite(out.data(), 1, out.size(), fp) == out.size();
  ok = (std::fclose(fp) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), argv[1]) != 0) {
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
