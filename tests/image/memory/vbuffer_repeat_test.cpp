// Pages that repeat a block: a large buffer written row by row with one colour (a composite of an
// empty picture) or with the checkerboard a transparent picture shows costs neither page memory
// nor swap once its pages are done; writing what a page already holds brings nothing in; such
// pages read, copy, come back and take new bytes like any other; and a page that holds more than
// its block still goes to the swap file.
#include <cstring>
#include <thread>
#include <vector>

#include "image/image_fixture.h"

using RepeatingPages = StoreTest;

namespace {

// A 16000 x 16000 RGBT plane, as a new image's layers and composites are.
constexpr int32_t plane_side = 16000;
constexpr int32_t plane_row = plane_side * 4;

std::vector<uint8_t> colour_row(int32_t bytes, const uint8_t colour[4]) {
  std::vector<uint8_t> row(static_cast<size_t>(bytes));
  for (int32_t x = 0; x < bytes; ++x) row[static_cast<size_t>(x)] = colour[x % 4];
  return row;
}

// Row y of a checkerboard of 8-pixel squares, light and dark grey, opaque.
std::vector<uint8_t> checker_row(int32_t bytes, int32_t y) {
  const uint8_t light[4] = {204, 204, 204, 0}, dark[4] = {153, 153, 153, 0};
  std::vector<uint8_t> row(static_cast<size_t>(bytes));
  for (int32_t x = 0; x < bytes; ++x) row[static_cast<size_t>(x)] = (((x / 4) >> 3) + (y >> 3)) & 1 ? dark[x % 4] : light[x % 4];
  return row;
}

// Writes rows [first, end) of the plane, as one of the renderer's threads does.
void write_band(tvbufferhandle h, int32_t first, int32_t end, const std::vector<uint8_t> (&rows)[16]) {
  tvbuffersharedlock store;
  for (int32_t y = first; y < end; ++y) ASSERT_TRUE(vbuffer_write_row(0, y, plane_row - 1, h, rows[y % 16].data()));
}

bool row_is(tvbufferhandle h, int32_t y, const std::vector<uint8_t>& expected) {
  std::vector<uint8_t> row(expected.size(), 7);
  return vbuffer_read_row(0, y, int32_t(expected.size()) - 1, h, row.data()) && row == expected;
}

}  // namespace

TEST_F(RepeatingPages, APlaneOfOneColourOrOfTheCheckerboardCostsNoMemoryAndNoSwap) {
  // White opaque over a pattern of white invisible, and the checkerboard: every page must come in
  // for its first row.
  const uint8_t white[4] = {255, 255, 255, 0};
  std::vector<uint8_t> plain[16], checker[16];
  for (int32_t y = 0; y < 16; ++y) plain[y] = colour_row(plane_row, white), checker[y] = checker_row(plane_row, y);
  for (const auto* rows : {&plain, &checker}) {
    SCOPED_TRACE(rows == &plain ? "one colour" : "checkerboard");
    // A limit of a quarter of the plane: pages that stayed in memory until the limit sent them out
    // would fill it.
    limit_pages(1000);
    tvbufferhandle h = 0;
    ASSERT_TRUE(vbuffer_alloc(h, int64_t(plane_row) * plane_side, plane_row));
    std::vector<std::thread> threads;
    for (int32_t k = 0; k < 8; ++k)
      threads.emplace_back([&, k] { write_band(h, plane_side * k / 8, plane_side * (k + 1) / 8, *rows); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(vbuffer_swap_writes, 0);
    EXPECT_EQ(vbuffer_swap_size(), 0);
    // Each page leaves memory once done: what stays is at most the pages two threads shared.
    EXPECT_LE(vbuffer_memory_used, 8 * 32 * int64_t(vbuffer_page_size)) << pages_in_memory() << " pages";
    int32_t repeating = 0;
    for (int32_t p = 1; p <= vbuffer_table[h]->page_count; ++p) repeating += page_of(h, p).swap_slot == vbuffer_slot_repeating;
    EXPECT_GE(repeating, vbuffer_table[h]->page_count - 8 * 32);
    for (int32_t y : {0, 9, 127, 128, 7999, 15999}) EXPECT_TRUE(row_is(h, y, (*rows)[y % 16])) << "row " << y;
    // Rendered again, the same rows change nothing and bring nothing in (the pages that two threads
    // shared leave memory now).
    const int64_t reads = vbuffer_swap_reads, used = vbuffer_memory_used;
    write_band(h, 0, plane_side, *rows);
    EXPECT_LE(vbuffer_memory_used, used);
    EXPECT_EQ(vbuffer_swap_reads, reads);
    EXPECT_EQ(vbuffer_swap_writes, 0);
    vbuffer_free(h);
    EXPECT_EQ(vbuffer_memory_used, 0);
  }
}

TEST_F(RepeatingPages, WritingTheFillPatternOfANewBufferBringsNothingIn) {
  tvbufferhandle h = 0;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(plane_row) * 300, plane_row));
  const uint8_t invisible[4] = {255, 255, 255, 255};
  const std::vector<uint8_t> row = colour_row(plane_row, invisible);
  for (int32_t y = 0; y < 300; ++y) ASSERT_TRUE(vbuffer_write_row(0, y, plane_row - 1, h, row.data()));
  std::vector<uint8_t> piece(100, 255);
  ASSERT_TRUE(vbuffer_write(piece.data(), 100, h, int64_t(plane_row) * 5 + 4000));
  EXPECT_EQ(vbuffer_memory_used, 0);
  for (int32_t p = 1; p <= vbuffer_table[h]->page_count; ++p) EXPECT_EQ(page_of(h, p).swap_slot, -1) << p;
  vbuffer_free(h);
}

