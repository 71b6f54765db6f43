// The Web tools window in the real program on the test display: kept open at the last exit, it
// comes back at its place with an opened picture, and each of its four title tabs shows its own
// page. Pictures: artifacts/web_tools_optimize.png, web_tools_color_table.png, web_tools_slice.png,
// web_tools_map.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/build_files.h"
#include "support/png_fixture.h"
#include "support/program_session.h"

namespace {

// The client rectangle the settings keep (workspace 1, open, not docked): 201 wide.
constexpr int web_x1 = 600, web_y1 = 120, web_x2 = 800, web_y2 = 340;

std::string web_tools_placement() {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%04d%04d%04d%04d%c", 1, '1', web_x1, web_y1, web_x2, web_y2, '0');
  return text;
}

class WebToolsRun : public ProgramTest {
 protected:
  // Pixels of the window's area that differ between two pictures.
  static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width) {
    int n = 0;
    for (int y = web_y1; y <= web_y2 + 30; ++y)
      for (int x = web_x1; x <= web_x2; ++x) {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        if (at + 2 < a.size() && at + 2 < b.size()) n += a[at] != b[at] || a[at + 1] != b[at + 1] || a[at + 2] != b[at + 2];
      }
    return n;
  }
  // Pixels of the page area unlike the first of it: the page is not blank.
  static int not_plain(const std::vector<uint8_t>& rgb, int width) {
    const size_t first = (static_cast<size_t>(web_y1 + 60) * width + web_x1 + 100) * 3;
    int n = 0;
    for (int y = web_y1 + 45; y <= web_y2; ++y)
      for (int x = web_x1 + 2; x <= web_x2 - 2; ++x) {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        if (at + 2 < rgb.size()) n += rgb[at] != rgb[first] || rgb[at + 1] != rgb[first + 1] || rgb[at + 2] != rgb[first + 2];
      }
    return n;
  }
};

TEST_F(WebToolsRun, TheWindowReopensAndItsFourTabsShowFourPages) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 64 * 48; ++i) rgba.insert(rgba.end(), {0, 128, 255, 255});
  const std::string image = dir.file("blue.png");
  write_file_bytes(image, make_png_rgba(64, 48, rgba));
  write_user_settings({{"OptimizeWindow", web_tools_placement()}});
  tprogramrun run;
  const Window w = start_and_wait(run, {image});
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.settle("the start-up"));
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(session.display, w, width, height, rgb, "web_tools_start.png"));

  // The title tabs, in one row 28 rows below the window's top with the shipped skin and font.
  struct tpage {
    const char* artefact;
    int tab_x;
  };
  const tpage pages[] = {{"web_tools_color_table.png", 80},
                         {"web_tools_slice.png", 135},
                         {"web_tools_map.png", 170},
                         {"web_tools_optimize.png", 22}};
  std::vector<std::vector<uint8_t>> shown{rgb};
  for (const tpage& page : pages) {
    SCOPED_TRACE(page.artefact);
    ASSERT_TRUE(run.click(web_x1 + page.tab_x, web_y1 + 28));
    shown.push_back(screen(w, page.artefact));
    EXPECT_GT(not_plain(shown.back(), width), 100) << "the page shows its controls";
  }
  EXPECT_EQ(differing(shown.front(), shown.back(), width), 0) << "the Optimize page again as at the start";
  for (size_t i = 1; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_GT(differing(shown[i], shown[j], width), 50) << "pages " << i << " and " << j;
  run.quit_with_ctrl_q();
}

}  // namespace
