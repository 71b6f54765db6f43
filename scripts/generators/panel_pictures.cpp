// Generator of the tool panels' built-in pictures: the Tools window's logo, one 24x24 picture per
// tool and per tool variant, the colour-well and edit-target buttons, the web toggles and the info
// bar's 16x16 field and file icons. Everything is drawn procedurally from lines, boxes and circles
// on a grid of 2-bit-per-channel colour codes and written in the program's stored picture form
// (3 signature bytes, u16 width, u16 height, kind 8, int32 transparent code, one code a pixel) as a
// C++ table that the panels library compiles in. Run by the build; usage: panel_pictures <out.cpp>.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Colour codes: red bits 0-1, green 2-3, blue 4-5; level n is 64 n + 63.
constexpr uint8_t code(int r, int g, int b) { return static_cast<uint8_t>(r | g << 2 | b << 4); }
constexpr uint8_t clear = code(3, 0, 3);
constexpr uint8_t ink = code(0, 0, 0);
constexpr uint8_t white = code(3, 3, 3);
constexpr uint8_t grey = code(2, 2, 2);
constexpr uint8_t dark = code(1, 1, 1);
constexpr uint8_t red = code(3, 0, 0);
constexpr uint8_t blue = code(0, 1, 3);
constexpr uint8_t green = code(0, 2, 0);
constexpr uint8_t yellow = code(3, 3, 0);
constexpr uint8_t cyan = code(0, 3, 3);
constexpr uint8_t brown = code(2, 1, 0);

struct tpicture {
  std::string name;
  int w, h;
  std::vector<uint8_t> px;
  tpicture(std::string n, int width, int height) : name(std::move(n)), w(width), h(height), px(size_t(width * height), clear) {}
  void set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = c;
  }
  void box(int x1, int y1, int x2, int y2, uint8_t c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) set(x, y, c);
  }
  void frame(int x1, int y1, int x2, int y2, uint8_t c) {
    for (int x = x1; x <= x2; ++x) set(x, y1, c), set(x, y2, c);
    for (int y = y1; y <= y2; ++y) set(x1, y, c), set(x2, y, c);
  }
  // A stroke of the given width from (x1, y1) to (x2, y2), sampled at pixel centres.
  void line(double x1, double y1, double x2, double y2, uint8_t c, double width = 1) {
    const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double t = len2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        if (std::hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= width / 2 + 0.01) set(x, y, c);
      }
  }
  void ellipse(double cx, double cy, double rx, double ry, uint8_t c, bool filled) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
        if (filled ? d <= 1.0 : std::fabs(d - 1.0) * std::min(rx, ry) <= 0.6) set(x, y, c);
      }
  }
  void dots(int x, int y, int count, uint8_t c) {
    for (int i = 0; i < count; ++i) set(x + 2 * i, y, c);
  }
};

std::vector<tpicture> pictures;

tpicture& add(const std::string& name, int w, int h) {
  pictures.emplace_back(name, w, h);
  return pictures.back();
}

// ---- The tools ----

void marquee(tpicture& p, bool round) {
  if (round) {
    for (int a = 0; a < 360; a += 20) {
      const double r = a * 3.14159265358979 / 180;
      p.set(int(12 + 8 * std::cos(r)), int(12 + 7 * std::sin(r)), ink);
    }
  } else {
    for (int x = 4; x <= 20; x += 2) p.set(x, 5, ink), p.set(x, 19, ink);
    for (int y = 5; y <= 19; y += 2) p.set(4, y, ink), p.set(20, y, ink);
  }
}

void arrow(tpicture& p, int x, int y) {
  p.line(x, y, x, y + 12, ink, 1.5);
  p.line(x, y, x + 8, y + 8, ink, 1.5);
  p.line(x, y + 12, x + 8, y + 8, ink, 1);
  p.box(x + 1, y + 4, x + 3, y + 8, white);
}

