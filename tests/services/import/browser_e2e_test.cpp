// The image browser in the real program on the test display: F5 opens it, a folder typed into its
// path field and Go show the folder's pictures as thumbnails in the grid, and two clicks on one of
// them open that picture. The folder holds more than one of the loader's steps can read; the
// chooser does not sleep while thumbnails wait, so the readiness report behind Go's click is the
// loader's own sign that the whole folder is shown. Picture: artifacts/import_e2e_browser_grid.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_fixture.h"
#include "support/program_session.h"

namespace {

constexpr uint8_t browser_e2e_red[3] = {220, 20, 20};
constexpr uint8_t browser_e2e_blue[3] = {30, 40, 210};
// The large pictures after them by name, one colour each.
constexpr uint8_t browser_e2e_large[6][3] = {{20, 160, 60}, {200, 120, 20}, {120, 20, 160},
                                             {20, 120, 200}, {160, 160, 20}, {200, 40, 140}};

struct tbrowsershot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool is(int x, int y, const uint8_t (&c)[3]) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return p[0] == c[0] && p[1] == c[1] && p[2] == c[2];
  }
  // The bounding box of the colour's pixels; false when there are none.
  bool find(const uint8_t (&c)[3], int& x1, int& y1, int& x2, int& y2) const {
    x1 = width, y1 = height, x2 = -1, y2 = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (is(x, y, c)) x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    return x2 >= 0;
  }
};

// A folder whose path is typed with plain keys: lower-case letters, digits and slashes only.
struct tbrowserfolder {
  std::string path = "/tmp/gavrobrowse" + std::to_string(getpid());
  tbrowserfolder() { std::filesystem::create_directories(path); }
  ~tbrowserfolder() { std::filesystem::remove_all(path); }
};

void browser_e2e_png(const std::string& file, uint32_t w, uint32_t h, const uint8_t (&c)[3]) {
  std::vector<uint8_t> rgba;
  for (uint32_t i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
  write_file_bytes(file, make_png_rgba(w, h, rgba));
}

KeySym browser_e2e_key(char c) {
  if (c == '/') return XK_slash;
  if (c >= '0' && c <= '9') return XK_0 + (c - '0');
  return XK_a + (c - 'a');
}

}  // namespace

using BrowserRun = ProgramTest;

TEST_F(BrowserRun, F5ShowsAFolderAsThumbnailsAndTwoClicksOpenOne) {
  tbrowserfolder folder;
  browser_e2e_png(folder.path + "/red.png", 60, 40, browser_e2e_red);
  browser_e2e_png(folder.path + "/blue.png", 40, 40, browser_e2e_blue);
  for (int i = 0; i < 6; ++i)
    browser_e2e_png(folder.path + "/s" + std::to_string(i) + ".png", 1600, 1200, browser_e2e_large[i]);
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  tbrowsershot before, s;
  ASSERT_TRUE(window_picture(session.display, w, before.width, before.height, before.rgb));
  ASSERT_TRUE(run.key(XK_F5));
  ASSERT_TRUE(run.report().modal) << "F5 opens the browser: " << run.report();
  // The chooser is what changed between the menu bar and the status bar; its path field and Go
  // button lie on its top row of controls, under the title bar.
  ASSERT_TRUE(window_picture(session.display, w, s.width, s.height, s.rgb));
  int ox = s.width, oy = s.height;
  for (int y = 45; y < s.height - 25; ++y)
    for (int x = 0; x < s.width; ++x)
      if (std::memcmp(&s.rgb[(size_t(y) * s.width + x) * 3], &before.rgb[(size_t(y) * s.width + x) * 3], 3) != 0)
        ox = std::min(ox, x), oy = std::min(oy, y);
  ASSERT_LT(ox, s.width) << "the chooser did not appear";
  ox += 2, oy += 22;
  ASSERT_TRUE(run.click(ox + 80, oy + 11));
  for (char c : folder.path) key_stroke(session.display, browser_e2e_key(c), {});
  ASSERT_TRUE(run.settle("the folder's path"));
  ASSERT_TRUE(run.click(ox + 186, oy + 11));
  ASSERT_TRUE(window_picture(session.display, w, s.width, s.height, s.rgb, "import_e2e_browser_grid.png"));
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ASSERT_TRUE(s.find(browser_e2e_red, x1, y1, x2, y2)) << "no thumbnail of red.png\n" << run.errors();
  EXPECT_EQ(x2 - x1 + 1, 60);
  EXPECT_EQ(y2 - y1 + 1, 40);
  int bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
  ASSERT_TRUE(s.find(browser_e2e_blue, bx1, by1, bx2, by2)) << "no thumbnail of blue.png";
  EXPECT_LT(bx1, x1) << "blue.png comes first by name";
  EXPECT_EQ(by1 + (by2 - by1 + 1) / 2, y1 + (y2 - y1 + 1) / 2) << "both centred on one row";
  for (int i = 0; i < 6; ++i) {
    int lx1 = 0, ly1 = 0, lx2 = 0, ly2 = 0;
    ASSERT_TRUE(s.find(browser_e2e_large[i], lx1, ly1, lx2, ly2)) << "no thumbnail of s" << i << ".png";
    EXPECT_EQ(lx2 - lx1 + 1, 128) << "s" << i << ".png";
    EXPECT_EQ(ly2 - ly1 + 1, 96) << "s" << i << ".png";
  }
  ASSERT_TRUE(run.click((x1 + x2) / 2, (y1 + y2) / 2));
  ASSERT_TRUE(run.report().modal) << "the first click only selects: " << run.report();
  ASSERT_TRUE(run.click((x1 + x2) / 2, (y1 + y2) / 2));
  ASSERT_TRUE(run.wait_for([](const treadyreport& r) { return !r.modal && r.image != 0; }, "red.png opened"));
  EXPECT_NE(run.report().title.find("red.png"), std::string::npos) << run.report();
  run.quit_with_ctrl_q();
}
