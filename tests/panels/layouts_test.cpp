// Window layouts: the fixed-width value of a line both ways, the file written from the panels as they
// stand, and a file read back onto them: places, workspaces and docking restored, panels opened and
// closed to match, missing and damaged lines kept on the desktop, and the list of names.
#include <gtest/gtest.h>

#include <string>

#include "app/config/config.h"
#include "app/config/settings_panels.h"
#include "app/resources/library_lists.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "os/files.h"
#include "os/folder_ops.h"
#include "panels/tool_windows_fixture.h"
#include "panels/tools/tools_window.h"
#include "panels/windows/layouts.h"
#include "panels/windows/navigator.h"
#include "panels/windows/resource_windows.h"
#include "panels/windows/tooloptions.h"
#include "panels/windows/workspaces.h"
#include "support/build_files.h"

namespace {

// The line of a key in a layout text, without its end.
std::string layouts_line_of(const std::string& text, const std::string& key) {
  // The leading CR LF ties the match to the start of a line, so a key that is only the tail of a
  // longer key is not taken for it. A key on the very first line would not be found, which does no
  // harm here because the header stands there.
  const size_t at = text.find("\r\n" + key + "=");
  if (at == std::string::npos) return {};
  // Skips the two line-end characters, the key and the "=". On a last line without CR LF the
  // second find gives npos, and substr then simply takes all that is left.
  const size_t start = at + 2 + key.size() + 1;
  return text.substr(start, text.find("\r\n", start) - start);
}

// Fixture that runs the layout code against real panel windows. It puts known values into the
// globals the tests depend on (frame sizes, the list of layout names, the workspace and the
// panels' remembered placements) and gives the tests short ways to set a placement, write a layout
// file and measure a window.
class Layouts : public ToolWindowsDesktop {
 protected:
  void SetUp() override {
    ToolWindowsDesktop::SetUp();
    if (HasFatalFailure()) return;
    kept_borders = window_border_sizes;
    // top, left, right, bottom: every conversion between outer and client rectangles shows.
    window_border_sizes = {20, 4, 5, 6};
    // The names and their count are two separate globals, so both are kept and both are emptied.
    // The tests on the list expect it to start with no entries.
    kept_table = layout_table;
    kept_count = layout_count;
    layout_table.clear();
    layout_count = 0;
    current_workspace = 1;
    // As the start-up leaves them: the placements of the windows this program opens hold client
    // rectangles.
    for (twindowplacement* p : {&navigator_window_placement, &workspace_window_placement, &brush_window_placement,
                                &pattern_window_placement, &texture_window_placement, &tool_setup_window_placement})
      place(*p, 0, 0, 0, 0);
  }
  void TearDown() override {
    // The windows are closed while the test's frame sizes still hold; the kept sizes and names
    // come back only after that, and the base fixture is torn down last.
    close_all();
    window_border_sizes = kept_borders;
    layout_table = kept_table;
    layout_count = kept_count;
    ToolWindowsDesktop::TearDown();
  }
  // The client rectangle of an open window (a docked one by its undocked width).
  static tpixelrect client_of(int32_t window) {
    const twinrecord& w = window_table[window];
    const tbordersizes& b = window_border_sizes;
    int32_t x1 = w.x1, x2 = w.x2;
    // A docked window's record does not span its undocked width, so the far side is worked out
    // from the edge it is docked at. Docked at a left edge of 0 with an undocked width of 200 it
    // counts as 0 to 200, and with this fixture's frame the client rectangle runs from 4 to 195.
    // At the right edge x2 stays fixed and x1 is derived.
    if (w.docked) {
      if (w.x1 == desktop_area.x1) x2 = x1 + w.undock_width;
      else x1 = x2 - w.undock_width;
    }
    return {x1 + b.left, w.y1 + b.top, x2 - b.right, w.y2 - b.bottom};
  }
  // Gives a placement a client rectangle with exactly these numbers. The conversion call makes the
  // placement count as a client one but may shift the coordinates by the frame, so they are
  // written a second time afterwards. Without that the expected values in the tests would be off
  // by the border sizes.
  static void place(twindowplacement& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    placement_outer_to_client(p);
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
  }
  std::string write(const std::string& name) {
    const std::string path = temp.file(name);
    // EXPECT and not ASSERT, because gtest's fatal assertions can only stand in functions that
    // return void.
    EXPECT_TRUE(write_layout_file(path));
    return path;
  }
  // Puts the header in front of the given lines, which must bring their own CR LF. The name is the
  // same for every call, so a file has to be applied before the next one is made.
  std::string file_with(const std::string& lines) {
    const std::string path = temp.file("made.lay");
    write_file_bytes(path, "[GavroLayout]\r\n\r\n" + lines);
    return path;
  }

