// Colour-mixer export: a 128 x 128 image becomes a mixer file of 49,184 bytes that the mixer
// library lists, laid out as the shipped mixers the generator writes; other sizes are refused
// before any file is made.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/resources/mixers.h"
#include "formats/misc/misc_fixture.h"

namespace {

class MiscMixers : public MiscCase {
 protected:
  void SetUp() override {
    MiscCase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    use(misc_item_mixer);
  }
};

TEST_F(MiscMixers, A128PixelSquareBecomesAMixerTheLibraryLists) {
  std::vector<uint8_t> picture = photo_rgba(128, 128, 9);
  picture[3] = 0;  // a wholly transparent pixel keeps its colour in the mixer
  const int32_t image = image_of(128, 128, picture);
  image_table[image].modified = -1;
  single(pcmd_options, image);
  EXPECT_EQ(api.option_count, 0);
  ASSERT_TRUE(write(image, "ours.mix")) << error();
  EXPECT_EQ(image_table[image].modified, 0);
  const std::string f = bytes("ours.mix");
  ASSERT_EQ(f.size(), 49184u);
  EXPECT_EQ(f.substr(0, 4), std::string("MIX\0", 4));
  EXPECT_EQ(file_le32(f, 4), 128u);
  EXPECT_EQ(file_le32(f, 8), 128u);
  EXPECT_EQ(file_le32(f, 12), 0u);
  EXPECT_EQ(f.substr(16, 16), std::string(16, '\0'));
  EXPECT_EQ(bytes_of(f.substr(32)), rgb_of(picture));
  tmixerrecord mixer;
  mixer.name = "unchanged";
  EXPECT_TRUE(read_library_file(path("ours.mix"), mixer, read_mixer_header));
  EXPECT_EQ(mixer.name.str(), "");
  // The shipped mixers share the layout: the same size, the same first 16 bytes, a counted name.
  const char* build = std::getenv("GAVRO_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const std::string shipped = read_file_bytes(std::string(build) + "/program/System/spectrum.mix");
  ASSERT_EQ(shipped.size(), f.size());
  EXPECT_EQ(shipped.substr(0, 16), f.substr(0, 16));
  EXPECT_EQ(shipped.substr(16, 9), std::string("\x08Spectrum", 9));
  EXPECT_EQ(shipped.substr(25, 7), std::string(7, '\0'));
}

TEST_F(MiscMixers, OtherSizesAreRefusedWithoutAFile) {
  struct tcase {
    int32_t w, h;
  };
  for (const tcase& c : {tcase{128, 127}, tcase{127, 128}, tcase{256, 256}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const int32_t image = image_of(c.w, c.h, photo_rgba(c.w, c.h, 1));
    image_table[image].modified = -1;
    EXPECT_FALSE(write(image, "bad.mix"));
    EXPECT_EQ(error(), mixer_size_text);
    EXPECT_FALSE(file_exists_at(path("bad.mix")));
    EXPECT_EQ(image_table[image].modified, -1);
    release_image_slot(image);
  }
}

}  // namespace
