// The screen around an image window as the tools find it, for the tests that take every tool that
// draws marks while it runs (rubber lines, outlines, point marks, handles) through points off the
// picture: a white image in a real image window on the 640 x 480 desktop, an info bar over the top
// of the desktop whose bottom rows a Tools window covers, so that it is repainted through the back
// buffer as the program's is, a tool window lying over the picture's right part, and the menu bar
// and status bar rows above and below the desktop. Each pass of the pump repaints the info bar, as
// the program's pump repaints its bars while a tool waits. A gesture is scripted with its first
// point on the picture and one point at a place off it, the press is handed to the image window's
// click dispatch, and the screen outside the picture is compared with what it was before. The text
// tool finds a font and a keyboard layout, so that its edit mode starts.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gui/shell/status_bar.h"
#include "gui/text/font.h"
#include "gui/windows/desktop.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "image/documents/image_close.h"
#include "os/input_state.h"
#include "render/canvas/image_window_hooks.h"
#include "support/build_files.h"
#include "support/event_script.h"
#include "support/test_fonts.h"
#include "tools/dispatch/dispatch_hooks.h"
#include "tools/dispatch/tools_setup.h"
#include "tools/paint/paint_fixture.h"
#include "tools/text/text_edit_mode.h"

using tscreenpoint = std::pair<int32_t, int32_t>;

// A place off the picture where a tool takes a point; places that depend on where the picture and
// the windows lie are found when a case starts.
struct tmarkplace {
  const char* name;
  tscreenpoint (*where)(const tpixelrect& picture, const tpixelrect& tools, const tpixelrect& front);
};

inline const tmarkplace mark_places[] = {
    {"the menu bar's File", [](const tpixelrect&, const tpixelrect&, const tpixelrect&) { return tscreenpoint{18, 8}; }},
    {"the bottom row",
     [](const tpixelrect& p, const tpixelrect&, const tpixelrect&) { return tscreenpoint{(p.x1 + p.x2) / 2, 479}; }},
    {"the top-left corner", [](const tpixelrect&, const tpixelrect&, const tpixelrect&) { return tscreenpoint{0, 0}; }},
    {"the top-right corner", [](const tpixelrect&, const tpixelrect&, const tpixelrect&) { return tscreenpoint{639, 0}; }},
    {"the bottom-left corner", [](const tpixelrect&, const tpixelrect&, const tpixelrect&) { return tscreenpoint{0, 479}; }},
    {"the bottom-right corner",
     [](const tpixelrect&, const tpixelrect&, const tpixelrect&) { return tscreenpoint{639, 479}; }},
    {"the Tools window",
     [](const tpixelrect&, const tpixelrect& t, const tpixelrect&) { return tscreenpoint{(t.x1 + t.x2) / 2, 250}; }},
    {"the window over the picture",
     [](const tpixelrect&, const tpixelrect&, const tpixelrect& f) { return tscreenpoint{f.x2 - 10, (f.y1 + f.y2) / 2}; }},
};

// The points of a gesture on the screen: the first on the picture, the place off it, and two more
// on the picture for tools that take further points.
struct tgesture {
  tscreenpoint first, place, third, fourth;
};

// Scripts the rest of a gesture whose press at the first point the pump has taken.
using tgesturescript = void (*)(const tgesture& g);

// A look at the screen while the tool runs, placed in the script where the tool has drawn its marks
// for the point at the place: the pump's hook takes it instead of an event (ToolMarks).
constexpr uint8_t screen_look_marker = SDL_USEREVENT + 31;
inline void script_screen_look() {
  SDL_Event ev{};
  ev.type = screen_look_marker;
  script_event(ev);
}

// ---- Gestures shared by the tools ----

