// For end-to-end tests of the real program on the test display of scripts/test.sh: a copy of the
// built program folder to change freely, the program started with a fresh home folder, its standard
// error kept in a file and its readiness reports read as they come (program_reports.h), its
// top-level window found by process id, a picture of that window, and input given as a user gives
// it (x11_press.h), each followed by the wait for the program's report that it took the input and
// drew, never by a pause; with where a new dialog's controls lie, title bars, counts of the picture's pixels, and
// the operating system's error box of a fatal start-up closed the way a user closes it. A lock
// shared with the other X11 tests keeps their windows and keyboard apart. ProgramTest is the fixture
// of such tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/build_files.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/x11_test_session.h"
#include "support/program_reports.h"
#include "support/x11_press.h"
#include "support/x11_windows.h"

extern char** environ;

// Copies the build's folder "program" to the path given: tests change the copy, never the build's.
inline void copy_program_folder(const std::string& to) {
  std::filesystem::copy(build_folder() + "/program", to, std::filesystem::copy_options::recursive);
}

// How long the program may take over its start: the wait for one input (support/wait.h).
constexpr int program_start_timeout_ms = program_wait_ms;
constexpr const char* first_pass_report = "start-up took";

// The descriptor the program writes its readiness reports to (GAVRO_READY_FD).
constexpr int program_report_fd = 3;

// One run of the program, ended (killed when still running) when the record goes; with the test's
// connection to its display, its window once it is up, and its readiness reports.
struct tprogramrun {
  pid_t pid = -1;
  std::string error_file;
  int exit_code = -1;  // once ended: its exit status, or -1 after a signal
  Display* display = nullptr;
  Window window = 0;
  treportchannel channel;
  int64_t marks = 0;  // marks sent so far
  // Runs in the forked child just before the program starts (a fence around what it may reach);
  // only system calls belong there, the parent's other threads are gone.
  std::function<void()> in_child;

  tprogramrun() = default;
  tprogramrun(const tprogramrun&) = delete;
  tprogramrun& operator=(const tprogramrun&) = delete;
  ~tprogramrun() { stop(); }

