// The line editor with the system clipboard of a real X11 display: text copied from a field is
// read by another program (xclip) byte for byte in UTF-8, and text another program offers is
// pasted into a field, within the field's 255 bytes. Skipped without the test display.
#include <gtest/gtest.h>

#include <string>

#include "line_edit_fixture.h"
#include "os/clipboard.h"
#include "support/x11_test_session.h"

namespace {

constexpr int32_t clip_fx1 = 100, clip_fx2 = 300, clip_fy1 = 100, clip_fy2 = 114;

class LineEditClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_display().empty())
      GTEST_SKIP() << "no test display (scripts/test.sh starts one and exports GAVRO_TEST_DISPLAY)";
    std::string error;
    ASSERT_TRUE(open_x11_test_window(error)) << error;
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    use_screen_surface(screen);
    build_add_table();
    desktop_area = {0, 19, 639, 460};
    edit_background = pack_color(255, 255, 255);
    edit_color = pack_color(0, 0, 0);
    edit_selected = pack_color(50, 100, 200);
    load_edit_test_font(fonts);
    line_edit_setup();
    scripted_events.clear();
    tablet_reader_hook = feed_scripted_event;
  }
  void TearDown() override {
    tablet_reader_hook = nullptr;
    scripted_events.clear();
    if (screen) SDL_FreeSurface(screen);
    close_x11_test_window();
  }

  // Enters the field with a press, runs the events scripted so far, and gives the stored text.
  std::string edit(const std::string& start) {
    const std::deque<SDL_Event> script = scripted_events;
    scripted_events.clear();
    press_now(290, clip_fy1 + 4);
    script_release(290, clip_fy1 + 4);
    scripted_events.insert(scripted_events.end(), script.begin(), script.end());
    string255 text(start);
    edit_line(clip_fx1, clip_fx2, clip_fy1, clip_fy2, text, edit_color, edit_background, 0);
    EXPECT_TRUE(scripted_events.empty()) << "the edit ended before its script";
    return text.str();
  }

  std::string clipboard_by_xclip() {
    bool failed = false;
    std::string out = program_output({"xclip", "-selection", "clipboard", "-o"}, failed);
    EXPECT_FALSE(failed) << "xclip -o";
    return out;
  }

  // xclip takes the clipboard with the text; returns when the program has seen the change.
  void offer_by_xclip(const std::string& text, tchildprogram& xclip) {
    const std::string file = dir.file("offer-" + std::to_string(++offers));
    write_file_bytes(file, text);
    const int32_t before = clipboard_sequence();
    ASSERT_TRUE(start_program({"xclip", "-selection", "clipboard", "-i", file, "-quiet"}, false, xclip));
    ASSERT_TRUE(pump_until([&] { return clipboard_sequence() != before; }, 10000))
        << "xclip took the clipboard";
  }

  // Ends an xclip that owns the clipboard and waits until its leaving has been seen, so that it
  // is not taken for the next offer.
  void end_offer(tchildprogram& xclip) {
    const unsigned long owner = clipboard_owner();
    stop_program(xclip);
    EXPECT_TRUE(pump_until([&] { return clipboard_owner() != owner; }, 5000));
    pump_until([] { return false; }, 200);
  }

  SDL_Surface* screen = nullptr;
  ttempdir fonts, dir;
  int offers = 0;
};

TEST_F(LineEditClipboard, CopiedTextReachesAnotherProgramByteForByte) {
  const std::string text = "Gr\xc3\xbc\xc3\x9f" "e \xe4\xb8\x96\xe7\x95\x8c";
  script_key('c', 3, KMOD_LCTRL);  // the whole text is selected on entry
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit(text), text);
  EXPECT_EQ(clipboard_by_xclip(), text);

  // Two characters selected backwards from the end, copied with Ctrl+Insert.
  script_key(SDLK_END);
  script_key(SDLK_LEFT, 0, KMOD_LSHIFT);
  script_key(SDLK_LEFT, 0, KMOD_LSHIFT);
  script_key(SDLK_INSERT, 0, KMOD_LCTRL);
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit(text), text);
  EXPECT_EQ(clipboard_by_xclip(), "\xe4\xb8\x96\xe7\x95\x8c");

  // Cut takes the selection out of the field.
  script_key(SDLK_HOME);
  script_key(SDLK_RIGHT, 0, KMOD_LSHIFT);
  script_key(SDLK_RIGHT, 0, KMOD_LSHIFT);
  script_key('x', 24, KMOD_LCTRL);
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit(text), "\xc3\xbc\xc3\x9f" "e \xe4\xb8\x96\xe7\x95\x8c");
  EXPECT_EQ(clipboard_by_xclip(), "Gr");
}

TEST_F(LineEditClipboard, TextOfAnotherProgramIsPastedWithinTheFieldsLength) {
  tchildprogram xclip;
  offer_by_xclip("pasted \xc3\xbc", xclip);
  script_key('v', 22, KMOD_LCTRL);  // replaces the selection made on entry
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("abc"), "pasted \xc3\xbc");

  script_key(SDLK_HOME);
  script_key(SDLK_INSERT, 0, KMOD_LSHIFT);
  script_key(SDLK_RETURN, 13);
  EXPECT_EQ(edit("abc"), "pasted \xc3\xbc" "abc");
  end_offer(xclip);

  tchildprogram ten;
  offer_by_xclip("0123456789", ten);
  script_key(SDLK_END);
  script_key('v', 22, KMOD_LCTRL);
  script_key(SDLK_RETURN, 13);
  const std::string full = edit(std::string(250, 'a'));
  EXPECT_EQ(full.size(), 255u);
  EXPECT_EQ(full.substr(250), "01234");
  end_offer(ten);
}

}  // namespace