void brush_tip(tpicture& p, uint8_t handle) {
  p.line(18, 4, 9, 14, handle, 3);
  p.ellipse(7, 17, 3, 3, ink, true);
}

// The shape-drawing tools' variants: plain, with the brush, with a brush effect, as a vector.
void mark_variant(tpicture& p, int variant) {
  switch (variant) {
    case 2: p.ellipse(19, 19, 3, 3, blue, true); break;
    case 3: p.line(16, 16, 22, 22, red, 2), p.line(22, 16, 16, 22, red, 2); break;
    case 4: p.box(17, 17, 19, 19, ink), p.box(20, 20, 22, 22, white), p.frame(20, 20, 22, 22, ink); break;
    default: break;
  }
}

void draw_tool(tpicture& p, int tool, int variant) {
  switch (tool) {
    case 1:
      arrow(p, 5, 3);
      p.line(14, 16, 20, 16, ink), p.line(17, 13, 17, 19, ink);
      break;
    case 2:
      arrow(p, 7, 4);
      if (variant == 2) p.box(15, 15, 18, 18, blue);
      if (variant == 3) p.line(13, 20, 21, 12, blue, 1.5), p.box(12, 19, 14, 21, ink);
      break;
    case 3:
      if (variant == 2) marquee(p, true);
      else if (variant == 4) p.line(3, 12, 21, 12, ink), p.line(3, 10, 3, 14, ink), p.line(21, 10, 21, 14, ink);
      else if (variant == 5) p.line(12, 3, 12, 21, ink), p.line(10, 3, 14, 3, ink), p.line(10, 21, 14, 21, ink);
      else if (variant == 7) p.ellipse(12, 10, 8, 6, ink, false), p.line(6, 14, 8, 21, ink);
      else if (variant == 8) p.line(4, 18, 9, 4, ink), p.line(9, 4, 20, 9, ink), p.line(20, 9, 14, 20, ink), p.line(14, 20, 4, 18, ink);
      else marquee(p, false);
      break;
    case 4:
      p.line(4, 20, 15, 9, dark, 2.5);
      p.line(17, 3, 17, 9, yellow), p.line(14, 6, 20, 6, yellow), p.line(15, 4, 19, 8, yellow), p.line(19, 4, 15, 8, yellow);
      break;
    case 5:
      p.box(9, 3, 15, 9, brown), p.box(11, 10, 13, 14, brown), p.box(5, 15, 19, 19, dark), p.line(5, 20, 19, 20, red);
      break;
    case 6:
      if (variant == 2) p.line(6, 4, 18, 4, ink), p.line(18, 4, 21, 20, ink), p.line(21, 20, 3, 20, ink), p.line(3, 20, 6, 4, ink);
      else if (variant == 3) p.line(7, 2, 7, 17, ink, 2), p.line(7, 17, 22, 17, ink, 2), p.line(2, 7, 17, 7, ink, 2), p.line(17, 7, 17, 22, ink, 2);
      else p.frame(5, 5, 19, 19, ink), p.box(4, 4, 6, 6, blue), p.box(18, 18, 20, 20, blue), p.box(18, 4, 20, 6, blue), p.box(4, 18, 6, 20, blue);
      break;
    case 7:
      p.box(8, 8, 14, 20, grey), p.frame(8, 8, 14, 20, ink), p.line(11, 8, 11, 4, ink), p.line(11, 4, 18, 4, ink);
      for (int i = 0; i < 6; ++i) p.set(17 + i % 3 * 2, 7 + i / 3 * 2, ink);
      break;
    case 8: brush_tip(p, brown); break;
    case 9: p.line(6, 16, 15, 7, ink, 7), p.line(6, 16, 15, 7, white, 5), p.line(4, 21, 21, 21, grey); break;
    case 10:
      brush_tip(p, blue);
      if (variant == 1) p.ellipse(17, 17, 4, 4, grey, true);
      else if (variant == 2) p.line(14, 20, 22, 20, ink), p.line(18, 16, 18, 22, ink);
      else if (variant == 3) p.ellipse(18, 18, 4, 4, cyan, false);
      else if (variant == 5) p.line(14, 14, 22, 22, red, 2);
      else if (variant == 6) p.ellipse(18, 18, 4, 3, yellow, true);
      else if (variant == 24) p.box(15, 15, 21, 21, green);
      else p.dots(14, 20, 4, red);
      break;
    case 11:
      p.box(7, 9, 13, 21, red), p.box(8, 5, 12, 8, grey);
      for (int i = 0; i < 9; ++i) p.set(16 + i % 3 * 2, 3 + i / 3 * 2, ink);
      break;
    case 12:
      p.line(5, 10, 12, 3, ink, 1.5), p.line(12, 3, 19, 10, ink, 1.5), p.line(19, 10, 12, 17, ink, 1.5), p.line(12, 17, 5, 10, ink, 1.5);
      p.box(19, 12, 21, 20, blue);
      break;
    case 13:
      if (variant == 2) p.line(5, 19, 15, 9, ink, 2), p.box(15, 4, 20, 9, dark);
      else if (variant == 3) p.line(5, 19, 15, 9, ink, 2), p.box(15, 4, 20, 9, dark), p.dots(14, 20, 4, red);
      else if (variant == 4) {
        p.line(3, 17, 21, 8, ink, 3), p.line(3, 17, 21, 8, yellow, 1);
      } else {
        p.ellipse(12, 14, 6, 6, white, true), p.ellipse(12, 14, 6, 6, ink, false);
        for (int i = 0; i < 4; ++i) p.line(7 + 3 * i, 4, 7 + 3 * i, 12, ink, 2);
      }
      break;
    case 14: p.ellipse(10, 10, 6, 6, ink, false), p.line(14, 14, 21, 21, ink, 3), p.line(7, 10, 13, 10, ink), p.line(10, 7, 10, 13, ink); break;
    case 15:
      if (variant == 2) {
        for (int r = 9; r > 0; r -= 3) p.ellipse(12, 12, r, r, r > 6 ? dark : (r > 3 ? grey : white), true);
      } else if (variant == 3) {
        p.box(3, 3, 21, 21, dark), p.box(7, 7, 17, 17, grey), p.box(10, 10, 14, 14, white);
      } else if (variant == 4) {
        p.box(3, 3, 21, 21, grey), p.line(12, 12, 21, 3, white, 3), p.line(12, 12, 3, 21, dark, 3);
      } else {
        for (int x = 3; x <= 21; ++x) p.line(x, 4, x, 20, x < 9 ? dark : (x < 15 ? grey : white));
      }
      p.frame(2, 2, 22, 22, ink);
      break;
    case 16: p.line(5, 4, 19, 4, ink, 3), p.line(12, 4, 12, 20, ink, 3), p.line(9, 20, 15, 20, ink); break;
    case 17: p.ellipse(12, 20, 9, 14, ink, false), p.box(1, 19, 23, 23, clear), p.box(2, 18, 4, 20, blue), p.box(20, 18, 22, 20, blue); mark_variant(p, variant); break;
    case 18: p.line(3, 20, 20, 3, ink, 2); mark_variant(p, variant); break;
    case 19: p.ellipse(11, 11, 8, 6, ink, false); mark_variant(p, variant); break;
    case 20: p.frame(3, 5, 19, 17, ink), p.frame(4, 6, 18, 16, ink); mark_variant(p, variant); break;
    case 21:
      p.line(12, 3, 15, 9, ink), p.line(15, 9, 21, 9, ink), p.line(21, 9, 16, 13, ink), p.line(16, 13, 18, 20, ink);
      p.line(18, 20, 12, 16, ink), p.line(12, 16, 6, 20, ink), p.line(6, 20, 8, 13, ink), p.line(8, 13, 3, 9, ink);
      p.line(3, 9, 9, 9, ink), p.line(9, 9, 12, 3, ink);
      mark_variant(p, variant);
      break;
    case 22: p.line(4, 10, 12, 3, ink), p.line(12, 3, 20, 10, ink), p.line(20, 10, 16, 19, ink), p.line(16, 19, 8, 19, ink), p.line(8, 19, 4, 10, ink); mark_variant(p, variant); break;
    case 23: p.box(4, 4, 19, 19, yellow), p.frame(4, 4, 19, 19, ink), p.box(4, 4, 19, 7, brown), p.line(7, 11, 16, 11, ink), p.line(7, 14, 14, 14, ink); break;
    case 24: p.ellipse(12, 12, 9, 9, blue, true), p.ellipse(12, 12, 9, 9, ink, false), p.line(3, 12, 21, 12, white), p.line(12, 3, 12, 21, white), p.ellipse(12, 12, 4, 9, white, false); break;
    case 25:
      if (variant == 2) arrow(p, 12, 8);
      p.line(9, 3, 5, 21, ink, 2), p.line(3, 9, 21, 9, ink, 1);
      break;
    case 26:
      if (variant == 2) p.frame(4, 6, 20, 18, blue);
      else if (variant == 3) p.ellipse(12, 12, 8, 7, blue, false);
      else if (variant == 4) p.line(4, 18, 9, 4, blue), p.line(9, 4, 20, 9, blue), p.line(20, 9, 14, 20, blue), p.line(14, 20, 4, 18, blue);
      else arrow(p, 6, 4), p.frame(14, 14, 21, 21, blue);
      break;
    default: break;
  }
}

