// The tablet's arithmetic and its search for a pen: the 0..999 context with y upwards, the
// document-window mapping, and the first slave pointer with "Abs Pressure" among stand-in devices.
#include <gtest/gtest.h>

#include "services/devices/tablet.h"
#include "tablet_fake_xi.h"

namespace {

TEST(TabletMapping, TheContextSquareCoversTheImageView) {
  struct tcase {
    int32_t tx, ty, x, y;
  } cases[] = {{0, 999, 100, 50}, {999, 0, 899, 649}, {500, 500, 500, 349}, {0, 0, 100, 649}};
  for (const tcase& c : cases) {
    int32_t x = -1, y = -1;
    tablet_map_point(c.tx, c.ty, 100, 50, 899, 649, x, y);
    EXPECT_EQ(x, c.x) << c.tx << "," << c.ty;
    EXPECT_EQ(y, c.y) << c.tx << "," << c.ty;
  }
}

TEST(TabletMapping, AxesScaleIntoTheContextWithYUpwards) {
  EXPECT_EQ(tablet_scale(0, 0, 44704, false), 0);
  EXPECT_EQ(tablet_scale(44704, 0, 44704, false), 999);
  EXPECT_EQ(tablet_scale(22352, 0, 44704, false), 500);
  EXPECT_EQ(tablet_scale(0, 0, 27940, true), 999);
  EXPECT_EQ(tablet_scale(27940, 0, 27940, true), 0);
  EXPECT_EQ(tablet_scale(-5, 0, 100, false), 0) << "outside the range: clamped";
  EXPECT_EQ(tablet_scale(5, 0, 0, false), 0) << "an empty range";
}

TEST(TabletPen, TheFirstSlavePointerWithPressureIsThePen) {
  use_fake_xi();
  fake_pen_devices();
  ttabletpen pen;
  ASSERT_TRUE(tablet_find_pen(nullptr, pen));
  EXPECT_EQ(pen.device, 9);
  EXPECT_EQ(pen.name.view(), "Pen stylus");
  EXPECT_EQ(pen.pressure_axis, 2);
  EXPECT_DOUBLE_EQ(pen.pressure_max, 1023.0);
  EXPECT_EQ(pen.x_axis, 0);
  EXPECT_EQ(pen.y_axis, 1);
  EXPECT_DOUBLE_EQ(pen.y_max, 27940.0);
  fake_devices.resize(2);  // the mouse alone
  EXPECT_FALSE(tablet_find_pen(nullptr, pen));
  fake_devices.clear();
  tablet_xi = {};
}

}  // namespace
