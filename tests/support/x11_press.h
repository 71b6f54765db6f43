// Input on a window of the test display as a user makes it, through the X server (XTest) from a
// connection of the test's own: the pointer moved, a button or key pressed and released as two
// events a hand's pause apart, drags in small steps. Nothing here waits for the program; the callers
// wait for its sign that it took the input (program_session.h) or for the state it shows. Programs
// linking this need the XTest library.
//
// The pauses inside one gesture are the X server's (XTest's delay: the server holds this
// connection's later requests until then), not the test's: a test process that a busy machine holds
// back between a press and its release would stretch a click into a press held long enough to mean
// something else to the program, which counts how long a button or key is down by its own clock (a
// menu's press, drag and release after three timer ticks; its key repeat after 500 ms).
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "support/x11_windows.h"

// How long a hand holds a button or key: people's clicks last 30 to 100 ms. The hold of the
// end-to-end tests' clicks and keys, and the pause between the steps of a drag.
constexpr int hand_hold_ms = 60;
constexpr int drag_step_ms = 15;
constexpr int key_gap_ms = 15;

// A pause of the test itself, for a gesture made by hand over several calls.
inline void hand_pause(int ms = hand_hold_ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The root window's point of (x, y) of the window.
inline void root_point(Display* display, Window window, int x, int y, int& rx, int& ry) {
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rx, &ry, &child);
}

// Moves the pointer to (x, y) of the window.
inline void point_at(Display* display, Window window, int x, int y) {
  int rx = 0, ry = 0;
  root_point(display, window, x, y, rx, ry);
  XTestFakeMotionEvent(display, DefaultScreen(display), rx, ry, CurrentTime);
  XSync(display, False);
}

inline void press_button(Display* display, unsigned button, bool down) {
  XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
  XSync(display, False);
}

// A click at (x, y): the press and, a hand's hold later by the server's clock, the release.
inline void click_at(Display* display, Window window, int x, int y, unsigned button = 1) {
  point_at(display, window, x, y);
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  XTestFakeButtonEvent(display, button, False, hand_hold_ms);
  XSync(display, False);
}

// Two clicks at (x, y) a hand's pause apart, each held a hand's hold, timed by the server.
inline void double_click_at(Display* display, Window window, int x, int y) {
  point_at(display, window, x, y);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, hand_hold_ms);
  XTestFakeButtonEvent(display, 1, True, hand_hold_ms);
  XTestFakeButtonEvent(display, 1, False, hand_hold_ms);
  XSync(display, False);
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
// let go at the last, with a hand's pause after the press and before the release; the server keeps
// the times. While the button is held at the last point, before_release may give more input (with
// the server's delays, after a hand's pause).
inline void drag_through(Display* display, Window window, const std::vector<std::pair<int, int>>& points,
                         int steps_per_leg = 10, const std::function<void()>& before_release = {}) {
  if (points.empty()) return;
  int ox = 0, oy = 0;
  root_point(display, window, 0, 0, ox, oy);
  const int screen = DefaultScreen(display);
  XTestFakeMotionEvent(display, screen, ox + points[0].first, oy + points[0].second, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  unsigned long delay = hand_hold_ms;
  for (size_t k = 1; k < points.size(); ++k) {
    const auto [x0, y0] = points[k - 1];
    const auto [x1, y1] = points[k];
    for (int i = 1; i <= steps_per_leg; ++i) {
      XTestFakeMotionEvent(display, screen, ox + x0 + (x1 - x0) * i / steps_per_leg,
                           oy + y0 + (y1 - y0) * i / steps_per_leg, delay);
      delay = drag_step_ms;
    }
  }
  if (before_release) {
    before_release();
    delay = 0;
  }
  XTestFakeButtonEvent(display, 1, False, delay + hand_hold_ms);
  XSync(display, False);
}

// The left button pressed at the first point and moved to the second in steps, the right button
// then pressed and held for right_hold_ms, and both let go, the right first or the left first: a
// drag that the hand cancels with the other button. The server keeps the times.
inline void drag_cancelled_by_right(Display* display, Window window, std::pair<int, int> from, std::pair<int, int> to,
                                    int right_hold_ms, bool right_let_go_first = true) {
  int ox = 0, oy = 0;
  root_point(display, window, 0, 0, ox, oy);
  const int screen = DefaultScreen(display);
  XTestFakeMotionEvent(display, screen, ox + from.first, oy + from.second, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  unsigned long delay = hand_hold_ms;
  constexpr int steps = 10;
  for (int i = 1; i <= steps; ++i) {
    XTestFakeMotionEvent(display, screen, ox + from.first + (to.first - from.first) * i / steps,
                         oy + from.second + (to.second - from.second) * i / steps, delay);
    delay = drag_step_ms;
  }
  XTestFakeButtonEvent(display, 3, True, hand_hold_ms);
  if (right_let_go_first) {
    XTestFakeButtonEvent(display, 3, False, right_hold_ms);
    XTestFakeButtonEvent(display, 1, False, hand_hold_ms);
  } else {
    XTestFakeButtonEvent(display, 1, False, right_hold_ms);
    XTestFakeButtonEvent(display, 3, False, hand_hold_ms);
  }
  XSync(display, False);
}

// A key of the keyboard held down (down true) or let go, as the key itself gives it: its own key
// code, with no other key pressed for it.
inline void hold_key(Display* display, KeySym key, bool down) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, CurrentTime);
  XSync(display, False);
}

// The key with the modifier keys given (XK_Shift_L, XK_Control_L ...) held around it: the modifiers
// go down, then the key for a hand's hold (the server's), then all come up, and the hand takes a
// moment before the next key. Without that moment a release and the next press of the same key come
// within the 2 ms in which SDL takes them for the window system's own key repeat and drops both.
inline void key_stroke(Display* display, KeySym key, const std::vector<KeySym>& modifiers = {}) {
  for (KeySym m : modifiers) XTestFakeKeyEvent(display, XKeysymToKeycode(display, m), True, CurrentTime);
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, hand_hold_ms);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, *m), False, CurrentTime);
  XSync(display, False);
  hand_pause(key_gap_ms);
}
