// Pop-up menus: building and numbering, hot letters, the keyboard, mouse and held-button paths of
// executemenu with its answers 0, -1 and -2, submenus, drop-downs as wide as their field, menus cut
// at the desktop bottom and scrolled by the wheel, and a picture of an open menu with a submenu
// written to artifacts/menus.png. Events are queued for the pump one at a time; marker events in the
// script run a probe (reading the screen while a menu is open) or wait a while for timer ticks.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "gui/controls/object_fixture.h"
#include "gui/draw/panel.h"
#include "gui/interaction/popup_menu.h"
#include "gui/text/font.h"
#include "gui/windows/desktop.h"
#include "gui/windows/window_release.h"
#include "os/clock.h"
#include "support/build_files.h"
#include "support/leak_check.h"
#include "support/screenshot.h"

namespace {

constexpr uint8_t marker_probe = SDL_USEREVENT + 20;
constexpr uint8_t marker_wait = SDL_USEREVENT + 21;

std::vector<std::function<void()>> probes;
uint32_t wait_until = 0;
uint32_t idle_since = 0;

uint32_t now_ms() { return SDL_GetTicks(); }

// The fixture's feeder with two markers and a way out: a script used up for three seconds with
// no button held ends every open menu through a quit request.
bool feed_with_markers(int32_t& x, int32_t& y, int32_t& b, float& p) {
  if (SDL_PollEvent(nullptr)) return false;
  while (!scripted_events.empty()) {
    const SDL_Event& ev = scripted_events.front();
    if (ev.type == marker_probe) {
      const size_t index = static_cast<size_t>(ev.user.code);
      scripted_events.pop_front();
      if (index < probes.size()) probes[index]();
      continue;
    }
    if (ev.type == marker_wait) {
      if (wait_until == 0) wait_until = now_ms() + static_cast<uint32_t>(ev.user.code);
      if (now_ms() < wait_until) return false;  // the timer's ticks wake the pump meanwhile
      wait_until = 0;
      scripted_events.pop_front();
      continue;
    }
    break;
  }
  if (scripted_events.empty() && !mouse_left && !mouse_right) {
    if (idle_since == 0) idle_since = now_ms();
    if (now_ms() - idle_since > 3000) {
      push_event(user_event(SDL_QUIT));
      idle_since = 0;
    }
    return false;
  }
  idle_since = 0;
  return feed_scripted_event(x, y, b, p);
}

// A key as an unmodified keyboard gives it: the keys of ASCII codes type their own character.
void script_plain_key(SDLKey key) { script_key(key, key < 128 ? key : 0); }

void script_keys(std::initializer_list<SDLKey> keys) {
  for (SDLKey k : keys) script_plain_key(k);
}

void script_probe(std::function<void()> probe) {
  probes.push_back(std::move(probe));
  script_event(user_event(marker_probe, static_cast<int32_t>(probes.size() - 1)));
}

void script_wait(int ms) { script_event(user_event(marker_wait, ms)); }

// Menu windows open now (torn-off ones excluded).
int32_t open_menu_windows() {
  int32_t n = 0;
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].menu && (window_table[w].flags & wf_no_title)) ++n;
  return n;
}

class Menus : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    menus_setup();
    tablet_reader_hook = feed_with_markers;
    probes.clear();
    wait_until = idle_since = 0;
    quit_requested = 0;
    menubar_move = 0;
    current_menu = nullptr;
    menu_color = pack_color(236, 233, 216);
    redraw_desktop();
    desk_pixel = pixel_at(5, 300);
  }
  void TearDown() override {
    for (tmenurecord*& m : owned) free_menu(m);
    probes.clear();
    ObjectDesktop::TearDown();
  }

  // The window a menu was torn off into; 0 when there is none.
  static int32_t torn_off_window() {
    for (int32_t n = 1; n <= max_windows; ++n)
      if (window_in_use(n) && window_table[n].menu && window_table[n].title.view() == "Image menu") return n;
    return 0;
  }

  // Kept for freeing at the end (each menu on its own, so submenus are listed too).
  tmenurecord* keep(tmenurecord* m) {
    owned.push_back(m);
    return m;
  }

  int32_t run(int32_t x, int32_t y, tmenurecord* m, int32_t flags) {
    int32_t chosen = 12345;
    executemenu(x, y, m, chosen, flags);
    return chosen;
  }

  // "Plain" (101) and "Colours" (102), whose submenu holds "Red" (201).
  tmenurecord* plain_and_colours(tmenurecord*& sub) {
    new_menu_base(200);
    keep(get_current_menu());
    add_menu_item("Red", 0);
    sub = get_current_menu();
    new_menu_base(100);
    keep(get_current_menu());
    add_menu_item("Plain", 0);
    add_submenu("Colours", sub, 0);
    return get_current_menu();
  }

  std::vector<tmenurecord*> owned;
  uint32_t desk_pixel = 0;  // the desktop as painted
};

