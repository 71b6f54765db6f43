// New windows in the real program on the test display, at its own size (1024 x 768) with the tool
// windows it opens by itself (the info bar, the Tools and the Layers windows) and those a user
// shows from the Window menu: the custom colour picker opened from the Colors window's foreground
// well beside the Navigator, the help assistant (F1) with the message of its search, and the folder
// chooser (F5) beside the Navigator. Each opens whole on the desktop, in front of the tool windows
// (a click on its Close, Cancel, Search or close box reaches it, and no title bar of a tool window
// shows through it) and over as little of the tool windows as any place on the desktop would be:
// none of them where there is room. Where the tool windows stood is read from the settings the
// program writes at its end. The screens are kept as artifacts/new_window_<case>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

struct tbox {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};

std::ostream& operator<<(std::ostream& out, const tbox& b) {
  return out << "(" << b.x1 << ", " << b.y1 << ")-(" << b.x2 << ", " << b.y2 << ")";
}

// The program's desktop at 1024 x 768: between the menu bar (19 rows) and the status bar (19 rows).
// A window's top keeps 22 rows below the desktop's top, so that its title bar stays clear of the top
// bar, as the window system keeps every window.
constexpr tbox desktop{0, 19, 1023, 748};
constexpr int lowest_top = desktop.y1 + 22;
// The info bar under the menu bar is a tool window of the desktop's width.
constexpr tbox info_bar{0, 19, 1023, 41};
// The shipped skin's frame: the title strip adds 5 rows above the client rectangle the settings keep.
constexpr int frame_top = 5;

long long overlap(const tbox& a, const tbox& b) {
  const int w = std::min(a.x2, b.x2) - std::max(a.x1, b.x1) + 1, h = std::min(a.y2, b.y2) - std::max(a.y1, b.y1) + 1;
  return w > 0 && h > 0 ? static_cast<long long>(w) * h : 0;
}

long long covered(const tbox& window, const std::vector<tbox>& tools) {
  long long n = 0;
  for (const tbox& t : tools) n += overlap(window, t);
  return n;
}

// The least of the tool windows that a window of that size covers anywhere whole on the desktop:
// every place is tried.
long long least_covered(int width, int height, const std::vector<tbox>& tools) {
  long long least = -1;
  for (int y = lowest_top; y + height - 1 <= desktop.y2; ++y)
    for (int x = desktop.x1; x + width - 1 <= desktop.x2; ++x) {
      const long long n = covered({x, y, x + width - 1, y + height - 1}, tools);
      if (least < 0 || n < least) least = n;
      if (least == 0) return 0;
    }
  return least;
}

// A new window as it was seen: its rectangle and the screen while it was open.
struct tnewwindow {
  std::string what;
  tbox box;
  std::vector<uint8_t> picture;
};

// The rows of a title bar with the shipped skin, its frame's top strip included.
constexpr int title_rows = 22;

class NewWindowsRun : public ProgramTest {
 protected:
  // The shipped settings: the Tools and Layers windows open, the Colors window and the Navigator
  // closed; the tip of the day stays away (ProgramFolderTest).
  Window start(tprogramrun& run) {
    const Window w = start_and_wait(run);
    if (w != 0) {
      XWindowAttributes a{};
      XGetWindowAttributes(session.display, w, &a);
      EXPECT_EQ(a.width, 1024);
      EXPECT_EQ(a.height, 768);
    }
    return w;
  }

  // Window menu (Alt+W), the entry that many steps down, and Return.
  static bool window_menu_entry(tprogramrun& run, int downs) {
    return run.park_pointer() && run.key(XK_w, {XK_Alt_L}) && run.repeat_key(XK_Down, downs) && run.key(XK_Return);
  }
  static bool show_navigator(tprogramrun& run) { return window_menu_entry(run, 12); }
  static bool show_colors(tprogramrun& run) { return window_menu_entry(run, 8); }

  // The focused window once the window of that caption has the focus: its rectangle and the screen,
  // kept as artifacts/new_window_<name>.png.
  bool focused_window(tprogramrun& run, const std::string& caption, const std::string& name, tnewwindow& shown) {
    const treadyreport& r = run.report();
    EXPECT_TRUE(focused_window_is(r, caption));
    shown.what = caption;
    shown.box = {r.x1, r.y1, r.x2, r.y2};
    shown.picture = screen(run.window, ("new_window_" + name + ".png").c_str());
    return r.title == caption;
  }

  // The outer rectangle of a tool window open at the program's end, from the settings it wrote
  // (its client rectangle, grown by the frame's title strip).
  bool tool_window_at_end(const std::string& key, tbox& box) {
    const std::string text = read_file_bytes(user_configuration());
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return false;
    const std::string value = text.substr(at + key.size() + 2, 20);
    if (value.size() < 20 || value[2] != '1') return false;
    auto field = [&](int from) { return std::atoi(value.substr(static_cast<size_t>(from), 4).c_str()); };
    box = {field(3), field(7) - frame_top, field(11), field(15)};
    return true;
  }

  // Ends the program and gives the tool windows that were open then, the info bar among them.
  std::vector<tbox> tool_windows_at_end(tprogramrun& run, const std::vector<std::string>& keys) {
    std::vector<tbox> tools{info_bar};
    if (!run.quit_with_ctrl_q()) return tools;
    for (const std::string& key : keys) {
      tbox box;
      EXPECT_TRUE(tool_window_at_end(key, box)) << key << " is stored as open";
      tools.push_back(box);
    }
    return tools;
  }

