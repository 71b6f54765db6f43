// Placement texts of tool windows (client rectangles, docked widths, negative coordinates), flag
// strings, the folder macro and plain names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/config.h"
#include "app/config/config_hooks.h"
#include "app/config/config_placement.h"
#include "app/config/settings_panels.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/window_placement.h"
#include "os/os_startup.h"
#include "os/settings_file.h"

namespace {

void frame_4_18_5_6(int32_t& l, int32_t& t, int32_t& r, int32_t& b) { l = 4, t = 18, r = 5, b = 6; }

twindowgeometry live;
bool live_window(int32_t window, twindowgeometry& g) {
  if (window != 7) return false;
  g = live;
  return true;
}

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    window_border_sizes_hook = frame_4_18_5_6;
    window_geometry_hook = live_window;
  }
};

}  // namespace

TEST_F(Placement, ClosedWindowStoresItsGivenRectangleAsClientArea) {
  EXPECT_EQ(window_geometry_text(0, 100, 50, 300, 400).str(), "01001040068029503940");
  int32_t x1, y1, x2, y2, open, docked, workspace;
  read_window_geometry("01001040068029503940", x1, y1, x2, y2, open, docked, workspace);
  EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2, open, docked, workspace}),
            (std::vector<int32_t>{100, 50, 300, 400, 0, 0, 1}));
}

TEST_F(Placement, OpenWindowStoresItsOwnRectangleWorkspaceAndUndockedWidth) {
  live = {100, 30, 260, 500, 4, 0, 0, 0};
  EXPECT_EQ(window_geometry_text(7, 1, 1, 2, 2).str(), "04101040048025504940");

  // Docked at the desktop's left edge: the right edge comes from the undocked width; the text holds
  // the undocked window's client rectangle, which reads back as its outer one.
  live = {0, 30, 40, 500, 2, -1, 200, 0};
  EXPECT_EQ(window_geometry_text(7, 0, 0, 0, 0).str(), "02100040048019504941");
  int32_t x1, y1, x2, y2, open, docked, workspace;
  read_window_geometry("02100040048019504941", x1, y1, x2, y2, open, docked, workspace);
  EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2, open, docked, workspace}),
            (std::vector<int32_t>{0, 30, 200, 500, -1, -1, 2}));
  // Docked elsewhere: the left edge comes from it.
  live = {800, 30, 1020, 500, 2, -1, 200, 0};
  EXPECT_EQ(window_geometry_text(7, 0, 0, 0, 0).str(), "02108240048101504941");
  read_window_geometry("02108240048101504941", x1, y1, x2, y2, open, docked, workspace);
  EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2, open, docked, workspace}),
            (std::vector<int32_t>{820, 30, 1020, 500, -1, -1, 2}));
}

TEST_F(Placement, StoredPlacementsKeepTheirClientRectangleWhenTheFrameChanges) {
  // Read while the frame was 4, 18, 5, 6; the skin then makes it 1, 23, 2, 3.
  read_window_placement("01001040068029503940", tool_window_placement);
  ASSERT_EQ(tool_window_placement.y1, 50);
  window_border_sizes_hook = [](int32_t& l, int32_t& t, int32_t& r, int32_t& b) { l = 1, t = 23, r = 2, b = 3; };
  reframe_placements(4, 18, 5, 6);
  const twindowplacement& p = tool_window_placement;
  EXPECT_EQ((std::vector<int32_t>{p.x1, p.y1, p.x2, p.y2}), (std::vector<int32_t>{103, 45, 297, 397}));
  EXPECT_EQ(window_geometry_text(0, p.x1, p.y1, p.x2, p.y2).str(), "01001040068029503940")
      << "written with the new frame, the text is what was read";
}

TEST_F(Placement, NegativeAndOversizedNumbersKeepTheFieldsInPlace) {
  window_border_sizes_hook = nullptr;
  struct tcase {
    int32_t x1, y1, x2, y2;
    const char* text;
    int32_t read_x1, read_x2;
  };
  const tcase cases[] = {
      {-12, 5, 90, 60, "010-012000500900060", -12, 90},
      {-5000, 5, 12345, 60, "010-999000599990060", -999, 9999},
  };
  for (const tcase& c : cases) {
    string255 text = window_geometry_text(0, c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(text.size(), 20u);
    EXPECT_EQ(text.str(), std::string(c.text) + "0");
    int32_t x1, y1, x2, y2, open, docked, workspace;
    read_window_geometry(text.view(), x1, y1, x2, y2, open, docked, workspace);
    EXPECT_EQ(x1, c.read_x1);
    EXPECT_EQ(x2, c.read_x2);
    EXPECT_EQ(y2, 60);
  }
}

TEST_F(Placement, EmptyOrDamagedTextsReadSafely) {
  window_border_sizes_hook = nullptr;
  int32_t x1 = 9, y1 = 9, x2 = 9, y2 = 9, open = 9, docked = 9, workspace = 9;
  read_window_geometry("", x1, y1, x2, y2, open, docked, workspace);
  EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2, open, docked, workspace}),
            (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1}));
  read_window_geometry("0x1abcd0040", x1, y1, x2, y2, open, docked, workspace);
  EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2, open, docked, workspace}),
            (std::vector<int32_t>{0, 40, 0, 0, -1, 0, 0}));
}

