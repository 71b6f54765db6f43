// Heap blocks, global memory blocks and the memory figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "os/memory.h"
#include "os/run_error.h"

TEST(Heap, AllocOfZeroOrLessGivesNil) {
  // The pointer starts as a non-null dummy, so the test can tell that mem_alloc writes nil rather
  // than leaving the variable alone.
  void* p = reinterpret_cast<void*>(0x1234);
  mem_alloc(p, 0);
  EXPECT_EQ(p, nullptr);
  p = reinterpret_cast<void*>(0x1234);
  mem_alloc(p, -5);
  EXPECT_EQ(p, nullptr);
}

TEST(Heap, FreeOfNilDoesNothingAndLeavesNil) {
  void* p = nullptr;
  mem_free(p);
  EXPECT_EQ(p, nullptr);
  mem_alloc(p, 10);
  ASSERT_NE(p, nullptr);
  // mem_free takes the pointer by reference and sets it to nil, so freeing it a second time is
  // harmless.
  mem_free(p);
  EXPECT_EQ(p, nullptr);
}

TEST(Heap, ResizeKeepsTheFirstBytesAndZeroFrees) {
  uint8_t* p = nullptr;
  mem_alloc(p, 16);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) p[i] = static_cast<uint8_t>(i + 1);
  // The second argument is a flag, not a count: with 1, all 16 old bytes are kept.
  mem_resize(p, 1, 32);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], i + 1);
  mem_resize(p, 32, 8);  // 's form: the old size as the keep argument
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], i + 1);
  mem_resize(p, 1, 0);
  EXPECT_EQ(p, nullptr);
}

TEST(Heap, ResizeWithoutKeepAllocatesFresh) {
  char* p = reinterpret_cast<char*>(0x10);  // "holds no block yet": ignored
  // With 0 as the keep argument the old pointer must not reach the allocator; 0x10 was never
  // allocated, and freeing or resizing it would crash.
  mem_resize(p, 0, 64);
  ASSERT_NE(p, nullptr);
  std::memset(p, 'x', 64);
  mem_free(p);
  EXPECT_EQ(p, nullptr);
}

TEST(Heap, ExhaustionEndsTheProgramWithRunTimeError203) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer aborts on impossible allocations itself";
#else
  auto attempt = [] {
    void* p = nullptr;
    // No x86-64 address space can hold 2^62 bytes, so the allocation fails whatever memory the
    // machine has. EXPECT_EXIT runs the attempt in a child process, which lets the test outlive
    // the exit.
    mem_alloc(p, int64_t(1) << 62);
  };
  EXPECT_EXIT(attempt(), ::testing::ExitedWithCode(203), "");
  auto attempt_resize = [] {
    void* p = nullptr;
    mem_alloc(p, 16);
    mem_resize(p, 1, INT64_MAX);
  };
  EXPECT_EXIT(attempt_resize(), ::testing::ExitedWithCode(203), "");
#endif
}

TEST(Heap, RunErrorRecordsCodeAndAddressForTheExitProcedure) {
  auto raise = [] {
    // The handler replaces the exit code with 77 only if both the code and the address are already
    // recorded when exit procedures run. If either came later, the child would not end with 77 and
    // the test would fail.
    std::atexit([] {
      // The exit procedure sees the pending error.
      if (runtime_exit_code.load() == 203 && runtime_error_address.load() != 0) std::_Exit(77);
    });
    run_error(203);
  };
  EXPECT_EXIT(raise(), ::testing::ExitedWithCode(77), "");
}

