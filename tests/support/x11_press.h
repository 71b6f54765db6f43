// Input on a window of the test display as a user makes it, through the X server (XTest) from a
// connection of the test's own: the pointer moved, a button or key pressed and released as two
// events a hand's pause apart, drags in small steps. Nothing here waits for the program; the callers
// wait for its sign that it took the input (program_session.h) or for the state it shows. Programs
// linking this need the XTest library.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "support/x11_windows.h"

// How long a hand holds a button or key: people's clicks last 30 to 100 ms. The one pause of the
// end-to-end tests, and the pause between the steps of a drag.
constexpr int hand_hold_ms = 60;
constexpr int drag_step_ms = 15;
constexpr int key_gap_ms = 15;

inline void hand_pause(int ms = hand_hold_ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Moves the pointer to (x, y) of the window.
inline void point_at(Display* display, Window window, int x, int y) {
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), rx, ry, CurrentTime);
  XSync(display, False);
}

inline void press_button(Display* display, unsigned button, bool down) {
  XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
  XSync(display, False);
}

// A click at (x, y): the press, a hand's pause, the release.
inline void click_at(Display* display, Window window, int x, int y, unsigned button = 1) {
  point_at(display, window, x, y);
  press_button(display, button, true);
  hand_pause();
  press_button(display, button, false);
}

// A click whose press and release reach the program together, as from a quick hand or a program busy
// elsewhere.
inline void quick_click_at(Display* display, Window window, int x, int y) {
  point_at(display, window, x, y);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
}

// The left button pressed at the first point, moved through the others in steps of a few pixels and
// let go at the last, with a hand's pause after the press and before the release.
inline void drag_through(Display* display, Window window, const std::vector<std::pair<int, int>>& points,
                         int steps_per_leg = 10) {
  if (points.empty()) return;
  point_at(display, window, points[0].first, points[0].second);
  press_button(display, 1, true);
  hand_pause();
  for (size_t k = 1; k < points.size(); ++k) {
    const auto [x0, y0] = points[k - 1];
    const auto [x1, y1] = points[k];
    for (int i = 1; i <= steps_per_leg; ++i) {
      point_at(display, window, x0 + (x1 - x0) * i / steps_per_leg, y0 + (y1 - y0) * i / steps_per_leg);
      hand_pause(drag_step_ms);
    }
  }
  hand_pause();
  press_button(display, 1, false);
}

// The key with the modifier keys given (XK_Shift_L, XK_Control_L ...) held around it: the modifiers
// go down, then the key for a hand's pause, then all come up, and the hand takes a moment before
// the next key. Without that moment a release and the next press of the same key come within
// the 2 ms in which SDL takes them for the window system's own key repeat and drops both.
inline void key_stroke(Display* display, KeySym key, const std::vector<KeySym>& modifiers = {}) {
  for (KeySym m : modifiers) XTestFakeKeyEvent(display, XKeysymToKeycode(display, m), True, CurrentTime);
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XSync(display, False);
  hand_pause();
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, *m), False, CurrentTime);
  XSync(display, False);
  hand_pause(key_gap_ms);
}
