// Band holds under load, meant for the ThreadSanitizer build too (-DGAVRO_TSAN=ON), where any race
// fails the run: under memory limits of 1 to 64 MB, threads walk bands in holds (pausing as a
// progress report does, and often stopping right after the pause, as a cancelled effect does) while
// other threads take the store's lock exclusive to make, copy and free buffers, and short-lived
// threads end inside their holds. Every row keeps the bytes its band wrote last, no page stays
// pinned, and the store's lock is free afterwards. A thread that ends inside its hold leaves neither
// its pages nor the store's lock behind.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "image/image_fixture.h"
#include "image/memory/vbuffer_internal.h"

namespace {

class HoldStress : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    kept.keep(vbuffer_hold_most);
  }
};

int32_t stress_pins(const tvbufferpagerecord& page) { return page.pins.load() & 0x3FFFFFFF; }

constexpr int32_t stress_width = 4096;  // two page columns
constexpr int32_t stress_rows = 1536;   // 24 pages, 6 MB
constexpr int32_t stress_band = 32;
constexpr int32_t stress_walkers = 6;
constexpr int32_t stress_rounds = 3;

// A small xorshift, so each thread's choices repeat from its seed.
uint32_t stress_next(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Walks the bands of one walker (band b where b % walkers == walker) for a few rounds: each band in
// a hold writes its rows with the round's seed and reads each back, pausing every few rows; a
// quarter of the bands stop right after a pause. seeds[y] is the seed row y holds. Reads the
// shared picture `common` along the way, so holds of several threads keep the same pages. False at
// the first row that does not read back.
bool stress_walk(tvbufferhandle h, tvbufferhandle common, int32_t walker, std::vector<uint32_t>& seeds) {
  uint32_t state = 0x9E3779B9u * uint32_t(walker + 1);
  std::vector<uint8_t> row(stress_width), back(stress_width);
  for (int32_t round = 1; round <= stress_rounds; ++round)
    for (int32_t b = walker; b * stress_band < stress_rows; b += stress_walkers) {
      const bool cancel = stress_next(state) % 4 == 0;
      const int32_t stop_at = int32_t(stress_next(state) % stress_band);
      const tvbufferhold hold;
      for (int32_t k = 0; k < stress_band; ++k) {
        const int32_t y = b * stress_band + k;
        const uint32_t seed = uint32_t(round * 100 + walker);
        for (int32_t x = 0; x < stress_width; ++x) row[x] = test_byte(seed, y, x);
        if (!vbuffer_write_row(0, y, stress_width - 1, h, row.data())) return false;
        seeds[y] = seed;
        if (!vbuffer_read_row(0, y, stress_width - 1, h, back.data()) || back != row) return false;
        if (!vbuffer_read_row(0, (y * 7) % stress_rows, stress_width - 1, common, back.data())) return false;
        for (int32_t x = 0; x < stress_width; x += 509)
          if (back[x] != test_byte(1, (y * 7) % stress_rows, x)) return false;
        if (k % 8 == 7 || (cancel && k == stop_at)) {
          vbuffer_hold_pause();  // a progress report: a writer may get in and take the pages
          std::this_thread::yield();
          if (cancel && k == stop_at) break;  // cancelled: the hold ends at once
        }
      }
    }
  return true;
}

}  // namespace

