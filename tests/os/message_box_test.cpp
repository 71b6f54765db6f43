// The system message boxes: the hook, the headless path to standard error, and a real
// box on the test display closed by a key press.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "os/message_box.h"
#include "support/wait.h"
#include "support/x11_test_session.h"
#include "support/x11_windows.h"

namespace {
std::string seen_caption, seen_text;
bool seen_error = false;
void capture(std::string_view c, std::string_view t, bool e) {
  seen_caption = c;
  seen_text = t;
  seen_error = e;
}

// A top-level window (or a child of one, under a window manager) named name.
Window find_named(Display* d, Window w, const std::string& name) {
  char* n = nullptr;
  if (XFetchName(d, w, &n) && n) {
    bool match = name == n;
    XFree(n);
    if (match) return w;
  }
  Window root, parent, *kids = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = find_named(d, kids[i], name);
  if (kids) XFree(kids);
  return found;
}
}  // namespace

TEST(MessageBox, LinesSplitAtEveryBreak) {
  EXPECT_EQ(box_lines("Division by zero.\r\nat 0x0040"), (std::vector<std::string>{"Division by zero.", "at 0x0040"}));
  EXPECT_EQ(box_lines("a\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(box_lines(""), (std::vector<std::string>{""}));
}

TEST(MessageBox, HookReceivesCaptionTextAndKind) {
  message_box_hook = capture;
  message_box("Hello");
  EXPECT_EQ(seen_caption, "Message");
  EXPECT_EQ(seen_text, "Hello");
  EXPECT_FALSE(seen_error);
  error_box("Not enough main memory for this program.");
  EXPECT_EQ(seen_caption, "Error");
  EXPECT_TRUE(seen_error);
  message_box_hook = nullptr;
}

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardError) {
  unsetenv("DISPLAY");
  ::testing::internal::CaptureStderr();
  error_box("Segmentation fault.\r\nback-trace line");
  message_box("Plain note");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error: Segmentation fault."), std::string::npos) << err;
  EXPECT_NE(err.find("back-trace line"), std::string::npos);
  EXPECT_NE(err.find("Message: Plain note"), std::string::npos);
}

TEST(MessageBox, RealBoxOnTheTestDisplayClosesOnEnter) {
  const char* display = std::getenv("GAVRO_TEST_DISPLAY");
  if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one)";
  // The box is a window on the display the other tests' programs share: hold the display while
  // it shows, or it could appear in another test's picture.
  tdisplaysession session;
  ASSERT_TRUE(session.open()) << "cannot reach the test display";
  setenv("DISPLAY", display, 1);
  std::atomic<bool> done{false};
  std::thread box([&] {
    error_box("Exception with exit code 105 at 0x00401234h");
    done = true;
  });
  Display* d = nullptr;
  ASSERT_TRUE(wait_until([&] { return (d = XOpenDisplay(display)) != nullptr; }));
  // The box maps its window after it has asked for its keys.
  Window w = 0;
  XWindowAttributes a{};
  const bool shown = wait_until([&] {
    w = find_named(d, DefaultRootWindow(d), "Error");
    return w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
  });
  ASSERT_TRUE(shown) << "the box appeared with the caption \"Error\"";
  EXPECT_GE(a.width, 260);
  {
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.display = d;
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(d);
    ev.xkey.keycode = XKeysymToKeycode(d, XK_Return);
    ev.xkey.same_screen = True;
    XSendEvent(d, w, True, KeyPressMask, &ev);
    XFlush(d);
  }
  box.join();
  EXPECT_TRUE(done);
  XCloseDisplay(d);
}
