// Generator of the interface library's built-in pictures: the 32 x 32 pictures of the message
// kinds as 32-bit BMP images with soft edges (information: a white "i" on a blue round badge, its
// second variant the same on a rounded square; the system notice: a yellow warning triangle with a
// dark "!"; the plain message: a white "!" on an orange badge), the comment and dialog-tip icons as
// 32 x 32 palette icons (a speech bubble, a light bulb) and the plain wait box's 24 x 24 hourglass in
// the GUI library's stored picture form. Written into a C++ table that the interface library
// compiles in. Run by the build; usage: ui_pictures <output .cpp>.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "soft_canvas.h"

namespace {

using namespace soft_canvas;

constexpr tcolor white{255, 255, 255, 1}, ink{40, 34, 20, 1};
constexpr tcolor info_fill{22, 128, 200, 1}, info_rim{12, 80, 140, 1};
// The classic window colour the keyed pictures' soft edges are laid over.
constexpr tcolor window_backdrop{212, 208, 200, 1};

void letter_i(tcanvas& p) {
  p.ellipse(16, 9.2, 2.3, 2.3, white);
  p.rounded(14.1, 12.8, 17.9, 24.2, 1, white);
}

void exclamation(tcanvas& p, double top, double bottom, double width, tcolor c) {
  p.polygon({{16 - width / 2, top}, {16 + width / 2, top}, {16 + width / 3, bottom}, {16 - width / 3, bottom}}, c);
  p.ellipse(16, top, width / 2, width / 2, c);
  p.ellipse(16, bottom + width * 0.9, width * 0.55, width * 0.55, c);
}

tcanvas information(bool second) {
  tcanvas p(second ? "information2" : "information", 32, 32);
  if (second) {
    p.rounded(2.5, 3.2, 30.5, 31.2, 7, tcolor{0, 0, 0, 0.22});
    p.rounded(1.5, 1.5, 30.5, 30.5, 7, info_rim);
    p.rounded(2.8, 2.8, 29.2, 29.2, 5.8, info_fill);
    p.rounded(5, 4, 27, 15, 5, tcolor{255, 255, 255, 0.2});
  } else {
    round_badge(p, info_fill, info_rim);
  }
  letter_i(p);
  return p;
}

tcanvas system_notice() {
  tcanvas p("system_notice", 32, 32);
  const tcolor rim{170, 110, 0, 1};
  p.polygon({{16.5, 3.6}, {31, 29.6}, {2, 29.6}}, tcolor{0, 0, 0, 0.22});
  p.polygon({{16, 2.5}, {30.5, 28.5}, {1.5, 28.5}}, rim);
  for (auto [x1, y1, x2, y2] : {std::array<double, 4>{16, 2.5, 30.5, 28.5}, {30.5, 28.5, 1.5, 28.5}, {1.5, 28.5, 16, 2.5}})
    p.stroke(x1, y1, x2, y2, 2, rim);
  p.polygon({{16, 5.8}, {28.2, 27.3}, {3.8, 27.3}}, tcolor{252, 204, 40, 1});
  exclamation(p, 12, 20.5, 3, ink);
  return p;
}

tcanvas plain_message() {
  tcanvas p("message", 32, 32);
  round_badge(p, tcolor{226, 100, 30, 1}, tcolor{160, 60, 12, 1});
  exclamation(p, 8.5, 19.5, 3.8, white);
  return p;
}

tcanvas comment() {
  tcanvas p("comment", 32, 32);
  const tcolor line{50, 90, 160, 1}, paper{252, 252, 244, 1};
  p.rounded(1.5, 3.5, 30.5, 23, 7, line);
  p.polygon({{7, 21}, {15, 21}, {5, 30}}, line);
  p.rounded(2.8, 4.8, 29.2, 21.7, 5.8, paper);
  p.polygon({{8.5, 20}, {13, 20}, {7.2, 26}}, paper);
  for (double x : {10.0, 16.0, 22.0}) p.ellipse(x, 13.3, 1.9, 1.9, line);
  return p;
}

tcanvas dialog_tip() {
  tcanvas p("dialog_tip", 32, 32);
  const tcolor glass{255, 222, 80, 1}, edge{190, 130, 20, 1}, metal{150, 152, 162, 1}, groove{90, 92, 104, 1};
  p.ellipse(16, 12, 9.6, 9.6, edge);
  p.polygon({{10, 17}, {22, 17}, {19.8, 23.5}, {12.2, 23.5}}, edge);
  p.ellipse(16, 12, 8.4, 8.4, glass);
  p.polygon({{11.2, 16.5}, {20.8, 16.5}, {18.8, 22.5}, {13.2, 22.5}}, glass);
  p.arc(16, 14.5, 2.6, 1, 200, 340, tcolor{220, 110, 20, 1});
  p.ellipse(12.6, 8.8, 2.4, 3.4, tcolor{255, 255, 255, 0.65});
  p.rounded(12, 22.5, 20, 28.5, 1.2, groove);
  p.rounded(12.8, 23, 19.2, 28, 1, metal);
  for (double y : {24.8, 26.6}) p.stroke(12.8, y, 19.2, y, 0.8, groove);
  p.rounded(14.3, 28, 17.7, 30.3, 1.2, groove);
  return p;
}

tcanvas hourglass() {
  tcanvas p("wait", 24, 24);
  const tcolor wood{150, 90, 40, 1}, glass{235, 240, 250, 1}, sand{250, 200, 60, 1}, edge{90, 90, 110, 1};
  p.polygon({{6, 4}, {18, 4}, {13.2, 12}, {18, 20}, {6, 20}, {10.8, 12}}, edge);
  p.polygon({{7.4, 5}, {16.6, 5}, {12, 11.6}, {16.6, 19}, {7.4, 19}, {12, 12.4}}, glass);
  p.polygon({{9.4, 7.8}, {14.6, 7.8}, {12, 11.6}}, sand);
  p.polygon({{12, 14.8}, {15.6, 19}, {8.4, 19}}, sand);
  p.rounded(3.5, 1.5, 20.5, 4.5, 1, wood);
  p.rounded(3.5, 19.5, 20.5, 22.5, 1, wood);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ui_pictures <output .cpp>\n");
    return 2;
  }
  std::vector<tstoredentry> entries;
  for (const tcanvas& p : {information(false), information(true), system_notice(), plain_message()})
    entries.push_back({p.name, bmp_of(p)});
  for (const tcanvas& p : {comment(), dialog_tip()}) entries.push_back({p.name, palette_icon_of(p, window_backdrop)});
  const tcanvas wait = hourglass();
  entries.push_back({wait.name, code_picture_of(wait, window_backdrop)});
  return write_stored_table(argv[1], "ui_pictures", "app/ui/ui_pictures.h", "stored_ui_pictures",
                            "stored_ui_picture_count", entries)
             ? 0
             : 1;
}
