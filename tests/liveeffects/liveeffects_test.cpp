// The live-effect engine: procedures installed by kind (a kind without any renders nothing), the
// reach of a layer's effects with each effect prepared over its own reach, the working-state
// accessors' checks, the Gaussian tables on the shared weight builder, the plane blur and the plane
// copy clipped to both planes.
#include <gtest/gtest.h>

#include <vector>

#include "image/image_fixture.h"
#include "image/kernels/plane_blur.h"
#include "liveeffects/effect_planes.h"
#include "liveeffects/liveeffects.h"
#include "os/memory.h"
#include "os/rounding.h"

namespace {

// Tests the live-effect engine with stub procedures on a 20 x 10 image, whose layer 1 is layers[0]
// in the table. The stubs append to this log, first a 0 for an extent call or a 1 for a prepare
// call, then the effect number and the rectangle received, so a test can compare order and
// arguments together. The fixture puts effect records on the layer and restores the shared kind
// table afterwards. The later tests leave the layer alone and compare blur tables, blurred planes
// and clipped copies with values worked out in the test.
std::vector<std::vector<int32_t>> calls;

// Grows by 3 on each side without clamping, so a limit to the image seen in a result comes from
// the engine and not from this stub.
void grow_by_3(int32_t, int32_t, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* ex1,
               int32_t* ey1, int32_t* ex2, int32_t* ey2) {
  calls.push_back({0, effect, x1, y1, x2, y2});
  *ex1 = x1 - 3, *ey1 = y1 - 3, *ex2 = x2 + 3, *ey2 = y2 + 3;
}
void prepare(int32_t, int32_t, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  calls.push_back({1, effect, x1, y1, x2, y2});
}
// Does nothing, because the tests only compare its address to see whether a row procedure was
// installed.
void row(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, void*, void*) {}

class LiveEffects : public StoreTest {
 protected:
  int32_t image = 0;
  // Holds the table's own entry 13 while a test replaces it. The table is global, so without the
  // restore the stubs would carry over into later tests.
  tliveeffectkind outer_glow_kind{};
  void SetUp() override {
    StoreTest::SetUp();
    // The log is global and outlives a test, so each one has to start with it empty.
    calls.clear();
    outer_glow_kind = liveeffect_kinds[13];
    image = create_image(20, 10, "fx", 72.0f, 2, color_model_rgb);
  }
  void TearDown() override {
    liveeffect_kinds[13] = outer_glow_kind;
    // The effects are reached through the image, so they are freed before the base class tears
    // down.
    if (image) free_image_effects();
    StoreTest::TearDown();
  }
  // Gives layer 1 effects of the kinds (settings-free records, enabled).
  void give_effects(std::vector<int32_t> kinds) {
    tlayerrecord& l = image_table[image].layers[0];
    mem_alloc(l.effects, int64_t(kinds.size() * sizeof(teffectrecord)));
    for (size_t i = 0; i < kinds.size(); ++i) {
      // The record is given its default value first, so that every procedure pointer and count not
      // set here is empty whatever the allocation held.
      l.effects[i] = teffectrecord{};
      l.effects[i].kind = kinds[i];
      l.effects[i].enabled = -1;
    }
    l.effect_count = int32_t(kinds.size());
  }
  void free_image_effects() { free_layer_effects(image, 1); }
};

TEST_F(LiveEffects, ProceduresAreInstalledByKind) {
  // The order is name, prepare, row, release, extent. The nil in fourth place is what the release
  // check below expects.
  liveeffect_kinds[13] = {"Outer glow", prepare, row, nullptr, grow_by_3};
  give_effects({0, 0, 23});
  teffectrecord* fx = image_table[image].layers[0].effects;
  fx[0].row = row;  // left over from another kind: cleared first
  install_liveeffect(image, 1, 1, 13);
  EXPECT_EQ(fx[0].kind, 13);
  EXPECT_EQ(fx[0].prepare, prepare);
  EXPECT_EQ(fx[0].row, row);
  EXPECT_EQ(fx[0].extent, grow_by_3);
  EXPECT_EQ(fx[0].release, nullptr);
  // Kinds without procedures (the adjustment kinds, whose rows come with their set-up, 6 and 23),
  // and kinds outside the table, install nothing and leave the stored kind.
  for (int32_t kind : {23, 6, 0, -1, 24, 1}) {
    // Set again on each pass, so the nil found afterwards proves that this very kind cleared it
    // and not the one before.
    fx[2].row = row;
    install_liveeffect(image, 1, 3, kind);
    EXPECT_EQ(fx[2].kind, 23) << kind;
    EXPECT_EQ(fx[2].row, nullptr) << kind;
    EXPECT_EQ(fx[2].prepare, nullptr) << kind;
  }
  EXPECT_STREQ(liveeffect_kinds[15].name, "Drop shadow");
  EXPECT_STREQ(liveeffect_kinds[23].name, "Gradient overlay");
}

TEST_F(LiveEffects, TheReachGrowsByEveryEffectAndIsClampedToTheImage) {
  int32_t x1, y1, x2, y2;
  // The image's columns run 0 to 19, so -5 .. 30 becomes 0 .. 19, while rows 2 .. 4 already fit
  // and stay.
  liveeffects_extent(image, 1, -5, 2, 30, 4, x1, y1, x2, y2);
  EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}), std::vector<int32_t>({0, 2, 19, 4})) << "no effects: clamped";
  liveeffects_extent(image, 7, -5, 2, 30, 4, x1, y1, x2, y2);
  EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}), std::vector<int32_t>({-5, 2, 30, 4})) << "no such layer: as given";

  give_effects({13, 2, 13});
  teffectrecord* fx = image_table[image].layers[0].effects;
  fx[0].extent = grow_by_3, fx[0].prepare = prepare;
  fx[1].prepare = prepare;  // no extent: prepared over the rectangle itself
  fx[2].extent = grow_by_3, fx[2].prepare = prepare, fx[2].enabled = 0;  // disabled ones are prepared too
  liveeffects_extent(image, 1, 5, 4, 6, 5, x1, y1, x2, y2);
  // Two effects each reach 3 further, yet the result is 5 - 3 = 2 and not -1 clamped to 0: every
  // extent starts from the rectangle asked for, and the reaches are united, not added up.
  EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}), std::vector<int32_t>({2, 1, 9, 8}));
  // Effect 3 is again asked about 5,4 - 6,5 although effect 1 had already widened the result. Each
  // effect's extent comes directly before its own prepare, which gets the grown rectangle.
  EXPECT_EQ(calls, (std::vector<std::vector<int32_t>>{{0, 1, 5, 4, 6, 5}, {1, 1, 2, 1, 9, 8}, {1, 2, 5, 4, 6, 5},
                                                     {0, 3, 5, 4, 6, 5}, {1, 3, 2, 1, 9, 8}}));
}

