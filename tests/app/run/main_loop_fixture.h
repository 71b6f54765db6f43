// A desktop for the main-loop tests: the object desktop with every hook of the loop recording its
// calls, and a script of events and probes that an idle task and the pump's per-event hook hand
// to the loop one at a time (the idle task also serves while the loop polls). The SDL timer is
// kept off, so ticks come only from the script. With the script used up the loop is asked to
// quit; a loop that keeps refusing is made to end after a while, so no test can hang.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/config/config_hooks.h"
#include "app/config/settings_app.h"
#include "app/config/settings_render.h"
#include "app/config/settings_services.h"
#include "app/config/settings_tools.h"
#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/shutdown.h"
#include "app/run/startup_hooks.h"
#include "app/ui/message.h"
#include "app/ui/notification.h"
#include "app/ui/skin.h"
#include "app/ui/skin.h"
#include "gui/controls/object_fixture.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/workspace.h"
#include "image/records/images.h"

// ---- Recorded calls ----

// Calls of the hooks that act (commands, tools, zoom...), and of those the passes make every time.
inline std::vector<std::string> calls;
inline std::vector<std::string> pass_calls;

inline void put_args(std::ostringstream&) {}
template <class A, class... R>
void put_args(std::ostringstream& out, A a, R... rest) {
  if constexpr (std::is_same_v<A, bool>)
    out << (a ? 1 : 0);
  else
    out << a;
  if constexpr (sizeof...(rest) > 0) out << ',';
  put_args(out, rest...);
}
template <class... A>
std::string call_text(const char* name, A... args) {
  std::ostringstream out;
  out << name;
  if constexpr (sizeof...(args) > 0) {
    out << '(';
    put_args(out, args...);
    out << ')';
  }
  return out.str();
}
template <class... A>
void note(const char* name, A... args) {
  calls.push_back(call_text(name, args...));
}
template <class... A>
void note_pass(const char* name, A... args) {
  pass_calls.push_back(call_text(name, args...));
}
inline std::string joined(const std::vector<std::string>& v, size_t from = 0) {
  std::string s;
  for (size_t i = from; i < v.size(); ++i) s += (s.empty() ? "" : ";") + v[i];
  return s;
}

// The windows the panel hook reports (0 = closed), by panel.
inline int32_t panel_windows[16];

