// Every dialog the menus open takes the keys every dialog takes. Return does what a click on its
// default button does (the focused push button, which must be the one marked as the default where
// one is marked; in a dialog without a focus, the marked one): the same pictures, history and
// windows afterwards, the dialog closed alike. Esc closes it and does what its Cancel button does,
// and where that changes nothing Esc changes nothing; a dialog without a Cancel (a question's Yes
// and No) only has to close. The dialogs are not listed by hand: every enabled item of every menu
// is chosen on a fresh picture (a plain one, then one that enables what the plain one greys), and
// a window that opens while its command runs a loop of its own, or a modal or dialog-like window
// that the command leaves to the main loop, is a dialog. The keys and the clicks go in through the
// event pump as a user gives them, to the dialog's own loop or to the main loop's own key and
// button steps, so a new dialog is walked without a new row here. Each dialog is opened four
// times: Esc, a click on Cancel, a click on the default button, Return.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/main_loop_internal.h"
#include "app/run/startup.h"
#include "app/run/startup_hooks.h"
#include "app/ui/progress.h"
#include "effects/frame/plugin_frame.h"
#include "gui/controls/object_reader.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "image/documents/image_close.h"
#include "os/memory.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "menu/menu_commands.h"
#include "menu_fixture.h"
#include "os/event_pump.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "render/canvas/image_window.h"
#include "render/overlays/guides.h"
#include "support/event_script.h"
#include "support/forget_input.h"
#include "support/kept_globals.h"
#include "support/tempdir.h"

