// A desktop for the window-object tests: a 640 x 480 x 32 software surface as the screen (SDL's
// dummy video runs for the event pump), no skin, the object painter installed, and a script of
// mouse and key events that the event pump takes one at a time, so that the press loops of the
// click dispatch see a press, the moves and the release in the order a user makes them.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <deque>

#include "gui/controls/object_hooks.h"
#include "gui/controls/object_painter.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "support/desktop_fixture.h"

// Events waiting to be handed to the pump.
inline std::deque<SDL_Event> scripted_events;

// Installed as the pump's per-event hook: whenever SDL's queue is empty, the next scripted event
// goes in. With the script used up, a button still held is released, so no wait lasts forever.
inline bool feed_scripted_event(int32_t&, int32_t&, int32_t&, float&) {
  if (SDL_PollEvent(nullptr)) return false;
  if (!scripted_events.empty()) {
    SDL_PushEvent(&scripted_events.front());
    scripted_events.pop_front();
  } else if (mouse_left || mouse_right) {
    SDL_Event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = SDL_MOUSEBUTTONUP;
    ev.button.button = mouse_left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    SDL_PushEvent(&ev);
  }
  return false;
}

inline SDL_Event motion_event(int x, int y) {
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = static_cast<Uint16>(x);
  ev.motion.y = static_cast<Uint16>(y);
  return ev;
}

inline SDL_Event button_event(uint8_t type, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = type;
  ev.button.button = button;
  ev.button.x = static_cast<Uint16>(x);
  ev.button.y = static_cast<Uint16>(y);
  return ev;
}

inline void script_motion(int x, int y) { scripted_events.push_back(motion_event(x, y)); }

inline void script_button(uint8_t type, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
  scripted_events.push_back(button_event(type, x, y, button));
}

// A press at (x, y) that the pump has already taken, as when the main loop calls click_window.
inline void press_now(int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
  script_motion(x, y);
  script_button(SDL_MOUSEBUTTONDOWN, x, y, button);
  while (!scripted_events.empty()) processmessages();
}

inline void script_release(int x, int y) {
  script_motion(x, y);
  script_button(SDL_MOUSEBUTTONUP, x, y);
}

// A whole click (press and release) still to come.
inline void script_click(int x, int y) {
  script_motion(x, y);
  script_button(SDL_MOUSEBUTTONDOWN, x, y);
  script_button(SDL_MOUSEBUTTONUP, x, y);
}

class ObjectDesktop : public SoftwareDesktop {
 protected:
  void SetUp() override {
    SoftwareDesktop::SetUp();
    if (HasFatalFailure()) return;
    window_border_sizes = {0, 0, 0, 0};
    classic_colors();
    clear_window_table();
    active_window = 0;
    last_window_slot = 0;
    window_objects_setup();
    replay_click_hook = replay_click;
    scripted_events.clear();
    tablet_reader_hook = feed_scripted_event;
  }
  void TearDown() override {
    tablet_reader_hook = nullptr;
    scripted_events.clear();
    SoftwareDesktop::TearDown();
  }

  // The colours a plain skin gives (the skin values are all 0 until a skin is loaded).
  static void classic_colors() {
    skin_background_color = pack_color(58, 96, 132);
    desktop_color = pack_color(160, 160, 160);
    text_color = pack_color(0, 0, 63);
    window_color = pack_color(212, 208, 200);
    window_text_color = pack_color(0, 0, 0);
    window_title_color = pack_color(255, 255, 255);
    window_title_dim_color = pack_color(210, 210, 210);
    button_color = pack_color(212, 208, 200);
    edit_background = pack_color(255, 255, 255);
    edit_color = pack_color(0, 0, 0);
    menu_text_disabled = pack_color(128, 128, 128);
  }

  // A dialog whose object area starts at (x, y) and is width x height pixels, its stream built by
  // build between begin_objects and end_objects, and shown.
  template <class F>
  int32_t open_dialog(int32_t x, int32_t y, int32_t width, int32_t height, F build,
                      int32_t flags = wf_close) {
    const int32_t window = create_window(x - 3, y - 18, x + width - 1 + 3, y + height - 1 + 3,
                                         "Dialog", flags);
    EXPECT_NE(window, 0);
    begin_objects();
    build();
    end_objects(window);
    show_window(window);
    return window;
  }

  uint32_t pixel_at(int32_t x, int32_t y) const {
    const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + static_cast<size_t>(y) * screen->pitch;
    uint32_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
    return v & 0xFFFFFF;
  }
};
