// Tool-window placements through an exit and the next start, with the interface library's set-up
// giving the configuration the window table and the skin's frame: a moved window, windows docked at
// the desktop's left and right edges and a window docked and undocked again come back where they
// were, on their workspaces, docked as they were and with their undocked width, although the next
// start reads the placements before its skin gives the frame sizes. (The program has no tool
// window of its own to open yet, so the windows are opened here as their owners will open them.)
#include "app/ui/window_geometry.h"

#include "app/config/config_hooks.h"
#include "app/config/config_placement.h"
#include "app/config/settings_panels.h"
#include "app/ui/ui_setup.h"
#include "skin_fixture.h"
#include "support/window_shape.h"

namespace {

constexpr const char* frame_skin =
    "Window_SizeTop=5\r\nWindow_SizeLeft=2\r\nWindow_SizeRight=3\r\nWindow_SizeBottom=4\r\n";

// A tool window as its owner opens it from its placement: the client rectangle inside the stored
// outer one, on the stored workspace, docked again when it was.
int32_t reopen(twindowplacement& p) {
  const tbordersizes& b = window_border_sizes;
  const int32_t w = create_window(p.x1 + b.left, p.y1 + b.top, p.x2 - b.right, p.y2 - b.bottom, "Tool",
                                  wf_tool | wf_close);
  window_table[w].workspace = p.workspace;
  if (p.docked) minimize_window(w);
  p.window = w;
  return w;
}

class Placements : public SkinScreen {
 protected:
  void SetUp() override {
    SkinScreen::SetUp();
    if (HasFatalFailure()) return;
    write_skin(frame_skin);
    ui_setup();
    ASSERT_EQ(window_border_sizes_hook, skin_frame_sizes);
    ASSERT_EQ(window_geometry_hook, table_window_geometry);
  }
};

}  // namespace

TEST_F(Placements, FrameAndWindowsComeFromTheSkinAndTheWindowTable) {
  ASSERT_TRUE(load_skin());
  int32_t l, t, r, b;
  skin_frame_sizes(l, t, r, b);
  EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{2, 5, 3, 4}));
  const int32_t w = create_window(100, 80, 300, 280, "Tool", wf_tool | wf_close);
  window_table[w].workspace = 4;
  twindowgeometry g{};
  ASSERT_TRUE(table_window_geometry(w, g));
  EXPECT_EQ((std::vector<int32_t>{g.x1, g.y1, g.x2, g.y2, g.workspace, g.docked}),
            (std::vector<int32_t>{window_table[w].x1, window_table[w].y1, window_table[w].x2,
                                  window_table[w].y2, 4, 0}));
  EXPECT_EQ(g.desktop_left, desktop_area.x1);
  minimize_window(w);
  ASSERT_TRUE(table_window_geometry(w, g));
  EXPECT_EQ(g.docked, -1);
  EXPECT_EQ(g.undocked_width, window_table[w].undock_width);
  int32_t closed = w;
  close_window(closed);
  EXPECT_FALSE(table_window_geometry(w, g));
}

TEST_F(Placements, MovedDockedAndUndockedWindowsComeBackAfterExitAndStart) {
  ASSERT_TRUE(load_skin());
  twindowplacement* placements[] = {&tool_window_placement, &color_window_placement,
                                    &layer_window_placement, &navigator_window_placement};
  // The last run: each window opened, then moved, docked or docked and undocked by the user.
  for (twindowplacement* p : placements) *p = {150, 100, 330, 300, -1, 0, 1, 0};
  const int32_t moved = reopen(tool_window_placement);
  window_table[moved].x1 += 37, window_table[moved].x2 += 37, window_table[moved].y1 += 21,
      window_table[moved].y2 += 21;
  window_table[moved].workspace = 3;
  const int32_t docked_right = reopen(color_window_placement);
  window_table[docked_right].x2 = desktop_area.x2, window_table[docked_right].x1 = desktop_area.x2 - 180;
  minimize_window(docked_right);
  const int32_t docked_left = reopen(layer_window_placement);
  window_table[docked_left].x1 = desktop_area.x1, window_table[docked_left].x2 = desktop_area.x1 + 220;
  window_table[docked_left].workspace = 2;
  minimize_window(docked_left);
  const int32_t undocked = reopen(navigator_window_placement);
  minimize_window(undocked);
  minimize_window(undocked);
  const std::vector<twindowshape> before = {window_shape_of(moved), window_shape_of(docked_right),
                                            window_shape_of(docked_left), window_shape_of(undocked)};
  ASSERT_EQ(before[1].docked, -1);
  ASSERT_EQ(before[2].docked, -1);
  ASSERT_EQ(before[3].docked, 0);

  // The exit writes the texts; the windows and the skin are gone.
  std::vector<std::string> texts;
  for (twindowplacement* p : placements)
    texts.push_back(window_geometry_text(p->window, p->x1, p->y1, p->x2, p->y2).str());
  clear_window_table();
  free_skin_pictures();
  window_border_sizes = {0, 0, 0, 0};

  // The next start: the placements are read before the skin is loaded; the owners reopen them.
  for (size_t i = 0; i < texts.size(); ++i) {
    read_window_placement(texts[i], *placements[i]);
    placements[i]->window = 0;
  }
  ASSERT_TRUE(load_skin());
  std::vector<twindowshape> after;
  for (twindowplacement* p : placements) {
    EXPECT_EQ(p->open, -1);
    after.push_back(window_shape_of(reopen(*p)));
  }
  EXPECT_EQ(after, before);

  // And the second exit stores what the first stored.
  for (size_t i = 0; i < texts.size(); ++i) {
    const twindowplacement& p = *placements[i];
    EXPECT_EQ(window_geometry_text(p.window, p.x1, p.y1, p.x2, p.y2).str(), texts[i]) << i;
  }
}
