// The question boxes answered by scripted keys and clicks: every answer of the four boxes, the
// focus moves, the greyed first button, the close button, the busy cursor and the box's size.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "gui/controls/object_fixture.h"
#include "gui/draw/gui_pictures.h"
#include "gui/shell/question_script.h"
#include "gui/shell/question.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "os/cursors.h"
#include "support/kept_globals.h"
#include "support/picture_match.h"

namespace {

class QuestionBox : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    desktop_area = {0, 0, screen_w - 1, screen_h - 1};
    passes = 0;
    watchdog_fired = false;
    probe = nullptr;
    add_idle_task(box_idle, "question test");
    mouse_clock_hook = stepping_clock;
    keep_passing();
  }
  void TearDown() override {
    remove_idle_task(box_idle);
    mouse_clock_hook = nullptr;
    probe = nullptr;
    EXPECT_FALSE(watchdog_fired) << "the box did not answer its script";
    EXPECT_EQ(open_box(), 0) << "the box's window outlived the call";
    ObjectDesktop::TearDown();
  }

};

struct tkeycase {
  const char* what;
  int32_t box;  // 0 ask_yes_no, 1 ask_yes_no_cancel, 2 query3, 3 ask_choice focus 2, 4 focus 0
  std::vector<int32_t> keys;
  int32_t expected;
};

int32_t run_box(int32_t box) {
  switch (box) {
    case 0: return ask_yes_no("Close the image;without saving");
    case 1: return ask_yes_no_cancel("Save the changes");
    case 2: return query3("Overwrite the file");
    case 3: return ask_choice("Layout", "Replace the layout", "One", "Two;second", "Three", 2);
    default: return ask_choice("Layout", "Replace the layout", "One", "Two", "Three", 0);
  }
}

TEST_F(QuestionBox, KeysAnswerAsEachBoxDefines) {
  const tkeycase cases[] = {
      {"yes/no: Return takes the focused No", 0, {SDLK_RETURN}, 0},
      {"yes/no: Left then Return is Yes", 0, {SDLK_LEFT, SDLK_RETURN}, -1},
      {"yes/no: Left twice stops at Yes", 0, {SDLK_LEFT, SDLK_LEFT, SDLK_KP_ENTER}, -1},
      {"yes/no: y", 0, {'y'}, -1},
      {"yes/no: n", 0, {'n'}, 0},
      {"yes/no: Escape", 0, {SDLK_ESCAPE}, 0},
      {"yes/no/cancel: Return is Cancel", 1, {SDLK_RETURN}, 3},
      {"yes/no/cancel: Right stops at Cancel", 1, {SDLK_RIGHT, SDLK_RETURN}, 3},
      {"yes/no/cancel: Left, Left is Yes", 1, {SDLK_LEFT, SDLK_LEFT, SDLK_RETURN}, 1},
      {"yes/no/cancel: y", 1, {'y'}, 1},
      {"yes/no/cancel: n", 1, {'n'}, 2},
      {"yes/no/cancel: c", 1, {'c'}, 3},
      {"yes/no/cancel: other letters are ignored", 1, {'a', 'z', 'n'}, 2},
      {"yes/no/cancel: Escape", 1, {SDLK_ESCAPE}, 3},
      {"query3: a is No to all", 2, {'a'}, 3},
      {"query3: y", 2, {'y'}, 1},
      {"query3: n", 2, {'n'}, 2},
      {"query3: c", 2, {'c'}, 4},
      {"query3: Return is Cancel", 2, {SDLK_RETURN}, 4},
      {"query3: Left then Return is No to all", 2, {SDLK_LEFT, SDLK_RETURN}, 3},
      {"query3: Escape", 2, {SDLK_ESCAPE}, 4},
      {"choice: Return takes the caller's focus", 3, {SDLK_RETURN}, 2},
      {"choice: Right then Return", 3, {SDLK_RIGHT, SDLK_RETURN}, 3},
      {"choice: letters do nothing", 3, {'y', 'n', 'c', SDLK_ESCAPE}, 3},
      {"choice: focus 0 ignores Return", 4, {SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE}, 3},
  };
  for (const tkeycase& c : cases) {
    SCOPED_TRACE(c.what);
    passes = 0;
    for (int32_t k : c.keys) script_key(k);
    EXPECT_EQ(run_box(c.box), c.expected);
    EXPECT_EQ(open_box(), 0);
    scripted_events.clear();
    while (key_pending()) read_key();
  }
}