namespace {

// What a user gives the dialog.
enum class tkeysinput { escape, enter, click, cancel };

// What one run of an item saw.
struct tkeysrun {
  bool opened = false;          // a dialog came up
  std::string title;            // its caption
  int32_t buttons = 0;          // shown push buttons
  int32_t focus = 0;            // the focused one (1-based), 0 none
  bool focus_marked_default = false, any_marked_default = false;
  // The button Return is to take: the focused one, or in a window without a focus (a tool window
  // running as a dialog) the first one marked as the default one; and its middle on the screen.
  bool has_default = false;
  int32_t default_x = 0, default_y = 0;
  // The button that cancels ("Cancel", or "Close" where that is the one way out) and its middle.
  bool has_cancel = false;
  int32_t cancel_x = 0, cancel_y = 0;
  bool closed_by_input = false;  // the key or the click alone closed it
  bool rescued = false;          // it had to be closed by the walk
  std::string after;             // the program's state once everything settled (keys_program_state)
  std::string outcome;           // the same with the pixels only told kept or changed
};

// ---- The walk's hold on the event pump ----
//
// The pump's per-event hook feeds the script as the object desktop does, looks for the dialog on
// every pass, gives the input once the dialog is drawn and watches it close. A loop that keeps a
// window open afterwards gets Esc, then its close procedure, so that no run can hang; windows the
// dialog's action opened in turn (a message, a question) are closed the same way once the dialog
// is gone, as the user would close them, and the state is taken after that in every run alike.

struct tkeyswatch {
  tkeysinput input = tkeysinput::escape;
  std::set<int32_t> before;  // the windows open before the command
  bool inside_command = false;
  int32_t dialog = 0;
  bool closed = false;       // the dialog is gone
  int32_t passes = 0;        // since the input went in, or since the last rescue
  int32_t rescues = 0;
  int32_t all_passes = 0;
  tkeysrun run;
};
tkeyswatch keys_watch;

constexpr int32_t keys_settle_passes = 60;

// Effects run on worker threads that an idle task watches; a run's state waits for their end.
bool keys_effect_running() {
  return effects_pending ||
         std::any_of(std::begin(effect_jobs), std::end(effect_jobs), [](const teffectjobrecord& j) { return j.active; });
}

// A window the command opened that is a dialog: modal, or dialog-like (neither a tool window nor
// a picture's window), or any framed window while a loop of its own runs (the command's, or one
// that a dialog's action started). The progress windows wait for no one.
bool keys_new_dialog(int32_t w, bool own_loop) {
  if (!window_in_use(w) || keys_watch.before.count(w) || window_table[w].hidden || !window_table[w].objects) return false;
  const twinrecord& r = window_table[w];
  if (r.image != 0 || (r.flags & wf_no_title) || w == ipercent_window || w == wait_window) return false;
  return (r.flags & wf_modal) || !(r.flags & wf_tool) || own_loop;
}

// The newest dialog the command opened, 0 when none.
int32_t keys_newest_dialog(bool own_loop) {
  int32_t found = 0;
  for (int32_t w = 1; w <= max_windows; ++w)
    if (keys_new_dialog(w, own_loop) && (!found || window_table[w].stacking > window_table[found].stacking)) found = w;
  return found;
}

// The dialog as it came up: its caption, its shown push buttons and the focused one.
void keys_take_dialog(int32_t w) {
  tkeysrun& run = keys_watch.run;
  const twinrecord& r = window_table[w];
  run.opened = true;
  run.title = r.title.str();
  int32_t n = 0;
  walk_shown_objects(w, [&](const tobjectheader& h) {
    if (h.type != ot_plain_button && h.type != ot_button && h.type != ot_state_button) return true;
    ++n;
    const bool marked = (h.flags & 1) != 0;
    if (n == r.focus_button) run.focus_marked_default = marked;
    if (n == r.focus_button || (r.focus_button == 0 && marked && !run.any_marked_default)) {
      run.has_default = true;
      run.default_x = (h.x1 + h.x2) / 2;
      run.default_y = (h.y1 + h.y2) / 2;
    }
    run.any_marked_default |= marked;
    // The caption follows the procedures the type holds.
    const uint8_t* caption = h.payload + (h.type == ot_plain_button ? 0 : h.type == ot_button ? 1 : 2) * sizeof(void*);
    const std::string text(reinterpret_cast<const char*>(caption + 1), caption[0]);
    if (!run.has_cancel && (text == "Cancel" || text == "Close")) {
      run.has_cancel = true;
      run.cancel_x = (h.x1 + h.x2) / 2;
      run.cancel_y = (h.y1 + h.y2) / 2;
    }
    return true;
  });
  run.buttons = n;
  run.focus = r.focus_button >= 1 && r.focus_button <= n ? r.focus_button : 0;
}

void keys_give_input() {
  switch (keys_watch.input) {
    case tkeysinput::escape: script_key(SDLK_ESCAPE); break;
    case tkeysinput::enter: script_key(SDLK_RETURN, 13); break;
    case tkeysinput::click: script_click(keys_watch.run.default_x, keys_watch.run.default_y); break;
    case tkeysinput::cancel: script_click(keys_watch.run.cancel_x, keys_watch.run.cancel_y); break;
  }
  keys_watch.passes = 0;
}

// Closes a window left open: Esc first, as a user would, then its close procedure, then a
// request to end the program, which every loop obeys (the run clears it afterwards).
void keys_rescue(int32_t w) {
  if (keys_watch.rescues > 12) {
    ADD_FAILURE() << "\"" << window_table[w].title.str() << "\" cannot be closed";
    std::abort();
  }
  if (keys_watch.rescues % 3 == 0) script_key(SDLK_ESCAPE);
  else if (keys_watch.rescues % 3 == 1) close_window_by_key(w);
  else script_event(user_event(SDL_QUIT));
  ++keys_watch.rescues;
  keys_watch.passes = 0;
}

bool keys_pump_hook(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
  if (SDL_PollEvent(nullptr)) return false;
  if (!scripted_events.empty()) return feed_scripted_event(x, y, buttons, pressure);
  // A loop that waits for an effect's workers is no loop that hangs, and is not to be disturbed.
  if (keys_effect_running()) {
    post_wake_event();
    return false;
  }
  if (++keys_watch.all_passes > 40 * keys_settle_passes) {
    ADD_FAILURE() << "the run of \"" << keys_watch.run.title << "\" does not end";
    std::abort();
  }
  ++keys_watch.passes;
  if (!keys_watch.dialog) {
    // The input goes in once the dialog is drawn and its loop waits for it.
    keys_watch.dialog = keys_newest_dialog(keys_watch.inside_command);
    if (keys_watch.dialog) {
      keys_take_dialog(keys_watch.dialog);
      keys_give_input();
    } else if (keys_watch.inside_command && keys_watch.passes > keys_settle_passes) {
      // A loop of the command's own that waits with no window (the about box): not a dialog.
      keys_rescue(0);
    }
  } else if (!keys_watch.closed && !window_in_use(keys_watch.dialog)) {
    keys_watch.closed = true;
    keys_watch.run.closed_by_input = keys_watch.rescues == 0;
    keys_watch.passes = 0;
  } else if (!keys_watch.closed && keys_watch.passes > keys_settle_passes) {
    keys_watch.run.rescued = true;
    keys_rescue(keys_watch.dialog);
  } else if (keys_watch.closed && keys_watch.passes > 5 * keys_settle_passes) {
    // What the dialog's action opened in turn, waiting in a loop of its own (the main loop's do
    // not pump here so long), or a loop that waits with no window (a pick off the screen).
    keys_rescue(keys_newest_dialog(true));
  }
  // The pump would sleep on an empty queue: a wake event changes nothing and brings it back.
  post_wake_event();
  return false;
}

// ---- The program's state ----

uint32_t keys_rows_hash(int32_t image, int32_t layer, const timagerecord& r) {
  std::vector<uint8_t> row(size_t(r.width) * size_t(std::max(r.bytes_per_pixel, 4)) + 64);
  uint32_t h = 2166136261u;
  for (int32_t y = 0; y < r.height; ++y) {
    layer_get_row(image, layer, 0, y, r.width - 1, row.data());
    for (size_t i = 0; i < size_t(r.width) * size_t(r.bytes_per_pixel); ++i) h = (h ^ row[i]) * 16777619u;
  }
  return h;
}

// The layers' pixels of the fresh picture, by layer.
std::vector<uint32_t> keys_fresh_layers;

// The pictures (size, layers, history, selection, pixels) and the open windows' captions. Exact:
// each layer's pixels as a hash; else only whether each layer still holds the fresh picture's
// pixels, since effects that scatter or add noise draw from a sequence that their previews have
// moved on by as many draws as they made.
std::string keys_program_state(bool exact) {
  std::ostringstream out;
  for (int32_t i = 1; i <= image_slot_count; ++i) {
    const timagerecord* r = image_record(i);
    if (!r) continue;
    out << "image " << r->width << 'x' << r->height << " model " << r->color_model << " layers " << r->layer_count
        << " current " << r->current_layer << " steps " << undo_history[i].step_count << " selection "
        << r->has_selection << " pixels";
    for (int32_t l = 1; l <= r->layer_count; ++l) {
      const uint32_t h = keys_rows_hash(i, l, *r);
      if (exact) out << ' ' << std::hex << h << std::dec;
      else out << (size_t(l) <= keys_fresh_layers.size() && keys_fresh_layers[size_t(l) - 1] == h ? " kept" : " changed");
    }
    out << "; ";
  }
  std::vector<std::string> titles;
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].image == 0) titles.push_back(window_table[w].title.str());
  std::sort(titles.begin(), titles.end());
  out << "windows:";
  for (const std::string& t : titles) out << " \"" << t << '"';
  return out.str();
}