  tbordersizes kept_borders{};
  std::vector<string255> kept_table;
  int32_t kept_count = 0;
};

}  // namespace

// The value is two digits of workspace, one flag for open, one for docked and four coordinates of
// four characters: 2 + 1 + 1 + 16 = 20. Padding goes in front of the sign too, so -12 becomes
// "0-12". A number wider than its field is not cut: 10000 takes five characters and the text grows
// to 21.
TEST(LayoutValues, AreTwentyCharactersWithZerosInFrontOfEverything) {
  const struct {
    tlayoutvalue value;
    const char* text;
  } cases[] = {
      {{1, true, false, 800, 113, 1000, 202}, "01100800011310000202"},
      {{1, false, false, 10, 20, 30, 40}, "01000010002000300040"},
      {{0, true, true, 0, 0, 0, 0}, "00110000000000000000"},
      {{2, true, false, -12, 30, 40, 50}, "02100-12003000400050"},
      {{1, true, false, 10000, 30, 40, 50}, "011010000003000400050"},
  };
  for (const auto& c : cases) EXPECT_EQ(layout_value_text(c.value), c.text);
}

// Reading goes by position alone and never fails; a group that is no number gives 0 and a flag is
// set only by "1". In the wide case the groups after "0110" are "1000", "0003", "0004" and "0005",
// with the last character left over. In the short one "001" is filled up at its end to "0010",
// which gives 10.
TEST(LayoutValues, AreReadAtTheirFixedPlaces) {
  const struct {
    const char* text;
    tlayoutvalue value;
  } cases[] = {
      {"01100800011310000202", {1, true, false, 800, 113, 1000, 202}},
      {"02100-12003000400050", {2, true, false, 0, 30, 40, 50}},                 // "0-12" is no number
      {"011010000003000400050", {1, true, false, 1000, 3, 4, 5}},                // a wide number shifts the rest
      {"", {0, false, false, 0, 0, 0, 0}},                                       // a missing key
      {"0311001", {3, true, true, 10, 0, 0, 0}},                                 // short: "0" for what is missing
      {"xx2y0800abcd10000202", {0, false, false, 800, 0, 1000, 202}},            // damaged groups and flags
      {"01100800011310000202999", {1, true, false, 800, 113, 1000, 202}},        // beyond 20 ignored
  };
  for (const auto& c : cases) {
    // Names the input text in any failure below, as the seven comparisons themselves show only
    // numbers.
    SCOPED_TRACE(c.text);
    const tlayoutvalue v = parse_layout_value(c.text);
    EXPECT_EQ(v.workspace, c.value.workspace);
    EXPECT_EQ(v.open, c.value.open);
    EXPECT_EQ(v.docked, c.value.docked);
    EXPECT_EQ(v.x1, c.value.x1);
    EXPECT_EQ(v.y1, c.value.y1);
    EXPECT_EQ(v.x2, c.value.x2);
    EXPECT_EQ(v.y2, c.value.y2);
  }
}

