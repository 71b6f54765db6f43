// Tiled pixel memory: buffers, geometry, fill patterns, byte ranges, rows,
// span procedures, the page pointer, columns, handles and clones (memory large enough that nothing
// is paged out; paging is in vbuffer_swap_test).
#include <cstring>
#include <vector>

#include "image/image_fixture.h"

using VBuffer = StoreTest;

// A page covers 2048 bytes of a row and 128 rows. Rows of 5000 bytes need three page columns (2048
// + 2048 + 904) and 300 rows need three page rows (128 + 128 + 44), hence nine pages.
TEST_F(VBuffer, NewBufferReadsItsPatternAndCostsNoMemory) {
  tvbufferhandle h = 0;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(5000) * 300, 5000));
  ASSERT_NE(h, 0);
  tvbufferrecord* r = vbuffer_table[h];
  EXPECT_EQ(r->reference_count, 1);
  EXPECT_EQ(r->pages_across, 3);
  EXPECT_EQ(r->page_rows, 3);
  EXPECT_EQ(r->page_count, 9);
  EXPECT_EQ(r->pattern_size, 4);
  std::vector<uint8_t> row(5000, 7);
  // Steps of 37 give rows 0 to 296, so the reads fall in all three page rows, and each full-width
  // read crosses all three page columns.
  for (int y = 0; y < 300; y += 37) {
    ASSERT_TRUE(vbuffer_read_row(0, y, 4999, h, row.data()));
    for (uint8_t b : row) ASSERT_EQ(b, 255);
  }
  // Reading a page that was never written produces the pattern directly in the caller's memory, so
  // the nine pages still own nothing.
  EXPECT_EQ(vbuffer_memory_used, 0);
  // Page numbers start at 1 and run along a page row before going down: page row * pages_across +
  // page column + 1. A swap_slot of -1 means the page has no place in the swap file.
  for (int p = 1; p <= 9; ++p) {
    EXPECT_EQ(page_of(h, p).memory, nullptr);
    EXPECT_EQ(page_of(h, p).swap_slot, -1);
  }
  // Freeing the last reference also sets the caller's variable to 0, the handle value that names
  // no buffer.
  vbuffer_free(h);
  EXPECT_EQ(h, 0);
}

TEST_F(VBuffer, AllocationRulesAndGeometry) {
  tvbufferhandle h = 99;
  EXPECT_FALSE(vbuffer_alloc(h, 0, 10));
  // A failed allocation overwrites the old value 99, so a caller cannot go on using a stale
  // handle.
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(vbuffer_alloc(h, 100, 0));
  // Smaller than one row: a buffer with no pages whose reads and writes fail.
  ASSERT_TRUE(vbuffer_alloc(h, 10, 100));
  // The row count is the total divided by the row width, rounded down: 10 / 100 gives 0 rows and
  // so 0 pages. The handle itself is valid and has to be freed.
  EXPECT_EQ(vbuffer_table[h]->page_count, 0);
  uint8_t b = 1;
  EXPECT_FALSE(vbuffer_write(&b, 1, h, 0));
  EXPECT_FALSE(vbuffer_read(h, 0, &b, 1));
  vbuffer_free(h);

  struct {
    int32_t width;
    int32_t rows;
    int32_t across;
    int32_t page_rows;
  } cases[] = {{2048, 128, 1, 1}, {2049, 128, 2, 1}, {2048, 129, 1, 2}, {1, 1, 1, 1}};
  for (auto c : cases) {
    ASSERT_TRUE(vbuffer_alloc(h, int64_t(c.width) * c.rows, c.width));
    EXPECT_EQ(vbuffer_table[h]->pages_across, c.across) << c.width;
    EXPECT_EQ(vbuffer_table[h]->page_rows, c.page_rows) << c.rows;
    vbuffer_free(h);
  }
}

TEST_F(VBuffer, TotalsNearThe64BitLimitAreRefused) {
  const int64_t top = INT64_MAX;
  const struct {
    int64_t total;
    // Each pair asks for more rows than an int32_t can count. Even the widest row gives (2^63 - 1)
    // / (2^31 - 1), a little over 2^32 rows, and 2^50 / 2048 is 2^39. Rounding up to whole pages
    // near INT64_MAX could also overflow if it were done before the size is checked.
    int32_t row_width;
  } cases[] = {{top, 1}, {top - 100, 1}, {top, 3}, {top, 2048}, {top, 2049}, {top, INT32_MAX},
               {int64_t(1) << 62, 1}, {int64_t(1) << 50, 2048}};
  for (auto c : cases) {
    tvbufferhandle h = 7;
    EXPECT_FALSE(vbuffer_alloc(h, c.total, c.row_width)) << c.total << " / " << c.row_width;
    EXPECT_EQ(h, 0);
    // The handle is 0 after the refusal, so reads and writes through it must fail instead of
    // reaching some other buffer.
    uint8_t b = 1;
    EXPECT_FALSE(vbuffer_write(&b, 1, h, 0));
    EXPECT_FALSE(vbuffer_read(h, 0, &b, 1));
  }
  // A refusal must not leave a half-built record behind: every table entry, 1 to
  // vbuffer_handle_count, is still null.
  for (int32_t n = 1; n <= vbuffer_handle_count; ++n) ASSERT_EQ(vbuffer_table[n], nullptr) << "handle " << n;
}