// ---- The menus ----

// The pictures the items are chosen on: the plain one, then one that enables the items it greys
// (frames, a layer with a live effect and a mask, a guide, a selection). An item is walked in the
// first picture that enables it.
struct tkeysstate {
  const char* name;
  void (*make)(int32_t image);  // nil: the plain picture
};
const tkeysstate keys_states[] = {
    {"a picture of two layers", nullptr},
    {"an animation whose current layer has a live effect and a mask, a guide and a selection",
     [](int32_t image) {
       image_table[image].animation = -1;
       tlayerrecord& l = *image_layer(image, image_table[image].current_layer);
       mem_alloc(l.effects, int64_t{sizeof(teffectrecord)});
       l.effects[0] = teffectrecord{};
       l.effects[0].kind = 5;
       l.effects[0].enabled = -1;
       l.effect_count = 1;
       call_hook(menu_commands.addlayermask, 255);
       append_guide(image, 1, 10);
       call_hook(selectall_hook, image);
     }},
};

struct tkeysitem {
  int32_t state;  // index into keys_states
  int32_t menu;   // index into all_menus
  int32_t id;
  std::string path;  // "Image > Adjust > Posterize"
};

void keys_enabled_items(int32_t state, int32_t menu, const std::string& path, const tmenurecord* m,
                        const tmenutree& tree, std::vector<tkeysitem>& out) {
  for (int32_t n = 0; n < m->count; ++n) {
    const tmenuitemrecord& it = m->items[n];
    const std::string here = path + " > " + it.caption.str();
    if (it.submenu) {
      keys_enabled_items(state, menu, here, it.submenu, tree, out);
      continue;
    }
    if (it.flags & (mi_separator | mi_greyed)) continue;
    const auto action = tree.actions.find(it.id);
    if (action != tree.actions.end() && action->second) out.push_back({state, menu, it.id, here});
  }
}

// Items the walk does not choose, with the reason: they end or leave the program, or reach the
// world outside it.
const char* const keys_left_out[][2] = {
    {"File > Exit", "ends the program"},
    {"Animation > Preview > Play", "plays the frames on the screen until a key or a click, in a loop that only polls"},
};

