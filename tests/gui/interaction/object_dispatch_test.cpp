// The click dispatch driven through the event pump: push buttons end the walk, check boxes and
// radio buttons write their variables, overlapping objects all get the press, sliders map pixels
// to values (also over an empty range), spin fields keep their limits, Tab moves between edit
// fields, greyed objects and clicks that a modal window forbids do nothing, title tabs switch
// pages, the close button and the modal run; a press is dispatched where it went down, a click the
// program makes where the program puts it.
#include <string>
#include <vector>

#include "gui/controls/object_fixture.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"

namespace {

// What the objects' procedures saw.
struct tseen {
  int button_calls = 0;
  int area_calls = 0;
  int32_t area_x = -99, area_y = -99;
  int close_calls = 0;
  int slider_calls = 0;
  std::vector<int32_t> edited_fields;  // left edges of the fields the line editor was run over
  std::vector<int32_t> exit_keys;      // what the editor reports, one per call (then 0)
  int menu_calls = 0;
} seen;

void count_button() { ++seen.button_calls; }
void count_area(int32_t x, int32_t y) {
  ++seen.area_calls;
  seen.area_x = x;
  seen.area_y = y;
}
void count_slider() { ++seen.slider_calls; }

// A line editor that stores 500 and leaves with the next scripted exit key. Like the real one it
// runs its own event loop, in which the press that opened it is released.
void fake_edit_integer(int32_t x1, int32_t, int32_t, int32_t, int32_t& value, int32_t, int32_t,
                       int32_t) {
  while (mouse_left) processmessages();
  seen.edited_fields.push_back(x1);
  value = 500;
  if (!seen.exit_keys.empty()) {
    edit_exit_key = seen.exit_keys.front();
    seen.exit_keys.erase(seen.exit_keys.begin());
  }
}

void fake_menu(int32_t, int32_t, tmenurecord*, int32_t& chosen, int32_t) {
  ++seen.menu_calls;
  chosen = 4;
}

class ClickDispatch : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    seen = tseen{};
  }
  void TearDown() override {
    edit_integer_hook = nullptr;
    executemenu_hook = nullptr;
    ObjectDesktop::TearDown();
  }
  // Presses at (x, y), releases there and dispatches.
  void click(int32_t window, int x, int y) {
    press_now(x, y);
    script_release(x, y);
    click_window(window);
  }
};

}  // namespace

TEST_F(ClickDispatch, PushButtonReleasedInsideEndsTheWalk) {
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_label(10, 10, "Label", 0, 0);
    add_button(10, 40, 90, 62, "OK", count_button, 0);
    add_mouse_area(0, 0, -1, -1, count_area);  // lies under the button too
  });
  click(w, 130, 150);
  EXPECT_EQ(seen.button_calls, 1);
  EXPECT_EQ(activated_object, 2) << "the button is the second object of the stream";
  EXPECT_EQ(seen.area_calls, 0) << "the walk ended at the button";
  EXPECT_EQ(event_window, w);
}

// On a busy machine the first moves of a drag reach the pump with the press, and the dispatch's own
// look at the queue takes them before the walk: the objects still get the point where the button
// went down, or a drag on the canvas would start on its way.
TEST_F(ClickDispatch, ObjectsGetThePressPointWhateverMovesCameBehindIt) {
  const int32_t w = open_dialog(100, 100, 300, 200, [] { add_mouse_area(0, 0, -1, -1, count_area); });
  press_now(130, 150);
  expect_pushed(motion_event(139, 155));
  expect_pushed(motion_event(148, 160));
  click_window(w);
  EXPECT_EQ(mouse_x, 148) << "the moves were taken before the walk";
  EXPECT_EQ(seen.area_calls, 1);
  EXPECT_EQ(seen.area_x, 30) << "the press point, relative to the area";
  EXPECT_EQ(seen.area_y, 50);
}