struct tclickcase {
  const char* what;
  int32_t box;
  int32_t button, count;
  int32_t expected;
};

// Opens the case's box and clicks the centre of its n-th of count buttons (1 = leftmost) once it
// is up; the answer must be the case's.
void expect_click_answer(const tclickcase& c) {
  SCOPED_TRACE(c.what);
  passes = 0;
  probe = [n = c.button, count = c.count](int32_t window) {
    const tpixelrect area = object_area(window);
    const int32_t x1 = area.x2 + 1 - 80 * (count - n + 1);
    script_click(x1 + 35, area.y2 + 1 - 18);
  };
  keep_passing();
  EXPECT_EQ(run_box(c.box), c.expected);
  scripted_events.clear();
}

TEST_F(QuestionBox, ClickOnAButtonAnswersItsNumber) {
  const tclickcase cases[] = {
      {"yes/no: Yes", 0, 1, 2, -1},           {"yes/no: No", 0, 2, 2, 0},
      {"yes/no/cancel: No", 1, 2, 3, 2},      {"query3: No to all", 2, 3, 4, 3},
      {"query3: Yes", 2, 1, 4, 1},            {"choice: first", 3, 1, 3, 1},
      {"choice: third", 4, 3, 3, 3},
  };
  for (const tclickcase& c : cases) expect_click_answer(c);
}

// The whole click (move, press and release) is in SDL's queue before the box's loop pumps, as a
// quick tap brings it: the box still takes the press.
TEST_F(QuestionBox, AClickWhosePressAndReleaseArriveTogetherAnswers) {
  const tclickcase cases[] = {{"yes/no: Yes", 0, 1, 2, -1}, {"yes/no/cancel: No", 1, 2, 3, 2}};
  for (const tclickcase& c : cases) {
    SCOPED_TRACE(c.what);
    passes = 0;
    probe = [n = c.button, count = c.count](int32_t window) {
      const tpixelrect area = object_area(window);
      for (const SDL_Event& ev : click_events(area.x2 + 1 - 80 * (count - n + 1) + 35, area.y2 + 1 - 18))
        expect_pushed(ev);
    };
    EXPECT_EQ(run_box(c.box), c.expected);
    scripted_events.clear();
  }
}

// What else reaches the box's loop with a quick click, so that a pass of the pump other than the
// one that took the press may take its release before the loop looks at the button.
enum class tbetween { tick, slow_tick, idle_poll };

bool idle_poll_on = false;
// An idle task that polls the pump, as the compositor does while it renders.
void polling_idle() {
  if (idle_poll_on) poll_messages();
}