tmenurecord* three_items(int32_t base = 0) {
  new_menu_base(base);
  add_menu_item("Open", 0);
  add_menu_item("Close", 0);
  add_menu_item("", mi_separator);
  add_menu_item("Save", 0);
  return get_current_menu();
}

// ---- Building ----

TEST_F(Menus, CommandNumbersCountSeparatorsAndFollowTheBase) {
  tmenurecord* m = keep(three_items());
  ASSERT_EQ(m->count, 4);
  EXPECT_EQ(m->items[0].id, 1);
  EXPECT_EQ(m->items[1].id, 2);
  EXPECT_EQ(m->items[3].id, 4);
  EXPECT_EQ(m->items[0].height, 15);

  // Down skips the separator: the third item reached by keys is item 4.
  script_keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  EXPECT_EQ(run(100, 100, m, 1), 4);
  EXPECT_EQ(open_menu_windows(), 0);

  // The same menu put under another base; copies share submenus and answer their own numbers.
  tmenurecord* copy = keep(copy_menu(m));
  renumber_menu(copy, 600);
  EXPECT_EQ(copy->items[3].id, 604);
  EXPECT_EQ(m->items[3].id, 4);
  new_menu_base(100);
  add_menu_item("Top", 0);
  add_submenu("More", copy, 0);
  tmenurecord* tree = get_current_menu();
  string255 caption;
  menu_caption(604, tree, caption);
  EXPECT_EQ(caption.view(), "Save");
  menu_caption(101, tree, caption);
  EXPECT_EQ(caption.view(), "Top");
  menu_caption(999, tree, caption);
  EXPECT_EQ(caption.size(), 0u);
  menu_caption(1, nullptr, caption);
  EXPECT_EQ(caption.size(), 0u);
  // free_menu leaves the submenu to its owner.
  free_menu(tree);
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(copy->items[3].id, 604);
}

TEST_F(Menus, TextsAreCutToTheirFieldsAndMarksSetTheState) {
  new_menu();
  keep(get_current_menu());
  add_menu_item_key(std::string(80, 'c'), std::string(300, 'h'), std::string(40, 's'), 0);
  add_check_item("Grid", true, 0);
  add_radio_item_hint("Pixels", "Measure in pixels", false, mi_greyed);
  const tmenurecord* m = get_current_menu();
  EXPECT_EQ(m->items[0].caption.size(), 63u);
  EXPECT_EQ(m->items[0].hint.size(), 255u);
  EXPECT_EQ(m->items[0].shortcut.size(), 31u);
  EXPECT_EQ(m->items[1].flags, mi_check);
  EXPECT_NE(m->items[1].state, 0);
  EXPECT_EQ(m->items[2].flags, mi_radio | mi_greyed);
  EXPECT_EQ(m->items[2].state, 0);
  EXPECT_EQ(m->items[2].id, 3);
}

TEST_F(Menus, AppendingWithoutAMenuEndsTheProgramWithError666) {
  EXPECT_EXIT(
      {
        current_menu = nullptr;
        add_menu_item("Lost", 0);
      },
      ::testing::ExitedWithCode(666 & 0xFF), "");
}

TEST_F(Menus, NilOrEmptyMenuAnswersNothingAtOnce) {
  EXPECT_EQ(run(10, 30, nullptr, 1), 0);
  new_menu();
  tmenurecord* empty = keep(get_current_menu());
  EXPECT_EQ(run(10, 30, empty, 1), 0);
  EXPECT_EQ(open_menu_windows(), 0);
}

// ---- Hot letters and keys ----