TEST_F(VBuffer, FirstWriteTakesTheWholePageFilledWithThePattern) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 4000 * 200, 4000));
  tvbufferrecord* r = vbuffer_table[h];
  const uint8_t pattern[4] = {1, 2, 3, 4};
  // The pattern is changed before the first write, because a page in memory takes its unwritten
  // bytes from the pattern.
  std::memcpy(r->fill_pattern, pattern, 4);
  uint8_t v = 99;
  // Row 5, byte 8. One byte is enough to claim memory for the whole page, not just for its line.
  ASSERT_TRUE(vbuffer_write(&v, 1, h, 4000 * 5 + 8));
  EXPECT_EQ(vbuffer_memory_used, vbuffer_page_size);
  EXPECT_NE(page_of(h, 1).memory, nullptr);
  // The dirty flag is -1 when set, not 1.
  EXPECT_EQ(page_of(h, 1).dirty, -1);
  uint8_t row[16];
  ASSERT_TRUE(vbuffer_read(h, 4000 * 5, row, 16));
  // Byte 8 would hold the pattern's first value, 1; the write replaces it with 99 and leaves its
  // neighbours as pattern.
  const uint8_t want[16] = {1, 2, 3, 4, 1, 2, 3, 4, 99, 2, 3, 4, 1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(row, want, 16), 0);
  // The other page of the row is still untouched.
  EXPECT_EQ(page_of(h, 2).memory, nullptr);
}