inline void record_loop_hooks() {
  close_all_images_hook = [] { note("close_all_images"); };
  closeimage_hook = [] { note("closeimage", close_button_window); };
  image_undo_hook = [](int32_t i) { note("image_undo", i); };
  view_undo_history_hook = [](int32_t i, bool d) { note("view_undo_history", i, d); };
  render_pending_ptr = nullptr;
  invalidate_image_hook = [](int32_t i) { note("invalidate_image", i); };
  invalidate_image_rect_hook = [](int32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r) {
    note("invalidate_image_rect", i, x1, y1, x2, y2, r);
  };
  waitwhilerender_hook = [](int32_t i) { note("waitwhilerender", i); };
  draw_selectionoutline_hook = [](int32_t i) { note_pass("draw_selectionoutline", i); };
  step_marchingants_hook = [](int32_t i) { note_pass("step_marchingants", i); };
  brushcursor_show_hook = [](int32_t x, int32_t y) { note_pass("brushcursor_show", x, y); };
  brushcursor_hide_hook = [] { note_pass("brushcursor_hide"); };
  clonesource_show_hook = [](int32_t x, int32_t y) { note_pass("clonesource_show", x, y); };
  clonesource_hide_hook = [] { note_pass("clonesource_hide"); };
  draw_rulermarks_hook = [](int32_t x, int32_t y) { note_pass("draw_rulermarks", x, y); };
  update_pointerinfo_hook = [](int32_t x, int32_t y) { note_pass("update_pointerinfo", x, y); };
  infobar_showpixel_hook = [](int32_t i, int32_t x, int32_t y) { note_pass("infobar_showpixel", i, x, y); };
  infobar_clear_hook = [] { note_pass("infobar_clear"); };
  image_setzoom_hook = [](int32_t i, int32_t x, int32_t y, int32_t z, bool in, bool f) {
    note("image_setzoom", i, x, y, z, in, f);
  };
  image_pan_hook = [](int32_t i, bool ax, bool ay, int32_t f) { note("image_pan", i, ax, ay, f); };
  zoomout_click_hook = [](int32_t i) { note("zoomout_click", i); };
  image_set_edittarget_hook = [](int32_t i, int32_t t) { note("image_set_edittarget", i, t); };
  move_canvas_origin_hook = [](int32_t i, int32_t dx, int32_t dy) { note("move_canvas_origin", i, dx, dy); };
  screen_to_image_hook = [](int32_t, int32_t x, int32_t y, int32_t& ix, int32_t& iy) {
    ix = x - 100;
    iy = y - 100;
    return true;
  };
  choose_tool_cursor_hook = [] { note_pass("choose_tool_cursor"); };
  clickedtool_hook = [](int32_t x, int32_t y) { note("clickedtool", x, y); };
  swap_colors_hook = [] { note("swap_colors"); };
  brushfx_named_hook = nullptr;
  brush_size_step_hook = [](int32_t d) { note("brush_size_step", d); };
  brush_hardness_step_hook = [](int32_t d) { note("brush_hardness_step", d); };
  zoom_options_compact_hook = nullptr;
  for (int32_t& w : panel_windows) w = 0;
  panel_window_hook = [](int32_t p) {
    note_pass("panel_window", p);
    return p >= 0 && p < 16 ? panel_windows[p] : 0;
  };
  clipboard_watch_hook = [] { note_pass("clipboard_watch"); };
  clipboard_import_hook = [] { note("clipboard_import"); };
  clipboard_copy_hook = [](int32_t i, bool m, bool c) { note("clipboard_copy", i, m, c); };
  clipboard_paste_hook = [](int32_t i, int32_t t) { note("clipboard_paste", i, t); };
  clipboard_current_hook = [] { return int32_t{3}; };
  movelayer_hook = [](int32_t i, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    note("movelayer", i, x, y, dx, dy);
  };
  selection_move_hook = [](int32_t i, int32_t dx, int32_t dy) { note("selection_move", i, dx, dy); };
  selectall_hook = [](int32_t i) { note("selectall", i); };
  deselect_hook = [](int32_t i) { note("deselect", i); };
  invertselection_hook = [](int32_t i) { note("invertselection", i); };
  reselect_hook = [](int32_t i) { note("reselect", i); };
  mergelayer_rect_hook = [](int32_t i, int32_t l, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    note("mergelayer_rect", i, l, x1, y1, x2, y2);
    return true;
  };
  flattenlayers_hook = [](int32_t i, bool v) { note("flattenlayers", i, v); };
  mergedown_hook = [](int32_t i) { note("mergedown", i); };
  newlayer_real_hook = [](int32_t k, bool a) { note("newlayer_real", k, a); };
  layer_tofront_hook = [] { note("layer_tofront"); };
  layer_toback_hook = [] { note("layer_toback"); };
  layerpanel_opacity_ptr = nullptr;
  layerpanel_blendmode_ptr = nullptr;
  blendmode_list_ptr = nullptr;
  layerinfo_tab_ptr = nullptr;
  new_image_proc = [] { note("image_new"); };
  open_image_proc = [](bool d, bool i, bool r, int32_t f) {
    note("image_open", d, i, r, f);
    return int32_t{0};
  };
  save_image_proc = [](int32_t i, bool a, bool s, bool v) { note("save_image", i, a, s, v); };
  image_save_forweb_hook = [](int32_t i, bool p) { note("image_save_forweb", i, p); };
  open_recent_file_hook = [](int32_t n) { note("open_recent_file", n); };
  last_effect_ptr = nullptr;
  effect_running_hook = nullptr;
  runeffect_hook = [](int32_t e, bool b) { note("runeffect", e, b); };
  gavro_effect_explorer_hook = [](int32_t m) { note("gavro_effect_explorer", m); };
  image_adjust_balance_hook = [](int32_t i, bool e) { note("adjust_balance", i, e); };
  image_adjust_invert_hook = [](int32_t i, bool e) { note("adjust_invert", i, e); };
  image_adjust_levels_hook = [](int32_t i, bool e) { note("adjust_levels", i, e); };
  image_adjust_curves_hook = [](int32_t i, bool e) { note("adjust_curves", i, e); };
  image_adjust_hue_hook = [](int32_t i, bool e) { note("adjust_hue", i, e); };
  image_adjust_autobalance_hook = [](int32_t i, bool e) { note("adjust_autobalance", i, e); };
  image_adjust_desaturate_hook = [](int32_t i, bool e) { note("adjust_desaturate", i, e); };
  image_adjust_autocontrast_hook = [](int32_t i) { note("adjust_autocontrast", i); };
  image_size_hook = [](int32_t i, bool w, bool c) { note("image_size", i, w, c); };
  repeat_run_newest_hook = [] { note("repeat_run_newest"); };
  free_color_management_hook = [] { note("free_color_management"); };
  fillimagewith_hook = [](int32_t i, int32_t k, bool o) { note("fillimagewith", i, k, o); };
  apply_fillwith_hook = [](int32_t i, int32_t l, int32_t k, int32_t o) {
    note("apply_fillwith", i, l, k, o);
  };
  previousframe_hook = [] { note("previousframe"); };
  nextframe_hook = [] { note("nextframe"); };
  menubar_track_hook = [] { note("menubar_track"); };
  menubar_hotkey_hook = [](int32_t k) { note("menubar_hotkey", k); };
  menubar_titles_rect_hook = [](int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    x1 = 10, y1 = 2, x2 = 300, y2 = 16;
    return true;
  };
  assistant_openpage_hook = [](std::string_view t) { note("assistant_openpage", std::string(t)); };
  browse_images_hook = [](int32_t m) { note("browse_images", m); };
  print_image_hook = [](int32_t i) { note("print_image", i); };
  image_optimize_hook = [] { note("image_optimize"); };
  twain_done_hook = [] { note("twain_done"); };
  wintab_done_hook = [] { note("wintab_done"); };
  free_printers_hook = [] { note("free_printers"); };
  redraw_top_bar_hook = [] { note("draw_top_bar"); };
  language_change_hook = [] { note("language_change"); };
  locale_box_width_hook = [] { return int32_t{50}; };
  drop_callback_hook = [](intptr_t h) { note("drop_callback", h); };
  statusbar_tray_click_hook = [](bool r) { note("statusbar_tray_click", r); };
  info_bar_window_hook = nullptr;
}

