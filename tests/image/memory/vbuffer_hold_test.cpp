// Band holds of the tiled memory: a picture larger than the memory limit walked in held bands, on
// one thread and on several, keeps its bytes and the limit; held pages are never paged out and go
// back at the hold's end and when a thread takes the store's lock exclusive; stamps taken inside a
// hold order page-outs as single stamps do, across the clock's wrap too; a band that waits after
// vbuffer_hold_pause lets a writer in.
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "image/image_fixture.h"
#include "image/memory/vbuffer_internal.h"

namespace {

class Holds : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    kept.keep(vbuffer_hold_most);
  }
};

int32_t pins_of(const tvbufferpagerecord& page) { return page.pins.load() & 0x3FFFFFFF; }

// Writes rows first .. last of a buffer width bytes wide in one hold, then reads them back in
// another; false at the first row that does not come back. most_used gets the most page memory
// seen in use after any call, held the most pages the hold kept.
bool band_round_trip(tvbufferhandle h, int32_t width, int32_t first, int32_t last, uint32_t seed,
                     int64_t& most_used, int32_t& held) {
  std::vector<uint8_t> row(width);
  {
    const tvbufferhold hold;
    for (int32_t y = first; y <= last; ++y) {
      for (int32_t x = 0; x < width; ++x) row[x] = test_byte(seed, y, x);
      if (!vbuffer_write_row(0, y, width - 1, h, row.data())) return false;
      most_used = std::max<int64_t>(most_used, vbuffer_memory_used);
      held = std::max(held, vbuffer_hold_pages());
    }
  }
  const tvbufferhold hold;
  for (int32_t y = first; y <= last; ++y) {
    if (!vbuffer_read_row(0, y, width - 1, h, row.data())) return false;
    most_used = std::max<int64_t>(most_used, vbuffer_memory_used);
    for (int32_t x = 0; x < width; ++x)
      if (row[x] != test_byte(seed, y, x)) return false;
  }
  return true;
}

}  // namespace

TEST_F(Holds, ABandWalkPastTheMemoryLimitKeepsItsBytesAndTheLimit) {
  // A layer of 6 x 8 = 48 pages under a limit of 16: the holds together keep at most 4.
  limit_pages(16);
  tvbufferhandle h;
  const int32_t width = 3000 * 4, rows = 1000;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * rows, width));
  int64_t most_used = 0;
  int32_t held = 0;
  for (int32_t y = 0; y < rows; y += 128)
    ASSERT_TRUE(band_round_trip(h, width, y, std::min(rows, y + 128) - 1, 17, most_used, held)) << "band at " << y;
  EXPECT_EQ(held, 4);
  EXPECT_LE(most_used, 16 * vbuffer_page_size);
  EXPECT_GT(vbuffer_swap_writes, 30);
  EXPECT_EQ(vbuffer_hold_pages(), 0);
  // Every band once more, on four threads at once, each with its own holds.
  std::vector<std::thread> threads;
  std::atomic<int32_t> next{0}, failed{0};
  std::atomic<int64_t> most_used_threads{0};
  for (int32_t t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int32_t b = next++; b * 128 < rows; b = next++) {
        int64_t used = 0;
        int32_t kept_pages = 0;
        if (!band_round_trip(h, width, b * 128, std::min(rows, b * 128 + 128) - 1, 23, used, kept_pages)) ++failed;
        for (int64_t was = most_used_threads; used > was && !most_used_threads.compare_exchange_weak(was, used);) {
        }
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failed, 0);
  EXPECT_LE(most_used_threads, 16 * vbuffer_page_size);
  std::vector<uint8_t> row(width);
  for (int32_t y = 0; y < rows; ++y) {
    ASSERT_TRUE(vbuffer_read_row(0, y, width - 1, h, row.data()));
    for (int32_t x = 0; x < width; ++x) ASSERT_EQ(row[x], test_byte(23, y, x)) << y << " " << x;
  }
  for (int32_t p = 1; p <= 48; ++p) EXPECT_EQ(pins_of(page_of(h, p)), 0) << "page " << p;
}

