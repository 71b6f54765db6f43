// Tool-window placements through exit and start, in the program on the test display of
// scripts/test.sh. The tool panels are not built yet, so the program runs with a stand-in that opens
// the tool windows the placements say were open (tests/support/program_stand_ins), each filled with
// a colour of its own, so the test finds them on the screen; the placements are read, written and
// applied by the program itself. Of four open tool windows the user moves one; one was docked (tool
// windows are docked by the program, not by the user), one lies on the second workspace. After an
// exit the file keeps each window's new place, workspace and docked state (a docked window with the
// place it has when undocked), the next start shows them there, and a second exit writes the same
// texts again (nothing drifts by the skin's frame).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/program_session.h"

namespace {

struct trect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const trect&) const = default;
};

void PrintTo(const trect& r, std::ostream* out) { *out << r.x1 << "," << r.y1 << " - " << r.x2 << "," << r.y2; }

// A placement as the configuration writes it: workspace, open, the client rectangle, docked.
std::string placement_text(int workspace, const trect& r, bool docked) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d1%04d%04d%04d%04d%c", workspace, r.x1, r.y1, r.x2, r.y2, docked ? '1' : '0');
  return text;
}

// The value of the key in a settings file's text; empty when it has none.
std::string value_of(const std::string& text, const std::string& key) {
  const size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

struct tframe {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The bounding box of the pixels of one colour in the window's picture, within the area given (the
// whole picture by default); empty (x2 < x1) when none.
trect box_of(const std::vector<uint8_t>& rgb, int width, int height, uint32_t color,
             trect area = {0, 0, 1 << 30, 1 << 30}) {
  trect box{1 << 30, 1 << 30, -1, -1};
  for (int y = std::max(area.y1, 0); y < height && y <= area.y2; ++y)
    for (int x = std::max(area.x1, 0); x < width && x <= area.x2; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      if (static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]) != color) continue;
      box.x1 = std::min(box.x1, x), box.y1 = std::min(box.y1, y);
      box.x2 = std::max(box.x2, x), box.y2 = std::max(box.y2, y);
    }
  return box;
}

constexpr uint32_t tools_red = 0xDC1E1E, layers_green = 0x1EAA1E, navigator_blue = 0x1E1EDC, zoom_yellow = 0xC8C81E;

class PlacementsOnScreen : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    use_program_with_stand_ins(GAVRO_STAND_IN_PROGRAM);
    const std::string skin = read_file_bytes(program + "/Skins/Default/skin.ini");
    frame = {std::stoi(value_of(skin, "Window_SizeLeft")), std::stoi(value_of(skin, "Window_SizeTop")),
             std::stoi(value_of(skin, "Window_SizeRight")), std::stoi(value_of(skin, "Window_SizeBottom"))};
  }

  // Where the colour of a window's inside lies on the screen: the client rectangle's object area
  // (3 pixels in, 18 below its top).
  trect shown(Window w, uint32_t color) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(window_rgb(session.display, w, width, height, rgb));
    return box_of(rgb, width, height, color);
  }
  // Where the colour of the title bar lies within the area: the strip of a docked window.
  trect strip_in(Window w, const trect& area) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(window_rgb(session.display, w, width, height, rgb));
    const int x = area.x2 - 8, y = (area.y1 + area.y2) / 2;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return box_of(rgb, width, height, static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]), area);
  }
  static trect inside_of(const trect& client) { return {client.x1 + 3, client.y1 + 18, client.x2 - 3, client.y2 - 3}; }
  // The outer rectangle of a client rectangle.
  trect outer_of(const trect& client) const {
    return {client.x1 - frame.left, client.y1 - frame.top, client.x2 + frame.right, client.y2 + frame.bottom};
  }

  tframe frame;
};

}  // namespace

TEST_F(PlacementsOnScreen, MovedDockedAndUndockedWindowsComeBackAsTheUserLeftThem) {
  const trect tools{100, 150, 260, 450}, layers{450, 80, 650, 280}, navigator{700, 350, 900, 550},
      zoom{300, 500, 500, 700};
  write_user_settings({{"ToolWindow", placement_text(1, tools, false)},
                       {"LayerWindow", placement_text(1, layers, false)},
                       {"NavigatorWindow", placement_text(1, navigator, true)},
                       {"ZoomWindow", placement_text(2, zoom, false)}});
  const trect moved_tools{tools.x1 + 60, tools.y1 + 80, tools.x2 + 60, tools.y2 + 80};
  const std::map<std::string, std::string> expected = {
      {"ToolWindow", placement_text(1, moved_tools, false)},
      {"LayerWindow", placement_text(1, layers, false)},
      {"NavigatorWindow", placement_text(1, navigator, true)},
      {"ZoomWindow", placement_text(2, zoom, false)}};

  for (const char* run_name : {"first run, the Tools window moved", "second run"}) {
    SCOPED_TRACE(run_name);
    const bool first = run_name[0] == 'f';
    tprogramrun run;
    const Window w = start_and_wait(run);
    ASSERT_NE(w, 0u);
    const trect tools_now = first ? tools : moved_tools;
    EXPECT_TRUE(wait_until([&] { return shown(w, tools_red) == inside_of(tools_now); }, 5000))
        << "the Tools window is not where its placement puts it: " << testing::PrintToString(shown(w, tools_red));
    EXPECT_EQ(shown(w, layers_green), inside_of(layers));
    // Docked at the right edge of its place, as a strip that shows no inside.
    EXPECT_LT(shown(w, navigator_blue).x2, 0) << "the Navigator is not docked";
    const trect n = outer_of(navigator), strip = strip_in(w, n);
    EXPECT_TRUE(strip.x1 > n.x2 - 30 && strip.x2 == n.x2 && strip.y2 - strip.y1 > 150)
        << "no docked strip at the right edge of the Navigator's place: " << testing::PrintToString(strip);
    EXPECT_LT(shown(w, zoom_yellow).x2, 0) << "the Zoom window shows on the first workspace";
    EXPECT_TRUE(type_until(w, XK_F2, {XK_Shift_L}, [&] { return shown(w, zoom_yellow) == inside_of(zoom); }))
        << "the Zoom window is not on the second workspace";
    EXPECT_TRUE(type_until(w, XK_F1, {XK_Shift_L}, [&] { return shown(w, layers_green) == inside_of(layers); }))
        << "back on the first workspace";
    if (first) {
      // The user drags the Tools window by its title.
      const trect t = outer_of(tools);
      drag_pointer(session.display, w, t.x1 + 40, t.y1 + 10, t.x1 + 100, t.y1 + 90);
      EXPECT_TRUE(wait_until([&] { return shown(w, tools_red) == inside_of(moved_tools); }, 3000))
          << "the Tools window was not moved";
    }
    quit_with_ctrl_q(run, w);
    const std::string written = read_file_bytes(user_configuration());
    for (const auto& [key, value] : expected) EXPECT_EQ(value_of(written, key), value) << key;
  }
}