  // Starts folder/gavro with the arguments on the test display with HOME = home and
  // XDG_CONFIG_HOME = home/.config, the X11 video driver, the start-up's timing report and the
  // readiness reports asked for, and a scanner configuration folder that does not exist (the
  // scanner library then loads none of the machine's backends: a test does not probe its ports,
  // and those backends keep memory past their own unload that no leak report can name; a test of
  // scanning names its own); standard error goes to a file in home. Each entry of changes
  // replaces one of these or another variable ("KEY=value"), or removes it ("KEY" alone).
  bool start(const std::string& folder, const std::string& home, const std::vector<std::string>& changes = {},
             const std::vector<std::string>& arguments = {}) {
    error_file = home + "/stderr.txt";
    std::vector<std::string> ours = {"DISPLAY=" + test_display(), "HOME=" + home,
                                     "XDG_CONFIG_HOME=" + home + "/.config", "SDL_VIDEODRIVER=x11",
                                     "GAVRO_STARTUP_TIMING=1", "GAVRO_READY_FD=" + std::to_string(program_report_fd),
                                     "SANE_CONFIG_DIR=" + home + "/no-scanners"};
    auto key_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (const std::string& change : changes) {
      std::erase_if(ours, [&](const std::string& e) { return key_of(e) == key_of(change); });
      if (change.find('=') != std::string::npos) ours.push_back(change);
    }
    auto names = [&](const std::vector<std::string>& list, const std::string& entry) {
      return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return key_of(e) == key_of(entry); });
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (!names(ours, *e) && !names(changes, *e)) env.push_back(*e);
    env.insert(env.end(), ours.begin(), ours.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {folder + "/gavro"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int err = open(error_file.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (err < 0) return false;
    int reports[2];
    if (pipe2(reports, O_CLOEXEC) != 0) {
      close(err);
      return false;
    }
    pid = fork();
    if (pid == 0) {
      const int null_fd = open("/dev/null", O_RDWR);
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(err, 2);
      // dup2 onto the same number would keep close-on-exec.
      if (reports[1] == program_report_fd) fcntl(program_report_fd, F_SETFD, 0);
      else dup2(reports[1], program_report_fd);
      if (in_child) in_child();
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(err);
    close(reports[1]);
    channel.reset(reports[0]);
    marks = 0;  // a new program's window holds no mark yet
    return pid > 0;
  }

  std::string errors() const { return read_file_bytes(error_file); }

  bool ended() {
    if (pid <= 0) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return false;
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid = -1;
    return true;
  }

  void stop() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
    channel.close_channel();
  }

  // The newest report.
  const treadyreport& report() const { return channel.last(); }

  // Reads the reports as they come until one satisfies done, and gives it in matched; false, with a
  // failure that tells what the program last reported (its window kept as an artefact), when the
  // program ends first or nothing satisfies done within timeout_ms. Only reports made after the
  // program took the newest mark count, and of those the newest read is the first looked at: older
  // ones tell of states the program has left (the main loop before a menu opened, or a "main"
  // report of the start-up, would otherwise answer a wait for the main loop after the command).
  bool wait_for(const std::function<bool(const treadyreport&)>& done, const std::string& what,
                int timeout_ms = program_wait_ms, treadyreport* matched = nullptr) {
    const auto begin = std::chrono::steady_clock::now();
    const auto end = begin + std::chrono::milliseconds(timeout_ms);
    size_t seen = channel.reports.empty() ? 0 : channel.reports.size() - 1;
    for (;;) {
      for (; seen < channel.reports.size(); ++seen)
        if (channel.reports[seen].mark >= marks && done(channel.reports[seen])) {
          if (matched) *matched = channel.reports[seen];
          return true;
        }
      const auto now = std::chrono::steady_clock::now();
      if (channel.closed || channel.fd < 0 || now >= end) break;
      channel.read(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()));
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const bool gone = channel.closed && ended();
    ADD_FAILURE() << "waited " << waited << " s for " << what << "; "
                  << (gone ? "the program ended (exit code " + std::to_string(exit_code) + ")" : "it did not come")
                  << ". The program last reported: " << report() << (stalled_picture() ? " (its window: artifacts/" + stalled_name() + ")" : "")
                  << "\nIts standard error:\n" << errors();
    return false;
  }

  // Sends a mark behind the input given so far and waits for the report that the program took it
  // (and with it that input) and drew; what names the input for a failure.
  bool settle(const std::string& what = "the input") {
    send_ready_mark(display, window, ++marks);
    const int64_t mark = marks;
    return wait_for([mark](const treadyreport& r) { return r.mark >= mark; }, what + " to be taken (mark " + std::to_string(mark) + ")");
  }

  // Waits for the end of the program (after an exit key, or a fatal error); false, with a failure
  // that names what should have ended it, when it still runs after program_wait_ms. exit_code then
  // holds its exit status.
  bool wait_for_end(const std::string& what) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(program_wait_ms);
    while (!channel.closed && channel.fd >= 0) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= end) break;
      channel.read(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()));
    }
    // The program closes its end of the channel only by ending.
    if (channel.closed && pid > 0) {
      int status = 0;
      if (waitpid(pid, &status, 0) == pid) {
        exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid = -1;
      }
    }
    if (pid > 0 && !ended()) {
      ADD_FAILURE() << what << " did not end the program; it last reported: " << report() << "\n" << errors();
      return false;
    }
    return true;
  }

  // ---- Input as a user gives it (support/x11_press.h), each followed by settle ----

  bool key(KeySym key, const std::vector<KeySym>& modifiers = {}) {
    key_stroke(display, key, modifiers);
    return settle("the key " + key_name(key, modifiers));
  }
  // The key typed times times, then the wait for the program to take them all.
  bool repeat_key(KeySym key, int times, const std::vector<KeySym>& modifiers = {}) {
    for (int i = 0; i < times; ++i) key_stroke(display, key, modifiers);
    return settle(std::to_string(times) + " times the key " + key_name(key, modifiers));
  }
  bool move(int x, int y) {
    point_at(display, window, x, y);
    return settle("the pointer's move to " + point_name(x, y));
  }
  // The pointer to the window's far corner, away from menus, dialogs and the controls' bubble help,
  // as a hand leaves the mouse before it works a menu by keys.
  bool park_pointer() {
    XWindowAttributes a{};
    XGetWindowAttributes(display, window, &a);
    return move(a.width - 3, a.height - 30);
  }
  bool click(int x, int y, unsigned button = 1) {
    click_at(display, window, x, y, button);
    return settle("the click at " + point_name(x, y));
  }
  // A click whose press and release reach the program together (quick_click_at).
  bool quick_click(int x, int y) {
    quick_click_at(display, window, x, y);
    return settle("the quick click at " + point_name(x, y));
  }
  bool double_click(int x, int y) {
    double_click_at(display, window, x, y);
    return settle("the double click at " + point_name(x, y));
  }
  bool drag(int x1, int y1, int x2, int y2) {
    drag_through(display, window, {{x1, y1}, {x2, y2}});
    return settle("the drag from " + point_name(x1, y1) + " to " + point_name(x2, y2));
  }
  // A drag from (x1, y1) to (x2, y2) that a right press held right_hold_ms cancels
  // (drag_cancelled_by_right).
  bool drag_cancelled(int x1, int y1, int x2, int y2, int right_hold_ms, bool right_let_go_first = true) {
    drag_cancelled_by_right(display, window, {x1, y1}, {x2, y2}, right_hold_ms, right_let_go_first);
    return settle("the drag from " + point_name(x1, y1) + " to " + point_name(x2, y2) + " cancelled by the right button");
  }
  bool stroke(const std::vector<std::pair<int, int>>& points) {
    drag_through(display, window, points, 8);
    return settle("the stroke");
  }

  // Ctrl+Q, and the end of the program with exit code 0.
  bool quit_with_ctrl_q() { return end_with_key(XK_q, {XK_Control_L}); }
  // The key that ends the program, and its end with exit code 0.
  bool end_with_key(KeySym key, const std::vector<KeySym>& modifiers = {}) {
    key_stroke(display, key, modifiers);
    if (!wait_for_end("the key " + key_name(key, modifiers))) return false;
    EXPECT_EQ(exit_code, 0) << errors();
    return exit_code == 0;
  }

 private:
  static std::string point_name(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
  static std::string key_name(KeySym key, const std::vector<KeySym>& modifiers) {
    std::string name;
    for (KeySym m : modifiers) name += std::string(XKeysymToString(m)) + "+";
    const char* k = XKeysymToString(key);
    return name + (k ? k : "?");
  }

 public:
  // The artefact that keeps the window when a wait or a check fails.
  std::string stalled_name() const {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = t ? std::string(t->test_suite_name()) + "_" + t->name() : "program";
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_stalled.png";
  }
  // The program's window as it stands when a wait fails, for the person who reads the failure.
  bool stalled_picture() const {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    return display && window && window_rgb(display, window, width, height, rgb) &&
           write_rgb_png(artifact_path(stalled_name()), width, height, rgb);
  }
};