TEST_F(RepeatingPages, ARepeatingPageReadsCopiesAndTakesNewBytesLikeAnyOther) {
  limit_pages(4);
  tvbufferhandle h = 0;
  // Two pages across, the second holding only 1000 bytes of each row; 200 rows, so the second
  // page row holds 72 rows of the buffer.
  constexpr int32_t width = 3048;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * 200, width));
  const uint8_t grey[4] = {40, 80, 120, 0};
  const std::vector<uint8_t> row = colour_row(width, grey);
  for (int32_t y = 0; y < 200; ++y) ASSERT_TRUE(vbuffer_write_row(0, y, width - 1, h, row.data()));
  // The pages of the last page row end with the buffer's last row; those of the first leave
  // memory as one value too when the limit sends them out.
  for (int32_t p = 1; p <= 4; ++p) vbuffer_page_out(h, p);
  EXPECT_EQ(vbuffer_memory_used, 0);
  EXPECT_EQ(vbuffer_swap_writes, 0);
  for (int32_t p = 1; p <= 4; ++p) EXPECT_EQ(page_of(h, p).swap_slot, vbuffer_slot_repeating) << p;
  for (int32_t y : {0, 5, 127, 128, 199}) EXPECT_TRUE(row_is(h, y, row)) << "row " << y;
  // Unaligned pieces read the value at its place.
  uint8_t bytes[6] = {};
  ASSERT_TRUE(vbuffer_read(h, int64_t(width) * 3 + 2049, bytes, 6));
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{80, 120, 0, 40, 80, 120}));
  uint32_t column[3] = {};
  ASSERT_TRUE(vbuffer_read_column32(h, int64_t(width) * 126 + 2048, column, 3));
  for (uint32_t v : column) EXPECT_EQ(v, 0x00785028u);
  EXPECT_EQ(vbuffer_swap_writes, 0);

  // A copy of a page of one value is one too, with no memory of its own.
  for (int32_t p = 1; p <= 4; ++p) vbuffer_page_out(h, p);
  tvbufferhandle copy = vbuffer_clone(h);
  ASSERT_NE(copy, 0);
  EXPECT_EQ(vbuffer_memory_used, 0);
  for (int32_t y : {0, 199}) EXPECT_TRUE(row_is(copy, y, row)) << "row " << y;

  // One new pixel brings the page in with its value, and it then goes to the swap file.
  const uint8_t red[4] = {255, 0, 0, 0};
  ASSERT_TRUE(vbuffer_write_row(2048 + 400, 130, 2048 + 403, h, red));
  std::vector<uint8_t> changed = row;
  std::memcpy(changed.data() + 2048 + 400, red, 4);
  EXPECT_TRUE(row_is(h, 130, changed));
  EXPECT_TRUE(row_is(h, 131, row));
  EXPECT_TRUE(row_is(copy, 130, row)) << "the copy kept its own value";
  ASSERT_TRUE(vbuffer_page_out(h, 4));
  EXPECT_EQ(vbuffer_swap_writes, 1);
  EXPECT_GT(page_of(h, 4).swap_slot, 0);
  EXPECT_TRUE(row_is(h, 130, changed));
  // Painted over with the value again, the page leaves the swap file's slot as one value.
  ASSERT_TRUE(vbuffer_write_row(2048 + 400, 130, 2048 + 403, h, grey));
  ASSERT_TRUE(vbuffer_page_out(h, 4));
  EXPECT_EQ(page_of(h, 4).swap_slot, vbuffer_slot_repeating);
  EXPECT_EQ(vbuffer_swap_used(), 0);
  EXPECT_TRUE(row_is(h, 130, row));
  vbuffer_free(copy);
  vbuffer_free(h);
}