// The variant values that have a picture of their own, per tool; a tool without a list has one
// picture.
std::vector<int> picture_variants(int tool) {
  switch (tool) {
    case 2: case 6: case 17: return {1, 2, 3};
    case 3: return {1, 2, 4, 5, 7, 8};
    case 10: return {1, 2, 3, 5, 6, 24};
    case 13: case 15: case 18: case 19: case 20: case 21: case 22: case 26: return {1, 2, 3, 4};
    case 25: return {1, 2};
    default: return {};
  }
}

void draw_tools() {
  for (int tool = 1; tool <= 26; ++tool) {
    draw_tool(add("tool_" + std::to_string(tool), 24, 24), tool, tool == 10 ? 0 : 1);
    for (int v : picture_variants(tool))
      draw_tool(add("tool_" + std::to_string(tool) + "_" + std::to_string(v), 24, 24), tool, v);
  }
}

// ---- The Tools window's other pictures ----

void draw_window_pictures() {
  tpicture& logo = add("logo", 48, 25);
  logo.box(0, 0, 47, 24, dark);
  logo.ellipse(12, 12, 9, 9, yellow, true);
  logo.ellipse(12, 12, 5, 5, red, true);
  logo.line(24, 6, 44, 6, white, 2), logo.line(24, 12, 40, 12, grey, 2), logo.line(24, 18, 44, 18, white, 2);

  // The tip of the day's light bulb: glass with a filament, a screw base and a few rays.
  tpicture& tip = add("tip", 64, 68);
  for (double a : {-2.4, -1.9, -1.25, -0.6, -0.15}) {
    const double c = std::cos(a), s = std::sin(a);
    tip.line(32 + 25 * c, 26 + 25 * s, 32 + 30 * c, 26 + 30 * s, yellow, 2);
  }
  tip.ellipse(32, 26, 17, 17, yellow, true);
  tip.ellipse(32, 26, 17, 17, ink, false);
  tip.box(25, 40, 39, 44, yellow);
  tip.line(27, 30, 30, 22, brown, 1.5), tip.line(30, 22, 34, 30, brown, 1.5), tip.line(34, 30, 37, 22, brown, 1.5);
  tip.line(28, 30, 28, 44, grey), tip.line(36, 30, 36, 44, grey);
  for (int y = 45; y <= 57; y += 4) tip.box(24, y, 40, y + 2, grey), tip.line(24, y + 3, 40, y + 3, dark);
  tip.box(28, 60, 36, 64, dark);

  tpicture& swap = add("swap", 7, 7);
  swap.line(0, 1, 5, 1, ink), swap.line(5, 1, 5, 6, ink), swap.line(3, 4, 5, 6, ink), swap.line(0, 1, 2, 0, ink);
  tpicture& reset = add("default_colors", 9, 9);
  reset.box(3, 3, 8, 8, white), reset.frame(3, 3, 8, 8, ink), reset.box(0, 0, 5, 5, dark);

  tpicture& image = add("target_image", 14, 14);
  image.box(1, 2, 12, 11, cyan), image.line(1, 11, 6, 6, green, 2), image.line(6, 6, 12, 11, green, 2), image.frame(1, 2, 12, 11, ink);
  tpicture& mask = add("target_mask", 14, 14);
  mask.box(1, 2, 12, 11, grey), mask.ellipse(6.5, 6.5, 3.5, 3.5, white, true), mask.frame(1, 2, 12, 11, ink);
  tpicture& selection = add("target_selection", 14, 14);
  for (int x = 1; x <= 12; x += 2) selection.set(x, 2, ink), selection.set(x, 11, ink);
  for (int y = 2; y <= 11; y += 2) selection.set(1, y, ink), selection.set(12, y, ink);

  tpicture& slices = add("show_slices", 24, 24);
  slices.frame(3, 3, 20, 20, ink), slices.line(3, 10, 20, 10, red), slices.line(11, 3, 11, 20, red);
  tpicture& maps = add("show_maps", 24, 24);
  maps.ellipse(12, 12, 7, 6, blue, false), maps.frame(4, 4, 10, 10, blue), maps.line(14, 19, 21, 15, blue);
}