TEST(FlagString, WritesAndReadsOneCharacterPerFlag) {
  ASSERT_EQ(settings_load("/nonexistent-folder/none.ini"), 0);  // an empty table to work in
  const int32_t flags[6] = {-1, 0, 1, 0, 0, -1};
  write_flag_string("Tool4", flags, 6);
  EXPECT_EQ(settings_get("Tool4").str(), "101001");
  int32_t back[7] = {5, 5, 5, 5, 5, 5, 5};
  read_flag_string("Tool4", back, 7);  // one more than stored: reads as clear
  EXPECT_EQ(std::vector<int32_t>(back, back + 7), (std::vector<int32_t>{-1, 0, -1, 0, 0, -1, 0}));
  settings_set("Tool4", "1x1");
  read_flag_string("Tool4", back, 3);
  EXPECT_EQ(std::vector<int32_t>(back, back + 3), (std::vector<int32_t>{-1, 0, -1}));
  settings_free();
}

TEST(FolderMacro, ReplacesTheFirstMacroByTheProgramFolder) {
  program_folder = "/opt/app";
  EXPECT_EQ(expand_folder_macro("%Gavro32%/Brushes").str(), "/opt/app/Brushes");
  EXPECT_EQ(expand_folder_macro("x%Gavro32%y%Gavro32%").str(), "x/opt/appy%Gavro32%");
  EXPECT_EQ(expand_folder_macro("/usr/share/brushes").str(), "/usr/share/brushes");
  EXPECT_EQ(expand_folder_macro("%gavro32%").str(), "%gavro32%");
  program_folder = std::string(250, 'p');
  EXPECT_EQ(expand_folder_macro("%Gavro32%/Brushes").size(), 255u);
}

TEST(PlainName, OnlyNamesThatStayInTheirFolder) {
  for (const char* good : {"English", "de_DE", "Blue Steel", "a.b", "..x"}) EXPECT_TRUE(is_plain_name(good)) << good;
  for (const char* bad : {"", ".", "..", "../x", "x/..", "/etc", "a\\b"}) EXPECT_FALSE(is_plain_name(bad)) << bad;
  EXPECT_FALSE(is_plain_name(std::string_view("a\0b", 3)));
}

// A placement that its window's owner reopened or closed holds the client rectangle: written
// closed, the text keeps that rectangle, however often the program ends and starts, and a new frame
// of the skin leaves it alone. One read anew from the file holds the outer rectangle again.
TEST_F(Placement, AToolWindowClosedWhileTheProgramRanIsStoredWhereItWasAtEveryExit) {
  const std::string stored = "01001040068029503940";
  read_window_placement(stored, clipboard_window_placement);
  twindowplacement& p = clipboard_window_placement;
  p.window = 0;
  window_border_sizes = {18, 4, 5, 6};  // the skin's frame, as the hook gives it (top first)
  EXPECT_FALSE(placement_holds_client(p));
  EXPECT_EQ(placement_text(p).str(), stored) << "read and written untouched";
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    // The start-up turns it into the client rectangle its owner opens the window from.
    read_window_placement(stored, p);
    placement_outer_to_client(p);
    EXPECT_TRUE(placement_holds_client(p));
    EXPECT_EQ((std::vector<int32_t>{p.x1, p.y1, p.x2, p.y2}), (std::vector<int32_t>{104, 68, 295, 394}));
    EXPECT_EQ(placement_text(p).str(), stored);
    reframe_placements(0, 0, 0, 0);
    EXPECT_EQ(p.y1, 68) << "a client rectangle does not follow the frame";
  }
  read_window_placement(stored, p);
  EXPECT_FALSE(placement_holds_client(p));
  window_border_sizes = {0, 0, 0, 0};
}
