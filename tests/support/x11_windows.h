// For tests that look at windows on the test display of scripts/test.sh through a connection of
// their own: the display lock shared with the other X11 tests, the top-level windows and the one of a
// process, and a window's pixels.
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/wait.h"
#include "support/x11_test_session.h"

// A connection of the test's own to the test display; nil when none came within program_wait_ms. The
// test display refuses a connection now and then while many tests connect at once, so the
// connection is waited for.
inline Display* open_test_display_connection() {
  Display* display = nullptr;
  wait_until([&] { return (display = XOpenDisplay(test_display().c_str())) != nullptr; });
  return display;
}

// The display lock of the X11 tests, and a connection of the test's own.
struct tdisplaysession {
  Display* display = nullptr;
  int lock_fd = -1;

  bool open() {
    std::string name = "/tmp/gavro-x11-selections";
    for (char c : test_display()) name += (c == ':' || c == '/' || c == '.') ? '_' : c;
    lock_fd = ::open((name + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (lock_fd < 0 || flock(lock_fd, LOCK_EX) != 0) return false;
    display = open_test_display_connection();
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

// The mapped top-level window of the process; 0 when it has none (yet).
inline Window program_window(Display* d, pid_t pid) {
  for (Window w : top_level_windows(d)) {
    XWindowAttributes a;
    if (window_pid(d, w) == pid && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  return 0;
}

// The window's pixels as RGB rows, top row first; false when they cannot be read. A screen of
// true colour gives each channel scaled to 0..255 whatever its width (5 or 6 bits on a 16-bit
// screen), a screen of indexed colour gives the colours of the window's colour map.
inline bool window_rgb(Display* d, Window w, int& width, int& height, std::vector<uint8_t>& rgb) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return false;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  if (!image) return false;
  width = a.width;
  height = a.height;
  rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  const bool indexed = a.visual->c_class != TrueColor && a.visual->c_class != DirectColor;
  std::vector<XColor> palette;
  if (indexed) {
    palette.resize(std::min(size_t{1} << std::min(a.depth, 16), size_t{65536}));
    for (size_t i = 0; i < palette.size(); ++i) palette[i].pixel = i;
    XQueryColors(d, a.colormap, palette.data(), static_cast<int>(palette.size()));
  }
  const auto channel = [](unsigned long p, unsigned long mask) {
    if (!mask) return uint8_t{0};
    const unsigned long top = mask >> __builtin_ctzl(mask);
    return static_cast<uint8_t>(((p & mask) >> __builtin_ctzl(mask)) * 255 / top);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      uint8_t* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      if (indexed) {
        const XColor& c = palette[p < palette.size() ? p : 0];
        out[0] = static_cast<uint8_t>(c.red >> 8);
        out[1] = static_cast<uint8_t>(c.green >> 8);
        out[2] = static_cast<uint8_t>(c.blue >> 8);
      } else {
        out[0] = channel(p, a.visual->red_mask);
        out[1] = channel(p, a.visual->green_mask);
        out[2] = channel(p, a.visual->blue_mask);
      }
    }
  XDestroyImage(image);
  return true;
}
