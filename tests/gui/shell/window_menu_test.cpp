// The window menu: its items and their states, and what each choice does to the window.
#include <gtest/gtest.h>

#include <vector>

#include "gui/shell/window_menu.h"
#include "os/translation.h"
#include "status_bar_fixture.h"

namespace {

// The open menu window whose menu holds an item with the id, or 0.
int32_t menu_window_with(int32_t id) {
  // Window numbers start at 1, which leaves 0 free to mean that no open menu has the id. With a
  // submenu open, two menu windows exist and the id tells them apart.
  for (int32_t w = 1; w <= max_windows; ++w) {
    if (!window_in_use(w) || !window_table[w].menu) continue;
    const tmenurecord* m = window_table[w].menu;
    for (int32_t i = 0; i < m->count; ++i)
      if (m->items[i].id == id) return w;
  }
  return 0;
}

// A probe that walks the keyboard to the item with the id (opening the submenu on the way when
// the id lies in one) and chooses it.
std::function<bool()> choose(int32_t id) {
  // Each run sends at most one key. Returning false puts the probe back at the front of the
  // script, and feed_bar_script runs it again only once the event queue is empty, so the next run
  // sees the highlight already moved.
  return [id]() {
    int32_t w = menu_window_with(id);
    if (w) {
      tmenurecord* m = window_table[w].menu;
      // hovered counts from 1, so the item at i = 2 has index 3. With hovered at 1 the probe sends
      // Down, with hovered at 5 it sends Up, and at 3 it sends Return and is done.
      int32_t index = 0;
      for (int32_t i = 0; i < m->count; ++i)
        if (m->items[i].id == id) index = i + 1;
      if (m->hovered == index) {
        push_key(SDLK_RETURN);
        return true;
      }
      push_key(m->hovered < index ? SDLK_DOWN : SDLK_UP);
      return false;
    }
    // The id is in no open menu, so it may lie in a submenu still closed. No menu at all means
    // that it has not opened yet, and the probe waits.
    const int32_t main = open_menu_window();
    if (!main) return false;
    tmenurecord* m = window_table[main].menu;
    // Walks to the first item with a submenu and opens it with Right; a later run then finds the
    // id in the submenu's own window. Further submenus are not tried.
    for (int32_t i = 0; i < m->count; ++i) {
      if (!m->items[i].submenu) continue;
      if (m->hovered == i + 1) push_key(SDLK_RIGHT);
      else push_key(m->hovered < i + 1 ? SDLK_DOWN : SDLK_UP);
      return false;
    }
    // An id that never turns up cannot hang the test: when probe_runs reaches 200, feed_bar_script
    // drops the step and escapes the menu.
    return false;
  };
}

class WindowMenu : public BarDesktop {
 protected:
  // Holds copies, the caption included, because the tests look at them after the menu has closed.
  struct titem {
    std::string caption;
    int32_t flags;
    int32_t state;
  };
  std::vector<titem> items, subitems;

  // Opens the window menu, notes its items and those of its submenu, and closes it again.
  void read_menu(int32_t window) {
    // The probe is queued before miniwinmenu is called, because that call returns only when the
    // menu is closed and the script runs inside it.
    step_probe([this]() {
      const int32_t w = open_menu_window();
      if (!w) return false;
      const tmenurecord* m = window_table[w].menu;
      for (int32_t i = 0; i < m->count; ++i) {
        const tmenuitemrecord& it = m->items[i];
        items.push_back({std::string(it.caption.view()), it.flags, it.state});
        // The submenu's items are read through the pointer, without opening it. Both lists are
        // appended to, so a test that reads two menus clears them in between.
        if (it.submenu)
          for (int32_t k = 0; k < it.submenu->count; ++k)
            subitems.push_back({std::string(it.submenu->items[k].caption.view()),
                                it.submenu->items[k].flags, it.submenu->items[k].state});
      }
      push_key(SDLK_ESCAPE);
      return true;
    });
    miniwinmenu(1, window, 0);
    while (key_pending()) read_key();
  }
  void run_choice(int32_t window, int32_t id) {
    step_probe(choose(id));
    miniwinmenu(1, window, 0);
    // The main loop would take the keys the menu left queued.
    while (key_pending()) read_key();
  }
};

TEST_F(WindowMenu, OffersTheItemsWithTheirStates) {
  const int32_t w = open_document(40, 60, "Doc", 1);
  read_menu(w);
  // Stops the test here on a wrong count, since the checks below index up to items[8].
  ASSERT_EQ(items.size(), 9u);
  const char* captions[] = {"Restore", "Move", "Resize", "Minimize", "Maximize",
                            "Move to", "Sticky", "", "Close"};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(items[i].caption, captions[i]) << i;
  EXPECT_NE(items[0].flags & mi_greyed, 0) << "an ordinary window cannot be restored";
  for (size_t i : {1, 2, 3, 4}) EXPECT_EQ(items[i].flags & mi_greyed, 0) << captions[i];
  EXPECT_EQ(items[6].state, 0) << "not sticky";
  EXPECT_NE(items[8].flags & mi_bold, 0);
  // One entry for each of the four workspaces set up by BarDesktop.
  ASSERT_EQ(subitems.size(), 4u);
  EXPECT_EQ(subitems[2].caption, "Workspace 3");
  EXPECT_NE(subitems[0].state, 0) << "the current workspace is selected";
  EXPECT_EQ(subitems[2].state, 0);
  EXPECT_EQ(open_menu_window(), 0) << "the menu is gone";
}

TEST_F(WindowMenu, CaptionsComeInTheInterfaceLanguage) {
  set_translation_table({{"Restore", "Wiederherstellen"}, {"Close", "Schliessen"},
                         {"Sticky", "Angeheftet"}, {"Workspace", "Arbeitsbereich"}});
  const int32_t w = open_document(40, 60, "Doc", 1);
  read_menu(w);
  // The table is emptied before the first ASSERT, so a failure cannot leave the translations in
  // place for later tests. The captions already read are copies and keep their language.
  set_translation_table({});
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[0].caption, "Wiederherstellen");
  EXPECT_EQ(items[1].caption, "Move") << "a text without translation stays";
  EXPECT_EQ(items[6].caption, "Angeheftet");
  EXPECT_EQ(items[8].caption, "Schliessen");
  ASSERT_FALSE(subitems.empty());
  // Only the word is looked up in the table; the workspace number is added after it.
  EXPECT_EQ(subitems[1].caption, "Arbeitsbereich 2");
}

