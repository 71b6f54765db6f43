// Bubble help: the texts due at points of the status bar and of title bars, the size and place of
// the box, and a bubble shown after the mouse rests and taken down leaving the screen as it was, also
// when the screen grew smaller meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "gui/surface/screen.h"
#include "gui/text/text_draw.h"
#include "os/translation.h"
#include "status_bar_fixture.h"

namespace {

class Bubble : public BarDesktop {
 protected:
  std::vector<uint32_t> snapshot() const {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < screen_h; ++y)
      for (int32_t x = 0; x < screen_w; ++x) v.push_back(pixel_at(x, y));
    return v;
  }
  int32_t differing(const std::vector<uint32_t>& before) const {
    const auto now = snapshot();
    int32_t n = 0;
    for (size_t i = 0; i < now.size(); ++i) n += now[i] != before[i];
    return n;
  }
};

TEST_F(Bubble, TextsForTheStatusBarAndTitleBars) {
  const int32_t w = open_document(200, 100, "Picture", 1);
  const twinrecord& r = window_table[w];
  status_text = "Saving...";
  layout_status_bar();
  struct { int32_t x, y; const char* text; } cases[] = {
      {50, screen_max_y - 5, "Used memory/Memory limit (Swapped memory)"},
      {status_text_left + 3, screen_max_y - 5, "Saving..."},
      {r.x2 - 8, r.y1 + 10, "Close window"},
      {r.x2 - 8 - 13, r.y1 + 10, "Maximize window"},
      {r.x2 - 8 - 26, r.y1 + 10, "Minimize window"},
      {r.x1 + 20, r.y1 + 10, "Picture"},
      {r.x1 + 20, r.y1 + 40, ""},
      {5, 300, ""},
  };
  for (const auto& t : cases) EXPECT_EQ(bubble_text_at(t.x, t.y), t.text) << t.x << "," << t.y;

  maximize_window(w);
  const twinrecord& m = window_table[w];
  EXPECT_EQ(bubble_text_at(m.x2 - 8 - 13, m.y1 + 10), "Restore window");
}

TEST_F(Bubble, FixedTextsComeInTheInterfaceLanguage) {
  const int32_t w = open_document(200, 100, "Picture", 1);
  const twinrecord& r = window_table[w];
  set_translation_table({{"Close window", "Fenster schliessen"},
                         {"Used memory/Memory limit (Swapped memory)", "Speicher"}});
  EXPECT_EQ(bubble_text_at(r.x2 - 8, r.y1 + 10), "Fenster schliessen");
  EXPECT_EQ(bubble_text_at(50, screen_max_y - 5), "Speicher");
  EXPECT_EQ(bubble_text_at(r.x2 - 8 - 13, r.y1 + 10), "Maximize window");
  set_translation_table({});
}

TEST_F(Bubble, TwoPartsMakeTwoLinesAsWideAsTheLongerOne) {
  current_face = 1;
  const int32_t longer = text_width("Longer second");
  current_face = 0;
  struct { const char* text; int32_t width, height; } cases[] = {
      {"Short;Longer second", longer + 9, 31},
      {"Longer second", longer + 9, 16},
      {"\x07Longer second\x06", longer + 9, 16},
      {"a;b;c", 0, 46},
  };
  for (const auto& t : cases) {
    int32_t width, height;
    bubble_size(t.text, width, height);
    if (t.width) { EXPECT_EQ(width, t.width) << t.text; }
    EXPECT_EQ(height, t.height) << t.text;
  }
}

TEST_F(Bubble, NearTheBottomRightCornerItOpensLeftAndAbove) {
  struct { int32_t mx, my, x, y; } cases[] = {
      {100, 100, 100, 116},
      {630, 455, 639 - 60 - 8, 479 - 16 - 8},
      {630, 100, 639 - 60 - 8, 116},
  };
  for (const auto& t : cases) {
    int32_t x, y;
    bubble_position(t.mx, t.my, 60, 16, x, y);
    EXPECT_EQ(x, t.x);
    EXPECT_EQ(y, t.y);
    EXPECT_LE(x + 60 + 3, screen_max_x);
    EXPECT_LE(y + 16 + 3, screen_max_y);
  }
}

// Over the status bar (its bottom 19 rows) the box stands above the bar, so the memory field or
// status text it explains stays in sight.
TEST_F(Bubble, OverTheStatusBarItStandsAboveTheBar) {
  for (int32_t my : {screen_max_y - 18, screen_max_y - 9, screen_max_y})
    for (int32_t mx : {0, 50, 630}) {
      int32_t x, y;
      bubble_position(mx, my, 230, 16, x, y);
      EXPECT_EQ(y + 16 + 3, screen_max_y - 19) << mx << "," << my;
      EXPECT_GE(x, 0);
    }
}