TEST_F(Menus, HotLettersAreFirstFreeLettersAndAKeyChoosesTheItem) {
  new_menu();
  keep(get_current_menu());
  add_menu_item("Save", 0);
  add_menu_item("", mi_separator);
  add_menu_item("Select", 0);
  add_menu_item("123", 0);
  tmenurecord* m = get_current_menu();
  script_plain_key(SDLK_e);
  EXPECT_EQ(run(100, 100, m, mf_panel | mf_hot_letters), 3);
  ASSERT_NE(m->hot_letters, nullptr);
  EXPECT_EQ(m->hot_letters[0].letter.view(), "S");
  EXPECT_EQ(m->hot_letters[0].position, 1);
  EXPECT_EQ(m->hot_letters[1].letter.size(), 0u);
  EXPECT_EQ(m->hot_letters[2].letter.view(), "E");
  EXPECT_EQ(m->hot_letters[2].position, 2);
  EXPECT_EQ(m->hot_letters[3].letter.size(), 0u);
  EXPECT_EQ(hot_caption(m, 3).view(), "Se~lect");
  // Without the flag letters do nothing: Escape answers -1.
  script_keys({SDLK_e, SDLK_ESCAPE});
  mem_free(m->hot_letters);
  EXPECT_EQ(run(100, 100, m, mf_panel), -1);
}