// A row writer's fresh page gets the pattern only in the lines it does not cover whole, and only
// when they are asked for; every way of reading the page still sees the pattern there.
TEST_F(VBuffer, LinesWrittenWholeSkipThePatternAndTheOthersStillReadAsIt) {
  // Old page memory full of 0xEE back in the heap, so that a line left unfilled would show.
  tvbufferhandle old;
  ASSERT_TRUE(vbuffer_alloc(old, 4096 * 128, 4096));
  std::vector<uint8_t> junk(4096, 0xEE);
  for (int y = 0; y < 128; ++y) ASSERT_TRUE(vbuffer_write_row(0, y, 4095, old, junk.data()));
  vbuffer_free(old);

  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 4096 * 256, 4096));
  const uint8_t pattern[4] = {1, 2, 3, 4};
  std::memcpy(vbuffer_table[h]->fill_pattern, pattern, 4);
  // The phase is how far into the pattern p[0] lies. With phase 13 the first byte expected is 13 %
  // 4 + 1 = 2.
  const auto is_pattern = [](const uint8_t* p, int n, int phase) {
    for (int i = 0; i < n; ++i)
      if (p[i] != uint8_t((i + phase) % 4 + 1)) return false;
    return true;
  };
  std::vector<uint8_t> sevens(4096, 7), row(4096);
  ASSERT_TRUE(vbuffer_write_row(0, 3, 4095, h, sevens.data()));
  const uint8_t three[3] = {9, 9, 9};
  ASSERT_TRUE(vbuffer_write(three, 3, h, 4096 * 5 + 10));
  tvbufferpagerecord& page = page_of(h, 1);
  EXPECT_EQ(page.pending_lines[0], ~uint64_t{0} & ~(uint64_t{1} << 3) & ~(uint64_t{1} << 5))
      << "line 3 written whole, line 5 filled before its three bytes, the rest still to come";

  ASSERT_TRUE(vbuffer_read_row(0, 3, 4095, h, row.data()));
  EXPECT_EQ(row, sevens);
  ASSERT_TRUE(vbuffer_read_row(0, 2, 4095, h, row.data()));
  EXPECT_TRUE(is_pattern(row.data(), 4096, 0)) << "a pending line reads as the pattern";
  ASSERT_TRUE(vbuffer_read_row(0, 5, 4095, h, row.data()));
  EXPECT_TRUE(is_pattern(row.data(), 10, 0));
  EXPECT_EQ(row[10], 9);
  // Bytes 10 to 12 hold the nines, so the pattern resumes at byte 13 and is checked up to the end
  // of the first page column.
  EXPECT_TRUE(is_pattern(row.data() + 13, 2048 - 13, 13));
  // The span procedures: a conversion sees the pattern, a modification its old bytes.
  const tvbufferspanproc copy = [](intptr_t, int32_t* done, int32_t n, intptr_t, const uint8_t* s, uint8_t* d) {
    std::memcpy(d, s, size_t(n));
    *done += n;
  };
  std::fill(row.begin(), row.end(), 0);
  ASSERT_TRUE(vbuffer_convert_row(0, 0, 7, 2047, h, row.data(), copy, 0));
  EXPECT_TRUE(is_pattern(row.data(), 2048, 0));
  std::vector<uint8_t> seen(2048);
  // In a modification the destination is the page's own memory. This procedure changes nothing and
  // copies the old bytes out through its argument, so an unfilled line would show up as 0xEE.
  const tvbufferspanproc look = [](intptr_t out, int32_t* done, int32_t n, intptr_t, const uint8_t*, uint8_t* d) {
    std::memcpy(reinterpret_cast<uint8_t*>(out) + *done, d, size_t(n));
    *done += n;
  };
  ASSERT_TRUE(vbuffer_modify_row(intptr_t(seen.data()), 0, 8, 2047, h, row.data(), look, 0));
  EXPECT_TRUE(is_pattern(seen.data(), 2048, 0));
  // A column, a clone and the page pointer see whole pages.
  uint8_t down[8];
  ASSERT_TRUE(vbuffer_read_column8(h, 4096 * 0 + 1, down, 8));
  // Byte 1 of rows 0 to 7: the pattern's second value, except in row 3, which was overwritten with
  // sevens. The nines of row 5 start at byte 10 and are not in this column.
  const uint8_t want_down[8] = {2, 2, 2, 7, 2, 2, 2, 2};
  EXPECT_EQ(std::memcmp(down, want_down, 8), 0);
  // The column passed only eight lines, yet the whole page has been filled: a column access
  // settles every pending line of a page, including those in the second word.
  EXPECT_EQ(page.pending_lines[0] | page.pending_lines[1], 0u);
  ASSERT_TRUE(vbuffer_write_row(0, 130, 4095, h, sevens.data()));
  EXPECT_NE(page_of(h, 3).pending_lines[1], 0u);
  tvbufferhandle copy_h = vbuffer_clone(h);
  ASSERT_NE(copy_h, 0);
  ASSERT_TRUE(vbuffer_read_row(0, 131, 4095, copy_h, row.data()));
  EXPECT_TRUE(is_pattern(row.data(), 4096, 0));
  // Cloning settles the pending lines in the source too, not only in the copy.
  EXPECT_EQ(page_of(h, 3).pending_lines[0] | page_of(h, 3).pending_lines[1], 0u);
  ASSERT_TRUE(vbuffer_write_row(0, 200, 4095, h, sevens.data()));
  int32_t left = 0;
  // Byte 2048 is the first of the second page column, and 2048 is a multiple of 4, so the pattern
  // starts at phase 0 and left covers the rest of the page's line.
  const uint8_t* p = vbuffer_pointer(h, 4096 * 201 + 2048, &left);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(is_pattern(p, left, 0));
  // A page sent out and read back.
  ASSERT_TRUE(vbuffer_write_row(0, 250, 4095, copy_h, sevens.data()));
  // Page 4 holds the second half of rows 128 to 255. Rows 250 and 251 therefore test a written
  // line and a pattern line of a page that has been out of memory.
  ASSERT_TRUE(vbuffer_page_out(copy_h, 4));
  ASSERT_TRUE(vbuffer_read_row(0, 251, 4095, copy_h, row.data()));
  EXPECT_TRUE(is_pattern(row.data(), 4096, 0));
  ASSERT_TRUE(vbuffer_read_row(0, 250, 4095, copy_h, row.data()));
  EXPECT_EQ(row, sevens);
  vbuffer_free(copy_h);
  vbuffer_free(h);
}

TEST_F(VBuffer, FillPatternSizes) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 64, 64));
  tvbufferrecord* r = vbuffer_table[h];
  for (int i = 0; i < 16; ++i) r->fill_pattern[i] = uint8_t(i + 1);
  uint8_t d[21];
  for (int32_t size : {1, 2, 4, 8, 16, 3, 0}) {
    r->pattern_size = size;
    // 0xEE is outside the pattern values 1 to 16, so a byte that was not filled can be told from
    // one that was.
    std::memset(d, 0xEE, sizeof d);
    vbuffer_fill_pattern(h, d, 21);
    // Only whole repeats are written: 21 bytes take five repeats of a 4-byte pattern (20 bytes)
    // and one of a 16-byte pattern. Sizes 3 and 0 are not supported and fill nothing; testing the
    // size first also keeps 0 out of the division.
    int64_t filled = (size == 1 || size == 2 || size == 4 || size == 8 || size == 16) ? 21 / size * size : 0;
    for (int i = 0; i < 21; ++i) {
      if (i < filled)
        EXPECT_EQ(d[i], uint8_t(i % size + 1)) << size << " " << i;
      else
        EXPECT_EQ(d[i], 0xEE) << size << " " << i;
    }
  }
}

