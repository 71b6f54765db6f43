// The brush library: shapes from size, hardness, distortion and angle; "brush.def" lines and the
// animated brushes; selection, size and hardness steps, "New", saving and the pointer outline.
#include <gtest/gtest.h>

#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/brushes.h"
#include "app/resources/patterns.h"
#include "app/resources/resource_fixture.h"
#include "app/ui/message.h"
#include "gui/controls/object_fixture.h"
#include "image/kernels/ellipse_mask.h"
#include "image/records/images.h"

namespace {

struct tsize {
  int32_t width, height;
};

// Drops the pixels and keeps the two sides, which make_brush_shape returns through its last two
// arguments. The 0 before them means no pattern texture; a pattern is chosen by an index from 1.
tsize shape_size(int32_t size, int32_t hardness, int32_t distortion, int32_t angle, int32_t kind) {
  tsize s{};
  make_brush_shape(size, hardness, distortion, angle, kind, 0, s.width, s.height);
  return s;
}

class Brushes : public ResourceFolders {
 protected:
  // The library's state is global and outlives a test, so each test starts with brush 1 active and
  // the preview on (-1). The outline test, for one, leaves the preview at 0.
  void SetUp() override {
    ResourceFolders::SetUp();
    active_brush = 1;
    brush_preview = -1;
  }
  void write_brushes(const std::string& text) { write_file_bytes(in(folder_brushes, brush_file_name), text); }
};

}  // namespace

TEST(BrushShape, SizeOneIsOneFullPixelWhateverTheHardness) {
  for (int32_t hardness : {0, 128, 255}) {
    int32_t w = 0, h = 0;
    EXPECT_EQ(make_brush_shape(1, hardness, 1, 0, brush_shape_circle, 0, w, h), std::vector<uint8_t>{255});
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
  }
}

TEST(BrushShape, HardnessWidensTheShapeByTheBlursReach) {
  // The blur adds the same margin on both sides: 32 at hardness 128 gains 18 a side and gives 68,
  // 300 at hardness 0 gains 38 a side and gives 376. Hardness 254 still adds one pixel a side, 255
  // adds none.
  const struct {
    int32_t size, hardness, side;
  } cases[] = {{32, 128, 68}, {300, 0, 376}, {32, 254, 34}, {32, 255, 32}, {10, 240, 12}};
  for (const auto& c : cases) {
    const tsize s = shape_size(c.size, c.hardness, 1, 0, brush_shape_circle);
    EXPECT_EQ(s.width, c.side) << c.size << " at hardness " << c.hardness;
    EXPECT_EQ(s.height, c.side) << c.size << " at hardness " << c.hardness;
  }
  int32_t w = 0, h = 0;
  // The 16 passed to ellipse_mask is not the radius: the 5-pixel mask below takes the same value.
  EXPECT_EQ(make_brush_shape(32, 255, 1, 0, brush_shape_circle, 0, w, h), ellipse_mask(32, 32, 16))
      << "a hard circle is the ellipse itself";
  EXPECT_EQ(make_brush_shape(5, 255, 1, 0, brush_shape_rectangle, 0, w, h), std::vector<uint8_t>(25, 255));
  EXPECT_EQ(make_brush_shape(5, 255, 1, 0, 7, 0, w, h), ellipse_mask(5, 5, 16)) << "an unknown kind is a circle";
}

TEST(BrushShape, HardnessTwoFiftyFourKeepsTheShapeInsideAOnePixelBorder) {
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> shape = make_brush_shape(4, 254, 1, 0, brush_shape_rectangle, 0, w, h);
  ASSERT_EQ(w, 6);
  ASSERT_EQ(h, 6);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      // The 4-pixel square sits at 1 to 4 on both axes of the 6 x 6 result. Its edge is not
      // softened: each byte is either 255 or 0.
      const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
      EXPECT_EQ(shape[static_cast<size_t>(y * 6 + x)], inside ? 255 : 0) << x << "," << y;
    }
}