// A click the program makes itself (a replayed click, Return on a focused button) lands where it is
// put, even while the user's hand holds the left button down elsewhere.
TEST_F(ClickDispatch, ClickMadeByTheProgramLandsWhereItIsPutWhileTheLeftButtonIsHeld) {
  const int32_t w = open_dialog(100, 100, 300, 200, [] { add_mouse_area(0, 0, -1, -1, count_area); });
  press_now(130, 150);
  click_window_at(w, 250, 180);
  EXPECT_EQ(seen.area_calls, 1);
  EXPECT_EQ(seen.area_x, 150);
  EXPECT_EQ(seen.area_y, 80);
  EXPECT_EQ(mouse_x, 130) << "the pointer is given back";
  EXPECT_EQ(mouse_y, 150);
}

TEST_F(ClickDispatch, PushButtonReleasedOutsideDoesNotFire) {
  const int32_t w = open_dialog(100, 100, 300, 200, [] { add_button(10, 40, 90, 62, "OK", count_button, 0); });
  press_now(130, 150);
  script_motion(300, 280);
  script_release(300, 280);
  click_window(w);
  EXPECT_EQ(seen.button_calls, 0);
  EXPECT_EQ(activated_object, 0);
}

TEST_F(ClickDispatch, CheckBoxTogglesItsFlag) {
  static int32_t flag = 0;
  flag = 0;
  const int32_t w = open_dialog(100, 100, 300, 200, [] { add_checkbox(10, 10, &flag, "Option", 0); });
  click(w, 113, 114);
  EXPECT_EQ(flag, -1);
  click(w, 113, 114);
  EXPECT_EQ(flag, 0);
}

TEST_F(ClickDispatch, RadioAndTheMouseAreaOverItBothReact) {
  static int32_t choice = 1;
  choice = 1;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_radio(10, 10, "First", 1, &choice, 0);
    add_radio(10, 30, "Second", 2, &choice, 0);
    add_mouse_area(5, 25, 120, 45, count_area);
  });
  click(w, 112, 133);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(seen.area_calls, 1);
  EXPECT_EQ(seen.area_x, 7) << "relative to the area";
  EXPECT_EQ(seen.area_y, 8);
  EXPECT_EQ((std::vector<int32_t>(mouse_area_rect, mouse_area_rect + 4)),
            (std::vector<int32_t>{105, 125, 220, 145}));
}

TEST_F(ClickDispatch, GreyedObjectsDoNotReact) {
  static int32_t flag = 0, choice = 1;
  flag = 0;
  choice = 1;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_checkbox(10, 10, &flag, "Option", of_greyed);
    add_radio(10, 30, "Second", 2, &choice, of_greyed);
    add_button(10, 60, 90, 80, "OK", count_button, of_greyed);
    add_state_button(110, 60, 190, 80, "Apply", count_button, [](uint16_t& f) { f |= of_greyed; });
  });
  click(w, 112, 113);
  click(w, 112, 133);
  click(w, 130, 165);
  click(w, 230, 165);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(seen.button_calls, 0);
}

TEST_F(ClickDispatch, SliderMapsPixelsToValues) {
  static int32_t value = 0;
  value = 0;
  const int32_t w = open_dialog(100, 100, 300, 200, [] { add_int_slider(20, 119, 50, &value, 0, 100); });
  // Away from the knob: the value of the pressed pixel at once.
  click(w, 100 + 20 + 37, 152);
  EXPECT_EQ(value, 37);
  // On the knob: dragged along with the pointer.
  press_now(100 + 20 + 38, 152);
  script_motion(100 + 20 + 60, 152);
  script_motion(100 + 20 + 90, 170);
  script_release(100 + 20 + 90, 170);
  click_window(w);
  EXPECT_EQ(value, 90);
  // Dragged past the end: kept at the maximum.
  press_now(100 + 20 + 90, 152);
  script_motion(100 + 20 + 250, 152);
  script_release(100 + 20 + 250, 152);
  click_window(w);
  EXPECT_EQ(value, 100);
}

