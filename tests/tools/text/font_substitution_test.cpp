// The font substitution dialog on a software desktop: a stored text naming a font that is not
// installed asks once; OK puts the chosen family in every entry that named the missing font and
// the faces open; Escape leaves the entry closed instead of asking again.
#include <SDL.h>

#include <deque>
#include <functional>
#include <string>

#include "gui/dialogs/gui_setup.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "support/build_files.h"
#include "support/desktop_fixture.h"
#include "support/screenshot.h"
#include "support/sdl_events.h"
#include "support/sdl_video.h"
#include "text_fixture.h"
#include "tools/text/font_substitution.h"

namespace {

// Steps the pump takes one at a time while the dialog runs: a key, or a look at the screen. With
// the steps used up, Escape is pressed (counted), and a dialog that still runs after a few gets a
// quit request.
std::deque<std::function<void()>> steps;
int32_t extra_escapes = 0;
bool feed_steps(int32_t&, int32_t&, int32_t&, float&) {
  if (SDL_PollEvent(nullptr)) return false;
  if (!steps.empty()) {
    std::function<void()> step = steps.front();
    steps.pop_front();
    step();
    return false;
  }
  if (++extra_escapes > 4) quit_requested = -1;
  push_key(SDLK_ESCAPE);
  return false;
}

// How often a dialog window was open when a step ran.
int32_t dialogs_seen = 0;
void look_at_dialog() {
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].title.view() == "Font substitution...") ++dialogs_seen;
}

class Substitution : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    if (HasFatalFailure()) return;
    // The screen made here is freed at the end: the program's pointers to it, and the look set
    // below, go back to what the test found, or a later test in this process would draw on it.
    kept_screen.keep(primary_surface, screen_surface, screen_max_x, screen_max_y, screen_pixels, desktop_area,
                     window_color, button_color, text_color, edit_color, edit_background, window_title_color,
                     window_border_sizes, quit_requested);
    ASSERT_NO_FATAL_FAILURE(start_sdl_video());
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen, nullptr);
    use_screen_surface(screen);
    build_add_table();
    desktop_area = {0, 0, 639, 479};
    // A plain look for the picture (no skin is loaded).
    window_color = button_color = pack_color(212, 208, 200);
    text_color = edit_color = pack_color(0, 0, 0);
    edit_background = pack_color(255, 255, 255);
    window_title_color = pack_color(255, 255, 255);
    window_border_sizes = {20, 3, 3, 3};
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    gui_setup();
    redraw_busy = 0;
    quit_requested = 0;
    steps.clear();
    extra_escapes = 0;
    dialogs_seen = 0;
    tablet_reader_hook = feed_steps;
  }
  void TearDown() override {
    tablet_reader_hook = nullptr;
    clear_window_table();
    kept_screen.restore();
    SDL_FreeSurface(screen);
    stop_sdl_video();
    TextTest::TearDown();
  }
  // A stored font table of three entries: the missing family, DejaVu Sans, the missing one again.
  int32_t stored_table() {
    const int32_t image = text_image(test_layouts[0], 40, 20);
    mem_alloc(text_fonts, 3 * static_cast<int64_t>(sizeof(ttextfont)));
    text_fontcount = 3;
    for (int32_t n = 0; n < 3; ++n) {
      text_fonts[n] = ttextfont{};
      text_fonts[n].family = n == 1 ? "DejaVu Sans" : "Gone Family";
      text_fonts[n].style = "Book";
      text_fonts[n].style_index = 1;
      text_fonts[n].size = (12 + n) * 64;
    }
    return image;
  }
  SDL_Surface* screen = nullptr;
  tkeptglobals kept_screen;
};

TEST_F(Substitution, OkReplacesEveryEntryOfTheMissingFontAndTheFacesOpen) {
  const int32_t image = stored_table();
  text_font = "DejaVu Sans Mono";
  text_style = 1;
  steps.push_back([] {
    look_at_dialog();
    write_surface_png(screen_surface, artifact_path("text_font_substitution.png"));
  });
  steps.push_back([] { push_key(SDLK_RETURN, 13); });
  textfonts_reopen(image);
  EXPECT_EQ(dialogs_seen, 1);
  EXPECT_EQ(extra_escapes, 0);
  for (int32_t n : {0, 2}) {
    EXPECT_EQ(text_fonts[n].family.view(), "DejaVu Sans Mono");
    EXPECT_EQ(text_fonts[n].style.view(), "Book");
    ASSERT_NE(text_fonts[n].face, nullptr);
    EXPECT_STREQ(static_cast<FT_Face>(text_fonts[n].face)->family_name, "DejaVu Sans Mono");
  }
  EXPECT_EQ(text_fonts[1].family.view(), "DejaVu Sans");
  EXPECT_NE(text_fonts[1].face, nullptr);
  for (int32_t w = 1; w <= max_windows; ++w) EXPECT_FALSE(window_in_use(w)) << w;
}

TEST_F(Substitution, EscapeLeavesTheEntryClosedAndAsksNoMore) {
  const int32_t image = stored_table();
  text_fontcount = 1;
  steps.push_back(look_at_dialog);
  steps.push_back([] { push_key(SDLK_ESCAPE); });
  textfonts_reopen(image);
  EXPECT_EQ(dialogs_seen, 1);
  EXPECT_EQ(extra_escapes, 0);
  EXPECT_EQ(text_fonts[0].face, nullptr);
  EXPECT_EQ(text_fonts[0].family.view(), "Gone Family");
  for (int32_t w = 1; w <= max_windows; ++w) EXPECT_FALSE(window_in_use(w)) << w;
}

TEST_F(Substitution, TheChoiceReplacesFamilyAndStyleOfMatchingEntriesOnly) {
  stored_table();
  text_fonts[2].style = "Bold";
  substitute_font_entries("Gone Family", "Book", "DejaVu Sans Mono", "Oblique");
  EXPECT_EQ(text_fonts[0].family.view(), "DejaVu Sans Mono");
  EXPECT_EQ(text_fonts[0].style.view(), "Oblique");
  EXPECT_EQ(text_fonts[0].style_index, 1);
  EXPECT_EQ(text_fonts[1].family.view(), "DejaVu Sans");
  EXPECT_EQ(text_fonts[2].family.view(), "Gone Family");
}

}  // namespace
