// Fonts shown in menus: the family item's thumbnail, name and style list, and the sample bubble's
// place on the screen and its taking away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resources/fonts.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/screen.h"
#include "support/screenshot.h"
#include "os/event_pump.h"
#include "text_fixture.h"
#include "tools/text/font_previews.h"
#include "../paint/paint_fixture.h"

namespace {

// The tests paint font menu items and the sample bubble straight onto the test screen, then read
// pixels back to see what was drawn. SetUp adds one made-up family to the installed test fonts and
// builds a two-item menu naming it and a family that is not there. The painter and the bubble both
// take that menu with an item number. Calls that wait for the pointer get their events from a
// queue filled beforehand, through a reader hook.
class FontPreviews : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be tested
    // here before going on.
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(start_test_fonts(sans, mono));
    // A family with many styles and a thumbnail of a grey ramp.
    tfontfamily many;
    many.name = "Zeta Many";
    // Nine names of six characters and eight commas make 62 characters, enough to pass the 59 the
    // style list keeps.
    for (int32_t i = 0; i < 9; ++i) {
      tfontstyle s;
      s.style = "Style" + std::to_string(i);
      s.file = sans;
      many.faces.push_back(s);
    }
    // 704 bytes are 22 rows of 32 grey pixels. A pixel's value is its column times 8, up to 248,
    // so every row is alike.
    many.preview.resize(704);
    for (size_t i = 0; i < 704; ++i) many.preview[i] = static_cast<uint8_t>(i % 32 * 8);
    font_families.push_back(many);
    // The count is a variable of its own and has to follow the push_back.
    font_family_count = static_cast<int32_t>(font_families.size());
    new_menu_base(26000);
    // Items are numbered from 1: the tests pass 1 for this family and 2 for the one not installed.
    add_menu_item("Zeta Many", 0);
    add_menu_item("Not Installed", 0);
    menu = get_current_menu();
    font_letter_menus[26] = menu;
  }
  void TearDown() override {
    // The table entry is cleared before the menu it points to is freed.
    font_letter_menus[26] = nullptr;
    free_menu(menu);
    free_menu(text_style_menu);
    PaintTest::TearDown();
  }
  std::string sans, mono;
  tmenurecord* menu = nullptr;
};

TEST_F(FontPreviews, TheStyleListIsJoinedByCommasAndCutTo59Characters) {
  EXPECT_EQ(font_style_list("DejaVu Sans"), "Book");
  const std::string many = font_style_list("Zeta Many");
  // Eight names with their commas take 56 characters, so the cut leaves "Sty" of the ninth.
  EXPECT_EQ(many.size(), 59u);
  EXPECT_EQ(many.substr(0, 14), "Style0,Style1,");
  EXPECT_EQ(font_style_list("Not Installed"), "");
}

TEST_F(FontPreviews, AWideItemShowsTheThumbnailAndAnUnknownFamilyNothing) {
  fill_rect(0, 0, 639, 479, 0x112233);
  fontmenu_paint_item(menu, 1, 100, 100, 300, 125);
  // After the one-pixel shrink: the outline at 102, thumbnail pixel (c, r) at (103 + c, 103 + r).
  EXPECT_EQ(surface_pixel(screen, 102, 110), static_cast<uint32_t>(text_color));
  // The right side of the outline: 103 plus the 32 thumbnail columns.
  EXPECT_EQ(surface_pixel(screen, 135, 110), static_cast<uint32_t>(text_color));
  for (int32_t c : {0, 5, 31})
    EXPECT_EQ(surface_pixel(screen, 103 + c, 110), static_cast<uint32_t>(pack_color(c * 8, c * 8, c * 8))) << c;
  // A narrow item has no thumbnail.
  fill_rect(0, 0, 639, 479, 0x112233);
  fontmenu_paint_item(menu, 1, 100, 100, 200, 125);
  EXPECT_EQ(surface_pixel(screen, 102, 110), 0x112233u);

  fill_rect(0, 0, 639, 479, 0x112233);
  fontmenu_paint_item(menu, 2, 100, 130, 300, 155);
  // ASSERT ends the test at the first changed pixel instead of reporting up to 5226 of them.
  for (int32_t x = 100; x <= 300; ++x)
    for (int32_t y = 130; y <= 155; ++y) ASSERT_EQ(surface_pixel(screen, x, y), 0x112233u) << x << "," << y;
}