TEST_F(Layouts, TheFileListsEveryPlacementOpenOnesFromTheirWindowsClosedOnesAsRemembered) {
  place(workspace_window_placement, 300, 100, 400, 200);
  openworkspaces();
  ASSERT_NE(workspaces_window, 0);
  place(brush_window_placement, 50, 60, 250, 360);
  // A workspace other than 1 on a closed panel, to show below that the written line does not carry
  // it.
  brush_window_placement.workspace = 4;
  brush_window_placement.open = 0;
  // A placement as the configuration read it holds the outer rectangle.
  file_manager_placement = {100, 100, 500, 400, 0, 0, 1, 0};
  placement_read_as_outer(file_manager_placement);
  // The Tools and animation windows keep their corner only.
  place(animation_window_placement, 70, 80, 300, 200);
  // With the Tools window closed its line has to come from the remembered placement.
  ASSERT_FALSE(window_in_use(tools_window));

  const std::string text = layout_file_text();
  EXPECT_EQ(text.substr(0, 17), "[GavroLayout]\r\n\r\n");
  size_t lines = 0;
  // Counts line ends. Two belong to the header and the blank line after it, and each key adds one,
  // which gives the sum expected below.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 2u + layout_key_count);
  EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1) << "lines end with CR LF";
  const tpixelrect c = client_of(workspaces_window);
  EXPECT_EQ(layouts_line_of(text, "WorkspaceWindow"),
            layout_value_text({window_table[workspaces_window].workspace, true, false, c.x1, c.y1, c.x2, c.y2}));
  EXPECT_EQ(layouts_line_of(text, "BrushWindow"), "01000050006002500360") << "closed: workspace 1, flags 0";
  // The frame of 20, 4, 5 and 6 (top, left, right, bottom) taken off 100,100 to 500,400: 100 + 4 =
  // 104, 100 + 20 = 120, 500 - 5 = 495, 400 - 6 = 394.
  EXPECT_EQ(layouts_line_of(text, "FileManager"), "01000104012004950394") << "the outer rectangle less the frame";
  EXPECT_EQ(layouts_line_of(text, "AnimationWindow"), "01000070008000000000");
  // The first 12 characters are workspace, flags and the corner; the eight after them are the
  // right and bottom edges, which stay zero for this window.
  EXPECT_EQ(layouts_line_of(text, "ToolWindow").substr(12), "00000000");
}

TEST_F(Layouts, SavingAndLoadingReturnsEveryPanelToItsPlaceWorkspaceAndDocking) {
  place(workspace_window_placement, 300, 100, 400, 200);
  openworkspaces();
  place(navigator_window_placement, 420, 80, 620, 300);
  opennavigator();
  place(tool_setup_window_placement, 30, 80, 230, 380);
  opentooloptions();
  ASSERT_TRUE(window_in_use(workspaces_window) && window_in_use(navigator_window) && window_in_use(tooloptions_window));
  // On this panel minimize_window works as a switch: the first call docks it, and the next one,
  // after the file is written, undocks it again.
  minimize_window(navigator_window);
  ASSERT_TRUE(window_table[navigator_window].docked);
  window_table[tooloptions_window].workspace = 3;
  const tpixelrect workspaces_at = client_of(workspaces_window), navigator_at = client_of(navigator_window);
  const tpixelrect tooloptions_at = client_of(tooloptions_window);
  // A copy of the record, not a reference, since the window is moved before the two are compared.
  const twinrecord navigator_record = window_table[navigator_window];
  const std::string path = write("evening.lay");

  // Moved, undocked, on other workspaces, one closed.
  minimize_window(navigator_window);
  window_table[navigator_window].x1 += 30, window_table[navigator_window].x2 += 30;
  window_table[workspaces_window].y1 += 40, window_table[workspaces_window].y2 += 40;
  window_table[workspaces_window].workspace = 2;
  closetooloptions();
  ASSERT_FALSE(window_in_use(tooloptions_window));

  ASSERT_TRUE(apply_layout_file(path));
  ASSERT_TRUE(window_in_use(workspaces_window) && window_in_use(navigator_window) && window_in_use(tooloptions_window));
  // The window numbers are read here, after the load, because the tool options window was closed
  // and opened again and may have a new one. For the docked navigator, client_of goes by the
  // undocked width, so equal rectangles also show that this width came back.
  for (auto [window, at, name] : {std::tuple{workspaces_window, workspaces_at, "workspaces"},
                                  std::tuple{navigator_window, navigator_at, "navigator"},
                                  std::tuple{tooloptions_window, tooloptions_at, "tool options"}}) {
    SCOPED_TRACE(name);
    const tpixelrect now = client_of(window);
    EXPECT_EQ(now.x1, at.x1);
    EXPECT_EQ(now.y1, at.y1);
    EXPECT_EQ(now.x2, at.x2);
    EXPECT_EQ(now.y2, at.y2);
  }
  // The window stood on workspace 2 just before the load, so the 0 comes from the file.
  EXPECT_EQ(window_table[workspaces_window].workspace, 0);
  EXPECT_TRUE(window_table[navigator_window].docked);
  EXPECT_EQ(window_table[navigator_window].x1, navigator_record.x1) << "docked at the same edge";
  EXPECT_EQ(window_table[navigator_window].x2, navigator_record.x2);
  EXPECT_FALSE(window_table[tooloptions_window].docked);
  EXPECT_EQ(tool_setup_window_placement.workspace, 3);
}

