// The tool windows in the real program on the test display: the Tool options, Navigator,
// Workspaces, Brushes, Patterns and Texture preview windows reopen at start-up where the settings
// keep them open, with a red image given on the command line. Each window shows its own sign (the
// Tool options header, the tiled red picture, the grid outlines, the current workspace's miniature)
// and every Tool options page is shown in turn by choosing its tool in the Tools window; a click on
// the navigator's four pages are shown by their tabs; a click on the second workspace's miniature
// hides the windows of the first. The screens are kept as artifacts/tool_windows.png,
// artifacts/tooloptions_<tool>.png, artifacts/navigator_<page>.png and artifacts/workspace_2.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/build_files.h"
#include "support/png_fixture.h"
#include "support/program_session.h"

namespace {

struct trect {
  int x1, y1, x2, y2;
};
// The client rectangles the settings keep (workspace 1, open, not docked).
constexpr trect tooloptions_at{800, 300, 1000, 457};
constexpr trect navigator_at{560, 80, 760, 239};
constexpr trect workspaces_at{580, 300, 699, 419};
constexpr trect brushes_at{300, 80, 500, 198};
constexpr trect patterns_at{300, 240, 481, 353};
constexpr trect texture_at{300, 400, 499, 527};

std::string placement(const trect& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%04d%04d%04d%04d%c", 1, '1', r.x1, r.y1, r.x2, r.y2, '0');
  return text;
}

class ToolWindowsRun : public ProgramTest {
 protected:
  // Pixels passing the test inside the rectangle (grown by the frame's 25 pixels for the title).
  int count_in(const std::vector<uint8_t>& rgb, int width, const trect& r, bool (*test)(const uint8_t*)) const {
    int n = 0;
    for (int y = r.y1; y <= r.y2; ++y)
      for (int x = r.x1; x <= r.x2; ++x) {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        if (at + 2 < rgb.size()) n += test(&rgb[at]);
      }
    return n;
  }
  static bool band(const uint8_t* p) { return p[0] == 245 && p[1] == 245 && p[2] == 245; }
  static bool red(const uint8_t* p) { return p[0] >= 240 && p[1] < 16 && p[2] < 16; }
  static bool black(const uint8_t* p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; }
  static bool grey128(const uint8_t* p) { return p[0] == 128 && p[1] == 128 && p[2] == 128; }
};

}  // namespace

TEST_F(ToolWindowsRun, WindowsReopenWithTheirContentsAndEveryToolOptionsPageShows) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 64 * 48; ++i) rgba.insert(rgba.end(), {255, 0, 0, 255});
  const std::string image = dir.file("red.png");
  write_file_bytes(image, make_png_rgba(64, 48, rgba));
  write_user_settings({{"ActiveTool", "1"},
                       {"ToolSetupWindow", placement(tooloptions_at)},
                       {"NavigatorWindow", placement(navigator_at)},
                       {"WorkspaceWindow", placement(workspaces_at)},
                       {"BrushWindow", placement(brushes_at)},
                       {"PatternWindow", placement(patterns_at)},
                       {"TextureWindow", placement(texture_at)}});
  tprogramrun run;
  const Window w = start_and_wait(run, {image});
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.settle("the start-up"));
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(session.display, w, width, height, rgb, "tool_windows.png"));
  EXPECT_GT(count_in(rgb, width, tooloptions_at, band), 2000) << "the Tool options page's header band";
  EXPECT_GT(count_in(rgb, width, texture_at, red), 1000) << "the red image tiled";
  EXPECT_GT(count_in(rgb, width, brushes_at, black), 50) << "the brush grid's outlines";
  EXPECT_GT(count_in(rgb, width, patterns_at, black), 50) << "the pattern grid's outlines";
  EXPECT_GT(count_in(rgb, width, workspaces_at, grey128), 500) << "the other workspaces' miniatures";

  // Every tool's page, the tool chosen in the Tools window: each page differs from the one before.
  std::vector<uint8_t> previous = screen(w, "tooloptions_01.png");
  for (int tool = 2; tool <= 26; ++tool) {
    SCOPED_TRACE(tool);
    ASSERT_TRUE(click_tool_cell(run, tool));
    char name[32];
    std::snprintf(name, sizeof name, "tooloptions_%02d.png", tool);
    const std::vector<uint8_t> shown = screen(w, name);
    int differing = 0;
    for (int y = tooloptions_at.y1; y <= tooloptions_at.y2; ++y)
      for (int x = tooloptions_at.x1; x <= tooloptions_at.x2; ++x) {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        if (at + 2 < shown.size() && at + 2 < previous.size())
          differing += shown[at] != previous[at] || shown[at + 1] != previous[at + 1] || shown[at + 2] != previous[at + 2];
      }
    EXPECT_GT(differing, 20) << "the page of tool " << tool;
    EXPECT_GT(count_in(shown, width, tooloptions_at, band), 2000);
    if (tool == 13) { EXPECT_GT(count_in(shown, width, tooloptions_at, red), 2000) << "the pan tool's navigator picture"; }
    previous = shown;
  }

  // The navigator's pages by their title tabs (28 rows below the window's top with the shipped skin
  // and font): the reduced image on the Navigator page, then the Zoom and EXIF pages.
  struct tpage {
    const char* name;
    int tab_x;
  };
  const tpage pages[] = {{"navigator", 63}, {"zoom", 111}, {"exif", 147}, {"info", 19}};
  for (const tpage& page : pages) {
    SCOPED_TRACE(page.name);
    ASSERT_TRUE(run.click(navigator_at.x1 + page.tab_x, navigator_at.y1 + 28));
    const std::vector<uint8_t> shown = screen(w, (std::string("navigator_") + page.name + ".png").c_str());
    const int reds = count_in(shown, width, navigator_at, red);
    if (std::string(page.name) == "navigator")
      EXPECT_EQ(reds, 63 * 47) << "the image at 1:1, all of it visible: only its top and left edges lightened";
    else
      EXPECT_EQ(reds, 0);
  }

  // The second workspace's miniature (3 x 3 cells in the window's area): the windows of workspace 1
  // go, the Workspaces window stays.
  const int cell_w = (workspaces_at.x2 - workspaces_at.x1 - 3) / 3, cell_h = (workspaces_at.y2 - workspaces_at.y1 - 5) / 3;
  ASSERT_TRUE(run.click(workspaces_at.x1 + 1 + cell_w + cell_w / 2, workspaces_at.y1 + 2 + cell_h / 2));
  const std::vector<uint8_t> switched = screen(w, "workspace_2.png");
  EXPECT_LT(count_in(switched, width, tooloptions_at, band), 100) << "the Tool options window is on workspace 1";
  EXPECT_GT(count_in(switched, width, workspaces_at, grey128), 300);
  run.quit_with_ctrl_q();
}
