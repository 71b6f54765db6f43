// Start-up lookup tables: the stated entries, every entry against its integer formula, and the
// Bezier curve-table writer behind the gradient curve.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/surface/lookup_tables.h"

namespace {

int32_t product_rounded(int i, int j) { return (2 * i * j + 255) / 510; }  // round(i j / 255), no ties

class LookupTables : public ::testing::Test {
 protected:
  void SetUp() override { init_lookup_tables(); }
};

TEST_F(LookupTables, CosineTable) {
  EXPECT_EQ(cosine_table[0], 0);
  EXPECT_EQ(cosine_table[255], 128);
  EXPECT_EQ(cosine_table[85], 32);   // 64 - 64 cos(pi / 3)
  EXPECT_EQ(cosine_table[170], 96);  // 64 - 64 cos(2 pi / 3)
  EXPECT_EQ(cosine_table[128], 64);
  EXPECT_EQ(cosine_table[1], 0);     // 64 - 64 cos(pi / 255) = 0.0049
  EXPECT_EQ(cosine_table[20], 2);    // 64 - 64 cos(20 pi / 255) = 1.93
  for (int i = 1; i < 256; ++i) EXPECT_GE(cosine_table[i], cosine_table[i - 1]) << i;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(cosine_table[i] + cosine_table[255 - i], 128) << i;
}

TEST_F(LookupTables, UnitFractionTable) {
  EXPECT_EQ(unit_fraction_table[0], 0.0f);
  EXPECT_EQ(unit_fraction_table[255], 1.0f);
  EXPECT_EQ(unit_fraction_table[51], 0.2f);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(unit_fraction_table[i], static_cast<float>(i / 255.0)) << i;
}

TEST_F(LookupTables, MultiplyTable) {
  EXPECT_EQ(multiply_table[255][255], 255);
  EXPECT_EQ(multiply_table[128][128], 64);
  EXPECT_EQ(multiply_table[1][127], 0);
  EXPECT_EQ(multiply_table[1][128], 1);
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) ASSERT_EQ(multiply_table[i][j], product_rounded(i, j)) << i << " " << j;
}

TEST_F(LookupTables, ScreenTable) {
  for (int j = 0; j < 256; ++j) {
    EXPECT_EQ(screen_table[0][j], j);
    EXPECT_EQ(screen_table[255][j], 255);
  }
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) ASSERT_EQ(screen_table[i][j], i + j - product_rounded(i, j)) << i << " " << j;
}

TEST_F(LookupTables, InverseMultiplyAndTransparencyTables) {
  for (int j = 0; j < 256; ++j) {
    EXPECT_EQ(inverse_multiply_table[0][j], 255);
    EXPECT_EQ(inverse_multiply_table[j][0], 255);
  }
  EXPECT_EQ(inverse_multiply_table[255][255], 0);
  EXPECT_EQ(transparency_table[255][127], 128);  // a layer pixel at full opacity, layer at 127/255
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) {
      ASSERT_EQ(inverse_multiply_table[i][j], 255 - product_rounded(i, j)) << i << " " << j;
      ASSERT_EQ(transparency_table[i][j], 255 - product_rounded(i, j)) << i << " " << j;
    }
}

TEST_F(LookupTables, GradientCurveTable) {
  // The curve leaves (0, 0) straight upwards: the gradient still starts at its first colour.
  EXPECT_EQ(gradient_curve_table[0], 0);
  EXPECT_EQ(gradient_curve_table[1], 32);
  EXPECT_EQ(gradient_curve_table[255], 255);
  // The curve rises steeply first (control point (0, 255)) and stays above the diagonal.
  for (int x = 1; x < 256; ++x) EXPECT_GE(gradient_curve_table[x], gradient_curve_table[x - 1]) << x;
  for (int x = 0; x < 256; ++x) EXPECT_GE(gradient_curve_table[x], x) << x;
  EXPECT_GT(gradient_curve_table[64], 128);
}

TEST(BezierCurveTable, StraightSegmentIsTheIdentity) {
  uint8_t table[256];
  std::memset(table, 7, sizeof table);
  bezier_curve_table(0, 0, 85, 85, 170, 170, 255, 255, table);
  for (int x = 0; x < 256; ++x) EXPECT_EQ(table[x], x) << x;
}

TEST(BezierCurveTable, EntriesOutsideTheSegmentKeepTheirValues) {
  uint8_t table[256];
  std::memset(table, 7, sizeof table);
  bezier_curve_table(10, 200, 10, 200, 60, 100, 60, 100, table);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(table[x], 7) << x;
  for (int x = 10; x <= 60; ++x) EXPECT_NE(table[x], 7) << x;
  EXPECT_EQ(table[60], 100);
  for (int x = 61; x < 256; ++x) EXPECT_EQ(table[x], 7) << x;
}

TEST(BezierCurveTable, ClampsToTheTable) {
  uint8_t table[256];
  std::memset(table, 7, sizeof table);
  bezier_curve_table(-50, -50, 100, 400, 200, 400, 300, 300, table);
  // x rises all the way from -50 to 300: every entry is written, the end clamped to (255, 255).
  for (int x = 0; x < 256; ++x) EXPECT_NE(table[x], 7) << x;
  EXPECT_EQ(table[255], 255);
}

}  // namespace