TEST_F(Layouts, AClosedPanelIsClosedByLoadingAndKeepsItsRememberedRectangle) {
  place(pattern_window_placement, 40, 70, 240, 300);
  const std::string path = write("closed.lay");
  openpatterns();
  ASSERT_NE(patterns_window, 0);
  // The open window stands 100 pixels to the right when the file is applied. Finding 40 to 240 in
  // the placement afterwards shows that the file's rectangle wins over the window's last place.
  window_table[patterns_window].x1 += 100, window_table[patterns_window].x2 += 100;
  ASSERT_TRUE(apply_layout_file(path));
  EXPECT_FALSE(window_in_use(patterns_window));
  const twindowplacement& p = pattern_window_placement;
  EXPECT_EQ(p.open, 0);
  EXPECT_EQ(p.workspace, 1);
  EXPECT_EQ((tpixelrect{p.x1, p.y1, p.x2, p.y2}), (tpixelrect{40, 70, 240, 300}));
}

TEST_F(Layouts, AMissingKeyClosesItsPanelAndPutsItsRectangleAtTheDesktopsTopLeft) {
  place(brush_window_placement, 40, 70, 240, 300);
  openbrushes();
  ASSERT_NE(brushes_window, 0);
  // The file has no BrushWindow line, and an absent value reads as all zeros: closed, workspace 0,
  // rectangle 0,0,0,0. The expected rectangle is therefore made by sending four zeros through
  // keep_on_desktop.
  ASSERT_TRUE(apply_layout_file(file_with("ToolWindow=00100004006000000000\r\n")));
  EXPECT_FALSE(window_in_use(brushes_window));
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  keep_on_desktop(x1, y1, x2, y2);
  const twindowplacement& p = brush_window_placement;
  EXPECT_EQ((tpixelrect{p.x1, p.y1, p.x2, p.y2}), (tpixelrect{x1, y1, x2, y2}));
  EXPECT_EQ(p.open, 0);
  EXPECT_EQ(p.workspace, 0);
}

TEST_F(Layouts, AClosedPanelMarkedOpenAndDockedIsOpenedThenDocked) {
  ASSERT_FALSE(window_in_use(navigator_window));
  ASSERT_TRUE(apply_layout_file(file_with("NavigatorWindow=01110300010005000300\r\n")));
  ASSERT_TRUE(window_in_use(navigator_window));
  EXPECT_TRUE(window_table[navigator_window].docked);
  // Set flags in a placement are -1, not 1, so they must not be compared with 1.
  EXPECT_EQ(navigator_window_placement.open, -1);
  EXPECT_EQ(navigator_window_placement.docked, -1);
  // Undocks the panel, so that its own rectangle can be compared with the one in the file.
  minimize_window(navigator_window);
  const tpixelrect c = client_of(navigator_window);
  EXPECT_EQ((tpixelrect{c.x1, c.y1, c.x2, c.y2}), (tpixelrect{300, 100, 500, 300})) << "undocked where the file says";
}

TEST_F(Layouts, TheToolsWindowIsOnlyMovedKeepingItsSizeAndNeverClosed) {
  openicons();
  ASSERT_TRUE(window_in_use(tools_window));
  // The lines below give zeros for the right and bottom edges. Taken literally they would collapse
  // the window, so its width and height are held against the ones measured here.
  const tpixelrect before = client_of(tools_window);
  const struct {
    const char* lines;
    int32_t x1, y1;
  } cases[] = {
      // The window is taller than the test's desktop: its top always lands 22 rows down it.
      {"ToolWindow=01100200004100000000\r\n", 200, 41},
      {"ToolWindow=01000300030000000000\r\n", 300, 41},  // marked closed: stays open
      {"", desktop_area.x1, desktop_area.y1 + 22},        // no line: the desktop's top-left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    ASSERT_TRUE(apply_layout_file(file_with(c.lines)));
    ASSERT_TRUE(window_in_use(tools_window));
    const tpixelrect now = client_of(tools_window);
    EXPECT_EQ(now.x1, c.x1);
    EXPECT_EQ(now.y1, c.y1);
    EXPECT_EQ(now.x2 - now.x1, before.x2 - before.x1);
    EXPECT_EQ(now.y2 - now.y1, before.y2 - before.y1);
  }
}

