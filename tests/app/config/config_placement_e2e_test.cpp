// Tool-window placements through exit and start, in the real program on the test display of
// scripts/test.sh. The configuration says where the Tools, Layers, Quick Zoom and clipboard
// windows were at the last exit; the Quick Zoom window was docked there (tool windows are docked by
// the program, not by the user: no tool window carries a dock button). The user drags the Tools and
// Layers windows by their titles and closes the clipboard window with its close button, then exits.
// The file then keeps each window's new place, its docked state and that the clipboard window is
// closed, to the pixel; the next start shows the desktop exactly as the user left it, and a second
// exit writes the same texts again (nothing drifts by the skin's frame). Pictures:
// artifacts/placements_*.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/program_session.h"
#include "support/x11_press.h"

namespace {

struct trect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  trect moved(int dx, int dy) const { return {x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
};

// A placement as the configuration writes it: workspace, open, the client rectangle, docked.
std::string placement_text(int workspace, bool open, const trect& r, bool docked) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%04d%04d%04d%04d%c", workspace, open ? '1' : '0', r.x1, r.y1, r.x2, r.y2,
                docked ? '1' : '0');
  return text;
}

// The value of the key in a settings file's text; empty when it has none.
std::string value_of(const std::string& text, const std::string& key) {
  const size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

// A picture of the program's window.
struct tshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Whether the block r of a, moved by (dx, dy), shows in b pixel for pixel.
bool same_block(const tshot& a, const trect& r, const tshot& b, int dx = 0, int dy = 0) {
  if (a.rgb.empty() || b.rgb.empty()) return false;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) {
      if (x < 0 || y < 0 || x >= a.width || y >= a.height) return false;
      const int bx = x + dx, by = y + dy;
      if (bx < 0 || by < 0 || bx >= b.width || by >= b.height) return false;
      if (std::memcmp(a.at(x, y), b.at(bx, by), 3) != 0) return false;
    }
  return true;
}

class PlacementsOnScreen : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string skin = read_file_bytes(program + "/Skins/Default/skin.ini");
    left = std::stoi(value_of(skin, "Window_SizeLeft")), top = std::stoi(value_of(skin, "Window_SizeTop"));
    right = std::stoi(value_of(skin, "Window_SizeRight")), bottom = std::stoi(value_of(skin, "Window_SizeBottom"));
  }

  tshot shot(Window w, const char* artefact = nullptr) {
    tshot s;
    EXPECT_TRUE(window_picture(session.display, w, s.width, s.height, s.rgb, artefact));
    return s;
  }
  // The window's picture once two pictures in a row are the same: the program has drawn what its
  // start or the last input asked for.
  tshot settled(Window w, const char* artefact = nullptr) {
    tshot last = shot(w), now;
    EXPECT_TRUE(wait_until([&] {
      now = shot(w);
      const bool same = now.rgb == last.rgb && !now.rgb.empty();
      last = now;
      return same;
    }, 5000));
    if (artefact) shot(w, artefact);
    return now;
  }
  // The outer rectangle of a client rectangle.
  trect outer_of(const trect& client) const {
    return {client.x1 - left, client.y1 - top, client.x2 + right, client.y2 + bottom};
  }
  // The desktop between the info bar (rows 19..41) and the status bar (the last 19 rows), whose
  // texts follow the pointer and the memory in use.
  static trect desktop_of(const tshot& s) { return {0, 42, s.width - 1, s.height - 20}; }

  int left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace

TEST_F(PlacementsOnScreen, MovedClosedAndDockedToolWindowsComeBackAsTheUserLeftThem) {
  // The Tools window keeps its corner (its size is its own) and lies on every workspace (00).
  const trect tools{100, 150, 157, 607}, layers{450, 80, 650, 280}, zoom{700, 350, 900, 550},
      clipboard{300, 560, 500, 720};
  write_user_settings({{"ToolWindow", placement_text(0, true, tools, false)},
                       {"LayerWindow", placement_text(1, true, layers, false)},
                       {"ZoomWindow", placement_text(1, true, zoom, true)},
                       {"ClipboardWindow", placement_text(1, true, clipboard, false)}});
  const int tools_dx = 60, tools_dy = 80, layers_dx = 40, layers_dy = 50;
  const std::map<std::string, std::string> expected = {
      {"ToolWindow", placement_text(0, true, tools.moved(tools_dx, tools_dy), false)},
      {"LayerWindow", placement_text(1, true, layers.moved(layers_dx, layers_dy), false)},
      {"ZoomWindow", placement_text(1, true, zoom, true)},
      {"ClipboardWindow", placement_text(1, false, clipboard, false)}};

  // The first run: the windows where the file puts them; the user moves two and closes one.
  tshot left_by_user;
  {
    SCOPED_TRACE("first run");
    tprogramrun run;
    const Window w = start_and_wait(run);
    ASSERT_NE(w, 0u);
    const trect t = outer_of(tools), l = outer_of(layers), c = outer_of(clipboard);
    const tshot before = settled(w, "placements_first_start.png");

    // Each drag by the title moves the window by the pointer's way, to the pixel.
    drag_pointer(session.display, w, t.x1 + 20, t.y1 + 10, t.x1 + 20 + tools_dx, t.y1 + 10 + tools_dy);
    EXPECT_TRUE(wait_until([&] { return same_block(before, t, shot(w), tools_dx, tools_dy); }, 3000))
        << "the Tools window did not move with the pointer";
    drag_pointer(session.display, w, l.x1 + 40, l.y1 + 10, l.x1 + 40 + layers_dx, l.y1 + 10 + layers_dy);
    EXPECT_TRUE(wait_until([&] { return same_block(before, l, shot(w), layers_dx, layers_dy); }, 3000))
        << "the Layers window did not move with the pointer";
    // The clipboard window's close button (the skin's close area, 21..6 pixels left of its right
    // edge, rows 3..18).
    const tshot open_clipboard = shot(w);
    EXPECT_TRUE(click_until(session.display, w, c.x2 - 13, c.y1 + 10,
                            [&] { return !same_block(open_clipboard, c, shot(w)); }))
        << "the clipboard window did not close";
    left_by_user = shot(w, "placements_left_by_user.png");
    quit_with_ctrl_q(run, w);
    const std::string written = read_file_bytes(user_configuration());
    for (const auto& [key, value] : expected) EXPECT_EQ(value_of(written, key), value) << key;
  }

  // The second run shows the desktop as the user left it, and the file stays as it was.
  {
    SCOPED_TRACE("second run");
    tprogramrun run;
    const Window w = start_and_wait(run);
    ASSERT_NE(w, 0u);
    tshot again;
    const bool same = wait_until([&] {
      again = shot(w);
      return again.width == left_by_user.width && again.height == left_by_user.height &&
             same_block(left_by_user, desktop_of(left_by_user), again);
    }, 5000);
    shot(w, "placements_second_start.png");
    EXPECT_TRUE(same) << "the desktop after the restart differs from the one the user left "
                         "(artifacts/placements_left_by_user.png, placements_second_start.png)";
    quit_with_ctrl_q(run, w);
    const std::string written = read_file_bytes(user_configuration());
    for (const auto& [key, value] : expected) EXPECT_EQ(value_of(written, key), value) << key;
  }
}