// A row read from a never-written page gives every byte asked for, also when its length is not a
// multiple of the pattern: a 1-byte mask plane of width 5 under the default 4-byte pattern of 255.
TEST_F(VBuffer, ReadsOfNeverWrittenPagesFillTheWholeRow) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 5 * 3, 5));
  std::vector<uint8_t> row(5, 0xEE);
  ASSERT_TRUE(vbuffer_read_row(0, 1, 4, h, row.data()));
  EXPECT_EQ(row, std::vector<uint8_t>(5, 255));
  // A pixel pattern of 4 different bytes: whole pixels, then the pattern's first bytes.
  const uint8_t pattern[4] = {10, 20, 30, 40};
  std::memcpy(vbuffer_table[h]->fill_pattern, pattern, 4);
  std::fill(row.begin(), row.end(), 0xEE);
  // Five bytes are one whole pattern and one byte more. vbuffer_fill_pattern alone would stop
  // after four, so the reader has to supply the remaining byte, 10.
  ASSERT_TRUE(vbuffer_read(h, 0, row.data(), 5));
  EXPECT_EQ(row, (std::vector<uint8_t>{10, 20, 30, 40, 10}));
  vbuffer_free(h);
}

// A byte nobody wrote reads as the pattern byte of its place in the row (the pattern starts at
// each row's first byte), whichever reader asks for it from whichever byte, whether its page was
// never written, is in memory with the line still to be filled, or went to the swap file and came
// back; bytes from 2045 on cross into the second page column.
TEST_F(VBuffer, UnwrittenBytesReadAlikeInEveryStateOfTheirPage) {
  tvbufferhandle h = 0;
  ASSERT_TRUE(vbuffer_alloc(h, 4096 * 128, 4096));
  // Sixteen different values make a reader that starts the pattern at the wrong byte visible: byte
  // x of a row must be 10 + x % 16.
  for (int i = 0; i < 16; ++i) vbuffer_table[h]->fill_pattern[i] = uint8_t(10 + i);
  vbuffer_table[h]->pattern_size = 16;
  const tvbufferspanproc copy = [](intptr_t, int32_t* done, int32_t n, intptr_t, const uint8_t* s, uint8_t* d) {
    std::memcpy(d, s, size_t(n));
    *done += n;
  };
  // Gives the three readers one signature, so that each state is checked with the same positions.
  // The row functions take an inclusive right edge, hence x + n - 1.
  struct treader {
    const char* name;
    bool (*read)(tvbufferhandle, int32_t x, int32_t y, int32_t n, uint8_t*, tvbufferspanproc);
  };
  const treader readers[] = {
      {"vbuffer_read", [](tvbufferhandle b, int32_t x, int32_t y, int32_t n, uint8_t* d, tvbufferspanproc) {
         return vbuffer_read(b, int64_t(y) * 4096 + x, d, n);
       }},
      {"vbuffer_read_row", [](tvbufferhandle b, int32_t x, int32_t y, int32_t n, uint8_t* d, tvbufferspanproc) {
         return vbuffer_read_row(x, y, x + n - 1, b, d);
       }},
      {"vbuffer_convert_row", [](tvbufferhandle b, int32_t x, int32_t y, int32_t n, uint8_t* d, tvbufferspanproc c) {
         return vbuffer_convert_row(0, x, y, x + n - 1, b, d, c, 0);
       }}};
  const auto check = [&](const char* state) {
    for (const treader& r : readers)
      for (const int32_t x : {5, 2045}) {
        uint8_t got[8] = {};
        // ASSERT_TRUE returns from the lambda only; the test goes on with the next state. From
        // byte 2045 the expected values are 23, 24, 25, then 10 to 14, as 2048 is a multiple of
        // 16.
        ASSERT_TRUE(r.read(h, x, 1, 8, got, copy));
        for (int32_t i = 0; i < 8; ++i)
          EXPECT_EQ(got[i], 10 + (x + i) % 16) << state << ", " << r.name << ", row 1 byte " << x + i;
      }
  };
  check("never written");
  std::vector<uint8_t> row(4096);
  for (int32_t x = 0; x < 4096; ++x) row[size_t(x)] = test_byte(3, 0, x);
  // Writing row 0 whole brings both pages into memory without filling row 1, which is the state
  // checked next.
  ASSERT_TRUE(vbuffer_write_row(0, 0, 4095, h, row.data()));
  ASSERT_NE(page_of(h, 1).memory, nullptr);
  ASSERT_NE(page_of(h, 1).pending_lines[0] & 2, 0u) << "row 1 is still to be filled";
  check("in memory, the line pending");
  {
    // The inner block ends the lock's lifetime before the readers run.
    tvbufferlock g;
    ASSERT_TRUE(vbuffer_page_out(h, 1));
  }
  ASSERT_GT(page_of(h, 1).swap_slot, 0);
  check("sent to the swap file");
  check("back in memory");
  vbuffer_free(h);
}

