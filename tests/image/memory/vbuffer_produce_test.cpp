// Rows made in place by a procedure: the pieces each page's line gets, how far the caller's bytes
// advance, the bytes the row reads back, and the neighbouring rows of the same pages left as they
// read before (the fill pattern of a new buffer).
#include <cstring>
#include <vector>

#include "image/image_fixture.h"
#include "image/memory/vbuffer_produce.h"

namespace {

struct tproduced {
  std::vector<int32_t> lengths, dones;
};

// Each source byte becomes two page bytes (the byte, then the byte plus one): a piece uses half
// its length of the caller's bytes.
void widen_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t, const uint8_t* source,
                 uint8_t* destination) {
  auto* p = reinterpret_cast<tproduced*>(argument);
  p->lengths.push_back(length);
  p->dones.push_back(*done);
  for (int32_t i = 0; i < length; ++i) destination[i] = uint8_t(source[i / 2] + i % 2);
  *done += length / 2;
}

}  // namespace

using VBufferProduce = StoreTest;

TEST_F(VBufferProduce, PiecesAreMadeInThePagesAndTheRowsBesideKeepThePattern) {
  tvbufferhandle h = 0;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(5000) * 300, 5000));
  const uint8_t pattern[4] = {10, 20, 30, 40};
  std::memcpy(vbuffer_table[h]->fill_pattern, pattern, 4);
  std::vector<uint8_t> source(2500);
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7);
  tproduced produced;
  ASSERT_TRUE(vbuffer_produce_row(reinterpret_cast<intptr_t>(&produced), 0, 130, 4999, h, source.data(), widen_piece, 0));
  EXPECT_EQ(produced.lengths, (std::vector<int32_t>{2048, 2048, 904}));
  EXPECT_EQ(produced.dones, (std::vector<int32_t>{0, 1024, 2048}));
  std::vector<uint8_t> row(5000);
  ASSERT_TRUE(vbuffer_read_row(0, 130, 4999, h, row.data()));
  for (int32_t i = 0; i < 5000; ++i) ASSERT_EQ(row[size_t(i)], uint8_t(source[size_t(i / 2)] + i % 2)) << i;
  for (int32_t y : {128, 129, 131, 255}) {
    ASSERT_TRUE(vbuffer_read_row(0, y, 4999, h, row.data()));
    for (int32_t i = 0; i < 5000; ++i) ASSERT_EQ(row[size_t(i)], pattern[i % 4]) << "row " << y << ", byte " << i;
  }
  // A row past the buffer's pages is refused.
  EXPECT_FALSE(vbuffer_produce_row(reinterpret_cast<intptr_t>(&produced), 0, 384, 4999, h, source.data(), widen_piece, 0));
  vbuffer_free(h);
}