inline std::string window_title(Display* d, Window w) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(d, w, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// Asks every top-level window with the title to close, as a window manager's close button does.
inline void close_windows_titled(Display* d, const std::string& title) {
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
  for (Window w : top_level_windows(d)) {
    if (window_title(d, w) != title) continue;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(delete_window);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
  }
  XSync(d, False);
}

// The top-left corner of the controls of a new dialog of the size given in the program's window of
// that size. Every new dialog is placed the same way: around the point half across and a third
// down the desktop (between the 19-pixel top bar and status bar), in the free area grown from there
// in steps of 10 pixels; its controls start 3 pixels right of and 18 below the placed corner.
inline void dialog_origin(int width, int height, int dialog_width, int dialog_height, int& x, int& y) {
  const int desk_x1 = 0, desk_y1 = 19, desk_x2 = width - 1, desk_y2 = height - 1 - 19;
  const int sx = desk_x1 + (desk_x2 - desk_x1 + 1) / 2, sy = desk_y1 + (desk_y2 - desk_y1 + 1) / 3;
  // The free area grows left up to the Tools window (client right edge 62) and up to the info bar
  // (bottom row 41).
  const int free_x1 = 63, free_y1 = 42;
  const int x1 = sx - (sx - free_x1) / 10 * 10, x2 = sx + (desk_x2 - sx) / 10 * 10;
  const int y1 = sy - (sy - free_y1) / 10 * 10, y2 = sy + (desk_y2 - sy) / 10 * 10;
  x = x1 + (x2 - x1 + 1) / 2 - dialog_width / 2 + 3;
  y = y1 + (y2 - y1 + 1) / 2 - dialog_height / 2 + 18;
}

// The window's picture as RGB rows, kept as an artefact when a name is given; false when it cannot
// be had.
inline bool window_picture(Display* d, Window w, int& width, int& height, std::vector<uint8_t>& rgb,
                           const char* artefact = nullptr) {
  if (!window_rgb(d, w, width, height, rgb)) return false;
  if (artefact) {
    EXPECT_TRUE(write_rgb_png(artifact_path(artefact), width, height, rgb));
  }
  return true;
}

using tpixeltest = std::function<bool(uint8_t, uint8_t, uint8_t)>;

// Pixels of the window's picture that pass the test (red, green, blue); the picture is kept as an
// artefact when a name is given. -1 when the picture cannot be had.
inline int count_pixels(Display* d, Window w, const tpixeltest& test, const char* artefact = nullptr) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  if (!window_picture(d, w, width, height, rgb, artefact)) return -1;
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += test(rgb[i], rgb[i + 1], rgb[i + 2]);
  return n;
}

