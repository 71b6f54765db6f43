// Progress in the status bar (what is drawn when, the bar's length, the throttling) and the
// "Please wait..." window (its percentages, its Cancel and close buttons), and the Esc check of long
// loops. The 500 ms delay is passed by moving the start back, never by waiting.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/ui/progress.h"
#include "app/ui/progress_paint.h"
#include "gui/controls/object_fixture.h"
#include "gui/controls/object_reader.h"
#include "gui/shell/status_bar.h"
#include "os/clock.h"
#include "os/cursors.h"

namespace {

// Checks two displays of progress that share the last drawn percentage, progress_last_percent. In
// the status bar, progress_begin notes the start, the step calls draw once enough time has passed,
// and progress_end restores the text. The window goes from init_ipercent through set_ipercent to
// close_ipercent, and its cancel, like the Esc key, is picked up by progress_cancelled. Since this
// state is global, the set-up resets texts, window numbers and pointer before each test. Several
// tests paint the field in an odd colour first and then look whether a pixel kept it.
class Progress : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    status_default_text = "Ready.";
    status_text = "Ready.";
    window_titlebar_color1 = {10, 36, 106};
    bevel_amounts[0] = 60;
    ipercent_window = 0;
    ipercent_cancel = 0;
    set_cursor(cursor_arrow);
  }

  // As if the operation had begun long enough ago for its steps to be drawn.
  static void begin_long_ago(std::string_view text) {
    // The order matters: progress_begin sets the start, so it can be moved back only afterwards.
    progress_begin(text);
    progress_start -= progress_delay_ms + 100;
  }

  int32_t bottom() const { return screen_h - 1; }
  // Marks the field, so that a later look shows whether anything was drawn over it.
  void mark_field() { fill_rect(2, bottom() - 15, 98, bottom() - 2, pack_color(1, 2, 3)); }
  bool field_marked() const { return pixel_at(96, bottom() - 3) == 0x010203; }

  // The decoded rectangle of the first object of the type in the window.
  static tobjectheader first_object(int32_t window, uint8_t type) {
    const twinrecord& w = window_table[window];
    // The reader keeps one position of its own, so it is moved by hand: to the start of the
    // window's objects, then to each h.next, until their data ends.
    object_seek(w.objects);
    tobjectheader h{};
    while (object_read_header(window, object_area(window), w.objects + w.object_length, h)) {
      if (h.type == type) return h;
      object_seek(h.next);
    }
    // Records the failure without leaving, as a function that returns a value can't use the fatal
    // ASSERT macros.
    ADD_FAILURE() << "no object of type " << int(type);
    return h;
  }
};

}  // namespace

TEST_F(Progress, StepsAreDrawnOnlyForMultiplesOfTenAndTheLast) {
  begin_long_ago("Filling");
  mark_field();
  // It is the count that must be a multiple of ten, not the percentage: further down, 100 of 10000
  // is drawn at 1 %.
  progress_step(5, 100);
  EXPECT_TRUE(field_marked());
  EXPECT_EQ(progress_last_percent, progress_nothing_drawn);
  progress_step(10, 100);
  EXPECT_EQ(progress_last_percent, 10);
  EXPECT_EQ(status_text.view(), "Filling...");
  EXPECT_EQ(current_cursor, cursor_busy);
}

TEST_F(Progress, FullBarIsNinetyFivePixelsAndStepsBeyondTheTotalCountAsTheTotal) {
  const uint32_t bar = pack_color(10, 36, 106) & 0xFFFFFF;
  const uint32_t ground = desktop_color & 0xFFFFFF;
  for (int32_t done : {100, 150}) {
    SCOPED_TRACE(done);
    begin_long_ago("Filling");
    mark_field();
    progress_step(done, 100);
    EXPECT_EQ(progress_last_percent, 100);
    EXPECT_EQ(pixel_at(96, bottom() - 3), bar);
    EXPECT_NE(pixel_at(97, bottom() - 3), bar) << "the bar's darkened right edge";
    // mark_field also covered x 98, so the ground colour here shows that the step repainted the
    // field beyond the bar.
    EXPECT_EQ(pixel_at(98, bottom() - 3), ground) << "x 2 + 95 ends the bar";
  }
}

TEST_F(Progress, NothingIsDrawnForTotalZeroOrTheSamePercentage) {
  begin_long_ago("Filling");
  mark_field();
  progress_step(0, 0);
  EXPECT_TRUE(field_marked());
  EXPECT_EQ(status_text.view(), "Ready.");

  progress_step(100, 10000);  // 1 %
  EXPECT_EQ(progress_last_percent, 1);
  mark_field();
  // The count 110 is a multiple of ten, so only the unchanged percentage holds this step back.
  progress_step(110, 10000);  // 1.1 % rounds to 1 %
  EXPECT_TRUE(field_marked());
}