// The press and the release of an 80 ms click reach the pump together with a timer tick, a slow
// tick, or before an idle task that polls: the box's loop pumps again before it looks at the
// button, yet it takes the click.
TEST_F(QuestionBox, AQuickClickIsTakenWhateverPumpsBeforeTheBoxLooks) {
  struct tcase {
    tclickcase click;
    tbetween between;
  };
  const tcase cases[] = {
      {{"tick: yes/no Yes", 0, 1, 2, -1}, tbetween::tick},
      {{"tick: yes/no/cancel Cancel", 1, 3, 3, 3}, tbetween::tick},
      {{"tick: query3 No to all", 2, 3, 4, 3}, tbetween::tick},
      {{"tick: choice first", 3, 1, 3, 1}, tbetween::tick},
      {{"slow tick: yes/no/cancel No", 1, 2, 3, 2}, tbetween::slow_tick},
      {{"slow tick: yes/no No", 0, 2, 2, 0}, tbetween::slow_tick},
      {{"idle poll: yes/no/cancel Yes", 1, 1, 3, 1}, tbetween::idle_poll},
      {{"idle poll: query3 Cancel", 2, 4, 4, 4}, tbetween::idle_poll},
  };
  add_idle_task(polling_idle, "polling test");
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.click.what);
    passes = 0;
    idle_poll_on = c.between == tbetween::idle_poll;
    probe = [n = c.click.button, count = c.click.count, between = c.between](int32_t window) {
      const tpixelrect area = object_area(window);
      const int32_t x = area.x2 + 1 - 80 * (count - n + 1) + 35, y = area.y2 + 1 - 18;
      // The box's next pass of the pump takes them together.
      scripted_events.clear();
      script_together(between == tbetween::idle_poll
                          ? click_events(x, y)
                          : click_events_around(x, y, user_event(between == tbetween::tick ? event_tick : event_slow_tick)));
    };
    EXPECT_EQ(run_box(c.click.box), c.click.expected);
    EXPECT_LT(passes, 400) << "the click answered, not the watchdog's Escape";
    scripted_events.clear();
  }
  idle_poll_on = false;
  remove_idle_task(polling_idle);
}

TEST_F(QuestionBox, GreyedFirstButtonCannotBeClicked) {
  // The click on the greyed button is ignored; the Escape queued behind it ends the box.
  probe = [](int32_t window) {
    const tpixelrect area = object_area(window);
    script_click(area.x2 + 1 - 240 + 35, area.y2 + 1 - 18);
    script_key(SDLK_ESCAPE);
  };
  EXPECT_EQ(ask_choice("Restore", "Restore the backups", "#Restore;not possible now", "Skip",
                       "Cancel", 1),
            3);
}

TEST_F(QuestionBox, CloseButtonCountsAsEscape) {
  struct tcase {
    int32_t box, expected;
  } cases[] = {{0, 0}, {1, 3}, {2, 4}, {3, 3}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.box);
    passes = 0;
    probe = [](int32_t window) {
      // Without a skin the close button is the title bar's last 12 pixels but 5.
      const tpixelrect r = window_rect(window);
      script_click(r.x2 - 10, r.y1 + 10);
    };
    keep_passing();
    EXPECT_EQ(run_box(c.box), c.expected);
    scripted_events.clear();
  }
}

// A box asked from a modal dialog (the file selector asks before deleting) lies over it while the
// dialog stays the active window; a press outside the box answers nothing, whatever the last click
// elsewhere activated.
TEST_F(QuestionBox, AnsweredByClicksOverAModalDialogAndDeafToClicksOutside) {
  const int32_t dialog = create_window(20, 20, 300, 200, "Open", wf_close | wf_modal);
  ASSERT_EQ(active_window, dialog);
  const tclickcase cases[] = {{"yes/no: Yes", 0, 1, 2, -1},
                              {"yes/no/cancel: No", 1, 2, 3, 2},
                              {"query3: No to all", 2, 3, 4, 3},
                              {"choice: first", 3, 1, 3, 1}};
  for (const tclickcase& c : cases) {
    expect_click_answer(c);
    EXPECT_EQ(active_window, dialog) << "the dialog has the focus again";
  }
  for (int32_t box = 0; box <= 3; ++box) {
    SCOPED_TRACE(box);
    passes = 0;
    // The dialog's last click had activated its second object (Yes, in the Yes / No box).
    activated_object = 2;
    probe = [](int32_t) {
      script_click(5, 5);
      script_key(SDLK_ESCAPE);
    };
    keep_passing();
    const int32_t escape[] = {0, 3, 4, 3};
    EXPECT_EQ(run_box(box), escape[box]);
    scripted_events.clear();
  }
  int32_t w = dialog;
  close_window(w);
}