// ---- The colour panels: options, web-safe warning, eyedropper, the field's round marker ----

void draw_color_pictures() {
  tpicture& options = add("options", 12, 12);
  options.frame(0, 0, 11, 11, dark);
  for (int y = 3; y <= 8; y += 2) options.line(3, y, 8, y, ink);
  tpicture& warning = add("warning", 16, 16);
  for (int y = 1; y <= 14; ++y) warning.line(7.5 - y / 2.0, y, 7.5 + y / 2.0, y, yellow);
  warning.line(7.5, 1, 0.5, 14, ink), warning.line(7.5, 1, 14.5, 14, ink), warning.line(0.5, 14, 14.5, 14, ink);
  warning.box(7, 5, 8, 10, ink), warning.box(7, 12, 8, 12, ink);
  tpicture& dropper = add("eyedropper", 24, 24);
  dropper.line(4, 20, 14, 10, grey, 3), dropper.line(4, 20, 14, 10, ink, 1);
  dropper.ellipse(17, 7, 4, 4, dark, true), dropper.line(12, 8, 16, 12, ink, 2), dropper.set(3, 21, ink);
  tpicture& marker = add("round_marker", 24, 24);
  marker.ellipse(11.5, 11.5, 5, 5, ink, false), marker.ellipse(11.5, 11.5, 6.2, 6.2, white, false);
}