TEST_F(Progress, AnOperationEndingWithinTheDelayChangesNothing) {
  // Begun without moving the start back, so both steps fall within the delay and even the last one
  // is not drawn.
  progress_begin("Quick");
  mark_field();
  progress_step(50, 100);
  progress_step(100, 100);
  progress_end();
  EXPECT_TRUE(field_marked());
  EXPECT_EQ(status_text.view(), "Ready.");
  EXPECT_EQ(current_cursor, cursor_arrow) << "a short operation leaves the pointer alone";
}

TEST_F(Progress, StepsWaitWhileSomethingIsBeingDrawnUnlessUnclipped) {
  begin_long_ago("Filling");
  push_clip(0, 0, 10, 10);
  progress_step(20, 100);
  EXPECT_EQ(progress_last_percent, progress_nothing_drawn);
  progress_step_unclipped(20, 100);
  EXPECT_EQ(progress_last_percent, 20);
  pop_clip();
}

TEST_F(Progress, StepsBeforeTheScreenExistsDrawNothing) {
  begin_long_ago("Filling");
  SDL_Surface* const surface = screen_surface;
  uint8_t* const pixels = screen_pixels;
  // Both pointers are taken away for the steps alone and put back before the checks, so the
  // tear-down finds the screen again.
  screen_surface = nullptr;
  screen_pixels = nullptr;
  progress_step_unclipped(50, 100);
  progress_step(100, 100);
  screen_surface = surface;
  screen_pixels = pixels;
  EXPECT_EQ(progress_last_percent, progress_nothing_drawn);
  EXPECT_EQ(status_text.view(), "Ready.");
}

TEST_F(Progress, EndPutsTheNormalTextBack) {
  begin_long_ago("Filling");
  progress_step(100, 100);
  EXPECT_EQ(status_text.view(), "Filling...");
  progress_end();
  EXPECT_EQ(status_text.view(), "Ready.");
}

TEST_F(Progress, WaitWindowShowsRoundedPercentagesAndRedrawsOnlyOnAChange) {
  init_ipercent("Opening", nullptr, false);
  ASSERT_NE(ipercent_window, 0);
  EXPECT_EQ(window_table[ipercent_window].title.view(), "Please wait...");
  EXPECT_EQ(progress_last_percent, progress_nothing_drawn);
  set_ipercent(1, 3);
  EXPECT_EQ(progress_last_percent, 33);
  EXPECT_EQ(percent_label(progress_percent(ipercent_done, ipercent_total)).view(), "33%");
  set_ipercent(2, 3);
  EXPECT_EQ(progress_last_percent, 67);
  EXPECT_EQ(percent_label(progress_percent(ipercent_done, ipercent_total)).view(), "67%");
  set_ipercent(201, 300);  // 67 % again: nothing stored
  EXPECT_EQ(ipercent_total, 3);
  set_ipercent(5, 0);
  EXPECT_EQ(ipercent_total, 3);
  close_ipercent();
  EXPECT_EQ(ipercent_window, 0);
}

TEST_F(Progress, CancelButtonAndCloseButtonBothCloseTheWindowAndCancelTheWork) {
  for (bool by_button : {true, false}) {
    SCOPED_TRACE(by_button ? "Cancel button" : "close button");
    init_ipercent("Saving", nullptr, true);
    // Kept in a local because closing sets ipercent_window to 0.
    const int32_t window = ipercent_window;
    ASSERT_NE(window, 0);
    EXPECT_TRUE(window_table[window].flags & wf_close);
    // In the second round this also shows that the first round's cancel is not left over.
    EXPECT_FALSE(progress_cancelled());
    if (by_button) {
      const tobjectheader button = first_object(window, ot_button);
      press_now((button.x1 + button.x2) / 2, (button.y1 + button.y2) / 2);
      // The release is queued before click_window runs, so the button goes up again over the same
      // spot.
      script_release((button.x1 + button.x2) / 2, (button.y1 + button.y2) / 2);
      click_window(window);
    } else {
      ASSERT_EQ(window_table[window].close_proc, close_ipercent);
      window_table[window].close_proc();
    }
    EXPECT_FALSE(window_in_use(window));
    EXPECT_EQ(ipercent_window, 0);
    EXPECT_TRUE(progress_cancelled());
  }
}

TEST_F(Progress, WaitWindowDoesNotTakeTheFocus) {
  const int32_t dialog = open_dialog(50, 50, 200, 100, [] {});
  ASSERT_EQ(active_window, dialog);
  init_ipercent("Opening", nullptr, false);
  EXPECT_EQ(active_window, dialog);
  open_wait_window("Testing", nullptr);
  EXPECT_NE(wait_window, 0);
  EXPECT_EQ(active_window, dialog);
  close_wait_window();
  EXPECT_EQ(wait_window, 0);
}

TEST_F(Progress, EscapeCancelsALongLoop) {
  EXPECT_FALSE(progress_cancelled());
  // The letter goes in first: a plain key ahead of Esc must not keep it from being noticed.
  script_key(SDLK_a);
  script_key(SDLK_ESCAPE);
  while (!scripted_events.empty()) processmessages();
  EXPECT_TRUE(progress_cancelled());
  EXPECT_FALSE(progress_cancelled()) << "the key was taken";
}
