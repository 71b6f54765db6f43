// System information and memory details: the byte counts of pictures (64-bit, grouped), the device
// sections without devices, one window however often it is opened, the measured video speed, and
// the memory details' owners and their cut past 242 buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/system_info.h"
#include "app/ui/text_viewer.h"
#include "gui/controls/object_fixture.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"

namespace {

// Checks the two reports mostly as lists of text lines, without reading the screen: a test fills
// image records or allocates buffers, asks for the lines, and compares whole lines or looks for
// parts of them. The window tests count windows by title, so a second opening must reuse the
// first. Picture records and buffers live in global tables, so a record a test fills has to be
// cleared before other tests count it.
class SystemInfo : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    text_viewer_setup();
  }
  static bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static int32_t windows_titled(const char* title) {
    int32_t n = 0;
    // Window numbers start at 1; the test on each slot adds 0 or 1 to the count, and in_use is
    // asked before the title is read.
    for (int32_t i = 1; i <= max_windows; ++i) n += window_in_use(i) && window_table[i].title == title;
    return n;
  }
};

}  // namespace

TEST(SystemInfoCounts, BytesAreGroupedPastFourGigabytes) {
  EXPECT_EQ(grouped_bytes(0), "0 bytes");
  // 5,000,000,000 is more than 2^32, so a 32-bit count would print a smaller number.
  EXPECT_EQ(grouped_bytes(5000000000LL), "5,000,000,000 bytes");
  EXPECT_EQ(video_driver_caption("x11"), "X Server");
  EXPECT_EQ(video_driver_caption("windib"), "Win32 GDI");
  // A driver without a caption of its own is shown under the name it came with.
  EXPECT_EQ(video_driver_caption("dummy"), "dummy");
}

TEST_F(SystemInfo, PicturesCountTheCompositeAndEveryLayer) {
  EXPECT_TRUE(has_line(system_info_lines(), "Pictures: 0 bytes"));
  // The record is filled by hand and has no pixel buffers: the count comes from the sizes alone,
  // 100 x 100 x 4 bytes for the composite and each of two layers, 120,000 together.
  timagerecord& r = image_table[1];
  r.in_use = -1;
  r.width = r.height = 100;
  r.layer_count = 2;
  ASSERT_EQ(screen_bytes_per_pixel, 4);
  EXPECT_TRUE(has_line(system_info_lines(), "Pictures: 120,000 bytes"));
  r.width = r.height = 16000;
  r.layer_count = 3;
  // The composite and three layers give 4,096,000,000 bytes, past the signed 32-bit range; the LL
  // keeps the expected product itself from overflowing.
  EXPECT_EQ(pictures_bytes(), 16000LL * 16000 * 4 * 4) << "past 32 bits";
  r = timagerecord{};
}

TEST_F(SystemInfo, WithoutDevicesEachSectionSaysSo) {
  const std::vector<std::string> lines = system_info_lines();
  for (const char* none : {"No input devices detected", "No devices detected", "No printers detected"})
    EXPECT_TRUE(has_line(lines, none)) << none;
  EXPECT_TRUE(has_line(lines, "eTolvan version 1.2 Linux/x86_64"));
  EXPECT_EQ(lines[2].rfind("Compiled with ", 0), 0u);
  // The text "x86_64 Linux" is 12 characters long, so the line's end is compared whatever compiler
  // is named before it.
  EXPECT_EQ(lines[2].substr(lines[2].size() - 12), "x86_64 Linux");
}

TEST_F(SystemInfo, OpenedTwiceItIsOneWindowAndTheSpeedIsMeasuredOnce) {
  // Zero stands for a speed not yet measured, so the first opening measures it, here for 50
  // milliseconds, and the second must keep the number.
  video_fps = 0;
  video_speed_test_ms = 50;
  system_info();
  EXPECT_GT(video_fps, 0);
  const int32_t measured = video_fps;
  EXPECT_EQ(windows_titled("System Info"), 1);
  system_info();
  EXPECT_EQ(windows_titled("System Info"), 1);
  EXPECT_EQ(video_fps, measured);
}

TEST_F(SystemInfo, MemoryDetailsNameTheOwnersOfBuffers) {
  tvbufferhandle layer = 0, loose = 0;
  ASSERT_TRUE(vbuffer_alloc(layer, 4096, 64));
  ASSERT_TRUE(vbuffer_alloc(loose, 300000, 3000));
  tlayerrecord l{};
  // One buffer gets an owner through this layer; the other belongs to no record and must be listed
  // as unknown.
  l.pixels = layer;
  timagerecord& r = image_table[2];
  r.in_use = -1;
  r.name = "Photo";
  r.layer_count = 1;
  r.layers = &l;
  const std::vector<std::string> lines = memory_details_lines();
  ASSERT_EQ(lines.size(), 16u) << "13 summary lines, the header and two rows";
  EXPECT_EQ(lines[1], "Allocated handles: 2");
  EXPECT_EQ(lines[7], "Requested size: 304,096 bytes");
  EXPECT_NE(lines[14].find("Photo"), std::string::npos);
  EXPECT_NE(lines[14].find("Layer/Frame"), std::string::npos);
  EXPECT_NE(lines[15].find("<unknown>"), std::string::npos);
  EXPECT_NE(lines[15].find("300,000"), std::string::npos);
  EXPECT_NE(lines[15].find("2x1"), std::string::npos) << "two pages across, one page row";
  // The record points at the local layer and its buffer, so it is cleared before either goes away.
  r = timagerecord{};
  vbuffer_free(layer);
  vbuffer_free(loose);
}

TEST_F(SystemInfo, MemoryDetailsEndWithTruncatedPastTwoHundredFortyTwoBuffers) {
  std::vector<tvbufferhandle> handles;
  // 13 summary lines, the header and 242 rows make exactly 256 lines, the longest list shown
  // without a cut.
  for (int32_t i = 0; i < 242; ++i) {
    tvbufferhandle h = 0;
    ASSERT_TRUE(vbuffer_alloc(h, 16, 16));
    handles.push_back(h);
  }
  std::vector<std::string> lines = memory_details_lines();
  EXPECT_EQ(lines.size(), 256u);
  EXPECT_NE(lines.back(), "[Truncated]");
  tvbufferhandle extra = 0;
  ASSERT_TRUE(vbuffer_alloc(extra, 16, 16));
  // The 243rd buffer adds no line: the list stays at 256 and its last line becomes the mark.
  lines = memory_details_lines();
  EXPECT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines.back(), "[Truncated]");
  for (const std::string& line : lines) EXPECT_LE(line.size() + 2, 96u);
  memory_details();
  memory_details();
  EXPECT_EQ(windows_titled("Memory Details"), 1) << "refreshed in place";
}
