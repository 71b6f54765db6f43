// Generator of the Layers window's built-in pictures: the padlocks (15, 16 and 32 pixels), the
// "f" sphere of live effects, the two discs of adjustment layers and masks, the new, two and
// deleted pages, the open and closed folders, the paint can, the "T", the eye, the effects and
// mask marks, the path pictures, the options picture and the marker. Each is drawn from circles,
// boxes and strokes with 4 x 4 samples a pixel for soft edges and written as the image of a 32-bit
// BMP file (B, G, R, A rows from the bottom after the 54-byte header) into a C++ table that the
// layers library compiles in. Run by the build; usage: layer_pictures <output .cpp>.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "soft_canvas.h"

namespace {

using namespace soft_canvas;

constexpr tcolor ink{30, 30, 36, 1}, white{255, 255, 255, 1}, paper{250, 250, 244, 1}, grey{128, 128, 128, 1},
    gold{214, 168, 40, 1}, dark_gold{130, 96, 16, 1}, steel{150, 156, 168, 1}, red{210, 40, 40, 1},
    blue{60, 110, 210, 1}, folder{232, 196, 92, 1}, folder_dark{170, 128, 40, 1}, can{120, 130, 150, 1},
    paint_blue{40, 110, 220, 1};

std::vector<tcanvas> pictures;

tcanvas& add(const std::string& name, int w, int h) {
  pictures.emplace_back(name, w, h);
  return pictures.back();
}

// A padlock of side s: the shackle a ring's upper half, the body a box below it.
void padlock(tcanvas& p, double s, tcolor body, tcolor shackle, tcolor line) {
  const double cx = s / 2, r = s * 0.24, top = s * 0.08 + r;
  p.paint([=](double x, double y) { return y <= top + 0.5 && std::fabs(std::hypot(x - cx, y - top) - r) <= s * 0.06; },
          shackle);
  p.stroke(cx - r, top, cx - r, s * 0.5, s * 0.12, shackle);
  p.stroke(cx + r, top, cx + r, s * 0.5, s * 0.12, shackle);
  p.framed(s * 0.14, s * 0.46, s * 0.86, s * 0.94, line, body);
  p.ellipse(cx, s * 0.64, s * 0.07, s * 0.07, line);
  p.box(cx - s * 0.025, s * 0.64, cx + s * 0.025, s * 0.8, line);
}

// A sheet of paper with a folded corner.
void page(tcanvas& p, double x1, double y1, double x2, double y2) {
  const double fold = 4;
  p.paint([=](double x, double y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2 && x - x2 + fold <= y - y1; },
          ink);
  p.paint([=](double x, double y) {
    return x >= x1 + 1 && x <= x2 - 1 && y >= y1 + 1 && y <= y2 - 1 && x - x2 + fold + 1.4 <= y - y1;
  }, paper);
  p.stroke(x2 - fold, y1 + 0.5, x2 - fold, y1 + fold, 1, ink);
  p.stroke(x2 - fold, y1 + fold, x2 - 0.5, y1 + fold, 1, ink);
}

void folder_picture(tcanvas& p, bool open) {
  p.box(2, 5, 10, 8, folder_dark);
  p.stroke(10, 5.5, 12.5, 8, 1.4, folder_dark);
  p.framed(2, 7, 21, 20, folder_dark, folder);
  if (open) {
    p.paint([](double x, double y) { return y >= 11 && y <= 20 && x >= 2 + (20 - y) * 0.35 && x <= 23 - (20 - y) * 0.2; },
            folder_dark);
    p.paint([](double x, double y) { return y >= 12 && y <= 19 && x >= 3.4 + (20 - y) * 0.35 && x <= 22 - (20 - y) * 0.2; },
            tcolor{248, 220, 130, 1});
  }
}

void draw_all() {
  // Padlocks: the Lock button, the object-selected mark (golden), the faint one over thumbnails.
  padlock(add("lock", 15, 15), 15, steel, grey, ink);
  padlock(add("lock_gold", 16, 16), 16, gold, dark_gold, dark_gold);
  padlock(add("lock_faint", 32, 32), 32, faded(white, 0.55), faded(white, 0.55), faded(ink, 0.45));

  // Live effects: an "f" on a shaded sphere.
  {
    tcanvas& p = add("effects", 15, 15);
    p.ellipse(7.5, 7.5, 7.2, 7.2, tcolor{40, 70, 150, 1});
    p.ellipse(6.5, 6.2, 5.4, 5.4, tcolor{90, 140, 230, 1});
    p.ellipse(5.5, 4.8, 2.2, 1.8, faded(white, 0.6));
    p.stroke(6.5, 12, 6.5, 5, 1.6, white);
    p.paint([](double x, double y) { return std::fabs(std::hypot(x - 9, y - 5) - 2.5) <= 0.8 && y <= 5 && x >= 6.5; },
            white);
    p.stroke(4.5, 7.5, 9.5, 7.5, 1.4, white);
  }
  // Adjustment layer: a disc half black, half white, at both sizes.
  for (int side : {15, 16}) {
    tcanvas& p = add(side == 15 ? "adjust" : "adjust_kind", side, side);
    const double c = side / 2.0, r = side / 2.0 - 0.6;
    p.ellipse(c, c, r, r, ink);
    p.paint([=](double x, double y) { return x >= c && std::hypot(x - c, y - c) <= r - 1.2; }, white);
  }
  // Layer mask: a white disc on a black square.
  {
    tcanvas& p = add("mask", 15, 15);
    p.framed(0.5, 0.5, 14.5, 14.5, grey, ink);
    p.ellipse(7.5, 7.5, 4.5, 4.5, white);
  }
  // New, duplicate, delete.
  page(add("new_page", 16, 16), 2.5, 1.5, 13.5, 14.5);
  {
    tcanvas& p = add("two_pages", 16, 16);
    page(p, 1.5, 0.5, 10.5, 11.5);
    page(p, 5.5, 4.5, 14.5, 15.5);
  }
  {
    tcanvas& p = add("deleted_page", 16, 16);
    page(p, 2.5, 1.5, 13.5, 14.5);
    p.stroke(4, 4, 12, 12, 2, red);
    p.stroke(12, 4, 4, 12, 2, red);
  }
  folder_picture(add("folder_open", 24, 24), true);
  folder_picture(add("folder_closed", 24, 24), false);
  // Fill layer: a paint can pouring.
  {
    tcanvas& p = add("paint_can", 24, 24);
    p.paint([](double x, double y) { return y >= 8 && y <= 21 && x >= 4 + (y - 8) * 0.1 && x <= 17 - (y - 8) * 0.1; }, ink);
    p.paint([](double x, double y) { return y >= 9 && y <= 20 && x >= 5.2 + (y - 8) * 0.1 && x <= 15.8 - (y - 8) * 0.1; },
            can);
    p.ellipse(10.5, 8.5, 6.5, 2, ink);
    p.ellipse(10.5, 8.5, 5.3, 1.2, paint_blue);
    p.stroke(17, 8, 21, 15, 2.2, paint_blue);
    p.ellipse(21, 18, 1.8, 2.4, paint_blue);
    p.ring(10.5, 7, 6, 1.2, grey);
  }
  // Text layer: a "T".
  {
    tcanvas& p = add("text", 24, 24);
    p.box(4, 3, 20, 6.5, ink);
    p.box(10.2, 3, 13.8, 21, ink);
    p.box(7.5, 19, 16.5, 21, ink);
  }
  // The eye of a visible layer.
  {
    tcanvas& p = add("eye", 14, 12);
    p.paint([](double x, double y) { return std::hypot((x - 7) / 6.6, (y - 6) / 3.6) <= 1; }, ink);
    p.paint([](double x, double y) { return std::hypot((x - 7) / 5.4, (y - 6) / 2.6) <= 1; }, white);
    p.ellipse(7, 6, 2.6, 2.6, blue);
    p.ellipse(7, 6, 1.2, 1.2, ink);
    p.ellipse(6.2, 5.2, 0.6, 0.6, white);
  }
  // The marks at the right of a row: live effects ("fx") and a mask (a small framed disc).
  {
    tcanvas& p = add("effects_mark", 10, 10);
    p.stroke(3, 9, 3, 2.5, 1.3, tcolor{40, 70, 150, 1});
    p.paint([](double x, double y) { return std::fabs(std::hypot(x - 5, y - 2.5) - 2) <= 0.6 && y <= 2.5 && x >= 3; },
            tcolor{40, 70, 150, 1});
    p.stroke(1, 4.5, 5, 4.5, 1.1, tcolor{40, 70, 150, 1});
    p.stroke(6, 5.5, 9, 9, 1.1, tcolor{40, 70, 150, 1});
    p.stroke(9, 5.5, 6, 9, 1.1, tcolor{40, 70, 150, 1});
  }
  {
    tcanvas& p = add("mask_mark", 10, 10);
    p.framed(0.5, 0.5, 9.5, 9.5, grey, ink);
    p.ellipse(5, 5, 2.8, 2.8, white);
  }
  // The Path tab: a path, its import and export from and to SVG, stroking.
  {
    tcanvas& p = add("path", 16, 16);
    p.paint([](double x, double y) {
      const double t = (x - 1) / 14;
      return x >= 1 && x <= 15 && std::fabs(y - (12 - 9 * std::sin(t * 3.14159))) <= 0.8;
    }, ink);
    p.framed(0, 10, 3, 13, ink, white);
    p.framed(12.5, 10, 15.5, 13, ink, white);
  }
  for (int out = 0; out <= 1; ++out) {
    tcanvas& p = add(out ? "svg_export" : "svg_import", 16, 16);
    page(p, 1.5, 0.5, 11.5, 15.5);
    p.stroke(3.5, 11, 9.5, 5, 1, blue);
    const double y = 11, x1 = out ? 8 : 15, x2 = out ? 15 : 8;
    p.stroke(x1, y, x2, y, 1.6, tcolor{30, 150, 60, 1});
    p.stroke(x2, y, x2 + (out ? -3 : 3), y - 3, 1.6, tcolor{30, 150, 60, 1});
    p.stroke(x2, y, x2 + (out ? -3 : 3), y + 3, 1.6, tcolor{30, 150, 60, 1});
  }
  {
    tcanvas& p = add("stroke_path", 16, 16);
    p.paint([](double x, double y) { return std::fabs(std::hypot(x - 8, y - 14) - 9) <= 1.4 && y <= 13; }, red);
    p.stroke(11, 2, 14, 5, 1.8, ink);
    p.stroke(14, 5, 7, 12, 1.2, ink);
  }
  // The options pop-up of the list and the visibility of a row (an empty eye socket).
  {
    tcanvas& p = add("options", 13, 13);
    p.paint([](double x, double y) { return y >= 3 && y <= 9 && std::fabs(x - 6.5) <= (9 - y) * 0.75; }, ink);
    p.box(1, 11, 12, 12, ink);
  }
  {
    tcanvas& p = add("visibility", 14, 12);
    p.paint([](double x, double y) { return std::fabs(std::hypot((x - 7) / 6.6, (y - 6) / 3.6) - 0.85) <= 0.25; }, grey);
  }
  // The marker: a small arrow pointing at a row.
  {
    tcanvas& p = add("marker", 8, 9);
    p.paint([](double x, double y) { return x >= 1 && x <= 7 && std::fabs(y - 4.5) <= (7 - x) * 0.6; }, ink);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: layer_pictures <output .cpp>\n");
    return 2;
  }
  draw_all();
  std::vector<tstoredentry> entries;
  for (const tcanvas& p : pictures) entries.push_back({p.name, bmp_of(p)});
  return write_stored_table(argv[1], "layer_pictures", "layers/window/layer_pictures.h", "stored_layer_pictures",
                            "stored_layer_picture_count", entries)
             ? 0
             : 1;
}
