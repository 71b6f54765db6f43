// The resize handler of the program's window: the desktop follows the new size, windows stay on it
// with their sizes (a tool window at the right edge stays at the edge), and the skin is reloaded
// only when the colour depth changed.
#include <SDL.h>
#include <sys/stat.h>

#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/ui/skin.h"
#include "app/ui/top_bar.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/screen.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "skin_fixture.h"
#include "support/checked_primitives.h"

namespace {

int32_t desktop_bpp = 32;
void fake_desktop(int32_t& width, int32_t& height, int32_t& bpp) {
  width = 1600;
  height = 1200;
  bpp = desktop_bpp;
}

class SkinResize : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_bpp = 32;
    desktop_mode_hook = fake_desktop;
    ASSERT_TRUE(etolvan_init());
    ASSERT_TRUE(setscreenmode(product_title, 0, 0, 640, 480, SDL_RESIZABLE, 0, false));
    build_add_table();
    desktop_area = {0, 19, screen_max_x, screen_max_y - 19};
    resource_folders[folder_skins] = skins.path;
    active_skin = "Fixture";
    ::mkdir(skins.file("Fixture").c_str(), 0755);
    write_file_bytes(skins.file("Fixture/tex.bmp"), plain_bmp(4, 4, {90, 90, 90}));
    write_file_bytes(skins.file("Fixture/skin.ini"), "Window_Texture=tex.bmp\r\nTextColor=200,100,50\r\n");
    ASSERT_TRUE(load_skin());
  }
  void TearDown() override {
    free_skin_pictures();
    skin_starting_up_hook = nullptr;
    etolvan_shutdown();
    forget_cursor_objects();  // the media layer frees its cursors
    if (SDL_WasInit(SDL_INIT_EVERYTHING)) SDL_Quit();
    desktop_mode_hook = nullptr;
  }
  ttempdir skins;
};

TEST_F(SkinResize, WindowsStayOnTheNewDesktopWithTheirSizes) {
  const int32_t tool = create_window(500, 60, 600, 160, "Tool", wf_tool | wf_close);
  ASSERT_NE(tool, 0);
  window_table[tool].x1 = 539;  // docked against the right edge
  window_table[tool].x2 = 639;
  const int32_t document = create_window(300, 200, 560, 420, "Document", wf_close);
  const tpixelrect doc_before = window_rect(document);
  const timagebuffer* texture = window_texture;

  video_resize(800, 600);
  EXPECT_EQ(screen_width, 800);
  EXPECT_EQ(desktop_area, (tpixelrect{0, 19, 799, 580}));
  EXPECT_EQ(maximize_area, (tpixelrect{-2, 21, 802, 583}));
  EXPECT_EQ(window_table[tool].x2, 799);
  EXPECT_EQ(window_table[tool].x1, 699);
  EXPECT_EQ(window_rect(document), doc_before);
  EXPECT_EQ(window_texture, texture);  // same depth: the skin was not reloaded

  video_resize(400, 300);
  const tpixelrect doc = window_rect(document);
  EXPECT_EQ(doc.x2, 399);
  EXPECT_EQ(doc.x2 - doc.x1, doc_before.x2 - doc_before.x1);
  EXPECT_EQ(doc.y2 - doc.y1, doc_before.y2 - doc_before.y1);
  EXPECT_EQ(window_table[tool].x2, 399);
}

TEST_F(SkinResize, ADepthChangeReloadsTheSkinInTheNewFormat) {
  desktop_bpp = 16;
  video_resize(640, 480);
  ASSERT_EQ(screen_bpp, 16);
  EXPECT_EQ(text_color, pack_color(200, 100, 50));
  ASSERT_NE(window_texture, nullptr);
  uint16_t pixel;
  std::memcpy(&pixel, window_texture->pixels(), 2);
  EXPECT_EQ(pixel, static_cast<uint16_t>(pack_color(90, 90, 90)));
}

TEST_F(SkinResize, DuringStartUpTheScreenIsClearedAndWindowsAreLeft) {
  skin_starting_up_hook = [] { return true; };
  const int32_t tool = create_window(500, 60, 600, 160, "Tool", wf_tool | wf_close);
  const tpixelrect before = window_rect(tool);
  video_resize(700, 500);
  EXPECT_EQ(window_rect(tool), before);
  int32_t r, g, b;
  unpack_color(get_pixel(10, 10), r, g, b);
  EXPECT_EQ(r, 64);
  EXPECT_EQ(g, 64);
  EXPECT_EQ(b, 64);
}

// A window manager that holds no minimum (or none at all) may make the window one pixel high: the
// bars, the desktop and the windows then draw only what fits, never outside the screen.
TEST_F(SkinResize, EveryHeightFromOneTo18DrawsInsideTheScreen) {
  redraw_top_bar_hook = draw_top_bar;
  redraw_status_bar_hook = draw_statusbar;
  memory_text = "12/64Mb (0Mb)";
  const int32_t document = create_window(100, 60, 300, 200, "Document", wf_close | wf_resizable);
  show_window(document);
  for (int32_t height = 18; height >= 1; --height) {
    SCOPED_TRACE(height);
    video_resize(640, height);
    ASSERT_EQ(screen_height, height);
    tcheckedprimitives checked;
    draw_top_bar();
    draw_statusbar();
    redraw_desktop();
    std::string outside;
    for (const std::string& call : tcheckedprimitives::outside_calls()) outside += call + " ";
    EXPECT_EQ(outside, "");
  }
  video_resize(640, 480);
  redraw_top_bar_hook = nullptr;
  redraw_status_bar_hook = nullptr;
}

}  // namespace
