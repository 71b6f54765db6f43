// Numbered frame files: the run of frames beside a file, the name of frame n in its plain or padded
// form, and the animation's name.
#include <gtest/gtest.h>

#include <string>

#include "plugins/files/frame_files.h"
#include "support/tempdir.h"

namespace {

// Creates tiny files in a temporary directory and checks which run of frames, and which spelling
// of a frame number, is found there. Only the names of the files matter, not their content. The
// range search takes folder and base name joined into one path, while the name lookup takes them
// apart. The AnimationName test needs no files.
class FrameFiles : public ::testing::Test {
 protected:
  void make(std::initializer_list<const char*> names) {
    for (const char* n : names) write_file_bytes(dir.file(n), "x");
  }
  bool range(const std::string& base, const char* extension, int32_t& first, int32_t& last) {
    return find_frame_range(dir.path + "/" + base, extension, first, last);
  }
  ttempdir dir;
};

TEST_F(FrameFiles, PaddedFramesFromOne) {
  for (int i = 1; i <= 12; ++i) write_file_bytes(dir.file((i < 10 ? "walk0" : "walk") + std::to_string(i) + ".png"), "x");
  int32_t first = -1, last = -1;
  ASSERT_TRUE(range("walk05", "png", first, last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 12);
  EXPECT_EQ(frame_file_name(dir.path, "walk05", "png", 1), "walk01.png");
  EXPECT_EQ(frame_file_name(dir.path, "walk05", "png", 12), "walk12.png");
  // An empty name means that no file exists for that frame in any spelling.
  EXPECT_EQ(frame_file_name(dir.path, "walk05", "png", 13), "");
}

TEST_F(FrameFiles, ARunStopsAtTheFirstGap) {
  make({"frame0.png", "frame1.png", "frame3.png"});
  int32_t first = -1, last = -1;
  // The search starts from frame3, beyond the gap, yet reports 0 to 1: the run is counted from its
  // beginning, not around the chosen file.
  ASSERT_TRUE(range("frame3", "png", first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1) << "frame 2 is missing";
}

TEST_F(FrameFiles, ARunNeedsFrameZeroOrOne) {
  make({"shot5.png", "shot6.png"});
  int32_t first = -1, last = -1;
  EXPECT_FALSE(range("shot5", "png", first, last));
  make({"x1.jpg"});
  EXPECT_FALSE(range("x1", "png", first, last)) << "another extension";
}

TEST_F(FrameFiles, TheWidestPaddingThatExistsIsTaken) {
  make({"clip00000007.tga", "clip007.tga"});
  // Eight digits win over the three of "clip007.tga" while no unpadded file exists.
  EXPECT_EQ(frame_file_name(dir.path, "clip", "tga", 7), "clip00000007.tga");
  make({"clip7.tga"});
  EXPECT_EQ(frame_file_name(dir.path, "clip", "tga", 7), "clip7.tga") << "the plain form first";
  EXPECT_TRUE(frame_number_exists(dir.path + "/clip", ".tga", 7));
  EXPECT_FALSE(frame_number_exists(dir.path + "/clip", ".tga", 8));
}

TEST_F(FrameFiles, APathOfDigitsOnlyLooksForUntitledFrames) {
  int32_t first = -1, last = -1;
  EXPECT_FALSE(find_frame_range("123", "png", first, last));
  EXPECT_EQ(strip_trailing_digits("walk05"), "walk");
  EXPECT_EQ(strip_trailing_digits("42"), "");
}

TEST(AnimationName, LowerCaseWithACapitalAndNoNumber) {
  EXPECT_EQ(animation_name("walk05"), "Walk");
  // The digits go first, then the rest is lowered and its first letter raised. "0001" has nothing
  // left after the first step.
  EXPECT_EQ(animation_name("RUN_CYCLE12"), "Run_cycle");
  EXPECT_EQ(animation_name("0001"), "");
}

}  // namespace
