// Export clipboard in the real program on the test display: a PNG with transparency named on the
// command line, selected whole (Ctrl+A) and copied (Ctrl+C), goes to the system clipboard through
// Edit > Export clipboard (Alt+E, E) and again through Shift+E after another program took the
// clipboard; xclip then reads it as image/png and image/bmp, and ImageMagick finds no pixel of
// either different from the file (compare -metric AE gives 0). The pictures are large enough
// that both answers go out in INCR steps. A 4000 x 3000 picture's PNG and BMP are made while the
// program goes on taking input: the answer to the test's own request comes after the program
// reported the input sent behind the request; and the program ends cleanly while it makes one.
// However the program ends (Ctrl+Q, File > Exit, the window's close) while a request waits for
// the PNG, the request has its answer by the time the program has gone.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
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
  static bool tools_missing() {
    return std::system("command -v xclip >/dev/null 2>&1 && command -v compare >/dev/null 2>&1") != 0;
  }
  // Copies the whole picture and exports it (Ctrl+A, Ctrl+C, Edit > Export clipboard).
  static void copy_and_export(tprogramrun& run) {
    ASSERT_TRUE(run.key(XK_a, {XK_Control_L}));
    ASSERT_TRUE(run.key(XK_c, {XK_Control_L}));
    // Edit > Export clipboard by its hot letter.
    ASSERT_TRUE(run.key(XK_e, {XK_Alt_L}));
    ASSERT_EQ(run.report().loop, "menu") << run.report();
    ASSERT_TRUE(run.key(XK_e));
    ASSERT_FALSE(run.report().modal) << "the menu closed; " << run.report();
  }
  // A 4000 x 3000 picture in a PNG file, smooth colours with some grain as a photograph has, opacity
  // 1..255; its path.
  std::string write_large_picture() {
    constexpr int width = 4000, height = 3000;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    uint32_t seed = 777;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t grain = seed >> 24;
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = uint8_t(x * 255 / (width - 1) ^ (grain & 7));
        p[1] = uint8_t(y * 255 / (height - 1) ^ (grain >> 3 & 7));
        p[2] = uint8_t((x + y) / 28 + (grain >> 6));
        p[3] = uint8_t(255 - (grain & 31) - (x % 97 == 0 ? 200 : 0));
      }
    const std::string source = dir.file("large.png");
    write_file_bytes(source, make_png_rgba(width, height, rgba));
    return source;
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

// A requestor of the test's own: a window that asks the clipboard's owner for a target and sees
// when the answer comes (the answer's data are not read).
struct trequestor {
  Display* d;
  Window window;
  XEvent answer{};
  bool came = false;
  explicit trequestor(Display* display)
      : d(display), window(XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)) {}
  ~trequestor() { XDestroyWindow(d, window); }
  void ask(const char* target) {
    came = false;
    XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, target, False),
                      XInternAtom(d, "GAVRO_TEST_ANSWER", False), window, CurrentTime);
    XFlush(d);
  }
  bool answered() {
    XSync(d, False);
    came = came || XCheckTypedWindowEvent(d, window, SelectionNotify, &answer) == True;
    return came;
  }
};

}  // namespace

TEST_F(ClipboardExportRun, TheCopiedPixelsReachAnotherProgramAsPngAndBmpUnchanged) {
  if (tools_missing()) GTEST_SKIP() << "xclip or ImageMagick is not installed";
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
  copy_and_export(run);
  if (HasFatalFailure()) return;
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

TEST_F(ClipboardExportRun, ALargePicturesFilesAreMadeWhileTheProgramTakesInput) {
  if (tools_missing()) GTEST_SKIP() << "xclip or ImageMagick is not installed";
  const std::string source = write_large_picture();
  tprogramrun run;
  ASSERT_NE(start_with_file(run, source), 0u);
  copy_and_export(run);
  if (HasFatalFailure()) return;

  // The test asks for each file itself, so that it sees when the answer comes, and sends a mark
  // behind the request: the program must take it, and report, before the answer.
  trequestor requestor(session.display);
  for (const char* target : {"image/png", "image/bmp"}) {
    SCOPED_TRACE(target);
    requestor.ask(target);
    ASSERT_TRUE(run.settle(std::string("a mark sent behind the request for ") + target));
    EXPECT_FALSE(requestor.answered()) << "the program answered the request before it took the input behind it: it "
                                          "made the file on the thread that takes the input";
    ASSERT_TRUE(wait_until([&] { return requestor.answered(); })) << "the file is made in the end";
    EXPECT_NE(requestor.answer.xselection.property, None) << "the file was refused";
    // The same file reaches another program with every pixel unchanged.
    const std::string read = dir.file(std::string("read.") + (target + 6));
    read_clipboard(target, read);
    EXPECT_EQ(differing_pixels(source, read), "0");
  }

  // Exported again (a new PNG to make) and asked for, the program ends cleanly however far the
  // PNG has come.
  ASSERT_TRUE(run.key(XK_e, {XK_Shift_L}));
  requestor.ask("image/png");
  ASSERT_TRUE(run.settle("the second request"));
  run.quit_with_ctrl_q();
}

TEST_F(ClipboardExportRun, EveryWayOfEndingAnswersTheRequestStillWaiting) {
  const std::string source = write_large_picture();
  // Each way: what comes before the request (a menu opened on its item), then what ends the
  // program.
  struct tway {
    const char* what;
    std::function<void(tprogramrun&)> before, end;
  };
  const tway ways[] = {
      {"Ctrl+Q", [](tprogramrun&) {}, [](tprogramrun& run) { key_stroke(run.display, XK_q, {XK_Control_L}); }},
      {"File > Exit",
       [](tprogramrun& run) {
         ASSERT_TRUE(run.park_pointer());
         ASSERT_TRUE(run.key(XK_f, {XK_Alt_L}));
         ASSERT_EQ(run.report().loop, "menu") << run.report();
         ASSERT_TRUE(run.repeat_key(XK_Down, 30));  // down to the menu's last item, Exit
       },
       [](tprogramrun& run) { key_stroke(run.display, XK_Return, {}); }},
      {"the window's close",
       [](tprogramrun&) {},
       [](tprogramrun& run) { close_windows_titled(run.display, window_title(run.display, run.window)); }},
  };
  for (const tway& way : ways) {
    SCOPED_TRACE(way.what);
    tprogramrun run;
    ASSERT_NE(start_with_file(run, source), 0u);
    copy_and_export(run);
    if (HasFatalFailure()) return;
    way.before(run);
    if (HasFatalFailure()) return;
    trequestor requestor(session.display);
    requestor.ask("image/png");
    ASSERT_TRUE(run.settle("the request for the PNG"));
    EXPECT_FALSE(requestor.answered()) << "the PNG is still being made when the program is told to end";
    way.end(run);
    ASSERT_TRUE(run.wait_for_end(way.what));
    EXPECT_EQ(run.exit_code, 0) << run.errors();
    EXPECT_TRUE(requestor.answered()) << "the request was left waiting for a program that has gone";
    EXPECT_EQ(requestor.answer.xselection.property, None) << "refused: the PNG was never made";
  }
}