namespace {
// Collects what the span procedures are called with: the length of each piece and the value of
// *done on entry.
struct tpieces {
  std::vector<int32_t> lengths;
  std::vector<int32_t> dones;
};
void record_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t, const uint8_t* source,
                  uint8_t* destination) {
  auto* p = reinterpret_cast<tpieces*>(argument);
  p->lengths.push_back(length);
  // Taken before *done is advanced, so it is the sum of the earlier pieces.
  p->dones.push_back(*done);
  std::memcpy(destination, source, static_cast<size_t>(length));
  *done += length;
}
// Converts page bytes to a quarter as many bytes: the first byte of every four.
void quarter_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t, const uint8_t* source,
                   uint8_t* destination) {
  auto* p = reinterpret_cast<tpieces*>(argument);
  p->dones.push_back(*done);
  for (int32_t i = 0; i < length / 4; ++i) destination[i] = source[i * 4];
  *done += length / 4;
}
}  // namespace

TEST_F(VBuffer, RowsAreCutIntoPiecesPerPage) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 5000 * 10, 5000));
  std::vector<uint8_t> row(5000);
  for (int i = 0; i < 5000; ++i) row[i] = test_byte(1, 3, i);
  tpieces pieces;
  ASSERT_TRUE(
      vbuffer_modify_row(reinterpret_cast<intptr_t>(&pieces), 0, 3, 4999, h, row.data(), record_piece, 0));
  // The row is cut at bytes 2048 and 4096, leaving 5000 - 4096 = 904 for the last page column.
  EXPECT_EQ(pieces.lengths, (std::vector<int32_t>{2048, 2048, 904}));
  EXPECT_EQ(pieces.dones, (std::vector<int32_t>{0, 2048, 4096}));
  uint8_t cross[16];
  // Bytes 2040 to 2055 straddle the first page edge, eight on each side.
  ASSERT_TRUE(vbuffer_read_row(2040, 3, 2055, h, cross));
  EXPECT_EQ(std::memcmp(cross, row.data() + 2040, 16), 0);
  std::vector<uint8_t> back(5000);
  // A flat offset is split into row and byte by the row width, so 3 * 5000 names the start of the
  // row written above.
  ASSERT_TRUE(vbuffer_read(h, 3 * 5000, back.data(), 5000));
  EXPECT_EQ(back, row);
}

TEST_F(VBuffer, ConvertRowPassesPatternPiecesAndContiguousDestinations) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 4096 * 4, 4096));  // two page columns
  tvbufferrecord* r = vbuffer_table[h];
  const uint8_t pattern[4] = {10, 20, 30, 40};
  std::memcpy(r->fill_pattern, pattern, 4);
  std::vector<uint8_t> row(4096);
  // Each group of four bytes holds one value, so taking the first of every four gives uint8_t(i)
  // at output byte i.
  for (int i = 0; i < 2048; ++i) row[i] = uint8_t(i / 4);
  ASSERT_TRUE(vbuffer_write_row(0, 1, 2047, h, row.data()));  // first page column written only
  std::vector<uint8_t> out(1024, 0);
  tpieces pieces;
  ASSERT_TRUE(
      vbuffer_convert_row(reinterpret_cast<intptr_t>(&pieces), 0, 1, 4095, h, out.data(), quarter_piece, 0));
  // The first piece turns 2048 page bytes into 512 output bytes, so the second, made of pattern
  // bytes, starts at 512 with no gap.
  EXPECT_EQ(pieces.dones, (std::vector<int32_t>{0, 512}));
  for (int i = 0; i < 512; ++i) EXPECT_EQ(out[i], uint8_t(i)) << i;
  for (int i = 512; i < 1024; ++i) EXPECT_EQ(out[i], 10) << i;  // pattern piece of the untouched page
  EXPECT_EQ(page_of(h, 2).memory, nullptr) << "a conversion does not take memory for a pattern piece";
}