TEST_F(HoldStress, HoldingThreadsExclusiveLockersAndCancelsUnderLimitsOfOneTo64MB) {
  for (const int64_t megabytes : {1, 4, 16, 64}) {
    SCOPED_TRACE(megabytes);
    limit_pages(megabytes * 4);
    tvbufferhandle h, common;
    ASSERT_TRUE(vbuffer_alloc(h, int64_t(stress_width) * stress_rows, stress_width));
    ASSERT_TRUE(vbuffer_alloc(common, int64_t(stress_width) * stress_rows, stress_width));
    std::vector<uint8_t> row(stress_width);
    for (int32_t y = 0; y < stress_rows; ++y) {
      for (int32_t x = 0; x < stress_width; ++x) row[x] = test_byte(1, y, x);
      ASSERT_TRUE(vbuffer_write_row(0, y, stress_width - 1, common, row.data()));
    }
    std::vector<uint32_t> seeds(stress_rows, 0);  // each row is written by one walker only
    std::atomic<int32_t> walking{stress_walkers}, failed{0}, lockers_done{0};
    std::vector<std::thread> threads;
    for (int32_t w = 0; w < stress_walkers; ++w)
      threads.emplace_back([&, w] {
        if (!stress_walk(h, common, w, seeds)) ++failed;
        --walking;
      });
    // Exclusive holders: buffers made, written, copied and freed, and the lock taken bare, until
    // the walkers are done.
    for (int32_t l = 0; l < 2; ++l)
      threads.emplace_back([&, l] {
        const uint8_t v = uint8_t(l + 1);
        while (walking.load() > 0) {
          tvbufferhandle mine, copy;
          if (!vbuffer_alloc(mine, int64_t(2048) * 256, 2048) || !vbuffer_write(&v, 1, mine, 300000)) ++failed;
          copy = vbuffer_clone(mine);
          uint8_t r = 0;
          if (!vbuffer_read(copy, 300000, &r, 1) || r != v) ++failed;
          vbuffer_free(copy);
          vbuffer_free(mine);
          { const tvbufferlock g; }
          std::this_thread::yield();
        }
        ++lockers_done;
      });
    // Threads that end inside their holds, holding pages of both buffers.
    threads.emplace_back([&] {
      for (uint32_t n = 0; walking.load() > 0; ++n)
        std::thread([&, n] {
          vbuffer_hold_begin();
          uint8_t r[2];
          const int64_t at = int64_t(n * 97 % stress_rows) * stress_width;
          if (!vbuffer_read(common, at, &r[0], 1) || r[0] != test_byte(1, n * 97 % stress_rows, 0)) ++failed;
          if (n % 2 == 0 && !vbuffer_read(h, at, &r[1], 1)) ++failed;
          if (n % 3 == 0) vbuffer_hold_pause();
        }).join();
    });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(lockers_done, 2);
    // The store's lock is free: this thread gets it exclusive.
    { const tvbufferlock g; }
    for (int32_t p = 1; p <= 24; ++p) {
      EXPECT_EQ(stress_pins(page_of(h, p)), 0) << "page " << p;
      EXPECT_EQ(stress_pins(page_of(common, p)), 0) << "page " << p;
    }
    EXPECT_LE(pages_in_memory(), megabytes * 4);
    for (int32_t y = 0; y < stress_rows; ++y) {
      ASSERT_TRUE(vbuffer_read_row(0, y, stress_width - 1, h, row.data()));
      for (int32_t x = 0; x < stress_width; x += 61)
        ASSERT_EQ(row[x], seeds[y] == 0 ? 255 : test_byte(seeds[y], y, x)) << "row " << y << " column " << x;
    }
    vbuffer_free(h);
    vbuffer_free(common);
    EXPECT_EQ(vbuffer_memory_used, 0);
  }
}

TEST_F(HoldStress, AThreadThatEndsInsideItsHoldLeavesNeitherPagesNorTheLock) {
  // A kept lock would make the exclusive holder wait forever: the child process is ended by an
  // alarm then, and its exit shows why.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(2048) * 128 * 2, 2048));
  const uint8_t v = 7;
  ASSERT_TRUE(vbuffer_write(&v, 1, h, 0));
  EXPECT_EXIT(
      {
        alarm(20);
        std::thread([&] {
          vbuffer_hold_begin();
          uint8_t r = 0;
          if (!vbuffer_read(h, 0, &r, 1) || vbuffer_hold_pages() != 1) std::_Exit(3);
        }).join();
        if (stress_pins(page_of(h, 1)) != 0) std::_Exit(2);
        { const tvbufferlock g; }
        tvbufferhandle gone = h;
        vbuffer_free(gone);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
