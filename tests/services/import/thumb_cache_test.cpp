// The ".thm" cache files: their names are the digest md5sum prints, what is written reads back, and
// no damaged, foreign or outdated file is believed.
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <cstring>

#include "gui/surface/screen.h"
#include "services/import/import_fixture.h"

namespace {

// Returns the command's standard output, or an empty string if it cannot be started; callers must
// check the length before cutting the result.
std::string thm_cache_test_shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

// The bytes of a sound file of a w x h thumbnail at the current depth.
std::string thm_cache_test_file(uint32_t version, uint32_t w, uint32_t h, int32_t bytes_per_pixel) {
  std::string s;
  // Appends a value as four bytes, lowest first: 800 (0x320) becomes 20 03 00 00 in hexadecimal.
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char(v >> (8 * i));
  };
  // Eight fields of four bytes make the 32-byte header that comes before the pixels.
  for (uint32_t v : {version, 800u, 600u, 1600u, 1200u, 72u, w, h}) put(v);
  // With bytes_per_pixel 0 no pixels follow, so a header can claim a huge picture without the test
  // having to build one.
  for (size_t i = 0; i < size_t(w) * h * size_t(bytes_per_pixel); ++i) s += char(i * 7);
  return s;
}

}  // namespace

using ThumbCache = ImportTest;

TEST_F(ThumbCache, TheNameIsTheDigestMd5sumPrintsOfTheFileAddress) {
  const std::string path = folder.file("x.png");
  // printf %s adds no newline, which would change the digest. md5sum prints 32 hexadecimal digits
  // followed by the input's name, hence the cut at 32 below.
  const std::string printed = thm_cache_test_shell("printf %s 'file://" + path + "' | md5sum");
  ASSERT_GE(printed.size(), 32u);
  EXPECT_EQ(thm_file_name(path), printed.substr(0, 32) + ".thm");
  EXPECT_EQ(thm_path(path), cache.path + "/Gavro Atelier/Thumbs/" + printed.substr(0, 32) + ".thm");
}

TEST_F(ThumbCache, AWrittenFileReadsBackWithItsSizes) {
  timagebuffer* picture = new_image_buffer(5, 3);
  for (int32_t i = 0; i < 5 * 3 * screen_bytes_per_pixel; ++i) picture->pixels()[i] = uint8_t(i * 3);
  const std::string path = thm_path(folder.file("a.png"));
  write_thm(picture, path, tthumbsizes{100, 60, 1000, 600, 96});
  // The header's 32 bytes plus packed pixels: at four bytes per pixel, 32 + 5 * 3 * 4 = 92.
  EXPECT_EQ(read_file_bytes(path).size(), size_t(32 + 5 * 3 * screen_bytes_per_pixel));
  tthumbsizes sizes;
  timagebuffer* back = read_thm(path, sizes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 5);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(std::memcmp(back->pixels(), picture->pixels(), size_t(5 * 3 * screen_bytes_per_pixel)), 0);
  EXPECT_EQ(sizes.width, 100);
  EXPECT_EQ(sizes.height, 60);
  EXPECT_EQ(sizes.full_width, 1000);
  EXPECT_EQ(sizes.full_height, 600);
  EXPECT_EQ(sizes.dpi, 96);
  free_image_buffer(back);
  free_image_buffer(picture);
}

// Each case spoils one property of a file that is otherwise sound. The 65535 x 65535 header claims
// 4,294,836,225 pixels, more than 32-bit signed arithmetic can hold, and the file made for another
// depth has a length that does not match its width and height at the current one.
TEST_F(ThumbCache, ForeignAndDamagedFilesAreNotBelieved) {
  const int32_t p = screen_bytes_per_pixel;
  const std::string sound = thm_cache_test_file(1, 4, 2, p);
  struct tcase {
    const char* what;
    std::string bytes;
  };
  const tcase cases[] = {
      {"version 0", thm_cache_test_file(0, 4, 2, p)},
      {"version 2", thm_cache_test_file(2, 4, 2, p)},
      {"65535 x 65535 header", thm_cache_test_file(1, 65535, 65535, 0)},
      {"width 0", thm_cache_test_file(1, 0, 2, p)},
      {"width 257", thm_cache_test_file(1, 257, 1, p)},
      {"written at another depth", thm_cache_test_file(1, 4, 2, p == 4 ? 2 : 4)},
      {"a byte too many", sound + "x"},
      {"empty", ""},
  };
  for (const tcase& c : cases) {
    // Recognisable values, so that a refused file which had already written some of its header
    // into the sizes would show.
    tthumbsizes sizes{1, 2, 3, 4, 5};
    EXPECT_EQ(parse_thm(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), sizes), nullptr) << c.what;
    EXPECT_EQ(sizes.width, 1) << c.what << ": sizes untouched";
    EXPECT_EQ(sizes.dpi, 5) << c.what;
  }
  // Tries every shorter length from 0 up, so the cuts fall inside each header field as well as
  // inside the pixels.
  for (size_t cut = 0; cut < sound.size(); ++cut) {
    tthumbsizes sizes;
    EXPECT_EQ(parse_thm(reinterpret_cast<const uint8_t*>(sound.data()), cut, sizes), nullptr) << "cut at " << cut;
  }
  // The counterpart to the refusals: a parser that turned down everything would pass all the
  // checks above.
  tthumbsizes sizes;
  timagebuffer* whole = parse_thm(reinterpret_cast<const uint8_t*>(sound.data()), sound.size(), sizes);
  EXPECT_NE(whole, nullptr) << "the uncut file is sound";
  free_image_buffer(whole);
}

TEST_F(ThumbCache, AFileOlderThanItsImageIsNotFresh) {
  make_png("a.png", 4, 4);
  const std::string image = folder.file("a.png"), thm = thm_path(image);
  EXPECT_FALSE(thm_is_fresh(thm, image)) << "no cache file yet";
  timagebuffer* picture = new_image_buffer(4, 4);
  write_thm(picture, thm, tthumbsizes{});
  free_image_buffer(picture);
  EXPECT_TRUE(thm_is_fresh(thm, image));
  // The image changed after the cache file was written.
  struct timeval later[2];
  gettimeofday(&later[0], nullptr);
  // A full minute ahead puts the image clearly after the cache file however coarse the file
  // system's times are, and without sleeping. utimes takes the access time first and the
  // modification time second.
  later[0].tv_sec += 60;
  later[1] = later[0];
  ASSERT_EQ(utimes(image.c_str(), later), 0);
  EXPECT_FALSE(thm_is_fresh(thm, image));
}