TEST_F(Holds, HeldPagesStayInMemoryAndGoBackAtTheHoldsEnd) {
  limit_pages(8);  // the holds keep at most 2 pages
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(2048) * 128 * 12, 2048));  // 12 pages in one column
  for (int32_t p = 1; p <= 12; ++p) {
    const uint8_t v = uint8_t(p);
    ASSERT_TRUE(vbuffer_write(&v, 1, h, int64_t(p - 1) * 128 * 2048));
  }
  // Another thread, without a hold, uses every page but the first: the first is the oldest.
  auto use_others = [&] {
    std::thread([&] {
      uint8_t v;
      for (int32_t p = 2; p <= 12; ++p) ASSERT_TRUE(vbuffer_read(h, int64_t(p - 1) * 128 * 2048, &v, 1));
    }).join();
  };
  {
    const tvbufferhold hold;
    uint8_t v = 0;
    ASSERT_TRUE(vbuffer_read(h, 0, &v, 1));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(vbuffer_hold_pages(), 1);
    EXPECT_EQ(pins_of(page_of(h, 1)), 1);
    use_others();
    EXPECT_NE(page_of(h, 1).memory, nullptr) << "a held page is never paged out";
    EXPECT_LE(pages_in_memory(), 8);
    // The held page is used without a pin of the call's own.
    ASSERT_TRUE(vbuffer_read(h, 2048, &v, 1));
    EXPECT_EQ(pins_of(page_of(h, 1)), 1);
  }
  EXPECT_EQ(vbuffer_hold_pages(), 0);
  EXPECT_EQ(pins_of(page_of(h, 1)), 0) << "the hold's end gives the pin back";
  use_others();
  EXPECT_EQ(page_of(h, 1).memory, nullptr) << "the page, the oldest again, goes out once given back";
  uint8_t v = 0;
  ASSERT_TRUE(vbuffer_read(h, 0, &v, 1));
  EXPECT_EQ(v, 1);
}

TEST_F(Holds, TakingTheLockExclusiveGivesBackEveryHoldsPages) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(2048) * 128 * 2, 2048));
  const uint8_t v = 9;
  ASSERT_TRUE(vbuffer_write(&v, 1, h, 0));
  std::atomic<int32_t> step{0};
  // A band of another thread holds page 1 while this thread frees the buffer; the band keeps the
// store's lock shared between its calls and lets the freeing thread in at its next call.
  std::thread band([&] {
    const tvbufferhold hold;
    uint8_t r = 0;
    EXPECT_TRUE(vbuffer_read(h, 0, &r, 1));
    EXPECT_EQ(vbuffer_hold_pages(), 1);
    step = 1;
    // Calls that keep no page: the writer gets in at the next of them.
    for (uint8_t pattern[4]; step.load() != 2; std::this_thread::yield()) vbuffer_fill_pattern(h, pattern, 4);
    EXPECT_EQ(vbuffer_hold_pages(), 0) << "given back by the exclusive holder";
    EXPECT_FALSE(vbuffer_read(h, 0, &r, 1)) << "the buffer is gone";
  });
  while (step.load() != 1) std::this_thread::yield();
  EXPECT_EQ(pins_of(page_of(h, 1)), 1);
  tvbufferhandle gone = h;
  vbuffer_free(gone);
  step = 2;
  band.join();
  EXPECT_EQ(vbuffer_memory_used, 0);
}

TEST_F(Holds, StampsTakenInAHoldOrderPageOutsAsSingleStampsDo) {
  // Pages are not kept (vbuffer_hold_most 0) so only the stamps differ from calls outside a hold;
  // the clock starts just before its wrap, where 0 must still mean "oldest" only.
  vbuffer_hold_most = 0;
  for (const int32_t clock : {1000, -100}) {
    SCOPED_TRACE(clock);
    limit_pages(3);
    tvbufferhandle h;
    ASSERT_TRUE(vbuffer_alloc(h, int64_t(2048) * 128 * 8, 2048));  // 8 pages in one column
    vbuffer_clock = clock;
    auto touch = [&](int32_t p) {
      const uint8_t v = uint8_t(p);
      ASSERT_TRUE(vbuffer_write(&v, 1, h, int64_t(p - 1) * 128 * 2048));
    };
    {
      const tvbufferhold hold;
      touch(1);
      touch(2);
      touch(3);
      touch(1);  // 2 is now the oldest
      touch(4);
      EXPECT_EQ(page_of(h, 2).memory, nullptr);
      EXPECT_NE(page_of(h, 1).memory, nullptr);
      EXPECT_NE(page_of(h, 3).memory, nullptr);
      for (int32_t i = 0; i < 300; ++i) touch(4);  // past a batch, and past the wrap
      touch(3);
      touch(5);  // 1 is the oldest
      EXPECT_EQ(page_of(h, 1).memory, nullptr);
      EXPECT_NE(page_of(h, 3).memory, nullptr);
      for (int32_t p = 3; p <= 5; ++p) EXPECT_NE(page_of(h, p).use_stamp, 0) << "page " << p;
    }
    // Outside the hold the clock goes on after the hold's batches.
    touch(6);  // 4 is the oldest
    EXPECT_EQ(page_of(h, 4).memory, nullptr);
    EXPECT_NE(page_of(h, 3).memory, nullptr);
    EXPECT_NE(page_of(h, 5).memory, nullptr);
    vbuffer_free(h);
  }
}