  // A new window opened whole on the desktop, over as little of the tool windows as the desktop lets
  // it, and in front of those it covers: in its picture (the screen while it was open) no title bar
  // of a tool window shows inside it below its own title bar.
  static void expect_placed_well(const tnewwindow& shown, const std::vector<tbox>& tools) {
    const tbox& box = shown.box;
    SCOPED_TRACE(shown.what);
    EXPECT_TRUE(box.x1 >= desktop.x1 && box.y1 >= lowest_top && box.x2 <= desktop.x2 && box.y2 <= desktop.y2)
        << "whole on the desktop: " << box;
    const long long least = least_covered(box.width(), box.height(), tools);
    EXPECT_EQ(covered(box, tools), least) << box << (least == 0 ? " has room clear of the tool windows" : "");
    ASSERT_EQ(shown.picture.size(), size_t{1024 * 768 * 3});
    for (const tbox& t : tools) {
      const tbox strip{std::max(t.x1, box.x1), std::max({t.y1, box.y1 + title_rows}), std::min(t.x2, box.x2),
                       std::min({t.y1 + title_rows - 1, t.y2, box.y2})};
      int blue = 0;
      for (int y = strip.y1; y <= strip.y2; ++y)
        for (int x = strip.x1; x <= strip.x2; ++x) blue += title_blue(&shown.picture[(static_cast<size_t>(y) * 1024 + x) * 3]);
      EXPECT_EQ(blue, 0) << "the title bar of the tool window at " << t << " shows over " << box;
    }
  }
};

}  // namespace

// The picker is too large for the room between the Tools, Navigator, Colors and Layers windows: it
// covers as little of them as it can, and lies in front of them.
TEST_F(NewWindowsRun, TheColorPickerOpensWholeAndInFrontBesideTheNavigator) {
  tprogramrun run;
  const Window w = start(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(show_navigator(run));
  ASSERT_TRUE(show_colors(run));
  // The foreground well of the Colors window at its shipped place (client area from (800, 41)).
  ASSERT_TRUE(run.click(820, 95));
  tnewwindow picker;
  ASSERT_TRUE(focused_window(run, "Custom color picker...", "picker", picker));
  // Its Close button: 43 pixels left of and 17 above its bottom-right corner.
  ASSERT_TRUE(run.click(picker.box.x2 - 46, picker.box.y2 - 17));
  EXPECT_EQ(run.report().window, 0) << "Close closed the picker: " << run.report();
  expect_placed_well(picker, tool_windows_at_end(run, {"ToolWindow", "LayerWindow", "ColorWindow", "NavigatorWindow"}));
}

// The assistant grows to its least width at its first opening, and its message goes beside it, not
// under the Layers window.
TEST_F(NewWindowsRun, TheHelpAssistantAndItsSearchMessageOpenWholeAndClearOfTheLayersWindow) {
  tprogramrun run;
  const Window w = start(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(run.key(XK_F1));
  tnewwindow assistant;
  ASSERT_TRUE(focused_window(run, "Assistant", "assistant", assistant));
  const tbox& a = assistant.box;
  // A word in the search field (from 60 pixels right of the object area's left edge, 21 rows above
  // its bottom), then Search (54 to 4 pixels left of its right edge): the message that no topic
  // holds it.
  ASSERT_TRUE(run.click(a.x1 + 3 + 70, a.y2 - 3 - 12));
  ASSERT_TRUE(run.key(XK_z));
  ASSERT_TRUE(run.click(a.x2 - 3 - 29, a.y2 - 3 - 12));
  tnewwindow message;
  ASSERT_TRUE(focused_window(run, "Message", "search_message", message));
  // The close boxes at the right end of the title bars: the message's, then the assistant's.
  ASSERT_TRUE(run.click(message.box.x2 - 12, message.box.y1 + 11));
  EXPECT_TRUE(focused_window_is(run.report(), "Assistant")) << "the message closed";
  ASSERT_TRUE(run.click(a.x2 - 12, a.y1 + 11));
  EXPECT_EQ(run.report().window, 0) << "the assistant closed: " << run.report();
  const std::vector<tbox> tools = tool_windows_at_end(run, {"ToolWindow", "LayerWindow"});
  expect_placed_well(assistant, tools);
  expect_placed_well(message, tools);
}

// The folder chooser is too large for the room beside the Navigator: it covers as little of the
// tool windows as it can, and its Cancel lies in front of them.
TEST_F(NewWindowsRun, TheFolderChooserOpensWholeAndInFrontBesideTheNavigator) {
  tprogramrun run;
  const Window w = start(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(show_navigator(run));
  ASSERT_TRUE(run.key(XK_F5));
  tnewwindow chooser;
  ASSERT_TRUE(focused_window(run, "Choose directory", "folder_chooser", chooser));
  // Cancel: 38 pixels left of and 16 above its bottom-right corner.
  ASSERT_TRUE(run.click(chooser.box.x2 - 38, chooser.box.y2 - 16));
  EXPECT_FALSE(run.report().modal) << "Cancel closed the chooser: " << run.report();
  expect_placed_well(chooser, tool_windows_at_end(run, {"ToolWindow", "LayerWindow", "NavigatorWindow"}));
}