TEST_F(Menus, ArrowKeysStopAtTheEndsAndSkipGreyedItems) {
  new_menu();
  keep(get_current_menu());
  add_menu_item("One", 0);
  add_menu_item("Two", mi_greyed);
  add_menu_item("", mi_separator);
  add_menu_item("Four", 0);
  tmenurecord* m = get_current_menu();
  struct tcase {
    std::initializer_list<SDLKey> keys;
    int32_t expected;
  };
  const tcase cases[] = {
      {{SDLK_DOWN, SDLK_RETURN}, 1},
      {{SDLK_DOWN, SDLK_UP, SDLK_RETURN}, 1},                    // Up on the first changes nothing
      {{SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, 4},                  // greyed and separator skipped
      {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, 4},       // Down on the last stays
      {{SDLK_DOWN, SDLK_DOWN, SDLK_UP, SDLK_RETURN}, 1},
      {{SDLK_RETURN, SDLK_ESCAPE}, -1},                          // Return without a hovered item
  };
  for (const tcase& c : cases) {
    script_keys(c.keys);
    EXPECT_EQ(run(100, 100, m, mf_panel), c.expected);
  }
}

TEST_F(Menus, EscapeInASubmenuClosesOnlyThatSubmenu) {
  new_menu_base(200);
  keep(get_current_menu());
  add_menu_item("Red", 0);
  add_menu_item("Green", 0);
  tmenurecord* sub = get_current_menu();
  new_menu_base(100);
  keep(get_current_menu());
  add_menu_item("Plain", 0);
  add_submenu("Colours", sub, 0);
  tmenurecord* top = get_current_menu();

  int32_t windows_with_sub = 0, windows_after = 0;
  uint32_t inside_sub = 0, after_sub = 0;
  script_keys({SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT});
  script_probe([&] {
    windows_with_sub = open_menu_windows();
    inside_sub = pixel_at(sub->x2 - 4, sub->y1 + 4);
  });
  script_plain_key(SDLK_ESCAPE);
  script_probe([&] {
    windows_after = open_menu_windows();
    after_sub = pixel_at(sub->x2 - 4, sub->y1 + 4);
  });
  script_keys({SDLK_UP, SDLK_RETURN});
  EXPECT_EQ(run(100, 100, top, mf_panel), 101);
  EXPECT_EQ(windows_with_sub, 2);
  EXPECT_EQ(windows_after, 1);
  // The submenu covered a piece of desktop right of the top menu that is desktop again.
  ASSERT_GT(sub->x2 - 4, top->x2);
  EXPECT_NE(inside_sub, desk_pixel);
  EXPECT_EQ(after_sub, desk_pixel);

  // A choice in the submenu answers through the top menu with the submenu's own number; Escape
  // in the top menu answers -1; Left in the submenu goes back to the top and asks the bar to move.
  script_keys({SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  EXPECT_EQ(run(100, 100, top, mf_panel), 202);
  script_keys({SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT, SDLK_ESCAPE});
  EXPECT_EQ(run(100, 100, top, mf_panel), -1);
  EXPECT_EQ(menubar_move, -1);
  // Right on a plain item closes with 0 and asks for the title to the right.
  script_keys({SDLK_DOWN, SDLK_RIGHT});
  EXPECT_EQ(run(100, 100, top, mf_panel), 0);
  EXPECT_EQ(menubar_move, 1);
}

TEST_F(Menus, RestingOnASubmenuItemOpensItAndMovingBackToTheParentClosesIt) {
  tmenurecord* sub = nullptr;
  tmenurecord* top = plain_and_colours(sub);
  int32_t opened = 0, closed = 0;
  script_motion(120, 100 + 5 + 15 + 4);
  script_wait(700);
  script_probe([&] { opened = open_menu_windows(); });
  script_motion(120, 100 + 5 + 4);
  script_wait(700);
  script_probe([&] { closed = open_menu_windows(); });
  script_plain_key(SDLK_ESCAPE);
  EXPECT_EQ(run(100, 100, top, mf_panel), -1);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(top->hovered, 1);
}

TEST_F(Menus, GreyedSubmenuItemNeverOpens) {
  new_menu_base(200);
  keep(get_current_menu());
  add_menu_item("Inner", 0);
  tmenurecord* sub = get_current_menu();
  new_menu();
  keep(get_current_menu());
  add_submenu("Locked", sub, mi_greyed);
  tmenurecord* top = get_current_menu();
  int32_t windows = 0;
  // Return and a click on it do nothing; Right closes asking the bar to move on.
  script_keys({SDLK_DOWN, SDLK_RETURN});
  script_click(110, 107);
  script_probe([&] { windows = open_menu_windows(); });
  script_plain_key(SDLK_RIGHT);
  EXPECT_EQ(run(100, 100, top, mf_panel), 0);
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(menubar_move, 1);
}

TEST_F(Menus, DeleteTearsTheMenuOffIntoAToolWindow) {
  tmenurecord* m = keep(three_items());
  EXPECT_FALSE(menu_open(m));
  bool open_while_shown = false;
  script_probe([&] { open_while_shown = menu_open(m); });
  script_plain_key(SDLK_DELETE);
  EXPECT_EQ(run(100, 100, m, mf_panel), menu_torn_off);
  EXPECT_TRUE(open_while_shown);
  const int32_t w = torn_off_window();
  ASSERT_TRUE(window_in_use(w));
  EXPECT_FALSE(menu_open(m)) << "the window shows a copy: the menu is free to go";
  EXPECT_EQ(window_table[w].flags, wf_close | wf_tool);
  EXPECT_EQ(window_table[w].title.view(), "Image menu");
  EXPECT_EQ(window_table[w].x1, m->x1 - 3);
  EXPECT_EQ(window_table[w].y1, m->y1 - 22);
  // The torn-off window is on the screen with its frame and keeps drawing the menu.
  EXPECT_NE(pixel_at(window_table[w].x1 + 1, window_table[w].y1 + 5), desk_pixel);
  redraw_window(w);
  EXPECT_EQ(open_menu_windows(), 0);
  int32_t closing = w;
  close_window(closing);
}

// The torn-off window shows a copy of its own, the submenus with it, so the menu's owner may free
// its menu at once (a pop-up's caller) or later (a dialog with its drop-down list) while the window
// stays: it draws what it drew before, and it takes its copy with it when it closes. Torn off from
// the top menu and from a submenu.
TEST_F(Menus, ATornOffMenuDrawsItsOwnCopyAfterItsOwnerFreedTheMenu) {
  struct tcase {
    const char* what;
    std::vector<SDLKey> keys;
    const char* first_caption;  // of the torn-off window's menu
  };
  const tcase cases[] = {
      {"top menu", {SDLK_DELETE}, "Plain"},
      {"submenu", {SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_DELETE}, "Red"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    new_menu_base(200);
    add_menu_item("Red", 0);
    tmenurecord* sub = get_current_menu();
    new_menu_base(100);
    add_menu_item("Plain", 0);
    add_submenu("Colours", sub, 0);
    tmenurecord* top = get_current_menu();
    for (SDLKey k : c.keys) script_plain_key(k);
    EXPECT_EQ(run(100, 100, top, mf_panel | mf_hot_letters), menu_torn_off);
    int32_t w = torn_off_window();
    ASSERT_NE(w, 0);
    const tmenurecord* shown = window_table[w].menu;
    EXPECT_NE(shown, top);
    EXPECT_NE(shown, sub);
    EXPECT_EQ(static_cast<const void*>(shown), window_table[w].attached_block) << "it goes with the window";
    EXPECT_EQ(shown->window, w);
    ASSERT_GE(shown->count, 1);
    EXPECT_EQ(shown->items[0].caption.view(), c.first_caption);
    const twinrecord& r = window_table[w];
    auto picture = [&] {
      std::vector<uint32_t> p;
      for (int32_t y = r.y1; y <= r.y2; ++y)
        for (int32_t x = r.x1; x <= r.x2; ++x) p.push_back(pixel_at(x, y));
      return p;
    };
    const std::vector<uint32_t> before = picture();
    free_menu_tree(top);
    redraw_desktop();
    EXPECT_EQ(picture(), before);
    close_window(w);
  }
}

// Tearing off, over and over, through the pop-up that frees its menu itself and through a caller
// that frees its own, the window closed or left to the program's end (which frees every window
// without its procedures): nothing is lost.
TEST_F(Menus, TearingOffLosesNoMemory) {
  auto tear_and_close = [&](bool caller_frees, bool close) {
    tmenurecord* sub = nullptr;
    new_menu_base(200);
    add_menu_item("Red", 0);
    sub = get_current_menu();
    new_menu_base(100);
    add_menu_item("Plain", 0);
    add_submenu("Colours", sub, 0);
    tmenurecord* top = get_current_menu();
    script_plain_key(SDLK_DELETE);
    int32_t chosen = 0;
    if (caller_frees) {
      executemenu(100, 100, top, chosen, mf_panel);
      free_menu_tree(top);
    } else {
      chosen = panel_menu_at_mouse(top);
    }
    EXPECT_EQ(chosen, menu_torn_off);
    if (int32_t closing = torn_off_window(); close && closing) close_window(closing);
    // A closed window's record keeps its fields until the end frees every record.
    free_all_windows();
  };
  if (!leak_checker_present()) GTEST_SKIP() << "no leak checker in this build";
  for (bool caller_frees : {false, true})
    for (bool close : {false, true})
      EXPECT_FALSE(leaks_in([&] { tear_and_close(caller_frees, close); })) << caller_frees << close;
}

// ---- Mouse ----

TEST_F(Menus, ClicksChooseItemsAndAClickOutsideClosesEveryMenu) {
  new_menu_base(200);
  keep(get_current_menu());
  add_menu_item("Red", 0);
  tmenurecord* sub = get_current_menu();
  tmenurecord* m = keep(three_items());
  add_submenu("Colours", sub, 0);
  // Item 2 lies 15 rows below item 1 (text lines at y1 + 5 + 15 (n - 1)). The throttle's clock
  // starts with the video, and a press at a new spot within its first 30 ms would be ignored.
  script_wait(50);
  script_click(130, 100 + 5 + 15 + 4);
  EXPECT_EQ(run(100, 100, m, mf_panel), 2);
  // A click on the separator does nothing; then a click outside closes with 0.
  // (Presses closer together than the throttle's 30 ms would be one press to the menu.)
  script_click(130, 100 + 5 + 30 + 4);
  script_wait(50);
  script_click(500, 400);
  EXPECT_EQ(run(100, 100, m, mf_panel), 0);
  // A click on the submenu item opens it; a click outside both closes both with 0.
  int32_t windows = 0;
  script_wait(50);
  script_click(130, 100 + 5 + 60 + 4);
  script_probe([&] { windows = open_menu_windows(); });
  script_wait(50);
  script_click(600, 450);
  EXPECT_EQ(run(100, 100, m, mf_panel), 0);
  EXPECT_EQ(windows, 2);
  EXPECT_EQ(open_menu_windows(), 0);
}

// A quick click on an item reaches the pump together with a timer tick or a slow tick: the menu
// pumps again for the tick before it looks at the button, and still takes the click.
TEST_F(Menus, AQuickClickWithATickBetweenPressAndReleaseChoosesTheItem) {
  struct tcase {
    const char* what;
    uint8_t between;
    int32_t item;
  } cases[] = {{"tick, item 1", event_tick, 1},
               {"tick, item 2", event_tick, 2},
               {"slow tick, item 4", event_slow_tick, 4}};
  tmenurecord* m = keep(three_items());
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    // Text lines at y1 + 5 + 15 (n - 1); the separator counts as a line.
    const int32_t y = 100 + 5 + 15 * (c.item - 1) + 4;
    script_wait(50);
    script_probe([y, between = c.between] {
      for (const SDL_Event& ev : click_events_around(130, y, user_event(between))) expect_pushed(ev);
    });
    EXPECT_EQ(run(100, 100, m, mf_panel), c.item);
    EXPECT_EQ(open_menu_windows(), 0);
    scripted_events.clear();
  }
}

TEST_F(Menus, RightButtonHeldChoosesOnALateReleaseOnly) {
  tmenurecord* m = keep(three_items());
  const int32_t item2_y = 100 + 5 + 15 + 4;
  // Released at once over item 2: the menu stays open (Escape then answers -1).
  press_now(95, 95, SDL_BUTTON_RIGHT);
  script_motion(130, item2_y);
  script_button(SDL_MOUSEBUTTONUP, 130, item2_y, SDL_BUTTON_RIGHT);
  script_plain_key(SDLK_ESCAPE);
  EXPECT_EQ(run(100, 100, m, mf_panel), -1);
  // Released over item 2 after a second: item 2.
  press_now(95, 95, SDL_BUTTON_RIGHT);
  script_motion(130, item2_y);
  script_wait(1100);
  script_button(SDL_MOUSEBUTTONUP, 130, item2_y, SDL_BUTTON_RIGHT);
  EXPECT_EQ(run(100, 100, m, mf_panel), 2);
}

TEST_F(Menus, DropDownIsAsWideAsItsFieldLessOne) {
  new_menu();
  keep(get_current_menu());
  add_menu_item("Normal", 0);
  add_menu_item("A caption much wider than the drop-down field it belongs to", 0);
  tmenurecord* m = get_current_menu();
  int32_t id = 1;
  const int32_t window = open_dialog(100, 100, 300, 120, [&] { add_dropdown(10, 10, 150, 30, m, &id); });
  int32_t menu_width = 0;
  uint32_t right_edge = 0, beyond = 0;
  press_now(130, 120);
  script_release(130, 120);
  script_probe([&] {
    const twinrecord& w = window_table[m->window];
    menu_width = w.x2 - w.x1 + 1;
    right_edge = pixel_at(w.x2 - 1, w.y1 + 10);
    beyond = pixel_at(w.x2 + 2, w.y2 - 2);
  });
  script_keys({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  click_window(window);
  EXPECT_EQ(menu_width, 150 - 10 + 1 - 1);
  EXPECT_EQ(m->x1, 110);
  EXPECT_EQ(m->y1, 131);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(dropdown_width, 0);
  // The sunken field's outline ends at the menu's edge.
  EXPECT_EQ(right_edge, 0u);
  EXPECT_NE(beyond, 0u);
}

TEST_F(Menus, MenuNearTheRightEdgeShiftsAndOpensSubmenusLeftwards) {
  new_menu_base(200);
  keep(get_current_menu());
  add_menu_item("Inner", 0);
  tmenurecord* sub = get_current_menu();
  new_menu();
  keep(get_current_menu());
  add_submenu("Outer", sub, 0);
  tmenurecord* top = get_current_menu();
  script_keys({SDLK_DOWN, SDLK_RIGHT, SDLK_ESCAPE, SDLK_ESCAPE});
  EXPECT_EQ(run(screen_w - 20, 100, top, mf_panel), -1);
  EXPECT_EQ(top->x2, desktop_area.x2 - 5);
  EXPECT_EQ(sub->x2, top->x1 + 8);
  EXPECT_NE(sub->run_flags & mf_leftwards, 0);
}

TEST_F(Menus, TallMenuIsCutAtTheDesktopBottomAndScrollsByTheWheel) {
  new_menu();
  keep(get_current_menu());
  for (int i = 1; i <= 40; ++i) add_menu_item("Font " + std::to_string(i), 0);
  tmenurecord* m = get_current_menu();
  auto wheel_down = [](int x, int y) {
    script_motion(x, y);
    script_button(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_WHEELDOWN);
    script_button(SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_WHEELDOWN);
  };
  int32_t scroll_seen = -1;
  wheel_down(130, 200);
  script_probe([&] { scroll_seen = m->scroll; });
  script_plain_key(SDLK_ESCAPE);
  EXPECT_EQ(run(100, 30, m, mf_panel), -1);
  EXPECT_NE(m->scrolling, 0);
  EXPECT_EQ(m->y1, 30);
  EXPECT_EQ(m->y2, desktop_area.y2 - 5);
  EXPECT_EQ(m->max_scroll, 30 + 5 + 40 * 15 - (desktop_area.y2 - 5));
  EXPECT_EQ(scroll_seen, 15);
  // Reopened, it shows the list where it was left and scrolls on from there.
  wheel_down(130, 200);
  script_plain_key(SDLK_ESCAPE);
  EXPECT_EQ(run(100, 30, m, mf_panel), -1);
  EXPECT_EQ(m->scroll, 30);
}

std::vector<std::string> status_texts;
void record_status(std::string_view text) { status_texts.emplace_back(text); }

TEST_F(Menus, HoveredItemShowsItsHintUntilTheMenuCloses) {
  new_menu();
  keep(get_current_menu());
  add_menu_item_hint("Crop", "Cuts the image to the selection", 0);
  add_menu_item("Trim", 0);
  tmenurecord* m = get_current_menu();
  status_texts.clear();
  menu_status_hook = record_status;
  script_motion(130, 100 + 5 + 4);
  script_motion(130, 100 + 5 + 15 + 4);
  script_plain_key(SDLK_ESCAPE);
  EXPECT_EQ(run(100, 100, m, mf_panel), -1);
  menu_status_hook = nullptr;
  // The hint, then the normal text for the item without one; nothing more to put back at the end.
  ASSERT_EQ(status_texts.size(), 2u);
  EXPECT_EQ(status_texts[0], "Cuts the image to the selection");
  EXPECT_EQ(status_texts[1], "");
  EXPECT_EQ(m->hovered, 2);
}

// ---- Picture ----

timagebuffer* mark_picture(bool radio, bool on) {
  timagebuffer* p = new_image_buffer(11, 11);
  uint32_t* px = reinterpret_cast<uint32_t*>(p->pixels());
  for (int32_t y = 0; y < 11; ++y)
    for (int32_t x = 0; x < 11; ++x) {
      int32_t c;
      const int32_t d = (x - 5) * (x - 5) + (y - 5) * (y - 5);
      if (radio) {
        c = d > 26 ? picture_key_color : d > 17 ? pack_color(96, 96, 96)
                                                : (on && d <= 5) ? 0 : pack_color(255, 255, 255);
      } else {
        const bool tick = on && ((x >= 2 && x <= 4 && (y == x + 3 || y == x + 2)) ||
                                 (x >= 4 && x <= 8 && (y == 11 - x || y == 10 - x)));
        c = (x == 0 || y == 0 || x == 10 || y == 10) ? pack_color(96, 96, 96)
            : tick                                    ? 0
                                                      : pack_color(255, 255, 255);
      }
      px[y * 11 + x] = static_cast<uint32_t>(c);
    }
  return p;
}

TEST_F(Menus, HighlightUsesTheSkinPieceWithItsKeyColour) {
  const int32_t key = pack_color(255, 0, 255), green = pack_color(0, 160, 0);
  menu_over = new_image_buffer(20, 15);
  uint32_t* px = reinterpret_cast<uint32_t*>(menu_over->pixels());
  for (int32_t i = 0; i < 20 * 15; ++i) px[i] = static_cast<uint32_t>(i == 0 ? key : green);
  menu_over_key = key;
  tmenurecord* m = keep(three_items());
  uint32_t bar = 0, corner = 0, plain = 0;
  script_plain_key(SDLK_DOWN);
  script_probe([&] {
    const tmenuitemrecord& item = m->items[0];
    bar = pixel_at(m->x2 - 12, m->y1 + item.rect[1] + 6);
    corner = pixel_at(m->x1 + 2, m->y1 + item.rect[1] - 1);
    plain = pixel_at(m->x1 + 30, m->y1 + m->items[1].rect[1] + 2);
  });
  script_plain_key(SDLK_ESCAPE);
  EXPECT_EQ(run(100, 100, m, mf_panel), -1);
  EXPECT_EQ(bar, static_cast<uint32_t>(green));
  EXPECT_NE(corner, static_cast<uint32_t>(key));  // the keyed corner shows the menu beneath
  EXPECT_EQ(plain, static_cast<uint32_t>(menu_color));
  free_image_buffer(menu_over);
  menu_over_key = no_color_key;
}

TEST_F(Menus, PictureOfAnOpenMenuWithASubmenu) {
  picture_key_color = pack_color(255, 0, 255);
  checkbox_picture_checked = mark_picture(false, true);
  checkbox_picture_unchecked = mark_picture(false, false);
  radio_picture_selected = mark_picture(true, true);
  radio_picture_unselected = mark_picture(true, false);
  window_titlebar_color1 = {49, 106, 197};
  menu_lighten[0] = 60, menu_lighten[1] = 30, menu_lighten[2] = 15;
  menu_darken[0] = 60, menu_darken[1] = 30, menu_darken[2] = 15;
  bevel_amounts[1] = 30;

  new_menu_base(200);
  keep(get_current_menu());
  add_radio_item("Pixels", true, 0);
  add_radio_item("Centimetres", false, 0);
  add_radio_item("Inches", false, 0);
  tmenurecord* units = get_current_menu();
  new_menu_base(100);
  keep(get_current_menu());
  add_menu_item_key("Undo", "Takes back the last step", "Ctrl+Z", 0);
  add_menu_item_key("Redo", "", "Ctrl+Y", mi_greyed);
  add_menu_item("", mi_separator);
  add_check_item("Show grid", true, 0);
  add_check_item("Snap to grid", false, 0);
  add_menu_item("View", mi_separator);
  add_submenu("Units", units, 0);
  add_menu_item("Preferences...", 0);
  tmenurecord* top = get_current_menu();

  const std::string path = artifact_path("menus.png");
  bool written = false;
  uint32_t highlight = 0, greyed_text_pixels = 0;
  script_keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN});
  script_probe([&] {
    written = write_surface_png(screen, path);
    const tmenuitemrecord& units_item = top->items[6];
    highlight = pixel_at(top->x1 + 4, top->y1 + units_item.rect[1] + 4);
    const tmenuitemrecord& redo = top->items[1];
    for (int32_t y = top->y1 + redo.rect[1]; y <= top->y1 + redo.rect[3]; ++y)
      for (int32_t x = top->x1 + 21; x < top->x1 + 60; ++x)
        if (pixel_at(x, y) == static_cast<uint32_t>(pack_color(128, 128, 128))) ++greyed_text_pixels;
  });
  script_keys({SDLK_ESCAPE, SDLK_ESCAPE});
  EXPECT_EQ(run(60, 60, top, mf_panel | mf_hot_letters), -1);
  EXPECT_TRUE(written);
  EXPECT_EQ(highlight, static_cast<uint32_t>(pack_color(49, 106, 197)));
  EXPECT_GT(greyed_text_pixels, 0u);
  const tpngsize back = read_png_size(path);
  ASSERT_TRUE(back.read) << back.message;
  EXPECT_EQ(back.width, uint32_t(screen_w));
  for (timagebuffer** p : {&checkbox_picture_checked, &checkbox_picture_unchecked,
                           &radio_picture_selected, &radio_picture_unselected})
    free_image_buffer(*p);
}

// The Return of a keyboard choice is the menu's: none is left in the key queue for the loop that
// opened the menu, whether the keys come one at a time, all at once with a timer tick among them,
// or the choice is made in a submenu.
TEST_F(Menus, AKeyboardChoiceLeavesNoKeyQueued) {
  tmenurecord* sub = nullptr;
  tmenurecord* top = plain_and_colours(sub);

  script_keys({SDLK_DOWN, SDLK_RETURN});
  EXPECT_EQ(run(100, 100, top, mf_panel), 101);
  EXPECT_FALSE(key_pending()) << key_queue_count << " keys left";

  for (SDLKey k : {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) push_key(k);
  push_event(user_event(event_tick));
  push_key(SDLK_DOWN);
  push_key(SDLK_RETURN);
  EXPECT_EQ(run(100, 100, top, mf_panel), 201) << "Return on the submenu item opens it; Down, Return";
  EXPECT_FALSE(key_pending()) << key_queue_count << " keys left";
  EXPECT_EQ(open_menu_windows(), 0);
}

}  // namespace
