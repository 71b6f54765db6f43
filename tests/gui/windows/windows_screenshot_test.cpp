// A screenshot of the window manager for people to judge: a desktop with framed document, dialog
// and tool windows (one docked, one inactive behind the others) and the standard controls in the
// classic look, written to artifacts/windows.png in the build folder. The picture reads back at its
// size, and the stacking shows in it: the dialog covers the document where they overlap, the
// document's picture shows where nothing covers it, and the docked window leaves the desktop at
// its old place for a strip at the screen's left edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/scrollbar.h"
#include "gui/draw/panel.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/desktop.h"
#include "gui/windows/frame.h"
#include "gui/windows/redraw.h"
#include "support/build_files.h"
#include "support/screenshot.h"
#include "window_fixture.h"

namespace {

int32_t dialog = 0, document = 0, tool = 0;
int32_t slider_value = 60;

// The client area's top-left corner of a window drawn with its outer corner at (x1, y1).
void client_origin(int32_t x1, int32_t y1, int32_t& cx, int32_t& cy) {
  cx = x1 + window_border_sizes.left + 3;
  cy = y1 + window_border_sizes.top + 18;
}

void paint_dialog(int32_t cx, int32_t cy) {
  draw_group_box(cx + 6, cy + 4, cx + 250, cy + 92, "Appearance");
  current_face = 0;
  draw_text(cx + 18, cy + 24, "Name:", window_text_color);
  draw_sunken_field(cx + 70, cy + 20, cx + 236, cy + 38);
  draw_text(cx + 76, cy + 24, "Gavro skin", text_color);
  draw_text(cx + 18, cy + 52, "Opacity:", window_text_color);
  draw_slider_h(cx + 76, cx + 230, cy + 54, slider_value, 0, 100);
  draw_dotted_separator(cx + 18, cx + 236, cy + 74);
  draw_gradient_bar(cx + 18, cy + 80, cx + 236, cy + 86, 1);
  draw_push_button(cx + 10, cy + 104, cx + 84, cy + 124, "OK", text_color, pb_bold);
  draw_push_button(cx + 94, cy + 104, cx + 168, cy + 124, "Hover", text_color, pb_hover);
  draw_push_button(cx + 178, cy + 104, cx + 252, cy + 124, "Pressed", text_color, pb_pressed);
  draw_push_button(cx + 10, cy + 132, cx + 84, cy + 152, "Greyed", text_color, pb_greyed);
  draw_push_button(cx + 94, cy + 132, cx + 168, cy + 152, "Flat", text_color, pb_flat);
  draw_push_button(cx + 178, cy + 132, cx + 252, cy + 152, "Bevel", text_color, pb_bevel);
  current_face = 0;
}

void paint_document(int32_t cx, int32_t cy, int32_t x2, int32_t y2) {
  const int32_t right = x2 - window_border_sizes.right - 3;
  const int32_t bottom = y2 - window_border_sizes.bottom - 3;
  fill_rect_clipped(cx, cy, right - 16, bottom - 16, pack_color(255, 255, 255));
  for (int32_t i = 0; i < 8; ++i)
    fill_rect_clipped(cx + 20 + i * 22, cy + 20 + i * 12, cx + 60 + i * 22, cy + 40 + i * 12,
                      pack_color(static_cast<uint8_t>(30 * i), 90, static_cast<uint8_t>(200 - 20 * i)));
  draw_scrollbar(cx, bottom - 15, right - 16, bottom, 300, 0, 1000, 0, 0);
  draw_scrollbar(right - 15, cy, right, bottom - 16, 0, 0, 200, 0, 0);
  fill_rect_clipped(right - 15, bottom - 15, right, bottom, window_color);
}

void paint_tool(int32_t cx, int32_t cy) {
  current_face = 0;
  draw_text(cx + 6, cy + 4, "Background", window_text_color);
  draw_sunken_bevel(cx + 4, cy + 20, cx + 24, cy + 40);
  draw_raised_panel(cx + 30, cy + 20, cx + 50, cy + 40);
  draw_hover_panel_shadowed(cx + 56, cy + 20, cx + 76, cy + 40);
  draw_slider_v(cx + 100, cy + 4, cy + 60, 30, 0, 100);
}

void scene_painter(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_window_base(window, x1, y1, x2, y2);
  if (window_table[window].docked) return;
  int32_t cx, cy;
  client_origin(x1, y1, cx, cy);
  if (window == dialog) paint_dialog(cx, cy);
  else if (window == document) paint_document(cx, cy, x2, y2);
  else if (window == tool) paint_tool(cx, cy);
}

void classic_skin() {
  skin_background_color = pack_color(58, 96, 132);
  desktop_color = pack_color(191, 191, 191);
  text_color = pack_color(0, 0, 63);
  window_color = pack_color(196, 196, 196);
  window_text_color = pack_color(0, 0, 0);
  window_title_color = pack_color(255, 255, 255);
  window_title_dim_color = pack_color(210, 210, 210);
  button_color = pack_color(206, 206, 206);
  edit_background = pack_color(255, 255, 255);
  window_border_sizes = {1, 1, 1, 1};
}

class WindowsScreenshot : public WindowDesktop {};

}  // namespace

TEST_F(WindowsScreenshot, FramedWindowsWithControlsAreWrittenForReview) {
  // The font the build renders; without it the picture still shows every face, without texts.
  load_interface_font(program_file("unicx86.dat"));
  classic_skin();
  draw_objects_hook = scene_painter;

  const int32_t behind = create_window(30, 60, 250, 220, "Sketch.gvr", wf_close | wf_minimize);
  window_table[behind].doc_kind = 1;
  document = create_window(150, 90, 470, 400, "Untitled-1",
                           wf_close | wf_minimize | wf_maximize | wf_resizable | wf_size_grip);
  window_table[document].doc_kind = 1;
  dialog = create_window(280, 170, 540, 340, "Preferences", wf_close | wf_fixed);
  window_table[dialog].long_text = "Settings of the interface.";
  tool = create_window(500, 50, 630, 150, "Layers", wf_tool | wf_close);
  int32_t docked = create_window(1, 240, 120, 440, "Tools", wf_tool | wf_close);
  minimize_window(docked);
  redraw_desktop();

  EXPECT_EQ(pixel_at(288, 330), 0xC4C4C4u) << "the dialog's face over the document's white";
  EXPECT_EQ(pixel_at(170, 130), 0xFFFFFFu) << "the document's picture where nothing covers it";
  EXPECT_EQ(pixel_at(60, 300), 0x3A6084u) << "the desktop where the docked window stood";
  EXPECT_NE(pixel_at(9, 300), 0x3A6084u) << "the docked window's strip at the left edge";

  const std::string path = artifact_path("windows.png");
  ASSERT_TRUE(write_surface_png(primary_surface, path));
  const tpngsize back = read_png_size(path);
  ASSERT_TRUE(back.read) << back.message;
  EXPECT_EQ(back.width, uint32_t(screen_w));
  EXPECT_EQ(back.height, uint32_t(screen_h));
  draw_objects_hook = nullptr;
}
