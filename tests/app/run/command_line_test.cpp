// Files named on the command line: each argument is one path, "file:" URIs are decoded, relative
// names come from the working folder, each file opens with its folder and name in the file
// selector's variables (restored afterwards), and a folder or name past 255 bytes is refused.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/run/command_line.h"
#include "app/run/startup_hooks.h"
#include "gui/controls/object_fixture.h"
#include "gui/dialogs/file_selector.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "support/build_files.h"
#include "support/window_objects.h"

namespace {

// Folder and name of each file opened, in order. It is a global because record_open is a plain
// function with nowhere else to keep them; SetUp empties it for each test.
std::vector<std::pair<std::string, std::string>> opened;

// Takes the opener's place: it checks the flags passed and notes the file selector's variables
// during the call, the only time they hold the file's folder and name.
int32_t record_open(bool show_dialog, bool interactive, bool redraw, int32_t forced_format) {
  EXPECT_FALSE(show_dialog);
  EXPECT_TRUE(interactive);
  EXPECT_TRUE(redraw);
  EXPECT_EQ(forced_format, 0);
  opened.emplace_back(file_selector_dir.str(), chosen_file.str());
  return 1;
}

class CommandLine : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    opened.clear();
    open_image_proc = record_open;
    // Known values that differ from every path opened, so a test can see whether they came back.
    file_selector_dir = "/kept";
    chosen_file = "kept.png";
  }
  void TearDown() override {
    open_image_proc = nullptr;
    ObjectDesktop::TearDown();
  }
  // Counts all windows in use, not just messages, so tests compare the number before and after a
  // call.
  static int32_t message_windows() {
    int32_t n = 0;
    for (int32_t i = 1; i <= max_windows; ++i) n += window_in_use(i);
    return n;
  }
};

}  // namespace

TEST(CommandLinePath, EachArgumentIsOnePath) {
  struct tcase {
    const char* argument;
    const char* path;
  };
  // An empty host and "localhost" both vanish from a URI, and the scheme matches in any case. A
  // space does not split an argument. "C:\y.png" has no leading slash, so it counts as relative.
  for (const tcase& c : {tcase{"file:///tmp/a%20b.png", "/tmp/a b.png"}, tcase{"FILE://localhost/x/y.gv", "/x/y.gv"},
                         tcase{"/abs/My Pictures/x.png", "/abs/My Pictures/x.png"},
                         tcase{"My Pictures/x.png", "/home/u/My Pictures/x.png"}, tcase{"x.png", "/home/u/x.png"},
                         tcase{"C:\\y.png", "/home/u/C:\\y.png"}})
    EXPECT_EQ(command_line_path(c.argument, "/home/u"), c.path) << c.argument;
  // The root folder already ends in a slash, and no second one is added.
  EXPECT_EQ(command_line_path("x.png", "/"), "/x.png");
}

TEST_F(CommandLine, TwoArgumentsOpenTwoFilesAndTheVariablesComeBack) {
  // The strings are not const because the parameters are char pointers. All three are files: there
  // is no program name in front. The last one lies in the root, whose folder must come out as "/"
  // and not empty.
  std::string a = "file:///tmp/a%20b.png", b = "/data/pictures/c.gv", root = "/top.png";
  char* parameters[] = {a.data(), b.data(), root.data()};
  open_command_line_files(3, parameters);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"/tmp", "a b.png"}, {"/data/pictures", "c.gv"}, {"/", "top.png"}};
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(file_selector_dir, "/kept");
  EXPECT_EQ(chosen_file, "kept.png");
}

TEST_F(CommandLine, AFolderOrNamePastTwoHundredFiftyFiveBytesIsRefusedNotCut) {
  // The name is one byte past the limit; the folder has 301 bytes with its slash.
  const std::string long_name(256, 'n'), long_folder = "/" + std::string(300, 'f');
  const int32_t windows_before = message_windows();
  open_named_file("/tmp/" + long_name);
  open_named_file(long_folder + "/x.png");
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(message_windows(), windows_before + 2) << "each refusal is said";
  // Exactly 255 bytes still fit, and the name arrives at its full length.
  open_named_file("/tmp/" + std::string(255, 'n'));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second.size(), 255u);
}

// The refusal of a long path shows its beginning and its name in a box of ordinary width, not one
// as wide as the screen.
TEST_F(CommandLine, ARefusedLongPathIsShownShortenedInAnOrdinaryBox) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  const std::string folder = "/" + std::string(300, 'f');
  open_named_file(folder + "/holiday.png");
  // Windows are numbered from 1, so 0 means that no message was found.
  int32_t box = 0;
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_in_use(i) && window_table[i].title == "Message") box = i;
  ASSERT_NE(box, 0);
  const twinrecord& w = window_table[box];
  // Both edges belong to the box, hence the + 1. On a screen 1024 wide, screen_max_x is 1023 and
  // the limit is 768.
  EXPECT_LE(w.x2 - w.x1 + 1, (screen_max_x + 1) * 3 / 4) << "the box's width";
  const std::vector<tobject> labels = objects_of_type(box, ot_label);
  ASSERT_FALSE(labels.empty());
  const std::string line = label_text(labels[0]);
  // The search may match at position 0 only, so this checks how the line begins. Its last 12
  // characters, checked below, are exactly "/holiday.png".
  EXPECT_EQ(line.rfind("Cannot open /fff", 0), 0u) << line;
  EXPECT_NE(line.find("..."), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - 12), "/holiday.png") << line;
}

TEST_F(CommandLine, WithoutAnOpenerNamesAreIgnored) {
  // SetUp has installed record_open, so it must be taken out again to test a missing opener.
  open_image_proc = nullptr;
  std::string a = "/tmp/a.png";
  char* parameters[] = {a.data()};
  open_command_line_files(1, parameters);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(file_selector_dir, "/kept");
}