TEST(BrushShape, DistortionSqueezesTheWidthAndKeepsAColumn) {
  // Distortion 0 must act like 1 and leave the width alone, since brushes made by "New" carry 0.
  EXPECT_EQ(shape_size(10, 255, 0, 0, brush_shape_rectangle).width, 10);
  EXPECT_EQ(shape_size(10, 255, 1, 0, brush_shape_rectangle).width, 10);
  // 200 / 100 gives 2 here, but the distortion is not the plain divisor over its whole range: at
  // 61 a width of 10 becomes 4, as the next test shows.
  EXPECT_EQ(shape_size(200, 255, 100, 0, brush_shape_rectangle).width, 2);
  const tsize squeezed = shape_size(10, 255, 100, 0, brush_shape_rectangle);
  EXPECT_EQ(squeezed.width, 1) << "round(10 / 100) is 0, but a column stays";
  EXPECT_EQ(squeezed.height, 10);
}

TEST(BrushShape, AngleNinetyTurnsTheShape) {
  // Distortion 61 squeezes a 10-pixel square to 4 x 10; a quarter turn makes it 10 x 4, and the
  // other way round.
  const tsize upright = shape_size(10, 255, 61, 0, brush_shape_rectangle);
  EXPECT_EQ(upright.width, 4);
  EXPECT_EQ(upright.height, 10);
  const tsize turned = shape_size(10, 255, 61, 90, brush_shape_rectangle);
  EXPECT_EQ(turned.width, 10);
  EXPECT_EQ(turned.height, 4);
  // The blurred circle has a side of 376, and its whole square is turned, not just the round part:
  // 376 times the square root of 2 is 531.7, cut to 531.
  const tsize diagonal = shape_size(300, 0, 1, 45, brush_shape_circle);
  EXPECT_EQ(diagonal.width, 531);
  EXPECT_EQ(diagonal.height, 531);
}

TEST(BrushShape, TextureTakesThePatternsMeanOff) {
  // The pattern is put into the global table by hand, so pattern_count has to be set along with
  // it.
  pattern_table.clear();
  tpatternrecord p;
  p.width = 2;
  p.height = 1;
  p.pixels = {30, 30, 30, 255, 255, 255};  // mean 30, then 255
  pattern_table.push_back(std::move(p));
  pattern_count = 1;
  int32_t w = 0, h = 0;
  // Texture 1 is the first entry of pattern_table. Hardness 255 keeps the result at 4 x 4, so an
  // index below 4 is also the column of the top row.
  const std::vector<uint8_t> shape = make_brush_shape(4, 255, 1, 0, brush_shape_rectangle, 1, w, h);
  ASSERT_EQ(shape.size(), 16u);
  // Full coverage less the pattern's mean: 255 - 30 is 225 and 255 - 255 is 0. The 2 x 1 pattern
  // repeats across and down, so index 2 equals index 0, and index 5 (row 1, column 1) equals index
  // 1.
  EXPECT_EQ(shape[0], 225);
  EXPECT_EQ(shape[1], 0);
  EXPECT_EQ(shape[2], 225);
  EXPECT_EQ(shape[5], 0);
}