// Dragged from the first point to the place and released there.
inline void drag_and_release(const tgesture& g) {
  script_motion((g.first.first + g.place.first) / 2, (g.first.second + g.place.second) / 2);
  script_motion(g.place.first, g.place.second);
  script_screen_look();
  script_release(g.place.first, g.place.second);
}
// Dragged to the place, a right press there while the left button is held, then both let go.
inline void drag_and_right_press(const tgesture& g) {
  script_motion(g.place.first, g.place.second);
  script_screen_look();
  script_button(SDL_MOUSEBUTTONDOWN, g.place.first, g.place.second, SDL_BUTTON_RIGHT);
  script_button(SDL_MOUSEBUTTONUP, g.place.first, g.place.second, SDL_BUTTON_RIGHT);
  script_release(g.place.first, g.place.second);
}
// Released at the first point, a click at the place, and the pointer on to the third point, the
// screen looked at there.
inline void click_first_and_place(const tgesture& g) {
  script_release(g.first.first, g.first.second);
  script_motion(g.place.first, g.place.second);
  script_click(g.place.first, g.place.second);
  script_motion(g.third.first, g.third.second);
  script_screen_look();
}
// ... and a right click there.
inline void clicks_then_right_click(const tgesture& g) {
  click_first_and_place(g);
  script_click(g.third.first, g.third.second, SDL_BUTTON_RIGHT);
}
// ... and a click on the picture, then one a pixel off the first point, which closes the outline.
inline void clicks_then_close(const tgesture& g) {
  click_first_and_place(g);
  script_click(g.third.first, g.third.second);
  script_click(g.first.first + 1, g.first.second + 1);
}
// ... and two more clicks on the picture (the four points of a curve).
inline void four_clicks(const tgesture& g) {
  click_first_and_place(g);
  script_click(g.third.first, g.third.second);
  script_click(g.fourth.first, g.fourth.second);
}
// Dragged to the place and released there, then Esc (which ends the text tool's edit mode).
inline void drag_release_then_escape(const tgesture& g) {
  drag_and_release(g);
  script_key(SDLK_ESCAPE, 27);
}
// Released at the first point, the pointer moved to the place, then Esc.
inline void move_then_escape(const tgesture& g) {
  script_release(g.first.first, g.first.second);
  script_motion(g.place.first, g.place.second);
  script_screen_look();
  script_key(SDLK_ESCAPE, 27);
}

// The crop's rubber band dragged from the first point to the place, then its frame cancelled by a
// right click on the picture, or applied by a double click inside it (near the first point).
inline void crop_band_then_right_click(const tgesture& g) {
  drag_and_release(g);
  script_click(g.third.first, g.third.second, SDL_BUTTON_RIGHT);
}
inline void crop_band_then_double_click(const tgesture& g) {
  drag_and_release(g);
  const int32_t x = g.first.first + (g.place.first < g.first.first ? -5 : 5);
  const int32_t y = g.first.second + (g.place.second < g.first.second ? -5 : 5);
  script_motion(x, y);
  script_click(x, y);
  script_click(x, y);
}