// Commands that act before their dialog opens, so that Esc (as Cancel) leaves what the command
// did: it must still close the dialog.
const char* const keys_acting_first[][2] = {
    {"Layer > New fill layer > Color", "makes the layer; the picker only chooses its colour (Cancel: the foreground)"},
    {"Edit > Transform > Resize", "lifts the selection into a layer of its own; the dialog only resizes that"},
    {"Edit > Transform > Rotate", "lifts the selection into a layer of its own; the dialog only turns that"},
};

template <size_t n>
bool keys_listed(const char* const (&rows)[n][2], const std::string& path) {
  return std::any_of(std::begin(rows), std::end(rows), [&](const auto& row) { return path == row[0]; });
}


class DialogKeys : public WiredDesktop {
 protected:
  void SetUp() override {
    WiredDesktop::SetUp();
    if (HasFatalFailure()) return;
    kept_tasks = idle_tasks;
    kept_task_count = idle_task_count;
    // What the dialogs' OK writes (a saved picture, a gallery, settings) goes to a home of the
    // test's own, the working folder and the file selector's folder too.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) tkeptenvironment::set(name, nullptr);
    tkeptenvironment::set("HOME", home.path.c_str());
    ASSERT_EQ(chdir(home.path.c_str()), 0);
    kept.keep(file_selector_dir);
    file_selector_dir = home.path;
    // The start-up's set-ups, its plug-ins, the render road and the effects' supervision, and the
    // picture commands it installs, as the program runs them.
    set_up_units();
    plugin_host_setup();
    register_plugins();
    call_hook(startup_hooks.render_road_setup);
    if (startup_hooks.thread_effects) add_idle_task(startup_hooks.thread_effects, "ThreadEffects");
    new_image_proc = startup_hooks.image_new;
    open_image_proc = startup_hooks.image_open;
    save_image_proc = startup_hooks.image_save_nrm;
    tablet_reader_hook = keys_pump_hook;
    // Effects that scatter at random (snow, noise) draw from a known start, so that a run whose
    // draw happens to leave a small picture as it was is not taken for a key that did nothing.
    plugin_random_seed_hook = [] { return uint32_t(4711); };
    desktop = {current_workspace, place_scale_x, place_scale_y, desktop_area, maximize_area,
               maximize_right_limit};
  }
  void TearDown() override {
    close_everything();
    plugin_random_seed_hook = nullptr;
    idle_tasks = kept_tasks;
    idle_task_count = kept_task_count;
    WiredDesktop::TearDown();
  }
  std::vector<tidletask> kept_tasks;
  int32_t kept_task_count = 0;
  struct {
    int32_t workspace;
    float scale_x, scale_y;
    decltype(desktop_area) area;
    decltype(maximize_area) maximize;
    int32_t right_limit;
  } desktop{};
  tkeptenvironment kept_environment{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
  ttempdir home;

  // Closes every picture and window and puts the desktop's placement back as the walk began, so
  // that what one item left (a layout loaded, a workspace, a scale) does not move the next.
  void close_everything() {
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_record(i)) free_image(i);
    clear_window_table();
    active_window = 0;
    current_image = 0;
    current_workspace = desktop.workspace;
    place_scale_x = desktop.scale_x, place_scale_y = desktop.scale_y;
    desktop_area = desktop.area;
    maximize_area = desktop.maximize;
    maximize_right_limit = desktop.right_limit;
    forget_input();
    scripted_events.clear();
  }

  // A fresh picture: 40 x 30 RGB, a ramp on its background and a second layer, in the state.
  int32_t fresh_picture(int32_t state) {
    close_everything();
    const int32_t image = new_image_window(40, 30, color_model_rgb, 72.0f);
    EXPECT_NE(image, 0);
    if (!image) return 0;
    timagerecord& r = image_table[image];
    std::vector<uint8_t> row(size_t(r.width) * size_t(r.bytes_per_pixel));
    for (int32_t y = 0; y < r.height; ++y) {
      for (int32_t x = 0; x < r.width; ++x) {
        uint8_t* p = row.data() + size_t(x) * r.bytes_per_pixel;
        p[0] = uint8_t(x * 6), p[1] = uint8_t(y * 8), p[2] = uint8_t(255 - x * 6);
        if (r.bytes_per_pixel > 3) p[3] = 0;
      }
      layer_put_row(image, 1, 0, y, r.width - 1, row.data());
    }
    add_full_layer(image);
    current_image = image;
    active_window = r.window;
    if (keys_states[state].make) keys_states[state].make(image);
    undo_clear(image);
    keys_fresh_layers.clear();
    for (int32_t l = 1; l <= r.layer_count; ++l) keys_fresh_layers.push_back(keys_rows_hash(image, l, r));
    return image;
  }