// ---- The script ----

struct tloopstep {
  std::vector<SDL_Event> events;  // pushed together, so one call of the pump takes them all
  std::function<bool()> probe;    // run between two events instead; false: again at the next pass
};
inline std::deque<tloopstep> loop_script;
inline int32_t quits_after_script = 0;
// Passes the loop made: idle-task runs (one per wait pass).
inline int32_t loop_idle_runs = 0;
// Set when the loop had to be woken because it waited while the script expected passes.
inline std::atomic<bool> loop_nudged{false};

inline void feed_loop_script() {
  if (SDL_PollEvent(nullptr)) return;
  while (!loop_script.empty()) {
    tloopstep step = std::move(loop_script.front());
    loop_script.pop_front();
    if (step.probe) {
      if (step.probe()) continue;
      loop_script.push_front(std::move(step));
      return;
    }
    for (const SDL_Event& ev : step.events) push_event(ev);
    return;
  }
  // Used up: ask to quit; a loop that keeps refusing is let go after a while.
  if (++quits_after_script > 20) {
    for (auto& job : effect_jobs) job.active = 0;
    close_all_images_hook = nullptr;
  }
  push_event(user_event(SDL_QUIT));
}

inline bool feed_loop_script_from_pump(int32_t&, int32_t&, int32_t&, float&) {
  feed_loop_script();
  return false;
}

inline void count_and_feed() {
  ++loop_idle_runs;
  feed_loop_script();
}

