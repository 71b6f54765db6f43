// A desktop for the standard dialogs' tests: the status-bar desktop (the built interface font, menus
// and bubbles) with the whole GUI library set up, a private folder, only "/" as a drive, and a script of events and probes
// that the event pump takes one at a time while a dialog runs its own loop. Events are made when
// their turn comes, so a step can aim at a window that the dialog opens later. With the script used
// up, an open menu is escaped, a held button released, and then Escape is sent, so a dialog that
// ignores its script ends instead of hanging the test (the test then fails).
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/shell/status_bar_fixture.h"
#include "gui/dialogs/dir_tree.h"
#include "gui/dialogs/file_list.h"
#include "gui/dialogs/file_selector.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/text/font.h"
#include "gui/windows/mouse.h"
#include "os/drives.h"
#include "support/sdl_events.h"
#include "support/tempdir.h"

struct tdialogstep {
  std::function<SDL_Event()> event;  // nil: a probe
  std::function<void()> probe;
};
inline std::deque<tdialogstep> dialog_script;
inline int32_t watchdog_escapes = 0;

inline int32_t open_menu() {
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].menu) return w;
  return 0;
}

inline bool feed_dialog_script(int32_t&, int32_t&, int32_t&, float&) {
  if (SDL_PollEvent(nullptr)) return false;
  while (!dialog_script.empty()) {
    tdialogstep step = dialog_script.front();
    dialog_script.pop_front();
    if (step.probe) {
      step.probe();
      continue;
    }
    SDL_Event ev = step.event();
    SDL_PushEvent(&ev);
    return false;
  }
  SDL_Event ev;
  if (open_menu()) {
    ev = key_event(SDLK_ESCAPE);
  } else if (mouse_left || mouse_right) {
    std::memset(&ev, 0, sizeof ev);
    ev.type = SDL_MOUSEBUTTONUP;
    ev.button.button = mouse_left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    ev.button.x = static_cast<Uint16>(mouse_x);
    ev.button.y = static_cast<Uint16>(mouse_y);
  } else if (++watchdog_escapes % 2 == 1) {
    ev = key_event(SDLK_ESCAPE);
  } else {
    // Pop-ups without keys close on a press outside them; a loop that still runs ends on quit.
    ev = button_event(SDL_MOUSEBUTTONDOWN, 639, 479);
    if (watchdog_escapes > 40) quit_requested = -1;
  }
  SDL_PushEvent(&ev);
  return false;
}

// A clock that moves on 100 ms at every look, so the click throttle never holds a press back.
inline uint32_t dialog_clock() {
  static uint32_t now = 0;
  return now += 100;
}

class DialogDesktop : public BarDesktop {
 protected:
  void SetUp() override {
    BarDesktop::SetUp();
    if (HasFatalFailure()) return;
    gui_setup();
    desktop_area = {0, 0, screen_w - 1, screen_h - 1};
    dialog_script.clear();
    watchdog_escapes = 0;
    tablet_reader_hook = feed_dialog_script;
    mouse_clock_hook = dialog_clock;
    quit_requested = 0;
    write_file_bytes(setup_dir.file("mounts"), "");
    set_mounts_file(setup_dir.file("mounts"));
    show_hidden_files = 0;
    show_backup_files = 0;
    file_manager_view = 1;
    file_manager_preview = 0;
    file_manager_placement = twindowplacement{};
    hilight_files_color = {0, 0, 160};
    use_custom_dialogs = 0;
    for (string255& p : used_paths) p = "";
    for (string255& p : browse_paths) p = "";
    file_selector_dir = dir.path;
    chosen_file = "";
    chosen_file_type = 1;
    file_types_menu = nullptr;
    file_option_rows.clear();
    multi_chosen = 0;
  }
  void TearDown() override {
    tablet_reader_hook = nullptr;
    mouse_clock_hook = nullptr;
    dialog_script.clear();
    set_mounts_file("");
    free_menu(file_types_menu);
    free_file_list();
    release_dir_tree();
    BarDesktop::TearDown();
  }

  // Steps of the script.
  static void step(std::function<SDL_Event()> event) { dialog_script.push_back({std::move(event), nullptr}); }
  static void probe(std::function<void()> p) { dialog_script.push_back({nullptr, std::move(p)}); }
  static void key(int32_t sym, int32_t mod = 0, int32_t unicode = 0) {
    step([=] { return key_event(sym, unicode, mod); });
  }
  static void key_up() {
    step([] {
      SDL_Event ev;
      std::memset(&ev, 0, sizeof ev);
      ev.type = SDL_KEYUP;
      return ev;
    });
  }
  // A click at a point that where() gives when the click's turn comes.
  static void click(std::function<void(int&, int&)> where) {
    auto x = std::make_shared<int>(0), y = std::make_shared<int>(0);
    step([=] {
      where(*x, *y);
      return motion_event(*x, *y);
    });
    step([=] { return button_event(SDL_MOUSEBUTTONDOWN, *x, *y); });
    step([=] { return button_event(SDL_MOUSEBUTTONUP, *x, *y); });
  }
  // The screen point of an object corner (x, y) of the window that window() gives.
  static void object_point(int32_t window, int32_t x, int32_t y, int& sx, int& sy) {
    const tpixelrect a = object_area(window);
    sx = x >= 0 ? a.x1 + x : a.x2 + x + 1;
    sy = y >= 0 ? a.y1 + y : a.y2 + y + 1;
  }
  static void click_object(std::function<int32_t()> window, int32_t x, int32_t y) {
    click([=](int& sx, int& sy) { object_point(window(), x, y, sx, sy); });
  }
  // A quick click at a point that where() gives, whose press, the event between and release reach
  // SDL's queue at once (click_events_around), as a tap does while the program is busy.
  static void quick_click(std::function<void(int&, int&)> where, SDL_Event between,
                          uint8_t button = SDL_BUTTON_LEFT) {
    step([=] {
      int sx = 0, sy = 0;
      where(sx, sy);
      const std::vector<SDL_Event> events = click_events_around(sx, sy, between, button);
      for (size_t i = 0; i + 1 < events.size(); ++i) expect_pushed(events[i]);
      return events.back();
    });
  }
  static void quick_click_object(std::function<int32_t()> window, int32_t x, int32_t y, SDL_Event between) {
    quick_click([=](int& sx, int& sy) { object_point(window(), x, y, sx, sy); }, between);
  }

  // The file selector's list: a click on row i (the list starts at object (5, 25)).
  static void click_row(int32_t row) {
    click_object([] { return file_selector_window; }, 45, 25 + 26 + file_row_pitch * (row - 1));
  }
  static void click_selector(int32_t x, int32_t y) {
    click_object([] { return file_selector_window; }, x, y);
  }

  // File types: one item per caption ("*.png;*.jpg\t\x50PNG and JPEG").
  static void set_file_types(std::initializer_list<const char*> captions) {
    free_menu(file_types_menu);
    new_menu();
    for (const char* c : captions) add_menu_item(c, 0);
    file_types_menu = get_current_menu();
  }

  // The index of the entry named so in file_list; 0 when none.
  static int32_t entry_named(const std::string& name) {
    for (int32_t i = 1; i <= file_list_count(); ++i)
      if (file_list[static_cast<size_t>(i - 1)].name == name) return i;
    return 0;
  }

  ttempdir setup_dir;  // what the test machine stands for (the mount table)
  ttempdir dir;        // the folder the dialogs start in
};