TEST_F(QuestionBox, ShiftDoesNotChangeTheLetters) {
  script_key(SDLK_a, 'A', KMOD_LSHIFT);
  EXPECT_EQ(query3("Overwrite the file"), 3);
}

TEST_F(QuestionBox, BusyCursorGivesWayToTheArrowWhileOpen) {
  use_custom_cursors = true;
  set_cursor(cursor_busy);
  lock_cursor();
  int32_t shape_inside = -1, lock_inside = -1;
  probe = [&](int32_t) {
    shape_inside = current_cursor;
    lock_inside = cursor_lock;
    script_key('y');
  };
  EXPECT_EQ(ask_yes_no("Delete the files"), -1);
  EXPECT_EQ(shape_inside, cursor_arrow);
  EXPECT_EQ(lock_inside, 0);
  EXPECT_EQ(current_cursor, cursor_busy);
  EXPECT_EQ(cursor_lock, 1);
  unlock_cursor();
}

TEST_F(QuestionBox, ShowsTheLightenedBandAndItsWindowHasTheComputedSize) {
  uint32_t band = 0, body = 0;
  int32_t height = 0;
  probe = [&](int32_t window) {
    const tpixelrect area = object_area(window);
    band = pixel_at(area.x2 - 4, area.y1 + 10);
    body = pixel_at(area.x2 - 4, area.y1 + 40);
    const tpixelrect r = window_rect(window);
    height = r.y2 - r.y1 + 1;
    script_key(SDLK_RETURN);
  };
  EXPECT_EQ(ask_yes_no("first;second"), 0);
  EXPECT_NE(band, body) << "the heading band is lightened";
  int32_t w = 0, h = 0;
  question_client_size(question_lines("first;second"), true, w, h);
  EXPECT_EQ(h, 127);
  EXPECT_EQ(height, h);
}

// The GUI library's own question picture, as the start-up's pictures step gives it, lies at (15, 4)
// of every box, in the heading band left of the heading.
TEST_F(QuestionBox, EveryBoxShowsTheBuiltInPictureLeftOfItsHeading) {
  tkeptglobals kept;
  kept.keep(question_picture);
  load_question_picture();
  const auto pixels = opaque_pixels(stored_bitmap(stored_gui_pictures, stored_gui_picture_count, "question"));
  ASSERT_GT(pixels.size(), 500u) << "the badge is opaque but for its soft edge";
  for (int32_t box = 0; box <= 3; ++box) {
    SCOPED_TRACE(box);
    passes = 0;
    int32_t missing = -2;
    probe = [&](int32_t window) {
      const tpixelrect area = object_area(window);
      missing = pixels_missing(rgb_of(screen), area.x1 + 15, area.y1 + 4, pixels);
      script_key(SDLK_ESCAPE);
    };
    keep_passing();
    run_box(box);
    EXPECT_EQ(missing, 0);
    scripted_events.clear();
  }
}

TEST(QuestionLines, SplitsAtSemicolonsKeepingTheRestInTheLastLine) {
  EXPECT_EQ(question_lines("one"), std::vector<std::string>{"one"});
  EXPECT_EQ(question_lines("a;;b"), (std::vector<std::string>{"a", "", "b"}));
  std::string many;
  for (int i = 0; i < 18; ++i) many += std::string(1, char('a' + i)) + ";";
  const auto lines = question_lines(many);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[14], "o");
  EXPECT_EQ(lines[15], "p q r ");
}

TEST(QuestionSize, OneLineBoxesAreFixedHeightAndEmptyTextIsMarginOnly) {
  int32_t w = 0, h = 0;
  question_client_size({"a;b"}, false, w, h);
  EXPECT_EQ(h, 114);
  question_client_size(question_lines(""), true, w, h);
  EXPECT_EQ(w, 55);
  EXPECT_EQ(h, 112);
}

}  // namespace