TEST(BrushLines, FieldsRunOutIntoTheLastOne) {
  tbrushline line{};
  ASSERT_TRUE(parse_brush_line("A;5", line));
  EXPECT_EQ(line.name.view(), "A");
  // When a line has too few fields, its last one stands for all that are missing, so the single 5
  // fills all six numbers.
  for (int32_t v : line.numbers) EXPECT_EQ(v, 5);
  ASSERT_TRUE(parse_brush_line("Round;40;200;3;15;4;2", line));
  EXPECT_EQ(line.name.view(), "Round");
  const int32_t expected[6] = {40, 200, 3, 15, 4, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(line.numbers[i], expected[i]);
  ASSERT_TRUE(parse_brush_line("A very long brush name;x;7", line));
  EXPECT_EQ(line.name.view(), "A very long bru") << "names keep 15 characters";
  EXPECT_EQ(line.numbers[0], 0) << "a number that does not read is 0";
  // The 7 is the second number of the line and runs on through the sixth.
  EXPECT_EQ(line.numbers[5], 7);
  // Empty lines and lines that begin with a semicolon give no brush, even when the rest would
  // parse as a full record.
  EXPECT_FALSE(parse_brush_line("", line));
  EXPECT_FALSE(parse_brush_line(";Round;1;2;3;4;5;1", line));
}

TEST_F(Brushes, BrushFileLoadsWithinThePopUpRanges) {
  // The first three lines must be skipped without taking up an index. "A" tests the repeated last
  // field, "Big" the limits at both ends.
  write_brushes(";\r\n; comment\r\n\r\nA;5\r\nBig;900;-4;0;720;99;2\r\n");
  init_brushes();
  ASSERT_EQ(brush_count, 2);
  const tbrushrecord& a = brush_at(1);
  EXPECT_EQ(a.name.view(), "A");
  EXPECT_EQ(a.size, 5);
  EXPECT_EQ(a.hardness, 5);
  EXPECT_EQ(a.distortion, 5);
  EXPECT_EQ(a.angle, 5);
  EXPECT_EQ(a.spacing, 5);
  EXPECT_EQ(a.shape_kind, brush_shape_circle) << "shape 5 is unknown: a circle";
  EXPECT_NE(a.pixels, nullptr) << "shapes are built at load";
  const tbrushrecord& big = brush_at(2);
  EXPECT_EQ(big.size, 300);
  EXPECT_EQ(big.hardness, 0);
  EXPECT_EQ(big.distortion, 1);
  // The angle is clamped like the other fields, not wrapped: 720 taken round the circle would give
  // 0.
  EXPECT_EQ(big.angle, 359);
  EXPECT_EQ(big.spacing, 30);
  EXPECT_EQ(big.shape_kind, brush_shape_rectangle);
  EXPECT_EQ(active_brush, 1);
  EXPECT_EQ(brush_spacing, 5) << "the selected brush's spacing goes to the tools";
  EXPECT_EQ(edit_brush_size, 5);
}

TEST_F(Brushes, AnimatedBrushesFollowTheBrushFileAndOnlyWithIt) {
  // The files are written in the order b, a, but a.gba must come out first, as brush 2: the order
  // goes by file name.
  write_file_bytes(in(folder_brushes, "b.gba"), gba_file(3, 2, 2, 8, "Grey brush with a long name"));
  write_file_bytes(in(folder_brushes, "a.gba"), gba_file(2, 2, 1, 32, "Colour", 9));
  write_file_bytes(in(folder_brushes, "c.gba"), "Gav32_AnimBrush");
  init_brushes();
  EXPECT_EQ(brush_count, 0) << "without brush.def no animated brush is read";
  EXPECT_EQ(active_brush, 0);

  write_brushes("Round;10;255;1;0;3;1\r\n");
  init_brushes();
  ASSERT_EQ(brush_count, 3) << "the cut file is skipped";
  const tbrushrecord& colour = brush_at(2);
  EXPECT_EQ(colour.name.view(), "Colour");
  EXPECT_TRUE(colour.animated && colour.fixed && colour.colour);
  EXPECT_EQ(colour.spacing, 9);
  EXPECT_EQ(colour.appearance, 2);
  const tbrushrecord& grey = brush_at(3);
  EXPECT_EQ(grey.name.view(), "Grey brush with");
  EXPECT_FALSE(grey.colour);
  EXPECT_EQ(grey.width, 3);
  EXPECT_EQ(grey.height, 2);
  ASSERT_EQ(grey.frame_count, 2);
  // The brush's pixels point into its first frame and are no copy, so replacing or resizing that
  // frame's vector would leave the pointer dangling.
  EXPECT_EQ(grey.pixels, grey.frames[0].data());
  // A grey frame holds one byte a pixel: 3 x 2 makes 6.
  EXPECT_EQ(grey.frames[1], std::vector<uint8_t>(6, 2));
  EXPECT_EQ(grey.paint_frame, 1);
  EXPECT_EQ(grey.preview_frame, 1);
}

TEST_F(Brushes, ActiveBrushIsClampedAndSelectionIgnoresOtherIndexes) {
  write_brushes("One;10;255;1;0;3;1\r\nTwo;20;255;1;0;4;1\r\n");
  active_brush = 7;
  init_brushes();
  EXPECT_EQ(active_brush, 2);
  EXPECT_EQ(brush_spacing, 4);
  // Valid indexes run from 1 to brush_count. Both 0 and 3 must be ignored rather than clamped: a
  // clamped 0 would have selected brush 1.
  select_brush(0);
  select_brush(3);
  EXPECT_EQ(active_brush, 2);
  select_brush(1);
  EXPECT_EQ(active_brush, 1);
  EXPECT_EQ(edit_brush_size, 10);
}

TEST_F(Brushes, StepsClampAndLeaveFixedBrushesAlone) {
  write_brushes("Small;3;250;1;0;3;1\r\n");
  write_file_bytes(in(folder_brushes, "a.gba"), gba_file(2, 2, 1, 8, "Fixed"));
  init_brushes();
  // 3 - 5 is -2, which is clamped to 1.
  brush_size_step(-5);
  EXPECT_EQ(brush_at(1).size, 1);
  EXPECT_EQ(edit_brush_size, 1);
  EXPECT_EQ(brush_at(1).width, 1) << "rebuilt: size 1 is one pixel, never blurred";
  set_brush_size(1000, false);
  EXPECT_EQ(brush_at(1).size, 300);
  brush_hardness_step(10);
  EXPECT_EQ(brush_at(1).hardness, 255);
  // At hardness 255 there is no blur margin, so the width equals the size; a shape left over from
  // hardness 250 would not show the change.
  EXPECT_EQ(brush_at(1).width, 300) << "the shape follows at once";
  brush_hardness_step(-300);
  EXPECT_EQ(brush_at(1).hardness, 0);

  select_brush(2);
  brush_size_step(5);
  brush_hardness_step(5);
  // A fixed brush has its shape from its file. Its size and hardness stay 0, and its width stays
  // the 2 read from there.
  EXPECT_EQ(brush_at(2).size, 0);
  EXPECT_EQ(brush_at(2).hardness, 0);
  EXPECT_EQ(brush_at(2).width, 2);
}

TEST_F(Brushes, NewBrushGoesAfterTheLastOrdinaryOne) {
  // An empty "brush.def" still counts as present, so the animated brush is read although there is
  // no ordinary one.
  write_brushes("");
  write_file_bytes(in(folder_brushes, "a.gba"), gba_file(2, 2, 1, 8, "Anim"));
  init_brushes();
  ASSERT_EQ(brush_count, 1);
  new_brush();
  ASSERT_EQ(brush_count, 2);
  // The number in the name is the brush count after the insertion, animated brushes included, not
  // the new brush's index. The new brush takes index 1 and moves "Anim" to 2.
  EXPECT_EQ(brush_at(1).name.view(), "Custom 2");
  EXPECT_EQ(brush_at(2).name.view(), "Anim");
  EXPECT_EQ(active_brush, 1);
  EXPECT_EQ(brush_at(1).size, 32);
  EXPECT_EQ(brush_at(1).hardness, 128);
  EXPECT_EQ(brush_at(1).spacing, 3);
  EXPECT_EQ(brush_at(1).width, 68) << "selected, so its shape is built";
  EXPECT_EQ(brushes_modified, -1);
  new_brush();
  EXPECT_EQ(brush_at(2).name.view(), "Custom 3");
  EXPECT_EQ(active_brush, 2);
  EXPECT_EQ(brush_at(3).name.view(), "Anim");
}

TEST_F(Brushes, SavingWritesTheOrdinaryBrushesOnly) {
  write_brushes("One;10;255;1;0;3;1\r\n");
  write_file_bytes(in(folder_brushes, "a.gba"), gba_file(2, 2, 1, 8, "Anim"));
  init_brushes();
  new_brush();
  brushes_modified = -1;
  ASSERT_TRUE(save_brushes());
  EXPECT_EQ(brushes_modified, 0);
  // The comparison is byte for byte, line ends included. The header lines start with semicolons,
  // so loading skips them. The new brush is written with distortion 0, which loading raises to 1
  // without changing its shape.
  EXPECT_EQ(read_file_bytes(in(folder_brushes, brush_file_name)),
            ";\r\n; Brush Information file for Gavro\r\n; name;size;hardness;distortion;angle;spacing;shape\r\n;\r\n"
            "One;10;255;1;0;3;1\r\nCustom 3;32;128;0;0;3;1\r\n");
}

// A failed save opens a message window, so this test needs the desktop fixture instead of the
// resource folders.
class BrushSaveFailure : public ObjectDesktop {};

TEST_F(BrushSaveFailure, ShowsTheMessageAndKeepsTheFlag) {
  ttempdir dir;
  // The folder does not exist, so the file cannot be created there.
  resource_folders[folder_brushes] = dir.file("missing/folder");
  messages_setup();
  brushes_modified = -1;
  EXPECT_FALSE(save_brushes());
  // The flag has to survive a failed save, or the changes would pass for saved.
  EXPECT_EQ(brushes_modified, -1);
  int32_t shown = 0;
  for (int32_t i = 1; i <= max_windows; ++i) shown += window_in_use(i) ? 1 : 0;
  EXPECT_EQ(shown, 1) << "the message window";
}

TEST_F(Brushes, OutlineIsAtMostHalfOpaque) {
  write_brushes("Hard;4;255;1;0;3;2\r\n");
  write_file_bytes(in(folder_brushes, "a.gba"), gba_file(1, 1, 1, 32, "Colour"));
  init_brushes();
  current_image = 0;
  build_brush_cursor();
  ASSERT_EQ(brush_cursor_width, 4);
  // The outline starts with 8 bytes of header, whose first four hold the width in little-endian
  // order, followed by 4 bytes a pixel.
  ASSERT_EQ(brush_cursor.size(), 8u + 4 * 4 * 4);
  EXPECT_EQ(get_le32(brush_cursor.data()), 4u);
  // The fourth byte of a pixel grows with transparency: half of the missing coverage plus 127.
  // Full coverage gives 0 + 127, none gives 255 / 2 + 127 = 254, so the outline never gets more
  // solid than 127.
  EXPECT_EQ(brush_cursor[8 + 3], 127) << "full coverage";
  EXPECT_EQ(brush_cursor[8 + 0], 0);
  EXPECT_EQ(brush_cursor_brush, 1);
  EXPECT_EQ(brush_cursor_size, 4);

  // Brush, size and zoom are unchanged, so this passes only if a second build reads the shape
  // again.
  brush_at(1).shape[0] = 0;
  build_brush_cursor();
  EXPECT_EQ(brush_cursor[8 + 3], 254) << "no coverage";

  select_brush(2);
  build_brush_cursor();
  ASSERT_EQ(brush_cursor.size(), 8u + 4);
  EXPECT_EQ(brush_cursor[8 + 0], 1) << "a colour brush keeps its colour";
  // The integer division makes 1 / 2 zero, so the result is 127.
  EXPECT_EQ(brush_cursor[8 + 3], 1 / 2 + 127);

  brush_preview = 0;
  // Cleared first, so that the outline built above cannot be taken for a new one.
  brush_cursor.clear();
  build_brush_cursor();
  EXPECT_TRUE(brush_cursor.empty()) << "nothing while the preview is off";
}

TEST_F(Brushes, OutlineFollowsTheZoom) {
  write_brushes("Hard;4;255;1;0;3;2\r\n");
  init_brushes();
  current_image = 1;
  image_table[1].zoom = 3;
  build_brush_cursor();
  EXPECT_EQ(brush_cursor_width, 12);
  EXPECT_EQ(brush_cursor_zoom, 3);
  // A negative zoom divides: 4 / 2 is 2.
  image_table[1].zoom = -2;
  build_brush_cursor();
  EXPECT_EQ(brush_cursor_width, 2);
  image_table[1].zoom = 64;
  set_brush_size(300, false);
  build_brush_cursor();
  // 300 x 64 would be 19200. 4096 / 300 is 13.65, so the largest whole magnification that fits is
  // 13, which gives 3900.
  EXPECT_EQ(brush_cursor_width, 300 * 13) << "magnified only as far as 4096 pixels";
  current_image = 0;
}
