// For end-to-end tests of the real program on the test display of scripts/test.sh: a copy of the
// built program folder to change freely, the program started with a fresh home folder and its
// standard error kept in a file, its top-level window found by process id, a picture of that
// window, the pointer moved and keys typed into it through the XTest extension (with clicks and drags,
// where a new dialog's controls lie and counts of the picture's pixels), and the operating system's
// error box of a fatal start-up closed the way a user closes it. A lock shared with the other X11
// tests keeps their windows and keyboard apart. ProgramTest is the fixture of such tests.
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
#include "support/x11_windows.h"

extern char** environ;

// Copies the build's folder "program" to the path given: tests change the copy, never the build's.
inline void copy_program_folder(const std::string& to) {
  std::filesystem::copy(build_folder() + "/program", to, std::filesystem::copy_options::recursive);
}

// One run of the program, ended (killed when still running) when the record goes.
struct tprogramrun {
  pid_t pid = -1;
  std::string error_file;
  int exit_code = -1;  // once ended: its exit status, or -1 after a signal

  tprogramrun() = default;
  tprogramrun(const tprogramrun&) = delete;
  tprogramrun& operator=(const tprogramrun&) = delete;
  ~tprogramrun() { stop(); }

  // Starts folder/gavro with the arguments on the test display with HOME = home and
  // XDG_CONFIG_HOME = home/.config, the X11 video driver, and the start-up's timing report asked
  // for; standard error goes to a file in home. Each entry of changes replaces one of these or
  // another variable ("KEY=value"), or removes it ("KEY" alone).
  bool start(const std::string& folder, const std::string& home, const std::vector<std::string>& changes = {},
             const std::vector<std::string>& arguments = {}) {
    error_file = home + "/stderr.txt";
    std::vector<std::string> ours = {"DISPLAY=" + test_display(), "HOME=" + home,
                                     "XDG_CONFIG_HOME=" + home + "/.config", "SDL_VIDEODRIVER=x11",
                                     "GAVRO_STARTUP_TIMING=1"};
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
    pid = fork();
    if (pid == 0) {
      const int null_fd = open("/dev/null", O_RDWR);
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(err, 2);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(err);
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
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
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

// Types Ctrl+Q into the window: the pointer moves into it and it gets the keyboard focus first.
inline void type_ctrl_q(Display* d, Window w) {
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 200, 200, &x, &y, &child);
  XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
  XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L), q = XKeysymToKeycode(d, XK_q);
  XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
  XTestFakeKeyEvent(d, q, True, 20);
  XTestFakeKeyEvent(d, q, False, 20);
  XTestFakeKeyEvent(d, ctrl, False, 20);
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

// How long a start may take, and the line of the start-up's timing report that says the main loop
// has begun.
constexpr int program_start_timeout_ms = 20000;
constexpr const char* first_pass_report = "start-up took";

// Starts the program and waits for its first main-loop pass and its window; 0 (with a failed
// expectation) when it did not get there.
inline Window start_program_and_wait(tprogramrun& run, Display* d, const std::string& program,
                                     const std::string& home, const std::vector<std::string>& changes = {},
                                     const std::vector<std::string>& arguments = {}) {
  EXPECT_TRUE(run.start(program, home, changes, arguments));
  Window w = 0;
  const bool up = wait_until(
      [&] {
        if (run.ended()) return true;
        w = program_window(d, run.pid);
        return w != 0 && run.errors().find(first_pass_report) != std::string::npos;
      },
      program_start_timeout_ms);
  EXPECT_TRUE(up && w != 0) << "the program did not reach its main loop; it wrote:\n" << run.errors();
  return up ? w : 0;
}

// Types Ctrl+Q until the program ends, and expects exit code 0. Typed again when a busy program
// has not ended within its wait.
inline void quit_program_with_ctrl_q(tprogramrun& run, Display* d, Window w) {
  bool ended = false;
  for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
    type_ctrl_q(d, w);
    ended = wait_until([&] { return run.ended(); }, 2000);
  }
  EXPECT_TRUE(ended) << "Ctrl+Q did not end the program";
  EXPECT_EQ(run.exit_code, 0) << run.errors();
}

// Moves the pointer to (x, y) of the window.
inline void move_pointer_to(Display* d, Window w, int x, int y) {
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
  XSync(d, False);
}

// Presses and releases the key with the modifier keys given held (XK_Shift_L, XK_Control_L ...);
// the window gets the keyboard focus first.
inline void type_key(Display* d, Window w, KeySym key, const std::vector<KeySym>& modifiers = {}) {
  XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  for (KeySym m : modifiers) XTestFakeKeyEvent(d, XKeysymToKeycode(d, m), True, CurrentTime);
  const KeyCode code = XKeysymToKeycode(d, key);
  XTestFakeKeyEvent(d, code, True, 20);
  XTestFakeKeyEvent(d, code, False, 20);
  for (KeySym m : modifiers) XTestFakeKeyEvent(d, XKeysymToKeycode(d, m), False, 20);
  XSync(d, False);
}

// One key as type_key gives it, with the pointer resting first in the window's far corner, away from
// the menus and dialogs, and a pause after it for the program to take the key.
inline void program_key(Display* d, Window w, KeySym key, const std::vector<KeySym>& modifiers = {},
                        int pause_ms = 150) {
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  move_pointer_to(d, w, a.width - 3, a.height - 30);
  type_key(d, w, key, modifiers);
  std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
}

// Presses the left button at (x1, y1) of the window, moves in steps to (x2, y2) and lets go there,
// with a pause between the steps as a hand makes them (a click when both points are one).
inline void drag_pointer(Display* d, Window w, int x1, int y1, int x2, int y2) {
  move_pointer_to(d, w, x1, y1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  constexpr int steps = 10;
  for (int i = 1; i <= steps && (x1 != x2 || y1 != y2); ++i) {
    move_pointer_to(d, w, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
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

// Makes a new white image from the File menu (Alt+F, N and the New image dialog's OK), trying up
// to three times; false when none showed. picture receives the white box once it has.
inline bool open_new_image(Display* d, Window w, twhitebox& picture) {
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  int ok_x = 0, ok_y = 0;
  // The middle of the New image dialog's OK button (the dialog is 255 x 190).
  dialog_origin(a.width, a.height, 255, 190, ok_x, ok_y);
  ok_x += 205;
  ok_y += 38;
  // A new image is hundreds of thousands of white pixels; the dialog's fields are far fewer.
  const int before = white_box(d, w).count;
  for (int attempt = 0; attempt < 3; ++attempt) {
    program_key(d, w, XK_f, {XK_Alt_L});
    program_key(d, w, XK_n);
    drag_pointer(d, w, ok_x, ok_y, ok_x, ok_y);
    if (wait_until([&] { picture = white_box(d, w); return picture.count > before + 100000; }, 3000)) return true;
  }
  return false;
}

// Adds a layer of the background colour over the current image through the New layer dialog, up
// to three times until done() holds: Shift+Ctrl+N opens the dialog (206 x 153) with its name field
// taking the keyboard; a click on the Content list (65, 25)-(197, 42) ends that and opens the list,
// "Background" is chosen with Down and Return, and OK (92, 111)-(142, 128) adds the layer.
inline bool add_background_layer(Display* d, Window w, const std::function<bool()>& done) {
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  int x = 0, y = 0;
  dialog_origin(a.width, a.height, 206, 153, x, y);
  for (int attempt = 0; attempt < 3; ++attempt) {
    program_key(d, w, XK_n, {XK_Control_L, XK_Shift_L});
    drag_pointer(d, w, x + 131, y + 33, x + 131, y + 33);
    program_key(d, w, XK_Down);
    program_key(d, w, XK_Return);
    drag_pointer(d, w, x + 117, y + 119, x + 117, y + 119);
    if (wait_until(done, 3000)) return true;
  }
  return false;
}

// Clicks the tool's cell of the Tools window at its shipped place (two cells to a row, 24 pixels
// apart, the first at (20, 106)): a menu key that missed its menu may have chosen another tool.
inline void click_tool_cell(Display* d, Window w, int tool) {
  const int x = 20 + 24 * ((tool - 1) % 2), y = 106 + 24 * ((tool - 1) / 2);
  drag_pointer(d, w, x, y, x, y);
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
  }

  std::string user_configuration() const { return home + "/.config/Gavro Atelier/win32.ini"; }

  // The user's configuration: the shipped one with the values given (each key must be in the
  // shipped file). The Layers and Colors windows start closed unless a test asks for them: where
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
    if (test_display().empty()) GTEST_SKIP() << "no test display (run through scripts/test.sh)";
    ASSERT_TRUE(session.open()) << "cannot reach the test display";
    ProgramFolderTest::SetUp();
  }

  // Starts the program with the arguments given and waits for its first main-loop pass and its
  // window (start_program_and_wait).
  Window start_and_wait(tprogramrun& run, const std::vector<std::string>& arguments = {}) {
    return start_program_and_wait(run, session.display, program, home, {}, arguments);
  }
  void quit_with_ctrl_q(tprogramrun& run, Window w) { quit_program_with_ctrl_q(run, session.display, w); }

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

  // Types the key with its modifiers until done() holds, at most five times, waiting up to a second
  // after each, so a program that is slow to answer gets the keys again.
  bool type_until(Window w, KeySym key, const std::vector<KeySym>& modifiers, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      type_key(session.display, w, key, modifiers);
      if (wait_until(done, 1000)) return true;
    }
    return false;
  }

  tdisplaysession session;
};
