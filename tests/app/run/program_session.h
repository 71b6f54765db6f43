// For end-to-end tests of the real program on the test display of scripts/test.sh: a copy of the
// built program folder to change freely, the program started with a fresh home folder and its
// standard error kept in a file, its top-level window found by process id, a picture of that
// window, keys typed into it through the XTest extension, and the operating system's error box of a
// fatal start-up closed the way a user closes it. A lock shared with the other X11 tests keeps
// their windows and keyboard apart.
#pragma once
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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/build_files.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/x11_test_session.h"

extern char** environ;

// Copies the build's folder "program" to the path given: tests change the copy, never the build's.
inline void copy_program_folder(const std::string& to) {
  std::filesystem::copy(build_folder() + "/program", to, std::filesystem::copy_options::recursive);
}

// Polls until done() holds or timeout_ms have passed.
inline bool wait_until(const std::function<bool()>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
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

  // Starts folder/gavro on the test display with HOME = home and XDG_CONFIG_HOME = home/.config,
  // the X11 video driver, and the start-up's timing report asked for; standard error goes to a
  // file in home.
  bool start(const std::string& folder, const std::string& home) {
    error_file = home + "/stderr.txt";
    std::vector<std::string> env;
    const std::vector<std::string> ours = {"DISPLAY=" + test_display(), "HOME=" + home,
                                           "XDG_CONFIG_HOME=" + home + "/.config", "SDL_VIDEODRIVER=x11",
                                           "GAVRO_STARTUP_TIMING=1"};
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      const std::string key = entry.substr(0, entry.find('='));
      if (key != "DISPLAY" && key != "HOME" && key != "XDG_CONFIG_HOME" && key != "SDL_VIDEODRIVER" &&
          key != "GAVRO_STARTUP_TIMING")
        env.push_back(entry);
    }
    env.insert(env.end(), ours.begin(), ours.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = folder + "/gavro";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int err = open(error_file.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (err < 0) return false;
    pid = fork();
    if (pid == 0) {
      const int null_fd = open("/dev/null", O_RDWR);
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(err, 2);
      execve(argv[0], argv, envp.data());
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

// ---- The test display ----

// The display lock of the X11 tests, and a connection of the test's own.
struct tdisplaysession {
  Display* display = nullptr;
  int lock_fd = -1;

  bool open() {
    std::string name = "/tmp/gavro-x11-selections";
    for (char c : test_display()) name += (c == ':' || c == '/' || c == '.') ? '_' : c;
    lock_fd = ::open((name + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (lock_fd < 0 || flock(lock_fd, LOCK_EX) != 0) return false;
    for (int attempt = 0; attempt < 10 && !display; ++attempt) {
      display = XOpenDisplay(test_display().c_str());
      if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Windows of other programs on the shared display may vanish between listing and querying
    // them; Xlib's default handler would end the test for that.
    if (display) XSetErrorHandler(ignore_vanished_windows);
    return display != nullptr;
  }
  static int ignore_vanished_windows(Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow) return 0;
    char text[256] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, e->request_code);
    return 0;
  }
  ~tdisplaysession() {
    if (display) XCloseDisplay(display);
    if (lock_fd >= 0) close(lock_fd);
  }
};

inline std::vector<Window> top_level_windows(Display* d) {
  Window root_return, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &count)) {
    out.assign(children, children + count);
    if (children) XFree(children);
  }
  return out;
}

inline long window_pid(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) == Success &&
      data && items == 1)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

inline std::string window_title(Display* d, Window w) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(d, w, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// The mapped top-level window of the process; 0 when it has none (yet).
inline Window program_window(Display* d, pid_t pid) {
  for (Window w : top_level_windows(d)) {
    XWindowAttributes a;
    if (window_pid(d, w) == pid && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  return 0;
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

// The window's pixels as RGB rows, top row first; false when they cannot be read.
inline bool window_rgb(Display* d, Window w, int& width, int& height, std::vector<uint8_t>& rgb) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return false;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  if (!image) return false;
  width = a.width;
  height = a.height;
  rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      uint8_t* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      out[0] = static_cast<uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
      out[1] = static_cast<uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
      out[2] = static_cast<uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
    }
  XDestroyImage(image);
  return true;
}
