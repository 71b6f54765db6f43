// The tablet input on an X server of the test's own: the real path (libXi loaded, a second
// connection, no pen on the server) starts, finds nothing, sets nothing and ends cleanly; with
// stand-in devices that list a pen, the reader, the pressure maximum (1023.0) and the device hooks
// are set, the reader finds nothing waiting, and the shutdown removes them all.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/dialogs/dialog_hooks.h"
#include "os/event_pump.h"
#include "panels/tools/infobar.h"
#include "services/devices/tablet.h"
#include "support/private_display.h"
#include "tablet_fake_xi.h"
#include "tools/paint/paint_hooks.h"

namespace {

class TabletServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start(320, 240, 24));
    setenv("DISPLAY", server.name.c_str(), 1);
  }
  void TearDown() override { wintab_done(); }
  tprivatedisplay server;
};

TEST_F(TabletServer, WithoutAPenNothingIsSetAndTheEndIsClean) {
  EXPECT_EQ(wintab_init(), 0);
  EXPECT_EQ(tablet_reader_hook, nullptr);
  EXPECT_EQ(tablet_max_pressure_hook, nullptr);
  EXPECT_EQ(pen_pressure_max, 0) << "no pressure bar";
  EXPECT_EQ(tablet_device_count(), 0);
  wintab_done();
  EXPECT_EQ(tablet_reader_hook, nullptr);
}

TEST_F(TabletServer, APenSetsTheReaderAndItsPressureMaximum) {
  use_fake_xi();
  fake_pen_devices();
  EXPECT_EQ(wintab_init(), -1);
  EXPECT_EQ(tablet_reader_hook, wintab_read_packet);
  EXPECT_EQ(tablet_max_pressure_hook, tablet_max_pressure);
  EXPECT_FLOAT_EQ(tablet_pressure_maximum, 1023.0f);
  EXPECT_EQ(pen_pressure_max, 1023);
  EXPECT_EQ(tablet_max_pressure(), 1023);
  ASSERT_NE(tablet_device_count_hook, nullptr);
  EXPECT_EQ(tablet_device_count_hook(), 1);
  EXPECT_EQ(tablet_device_name_hook(1).view(), "Pen stylus");
  EXPECT_EQ(tablet_mapping, 2);
  int32_t x = 7, y = 8, buttons = 0;
  float pressure = 5;
  EXPECT_FALSE(wintab_read_packet(x, y, buttons, pressure)) << "nothing waits: the pump keeps its pressure";
  EXPECT_EQ(pressure, 5);
  wintab_done();
  EXPECT_EQ(tablet_reader_hook, nullptr);
  EXPECT_EQ(tablet_device_count_hook, nullptr);
  EXPECT_EQ(pen_pressure_max, 0);
  fake_devices.clear();
}

}  // namespace
