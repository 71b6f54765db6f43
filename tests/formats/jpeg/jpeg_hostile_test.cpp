// Hostile JPEG files: cut at every byte, sides beyond the limit, and a tiny progressive file that
// claims 16000 x 16000 pixels give a message and no image, leave no buffer behind and cost little
// memory.
#include <gtest/gtest.h>

#include "formats/hostile_fixture.h"
#include "formats/jpeg/jpeg_format.h"

namespace {

// The file with the sides of its first SOF0..SOF2 frame replaced.
std::string with_sides(std::string file, uint32_t width, uint32_t height) {
  for (size_t at = 2; at + 9 < file.size();) {
    const uint8_t code = uint8_t(file[at + 1]);
    if (code >= 0xC0 && code <= 0xC2) {
      file[at + 5] = char(height >> 8), file[at + 6] = char(height);
      file[at + 7] = char(width >> 8), file[at + 8] = char(width);
      return file;
    }
    at += 2 + ((uint8_t(file[at + 2]) << 8) | uint8_t(file[at + 3]));
  }
  ADD_FAILURE() << "no frame header";
  return file;
}

class JpegHostile : public HostileCase<jpeg_register, true> {
 protected:
  std::string magick(const std::string& arguments) {
    const tcommandresult r = run_command("convert " + arguments + " jpg:- 2>/dev/null");
    EXPECT_TRUE(r.ok);
    return r.out;
  }
};

TEST_F(JpegHostile, FilesCutAtEveryByteGiveAMessageAndNoImage) {
  for (const char* kind : {"", "-interlace JPEG"}) {
    const std::string whole = magick("-size 19x11 gradient:red-blue -quality 60 -strip " + std::string(kind));
    ASSERT_TRUE(check(whole));
    // The end-of-image marker itself is not needed to show the picture.
    for (size_t cut = 0; cut + 2 < whole.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut) + " " + kind);
      EXPECT_EQ(read_bytes(whole.substr(0, cut)), 0);
      EXPECT_FALSE(error().empty());
      EXPECT_TRUE(check(whole.substr(0, cut)));
    }
  }
}

TEST_F(JpegHostile, SidesBeyondTheLimitAreRefusedBeforeAnythingIsMade) {
  const std::string small = magick("-size 8x8 xc:gray -strip");
  for (const auto& [width, height] : std::vector<std::pair<uint32_t, uint32_t>>{{16001, 8}, {8, 16001}, {16001, 16001}}) {
    const std::string file = with_sides(small, width, height);
    EXPECT_EQ(read_bytes(file), 0);
    EXPECT_EQ(error(), sdk_size_limit_text) << width << " x " << height;
    EXPECT_TRUE(check(file));
  }
  // Beyond 65500 the codec refuses the header itself.
  const std::string wide = with_sides(small, 65535, 8);
  EXPECT_EQ(read_bytes(wide), 0);
  EXPECT_FALSE(error().empty());
  EXPECT_TRUE(check(wide));
}

TEST_F(JpegHostile, ATinyProgressiveFileOfSixteenThousandSquaredStaysWithinTheCaps) {
  for (const char* colour : {"-colorspace Gray", "-sampling-factor 4:2:0", "-sampling-factor 4:4:4"}) {
    SCOPED_TRACE(colour);
    const std::string file =
        with_sides(magick("-size 16x16 gradient:red-blue -interlace JPEG -strip " + std::string(colour)), 16000, 16000);
    EXPECT_LT(file.size(), 1024u);
    const int64_t before = peak_kilobytes();
    EXPECT_EQ(read_bytes(file), 0);
    EXPECT_FALSE(error().empty());
    EXPECT_LT(peak_kilobytes() - before, 64 * 1024) << "kilobytes";
    EXPECT_TRUE(check(file));
  }
}

TEST_F(JpegHostile, NotAJpegIsAMessage) {
  for (const std::string& file : {std::string("\xFF\xD8\xFF\xD9", 4), std::string("GIF89a") + std::string(30, '\0'),
                                  std::string("\xFF\xD8\xFF\xC0\x00\x02", 6), std::string()}) {
    EXPECT_EQ(read_bytes(file), 0);
    EXPECT_FALSE(error().empty());
    EXPECT_TRUE(check(file));
  }
}

}  // namespace
