// The character map: the grid's scroll range by glyph count, the collected text's limits, the
// window painting the current font's glyphs, double clicks collecting characters, the enlarged
// view never leaving the face turned, and closing handing the text to the clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/config/settings_tools.h"
#include "gui/windows/redraw.h"
#include "support/window_objects.h"
#include "text_fixture.h"
#include "tools/text/character_map.h"
#include "tools/text/text_edit_mode.h"
#include "../paint/paint_fixture.h"

namespace {

TEST(CharacterMapRange, TheScrollMaximumCountsTheRowsBeyondTheFourteenShown) {
  struct tcase {
    int64_t glyphs;
    int32_t maximum;
  };
  for (const tcase c : {tcase{224, 0}, tcase{225, 1}, tcase{240, 1}, tcase{241, 2}, tcase{100, -6}, tcase{0, -14}})
    EXPECT_EQ(charmap_scroll_maximum(c.glyphs), c.maximum) << c.glyphs;
}

TEST(CharacterMapRange, TheCollectedTextTakesWholeCharactersUpTo255BytesAndNoZero) {
  string255 text(std::string(253, 'a'));
  charmap_append(text, 0);
  EXPECT_EQ(text.size(), 253u);
  charmap_append(text, 0x20AC);  // three bytes: would pass 255
  EXPECT_EQ(text.size(), 253u);
  charmap_append(text, 0x00E9);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.str().substr(253), "\xC3\xA9");
  charmap_append(text, 'b');
  EXPECT_EQ(text.size(), 255u);
}

// The transforms the face was given, in order (nil matrix as the identity).
std::vector<bool> turned_calls;
tfreetypetable real_table{};
void recording_set_transform(FT_Face face, FT_Matrix* m, FT_Vector* v) {
  turned_calls.push_back(m != nullptr && !(m->xx == 65536 && m->yy == 65536 && m->xy == 0 && m->yx == 0));
  real_table.FT_Set_Transform(face, m, v);
}

class CharacterMap : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(start_test_fonts(sans, mono));
    text_font = "DejaVu Sans";
    text_style = 1;
    redraw_busy = 0;
  }
  void TearDown() override {
    if (charmap_window != 0) charmap_close();
    freetype_table.FT_Set_Transform = real_table.FT_Set_Transform ? real_table.FT_Set_Transform : freetype_table.FT_Set_Transform;
    free_menu(text_style_menu);
    PaintTest::TearDown();
  }
  // The screen point inside the grid cell of the glyph (first row shown).
  void cell_point(int32_t glyph, int32_t& x, int32_t& y) const {
    const twinrecord& w = window_table[charmap_window];
    x = w.x1 + 3 + 7 + (glyph % 16) * 16 + 8;
    y = w.y1 + 18 + 54 + (glyph / 16) * 16 + 8;
  }
  std::string sans, mono;
};

TEST_F(CharacterMap, DoubleClicksCollectTheGlyphsCharactersAndThePreviewLeavesTheFaceUnturned) {
  charactermap();
  ASSERT_NE(charmap_window, 0);
  flush_redraws();
  EXPECT_GT(charmap_scroll_max, 0) << "DejaVu Sans has thousands of glyphs";
  EXPECT_TRUE(take_messages().empty());
  // Glyph 36 of DejaVu Sans is the letter A; its code is found back.
  EXPECT_EQ(charmap_glyph_to_code(36), 'A');
  int32_t x = 0, y = 0;
  cell_point(36, x, y);
  for (int32_t i = 0; i < 2; ++i) {
    press_now(x, y);
    script_release(x, y);
    click_window(charmap_window);
    while (!scripted_events.empty()) processmessages();
  }
  EXPECT_EQ(charmap_selected, 36);
  EXPECT_EQ(charmap_insert_text.str(), "A");

  // The enlarged view turned by 45 degrees, then the grid: the face ends every paint unturned.
  real_table = freetype_table;
  freetype_table.FT_Set_Transform = recording_set_transform;
  turned_calls.clear();
  charmap_preview_angle = 45;
  redraw_window(charmap_window);
  flush_redraws();
  ASSERT_FALSE(turned_calls.empty());
  EXPECT_TRUE(turned_calls.front());
  EXPECT_FALSE(turned_calls.back());
}

TEST_F(CharacterMap, TheWheelKeysStayWithinTheScrollRange) {
  charactermapcombo();
  ASSERT_NE(charmap_window, 0);
  flush_redraws();
  charmap_keys(charmap_window, -1);
  EXPECT_EQ(charmap_scroll, 0);
  charmap_keys(charmap_window, -2);
  EXPECT_EQ(charmap_scroll, 1);
  charmap_scroll_max = -6;  // a face of 100 glyphs
  charmap_scroll = 0;
  charmap_keys(charmap_window, -2);
  EXPECT_EQ(charmap_scroll, 0);
}

// The style list of both forms of the window reads the style menu where it is kept, so the list
// that the font fields' change builds anew while the window is open (a paint of the tool options
// builds it) is the one shown, never the record freed by that.
TEST_F(CharacterMap, TheStyleListShowsTheStyleMenuBuiltAnewWhileTheWindowIsOpen) {
  for (void (*open)() : {charactermap, charactermapcombo}) {
    font_family_changed();
    open();
    ASSERT_NE(charmap_window, 0);
    const std::vector<tobject> lists = objects_of_type(charmap_window, ot_dropdown);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].flags & df_menu_variable);
    void* stored = nullptr;
    std::memcpy(&stored, lists[0].payload, sizeof stored);
    EXPECT_EQ(stored, static_cast<void*>(&text_style_menu));
    text_font = "No such family";
    font_family_changed();
    redraw_window(charmap_window);
    charmap_close();
    text_font = "DejaVu Sans";
  }
}

TEST_F(CharacterMap, AFontThatCannotBeOpenedIsReportedAndTheWindowStays) {
  text_font = "No Such Family";
  charactermap();
  flush_redraws();
  const std::vector<std::string> said = take_messages();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().rfind("Error loading font No Such Family Book;from: ", 0), 0u) << said.back();
  EXPECT_NE(charmap_window, 0);
}

}  // namespace