// SDL's modifier bits as a key event carries them.
constexpr int32_t m_shift = KMOD_LSHIFT, m_ctrl = KMOD_LCTRL, m_alt = KMOD_LALT;

class LoopDesktop : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    // No SDL timer: ticks come from the script only.
    timer_id = reinterpret_cast<SDL_TimerID>(static_cast<uintptr_t>(1));
    tablet_reader_hook = feed_loop_script_from_pump;
    add_idle_task(count_and_feed, "LoopScript");
    record_loop_hooks();
    calls.clear();
    pass_calls.clear();
    loop_script.clear();
    quits_after_script = 0;
    loop_idle_runs = 0;
    workspace_count = 9;
    current_workspace = 1;
    current_tool = 8;
    image_move_value = 10;
    brush_preview = 0;
    zoom_fit_window = 0;
    web_autoupdate = 0;
    layers_changed = 0;
    last_panel_image = 0;
    effects_pending = 0;
    current_image = 0;
    quit_requested = 0;
    memory_text = "";
    deferred_message_count = 0;
    message_checkbox_flag = nullptr;
  }
  void TearDown() override {
    remove_idle_task(count_and_feed);
    loop_script.clear();
    timer_id = nullptr;
    ObjectDesktop::TearDown();
  }

 public:
  static void step(SDL_Event ev) { loop_script.push_back({{ev}, nullptr}); }
  static void step_together(std::vector<SDL_Event> events) {
    loop_script.push_back({std::move(events), nullptr});
  }
  static void step_key(int32_t key, int32_t modifiers = 0) { step(key_event(key, 0, modifiers)); }
  static void step_probe(std::function<void()> probe) {
    loop_script.push_back({{}, [probe = std::move(probe)] {
                             probe();
                             return true;
                           }});
  }
  // Holds the script back, without any event, until the condition holds at the start of a pass.
  static void step_wait(std::function<bool()> condition) {
    loop_script.push_back({{}, std::move(condition)});
  }
  static void step_motion(int32_t x, int32_t y) { step(motion_event(x, y)); }
  // A press and its release at (x, y), the pointer moved there first.
  static void step_click(int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT) {
    for (const SDL_Event& ev : click_events(x, y, button)) step(ev);
  }
  static void step_wheel(int32_t code) { step(user_event(event_wheel, code)); }

  // A document window showing image 1 (slot filled by hand: the loop reads only the record).
  static int32_t open_image_window(int32_t image = 1, int32_t x = 60, int32_t y = 60) {
    const int32_t w = create_window(x, y, x + 200, y + 150, "", wf_close | wf_resizable | wf_minimize);
    EXPECT_NE(w, 0);
    window_table[w].image = image;
    window_table[w].doc_kind = 1;
    window_table[w].view_x1 = 10;
    window_table[w].view_y1 = 30;
    window_table[w].view_x2 = 190;
    window_table[w].view_y2 = 150;
    timagerecord& rec = image_table[image];
    rec = timagerecord{};
    rec.in_use = -1;
    rec.name = "photo.gv";
    rec.window = w;
    rec.width = 400;
    rec.height = 300;
    rec.zoom = 1;
    rec.layer_count = 3;
    rec.current_layer = 2;
    rec.color_model = color_model_rgb;
    show_window(w);
    activate_window(w);
    return w;
  }

  // Runs the loop to its end. A loop that stalls (blocks with the script waiting for a pass) is
  // woken every two seconds, and loop_nudged tells the test so.
  static void run_loop() {
    std::mutex lock;
    std::condition_variable done_signal;
    bool done = false;
    loop_nudged = false;
    std::thread watchdog([&] {
      std::unique_lock<std::mutex> g(lock);
      while (!done_signal.wait_for(g, std::chrono::seconds(2), [&] { return done; })) {
        loop_nudged = true;
        push_event(user_event(SDL_USEREVENT + 20));
      }
    });
    main_loop();
    {
      std::lock_guard<std::mutex> g(lock);
      done = true;
    }
    done_signal.notify_one();
    watchdog.join();
    EXPECT_TRUE(loop_script.empty()) << "the loop ended before the script was used up";
  }
};