TEST_F(VBuffer, SlackPastTheRowWidthIsNotTheNextRow) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 3000 * 4, 3000));
  uint8_t data[100];
  for (int i = 0; i < 100; ++i) data[i] = uint8_t(i + 1);
  // Two page columns hold 4096 bytes per line, while the row is 3000 wide. Bytes 3000 to 3049 go
  // into the unused end of the same line; if rows were packed they would overwrite bytes 0 to 49
  // of row 1.
  ASSERT_TRUE(vbuffer_write_row(2950, 0, 3049, h, data));  // 50 bytes past the row width
  uint8_t next[48];
  ASSERT_TRUE(vbuffer_read_row(0, 1, 47, h, next));
  for (uint8_t b : next) EXPECT_EQ(b, 255);
  uint8_t back[100];
  ASSERT_TRUE(vbuffer_read_row(2950, 0, 3049, h, back));
  EXPECT_EQ(std::memcmp(back, data, 100), 0) << "slack bytes are stored and read back";
}

TEST_F(VBuffer, RequestsPastTheLastPageColumnAreCut) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 2048 * 2, 2048));
  std::vector<uint8_t> d(3000, 0xAB);
  // Only 48 bytes remain from byte 2000 to the end of the only page column. The call still returns
  // true and leaves the rest of the destination alone, so success does not mean that every
  // requested byte was delivered.
  ASSERT_TRUE(vbuffer_read(h, 2000, d.data(), 3000));
  for (int i = 0; i < 48; ++i) EXPECT_EQ(d[i], 255);
  for (int i = 48; i < 3000; ++i) ASSERT_EQ(d[i], 0xAB) << i;
  std::vector<uint8_t> s(3000, 5);
  EXPECT_TRUE(vbuffer_write(s.data(), 3000, h, 2000));
}

TEST_F(VBuffer, LastPageRowBeyondTheRowCount) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 100 * 130, 100));  // 130 rows: page rows 0 and 1
  uint8_t v[4] = {1, 2, 3, 4}, back[4];
  // Rows are checked against whole page rows, not against the 130 rows asked for: page row 1 takes
  // rows 128 to 255, and row 256 is the first one refused.
  EXPECT_TRUE(vbuffer_write_row(0, 200, 3, h, v)) << "row 200 lies in page row 1";
  EXPECT_TRUE(vbuffer_read_row(0, 200, 3, h, back));
  EXPECT_EQ(std::memcmp(v, back, 4), 0);
  EXPECT_FALSE(vbuffer_write_row(0, 256, 3, h, v)) << "page row 2 does not exist";
  EXPECT_FALSE(vbuffer_read_row(0, -1, 3, h, back));
}

TEST_F(VBuffer, NegativePositions) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 100 * 10, 100));
  uint8_t v[8] = {};
  // Division truncates towards zero, so offset -5 is row 0 with x = -5, whereas -100 is row -1.
  // The first is accepted without effect, the second fails.
  EXPECT_TRUE(vbuffer_write(v, 8, h, -5)) << "a negative x within the first row does nothing";
  EXPECT_EQ(vbuffer_memory_used, 0);
  // The whole request is dropped, including bytes 0 to 3, which lie inside the row; no page is
  // taken.
  EXPECT_TRUE(vbuffer_write_row(-4, 2, 3, h, v));
  EXPECT_EQ(vbuffer_memory_used, 0);
  EXPECT_FALSE(vbuffer_write(v, 8, h, -100)) << "a negative row fails";
  // Valid handles run from 1 to 4096; 0 and 4097 lie just outside on either side.
  EXPECT_FALSE(vbuffer_read(0, 0, v, 1));
  EXPECT_FALSE(vbuffer_read(4097, 0, v, 1));
}