TEST_F(Bubble, ShownAfterTheMouseRestsAndGoneOnAKeyLeavingTheScreenAsItWas) {
  const int32_t w = open_document(200, 100, "Picture", 1);
  draw_statusbar();
  const int32_t mx = window_table[w].x1 + 20, my = window_table[w].y1 + 10;
  move_mouse(mx, my);
  const auto before = snapshot();

  slow_tick = 0;
  step_user(event_slow_tick);
  run_script();
  ASSERT_NE(slow_tick, 0) << "the main loop looks for a bubble on the slow tick";

  int32_t changed_while_up = 0, visible_while_up = 0;
  step_probe([&]() {
    visible_while_up = bubble_visible;
    changed_while_up = differing(before);
    push_key(SDLK_a);
    return true;
  });
  EXPECT_EQ(check_bubble_help(), 0);
  EXPECT_EQ(visible_while_up, -1);
  EXPECT_GT(changed_while_up, 100) << "the box was on the screen";
  EXPECT_EQ(bubble_visible, 0);
  EXPECT_EQ(differing(before), 0) << "the screen is as it was";
  ASSERT_TRUE(key_pending()) << "the key is left for the program";
  EXPECT_EQ(read_key() & 0xFFFF, SDLK_a);
}

// The screen grows smaller while the bubble is up (the window was resized): the pixels kept under it
// go back only where the screen now is. The smaller screen lies in a larger block whose other
// bytes are watched, as the memory beyond a real screen's end would be.
TEST_F(Bubble, TakenDownAfterTheScreenShrankItWritesOnlyOnTheScreen) {
  int32_t tipped = create_window(280, 60, 420, 160, "Tipped", wf_close);
  begin_objects();
  add_tip(0, 0, -1, -1, "A tip that reaches past the smaller screen's right edge");
  end_objects(tipped);
  show_window(tipped);
  constexpr int32_t small_w = 320, small_h = 240;
  constexpr uint32_t watched = 0x5A5A5A5Au;
  std::vector<uint32_t> block(size_t(screen_w) * screen_h, watched);
  SDL_Surface* small = SDL_CreateRGBSurfaceFrom(block.data(), small_w, small_h, 32, screen_w * 4, 0xFF0000, 0xFF00,
                                                0xFF, 0);
  ASSERT_NE(small, nullptr);
  move_mouse(300, 110);
  int32_t visible_while_up = 0;
  step_probe([&]() {
    visible_while_up = bubble_visible;
    set_draw_target(small);
    push_key(SDLK_a);
    return true;
  });
  check_bubble_help();
  set_draw_target(screen);
  SDL_FreeSurface(small);
  EXPECT_EQ(visible_while_up, -1);
  int32_t written = 0;
  for (int32_t y = 0; y < screen_h; ++y)
    for (int32_t x = 0; x < screen_w; ++x)
      if ((x >= small_w || y >= small_h) && block[size_t(y) * screen_w + x] != watched) ++written;
  EXPECT_EQ(written, 0) << "pixels written beyond the screen";
  EXPECT_NE(block[size_t(130) * screen_w + 310], watched) << "the part on the screen was put back";
  while (key_pending()) read_key();
}

TEST_F(Bubble, TheDoneFlagTakesItDownAndRunsTheHook) {
  static int32_t hook_runs = 0;
  hook_runs = 0;
  bubble_done_hook = []() { ++hook_runs; };
  move_mouse(50, screen_max_y - 5);
  step_probe([]() {
    bubble_done_flag = -1;
    return true;
  });
  check_bubble_help();
  EXPECT_EQ(hook_runs, 1);
  EXPECT_EQ(bubble_visible, 0);
}

// While a modal dialog is active only its own title and tips have bubbles: a window behind it can
// take no click, and its bubble would be drawn over the dialog.
TEST_F(Bubble, WhileAModalDialogIsActiveOnlyItsOwnBubblesShow) {
  const int32_t picture = open_document(100, 60, "Picture", 1);
  begin_objects();
  add_tip(0, 0, -1, -1, "A tip of the picture");
  end_objects(picture);
  int32_t dialog = create_window(300, 200, 450, 280, "Dialog", wf_close | wf_modal);
  show_window(dialog);
  ASSERT_EQ(active_window, dialog);
  draw_statusbar();
  const twinrecord& p = window_table[picture];
  const twinrecord& d = window_table[dialog];
  // Rests the mouse at the point and asks for the bubble due there: true when one was shown (it is
  // taken down by a key, leaving the screen as it was).
  auto shown_at = [&](int32_t x, int32_t y) {
    move_mouse(x, y);
    const auto before = snapshot();
    int32_t changed_while_up = -1;
    step_probe([&]() {
      changed_while_up = differing(before);
      push_key(SDLK_a);
      return true;
    });
    check_bubble_help();
    EXPECT_EQ(differing(before), 0);
    bar_script.clear();
    while (key_pending()) read_key();
    return changed_while_up > 100;
  };
  struct tcase {
    const char* name;
    int32_t x, y;
    bool shown;
  };
  const tcase cases[] = {
      {"the picture's title", p.x1 + 20, p.y1 + 10, false},
      {"the picture's tip", p.x1 + 40, p.y1 + 50, false},
      {"the dialog's title", d.x1 + 20, d.y1 + 10, true},
  };
  for (const tcase& c : cases) EXPECT_EQ(shown_at(c.x, c.y), c.shown) << c.name;

  // Once the dialog is gone the picture's bubbles show again.
  close_window(dialog);
  EXPECT_TRUE(shown_at(p.x1 + 20, p.y1 + 10));
  EXPECT_TRUE(shown_at(p.x1 + 40, p.y1 + 50));
}

TEST_F(Bubble, NothingUnderTheMouseShowsNothing) {
  move_mouse(5, 300);
  const auto before = snapshot();
  EXPECT_EQ(check_bubble_help(), 0);
  EXPECT_EQ(differing(before), 0);
}

}  // namespace