class ToolMarks : public PaintTest {
 protected:
  int32_t image = 0, window = 0, bar = 0, tools = 0, front = 0;
  tpixelrect picture{}, tools_rect{}, front_rect{};

  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat"))) << "the Bezier markers' numbers are drawn";
    ASSERT_NO_FATAL_FAILURE(start_test_fonts(sans, mono)) << "the text tool edits only with a font";
    start_text_editing();
    tools_setup();
    // The program's hand-over gives the text tool its edit mode.
    textedit_hook = edit_textlayer;
    redraw_busy = 0;
    bar = create_window(0, 19, screen_w - 1, 41, "", wf_no_title | wf_fixed);
    tools = create_window(0, 36, 62, 420, "Tools", wf_tool | wf_no_title);
    infobar_window = bar;
    tools_rect = window_rect(tools);
    tablet_reader_hook = feed_and_repaint_bar;
  }
  void TearDown() override {
    infobar_window = 0;
    looking = nullptr;
    textedit_hook = nullptr;
    stop_text_editing();
    free_menu(text_style_menu);
    PaintTest::TearDown();
  }
  std::string sans, mono;

  // The pump's hook: the info bar repainted (through the back buffer, which empties the clip
  // stack), a look at the screen taken where the script asks for one, then the script fed.
  static bool feed_and_repaint_bar(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
    if (window_shown(infobar_window)) redraw_window(infobar_window);
    if (!SDL_PollEvent(nullptr) && !scripted_events.empty() && scripted_events.front().type == screen_look_marker) {
      scripted_events.pop_front();
      if (looking) looking->look_at_screen();
    }
    return feed_scripted_event(x, y, buttons, pressure);
  }

  // The case whose script looks at the screen, what it was before the gesture, rectangles its
  // look passes over (the Bezier markers' numbers, written past the picture's edge by design),
  // and what the look found. While the tool runs its marks may cover the whole picture rectangle,
  // also where a window lies over it; once it has ended they may not.
  inline static ToolMarks* looking = nullptr;
  const std::vector<uint32_t>* look_before = nullptr;
  std::vector<tpixelrect> look_passes_over;
  int32_t looked = 0, changed_while_running = 0;
  std::string where_while_running;
  void look_at_screen() {
    ++looked;
    std::vector<tpixelrect> ignored = look_passes_over;
    ignored.push_back(picture);
    changed_while_running = count_changes(*look_before, ignored, where_while_running);
  }

  // A fresh white image of 260 x 200 in its window and a tool window over the picture's right part,
  // the menu bar's and status bar's rows drawn, and the whole screen painted.
  void start_case() {
    if (front) close_window(front);
    if (image) {
      free_image(image);
      close_window(window);
      image = 0;
    }
    image = canvas_window_image(260, 200, window);
    ASSERT_NE(image, 0);
    picture = picture_screen_rect(window_table[window]);
    front = create_window(picture.x2 - 60, picture.y1 + 50, picture.x2 + 40, picture.y1 + 110, "Layers",
                          wf_tool | wf_no_title);
    front_rect = window_rect(front);
    fill_rect(0, 0, screen_w - 1, 18, pack_color(90, 140, 60));
    show_status_text("");
    redraw_desktop();
    flush_redraws();
  }

  // The screen as a case starts, and the windows then open.
  struct tscreenkept {
    std::vector<uint32_t> pixels;
    std::vector<int32_t> windows;
  };
  tscreenkept keep_screen() const {
    tscreenkept k;
    for (int32_t y = 0; y < screen_h; ++y)
      for (int32_t x = 0; x < screen_w; ++x) k.pixels.push_back(screen_pixel(x, y));
    for (int32_t i = 1; i <= max_windows; ++i)
      if (window_shown(i)) k.windows.push_back(i);
    return k;
  }
  // The windows shown now that were not when the screen was kept (a tool's dialog).
  static std::vector<int32_t> windows_opened(const tscreenkept& kept) {
    std::vector<int32_t> opened;
    for (int32_t i = 1; i <= max_windows; ++i)
      if (window_shown(i) && std::find(kept.windows.begin(), kept.windows.end(), i) == kept.windows.end())
        opened.push_back(i);
    return opened;
  }
  // How many pixels outside the picture differ from the ones kept (count_changes), and where the
  // first few lie; with window_changes, pixels inside the image window (where it was and where it
  // is) and inside the windows the tool opened count neither, since a tool that zooms, crops or
  // asks for a text changes those as it should.
  int32_t changed_since(const tscreenkept& kept, const tpixelrect& window_before, bool window_changes,
                        std::string& where) const {
    std::vector<tpixelrect> ignored;
    if (window_changes) {
      ignored.push_back(window_before);
      if (window_in_use(window)) ignored.push_back(window_rect(window));
      for (int32_t opened : windows_opened(kept)) ignored.push_back(window_rect(opened));
    }
    return count_changes(kept.pixels, ignored, where);
  }
  // The pixels outside the picture as it shows (not where a window lies over it) and outside the
  // rectangles that differ from the ones kept, and where the first few lie.
  int32_t count_changes(const std::vector<uint32_t>& kept, const std::vector<tpixelrect>& ignored, std::string& where) const {
    auto in = [](const tpixelrect& r, int32_t x, int32_t y) { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; };
    int32_t n = 0;
    for (int32_t y = 0; y < screen_h; ++y)
      for (int32_t x = 0; x < screen_w; ++x) {
        const bool inside = (in(picture, x, y) && window_at(x, y) == window) ||
                            std::any_of(ignored.begin(), ignored.end(), [&](const tpixelrect& r) { return in(r, x, y); });
        if (!inside && screen_pixel(x, y) != kept[static_cast<size_t>(y) * screen_w + x] && n++ < 6)
          where += " " + std::to_string(x) + "," + std::to_string(y);
      }
    return n;
  }
  // Closes what the tool left open, so that the next case starts from the same screen.
  static void close_opened(const tscreenkept& kept) {
    for (int32_t opened : windows_opened(kept)) close_window(opened);
  }

  // The gesture's points for the place: the first point a third into the picture, the others
  // across it.
  tgesture gesture_for(const tmarkplace& place) const {
    const int32_t w = picture.x2 - picture.x1, h = picture.y2 - picture.y1;
    return {{picture.x1 + w / 3, picture.y1 + h / 3},
            place.where(picture, tools_rect, front_rect),
            {picture.x1 + w / 2, picture.y1 + 2 * h / 3},
            {picture.x1 + w / 4, picture.y1 + 3 * h / 4}};
  }

  // Runs the gesture: the press at the first point taken by the pump and handed to the image
  // window's click dispatch, the rest of the script taken while the tool runs and after it.
  // The screen is looked at where the script asks, against before.
  void run_gesture(const tgesture& g, tgesturescript script, const tscreenkept& before) {
    looking = this;
    look_before = &before.pixels;
    looked = changed_while_running = 0;
    where_while_running.clear();
    press_now(g.first.first, g.first.second);
    script(g);
    click_window(window);
    while (!scripted_events.empty()) processmessages();
    while (key_pending()) read_key();
    looking = nullptr;
  }
};