TEST_F(Layouts, DamagedRectanglesLandOnTheDesktop) {
  // Off the right and bottom, corners swapped, and off the left.
  ASSERT_TRUE(apply_layout_file(file_with("BrushWindow=01009000900091009100\r\n"
                                          "PatternWindow=01000300020001000010\r\n"
                                          "TextureWindow=0100-100003000400050\r\n")));
  for (const twindowplacement* p : {&brush_window_placement, &pattern_window_placement, &texture_window_placement}) {
    EXPECT_GE(p->x1, desktop_area.x1);
    EXPECT_LE(p->x2, desktop_area.x2);
    EXPECT_GE(p->y1, desktop_area.y1 + 22);
    EXPECT_LE(p->x1, p->x2);
    EXPECT_LE(p->y1, p->y2);
  }
  // The rectangle is shifted onto the desktop, not clipped: 9100 - 9000 = 100 is still its width.
  // For the pattern, 300 and 100 change places and give 200.
  EXPECT_EQ(brush_window_placement.x2 - brush_window_placement.x1, 100);
  EXPECT_EQ(pattern_window_placement.x2 - pattern_window_placement.x1, 200) << "corners put in order";
}

TEST_F(Layouts, AFileThatCannotBeReadChangesNothing) {
  place(workspace_window_placement, 300, 100, 400, 200);
  openworkspaces();
  const twinrecord before = window_table[workspaces_window];
  // An unreadable file must not be handled like an empty one, whose missing keys would close the
  // open panels. The second path is the temporary folder itself, which exists but cannot be read
  // as a file.
  EXPECT_FALSE(apply_layout_file(temp.file("missing.lay")));
  EXPECT_FALSE(apply_layout_file(temp.path));
  EXPECT_TRUE(window_in_use(workspaces_window));
  EXPECT_EQ(window_table[workspaces_window].x1, before.x1);
  EXPECT_EQ(window_table[workspaces_window].y1, before.y1);
}

TEST_F(Layouts, LoadingFromTheListTriesTheSystemFolderThenTheUsersAndOtherIndexesDoNothing) {
  const string255 kept_system = system_folder, kept_user = user_folder;
  ASSERT_TRUE(make_folder(temp.file("system")));
  ASSERT_TRUE(make_folder(temp.file("user")));
  system_folder = temp.file("system");
  user_folder = temp.file("user");
  // Each layout lies in one folder only and has its own x1, 100 or 300, so the placement tells
  // which file was read.
  write_file_bytes(temp.file("system/Alpha.lay"), "[GavroLayout]\r\n\r\nBrushWindow=01000100010002000200\r\n");
  write_file_bytes(temp.file("user/Beta.lay"), "[GavroLayout]\r\n\r\nBrushWindow=01000300030004000400\r\n");
  add_layout_name("Beta");
  add_layout_name("Alpha");
  ASSERT_EQ(layout_count, 2);
  // Indexes count from 1 in the sorted list, so 1 is "Alpha" although "Beta" was added first.
  loadlayout(1);
  EXPECT_EQ(current_layout, 1);
  EXPECT_EQ(brush_window_placement.x1, 100);
  loadlayout(2);
  EXPECT_EQ(current_layout, 2);
  EXPECT_EQ(brush_window_placement.x1, 300) << "from the user's folder";
  // One index below the list and one just past its two entries; both leave the current layout and
  // the placements as they were.
  for (int32_t index : {-1, 3}) {
    loadlayout(index);
    EXPECT_EQ(current_layout, 2) << index;
    EXPECT_EQ(brush_window_placement.x1, 300) << index;
  }
  system_folder = kept_system;
  user_folder = kept_user;
}

TEST_F(Layouts, TheNameListStaysSortedWithoutTwinsAndNeverBeyondItsLimit) {
  // Five names with "evening" twice leave four. The order is by character code: capitals come
  // before the underscore, and the underscore before small letters.
  for (const char* name : {"evening", "Morning", "_wide", "evening", "a"}) add_layout_name(name);
  ASSERT_EQ(layout_count, 4);
  const char* sorted[] = {"Morning", "_wide", "a", "evening"};
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(layout_table[size_t(n)].view(), sorted[n]);
  // Every made-up name is new, so each call adds one entry and the loop ends at the limit.
  // "zz_full" would sort behind all of them, and it has to be refused without pushing out a name
  // already there.
  for (int32_t n = 0; layout_count < layout_table_limit; ++n) add_layout_name("z" + std::to_string(n));
  add_layout_name("zz_full");
  EXPECT_EQ(layout_count, layout_table_limit);
  EXPECT_EQ(static_cast<int32_t>(layout_table.size()), layout_table_limit);
  for (const string255& name : layout_table) EXPECT_NE(name.view(), "zz_full");
}
