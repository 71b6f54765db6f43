// Selection by colour range: the value falls off with the distance (F 15, d 5 gives 170), the first
// picked colour decides, each mode's rule (Add keeps a byte whose value is 0), and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layers/colorrange.h"
#include "selection_fixture.h"

namespace {

// Picks colours into a global list, asks matchcolor() how strongly a grey belongs to it, then runs
// apply_colorrange() on a one-row image and compares the selection bytes. apply_colorrange() takes
// no arguments: colours, fuzziness, mode and image all travel through globals, so SetUp puts the
// list, fuzziness and mode back before each test. greys() must run before apply_colorrange(),
// because it renders the pixels it writes and stores the image in colorrange_image.
class ColorRange : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    colorrange_count = 0;
    colorrange_fuzziness = 15;
    colorrange_mode = 1;
    redraw_busy = -1;
  }
  // A rendered 8-bit RGB image whose one row holds these greys.
  int32_t greys(const tbytes& values) {
    const int32_t w = static_cast<int32_t>(values.size());
    const int32_t image = rgb_image(w, 1, {0});
    tbytes p;
    for (uint8_t v : values) p.insert(p.end(), {v, v, v, 0});
    write_plane(image_layer(image, 1)->pixels, p);
    rendered(image);
    colorrange_image = image;
    return image;
  }
};

}  // namespace

TEST_F(ColorRange, TheValueFallsOffWithTheDistanceFromTheFirstMatchingColour) {
  ASSERT_TRUE(colorrange_add(100, 100, 100));
  EXPECT_FALSE(colorrange_add(100, 100, 100)) << "no colour twice";
  uint8_t v = 0;
  ASSERT_TRUE(matchcolor(105, 105, 105, v));
  EXPECT_EQ(v, 170) << "255 - round(17 x 5)";
  ASSERT_TRUE(matchcolor(115, 115, 115, v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(matchcolor(116, 116, 116, v));
  ASSERT_TRUE(colorrange_add(112, 112, 112));
  // 110 lies within 15 of both entries. Entry 100 gives d 10 and 255 - 170 = 85, while the nearer
  // 112 would give d 2 and 255 - 34 = 221, so 85 shows that list order wins over closeness.
  ASSERT_TRUE(matchcolor(110, 110, 110, v));
  EXPECT_EQ(v, 255 - 170) << "the first picked colour decides: d 10";
  colorrange_fuzziness = 0;
  ASSERT_TRUE(matchcolor(112, 112, 112, v));
  EXPECT_EQ(v, 255);
  EXPECT_TRUE(colorrange_match(110, 112, 112)) << "a summed difference of 2 is distance 0";
  EXPECT_FALSE(colorrange_match(109, 112, 112));
  for (int32_t i = 0; i < 300; ++i) colorrange_add(uint8_t(i), uint8_t(i / 256), 7);
  EXPECT_EQ(colorrange_count, colorrange_max_colors);
}

TEST_F(ColorRange, EachModeCombinesWithTheSelectionByItsRule) {
  colorrange_add(100, 100, 100);
  const tbytes row{100, 105, 115, 200};
  struct tcase {
    int32_t mode;
    tbytes before, after;
  };
  // Grey 115 has d 15, so it matches with value 0, and 200 does not match. Mode 3 still clears the
  // byte at 115 and mode 4 still turns it from 0 to 255, so matching decides there, not the value.
  // In modes 2 to 4 the unmatched last byte stays 9.
  for (const tcase& c : {tcase{1, {9, 9, 9, 9}, {255, 170, 0, 0}},
                         tcase{2, {9, 100, 200, 9}, {255, 255, 200, 9}},
                         tcase{3, {9, 9, 9, 9}, {0, 0, 0, 9}},
                         tcase{4, {0, 9, 0, 9}, {255, 0, 255, 9}}}) {
    SCOPED_TRACE(c.mode);
    const int32_t image = greys(row);
    set_selection(image, 0, 0, 4, 1, c.before);
    colorrange_mode = c.mode;
    apply_colorrange();
    EXPECT_EQ(selection_bytes(image), c.after);
    EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_selection});
    undo(image);
    EXPECT_EQ(selection_bytes(image), c.before);
  }
}

TEST_F(ColorRange, WithoutColoursOrWithoutASelectionToJoinNothingChanges) {
  const int32_t image = greys({1, 2});
  apply_colorrange();
  colorrange_add(1, 1, 1);
  colorrange_mode = 2;
  apply_colorrange();
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"Cannot create selection, no colors were selected.",
                                                       "Before you can apply this you must create a selection."}));
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_FALSE(image_table[image].has_selection);
  colorrange_mode = 1;
  apply_colorrange();
  EXPECT_EQ(selection_bytes(image), (tbytes{255, 238}));
}