// The same within the rectangle (x1, y1)-(x2, y2), edges included, cut to the picture.
inline int count_pixels_in(Display* d, Window w, int x1, int y1, int x2, int y2, const tpixeltest& test,
                           const char* artefact = nullptr) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  if (!window_picture(d, w, width, height, rgb, artefact)) return -1;
  int n = 0;
  for (int y = std::max(y1, 0); y <= std::min(y2, height - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, width - 1); ++x) {
      const size_t i = (static_cast<size_t>(y) * width + x) * 3;
      n += test(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
  return n;
}

// Starts the program, waits for the first report that satisfies done (what names it for a failure)
// and finds the program's window; the pointer then rests in the window's far corner, away from
// menus, dialogs and the controls' bubble help, and the window has the keyboard focus. 0 (with a
// failure) when the program did not get there.
inline Window start_program_until(tprogramrun& run, Display* d, const std::string& program, const std::string& home,
                                  const std::function<bool(const treadyreport&)>& done, const std::string& what,
                                  const std::vector<std::string>& changes = {},
                                  const std::vector<std::string>& arguments = {}) {
  run.display = d;
  EXPECT_TRUE(run.start(program, home, changes, arguments));
  if (!run.wait_for(done, what)) return 0;
  run.window = program_window(d, run.pid);
  EXPECT_NE(run.window, 0u) << "the program reported " << run.report() << " but shows no window";
  if (!run.window) return 0;
  XSetInputFocus(d, run.window, RevertToPointerRoot, CurrentTime);
  return run.park_pointer() ? run.window : 0;
}

// Starts the program and waits for its first main-loop pass (start_program_until).
inline Window start_program_and_wait(tprogramrun& run, Display* d, const std::string& program,
                                     const std::string& home, const std::vector<std::string>& changes = {},
                                     const std::vector<std::string>& arguments = {}) {
  return start_program_until(
      run, d, program, home, [](const treadyreport& r) { return !r.modal; }, "the program's first main-loop pass",
      changes, arguments);
}

// The bounding box of the window's pure white pixels (a new image's picture, with the white of its
// title) and their count; an empty box (x2 < x1) when there are none or the window cannot be read.
struct twhitebox {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1, count = 0;
};
inline twhitebox white_box(Display* d, Window w) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  twhitebox b;
  if (!window_rgb(d, w, width, height, rgb)) return b;
  b = {width, height, -1, -1, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = (static_cast<size_t>(y) * width + x) * 3;
      if (rgb[i] != 255 || rgb[i + 1] != 255 || rgb[i + 2] != 255) continue;
      ++b.count;
      b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
    }
  return b;
}

// The pixels of the box of the window that are not pure white (a drawing on a new image); the
// window's picture is kept as an artefact when a name is given. -1 when it cannot be had.
inline int non_white_in(Display* d, Window w, const twhitebox& box, const char* artefact = nullptr) {
  return count_pixels_in(
      d, w, box.x1, box.y1, box.x2, box.y2, [](uint8_t r, uint8_t g, uint8_t b) { return r != 255 || g != 255 || b != 255; },
      artefact);
}

