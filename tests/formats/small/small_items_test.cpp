// The eight small plug-ins' items as the host sees them after registration, their About titles,
// and each answering only its own commands.
#include <gtest/gtest.h>

#include <string>

#include "formats/small/small_fixture.h"

namespace {

// What one plug-in must show after registration. reads and writes pick the commands for the second
// test, which tries just those marked false.
struct tsmallitemcase {
  tplugin_registerproc registration;
  const char* name;
  const char* extensions;
  uint32_t flags;
  const char* short_name;
  bool reads, writes;
};

const tsmallitemcase small_item_cases[] = {
    {pat_register, "Gimp Pattern", "*.pat", 0x1, "", true, false},
    {pcd_register, "Kodak PCD", "*.pcd", 0x1, "", true, false},
    {gtx_register, "Gavro32 Pattern", "*.gtx", 0x803, "", true, true},
    {anibrush_register, "Gavro32 Animated Brush", "*.gba", 0x80a, "", false, true},
    {ras_register, "Sun RasterFile Format", "*.ras", 0x80b, "", true, true},
    {sgi_register, "Silicon Graphics Image", "*.sgi,rle,rgb,bw", 0x802, "", false, true},
    {wbmp_register, "Wireless Bitmap", "*.wbm,wbmp,wap", 0x300283, "WAP Bitmap", true, true},
    {scx_register, "ColoRIX", "*.scx,sct,sci", 0x1, "", true, false},
};

// The about callback is a plain function pointer, so the lambda given to it cannot capture
// anything; the title comes back through this variable instead.
std::string small_about_title;

using SmallItems = SmallCase;

TEST_F(SmallItems, EachPluginRegistersItsItemAndTitlesItsAboutBox) {
  for (const tsmallitemcase& c : small_item_cases) {
    SCOPED_TRACE(c.name);
    plugin(c.registration);
    EXPECT_EQ(item->kind, pk_format);
    EXPECT_EQ(item->name.view(), c.name);
    EXPECT_EQ(item->extensions.view(), c.extensions);
    EXPECT_EQ(item->flags, c.flags);
    EXPECT_EQ(item->short_name.view(), c.short_name);
    // The callback and the operation are set after the reset so that it cannot undo them, and the
    // title is emptied so that one left by the previous plug-in cannot pass for this one's.
    reset_api(api);
    small_about_title.clear();
    api.about = [](const char* title, const char*, const char*, const char*, const char*) { small_about_title = title; };
    api.operation = pcmd_about;
    int32_t done = 0;
    item->poll(&done, 1);
    // -1 is the plug-in's sign that it handled the poll; done starts at 0 to make that visible.
    EXPECT_EQ(done, -1);
    EXPECT_EQ(small_about_title, std::string(c.name) + " (" + c.extensions + ")");
  }
}

TEST_F(SmallItems, CommandsAPluginDoesNotAnswerLeaveNoFileAndNoImage) {
  const int32_t image = image_of(4, 3, photo_rgba(4, 3, 9));
  for (const tsmallitemcase& c : small_item_cases) {
    SCOPED_TRACE(c.name);
    plugin(c.registration);
    // An unanswered command is not an error: ok stays true and no bytes appear under the name. The
    // result of write is therefore ignored.
    if (!c.writes) {
      write(image, "never.out");
      EXPECT_TRUE(api.ok);
      EXPECT_TRUE(read_file_bytes(path("never.out")).empty());
    }
    // The same for reading, with 64 zero bytes as input: no image, and still no failure reported.
    if (!c.reads) {
      write_file_bytes(path("some.in"), std::string(64, '\0'));
      EXPECT_EQ(read("some.in"), 0);
      EXPECT_TRUE(api.ok);
    }
  }
}

}  // namespace
