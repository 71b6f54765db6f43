// Curves: the spline's tables, the row procedure on RGB (a channel's curve, the master on top) and
// CMYK (the inverted way), an adjustment layer's settings brought from 273 to 282 values, and the
// layouts refused before the dialog.
#include <gtest/gtest.h>

#include <cstdlib>

#include "adjust/tones/curves.h"
#include "../adjust_fixture.h"
#include "os/memory.h"

namespace {

// The five points, (0, 0) and (255, 255) included, all lie on the diagonal, so each tension must
// leave every entry equal to its index. The comparison is exact: a rounding slip of one level
// anywhere fails here.
TEST(CurveTables, DefaultPointsGiveTheIdentityAtAnySmoothing) {
  for (float tension : {0.0f, 0.25f, 0.5f, 1.0f}) {
    uint8_t table[256] = {};
    spline_curve_table(0, 0, 64, 64, 128, 128, 192, 192, 255, 255, tension, table);
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(table[i], i) << "tension " << tension << " at " << i;
  }
}

TEST(CurveTables, NoSmoothingRunsStraightThroughThePoints) {
  uint8_t table[256] = {};
  spline_curve_table(0, 0, 64, 40, 128, 100, 200, 150, 255, 255, 0.0f, table);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[64], 40);
  EXPECT_EQ(table[128], 100);
  // The last segment rises faster than it runs: its first step up may land on x = 200 (later
  // writes win).
  EXPECT_NEAR(table[200], 150, 1);
  EXPECT_EQ(table[255], 255);
  // x = 32 lies midway between 0 and 64, so the straight line gives (0 + 40) / 2 = 20. The two
  // checks below work the same way: (40 + 100) / 2 = 70 at x = 96 and (100 + 150) / 2 = 125 at x =
  // 164.
  EXPECT_NEAR(table[32], 20, 1);   // halfway up the first segment
  EXPECT_NEAR(table[96], 70, 1);   // halfway along the second
  EXPECT_NEAR(table[164], 125, 1);  // and the third
}

TEST(CurveTables, CoincidentPointsKeepTheCurveDefined) {
  // P1 dragged onto (0, 0) and P3 onto (255, 255): two lengths of 0 in the construction.
  uint8_t table[256] = {};
  spline_curve_table(0, 0, 0, 0, 128, 160, 255, 255, 255, 255, 1.0f, table);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[255], 255);
  EXPECT_NEAR(table[128], 160, 2);
  // Full smoothing beside coincident points must not make the curve overshoot and fall back, so no
  // entry may be lower than the one before it.
  for (int32_t i = 1; i < 256; ++i) EXPECT_GE(table[i], table[i - 1]) << i;
}

// The points, smoothing and channel are globals shared with the dialog, so SetUp puts them back
// before each test. A test then changes only the point it is about.
class CurvesRows : public AdjustTest {
 protected:
  void SetUp() override {
    AdjustTest::SetUp();
    curves_default_points();
    curves_smoothing = 100;
    curves_channel = 1;
  }
  // One pixel through the prepare and row procedures.
  std::vector<uint8_t> through(const ttestlayout& lay, const std::vector<uint8_t>& pixel) {
    const int32_t image = image_of(lay, 1, 1, pixel);
    // The prepare procedure has to come first, because the row procedure maps through the tables
    // made from the current points. The row call takes layer, x1, y, x2 with both ends included,
    // so 0, 0, 0 is the single pixel.
    curves_prepare(image, 1);
    curves_row(image, 1, 0, 0, 0);
    return layer_bytes(image);
  }
};

TEST_F(CurvesRows, ARedPointChangesRedOnlyAndTheMasterAppliesOnTop) {
  // Indices are set, point, then x or y. Set 0 is the master and set 1 the first colour channel,
  // and point 1 is the middle one, P2.
  curves_points[1][1][0] = 128, curves_points[1][1][1] = 200;  // red P2
  const std::vector<uint8_t> red = through(layout_named("rgb8"), {128, 128, 128, 9});
  EXPECT_EQ(red, (std::vector<uint8_t>{200, 128, 128, 9}));
  // The red point from above is still in force, so red now goes through two curves while green and
  // blue have only the master to change them.
  curves_points[0][1][0] = 128, curves_points[0][1][1] = 64;  // master P2
  const std::vector<uint8_t> both = through(layout_named("rgb8"), {128, 128, 128, 9});
  // Order matters: red goes 128 -> 200 by its own curve, and that 200 is then looked up in the
  // master's table, held at index 4. Green and blue stay at 128 on their own curves and the master
  // takes them to 64.
  EXPECT_EQ(both[0], curves_tables[4][200]);
  EXPECT_EQ(both[1], 64);
  EXPECT_EQ(both[2], 64);
  EXPECT_EQ(both[3], 9);
}

TEST_F(CurvesRows, CmykCurvesActOnInkTheInvertedWay) {
  curves_points[1][1][0] = 128, curves_points[1][1][1] = 200;  // cyan P2
  // c := 255 - table[255 - c]: 127 reads the table at 128.
  const std::vector<uint8_t> ink = through(layout_named("cmyk8"), {127, 127, 127, 127, 3, 0, 0, 0});
  // Cyan ends at 255 - 200 = 55. The other inks have default curves, so they read 128 and come
  // back as 255 - 128 = 127. The byte after the four inks is not ink and keeps its 3.
  EXPECT_EQ(ink, (std::vector<uint8_t>{55, 127, 127, 127, 3, 0, 0, 0}));
  curves_points[4][1][0] = 128, curves_points[4][1][1] = 200;  // black P2 (set 5)
  // The cyan point is still raised, but cyan ink of 0 reads the table's end at 255. Only black is
  // compared here.
  const std::vector<uint8_t> black = through(layout_named("cmyk8"), {0, 0, 0, 127, 0, 0, 0, 0});
  EXPECT_EQ(black[3], 55);
}

