// An image window on the real display: on the X11 test display of scripts/test.sh, with the
// libraries of the program (SDL's X11 video, the interface font and the Default skin the build
// makes), an image is made through the document core, painted, rendered and shown in its window at
// 100 %, 200 % and 50 %. The three screens go side by side into artifacts/image_window_zooms.png
// for review; the test checks that each zoom shows the picture at its scale.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/config/config.h"
#include "app/config/config_checker.h"
#include "app/config/settings_app.h"
#include "app/config/settings_render.h"
#include "app/ui/skin.h"
#include "gui/controls/object_painter.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/memory/vbuffer.h"
#include "os/event_pump.h"
#include "os/tempfolder.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_settings.h"
#include "render/canvas/view_zoom.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "support/build_files.h"
#include "support/screenshot.h"
#include "support/sdl_video.h"
#include "support/tempdir.h"
#include "support/test_display_screen.h"
#include "support/x11_windows.h"
#include "support/x11_test_session.h"

namespace {

constexpr int32_t screen_w = 800, screen_h = 600;
constexpr int32_t picture_w = 320, picture_h = 240;

// A picture with something to recognise at every scale: a colour ramp, a dark frame, a red disc
// and a one-pixel checker in the bottom-right corner.
void paint_picture(int32_t image) {
  std::vector<uint8_t> row(size_t{picture_w} * 4);
  for (int32_t y = 0; y < picture_h; ++y) {
    for (int32_t x = 0; x < picture_w; ++x) {
      uint8_t* p = &row[size_t{4} * x];
      p[0] = static_cast<uint8_t>(x * 255 / (picture_w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (picture_h - 1));
      p[2] = 160;
      p[3] = 0;
      const int32_t dx = x - 110, dy = y - 120;
      if (dx * dx + dy * dy < 60 * 60) p[0] = 220, p[1] = 30, p[2] = 30;
      if (x < 4 || y < 4 || x >= picture_w - 4 || y >= picture_h - 4) p[0] = p[1] = p[2] = 20;
      if (x >= 260 && x < 300 && y >= 180 && y < 220) p[0] = p[1] = p[2] = ((x + y) & 1) ? 255 : 0;
    }
    layer_put_row(image, 1, 0, y, picture_w - 1, row.data());
  }
}

uint32_t screen_pixel(int32_t x, int32_t y) {
  int32_t r = 0, g = 0, b = 0;
  unpack_color(get_pixel(x, y), r, g, b);
  return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

class ImageWindowScreenshot : public ::testing::Test {
 protected:
  tdisplaysession session;
  ttempdir base;
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one)";
    // The display is shared with the other tests' programs: a window of ours mapped while one of
    // them is photographed would show in its picture.
    ASSERT_TRUE(session.open()) << "cannot reach the test display";
    ASSERT_TRUE(open_test_display_screen(screen_w, screen_h));
    window_objects_setup();
    replay_click_hook = replay_click;
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    resource_folders[folder_skins] = program_file("Skins");
    active_skin = "Default";
    ASSERT_TRUE(load_skin());

    setenv("XDG_RUNTIME_DIR", base.path.c_str(), 1);
    vbuffer_defaults();
    max_memory_use = 256;
    ASSERT_TRUE(vbuffer_init());
    image_init();
    image_window_setup();
    init_lookup_tables();
    init_color_tables();
    image_background = 1;
    build_checker_rows();
    view_settings_defaults();
    show_rulers = -1;
    ruler_units = 1;
    ruler_color = {0, 0, 0};
    ruler_background = {255, 255, 240};
    image_border = -1;
    zoom_fit_window = -1;
  }
  void TearDown() override {
    if (IsSkipped()) return;
    vbuffer_done();
    remove_private_temp_folder();
    stop_sdl_video();
  }
};

TEST_F(ImageWindowScreenshot, AnImageAtThreeZoomsIsShownInItsWindow) {
  const int32_t image = new_image_window(picture_w, picture_h, color_model_rgb, 72.0f);
  ASSERT_NE(image, 0);
  paint_picture(image);
  invalidate_image(image);
  waitwhilerender(image);
  const int32_t window = image_table[image].window;

  const int32_t zooms[] = {0, 2, -2};
  std::vector<uint8_t> sheet(size_t{3} * screen_w * screen_h * 3);
  int32_t column = 0;
  for (int32_t zoom : zooms) {
    SCOPED_TRACE(zoom);
    image_setzoom(image, 0, 0, zoom, false, true);
    image_table[image].scroll_x = image_table[image].scroll_y = 0;
    redraw_desktop();
    poll_messages();
    const twinrecord& w = window_table[window];
    const int32_t px = w.x1 + w.view_x1, py = w.y1 + w.view_y1;
    // Image pixel (110, 120), in the red disc, and (261, 180), white in the checker, at this scale.
    const int32_t scale_num = zoom > 0 ? zoom : 1, scale_den = zoom < 0 ? -zoom : 1;
    EXPECT_EQ(screen_pixel(px + 110 * scale_num / scale_den, py + 120 * scale_num / scale_den), 0xDC1E1Eu);
    if (zoom >= 0) {
      const int32_t cx = px + 261 * scale_num, cy = py + 180 * scale_num;
      EXPECT_EQ(screen_pixel(cx, cy), 0xFFFFFFu);
      EXPECT_EQ(screen_pixel(cx + scale_num, cy), 0x000000u) << "the next pixel of the checker";
      EXPECT_EQ(screen_pixel(cx + scale_num - 1, cy + scale_num - 1), 0xFFFFFFu) << "one block per pixel";
    } else {
      // At 50 % four pixels of the checker average to grey.
      int32_t r = 0, g = 0, b = 0;
      unpack_color(get_pixel(px + 140, py + 100), r, g, b);
      EXPECT_NEAR(r, 127, 2);
    }
    copy_surface_rgb(primary_surface, sheet, 3 * screen_w, column);
    column += screen_w;
  }
  EXPECT_TRUE(write_rgb_png(artifact_path("image_window_zooms.png"), 3 * screen_w, screen_h, sheet));
}

}  // namespace