// The box is 10 wider and 10 higher than the sample and starts 16 below the pointer: 100 + 200 +
// 10 = 310 across, 40 + 16 = 56 and 56 + 30 + 10 = 96 down. At pointer 500 it is pushed left to
// end at the right margin; a sample 900 wide is held to both margins.
TEST_F(FontPreviews, TheBubbleStaysTenPixelsFromTheScreenEdges) {
  struct tcase {
    int32_t pointer_x, width, x1, x2;
  };
  const int32_t right = screen_width - 10;
  for (const tcase c : {tcase{100, 200, 100, 310}, tcase{500, 200, right - 210, right}, tcase{50, 900, 10, right}}) {
    int32_t x1, y1, x2, y2;
    fontpreview_box(c.pointer_x, 40, c.width, 30, x1, y1, x2, y2);
    EXPECT_EQ(x1, c.x1) << c.pointer_x;
    EXPECT_EQ(x2, c.x2) << c.pointer_x;
    EXPECT_EQ(y1, 56);
    EXPECT_EQ(y2, 96);
  }
}

// Pixels of the bubble's area that differ from the background, counted once while it waits.
int32_t drawn_while_waiting = -1;
// The hook is a plain function and cannot reach the fixture's screen, so the test leaves the
// pointer here.
SDL_Surface* counted_screen = nullptr;
bool count_then_feed(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
  // -1 means not counted yet. The count comes before the event is fed, while the bubble still
  // stands, and later calls leave it alone. Row 216 is the bubble's top for a pointer at 200.
  if (drawn_while_waiting < 0) {
    drawn_while_waiting = 0;
    for (int32_t py = 216; py < 300; ++py)
      for (int32_t px = 200; px < 500; ++px) drawn_while_waiting += surface_pixel(counted_screen, px, py) != 0x112233u;
  }
  return feed_scripted_event(x, y, buttons, pressure);
}

TEST_F(FontPreviews, TheBubbleShowsTheSampleUntilThePointerMovesThenPutsTheScreenBack) {
  fill_rect(0, 0, 639, 479, 0x112233);
  // This motion is used up before the popup starts, so the pointer already rests at (200, 200) and
  // only the next motion counts as a move.
  script_motion(200, 200);
  while (!scripted_events.empty()) processmessages();
  std::vector<uint32_t> before;
  for (int32_t y = 200; y < 300; ++y)
    for (int32_t x = 200; x < 500; ++x) before.push_back(surface_pixel(screen, x, y));
  drawn_while_waiting = -1;
  counted_screen = screen;
  tablet_reader_hook = count_then_feed;
  // Queued before the call, because the popup does not return until the pointer moves.
  script_motion(201, 200);
  fontpreview_popup(1, menu);
  tablet_reader_hook = feed_scripted_event;
  EXPECT_GT(drawn_while_waiting, 100) << "the bubble was shown while it waited";
  std::vector<uint32_t> after;
  for (int32_t y = 200; y < 300; ++y)
    for (int32_t x = 200; x < 500; ++x) after.push_back(surface_pixel(screen, x, y));
  EXPECT_EQ(after, before) << "the screen under the bubble is back";
  // No motion is queued any more, so a call that waited here would have nothing to end it.
  fontpreview_popup(1, nullptr);  // not a family list: nothing, no wait
  fontpreview_popup(2, menu);     // a family not installed: nothing, no wait
}

}  // namespace