TEST_F(VBuffer, ColumnsCrossPageRowsAndAllocateWhatTheyPass) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 400 * 400, 400));
  std::vector<uint8_t> column(300), back(300);
  for (int i = 0; i < 300; ++i) column[i] = uint8_t(i * 7);
  // Rows 0 to 299 pass through page rows 0, 1 and 2. The buffer is one page wide, so these are
  // pages 1 to 3, and page 4 (rows 384 and up) stays without memory.
  ASSERT_TRUE(vbuffer_write_column8(column.data(), 300, h, 17));
  for (int p = 1; p <= 3; ++p) {
    EXPECT_NE(page_of(h, p).memory, nullptr) << p;
    EXPECT_EQ(page_of(h, p).dirty, -1) << p;
  }
  EXPECT_EQ(page_of(h, 4).memory, nullptr);
  ASSERT_TRUE(vbuffer_read_column8(h, 17, back.data(), 300));
  EXPECT_EQ(back, column);
  uint8_t cell;
  // Reads the column's last cell by plain offset, which shows that the column functions step by
  // exactly one row width per element.
  ASSERT_TRUE(vbuffer_read(h, 299 * 400 + 17, &cell, 1));
  EXPECT_EQ(cell, column[299]);

  // Reading a column of a new buffer brings in every page the column passes through.
  tvbufferhandle k;
  ASSERT_TRUE(vbuffer_alloc(k, 400 * 400, 400));
  int64_t before = vbuffer_memory_used;
  ASSERT_TRUE(vbuffer_read_column8(k, 0, back.data(), 300));
  // Unlike a row read, a column read takes memory for pages that were never written.
  EXPECT_EQ(vbuffer_memory_used - before, 3 * vbuffer_page_size);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(back[i], 255);
  // A column that would run below the last page row stops there.
  std::vector<uint8_t> long_column(600, 1);
  // The four page rows have room for 512 lines, so 600 elements cannot all be stored, yet the call
  // reports success.
  EXPECT_TRUE(vbuffer_write_column8(long_column.data(), 600, k, 0));
}

TEST_F(VBuffer, ColumnsOfEveryElementSize) {
  for (int32_t e : {1, 2, 4, 8, 16}) {
    tvbufferhandle h;
    const int32_t width = 300;
    // The column written below starts at row 5 and has 150 elements, so it ends at row 154 and
    // crosses into the second page row at row 128.
    ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * e * 200, width * e));
    std::vector<uint8_t> in(size_t(200) * e), out(size_t(200) * e);
    for (size_t i = 0; i < in.size(); ++i) in[i] = test_byte(e, 0, int64_t(i));
    int64_t offset =
        int64_t(5) * width * e + 250 * e;  // row 5, element 250 (straddles a page column for big e)
    bool ok = false;
    switch (e) {
      case 1: ok = vbuffer_write_column8(in.data(), 150, h, offset); break;
      case 2: ok = vbuffer_write_column16(in.data(), 150, h, offset); break;
      case 4: ok = vbuffer_write_column32(in.data(), 150, h, offset); break;
      case 8: ok = vbuffer_write_column64(in.data(), 150, h, offset); break;
      case 16: ok = vbuffer_write_column128(in.data(), 150, h, offset); break;
    }
    ASSERT_TRUE(ok);
    switch (e) {
      case 1: ok = vbuffer_read_column8(h, offset, out.data(), 150); break;
      case 2: ok = vbuffer_read_column16(h, offset, out.data(), 150); break;
      case 4: ok = vbuffer_read_column32(h, offset, out.data(), 150); break;
      case 8: ok = vbuffer_read_column64(h, offset, out.data(), 150); break;
      case 16: ok = vbuffer_read_column128(h, offset, out.data(), 150); break;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::memcmp(in.data(), out.data(), size_t(150) * e), 0) << e;
    // Checks each element through the ordinary reader as well: a write and a read sharing the same
    // wrong stride would still agree with each other.
    for (int i = 0; i < 150; ++i) {
      std::vector<uint8_t> cell(e);
      ASSERT_TRUE(vbuffer_read(h, offset + int64_t(i) * width * e, cell.data(), e));
      ASSERT_EQ(std::memcmp(cell.data(), in.data() + int64_t(i) * e, e), 0) << e << " " << i;
    }
    vbuffer_free(h);
  }
}

TEST_F(VBuffer, PagePointer) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 5000 * 10, 5000));
  int32_t left = -1;
  uint8_t* p = vbuffer_pointer(h, 2 * 5000 + 2100, &left);
  ASSERT_NE(p, nullptr);
  // Byte 2100 is byte 52 of the second page column, so 1996 bytes can be used through the pointer
  // before the page's line ends.
  EXPECT_EQ(left, 2048 - 52);
  EXPECT_EQ(*p, 255);
  p[0] = 42;
  // The plain store through p cannot mark anything, so vbuffer_pointer has to set the page dirty
  // when it hands the pointer out.
  EXPECT_EQ(page_of(h, 2).dirty, -1);
  uint8_t v;
  ASSERT_TRUE(vbuffer_read(h, 2 * 5000 + 2100, &v, 1));
  EXPECT_EQ(v, 42);
  // Row 200 would lie in page row 1, but ten rows need only page row 0. A failure returns null and
  // sets left to 0.
  EXPECT_EQ(vbuffer_pointer(h, 200 * 5000, &left), nullptr);
  EXPECT_EQ(left, 0);
  // Offset -1 is row 0 with x = -1. A write there succeeds without effect, but a pointer has
  // nothing to point at, so the result is null.
  EXPECT_EQ(vbuffer_pointer(h, -1, &left), nullptr) << "a negative x addresses no page column";
}