TEST_F(LiveEffects, TheWorkingStateIsReachedOnlyInsideItsBounds) {
  give_effects({13});
  teffectrecord& fx = image_table[image].layers[0].effects[0];
  fx.param_count = 2;
  // Entries are as wide as a pointer because the same slots hold either integers or addresses.
  // They count from 1, so entry 2 is params[1].
  mem_alloc(fx.params, 2 * int64_t(sizeof(intptr_t)));
  fx.params[0] = fx.params[1] = 0;
  set_effect_param(image, 1, 1, 2, -42);
  EXPECT_EQ(get_effect_param(image, 1, 1, 2), -42);
  int32_t marker = 0;
  set_effect_param_pointer(image, 1, 1, 1, &marker);
  EXPECT_EQ(get_effect_param_pointer(image, 1, 1, 1), &marker);
  struct tcase {
    int32_t image, layer, effect, entry;
  };
  // One index is wrong in each case: image 0 and the one after the last created, a second layer, a
  // second effect, then entries 0 and 3 on either side of the two that exist.
  for (tcase c : {tcase{0, 1, 1, 1}, tcase{image + 1, 1, 1, 1}, tcase{image, 2, 1, 1}, tcase{image, 1, 2, 1},
                  tcase{image, 1, 1, 0}, tcase{image, 1, 1, 3}}) {
    set_effect_param(c.image, c.layer, c.effect, c.entry, 99);
    EXPECT_EQ(get_effect_param(c.image, c.layer, c.effect, c.entry), 0);
  }
  EXPECT_EQ(fx.params[1], -42) << "nothing written out of bounds";
}

TEST_F(LiveEffects, GaussianTablesComeFromTheSharedWeights) {
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int32_t taps = -1;
  EXPECT_EQ(gaussian_table(0, taps), nullptr);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(gaussian_table_float(-4, taps), nullptr);
  EXPECT_EQ(taps, 0);

  float weights[blur_kernel_taps];
  const int32_t n = build_blur_kernel(25, weights);
  int32_t* table = gaussian_table(25, taps);
  float* floats = gaussian_table_float(25, taps);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(taps, n);
  for (int32_t t = -n; t <= n; ++t)
    for (int32_t v : {0, 1, 128, 255}) {
      // Each tap has a row of 256 products, one for each byte value, with tap 0 in row 128 and its
      // weight at index 100. Byte 255 at tap 0 is therefore entry 128 * 256 + 255 = 33023. The
      // integers are scaled by 8388608, which is 2 to the 23rd.
      EXPECT_EQ(table[(t + 128) * 256 + v], round_int(static_cast<long double>(float(v) * weights[100 + t] * 8388608.0f)));
      EXPECT_EQ(floats[(t + 128) * 256 + v], float(v) * weights[100 + t]);
    }
  EXPECT_EQ(table[(n + 1 + 128) * 256 + 255], 0) << "rows past the taps stay empty";
  mem_free(table);
  mem_free(floats);
}

