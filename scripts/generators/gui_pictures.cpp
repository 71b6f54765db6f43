// Generator of the GUI library's own built-in pictures: the question boxes' 32 x 32 picture (a white
// question mark on a blue round badge, a 32-bit BMP image with soft edges), and in the library's
// stored picture form the 12 x 12 radio buttons and check boxes of a skin that has none, and the
// 10 x 11 pictures a document window shows in its classic title bar (an image: a framed landscape;
// an animation: a strip of film). Written into a C++ table that the GUI library's drawing layer
// compiles in. Run by the build; usage: gui_pictures <output .cpp>.
#include <cstdio>
#include <string>
#include <vector>

#include "soft_canvas.h"

namespace {

using namespace soft_canvas;

constexpr tcolor white{255, 255, 255, 1}, ink{40, 40, 48, 1}, field{250, 250, 250, 1}, dark{70, 70, 80, 1};
// The classic window colour the keyed pictures' soft edges are laid over.
constexpr tcolor window_backdrop{212, 208, 200, 1};

tcanvas question_picture() {
  tcanvas p("question", 32, 32);
  round_badge(p, tcolor{44, 102, 196, 1}, tcolor{24, 62, 140, 1});
  // The hook over the top to the right, down to the stem, and the dot.
  p.arc(16, 11.8, 4.8, 3.4, 180, 400, white);
  p.stroke(19.7, 14.9, 16, 18.2, 3.4, white);
  p.stroke(16, 18.2, 16, 19.4, 3.4, white);
  p.ellipse(16, 24, 2.1, 2.1, white);
  return p;
}

tcanvas radio_picture(bool selected) {
  tcanvas p(selected ? "radio_selected" : "radio_unselected", 12, 12);
  p.ellipse(6, 6, 5.8, 5.8, dark);
  p.ellipse(6, 6, 4.6, 4.6, field);
  if (selected) p.ellipse(6, 6, 2.3, 2.3, ink);
  return p;
}

tcanvas check_picture(bool on) {
  tcanvas p(on ? "check_on" : "check_off", 12, 12);
  p.framed(0.5, 0.5, 11.5, 11.5, dark, field);
  if (on) {
    p.stroke(3, 6, 5, 8.6, 1.8, ink);
    p.stroke(5, 8.6, 9.2, 3.2, 1.8, ink);
  }
  return p;
}

// The title bar's pictures key out their bottom-left pixel: it stays uncovered.
tcanvas document_picture(bool animation) {
  tcanvas p(animation ? "document_animation" : "document_image", 10, 11);
  if (animation) {
    p.box(0.5, 0.5, 9.5, 10.5, ink);
    for (double y : {1.5, 4.5, 7.5}) {
      p.box(1.3, y + 0.2, 2.3, y + 1.4, white);
      p.box(7.7, y + 0.2, 8.7, y + 1.4, white);
    }
    p.box(3, 1.5, 7, 4.7, tcolor{90, 150, 230, 1});
    p.box(3, 6, 7, 9.5, tcolor{90, 150, 230, 1});
  } else {
    p.framed(0.3, 1, 9.7, 10, ink, tcolor{150, 200, 250, 1});
    p.ellipse(6.8, 3.8, 1.3, 1.3, tcolor{255, 220, 60, 1});
    p.polygon({{1.3, 9}, {4, 5}, {6.5, 9}}, tcolor{60, 150, 60, 1});
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gui_pictures <output .cpp>\n");
    return 2;
  }
  std::vector<tstoredentry> entries = {{"question", bmp_of(question_picture())}};
  for (bool on : {true, false}) {
    const tcanvas radio = radio_picture(on), check = check_picture(on);
    entries.push_back({radio.name, code_picture_of(radio, window_backdrop)});
    entries.push_back({check.name, code_picture_of(check, window_backdrop)});
  }
  for (bool animation : {false, true}) {
    const tcanvas p = document_picture(animation);
    if (p.px[size_t((p.h - 1) * p.w)].a >= 0.5) {
      std::fprintf(stderr, "gui_pictures: %s covers its key pixel\n", p.name.c_str());
      return 1;
    }
    entries.push_back({p.name, code_picture_of(p, window_backdrop)});
  }
  return write_stored_table(argv[1], "gui_pictures", "gui/draw/gui_pictures.h", "stored_gui_pictures",
                            "stored_gui_picture_count", entries)
             ? 0
             : 1;
}