TEST_F(Holds, AHoldsStampsRiseAndSkipZeroAcrossTheWrap) {
  vbuffer_clock = -5;
  std::vector<int32_t> stamps;
  {
    const tvbufferhold hold;
    for (int32_t i = 0; i < 600; ++i) stamps.push_back(vbuffer_take_stamp());  // three batches
  }
  const int32_t after = vbuffer_take_stamp();
  EXPECT_EQ(stamps.front(), -5);
  for (size_t i = 1; i < stamps.size(); ++i) {
    ASSERT_NE(stamps[i], 0) << i;
    ASSERT_GT(int32_t(uint32_t(stamps[i]) - uint32_t(stamps[i - 1])), 0) << i;
  }
  EXPECT_GT(int32_t(uint32_t(after) - uint32_t(stamps.back())), 0);
  // A batch that ends just before the wrap leaves the clock past 0 too.
  vbuffer_clock = -256;
  {
    const tvbufferhold hold;
    EXPECT_EQ(vbuffer_take_stamp(), -256);
  }
  EXPECT_EQ(vbuffer_take_stamp(), 1);
}

TEST_F(Holds, APausedHoldLetsAWriterInWhileItsThreadWaits) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(2048) * 128, 2048));
  std::atomic<int32_t> step{0};
  std::thread band([&] {
    const tvbufferhold hold;
    uint8_t r = 0;
    EXPECT_TRUE(vbuffer_read(h, 0, &r, 1));  // the store's lock is kept from here
    vbuffer_hold_pause();
    step = 1;
    while (step.load() != 3) std::this_thread::yield();  // waits without a call
  });
  while (step.load() != 1) std::this_thread::yield();
  std::thread writer([&] {
    const tvbufferlock g;
    if (step.exchange(2) == 3) ADD_FAILURE() << "the writer got in only at the hold's end";
  });
  // The writer gets in while the band waits; at worst the band is let go after ten seconds.
  for (int32_t waited = 0; step.load() != 2 && waited < 10000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(step.exchange(3), 2);
  writer.join();
  band.join();
}

TEST_F(Holds, PendingLinesOfAHeldPageReadAndFillAsWithoutAHold) {
  // A page brought in by a row write keeps its other lines pending: inside a hold they still read
  // as the pattern, and a part of a line written later finds the pattern around it.
  auto walk = [](bool held) {
    tvbufferhandle h;
    EXPECT_TRUE(vbuffer_alloc(h, int64_t(3000) * 256, 3000));  // 2 x 2 pages
    const uint8_t pattern[4] = {1, 2, 3, 4};
    std::memcpy(vbuffer_table[h]->fill_pattern, pattern, 4);
    std::vector<uint8_t> row(3000), seen;
    {
      if (held) vbuffer_hold_begin();
      for (int32_t x = 0; x < 3000; ++x) row[x] = test_byte(5, 0, x);
      EXPECT_TRUE(vbuffer_write_row(0, 0, 2999, h, row.data()));
      for (const int32_t y : {1, 0, 2}) {
        EXPECT_TRUE(vbuffer_read_row(0, y, 2999, h, row.data()));
        seen.insert(seen.end(), row.begin(), row.end());
      }
      EXPECT_TRUE(vbuffer_write(row.data(), 7, h, int64_t(2) * 3000 + 2045));  // across the page edge
      EXPECT_TRUE(vbuffer_read_row(0, 2, 2999, h, row.data()));
      seen.insert(seen.end(), row.begin(), row.end());
      if (held) {
        EXPECT_GT(vbuffer_hold_pages(), 0);
        vbuffer_hold_end();
      }
    }
    EXPECT_TRUE(vbuffer_read_row(0, 1, 2999, h, row.data()));
    seen.insert(seen.end(), row.begin(), row.end());
    vbuffer_free(h);
    return seen;
  };
  const std::vector<uint8_t> plain = walk(false);
  EXPECT_EQ(plain[0], 1);  // row 1 reads as the pattern
  EXPECT_EQ(walk(true), plain);
}