  // Chooses the item on a fresh picture with the input given to the dialog it opens; the
  // commands that leave their dialog to the main loop get the loop's own key and button steps.
  tkeysrun run(const tkeysitem& item, tkeysinput input) {
    fresh_picture(item.state);
    build(all_menus[item.menu].builder);
    keys_watch = tkeyswatch{};
    keys_watch.input = input;
    for (int32_t w = 1; w <= max_windows; ++w)
      if (window_in_use(w)) keys_watch.before.insert(w);
    keys_watch.inside_command = true;
    const bool chosen = choose(item.id);
    keys_watch.inside_command = false;
    EXPECT_TRUE(chosen) << item.path;
    int32_t effect_waits = 0;
    for (int32_t pass = 0; pass < 16 * keys_settle_passes; ++pass) {
      processmessages();
      run_idle_tasks();
      if (key_pending()) {
        handle_key();
      } else if (take_click(1)) {
        get_mouse_xy(button_x, button_y);
        handle_left_button();
      }
      if (keys_effect_running()) {
        // The state waits for the effect's end (30 s at most).
        if (++effect_waits < 30000) --pass;
        SDL_Delay(1);
        continue;
      }
      if (!keys_watch.dialog && pass > 2) break;
      if (keys_watch.closed && scripted_events.empty() && !key_pending() && keys_watch.passes > 2) break;
    }
    quit_requested = 0;
    keys_watch.run.after = keys_program_state(true);
    keys_watch.run.outcome = keys_program_state(false);
    return keys_watch.run;
  }
};

}  // namespace

TEST_F(DialogKeys, EveryDialogOfTheMenusTakesReturnAsItsDefaultButtonAndEscAsCancel) {
  std::vector<tkeysitem> items;
  std::set<std::string> listed_paths;
  for (int32_t state = 0; state < int32_t(std::size(keys_states)); ++state) {
    fresh_picture(state);
    for (int32_t m = 0; m < int32_t(std::size(all_menus)); ++m) {
      build(all_menus[m].builder);
      std::vector<tkeysitem> found;
      keys_enabled_items(state, m, all_menus[m].title, top, tree, found);
      for (const tkeysitem& item : found)
        if (listed_paths.insert(item.path).second) items.push_back(item);
    }
  }
  std::set<std::string> walked;
  for (const tkeysitem& item : items) {
    if (keys_listed(keys_left_out, item.path)) continue;
    SCOPED_TRACE(item.path + " on " + keys_states[item.state].name);
    const std::string untouched = (fresh_picture(item.state), keys_program_state(true));
    const tkeysrun escape = run(item, tkeysinput::escape);
    if (!escape.opened) continue;
    walked.insert(escape.title);
    std::printf("%s: \"%s\", %d buttons, focus %d\n", item.path.c_str(), escape.title.c_str(), escape.buttons,
                escape.focus);
    std::fflush(stdout);
    EXPECT_TRUE(escape.closed_by_input) << "\"" << escape.title << "\": Esc left it open";
    if (escape.has_cancel) {
      // Where there is no Cancel, Esc does what the close box does (a question's No may go on).
      const tkeysrun cancel = run(item, tkeysinput::cancel);
      EXPECT_EQ(escape.after, cancel.after) << "\"" << escape.title << "\": Esc did not do what Cancel does";
      if (!keys_listed(keys_acting_first, item.path)) {
        EXPECT_EQ(escape.after, untouched) << "\"" << escape.title << "\": Esc changed something";
      }
    }
    EXPECT_TRUE(escape.focus == 0 || escape.focus_marked_default || !escape.any_marked_default)
        << "\"" << escape.title << "\": Return takes a button that is not the default one";
    if (!escape.has_default) continue;
    const tkeysrun click = run(item, tkeysinput::click);
    const tkeysrun enter = run(item, tkeysinput::enter);
    EXPECT_EQ(enter.closed_by_input, click.closed_by_input)
        << "\"" << enter.title << "\": Return " << (enter.closed_by_input ? "closed" : "left open")
        << " the dialog, a click on its default button " << (click.closed_by_input ? "closed" : "left open") << " it";
    EXPECT_EQ(enter.outcome, click.outcome) << "\"" << enter.title << "\": Return did not do what its default button does";
  }
  // The walk reaches the dialogs, those that run a loop of their own among them.
  EXPECT_GT(walked.size(), 60u);
  for (const char* title : {"Posterize", "Adjust brightness and contrast", "Effect Explorer", "Adjust levels",
                            "Live effects", "New file", "Open file...", "Rotate", "Frame timing"})
    EXPECT_TRUE(walked.count(title)) << "\"" << title << "\" was not walked";
}