// ---- The info bar's field and file icons (16x16) ----

void draw_field_icons() {
  auto icon = [](const std::string& name) -> tpicture& { return add(name, 16, 16); };
  tpicture& n = icon("file_new");
  n.box(3, 1, 12, 14, white), n.frame(3, 1, 12, 14, ink), n.line(9, 1, 12, 4, ink);
  tpicture& o = icon("file_open");
  o.box(1, 4, 14, 13, yellow), o.frame(1, 4, 14, 13, ink), o.box(1, 2, 6, 4, yellow), o.frame(1, 2, 6, 4, ink);
  tpicture& s = icon("file_save");
  s.box(1, 1, 14, 14, blue), s.frame(1, 1, 14, 14, ink), s.box(4, 1, 11, 6, white), s.box(4, 9, 11, 14, grey);
  tpicture& b = icon("file_browse");
  b.box(1, 1, 14, 14, white), b.frame(1, 1, 14, 14, ink);
  for (int i = 0; i < 4; ++i) b.box(3 + i % 2 * 6, 3 + i / 2 * 6, 6 + i % 2 * 6, 6 + i / 2 * 6, i % 3 ? green : red);

  icon("position").line(8, 1, 8, 14, ink), pictures.back().line(1, 8, 14, 8, ink), pictures.back().frame(5, 5, 11, 11, red);
  tpicture& c = icon("color");
  c.line(3, 12, 10, 5, ink, 2), c.box(10, 2, 13, 5, dark), c.set(2, 13, red);
  icon("spacing").dots(1, 8, 7, ink);
  tpicture& pr = icon("pressure");
  for (int x = 1; x <= 14; ++x) pr.line(x, 14 - x * 12 / 14, x, 14, x < 8 ? grey : dark);
  tpicture& fa = icon("fadeout");
  for (int x = 1; x <= 14; x += 2) fa.box(x, 6, x, 10, x < 5 ? ink : (x < 10 ? dark : grey));
  icon("gradient_size").line(1, 8, 14, 8, ink), pictures.back().line(1, 5, 1, 11, ink), pictures.back().line(14, 5, 14, 11, ink);
  tpicture& fe = icon("feather");
  fe.ellipse(8, 8, 6, 6, grey, true), fe.ellipse(8, 8, 3, 3, ink, true);
  tpicture& co = icon("corners");
  co.line(2, 14, 2, 6, ink), co.ellipse(8, 8, 6, 6, ink, false), co.box(0, 8, 15, 15, clear), co.box(8, 0, 15, 15, clear);
  co.line(2, 8, 2, 14, ink), co.line(8, 2, 14, 2, ink);
  tpicture& fu = icon("fuzziness");
  for (int i = 0; i < 16; ++i) fu.set((i * 7) % 15, (i * 11) % 15, i % 2 ? ink : grey);
  tpicture& re = icon("repeat");
  for (int x = 1; x <= 14; ++x) re.line(x, 3, x, 12, (x / 4) % 2 ? dark : white);
  re.frame(0, 2, 15, 13, ink);

  tpicture& mn = icon("mode_new");
  mn.box(3, 3, 12, 12, blue), mn.frame(3, 3, 12, 12, ink);
  tpicture& ma = icon("mode_add");
  ma.box(1, 1, 9, 9, blue), ma.box(6, 6, 14, 14, blue), ma.frame(1, 1, 9, 9, ink), ma.frame(6, 6, 14, 14, ink);
  tpicture& ms = icon("mode_subtract");
  ms.box(1, 1, 9, 9, blue), ms.frame(1, 1, 9, 9, ink), ms.box(6, 6, 14, 14, white), ms.frame(6, 6, 14, 14, ink);
  tpicture& mi = icon("mode_invert");
  mi.box(1, 1, 9, 9, blue), mi.box(6, 6, 14, 14, blue), mi.box(6, 6, 9, 9, white), mi.frame(1, 1, 9, 9, ink), mi.frame(6, 6, 14, 14, ink);

  // Alignment: top edges, vertical centres, bottom edges, left edges, horizontal centres, right.
  for (int a = 1; a <= 6; ++a) {
    tpicture& al = icon("align_" + std::to_string(a));
    const bool rows = a <= 3;
    const int at = (a - 1) % 3;  // 0 start, 1 centre, 2 end
    for (int k = 0; k < 2; ++k) {
      const int len = k ? 6 : 10, off = at == 0 ? 2 : (at == 1 ? 8 - len / 2 : 13 - len);
      if (rows) al.box(3 + 6 * k, off, 6 + 6 * k, off + len, k ? grey : blue);
      else al.box(off, 3 + 6 * k, off + len, 6 + 6 * k, k ? grey : blue);
    }
    if (rows) al.line(0, at == 0 ? 1 : (at == 1 ? 8 : 14), 15, at == 0 ? 1 : (at == 1 ? 8 : 14), ink);
    else al.line(at == 0 ? 1 : (at == 1 ? 8 : 14), 0, at == 0 ? 1 : (at == 1 ? 8 : 14), 15, ink);
  }
  // Stacking: to the front, forward, backward, to the back.
  for (int k = 1; k <= 4; ++k) {
    tpicture& st = icon("stack_" + std::to_string(k));
    st.box(1, 1, 9, 9, grey), st.frame(1, 1, 9, 9, ink);
    st.box(6, 6, 14, 14, k <= 2 ? blue : grey), st.frame(6, 6, 14, 14, ink);
    if (k >= 3) st.box(2, 2, 8, 8, blue);
  }
}

