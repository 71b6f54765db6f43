// The shipped splash picture and its progress line: the picture is a 736 x 483 BMP of 32 bits with
// opacity, its progress band is opaque, each progress text replaces the one before, and nothing is
// drawn once the splash is closed. Writes artifacts/splash.png for people to judge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/ui/splash.h"
#include "gui/surface/bitmap.h"
#include "gui/text/font.h"
#include "os/os_startup.h"
#include "support/build_files.h"
#include "support/desktop_fixture.h"
#include "support/screenshot.h"

namespace {

class Splash : public SoftwareDesktop {
 protected:
  void SetUp() override {
    SoftwareDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    // The start-up's own loading of the picture, from the build's program folder.
    const string255 kept_folder = program_folder;
    program_folder = build_folder() + "/program";
    splash_init();
    program_folder = kept_folder;
    ASSERT_NE(splash_data, nullptr);
    fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(64, 64, 64));
    splash_x = -48;  // the 640-pixel test screen shows the picture's middle
    splash_y = 0;
    draw_bitmap(splash_x, splash_y, splash_data);
    splash_up = -1;
  }
  void TearDown() override {
    splash_up = 0;
    splash_free();
    SoftwareDesktop::TearDown();
  }

  // The band's pixels, as the screen shows them.
  std::string band() const {
    std::string out;
    for (int32_t y = splash_y + splash_band_y1; y <= splash_y + splash_band_y2; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + static_cast<size_t>(y) * screen->pitch;
      out.append(reinterpret_cast<const char*>(row + 4 * (splash_x + splash_band_x1)),
                 4 * static_cast<size_t>(std::min(splash_band_x2 + splash_x, screen_w - 1) - (splash_x + splash_band_x1) + 1));
    }
    return out;
  }
};

}  // namespace

TEST_F(Splash, PictureHasTheSizeTheScreenIsLaidOutFor) {
  EXPECT_EQ(bitmap_width(splash_data), splash_width);
  int32_t height = 0, bits = 0;
  std::memcpy(&height, splash_data->header + 22, 4);
  std::memcpy(&bits, splash_data->header + 28, 2);
  EXPECT_EQ(height, splash_height);
  EXPECT_EQ(bits, 32);
  for (int32_t y : {splash_band_y1, splash_band_y2})
    for (int32_t x : {splash_band_x1, splash_band_x2}) {
      const uint8_t* p = splash_data->pixels() + (static_cast<size_t>(splash_height - 1 - y) * splash_width + x) * 4;
      EXPECT_EQ(p[3], 255) << "the progress band is opaque at " << x << ", " << y;
    }
}

TEST_F(Splash, EachProgressTextReplacesTheOneBefore) {
  const std::string clean = band();
  splash_progress("Brushes...");
  const std::string brushes = band();
  EXPECT_NE(brushes, clean);
  EXPECT_EQ(splash_text.view(), "Brushes...");
  EXPECT_EQ(current_face, 0);
  splash_progress("Color profiles...");
  EXPECT_NE(band(), brushes);
  splash_progress("Brushes...");
  EXPECT_EQ(band(), brushes) << "the old text leaves nothing behind";

  EXPECT_TRUE(write_surface_png(screen, artifact_path("splash.png")));

  splash_up = 0;
  splash_progress("Patterns...");
  EXPECT_EQ(band(), brushes) << "nothing is drawn once the splash is closed";
}