TEST_F(CurvesRows, OtherLayoutsAreRefusedBeforeTheDialogOpens) {
  for (const char* name : {"lab8", "gray8", "rgb16", "hdr"}) {
    const int32_t image = random_image(layout_named(name), 8, 8);
    const std::vector<uint8_t> before = layer_bytes(image);
    // Messages are counted per layout, so the count starts from zero on each round.
    deferred_message_count = 0;
    image_adjust_curves(image, false);
    EXPECT_FALSE(window_in_use(adjust_window)) << name;
    EXPECT_EQ(layer_bytes(image), before) << name;
    EXPECT_EQ(steps(image), 0) << name;
    const std::vector<std::string> messages = shown_messages();
    ASSERT_EQ(messages.size(), 1u) << name;
    EXPECT_NE(messages[0].find("color mode"), std::string::npos) << messages[0];
    // Message windows left by this layout are closed, so that the next one starts without them.
    // Window numbers run from 1 to max_windows inclusive.
    for (int32_t w = 1; w <= max_windows; ++w)
      if (window_in_use(w) && window_table[w].close_proc == message_ok) close_window(w);
  }
}

TEST_F(CurvesRows, SettingsOf273ValuesAreBroughtTo282) {
  const int32_t image = random_image(layout_named("rgb8"), 4, 4);
  tlayerrecord& l = image_table[image].layers[0];
  l.kind = layer_kind_adjustment;
  mem_alloc(l.effects, int64_t(sizeof(teffectrecord)));
  std::memset(static_cast<void*>(l.effects), 0, sizeof(teffectrecord));
  l.effect_count = 1;
  l.effects[0].kind = 19;
  // The short layout is 256 table entries, the channel at 256, then four sets of four values from
  // 257 on: 256 + 1 + 16 = 273.
  l.effects[0].setting_count = 273;
  mem_alloc(l.effects[0].settings, 273 * 4);
  for (int32_t i = 0; i < 273; ++i) l.effects[0].settings[i] = i < 256 ? i : 0;
  l.effects[0].settings[256] = 3;                               // channel
  // Each set holds P1 x, P1 y, P3 x, P3 y. All sixteen numbers differ, so a swapped set or
  // coordinate shows up below.
  const int32_t outer[4][4] = {{10, 20, 230, 240}, {11, 21, 231, 241}, {12, 22, 232, 242}, {13, 23, 233, 243}};
  for (int32_t set = 0; set < 4; ++set)
    for (int32_t k = 0; k < 4; ++k) l.effects[0].settings[257 + 4 * set + k] = outer[set][k];
  // SetUp already gave 100. Starting from 7 proves that the 100 expected below comes from loading
  // the settings.
  curves_smoothing = 7;
  curves_load_settings(image, 1);
  ASSERT_EQ(l.effects[0].setting_count, 282);
  // The nine added values are an x and y of P2 for each of the four sets, 273 to 280, and the
  // smoothing at 281.
  for (int32_t i = 273; i <= 280; ++i) EXPECT_EQ(l.effects[0].settings[i], 128) << i;
  EXPECT_EQ(l.effects[0].settings[281], 100);
  EXPECT_EQ(curves_channel, 3);
  EXPECT_EQ(curves_smoothing, 100);
  for (int32_t set = 0; set < 4; ++set) {
    EXPECT_EQ(curves_points[set][0][0], outer[set][0]);
    EXPECT_EQ(curves_points[set][0][1], outer[set][1]);
    EXPECT_EQ(curves_points[set][1][0], 128);
    EXPECT_EQ(curves_points[set][1][1], 128);
    EXPECT_EQ(curves_points[set][2][0], outer[set][2]);
    EXPECT_EQ(curves_points[set][2][1], outer[set][3]);
  }
  // The prepare procedure writes them back with the chosen channel's table.
  curves_points[2][1][1] = 150;
  curves_prepare(image, 1);
  // Set 2 has its P2 pair at 273 + 2 x 2 = 277, so the y is at 278.
  EXPECT_EQ(l.effects[0].settings[278], 150);
  // Channel 3 is chosen, which is point set 2 and table 1: the table index is not the set index.
  EXPECT_EQ(l.effects[0].settings[128], curves_tables[1][128]);
}

TEST_F(CurvesRows, CancelLeavesTheLayerAndResetGivesTheDefaultPoints) {
  const int32_t image = random_image(layout_named("rgb8"), 30, 30);
  window_for(image, 300, 20, 500, 200, 310, 40, 339, 69);
  const std::vector<uint8_t> before = layer_bytes(image);
  // The steps are queued before the call and played in order while the dialog runs. The click
  // takes the window number through a lambda because adjust_window has no dialog behind it yet.
  probe([] { curves_points[0][1][1] = 220; });
  int32_t seen_after_reset = -1;
  click_object([] { return adjust_window; }, -35, 70);  // Reset
  // This records what Reset left, then moves the point again so that Cancel has a real change to
  // discard.
  probe([&] { seen_after_reset = curves_points[0][1][1]; curves_points[0][1][1] = 30; });
  click_object([] { return adjust_window; }, -35, 50);  // Cancel
  image_adjust_curves(image, false);
  EXPECT_EQ(seen_after_reset, 128);
  EXPECT_FALSE(window_in_use(adjust_window));
  EXPECT_EQ(layer_bytes(image), before);
  EXPECT_EQ(steps(image), 0);
}

}  // namespace
