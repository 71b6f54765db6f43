// The native format saved on several threads: one gzip member that gzip itself accepts and whose
// stream is byte for byte the one-thread save's, opened again like any other; a stream shorter than
// one block and one of whole blocks. By hand (GAVRO_FULL_CHECKS=1) the document is 4000 x 3000 with
// three layers, as the benchmark saves it; in the ordinary suite 1200 x 900 (still thirteen blocks,
// more than the eight threads, each block's end seen in the file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/native/gv_gzip.h"
#include "gv_fixture.h"
#include "support/photo_document.h"
#include "support/tempdir.h"

namespace {

class GvSaveThreads : public GvTest {
 protected:
  ttempdir dir;
  void TearDown() override {
    gv_save_threads = 0;
    GvTest::TearDown();
  }
  // Saves the image as name on the threads given; a failed save fails the test.
  void save(int32_t image, const std::string& name, int32_t threads) {
    gv_save_threads = threads;
    image_table[image].modified = -1;
    reset_for(image);
    api.folder = dir.path;
    api.file_name = name;
    write_gav(&api);
    ASSERT_TRUE(api.ok) << error();
    EXPECT_EQ(image_table[image].modified, 0);
  }
  int shell(const std::string& command) { return std::system(command.c_str()); }
  // The empty stored blocks of sync flushes in a file: each block compressed apart ends with one
  // (a length of 0 and its complement), which a deflate stream made in one piece does not write.
  static size_t block_ends(const std::string& bytes) {
    static const std::string end("\x00\x00\xff\xff", 4);
    size_t n = 0;
    for (size_t at = bytes.find(end); at != std::string::npos; at = bytes.find(end, at + end.size())) ++n;
    return n;
  }
};

TEST_F(GvSaveThreads, ThePhotoSavedOnEightThreadsIsOneGzipMemberOfTheOneThreadStream) {
  const bool full = std::getenv("GAVRO_FULL_CHECKS") != nullptr;
  const int32_t image = full ? photo_document(4000, 3000) : photo_document(1200, 900);
  save(image, "one.gv", 1);
  save(image, "eight.gv", 8);
  EXPECT_EQ(shell("gzip -t '" + dir.file("eight.gv") + "'"), 0);
  ASSERT_EQ(shell("gzip -dc '" + dir.file("one.gv") + "' > '" + dir.file("one.raw") + "'"), 0);
  ASSERT_EQ(shell("gzip -dc '" + dir.file("eight.gv") + "' > '" + dir.file("eight.raw") + "'"), 0);
  EXPECT_EQ(shell("cmp -s '" + dir.file("one.raw") + "' '" + dir.file("eight.raw") + "'"), 0);
  const size_t stream = read_file_bytes(dir.file("one.raw")).size();
  EXPECT_GT(stream, size_t(12) << 20) << "many blocks";
  // The stream was cut into its blocks of 1 MB for the threads, and not by the one-thread writer.
  EXPECT_GE(block_ends(read_file_bytes(dir.file("eight.gv"))), (stream >> 20)) << "a sync flush after every block";
  EXPECT_LT(block_ends(read_file_bytes(dir.file("one.gv"))), (stream >> 20)) << "one stream in one piece";
  // Only one member: gzip -l counts the stream's length from the member's own trailer.
  EXPECT_EQ(shell("test \"$(gzip -l '" + dir.file("eight.gv") + "' | tail -n 1 | awk '{print $2}')\" = \"$(stat -c %s '" +
                  dir.file("eight.raw") + "')\""),
            0);

  const int32_t back = find_free_image();
  prepare_image_slot(back);
  reset_for(back);
  api.folder = dir.path;
  api.file_name = "eight.gv";
  read_gav(&api);
  ASSERT_TRUE(image_table[back].in_use) << error();
  expect_same_document(image, back);
}

// A stream within its first block, and one that ends exactly where a block does (the last block
// then carries no bytes, only the stream's end).
TEST_F(GvSaveThreads, ShortStreamsAndOneOfWholeBlocks) {
  const int32_t small = full_document(1, 1);
  save(small, "small.gv", 4);
  EXPECT_EQ(shell("gzip -t '" + dir.file("small.gv") + "'"), 0);
  std::vector<uint8_t> plain = write(small);
  ASSERT_EQ(shell("gzip -dc '" + dir.file("small.gv") + "' > '" + dir.file("small.raw") + "'"), 0);
  EXPECT_EQ(read_file_bytes(dir.file("small.raw")), std::string(plain.begin(), plain.end()));

  // Two blocks of 1 MB exactly, straight through the writer.
  std::vector<uint8_t> bytes(size_t(2) << 20);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 7 + i / 5000) & 255);
  tgvgzip* file = gv_gzip_open(dir.file("whole.gz"), 3);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(gv_gzip_write(file, bytes.data(), 100));
  EXPECT_TRUE(gv_gzip_write(file, bytes.data() + 100, int64_t(bytes.size()) - 100));
  EXPECT_TRUE(gv_gzip_close(file));
  EXPECT_EQ(shell("gzip -t '" + dir.file("whole.gz") + "'"), 0);
  ASSERT_EQ(shell("gzip -dc '" + dir.file("whole.gz") + "' > '" + dir.file("whole.raw") + "'"), 0);
  EXPECT_EQ(read_file_bytes(dir.file("whole.raw")), std::string(bytes.begin(), bytes.end()));
}

}  // namespace