TEST_F(RepeatingPages, TheBytesOfAPartLastRowStayWhenThePageLeavesAsABlock) {
  // Three rows and 100 bytes (a plug-in's buffer of any size): rows of one value around a last row
  // of other bytes. The block the page leaves as must hold them, or the page must go to the swap
  // file.
  struct tcase {
    const char* name;
    int32_t width, rows, tail;
  };
  for (const tcase c : {tcase{"three rows and 100 bytes", 300, 3, 100}, tcase{"17 rows and 1 byte", 300, 17, 1},
                        tcase{"a tail in the second page column", 2100, 2, 2050}, tcase{"127 rows and 5 bytes", 64, 127, 5}}) {
    SCOPED_TRACE(c.name);
    tvbufferhandle h = 0;
    ASSERT_TRUE(vbuffer_alloc(h, int64_t(c.width) * c.rows + c.tail, c.width));
    std::vector<uint8_t> tail(static_cast<size_t>(c.tail));
    for (int32_t i = 0; i < c.tail; ++i) tail[static_cast<size_t>(i)] = uint8_t(1 + i % 200);
    ASSERT_TRUE(vbuffer_write(tail.data(), c.tail, h, int64_t(c.width) * c.rows));
    const std::vector<uint8_t> row(static_cast<size_t>(c.width), 7);
    for (int32_t y = 0; y < c.rows; ++y) ASSERT_TRUE(vbuffer_write_row(0, y, c.width - 1, h, row.data()));
    {
      tvbufferlock g;
      for (int32_t p = 1; p <= vbuffer_table[h]->page_count; ++p) vbuffer_page_out(h, p);
    }
    EXPECT_EQ(vbuffer_memory_used, 0);
    std::vector<uint8_t> back(static_cast<size_t>(c.tail), 0);
    ASSERT_TRUE(vbuffer_read(h, int64_t(c.width) * c.rows, back.data(), c.tail));
    EXPECT_EQ(back, tail);
    EXPECT_TRUE(row_is(h, c.rows - 1, row));
    vbuffer_free(h);
  }
}

TEST_F(RepeatingPages, APagePointerStaysValidWhenARowWriteCompletesAPageOfOneValue) {
  // The pointer stays valid until the next page-in: the row write that leaves the page one value
  // must not take it out of memory meanwhile. Also for the last row of a shorter buffer.
  for (const int32_t rows : {128, 100}) {
    SCOPED_TRACE(rows);
    tvbufferhandle h = 0;
    ASSERT_TRUE(vbuffer_alloc(h, int64_t(vbuffer_page_width) * rows, vbuffer_page_width));
    const std::vector<uint8_t> row(vbuffer_page_width, 9);
    for (int32_t y = 0; y < rows - 1; ++y) ASSERT_TRUE(vbuffer_write_row(0, y, vbuffer_page_width - 1, h, row.data()));
    {
      tvbufferlock g;
      int32_t left = 0;
      uint8_t* p = vbuffer_pointer(h, 10, &left);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(left, vbuffer_page_width - 10);
      ASSERT_TRUE(vbuffer_write_row(0, rows - 1, vbuffer_page_width - 1, h, row.data()));
      p[0] = 42;
    }
    uint8_t v = 0;
    ASSERT_TRUE(vbuffer_read(h, 10, &v, 1));
    EXPECT_EQ(v, 42);
    // Once the pointer's time is over, the page leaves as any other.
    {
      tvbufferlock g;
      vbuffer_page_out(h, 1);
    }
    ASSERT_TRUE(vbuffer_read(h, 10, &v, 1));
    EXPECT_EQ(v, 42);
    vbuffer_free(h);
  }
}

TEST_F(RepeatingPages, ThePatternWrittenIntoANeverWrittenPageReadsBackFromAnyByte) {
  // A never-written page reads as its pattern from the start of each row, as a page in memory holds
  // it: bytes written into it that are that pattern change nothing, bring nothing in and leave the
  // page never written, and read back as written from any byte, a pattern of one repeated byte
  // as well as one of four.
  struct tcase {
    const char* name;
    uint8_t pattern[4];
  };
  for (const tcase c : {tcase{"four bytes", {1, 2, 3, 4}}, tcase{"one byte", {9, 9, 9, 9}}}) {
    SCOPED_TRACE(c.name);
    tvbufferhandle h = 0;
    ASSERT_TRUE(vbuffer_alloc(h, 300 * 300, 300));
    std::memcpy(vbuffer_table[h]->fill_pattern, c.pattern, 4);
    uint8_t bytes[3] = {c.pattern[1], c.pattern[2], c.pattern[3]};
    ASSERT_TRUE(vbuffer_write(bytes, 3, h, 300 * 5 + 1));
    uint8_t back[3] = {};
    ASSERT_TRUE(vbuffer_read(h, 300 * 5 + 1, back, 3));
    EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(bytes, bytes + 3));
    EXPECT_EQ(vbuffer_memory_used, 0);
    EXPECT_EQ(page_of(h, 1).swap_slot, -1);
    // Unwritten bytes of the page read as it holds them, and a copy of it too.
    ASSERT_TRUE(vbuffer_read(h, 300 * 7 + 2, back, 2));
    EXPECT_EQ(std::vector<uint8_t>(back, back + 2), std::vector<uint8_t>(c.pattern + 2, c.pattern + 4));
    tvbufferhandle copy = vbuffer_clone(h);
    ASSERT_TRUE(vbuffer_read(copy, 300 * 5 + 1, back, 3));
    EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(bytes, bytes + 3));
    vbuffer_free(copy);
    vbuffer_free(h);
  }
}