TEST_F(VBuffer, HandlesAreGivenRoundRobin) {
  std::vector<tvbufferhandle> handles;
  for (int i = 0; i < vbuffer_handle_count; ++i) {
    tvbufferhandle h;
    ASSERT_TRUE(vbuffer_alloc(h, 16, 16)) << i;
    handles.push_back(h);
  }
  EXPECT_EQ(handles.front(), 1);
  EXPECT_EQ(handles.back(), 4096);
  tvbufferhandle extra = 7;
  // With every handle in use the allocation fails and sets the variable to 0.
  EXPECT_FALSE(vbuffer_alloc(extra, 16, 16));
  EXPECT_EQ(extra, 0);
  tvbufferhandle victim = 1234;
  vbuffer_free(victim);
  // 1234 is now the only free handle, so the search has to go all the way round the table to find
  // it.
  ASSERT_TRUE(vbuffer_alloc(extra, 16, 16));
  EXPECT_EQ(extra, 1234);
  // The vector still contains 1234, which now belongs to extra's buffer, so this loop frees that
  // one too and leaves the table empty.
  for (auto h : handles) vbuffer_free(h);
  // After freeing, the search goes on after the last one given, not from the lowest free.
  tvbufferhandle next;
  ASSERT_TRUE(vbuffer_alloc(next, 16, 16));
  EXPECT_EQ(next, 1235);
}

TEST_F(VBuffer, ReferenceCountAndFree) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 4096 * 256, 4096));
  uint8_t v = 1;
  ASSERT_TRUE(vbuffer_write(&v, 1, h, 0));
  // Row 200 lies in the second page row, so this write takes a second page, number 3.
  ASSERT_TRUE(vbuffer_write(&v, 1, h, 4096 * 200));
  EXPECT_EQ(vbuffer_memory_used, 2 * vbuffer_page_size);
  // The count is raised by hand to stand for a second owner. Each vbuffer_free drops one
  // reference; only the last one releases the pages, clears the table entry and zeroes the
  // caller's handle.
  vbuffer_table[h]->reference_count = 2;
  tvbufferhandle copy = h;
  vbuffer_free(copy);
  EXPECT_EQ(copy, h) << "still referenced";
  EXPECT_NE(vbuffer_table[h], nullptr);
  vbuffer_free(copy);
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(vbuffer_table[h], nullptr);
  EXPECT_EQ(vbuffer_memory_used, 0);
}

TEST_F(VBuffer, CloneCopiesEverythingAndSharesNothing) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 3000 * 300, 3000));
  tvbufferrecord* r = vbuffer_table[h];
  const uint8_t pattern[4] = {9, 8, 7, 6};
  std::memcpy(r->fill_pattern, pattern, 4);
  std::vector<uint8_t> row(3000);
  // Rows 0 to 99 lie in the first page row, so only pages 1 and 2 of six get memory.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 3000; ++x) row[x] = test_byte(3, y, x);
    ASSERT_TRUE(vbuffer_write_row(0, y, 2999, h, row.data()));
  }
  int64_t before = vbuffer_memory_used;
  tvbufferhandle c = vbuffer_clone(h);
  ASSERT_NE(c, 0);
  ASSERT_NE(c, h);
  // The clone adds two pages, as many as the source holds; pages that were never written stay
  // without memory in the copy.
  EXPECT_EQ(vbuffer_memory_used - before, before) << "only the written pages are copied";
  std::vector<uint8_t> a(3000), b(3000);
  // Rows from 100 on were never written, so the comparison also shows that the clone took over the
  // changed fill pattern.
  for (int y = 0; y < 300; ++y) {
    ASSERT_TRUE(vbuffer_read_row(0, y, 2999, h, a.data()));
    ASSERT_TRUE(vbuffer_read_row(0, y, 2999, c, b.data()));
    ASSERT_EQ(a, b) << y;
  }
  for (int p = 1; p <= vbuffer_table[c]->page_count; ++p) {
    if (page_of(c, p).memory) {
      // The clone's pages count as changed from the start, although nothing has been written
      // through its handle.
      EXPECT_EQ(page_of(c, p).dirty, -1);
    }
  }
  uint8_t v = 0;
  // Changing the source after cloning must not show in the copy, which still returns the byte
  // written before.
  ASSERT_TRUE(vbuffer_write(&v, 1, h, 0));
  ASSERT_TRUE(vbuffer_read(c, 0, &v, 1));
  EXPECT_EQ(v, test_byte(3, 0, 0));
  EXPECT_EQ(vbuffer_clone(0), 0);
}