// The focused window's caption is the one given; a failure names what was reported instead.
inline ::testing::AssertionResult focused_window_is(const treadyreport& r, const std::string& title) {
  if (r.window != 0 && r.title == title) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected the window \"" << title << "\" focused; the program reported " << r;
}

// Makes a new white image from the File menu: Alt+F opens the menu, N chooses "New", whose dialog
// takes the keyboard in its name field, and a click on the dialog's OK (its middle at (205, 38) of
// the dialog of 255 x 190) ends the typing and presses the button. False (with a failure) when a
// step did not show; picture receives the white box of the image.
inline bool open_new_image(tprogramrun& run, twhitebox& picture) {
  XWindowAttributes a{};
  XGetWindowAttributes(run.display, run.window, &a);
  int ok_x = 0, ok_y = 0;
  dialog_origin(a.width, a.height, 255, 190, ok_x, ok_y);
  if (!run.key(XK_f, {XK_Alt_L})) return false;
  EXPECT_EQ(run.report().loop, "menu") << "Alt+F opens the File menu; the program reported " << run.report();
  if (!run.key(XK_n)) return false;
  const ::testing::AssertionResult dialog = focused_window_is(run.report(), "New file");
  EXPECT_TRUE(dialog);
  if (!dialog || !run.click(ok_x + 205, ok_y + 38)) return false;
  EXPECT_NE(run.report().image, 0) << "OK makes the image; the program reported " << run.report();
  EXPECT_FALSE(run.report().modal) << run.report();
  picture = white_box(run.display, run.window);
  EXPECT_GT(picture.count, 100000) << "the new image's picture is white";
  return run.report().image != 0 && picture.count > 100000;
}

// Adds a layer of the background colour over the current image through the New layer dialog:
// Shift+Ctrl+N opens the dialog (206 x 153) with its name field taking the keyboard; a click on the
// Content list (65, 25)-(197, 42) ends that and opens the list, "Background" is chosen with Down
// and Return, and OK (92, 111)-(142, 128) adds the layer. False (with a failure) when a step did not
// show.
inline bool add_background_layer(tprogramrun& run) {
  XWindowAttributes a{};
  XGetWindowAttributes(run.display, run.window, &a);
  int x = 0, y = 0;
  dialog_origin(a.width, a.height, 206, 153, x, y);
  if (!run.key(XK_n, {XK_Control_L, XK_Shift_L})) return false;
  const ::testing::AssertionResult dialog = focused_window_is(run.report(), "New layer");
  EXPECT_TRUE(dialog);
  if (!dialog || !run.click(x + 131, y + 33)) return false;
  EXPECT_EQ(run.report().loop, "menu") << "the Content list opens; the program reported " << run.report();
  if (!run.key(XK_Down) || !run.key(XK_Return) || !run.click(x + 117, y + 119)) return false;
  EXPECT_FALSE(run.report().modal) << "OK closes the dialog; the program reported " << run.report();
  return !run.report().modal;
}

// Clicks the tool's cell of the Tools window at its shipped place (two cells to a row, 24 pixels
// apart, the first at (20, 106)).
inline bool click_tool_cell(tprogramrun& run, int tool) {
  return run.click(20 + 24 * ((tool - 1) % 2), 106 + 24 * ((tool - 1) / 2));
}

// The shipped skin's title bars are a blue of which blue exceeds red by far.
inline bool title_blue(const uint8_t* p) { return p[2] > p[0] + 100 && p[2] > 150; }

// A title bar found in a window's picture: its top row and its first and last columns.
struct ttitlebar {
  int top = 0, left = 0, right = -1;
};

// The topmost run of title blue in the picture (width x height RGB rows, below the menu bar and the
// info bar, above the status bar) whose length lies between the bounds: the title bar of a window
// of that width. False when there is none.
inline bool find_title_bar(const std::vector<uint8_t>& rgb, int width, int height, int shortest, int longest,
                           ttitlebar& bar) {
  if (rgb.size() < static_cast<size_t>(width) * height * 3) return false;
  for (int y = 42; y < height - 20; ++y) {
    int run = 0;
    for (int x = 0; x <= width; ++x) {
      if (x < width && title_blue(&rgb[(static_cast<size_t>(y) * width + x) * 3])) {
        ++run;
        continue;
      }
      if (run >= shortest && run <= longest) {
        bar = {y, x - run, x - 1};
        return true;
      }
      run = 0;
    }
  }
  return false;
}

