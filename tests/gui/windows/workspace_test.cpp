// Workspaces: nine of them by default, switching shows only the windows of the workspace chosen
// (windows of workspace 0 on every one), gives the focus to its front window or to none, and
// numbers outside the workspaces change nothing.
#include "arrange_fixture.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/workspace.h"

namespace {

// One document window per workspace 1..9 side by side, and one of workspace 0 below them.
class Workspaces : public ArrangeDesktop {
 protected:
  void SetUp() override {
    ArrangeDesktop::SetUp();
    if (HasFatalFailure()) return;
    everywhere = make_document(10, 300, 209, 399);
    window_table[everywhere].workspace = 0;
    for (int32_t n = 1; n <= 9; ++n) {
      own[n] = make_document(10 + 60 * (n - 1), 100, 59 + 60 * (n - 1), 199);
      window_table[own[n]].workspace = n;
    }
  }
  int32_t everywhere = 0;
  int32_t own[10] = {};
};

TEST_F(Workspaces, EachOfTheNineShowsOnlyItsOwnWindowsAndTheSharedOnes) {
  ASSERT_EQ(workspace_count, 9);
  for (int32_t n = 1; n <= 9; ++n) {
    switch_workspace(n);
    EXPECT_EQ(current_workspace, n);
    EXPECT_EQ(active_window, own[n]) << n;
    EXPECT_TRUE(shows_at_middle(everywhere)) << n;
    for (int32_t m = 1; m <= 9; ++m)
      EXPECT_EQ(shows_at_middle(own[m]), m == n) << "workspace " << n << ", window of " << m;
  }
}

TEST_F(Workspaces, NumbersOutsideTheWorkspacesChangeNothing) {
  switch_workspace(4);
  for (int32_t n : {0, -1, 10}) {
    switch_workspace(n);
    EXPECT_EQ(current_workspace, 4) << n;
    EXPECT_EQ(active_window, own[4]) << n;
  }
  // The configuration may offer more workspaces.
  workspace_count = 12;
  switch_workspace(12);
  EXPECT_EQ(current_workspace, 12);
  EXPECT_EQ(active_window, everywhere);
  EXPECT_FALSE(shows_at_middle(own[4]));
}

TEST_F(ArrangeDesktop, WorkspaceWithoutWindowsLeavesNoActiveWindow) {
  const int32_t document = make_document(100, 100, 299, 299);
  const int32_t tool = make_window(560, 100, 639, 300, wf_tool, 0);
  window_table[tool].workspace = 0;
  ASSERT_EQ(active_window, document);
  switch_workspace(5);
  EXPECT_EQ(active_window, 0);
  EXPECT_FALSE(shows_at_middle(document));
  EXPECT_TRUE(shows_at_middle(tool));
  switch_workspace(1);
  EXPECT_EQ(active_window, document);
  EXPECT_TRUE(shows_at_middle(document));
}

}  // namespace
