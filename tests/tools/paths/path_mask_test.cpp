// Coverage masks of subpaths: a straight outline against the polygon rasteriser, the top-left
// corner a bulging curve reports, too few points, and masks made only inside a clip box, also for
// a control point far away.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "image/kernels/polygon_mask.h"
#include "tools/paths/path_mask.h"
#include "tools/paths/path_records.h"
#include "tools/paths/paths.h"

namespace {

// Builds outlines of a single subpath and checks the coverage masks that subpath_mask makes of
// them. A scratch path, freed when it goes out of scope, takes straight anchors or a cubic that
// starts where the last segment ends. The mask comes back as a box (left, top, width, height) with
// one byte per pixel, row by row. The cases compare it with polygon_mask, with curve corners
// worked out by hand, and with its own unclipped self under clip boxes.
struct tmaskscratch {
  tpathrecord path{};
  tsubpathrecord* sub = nullptr;
  tmaskscratch() { sub = &append_subpath(path); }
  ~tmaskscratch() { free_path(path); }
  void nodes(const std::vector<std::pair<float, float>>& points) {
    for (const auto& [x, y] : points) subpath_add_node(*sub, x, y, 0);
  }
  // One cubic segment appended after the last one.
  void curve(float c1x, float c1y, float c2x, float c2y, float ex, float ey) {
    // The start is copied out first, because last refers into the segment array that
    // append_segment extends. The subpath must already hold a segment, or the index would be -1.
    const tpathpoint& last = sub->segments[sub->segment_count - 1];
    const float sx = last.end_x, sy = last.end_y;
    tpathpoint& s = append_segment(*sub);
    s = tpathpoint{sx, sy, c1x, c1y, c2x, c2y, ex, ey, -1, 0, 0, 0};
  }
};

TEST(PathMask, AStraightOutlineIsThePolygonOfItsAnchors) {
  tmaskscratch s;
  s.nodes({{100.4f, 50.6f}, {130.4f, 50.6f}, {130.4f, 70.6f}, {100.4f, 70.6f}, {100.4f, 50.6f}});
  const tpathmask mask = subpath_mask(*s.sub);
  // The anchors relative to the anchor corner are whole: the polygon (0, 0) (30, 0) (30, 20) (0, 20).
  std::vector<int32_t> xs = {0, 30, 30, 0, 0}, ys = {0, 0, 20, 20, 0};
  int32_t w = 0, h = 0;
  const std::vector<uint8_t> expected = polygon_mask(5, xs.data(), ys.data(), w, h);
  EXPECT_EQ(mask.width, w);
  EXPECT_EQ(mask.height, h);
  // 100.4 rounds down to 100 and 50.6 up to 51: the corner is a whole pixel.
  EXPECT_EQ(mask.left, 100);
  EXPECT_EQ(mask.top, 51);
  EXPECT_EQ(mask.bytes, expected);
}

TEST(PathMask, ACurveBulgingBeyondItsAnchorsReportsItsOwnCorner) {
  tmaskscratch s;
  s.nodes({{50, 0}});
  s.sub->segments[0].end_placed = -1;
  // The whole record is written by hand: a cubic from (50, 0) to (50, 40) with both control points
  // at x = 10, so the outline runs left of both its anchors.
  s.sub->segments[0] = tpathpoint{50, 0, 10, 0, 10, 40, 50, 40, -1, 0, 0, 0};
  const tpathmask mask = subpath_mask(*s.sub);
  // B(0.5).x = (50 + 3 x 10 + 3 x 10 + 50) / 8 = 20.
  EXPECT_EQ(mask.left, 20);
  EXPECT_EQ(mask.top, 0);
  // Columns 20 to 50 and rows 0 to 40, both ends counted, make 31 x 41.
  EXPECT_EQ(mask.width, 31);
  EXPECT_EQ(mask.height, 41);
  // Row 20, column 5 of the mask is image pixel (25, 20), five pixels right of the curve's
  // extreme.
  EXPECT_GT(mask.bytes[size_t(20) * 31 + 5], 200) << "inside the bulge";
  EXPECT_EQ(mask.bytes[size_t(0) * 31 + 0], 0);
}

TEST(PathMask, FewerThanThreeKeptPointsGiveNoMask) {
  const std::vector<std::vector<std::pair<float, float>>> cases = {
      {{10, 10}, {11, 12}, {12, 10}, {10, 10}},  // every anchor within 3 pixels of the first
      {},                                        // no segment at all
  };
  for (const auto& nodes : cases) {
    tmaskscratch s;
    s.nodes(nodes);
    const tpathmask mask = subpath_mask(*s.sub);
    EXPECT_TRUE(mask.bytes.empty());
    EXPECT_EQ(mask.width, 0);
    EXPECT_EQ(mask.height, 0);
  }
  // A line there and back encloses no area, but the limit counts kept points, so it still gets a
  // mask.
  tmaskscratch line;
  line.nodes({{0, 0}, {10, 0}});
  EXPECT_FALSE(subpath_mask(*line.sub).bytes.empty()) << "start, end, start: three points";
}

TEST(PathMask, AClipBoxCutsTheMaskWithoutChangingWhatLiesInside) {
  tmaskscratch s;
  s.nodes({{10, 10}, {90, 15}});
  s.curve(120, 60, 60, 110, 20, 90);
  const tpathmask whole = subpath_mask(*s.sub);
  ASSERT_FALSE(whole.bytes.empty());
  // Clip corners are inclusive: {30, 20, 70, 60} leaves 41 x 41 pixels. The other boxes overlap
  // the mask's top-left corner, contain the whole mask, and keep one single pixel.
  const tmaskclip clips[] = {{30, 20, 70, 60}, {0, 0, 40, 40}, {-500, -500, 5000, 5000}, {whole.left, whole.top, whole.left, whole.top}};
  for (const tmaskclip& clip : clips) {
    SCOPED_TRACE(clip.x1);
    const tpathmask cut = subpath_mask(*s.sub, &clip);
    EXPECT_EQ(cut.left, std::max(clip.x1, whole.left));
    EXPECT_EQ(cut.top, std::max(clip.y1, whole.top));
    EXPECT_EQ(cut.width, std::min(clip.x2, whole.left + whole.width - 1) - cut.left + 1);
    EXPECT_EQ(cut.height, std::min(clip.y2, whole.top + whole.height - 1) - cut.top + 1);
    for (int32_t j = 0; j < cut.height; ++j)
      for (int32_t i = 0; i < cut.width; ++i)
        ASSERT_EQ(cut.bytes[size_t(j) * cut.width + i],
                  whole.bytes[size_t(cut.top - whole.top + j) * whole.width + (cut.left - whole.left + i)])
            << i << ", " << j;
  }
  const tmaskclip outside{500, 500, 600, 600};
  const tpathmask none = subpath_mask(*s.sub, &outside);
  EXPECT_TRUE(none.bytes.empty());
  EXPECT_EQ(none.width, 0);
}

TEST(PathMask, AFarControlPointAsksOnlyForTheClipBox) {
  tmaskscratch s;
  s.nodes({{0, 0}, {50, 0}});
  // A cubic reaches at most 4/9 of the way to one far control point, here about 1.8e8 pixels down
  // and as many to the left. The full box would need some 3e16 bytes, so only a clipped mask can
  // be made.
  s.curve(50, 4e8f, -4e8f, 50, 0, 50);
  EXPECT_TRUE(subpath_mask(*s.sub).bytes.empty()) << "unclipped, the mask would be far too large";
  const tmaskclip clip{0, 0, 99, 99};
  const tpathmask cut = subpath_mask(*s.sub, &clip);
  ASSERT_FALSE(cut.bytes.empty());
  EXPECT_GE(cut.left, 0);
  EXPECT_GE(cut.top, 0);
  EXPECT_LE(cut.left + cut.width, 100);
  EXPECT_LE(cut.top + cut.height, 100);
  EXPECT_EQ(cut.bytes[size_t(10 - cut.top) * cut.width + (10 - cut.left)], 255) << "near the anchors, inside";
}

}  // namespace
