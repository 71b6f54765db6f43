// The shipped defaults "config.w32": it holds every key the program reads, once, and nothing the
// program does not know; read as a configuration and written back it comes out the same, but for
// the tip that advances.
#include <cstdlib>
#include <map>
#include <set>

#include "app/config/active_colors.h"
#include "app/config/config_hooks.h"
#include "app/config/config_keys.h"
#include "app/config/settings_app.h"
#include "app/config/settings_panels.h"
#include "config_fixture.h"

namespace {

// The source tree: GAVRO_SOURCE_DIR when the test runner passes it, else found from this file's path.
std::string source_dir() {
  if (const char* dir = std::getenv("GAVRO_SOURCE_DIR"); dir && *dir) return dir;
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/"));
}

std::string shipped_defaults() { return read_file_bytes(source_dir() + "/data/config.w32"); }

std::vector<std::string> keys_of(const std::string& text) {
  std::vector<std::string> keys;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty()) keys.push_back(line.substr(0, line.find('=')));
    at = end + 1;
  }
  return keys;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TEST(ShippedDefaults, HoldEveryKeyOnceAndNoStrangers) {
  const std::string text = shipped_defaults();
  ASSERT_FALSE(text.empty());
  std::set<std::string> wanted = {"ROOT"};
  for (const tsettingkey& row : setting_key_table()) wanted.insert(upper(row.key));
  for (int n = 1; n <= 10; ++n) wanted.insert("RECENTFONT" + std::to_string(n));
  std::multiset<std::string> found;
  for (const std::string& k : keys_of(text)) found.insert(upper(k));
  for (const std::string& k : wanted) EXPECT_EQ(found.count(k), 1u) << k;
  for (const std::string& k : found) EXPECT_TRUE(wanted.count(k)) << k << " is not a key the program reads";
}

using ShippedConfiguration = ConfigSandbox;

// The open tool windows as the window table would report them: their stored rectangles.
bool stored_window(int32_t window, twindowgeometry& g) {
  twindowplacement* open[] = {&tool_window_placement, &color_window_placement, &layer_window_placement};
  if (window < 1 || window > 3) return false;
  const twindowplacement& p = *open[window - 1];
  g = {p.x1, p.y1, p.x2, p.y2, p.workspace, 0, 0, 0};
  return true;
}

TEST_F(ShippedConfiguration, WritesBackUnchangedButForTheNextTip) {
  make_user_folder();
  ASSERT_FALSE(shipped_defaults().empty());
  write_program(shipped_defaults());
  brushfx_count_hook = [] { return 30; };  // the built-in brush-effect kinds
  ASSERT_TRUE(analyzepath());
  // What the start-up does with these settings before the program runs.
  set_active_color_rgb(1, active_color_setting.red, active_color_setting.green, active_color_setting.blue);
  set_active_color_rgb(2, active_background_color_setting.red, active_background_color_setting.green,
                       active_background_color_setting.blue);
  // The shipped settings open the Tools and Layers windows; the Colors window starts closed.
  tool_window_placement.window = 1, color_window_placement.window = 0, layer_window_placement.window = 3;
  window_geometry_hook = stored_window;
  write_configuration();

  const std::string before = dir.file("shipped");
  write_file_bytes(before, shipped_defaults());
  for (const std::string& key : keys_of(shipped_defaults())) {
    std::string expected = value_in(before, key);
    if (key == "ActiveTip") expected = std::to_string(std::stoi(expected) + 1);
    EXPECT_EQ(value_in(program_file, key), expected) << key;
  }
}