// ---- The navigator's size picture, the magnifier's lock and the text page's alignments ----

void draw_navigator_pictures() {
  tpicture& size = add("size", 16, 16);
  size.frame(3, 3, 12, 12, ink), size.line(1, 14, 14, 14, red), size.line(14, 1, 14, 14, red);
  tpicture& lock = add("lock", 9, 11);
  lock.frame(2, 0, 6, 4, ink), lock.box(0, 4, 8, 10, yellow), lock.frame(0, 4, 8, 10, ink), lock.box(4, 6, 4, 8, ink);
  // Lines of a text aligned left, centred and right.
  for (int a = 1; a <= 3; ++a) {
    tpicture& al = add("text_align_" + std::to_string(a), 22, 22);
    for (int row = 0; row < 5; ++row) {
      const int length = row % 2 ? 10 : 16, y = 4 + 3 * row;
      const int x1 = a == 1 ? 3 : (a == 2 ? 11 - length / 2 : 19 - length);
      al.line(x1, y, x1 + length - 1, y, ink);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: panel_pictures <output .cpp>\n");
    return 2;
  }
  draw_tools();
  draw_window_pictures();
  draw_field_icons();
  draw_color_pictures();
  draw_navigator_pictures();
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "// Generated by scripts/generators/panel_pictures.cpp; do not edit.\n");
  std::fprintf(out, "#include \"panels/tools/panel_pictures.h\"\n\nnamespace {\n");
  for (size_t i = 0; i < pictures.size(); ++i) {
    const tpicture& p = pictures[i];
    const uint8_t header[] = {'G', 'P', 'I', uint8_t(p.w), uint8_t(p.w >> 8), uint8_t(p.h), uint8_t(p.h >> 8), 8,
                              clear, 0, 0, 0};
    std::vector<uint8_t> bytes(sizeof header + p.px.size());
    std::copy(std::begin(header), std::end(header), bytes.begin());
    std::copy(p.px.begin(), p.px.end(), bytes.begin() + sizeof header);
    std::fprintf(out, "const uint8_t picture_%zu[] = {", i);
    for (size_t k = 0; k < bytes.size(); ++k) std::fprintf(out, "%s%u", k == 0 ? "\n" : (k % 32 ? "," : ",\n"), bytes[k]);
    std::fprintf(out, "};\n");
  }
  std::fprintf(out, "}  // namespace\n\nconst tstoredpicture stored_panel_pictures[] = {\n");
  for (size_t i = 0; i < pictures.size(); ++i)
    std::fprintf(out, "    {\"%s\", picture_%zu, sizeof picture_%zu},\n", pictures[i].name.c_str(), i, i);
  std::fprintf(out, "};\nconst int32_t stored_panel_picture_count = %zu;\n", pictures.size());
  return std::fclose(out) == 0 ? 0 : 1;
}