TEST_F(ClickDispatch, SliderWithProcedureCallsItOnEveryChange) {
  static int32_t value = 0;
  value = 0;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_int_slider_callback(20, 119, 50, &value, 0, 100, count_slider, 0);
  });
  click(w, 100 + 20 + 50, 152);
  EXPECT_EQ(value, 50);
  EXPECT_EQ(seen.slider_calls, 1);
}

TEST_F(ClickDispatch, SliderOverAnEmptyRangeStaysAtItsMinimum) {
  static int32_t value = 9;
  static float single = 2.0f;
  value = 9;
  single = 2.0f;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_int_slider(20, 119, 50, &value, 5, 5);
    add_float_slider(20, 119, 80, &single, 1.5f, 1.5f);
  });
  click(w, 100 + 20 + 60, 152);
  click(w, 100 + 20 + 50, 182);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(single, 1.5f);
  // A drag from the knob, which sits at the left end.
  press_now(100 + 20 + 1, 152);
  script_motion(100 + 20 + 30, 152);
  script_release(100 + 20 + 30, 152);
  click_window(w);
  EXPECT_EQ(value, 5);
}

TEST_F(ClickDispatch, SpinFieldKeepsItsMaximum) {
  static int32_t value = 3;
  value = 3;
  edit_integer_hook = fake_edit_integer;
  const int32_t w = open_dialog(100, 100, 300, 200, [] { add_int_spin(10, 10, 80, 27, &value, 0, 100, 0); });
  click(w, 130, 118);
  ASSERT_EQ(seen.edited_fields.size(), 1u) << "the press on the text runs the editor";
  EXPECT_EQ(seen.edited_fields[0], 115) << "over the field less 5 pixels";
  EXPECT_EQ(value, 100) << "the 500 typed is kept within 0..100";
}

TEST_F(ClickDispatch, TabMovesToTheNextEditFieldAndShiftTabBack) {
  static int32_t a = 0, b = 0, c = 0;
  edit_integer_hook = fake_edit_integer;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_edit(10, 10, 80, 27, &a, ef_int32);
    add_label(10, 40, "between", 0, 0);
    add_edit(10, 60, 80, 77, &b, ef_int32);
    add_edit(110, 60, 180, 77, &c, ef_int32);
  });
  // Tab, Tab, Shift+Tab, then Tab past the last field.
  seen.exit_keys = {1, 1, 2, 1, 1};
  click(w, 130, 118);
  EXPECT_EQ(seen.edited_fields, (std::vector<int32_t>{115, 115, 215, 115, 215}))
      << "first, second, third, back to the second, third, then nothing";
  EXPECT_EQ(c, 500);
}

TEST_F(ClickDispatch, ShiftTabInTheFirstFieldStaysThere) {
  static int32_t a = 0, b = 0;
  edit_integer_hook = fake_edit_integer;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_edit(10, 10, 80, 27, &a, ef_int32);
    add_edit(10, 60, 80, 77, &b, ef_int32);
  });
  seen.exit_keys = {2};
  click(w, 130, 118);
  EXPECT_EQ(seen.edited_fields, (std::vector<int32_t>{115, 115}));
}

TEST_F(ClickDispatch, DropDownOpensOnItsTextAtOnceButNotOnAnArrowReleasedOutside) {
  static int32_t id = 1;
  static int fake_record = 0;
  id = 1;
  executemenu_hook = fake_menu;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_dropdown(10, 10, 150, 29, reinterpret_cast<tmenurecord*>(&fake_record), &id);
  });
  press_now(100 + 150 - 8, 115);  // the arrow
  script_motion(200, 280);
  script_release(200, 280);
  click_window(w);
  EXPECT_EQ(seen.menu_calls, 0);
  EXPECT_EQ(id, 1);
  click(w, 130, 115);
  EXPECT_EQ(seen.menu_calls, 1);
  EXPECT_EQ(id, 4);
  EXPECT_EQ(dropdown_width, 0);
}

