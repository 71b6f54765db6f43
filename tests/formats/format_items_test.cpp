// The format plug-ins' items as the host sees them after registration, and their About titles.
#include <gtest/gtest.h>

#include <string>

#include "codec_fixture.h"
#include "formats/bmp/bmp_format.h"
#include "formats/gif/gif_format.h"
#include "formats/jpeg/jpeg_format.h"
#include "formats/pcx/pcx_format.h"
#include "formats/png/png_format.h"
#include "formats/psd/psd_format.h"
#include "formats/tga/tga_format.h"
#include "formats/tiff/tiff_format.h"

namespace {

// One row per registration procedure: the fields its registered item must carry, and the two About
// texts its poll must produce.
struct titemcase {
  tplugin_registerproc registration;
  const char* name;
  const char* extensions;
  // Compared as a whole word, so a single changed bit fails the row.
  uint32_t flags;
  const char* short_name;
  // Written out rather than joined from name and extensions, because TIFF's title has "v6.0"
  // between the two.
  const char* title;
  const char* library;  // the start of the About box's library line
};

const titemcase item_cases[] = {
    {png_register, "Portable Network Graphics", "*.png", 0x253E8B, "PNG", "Portable Network Graphics (*.png)",
     "libpng "},
    {jpeg_register, "JPEG", "*.jpg,jpe,jpeg", 0x28688B, "JPEG", "JPEG (*.jpg,jpe,jpeg)", "libjpeg "},
    {tiff_register, "Tagged Interchange Format", "*.tif,tiff", 0x45E80B, "", "Tagged Interchange Format v6.0 (*.tif,tiff)",
     "Built "},
    {bmp_register, "Microsoft Bitmap", "*.bmp,dib", 0x180b, "", "Microsoft Bitmap (*.bmp,dib)", "Built "},
    {gif_register, "CompuServe GIF", "*.gif", 0x683, "GIF", "CompuServe GIF (*.gif)", "Built "},
    {pcx_register, "ZSoft Paintbrush", "*.pcx", 0xa03, "", "ZSoft Paintbrush (*.pcx)", "Built "},
    {tga_register, "TrueVision Targa", "*.tga,vda,icb,vst", 0x180b, "", "TrueVision Targa (*.tga,vda,icb,vst)",
     "Built "},
    {psd_register, "Adobe Photoshop", "*.psd", 0x3, "", "Adobe Photoshop (*.psd)", "Built "},
};

// At namespace scope because the About callback captures nothing and can hand its texts back only
// through them.
std::string about_title, about_library;

using FormatItems = CodecTest;

TEST_F(FormatItems, EachCodecRegistersOneFormatItemAndTitlesItsAboutBox) {
  for (const titemcase& c : item_cases) {
    SCOPED_TRACE(c.name);
    use(c.registration);
    EXPECT_EQ(item->kind, pk_format);
    EXPECT_EQ(item->name.view(), c.name);
    EXPECT_EQ(item->extensions.view(), c.extensions);
    EXPECT_EQ(item->flags, c.flags);
    EXPECT_EQ(item->short_name.view(), c.short_name);
    // The same number is passed to poll and main below.
    EXPECT_EQ(item->item, 1);
    reset_api(api);
    // Emptied for each row: the TIFF and BMP rows both expect "Built ", so a line left from one
    // would pass for the other.
    about_title.clear(), about_library.clear();
    api.about = [](const char* title, const char*, const char*, const char* library, const char*) {
      about_title = title, about_library = library;
    };
    // Starts at 0, so the -1 expected below must come from poll.
    int32_t done = 0;
    api.operation = pcmd_about;
    item->poll(&done, 1);
    EXPECT_EQ(done, -1);
    EXPECT_EQ(about_title, c.title);
    // Searching back from position 0 can match only at the start, so the rest of the line is free
    // to vary.
    EXPECT_EQ(about_library.rfind(c.library, 0), 0u) << about_library;
    // A command the plug-in does not answer leaves the record as it was.
    about_title.clear();
    item->main(pcmd_prepare, 1);
    EXPECT_TRUE(api.ok);
    // The About callback is still installed, so a title here would mean the command had reached
    // it.
    EXPECT_EQ(about_title, "");
    *item->cell = nullptr;
    item = nullptr;
  }
}

}  // namespace
