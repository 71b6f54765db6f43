// The host's memory stream (storing and counting, reads, seeks, the close) and options copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "os/memory.h"
#include "plugins/host/memory_stream.h"

namespace {

// Checks the host's memory stream and the copying of option items. The stream is one set of
// globals (buffer, size, position and capacity), so each stream test opens it first in the mode it
// needs, and TearDown opens it afresh so that neither data nor counting mode reaches the next
// test. The option copies share nothing with the stream and free their own arrays.
class MemoryStreamTest : public ::testing::Test {
 protected:
  void TearDown() override { memstream_open(); }
};

TEST_F(MemoryStreamTest, CountingStoresNothing) {
  memstream_open_counting();
  const std::vector<uint8_t> piece(100, 7);
  for (int i = 0; i < 10; ++i) memstream_write(piece.data(), int64_t(piece.size()));
  EXPECT_EQ(memstream_size, 1000);
  EXPECT_EQ(memstream_buffer, nullptr);
  uint8_t into[10];
  // Starts at a value no read gives, so the 0 below shows that the read really set it.
  int64_t got = -1;
  memstream_read(into, 10, &got);
  EXPECT_EQ(got, 0);
  // Sizes are 64-bit: counting a write beyond 4 GB allocates nothing.
  memstream_write(piece.data(), int64_t(5) << 30);
  // Only 100 bytes stand behind that write of 5 GB, so counting must add up the length without
  // touching the source. The sum would not fit in 32 bits.
  EXPECT_EQ(memstream_size, 1000 + (int64_t(5) << 30));
}

TEST_F(MemoryStreamTest, ReadsStopAtTheSize) {
  memstream_open();
  const char* text = "0123456789";
  memstream_write(text, 10);
  // Writing left the position at 10; from 4, six bytes remain, so a read of 10 gives 6.
  memstream_seek(4);
  char into[16] = {};
  int64_t got = 0;
  memstream_read(into, 10, &got);
  EXPECT_EQ(got, 6);
  EXPECT_EQ(std::string(into, 6), "456789");
  EXPECT_EQ(memstream_position, 10);
  memstream_read(into, 10, &got);
  EXPECT_EQ(got, 0);
}

TEST_F(MemoryStreamTest, SeeksOutsideTheDataAreIgnored) {
  memstream_open();
  memstream_write("abcdef", 6);
  memstream_seek(2);
  // 6 is the size itself: reading or writing can bring the position there, but a seek cannot. The
  // last place a seek accepts is 5.
  for (int64_t wrong : {int64_t(6), int64_t(-1), int64_t(100)}) {
    memstream_seek(wrong);
    EXPECT_EQ(memstream_position, 2) << wrong;
  }
  memstream_seek(5);
  EXPECT_EQ(memstream_position, 5);
}

TEST_F(MemoryStreamTest, CloseFreesTheBlockAndKeepsTheSize) {
  memstream_open();
  memstream_write("abcdef", 6);
  memstream_close();
  EXPECT_EQ(memstream_buffer, nullptr);
  // The size outlives the block, so it can still be asked after the close.
  EXPECT_EQ(memstream_size, 6);
  EXPECT_EQ(memstream_position, 0);
}

// Written byte by byte, the block still holds everything and is never more than twice the size
// (past its first page).
TEST_F(MemoryStreamTest, TheBlockGrowsGeometrically) {
  memstream_open();
  std::string all;
  for (int i = 0; i < 20000; ++i) {
    const char c = char('a' + i % 26);
    all += c;
    memstream_write(&c, 1);
  }
  EXPECT_EQ(memstream_size, 20000);
  // Holds at this length because 20000 bytes are well past the first page.
  EXPECT_LE(memstream_capacity, 2 * memstream_size);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(memstream_buffer), 20000), all);
}

TEST(OptionCopyTest, CopiesReuseTheirArrays) {
  std::vector<intptr_t> many(25 * 3, 9);
  toptionitem matrix{};
  matrix.name = "Matrix";
  matrix.kind = 8;
  matrix.value_count = 75;
  matrix.values = many.data();
  // Null makes the first copy allocate; the second call gets the same pointer and refills it.
  toptionitem* copy = nullptr;
  copy_option_items(&matrix, 1, copy);
  ASSERT_NE(copy, nullptr);
  intptr_t* const kept = copy[0].values;
  EXPECT_EQ(copy[0].value_count, 75);

  intptr_t three[3] = {1, -2, 3};
  toptionitem slider{};
  slider.name = "Amount";
  slider.kind = 3;
  slider.value_count = 3;
  slider.values = three;
  copy_option_items(&slider, 1, copy);
  EXPECT_EQ(copy[0].values, kept) << "no new array";
  EXPECT_EQ(copy[0].value_count, 3);
  EXPECT_EQ(copy[0].name, "Amount");
  EXPECT_EQ(copy[0].kind, 3);
  EXPECT_EQ(copy[0].values[0], 1);
  EXPECT_EQ(copy[0].values[1], -2);
  EXPECT_EQ(copy[0].values[2], 3);
  // Index 3 is beyond the new count but still inside the array made for 75 values, so the read is
  // valid and finds the old 9.
  EXPECT_EQ(copy[0].values[3], 9) << "the rest stays";
  EXPECT_EQ(copy[1].values, nullptr) << "unused slots stay empty";
  free_option_copy(copy);
  EXPECT_EQ(copy, nullptr);
}

TEST(OptionCopyTest, CopiesKeepAtMost32ItemsOf75Values) {
  std::vector<intptr_t> values(100);
  for (size_t i = 0; i < values.size(); ++i) values[i] = intptr_t(i);
  std::vector<toptionitem> items(40);
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].kind = 3;
    items[i].value_count = 100;
    // All 40 items can point to one array, because copying only reads it.
    items[i].values = values.data();
  }
  toptionitem* copy = nullptr;
  copy_option_items(items.data(), 40, copy);
  // Slot 31 is the last of the 32 kept. Its count is cut from 100 to 75, so index 74 is the last
  // value that may be read.
  EXPECT_EQ(copy[31].value_count, 75) << "the count says what the copy holds";
  EXPECT_EQ(copy[31].values[74], 74);
  free_option_copy(copy);
}

}  // namespace