TEST_F(LiveEffects, ThePlaneBlurKeepsConstantLinesAndSoftensEdges) {
  tvbufferhandle plane = 0;
  ASSERT_TRUE(vbuffer_alloc(plane, 16 * 3, 16));
  std::vector<uint8_t> bytes(48, 100);
  // Only the last row has a step: 32 is the start of row 2, so columns 0 .. 7 stay 100 and 8 .. 15
  // become 255.
  for (int32_t x = 8; x < 16; ++x) bytes[size_t(32 + x)] = 255;
  for (int32_t y = 0; y < 3; ++y) vbuffer_write(bytes.data() + 16 * y, 16, plane, 16 * y);
  std::vector<uint8_t> out(48);
  auto read_plane = [&] {
    for (int32_t y = 0; y < 3; ++y) vbuffer_read(plane, 16 * y, out.data() + 16 * y, 16);
  };
  blur_plane(plane, 16, 3, nullptr, 0);
  read_plane();
  EXPECT_EQ(out, bytes) << "a nil table changes nothing";

  int32_t taps = 0;
  int32_t* table = gaussian_table(15, taps);
  // A constant plane: in every line only the first position sums the outside (255); every later
  // one takes the shortcut, also where its window still reaches past an edge. So only the first
  // row and the first column change.
  tvbufferhandle square = 0;
  ASSERT_TRUE(vbuffer_alloc(square, 16 * 16, 16));
  std::vector<uint8_t> line(16, 100);
  for (int32_t y = 0; y < 16; ++y) vbuffer_write(line.data(), 16, square, 16 * y);
  blur_plane(square, 16, 16, table, taps);
  for (int32_t y = 0; y < 16; ++y) {
    vbuffer_read(square, 16 * y, line.data(), 16);
    for (int32_t x = 0; x < 16; ++x) {
      if (x == 0 || y == 0) {
        EXPECT_GT(line[size_t(x)], 100) << x << "," << y;
      } else {
        EXPECT_EQ(line[size_t(x)], 100) << x << "," << y;
      }
    }
  }

  blur_plane(plane, 16, 3, table, taps);
  read_plane();
  // Column 7 of row 2 is the last 100 before the step.
  EXPECT_LT(out[32 + 7], 255);
  EXPECT_GT(out[32 + 7], 100) << "the edge between 100 and 255 is softened";
  mem_free(table);
  vbuffer_free(plane);
  vbuffer_free(square);
}

TEST_F(LiveEffects, ThePlaneCopyIsClippedToBothPlanes) {
  tvbufferhandle source = 0, destination = 0;
  ASSERT_TRUE(vbuffer_alloc(source, 4 * 4, 4));
  ASSERT_TRUE(vbuffer_alloc(destination, 3 * 3, 3));
  std::vector<uint8_t> s(16);
  // The source byte at x, y is 4 * y + x + 1, so each expected value tells where it came from: 7
  // is column 2 of row 1.
  for (uint8_t i = 0; i < 16; ++i) s[i] = uint8_t(i + 1);
  for (int32_t y = 0; y < 4; ++y) vbuffer_write(s.data() + 4 * y, 4, source, 4 * y);
  std::vector<uint8_t> zero(9, 0), d(9);
  struct tcase {
    int32_t dx, dy, x1, y1, x2, y2;
    std::vector<uint8_t> expected;
  };
  // dx, dy is where corner x1, y1 lands, and x2, y2 are included. Parts cut off still take up
  // their place: in the third case x1 = -2 lands on column 0, so source column 0 lands on column 2
  // and the 1 appears at the end of row 1.
  for (const tcase& c : {tcase{0, 0, 1, 1, 2, 2, {6, 7, 0, 10, 11, 0, 0, 0, 0}},
                         tcase{1, 1, 0, 0, 9, 9, {0, 0, 0, 0, 1, 2, 0, 5, 6}},    // past the destination
                         tcase{0, 0, -2, -1, 1, 0, {0, 0, 0, 0, 0, 1, 0, 0, 0}},  // left of and above the source
                         tcase{-1, 0, 0, 0, 3, 0, {2, 3, 4, 0, 0, 0, 0, 0, 0}},   // left of the destination
                         tcase{5, 5, 0, 0, 3, 3, zero}}) {
    // Cleared for each case, so bytes copied by the previous one cannot pass for a result.
    for (int32_t y = 0; y < 3; ++y) vbuffer_write(zero.data(), 3, destination, 3 * y);
    copy_plane_rect(destination, 3, 3, c.dx, c.dy, source, 4, 4, c.x1, c.y1, c.x2, c.y2);
    for (int32_t y = 0; y < 3; ++y) vbuffer_read(destination, 3 * y, d.data() + 3 * y, 3);
    EXPECT_EQ(d, c.expected) << c.dx << "," << c.dy << " " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
  vbuffer_free(source);
  vbuffer_free(destination);
}

}  // namespace