TEST_F(WindowMenu, StatesFollowTheWindow) {
  // Without the resizable, minimize and maximize flags those three items are greyed. Workspace 0
  // makes the window sticky and leaves the submenu one greyed entry.
  const int32_t fixed = open_document(40, 60, "Fixed", 0, wf_close);
  read_menu(fixed);
  ASSERT_EQ(items.size(), 9u);
  for (size_t i : {2, 3, 4}) EXPECT_NE(items[i].flags & mi_greyed, 0) << items[i].caption;
  EXPECT_NE(items[6].state, 0) << "on all workspaces: sticky";
  ASSERT_EQ(subitems.size(), 1u);
  EXPECT_EQ(subitems[0].caption, "none");
  EXPECT_NE(subitems[0].flags & mi_greyed, 0);

  items.clear();
  subitems.clear();
  const int32_t doc = open_document(240, 60, "Doc", 1);
  minimize_window(doc);
  read_menu(doc);
  ASSERT_EQ(items.size(), 9u);
  EXPECT_NE(items[0].flags & mi_bold, 0) << "a minimised window is restored first";
  EXPECT_EQ(items[0].flags & mi_greyed, 0);
  for (size_t i : {1, 2, 3, 4}) EXPECT_NE(items[i].flags & mi_greyed, 0) << items[i].caption;
  // The bold mark has moved from Close to Restore, yet Close can still be chosen.
  EXPECT_EQ(items[8].flags & (mi_bold | mi_greyed), 0);
}

TEST_F(WindowMenu, MinimiseThenRestore) {
  const int32_t w = open_document(40, 60, "Doc", 1);
  activate_window(w);
  // Ids are not positions in the list: Minimize has id 4 but is items[3], and id 1 is Restore.
  run_choice(w, 4);
  EXPECT_NE(window_table[w].minimized, 0);
  run_choice(w, 1);
  EXPECT_EQ(window_table[w].minimized, 0);
}

TEST_F(WindowMenu, StickyOnAWindowOfAllWorkspacesKeepsItOnTheCurrentOne) {
  // Workspace 2 instead of the default 1 shows that the first choice takes the current workspace.
  // The second choice turns it back to 0.
  current_workspace = 2;
  const int32_t w = open_document(40, 60, "Doc", 0);
  run_choice(w, 7);
  EXPECT_EQ(window_table[w].workspace, 2);
  run_choice(w, 7);
  EXPECT_EQ(window_table[w].workspace, 0);
}

TEST_F(WindowMenu, MovingToAnotherWorkspaceHidesItAndActivatesTheTopWindow) {
  const int32_t other = open_document(300, 200, "Other", 1);
  const int32_t w = open_document(40, 60, "Doc", 1);
  activate_window(w);
  // Id 103 sends the window to workspace 3 while workspace 1 stays current, so it is hidden and
  // the focus passes to the window left there.
  run_choice(w, 103);
  EXPECT_EQ(window_table[w].workspace, 3);
  EXPECT_FALSE(window_shown(w));
  EXPECT_EQ(active_window, other);
  int32_t list[129];
  ASSERT_EQ(collect_task_windows(list), 1);
  EXPECT_EQ(list[0], other);

  // The last window of the workspace moved away: nothing keeps the focus.
  activate_window(other);
  run_choice(other, 102);
  EXPECT_FALSE(window_shown(other));
  EXPECT_EQ(active_window, 0);
}

TEST_F(WindowMenu, CloseRunsTheWindowsCloseProcedure) {
  // Static, so that the lambda can write to it without a capture. It is set to 0 again because its
  // value outlives one run of the test.
  static int32_t closed_by = 0;
  closed_by = 0;
  const int32_t w = open_document(40, 60, "Doc", 1);
  window_table[w].close_proc = []() { closed_by = close_button_window; };
  run_choice(w, 9);
  // close_button_window has to name the window before its procedure runs, as the procedure takes
  // no argument.
  EXPECT_EQ(closed_by, w);
  // This window has no close procedure set by the test, so the choice closes the window itself.
  const int32_t plain = open_document(240, 60, "Plain", 1);
  run_choice(plain, 9);
  EXPECT_FALSE(window_in_use(plain));
}

}  // namespace