TEST_F(ClickDispatch, TitleTabSwitchesItsVariable) {
  static int32_t tab = 1, flag = 0;
  tab = 1;
  flag = 0;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_title_tab("One", &tab);
    add_title_tab("Two", &tab);
    add_checkbox(10, 40, &flag, "On tab two", 0);
  });
  click(w, 113, 144);
  EXPECT_EQ(flag, 0) << "the check box of a hidden tab takes no press";
  // The second tab starts one pixel after the first one ends.
  current_face = 7;
  const int32_t first_right = 100 + window_table[w].tab_offset + 2 + text_width("One") + 9;
  current_face = 0;
  click(w, first_right + 3, 108);
  EXPECT_EQ(tab, 2);
  click(w, 113, 144);
  EXPECT_EQ(flag, -1);
}

TEST_F(ClickDispatch, PagesHideTheirObjectsUnlessCurrent) {
  static int32_t page = 1, flag = 0;
  page = 1;
  flag = 0;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    begin_page(0, 0, -1, -1, "Two", 2, &page, 0);
    add_checkbox(10, 40, &flag, "On page two", 0);
    end_page();
  });
  click(w, 113, 144);
  EXPECT_EQ(flag, 0);
  page = 2;
  click(w, 113, 144);
  EXPECT_EQ(flag, -1);
}

TEST_F(ClickDispatch, CloseButtonRunsTheCloseProcedure) {
  static int calls = 0;
  calls = 0;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {});
  window_table[w].close_proc = [] { ++calls; };
  const twinrecord& r = window_table[w];
  click(w, r.x2 - 10, r.y1 + 10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(activated_object, activated_close);
  EXPECT_EQ(close_button_window, w);
  EXPECT_TRUE(window_in_use(w)) << "the procedure did not close it";
}

TEST_F(ClickDispatch, TitleBarMovesOnALeftPressAndOpensTheWindowMenuOnARightOne) {
  static std::vector<std::vector<int32_t>> menus, moves;
  menus.clear();
  moves.clear();
  miniwinmenu_hook = [](int32_t mode, int32_t window, int32_t upward) {
    menus.push_back({mode, window, upward});
  };
  move_window_hook = [](int32_t window, int32_t hold) { moves.push_back({window, hold}); };
  const int32_t w = open_dialog(100, 100, 300, 200, [] {});
  const twinrecord& r = window_table[w];
  press_now(r.x1 + 50, r.y1 + 10, SDL_BUTTON_RIGHT);
  click_window(w);
  EXPECT_EQ(menus, (std::vector<std::vector<int32_t>>{{1, w, 0}}));
  EXPECT_TRUE(moves.empty());
  while (mouse_right) processmessages();
  click(w, r.x1 + 50, r.y1 + 10);
  EXPECT_EQ(moves, (std::vector<std::vector<int32_t>>{{w, -1}}));
  window_table[w].flags |= wf_fixed;
  click(w, r.x1 + 50, r.y1 + 10);
  EXPECT_EQ(moves.size(), 1u) << "a fixed window has no move zone";
  miniwinmenu_hook = nullptr;
  move_window_hook = nullptr;
}

TEST_F(ClickDispatch, ModalActiveWindowRefusesClicksOnOthers) {
  static int32_t flag = 0;
  flag = 0;
  const int32_t below = open_dialog(50, 80, 200, 100, [] { add_checkbox(10, 10, &flag, "Option", 0); });
  const int32_t modal = open_dialog(300, 300, 200, 100, [] {}, wf_close | wf_modal);
  ASSERT_EQ(active_window, modal);
  click(below, 63, 94);
  EXPECT_EQ(flag, 0);
  // A pop-up menu window is still clicked.
  static int dummy_menu = 0;
  window_table[below].menu = reinterpret_cast<tmenurecord*>(&dummy_menu);
  click(below, 63, 94);
  EXPECT_EQ(flag, -1);
}

