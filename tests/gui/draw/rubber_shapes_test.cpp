// Feedback shapes drawn and taken away leave the screen byte for byte as it was, at every depth,
// also when partly or wholly outside the clip rectangle.
#include "gui/draw/rubber_shapes.h"

#include <vector>

#include "gui/draw/lines.h"
#include "gui/surface/drawing_surface.h"

namespace {

// Runs the rubber rectangle, the saved line and the drag area on a 48 by 36 surface, once for each
// entry of surface_layouts. The tests take a snapshot of the raw bytes, draw, undo and compare the
// bytes again, so a single stray pixel fails them. The shapes keep what they covered in the
// globals rubber_rect, saved_line and drag_area, where a null buffer pointer means that nothing is
// held. Saving has to come before drawing, because the undo can only copy back what the save has
// read.
class RubberShapes : public DrawingSurface, public ::testing::WithParamInterface<tsurfacelayout> {
 protected:
  void SetUp() override { open_surface(48, 36, GetParam()); }
};

TEST_P(RubberShapes, RectangleMovedThreeTimesThenHiddenLeavesTheScreen) {
  const std::vector<uint8_t> before = snapshot();
  rubber_rectangle(30, 20, 5, 4);  // corners in any order
  EXPECT_EQ(raw(5, 4), white());  // dashes in screen phase: x and 7 = 4..7 is white
  EXPECT_EQ(raw(9, 4), 0u);
  rubber_rectangle(8, 6, 40, 30);
  rubber_rectangle(10, 10, 10, 10);  // a single pixel
  // Each call first puts back what the previous rectangle covered, so after this fourth one a
  // single hide is enough to undo them all.
  rubber_rectangle(-20, -20, 100, 100);  // cut to the whole surface
  EXPECT_EQ(rubber_rect.x1, 0);
  EXPECT_EQ(rubber_rect.x2, 47);
  EXPECT_NE(snapshot(), before);
  hide_rubber_rectangle();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(rubber_rect.top, nullptr);
  hide_rubber_rectangle();  // nothing shown: nothing happens
  EXPECT_EQ(snapshot(), before);
}

TEST_P(RubberShapes, RectanglePartlyOutsideTheClipSavesAndDrawsOnlyInside) {
  push_clip(10, 10, 29, 24);
  const std::vector<uint8_t> before = snapshot();
  rubber_rectangle(0, 15, 40, 20);
  EXPECT_EQ(rubber_rect.x1, 10);
  EXPECT_EQ(rubber_rect.x2, 29);
  // The stored rectangle is already cut to the clip: 10 to 29 gives 29 - 10 + 1 = 20 columns, and
  // 15 to 20 gives 6 rows.
  EXPECT_EQ(image_buffer_width(rubber_rect.top), 20);
  EXPECT_EQ(image_buffer_height(rubber_rect.left), 6);
  const int bytes = surface->format->BytesPerPixel;
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 48; ++x) {
      // The sides asked for at x = 0 and x = 40 fall outside the clip, so the outline runs down
      // the clip's own borders, columns 10 and 29.
      const bool edge = x >= 10 && x <= 29 && y >= 15 && y <= 20 &&
                        (x == 10 || x == 29 || y == 15 || y == 20);
      const bool changed =
          std::memcmp(before.data() + y * surface->pitch + x * bytes,
                      static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * bytes, bytes) != 0;
      // Edge pixels are not required to differ, since a dash may have the very value the surface
      // already held there.
      if (!edge) {
        EXPECT_FALSE(changed) << x << "," << y;
      }
    }
  EXPECT_EQ(raw(12, 15), white());  // the dashes of the cut edges lie in screen phase
  EXPECT_EQ(raw(17, 15), 0u);

  // Wholly outside: only the previous rectangle is taken away.
  rubber_rectangle(35, 0, 45, 5);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(rubber_rect.top, nullptr);
}

TEST_P(RubberShapes, HidingOutsideTheClipWaitsForTheClipToReturn) {
  const std::vector<uint8_t> before = snapshot();
  rubber_rectangle(2, 2, 8, 8);
  const std::vector<uint8_t> shown = snapshot();
  push_clip(20, 20, 30, 30);
  // The shown rectangle, 2 to 8, lies outside this clip, so nothing can be put back yet, and the
  // buffers must be kept or the covered pixels would be lost.
  hide_rubber_rectangle();
  EXPECT_EQ(snapshot(), shown);
  EXPECT_NE(rubber_rect.top, nullptr);
  pop_clip();
  hide_rubber_rectangle();
  EXPECT_EQ(snapshot(), before);
}

TEST_P(RubberShapes, NothingIsSavedThroughTheEmptyClip) {
  push_clip(100, 100, 200, 200);
  const std::vector<uint8_t> before = snapshot();
  rubber_rectangle(0, 0, 47, 35);
  save_drag_area(0, 0, 47, 35);
  EXPECT_EQ(rubber_rect.top, nullptr);
  EXPECT_EQ(drag_area.area, nullptr);
  hide_rubber_rectangle();
  restore_drag_area();
  EXPECT_EQ(snapshot(), before);
}

TEST_P(RubberShapes, SavedLineIsPutBack) {
  const std::vector<uint8_t> before = snapshot();
  restore_line_pixels();  // nothing saved
  EXPECT_EQ(snapshot(), before);
  // In turn: a slanted line, a single point, a line running past both sides, and a steep one
  // running past top and bottom.
  const int ends[][4] = {{3, 30, 44, 2}, {44, 2, 44, 2}, {-10, 5, 60, 9}, {20, -5, 25, 50}};
  for (const auto& e : ends) {
    save_line_pixels(e[0], e[1], e[2], e[3]);
    draw_dashed_line(e[0], e[1], e[2], e[3]);
    EXPECT_NE(snapshot(), before);
    restore_line_pixels();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(saved_line.pixels, nullptr);
  }
}

TEST_P(RubberShapes, SavingALineTwiceKeepsOnlyTheSecond) {
  const std::vector<uint8_t> before = snapshot();
  save_line_pixels(0, 0, 47, 0);
  draw_dashed_line(0, 0, 47, 0);
  const std::vector<uint8_t> first_drawn = snapshot();
  save_line_pixels(0, 10, 47, 10);
  draw_dashed_line(0, 10, 47, 10);
  restore_line_pixels();
  EXPECT_EQ(snapshot(), first_drawn);  // the first line's pixels are lost
  EXPECT_NE(snapshot(), before);
}

TEST_P(RubberShapes, DragAreaFollowsTheShapeAndIsPutBack) {
  const std::vector<uint8_t> before = snapshot();
  const int places[][4] = {{5, 5, 15, 12}, {14, 3, 2, 20}, {40, 30, 60, 50}, {-3, -3, 4, 4}};
  for (const auto& p : places) {
    // Saving puts back the previous area before it reads the new one; otherwise the one restore
    // after the loop could not undo four fills.
    save_drag_area(p[0], p[1], p[2], p[3]);
    fill_rect(std::min(p[0], p[2]), std::min(p[1], p[3]), std::max(p[0], p[2]), std::max(p[1], p[3]), 0);
  }
  EXPECT_EQ(drag_area.x1, 0);
  EXPECT_EQ(drag_area.y1, 0);
  restore_drag_area();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(drag_area.area, nullptr);
  restore_drag_area();
  EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RubberShapes, ::testing::ValuesIn(surface_layouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
