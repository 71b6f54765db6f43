// Pictures for people to review (build/artifacts): an image window with marching ants, guides and
// a note, and the HTML tab of a page; each test also checks that its picture was written and that
// the overlays reached the screen.
#include <gtest/gtest.h>

#include "gui/surface/primitives.h"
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
}

}  // namespace
