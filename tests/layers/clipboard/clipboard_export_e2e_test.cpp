// Export clipboard in the real program on the test display: a PNG with transparency named on the
// command line, selected whole (Ctrl+A) and copied (Ctrl+C), goes to the system clipboard through
// Edit > Export clipboard (Alt+E, E) and again through Shift+E after another program took the
// clipboard; xclip then reads it as image/png and image/bmp, and ImageMagick finds no pixel of
// either different from the file (compare -metric AE gives 0). The pictures are large enough
// that both answers go out in INCR steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/png_fixture.h"
#include "support/program_session.h"
#include "support/wait.h"

namespace {

constexpr int export_width = 300, export_height = 200;

class ClipboardExportRun : public ProgramTest {
 protected:
  // A shell command run on the test display: its standard output and error together, and its exit
  // status.
  static std::string shell_output(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(("DISPLAY='" + test_display() + "' " + command + " 2>&1").c_str(), "r");
    if (!p) {
      status = -1;
      return out;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    status = pclose(p);
    return out;
  }
  // What another program reads from the clipboard as the target, written to the file.
  static void read_clipboard(const std::string& target, const std::string& file) {
    int status = 0;
    const std::string out =
        shell_output("xclip -selection clipboard -t " + target + " -o > '" + file + "'", status);
    EXPECT_EQ(status, 0) << "xclip -t " << target << ": " << out;
  }
  // ImageMagick's count of pixels that differ between the two files.
  static std::string differing_pixels(const std::string& a, const std::string& b) {
    int status = 0;
    return shell_output("compare -metric AE '" + a + "' '" + b + "' null:", status);
  }
  void expect_clipboard_equals(const std::string& source, const std::string& what) {
    SCOPED_TRACE(what);
    int status = 0;
    const std::string targets = shell_output("xclip -selection clipboard -t TARGETS -o", status);
    for (const char* t : {"TARGETS", "image/png", "image/bmp"})
      EXPECT_NE(targets.find(t), std::string::npos) << t << " offered; got: " << targets;
    read_clipboard("image/png", dir.file("read.png"));
    read_clipboard("image/bmp", dir.file("read.bmp"));
    EXPECT_EQ(read_file_bytes(dir.file("read.png")).substr(1, 3), "PNG");
    EXPECT_EQ(read_file_bytes(dir.file("read.bmp")).substr(0, 2), "BM");
    EXPECT_EQ(differing_pixels(source, dir.file("read.png")), "0");
    EXPECT_EQ(differing_pixels(source, dir.file("read.bmp")), "0");
  }
};

}  // namespace

TEST_F(ClipboardExportRun, TheCopiedPixelsReachAnotherProgramAsPngAndBmpUnchanged) {
  if (std::system("command -v xclip >/dev/null 2>&1 && command -v compare >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xclip or ImageMagick is not installed";
  // Pixels that do not compress (so the PNG too needs INCR steps), each opacity 1..255: none fully
  // transparent, whose colour a reader may drop.
  std::vector<uint8_t> rgba(size_t(export_width) * export_height * 4);
  uint32_t seed = 12345;
  for (size_t i = 0; i < rgba.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    rgba[i] = uint8_t(seed >> 16);
    if (i % 4 == 3 && rgba[i] == 0) rgba[i] = 1;
  }
  const std::string source = dir.file("source.png");
  write_file_bytes(source, make_png_rgba(export_width, export_height, rgba));

  tprogramrun run;
  ASSERT_NE(start_with_file(run, source), 0u);
  ASSERT_TRUE(run.key(XK_a, {XK_Control_L}));
  ASSERT_TRUE(run.key(XK_c, {XK_Control_L}));
  // Edit > Export clipboard by its hot letter.
  ASSERT_TRUE(run.key(XK_e, {XK_Alt_L}));
  ASSERT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.key(XK_e));
  ASSERT_FALSE(run.report().modal) << "the menu closed; " << run.report();
  expect_clipboard_equals(source, "Edit > Export clipboard");

  // Another program takes the clipboard (xclip serves the text until it loses it, and then ends);
  // Shift+E puts the buffer back.
  const Atom clipboard = XInternAtom(session.display, "CLIPBOARD", False);
  const Window ours = XGetSelectionOwner(session.display, clipboard);
  ASSERT_NE(ours, 0u);
  write_file_bytes(dir.file("text"), "some text");
  int status = 0;
  shell_output("xclip -selection clipboard -quiet -i '" + dir.file("text") + "' >/dev/null 2>&1 &", status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(wait_until([&] { return XGetSelectionOwner(session.display, clipboard) != ours; }))
      << "xclip took the clipboard";
  EXPECT_EQ(shell_output("xclip -selection clipboard -t TARGETS -o", status).find("image/png"), std::string::npos)
      << "the text replaced the picture";
  ASSERT_TRUE(run.key(XK_e, {XK_Shift_L}));
  expect_clipboard_equals(source, "Shift+E");
  run.quit_with_ctrl_q();
}