TEST_F(ClickDispatch, PressOutsideTheWindowIsRefused) {
  const int32_t w = open_dialog(100, 100, 300, 200, [] { add_mouse_area(-20, 0, -1, -1, count_area); },
                                wf_close | wf_resizable);
  const int32_t stacking = window_table[w].stacking;
  click(w, 20, 150);  // left of the window: neither a resize band nor an object
  EXPECT_EQ(seen.area_calls, 0);
  EXPECT_EQ(window_table[w].stacking, stacking);
}

TEST_F(ClickDispatch, PressBesideEveryObjectBringsTheWindowToTheFront) {
  const int32_t back = open_dialog(100, 100, 300, 200, [] { add_label(10, 10, "Label", 0, 0); });
  const int32_t front = open_dialog(450, 100, 100, 100, [] {});
  ASSERT_GT(window_table[front].stacking, window_table[back].stacking);
  click(back, 300, 250);
  EXPECT_GT(window_table[back].stacking, window_table[front].stacking);
  EXPECT_EQ(window_table[back].stacking, 2) << "numbers stay dense";
}

TEST_F(ClickDispatch, ModalRunEndsWhenTheWindowCloses) {
  static int32_t flag = 0;
  static int32_t dialog = 0;
  flag = 0;
  dialog = open_dialog(100, 100, 300, 200, [] {
    add_checkbox(10, 10, &flag, "Option", 0);
    add_button(10, 60, 90, 80, "Close", [] { close_window(dialog); }, 0);
  });
  const int32_t w = dialog;
  // A clock that runs fast, so that the throttled button query answers every press.
  static uint32_t now = 0;
  mouse_clock_hook = [] { return now += 100; };
  script_click(20, 150);    // outside: refused
  script_click(113, 114);   // the check box
  script_click(130, 170);   // the button closes the window
  run_window(w);
  EXPECT_FALSE(window_in_use(w));
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(activated_object, 2);
  mouse_clock_hook = nullptr;
}

bool modal_idle_polls = false;
// An idle task that polls the pump, as the compositor does while it renders.
void modal_polling_idle() {
  if (modal_idle_polls) poll_messages();
}

// A quick click on the check box reaches the pump together with a timer tick or a slow tick, or
// just before an idle task polls: the run pumps again before it looks at the button, and still
// takes the click.
TEST_F(ClickDispatch, ModalRunTakesAQuickClickWhateverPumpsBeforeItLooks) {
  struct tcase {
    const char* what;
    uint8_t between;  // the event that comes with the press; 0: none, an idle task polls instead
  } cases[] = {{"tick", event_tick}, {"slow tick", event_slow_tick}, {"idle poll", 0}};
  static int32_t flag = 0;
  static int32_t dialog = 0;
  static uint32_t now = 0;
  mouse_clock_hook = [] { return now += 100; };
  add_idle_task(modal_polling_idle, "polling test");
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    flag = 0;
    dialog = open_dialog(100, 100, 300, 200, [] {
      add_checkbox(10, 10, &flag, "Option", 0);
      add_button(10, 60, 90, 80, "Close", [] { close_window(dialog); }, 0);
    });
    modal_idle_polls = c.between == 0;
    const auto quick = c.between ? click_events_around(113, 114, user_event(c.between)) : click_events(113, 114);
    for (const SDL_Event& ev : quick) expect_pushed(ev);
    script_click(130, 170);  // closes the window, so that the run ends either way
    run_window(dialog);
    EXPECT_FALSE(window_in_use(dialog));
    EXPECT_EQ(flag, -1) << "the check box took the quick click";
    scripted_events.clear();
  }
  modal_idle_polls = false;
  remove_idle_task(modal_polling_idle);
  mouse_clock_hook = nullptr;
}