TEST(Heap, ConcurrentUseFromThreads) {
  // Each thread keeps a ring of live blocks, each filled with a byte of its own; a block that shares
  // memory with another thread's, or loses bytes when it is resized, shows a foreign byte.
  constexpr int thread_count = 4, ring = 16, rounds = 2000;
  std::atomic<int> wrong{0};
  // The ranges of the threads do not overlap: thread 0 uses 1 to 59, thread 1 62 to 120, thread 2
  // 123 to 181 and thread 3 184 to 242. None includes 0, so zeroed memory counts as wrong too.
  auto byte_of = [](int thread, int i) { return static_cast<uint8_t>(1 + thread * 61 + i % 59); };
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t)
    threads.emplace_back([&, t] {
      uint8_t* blocks[ring] = {};
      int64_t sizes[ring] = {};
      int owner[ring] = {};
      // Counts at most one error per call, in an atomic that the main thread reads after the
      // joins.
      auto check = [&](int k, int64_t count) {
        for (int64_t j = 0; j < count; ++j)
          if (blocks[k][j] != byte_of(t, owner[k])) {
            ++wrong;
            return;
          }
      };
      for (int i = 0; i < rounds; ++i) {
        const int k = i % ring;
        // The slot is null only during the first 16 rounds. After that it holds the block from 16
        // rounds earlier, which is checked before it is freed.
        if (blocks[k]) {
          check(k, sizes[k]);
          mem_free(blocks[k]);
        }
        // Sizes run from 1 to 700 and never reach 0, for which mem_alloc would give nil and memset
        // would write through it.
        sizes[k] = 1 + (i * 37 + t) % 700;
        owner[k] = i;
        mem_alloc(blocks[k], sizes[k]);
        std::memset(blocks[k], byte_of(t, i), size_t(sizes[k]));
        if (i % 3 == 0) {  // grown or shrunk: the kept bytes stay, the new ones are filled
          const int64_t resized = 1 + (i * 7 + t) % 900;
          mem_resize(blocks[k], sizes[k], resized);
          // Only the smaller of the two sizes is sure to be kept. In round 21 of thread 0 the
          // block grows from 78 to 148 bytes: 78 are checked, then the 70 new ones are filled so
          // that the later check can cover the whole block.
          check(k, std::min(sizes[k], resized));
          if (resized > sizes[k]) std::memset(blocks[k] + sizes[k], byte_of(t, i), size_t(resized - sizes[k]));
          sizes[k] = resized;
        }
      }
      // The last 16 blocks are not met again by the loop, so they are checked and freed here.
      for (int k = 0; k < ring; ++k) {
        check(k, sizes[k]);
        mem_free(blocks[k]);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(GlobalMemory, AllocLockUnlockFree) {
  uintptr_t h = global_alloc(12);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(global_size(h), 12);
  auto* bytes = static_cast<char*>(global_lock(h));
  ASSERT_NE(bytes, nullptr);
  // A new block must come zeroed.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(bytes[i], 0);
  std::memcpy(bytes, "hello world", 12);
  EXPECT_EQ(global_lock(h), bytes);  // same address, second lock
  // global_unlock returns the number of locks still held: 1 after the first of two, then 0. The
  // block and its contents outlast the last unlock.
  EXPECT_EQ(global_unlock(h), 1);
  EXPECT_EQ(global_unlock(h), 0);
  EXPECT_STREQ(static_cast<char*>(global_lock(h)), "hello world");
  global_unlock(h);
  // Success is reported as 0 and failure by handing the handle back.
  EXPECT_EQ(global_free(h), 0u);
  EXPECT_EQ(global_lock(h), nullptr);
  EXPECT_EQ(global_free(h), h) << "a freed handle is no block any more";
  EXPECT_EQ(global_alloc(-1), 0u);
  EXPECT_EQ(global_lock(0), nullptr);
}

TEST(MemoryStatus, FiguresFromMeminfoText) {
  const std::string text =
      "MemTotal:        8000000 kB\n"
      "MemFree:          500000 kB\n"
      "MemAvailable:    2000000 kB\n"
      "Buffers:          100000 kB\n"
      "SwapTotal:       1000000 kB\n"
      "SwapFree:         250000 kB\n";
  tmemorystatus st{};
  ASSERT_TRUE(memory_status_from_meminfo(text, st));
  EXPECT_EQ(st.total_phys, 8000000ull * 1024);
  EXPECT_EQ(st.avail_phys, 2000000ull * 1024);
  // The load is the part of memory not available: (8000000 - 2000000) / 8000000 is 75%. It is
  // based on MemAvailable, not on the smaller MemFree.
  EXPECT_EQ(st.memory_load, 75u);
  // The page file figures add swap to physical memory: 8000000 + 1000000 kB in total, 2000000 +
  // 250000 kB available.
  EXPECT_EQ(st.total_page_file, 9000000ull * 1024);
  EXPECT_EQ(st.avail_page_file, 2250000ull * 1024);
  EXPECT_FALSE(memory_status_from_meminfo("nothing useful\n", st));
}

TEST(MemoryStatus, OlderKernelsWithoutMemAvailable) {
  tmemorystatus st{};
  ASSERT_TRUE(memory_status_from_meminfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 350 kB\n", st));
  // Without MemAvailable the figure is the sum of free, buffers and cached: 100 + 50 + 350 = 500
  // kB, half of the total. Missing swap lines do not make the call fail.
  EXPECT_EQ(st.avail_phys, 500u * 1024);
  EXPECT_EQ(st.memory_load, 50u);
}

TEST(MemoryStatus, LiveFiguresAreSane) {
  tmemorystatus st;
  memory_status(st);
  // The structure is passed in uninitialized, so memory_status has to set the length itself. The
  // other checks compare figures with each other or with fixed bounds, since the actual values
  // differ between machines.
  EXPECT_EQ(st.length, sizeof(tmemorystatus));
  EXPECT_GT(st.total_phys, 0u);
  EXPECT_LE(st.avail_phys, st.total_phys);
  EXPECT_LE(st.memory_load, 100u);
  EXPECT_GE(st.total_page_file, st.total_phys);
  EXPECT_GT(st.total_virtual, 0u);
  EXPECT_LE(st.avail_virtual, st.total_virtual);
}