// A copy of the built program folder ("program") and a fresh home folder ("home") for runs of the
// real program, with the user's settings made from the shipped ones.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = dir.file("program");
    home = dir.file("home");
    copy_program_folder(program);
    std::filesystem::create_directories(home);
    // The tip of the day stays away unless a test asks for it (write_user_settings): it would stand
    // over what the runs click and take the keyboard.
    std::string shipped = read_file_bytes(program + "/win32.ini");
    const size_t at = shipped.find("\nShowTipsOnStartup=");
    ASSERT_NE(at, std::string::npos);
    shipped.replace(at + 1, shipped.find("\r\n", at + 1) - at - 1, "ShowTipsOnStartup=FALSE");
    write_file_bytes(program + "/win32.ini", shipped);
  }

  std::string user_configuration() const { return home + "/.config/Gavro Atelier/win32.ini"; }

  // The user's configuration: the shipped one with the values given (each key must be in the
  // shipped file). The tip of the day does not open at start-up (see SetUp), and the Layers and
  // Colors windows start closed unless a test asks for them: where
  // they stand decides where dialogs are placed, and the runs find their dialogs' buttons at the
  // places they have without them.
  void write_user_settings(std::map<std::string, std::string> values) {
    std::filesystem::create_directories(home + "/.config/Gavro Atelier");
    std::string text = read_file_bytes(program + "/win32.ini");
    values.try_emplace("LayerWindow", "01008000270101607000");
    values.try_emplace("ColorWindow", "01008000040101602600");
    for (const auto& [key, value] : values) {
      const size_t at = text.find("\n" + key + "=");
      ASSERT_NE(at, std::string::npos) << key;
      const size_t end = text.find("\r\n", at + 1);
      text.replace(at + 1, end - at - 1, key + "=" + value);
    }
    write_file_bytes(user_configuration(), text);
  }

  // Puts the program with stand-ins for owners not built yet (the executable given) in the place of
  // the program in the copy of the program folder.
  void use_program_with_stand_ins(const std::string& executable) {
    std::filesystem::copy_file(executable, program + "/gavro", std::filesystem::copy_options::overwrite_existing);
  }

  ttempdir dir;
  std::string program, home;
};

// A test of the real program on the test display: the display lock and a connection of the
// test's own, with the program folder and home of ProgramFolderTest.
class ProgramTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (run through scripts/test.sh)";
    ASSERT_TRUE(session.open()) << "cannot reach the test display";
    ProgramFolderTest::SetUp();
  }

  // Starts the program with the arguments given and waits for its first main-loop pass and its
  // window (start_program_and_wait).
  Window start_and_wait(tprogramrun& run, const std::vector<std::string>& arguments = {}) {
    return start_program_and_wait(run, session.display, program, home, {}, arguments);
  }
  void quit_with_ctrl_q(tprogramrun& run, Window) { run.quit_with_ctrl_q(); }
  // Starts the program with the file named on its command line and waits for the main loop with an
  // image open; the window's caption must begin with the file's name and " - ".
  Window start_with_file(tprogramrun& run, const std::string& file) {
    const Window w = start_program_until(
        run, session.display, program, home, [](const treadyreport& r) { return !r.modal && r.image != 0; },
        "the main loop with the opened file", {}, {file});
    if (w == 0) return 0;
    const std::string name = file.substr(file.rfind('/') + 1);
    EXPECT_EQ(window_title(session.display, w).rfind(name + " - ", 0), 0u)
        << "the caption is \"" << window_title(session.display, w) << "\"; the program wrote:\n" << run.errors();
    return w;
  }

  // The window's picture as RGB rows, kept as the artefact named when one is (empty when the
  // window cannot be read).
  std::vector<uint8_t> screen(Window w, const char* artefact = nullptr) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_picture(session.display, w, width, height, rgb, artefact)) return {};
    return rgb;
  }

  // Pixels of the box that are not pure white (non_white_in on the test display).
  int changed(Window w, const twhitebox& box, const char* artefact = nullptr) {
    return non_white_in(session.display, w, box, artefact);
  }

  tdisplaysession session;
};
