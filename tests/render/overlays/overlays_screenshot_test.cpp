// Pictures for people to review (build/artifacts): an image window with marching ants, guides and
// a note, and the HTML tab of a page with its numbered lines; each test also checks that its
// picture was written and that the overlays reached the screen. No command of the program turns a
// picture's web views on yet (the web tools are not built), so a user cannot reach the HTML tab and
// it is shown here, headless, rather than in the program on the test display.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/windows/redraw.h"
#include "overlay_fixture.h"
#include "render/canvas/image_window.h"
#include "render/overlays/guides.h"
#include "render/overlays/html_view.h"
#include "render/overlays/notes.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

using OverlayPictures = OverlayTest;

TEST_F(OverlayPictures, AntsGuidesAndANote) {
  open(200, 150, 2);
  select(20, 20, 80, 60);
  append_guide(image, guide_horizontal, 100);
  append_guide(image, guide_vertical, 120);
  const int32_t note = add_note(image, 130, 10, 120, 80);
  rec().notes[note - 1].author = "Reviewer";
  for (uint8_t& c : rec().notes[note - 1].color) c = 240;
  redraw_window(window);
  flush_redraws();
  draw_selectionoutline(image);
  step_marchingants(image);
  const std::string path = artifact_path("overlays_ants_guides_note.png");
  ASSERT_TRUE(write_surface_png(screen, path));
  EXPECT_TRUE(read_png_size(path).read);
  const tpixelrect p = picture_rect(window);
  // The guide's colour on its row (the middle of a magnified pixel).
  EXPECT_EQ(raw(p.x1 + 5, p.y1 + 201), static_cast<uint32_t>(pack_color(0, 255, 255)));
  // The note's title bar.
  EXPECT_EQ(raw(p.x1 + 262, p.y1 + 22), static_cast<uint32_t>(pack_color(240, 240, 240)));
}

TEST_F(OverlayPictures, TheHtmlTab) {
  // The lines are written in the interface font on the white of a field, as the program shows them.
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  edit_background = pack_color(255, 255, 255);
  open_html_tab({"<html>", "<body>", "<img src=\"index.png\">", "</body>", "</html>"});
  html_insert_line(*rec().html_view, 3, 3, "<map name=\"map\"></map>");
  redraw_window(window);
  flush_redraws();
  const std::string path = artifact_path("overlays_html_tab.png");
  ASSERT_TRUE(write_surface_png(screen, path));
  EXPECT_TRUE(read_png_size(path).read);
  // The line-number gutter's grey.
  const tpixelrect a = object_area(window);
  EXPECT_EQ(raw(a.x1 + 10, a.y1 + 300), static_cast<uint32_t>(pack_color(216, 216, 216)));
  // The lines in the dark blue of ordinary HTML (smoothed into the white: red and green equal, blue
  // well above them), and the gutter's grey in a long run down the left of the tab.
  int32_t text_pixels = 0, longest_gutter = 0;
  for (int32_t y = a.y1; y <= a.y2; ++y)
    for (int32_t x = a.x1; x <= a.x2; ++x) {
      const uint32_t p = raw(x, y);
      const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      text_pixels += r == g && b >= r + 30;
    }
  for (int32_t x = a.x1; x <= a.x1 + 60; ++x) {
    int32_t run = 0;
    for (int32_t y = a.y1; y <= a.y2; ++y) {
      run = raw(x, y) == static_cast<uint32_t>(pack_color(216, 216, 216)) ? run + 1 : 0;
      longest_gutter = std::max(longest_gutter, run);
    }
  }
  EXPECT_GT(text_pixels, 200) << "the page's lines";
  EXPECT_GT(longest_gutter, (a.y2 - a.y1) / 2) << "the numbered gutter";
}

}  // namespace
