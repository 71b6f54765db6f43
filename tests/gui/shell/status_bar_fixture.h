// A desktop for the status-bar, window-menu and bubble tests: the object desktop with the built
// interface font, the menus and the status bar set up, and a script whose steps are either events
// for the pump or probes run between two events (to look at the screen while a modal loop runs).
// With the script used up, open menus are escaped and held buttons released, so no test can hang.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gui/controls/object_fixture.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/bubble.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/gui_settings.h"
#include "gui/text/font.h"
#include "gui/windows/desktop.h"
#include "support/build_files.h"
#include "support/sdl_events.h"

struct tscriptstep {
  SDL_Event event;
  std::function<bool()> probe;  // true: done; false: run it again at the next step
};
inline std::deque<tscriptstep> bar_script;
inline int32_t probe_runs = 0;

inline int32_t open_menu_window() {
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].menu) return w;
  return 0;
}

// A user event the pump ignores: wakes its wait after a probe that asked to run again.
constexpr uint8_t bar_nudge_event = SDL_USEREVENT + 20;

inline bool feed_bar_script(int32_t&, int32_t&, int32_t&, float&) {
  if (SDL_PollEvent(nullptr)) return false;
  while (!bar_script.empty()) {
    tscriptstep step = bar_script.front();
    bar_script.pop_front();
    if (!step.probe) {
      push_event(step.event);
      return false;
    }
    if (++probe_runs < 200 && !step.probe()) {
      bar_script.push_front(step);
      push_event(user_event(bar_nudge_event));
      return false;
    }
  }
  if (open_menu_window()) push_key(SDLK_ESCAPE);
  else release_held_button();
  return false;
}

class BarDesktop : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    menus_setup();
    statusbar_setup();
    bar_script.clear();
    probe_runs = 0;
    tablet_reader_hook = feed_bar_script;
    current_workspace = 1;
    workspace_count = 4;
    quit_requested = 0;
    bubble_done_flag = 0;
    bubble_done_hook = nullptr;
    menu_color = pack_color(236, 233, 216);
    memory_text = "";
    for (auto& p : task_prefix) p = "";
    redraw_desktop();
  }
  void TearDown() override {
    bar_script.clear();
    ObjectDesktop::TearDown();
  }

  static void step_event(const SDL_Event& ev) { bar_script.push_back({ev, nullptr}); }
  static void step_events(const std::vector<SDL_Event>& events) {
    for (const SDL_Event& ev : events) step_event(ev);
  }
  static void step_motion(int x, int y) { step_event(motion_event(x, y)); }
  static void step_key(SDLKey key) { step_event(key_event(key)); }
  static void step_user(uint8_t type, int code = 0) { step_event(user_event(type, code)); }
  static void step_probe(std::function<bool()> probe) {
    bar_script.push_back({SDL_Event{}, std::move(probe)});
  }
  // Runs the pump until every scripted step is used up.
  static void run_script() {
    for (int i = 0; i < 1000 && !bar_script.empty(); ++i) processmessages();
  }
  // Moves the pointer there through the pump.
  static void move_mouse(int x, int y) {
    step_motion(x, y);
    run_script();
  }
  // A document window of the client size given at (x, y), on the workspace given.
  static int32_t open_document(int32_t x, int32_t y, std::string_view title, int32_t workspace,
                               int32_t flags = wf_close | wf_resizable | wf_minimize | wf_maximize) {
    const int32_t w = create_window(x, y, x + 150, y + 80, title, flags);
    EXPECT_NE(w, 0);
    window_table[w].workspace = workspace;
    show_window(w);
    return w;
  }
};
