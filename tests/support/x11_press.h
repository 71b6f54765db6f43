// A user's press or click on a window of the test display, made through the X server (XTest) from
// a connection of the test's own: for end-to-end tests whose program side runs on another thread.
// Programs linking this need the XTest library.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/x11_windows.h"

// Moves the pointer to (x, y) of the window, raised first (other tests' windows may share the
// display).
inline void point_at(Display* display, Window window, int x, int y) {
  int rx = 0, ry = 0;
  Window child;
  XRaiseWindow(display, window);
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), rx, ry, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
}

inline void left_button(Display* display, bool down) {
  XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
  XSync(display, False);
}

// Presses the left button at (x, y) and lets go as soon as reacted() holds, or after 10 s, for
// controls that act on the press: a click whose press and release the program takes in one go
// would go unseen, and a button held on counts again after 30 ms. True when reacted() held.
inline bool press_until(Display* display, Window window, int x, int y, const std::function<bool()>& reacted) {
  point_at(display, window, x, y);
  left_button(display, true);
  const bool seen = wait_until(reacted, 10000);
  left_button(display, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return seen;
}

// A click for controls that act on the release (push buttons): press, 100 ms, release, then waits
// up to 10 s for reacted(). True when it held.
inline bool click_until(Display* display, Window window, int x, int y, const std::function<bool()>& reacted) {
  point_at(display, window, x, y);
  left_button(display, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  left_button(display, false);
  return wait_until(reacted, 10000);
}
