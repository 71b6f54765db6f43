// Paging of the tiled memory: the memory limit, least-recently-used page-out, clean
// pages, the oldest marks, slot reuse, and the swap file (private folder,
// exclusive creation, removed at exit); a failed write, a full disk or a file-size limit keeps the
// pixels, is reported once and counts no slot the file does not hold; a clone that takes pages over
// moves their memory or swap slots.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/records/rows.h"
#include "image/image_fixture.h"
#include "os/os_startup.h"

using Paging = StoreTest;

namespace {

// Writes every row of a buffer with test bytes and reads them all back.
void write_rows(tvbufferhandle h, int32_t width, int32_t rows, uint32_t seed) {
  std::vector<uint8_t> row(width);
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < width; ++x) row[x] = test_byte(seed, y, x);
    ASSERT_TRUE(vbuffer_write_row(0, y, width - 1, h, row.data()));
  }
}
void check_rows(tvbufferhandle h, int32_t width, int32_t rows, uint32_t seed) {
  std::vector<uint8_t> row(width);
  for (int32_t y = 0; y < rows; ++y) {
    ASSERT_TRUE(vbuffer_read_row(0, y, width - 1, h, row.data())) << y;
    for (int32_t x = 0; x < width; ++x)
      ASSERT_EQ(row[x], test_byte(seed, y, x)) << "row " << y << " byte " << x;
  }
}
// Touches page p (1-based) of a one-page-wide buffer with a write.
void touch_page(tvbufferhandle h, int32_t p, uint8_t v = 1) {
  ASSERT_TRUE(vbuffer_write(&v, 1, h, int64_t(p - 1) * 128 * 2048));
}

// A disk with room for disk_slots slots of swap: writes inside them go to the real file, writes
// past them fail as on a full disk.
int64_t disk_slots = 0;
ssize_t (*real_pwrite)(int, const void*, size_t, off_t) = nullptr;
ssize_t small_disk_pwrite(int fd, const void* data, size_t count, off_t offset) {
  if (offset + static_cast<off_t>(count) > disk_slots * vbuffer_page_size) {
    errno = ENOSPC;
    return -1;
  }
  return real_pwrite(fd, data, count, offset);
}

// Writes eight pages under a limit of two on a swap file that can take three slots, rewrites a
// slot inside the file, and fails one more page-out. Returns what went wrong, empty when nothing:
// every pixel kept, one report, and only the three slots the file holds counted as used swap.
std::string fill_past_a_full_disk(tvbufferhandle& h) {
  std::string problems;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problems += what + "; ";
  };
  const int32_t width = 2048, rows = 128 * 8;  // 8 pages in one column
  vbuffer_memory_limit = 2 * vbuffer_page_size;
  if (!vbuffer_alloc(h, int64_t(width) * rows, width)) return "no buffer";
  std::vector<uint8_t> row(width);
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < width; ++x) row[x] = test_byte(61, y, x);
    expect(vbuffer_write_row(0, y, width - 1, h, row.data()), "write of row " + std::to_string(y));
  }
  expect(vbuffer_swap_writes == 3, "slots written: " + std::to_string(vbuffer_swap_writes));
  expect(vbuffer_memory_used == 5 * vbuffer_page_size, "memory: " + std::to_string(vbuffer_memory_used));
  // Rewriting a slot inside the file works on the full disk and is no sign that it has room again.
  uint8_t first = test_byte(61, 0, 0);
  expect(vbuffer_write(&first, 1, h, 0), "page 1 back");
  expect(vbuffer_page_out(h, 1), "page 1 rewritten in its slot");
  expect(!vbuffer_swapout_oldest(true), "a page-out past the full disk");
  expect(vbuffer_swap_used() == 3 * vbuffer_page_size, "used swap: " + std::to_string(vbuffer_swap_used()));
  expect(vbuffer_swap_size() == 3 * vbuffer_page_size, "swap size: " + std::to_string(vbuffer_swap_size()));
  expect(recorded_messages.size() == 1, "reports: " + std::to_string(recorded_messages.size()));
  for (int32_t y = 0; y < rows && problems.empty(); ++y) {
    expect(vbuffer_read_row(0, y, width - 1, h, row.data()), "read of row " + std::to_string(y));
    for (int32_t x = 0; x < width; ++x)
      if (row[x] != test_byte(61, y, x)) {
        expect(false, "row " + std::to_string(y) + " byte " + std::to_string(x));
        break;
      }
  }
  return problems;
}

ssize_t failing_pwrite(int, const void*, size_t, off_t) {
  errno = ENOSPC;
  return -1;
}
ssize_t failing_pread(int, void*, size_t, off_t) {
  errno = EIO;
  return -1;
}

}  // namespace

TEST_F(Paging, NeverWrittenPagesUseNoMemoryOrSwap) {
  limit_pages(2);
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(16000) * 4 * 16000, 16000 * 4));  // a 16000 x 16000 RGB layer
  EXPECT_EQ(vbuffer_table[h]->page_count, 32 * 125);
  std::vector<uint8_t> row(16000 * 4);
  for (int y = 0; y < 16000; y += 500) ASSERT_TRUE(vbuffer_read_row(0, y, 16000 * 4 - 1, h, row.data()));
  EXPECT_EQ(vbuffer_memory_used, 0);
  EXPECT_EQ(vbuffer_swap_size(), 0);
  EXPECT_EQ(vbuffer_swap_writes, 0);
}

TEST_F(Paging, LargeLayerRoundTripsUnderASmallLimit) {
  limit_pages(4);
  tvbufferhandle h;
  const int32_t width = 3000 * 4, rows = 1000;  // 6 x 8 = 48 pages
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * rows, width));
  write_rows(h, width, rows, 11);
  EXPECT_LE(pages_in_memory(), 4);
  EXPECT_GT(vbuffer_swap_writes, 40);
  check_rows(h, width, rows, 11);
  EXPECT_LE(pages_in_memory(), 4);
  EXPECT_GT(vbuffer_swap_reads, 40);
  EXPECT_EQ(vbuffer_swap_used(), int64_t(48) * vbuffer_page_size);
  EXPECT_EQ(vbuffer_swap_size(), int64_t(48) * vbuffer_page_size);
  EXPECT_TRUE(recorded_messages.empty());
}

TEST_F(Paging, ALayerRoundTripsThroughTheRowRoutinesUnderAFewPages) {
  limit_pages(3);
  const int32_t w = 2500, h = 700;  // 5 x 6 = 30 pages of RGB
  int32_t n = create_image(w, h, "paged", 72.0f, 3, color_model_rgb);
  ASSERT_NE(n, 0);
  std::vector<uint8_t> row(size_t(w) * 4);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w * 4; ++x) row[x] = test_byte(41, y, x);
    layer_put_row(n, 1, 0, y, w - 1, row.data());
  }
  EXPECT_LE(pages_in_memory(), 3);
  for (int32_t y = h - 1; y >= 0; --y) {  // backwards, to mix the order of page-ins
    layer_get_row(n, 1, 0, y, w - 1, row.data());
    for (int32_t x = 0; x < w * 4; ++x) ASSERT_EQ(row[x], test_byte(41, y, x)) << y << " " << x;
  }
  EXPECT_LE(pages_in_memory(), 3);
  EXPECT_GE(vbuffer_swap_writes, 27);
}

TEST_F(Paging, TheLeastRecentlyUsedPageGoesOut) {
  limit_pages(3);
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(2048) * 128 * 8, 2048));  // 8 pages in one column
  touch_page(h, 1);
  touch_page(h, 2);
  touch_page(h, 3);
  touch_page(h, 1);  // 2 is now the oldest
  touch_page(h, 4);
  EXPECT_EQ(page_of(h, 2).memory, nullptr);
  EXPECT_NE(page_of(h, 2).swap_slot, -1);
  EXPECT_NE(page_of(h, 1).memory, nullptr);
  EXPECT_NE(page_of(h, 3).memory, nullptr);
  EXPECT_NE(page_of(h, 4).memory, nullptr);
  uint8_t v;
  ASSERT_TRUE(vbuffer_read(h, 128 * 2048, &v, 1));  // page 2 comes back ...
  EXPECT_EQ(v, 1);
  EXPECT_EQ(page_of(h, 3).memory, nullptr) << "... and 3, now the oldest, goes out";
  // The same choice with the linear scan.
  vbuffer_victim_by_scan = true;
  touch_page(h, 5);  // oldest is 1 (stamped before 4, 2)
  EXPECT_EQ(page_of(h, 1).memory, nullptr);
  vbuffer_victim_by_scan = false;
}

TEST_F(Paging, CleanPagesAreNotWrittenAgain) {
  limit_pages(1);
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(2048) * 128 * 2, 2048));
  touch_page(h, 1, 5);
  touch_page(h, 2, 6);  // page 1 written out
  EXPECT_EQ(vbuffer_swap_writes, 1);
  uint8_t v;
  ASSERT_TRUE(vbuffer_read(h, 0, &v, 1));  // page 1 in (clean), page 2 out (dirty: written)
  EXPECT_EQ(v, 5);
  EXPECT_EQ(vbuffer_swap_writes, 2);
  EXPECT_EQ(page_of(h, 1).dirty, 0);
  ASSERT_TRUE(vbuffer_read(h, 128 * 2048, &v, 1));  // page 2 in, page 1 out without a write
  EXPECT_EQ(v, 6);
  EXPECT_EQ(vbuffer_swap_writes, 2);
  // Changed through the page pointer: written again, and the change comes back.
  int32_t left;
  uint8_t* p = vbuffer_pointer(h, 0, &left);  // page 1 in, page 2 (clean) out without a write
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(vbuffer_swap_writes, 2);
  *p = 77;
  ASSERT_TRUE(vbuffer_read(h, 128 * 2048, &v, 1));  // page 1 out: written
  EXPECT_EQ(vbuffer_swap_writes, 3);
  ASSERT_TRUE(vbuffer_read(h, 0, &v, 1));
  EXPECT_EQ(v, 77);
}

TEST_F(Paging, PagesMarkedOldestGoOutFirstOnIdleCalls) {
  tvbufferhandle a, b;
  ASSERT_TRUE(vbuffer_alloc(a, int64_t(2048) * 128 * 3, 2048));
  ASSERT_TRUE(vbuffer_alloc(b, int64_t(2048) * 128 * 3, 2048));
  for (int p = 1; p <= 3; ++p) {
    touch_page(a, p);
    touch_page(b, p);
  }
  EXPECT_FALSE(vbuffer_swapout_oldest(false)) << "nothing is marked yet";
  vbuffer_mark_oldest(b);
  for (int p = 1; p <= 3; ++p) {
    EXPECT_TRUE(vbuffer_swapout_oldest(false));
    EXPECT_EQ(page_of(b, p).memory, nullptr) << "in page order";
  }
  EXPECT_FALSE(vbuffer_swapout_oldest(false));
  for (int p = 1; p <= 3; ++p) EXPECT_NE(page_of(a, p).memory, nullptr);
  EXPECT_TRUE(vbuffer_swapout_oldest(true));
  EXPECT_EQ(page_of(a, 1).memory, nullptr);
  // A marked page that is used again is no longer oldest.
  vbuffer_mark_oldest(a);
  touch_page(a, 2);
  EXPECT_TRUE(vbuffer_swapout_oldest(false));
  EXPECT_EQ(page_of(a, 3).memory, nullptr);
  EXPECT_FALSE(vbuffer_swapout_oldest(false));
  EXPECT_NE(page_of(a, 2).memory, nullptr);
}

TEST_F(Paging, FreedSlotsAreReusedLowestFirst) {
  tvbufferhandle a, b;
  ASSERT_TRUE(vbuffer_alloc(a, int64_t(2048) * 128 * 3, 2048));
  ASSERT_TRUE(vbuffer_alloc(b, int64_t(2048) * 128 * 3, 2048));
  for (int p = 1; p <= 3; ++p) touch_page(a, p);
  for (int p = 1; p <= 3; ++p) ASSERT_TRUE(vbuffer_page_out(a, p));
  EXPECT_EQ(vbuffer_swap_slots.size(), 3u);
  EXPECT_EQ(vbuffer_swap_size(), 3 * vbuffer_page_size);
  touch_page(b, 1);
  ASSERT_TRUE(vbuffer_page_out(b, 1));
  EXPECT_EQ(page_of(b, 1).swap_slot, 4);
  vbuffer_free(a);
  EXPECT_EQ(vbuffer_swap_used(), vbuffer_page_size);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(vbuffer_swap_slots[s - 1].handle, 0);
  touch_page(b, 2);
  touch_page(b, 3);
  ASSERT_TRUE(vbuffer_page_out(b, 3));
  EXPECT_EQ(page_of(b, 3).swap_slot, 1);
  ASSERT_TRUE(vbuffer_page_out(b, 2));
  EXPECT_EQ(page_of(b, 2).swap_slot, 2);
  EXPECT_EQ(vbuffer_swap_size(), 4 * vbuffer_page_size) << "the file did not grow";
  uint8_t v;
  ASSERT_TRUE(vbuffer_read(b, 0, &v, 1));
  EXPECT_EQ(v, 1);
}

TEST_F(Paging, ALoweredLimitHoldsFromTheNextPageIn) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(2048) * 128 * 10, 2048));
  for (int p = 1; p <= 6; ++p) touch_page(h, p, uint8_t(p));
  EXPECT_EQ(pages_in_memory(), 6);
  limit_pages(2);
  EXPECT_EQ(pages_in_memory(), 6) << "nothing goes out before a page comes in";
  touch_page(h, 7, 7);
  EXPECT_EQ(pages_in_memory(), 2) << "pages go out until the new one fits under the limit";
  EXPECT_NE(page_of(h, 6).memory, nullptr) << "the most recently used page stays";
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(page_of(h, p).memory, nullptr) << p;
  uint8_t v;
  for (int p = 1; p <= 7; ++p) {
    ASSERT_TRUE(vbuffer_read(h, int64_t(p - 1) * 128 * 2048, &v, 1));
    EXPECT_EQ(v, p);
    EXPECT_LE(pages_in_memory(), 2);
  }
}

TEST_F(Paging, CloneOfSwappedPagesUnderTheLimit) {
  limit_pages(3);
  tvbufferhandle h;
  const int32_t width = 4096, rows = 640;  // 2 x 5 = 10 pages
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * rows, width));
  write_rows(h, width, rows, 21);
  tvbufferhandle c = vbuffer_clone(h);
  ASSERT_NE(c, 0);
  EXPECT_LE(pages_in_memory(), 3);
  check_rows(c, width, rows, 21);
  check_rows(h, width, rows, 21);
}

TEST_F(Paging, SwapFileIsPrivateExclusiveAndRemovedAtTheEnd) {
  std::string folder = private_temp_folder();
  ASSERT_FALSE(folder.empty());
  std::string name = vbuffer_swap_name.substr(vbuffer_swap_name.rfind('/') + 1);
  EXPECT_EQ(vbuffer_swap_name, folder + "/" + name);
  ASSERT_EQ(name.size(), 12u);
  EXPECT_EQ(name.substr(0, 4), "g32_");
  EXPECT_EQ(name.substr(8), ".swp");
  for (char ch : name.substr(4, 4)) EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) << name;
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(lstat(vbuffer_swap_name.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The name cannot be taken twice (O_EXCL), a planted link is never followed.
  EXPECT_EQ(create_private_file(name), -1);
  std::string old_name = vbuffer_swap_name;
  vbuffer_done();
  EXPECT_FALSE(file_exists_at(old_name));
  ASSERT_TRUE(vbuffer_init());
  EXPECT_TRUE(file_exists_at(vbuffer_swap_name));
}

TEST_F(Paging, LeftoversOfDeadRunsGoAndTheFileGoesAtExit) {
  // A dead process's private folder with its swap file is removed by the next start.
  std::string dead = base.file("gavro-999999999-abcdef");
  ASSERT_EQ(mkdir(dead.c_str(), 0700), 0);
  write_file_bytes(dead + "/g32_1234.swp", "old pages");
  ASSERT_TRUE(vbuffer_init());
  EXPECT_FALSE(file_exists_at(dead));

  // A process that ends without vbuffer_done still removes its swap file.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    vbuffer_swap_file = -1;  // the parent's file stays the parent's
    bool ok = vbuffer_init();
    tvbufferhandle h;
    if (ok && vbuffer_alloc(h, 2048 * 128, 2048)) {
      uint8_t v = 1;
      vbuffer_write(&v, 1, h, 0);
      vbuffer_page_out(h, 1);
    }
    std::string path = ok ? vbuffer_swap_name : std::string();
    ssize_t n = write(fds[1], path.data(), path.size());
    (void)n;
    close(fds[1]);
    std::exit(0);
  }
  close(fds[1]);
  char buffer[4096];
  ssize_t n = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_GT(n, 0);
  std::string child_swap(buffer, size_t(n));
  EXPECT_NE(child_swap, vbuffer_swap_name);
  EXPECT_FALSE(file_exists_at(child_swap)) << child_swap;
  EXPECT_TRUE(file_exists_at(vbuffer_swap_name));
}

TEST_F(Paging, AFailedSwapWriteKeepsThePixelsAndIsReportedOnce) {
  limit_pages(2);
  tvbufferhandle h;
  const int32_t width = 2048 * 2, rows = 128 * 4;  // 8 pages
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * rows, width));
  auto good = vbuffer_swap_pwrite;
  vbuffer_swap_pwrite = failing_pwrite;
  write_rows(h, width, rows, 31);
  EXPECT_EQ(pages_in_memory(), 8) << "nothing could go out, nothing was dropped";
  EXPECT_EQ(vbuffer_swap_writes, 0);
  EXPECT_EQ(vbuffer_swap_used(), 0) << "no slot holds a page";
  EXPECT_FALSE(vbuffer_swapout_oldest(true));
  check_rows(h, width, rows, 31);
  ASSERT_EQ(recorded_messages.size(), 1u);
  EXPECT_NE(recorded_messages[0].find("swap file"), std::string::npos);
  EXPECT_NE(recorded_messages[0].find(vbuffer_swap_name), std::string::npos);
  // The disk works again: pages go out and come back intact.
  vbuffer_swap_pwrite = good;
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(vbuffer_swapout_oldest(true));
  EXPECT_EQ(pages_in_memory(), 2);
  check_rows(h, width, rows, 31);
  EXPECT_EQ(recorded_messages.size(), 1u);
}

TEST_F(Paging, AFullDiskIsReportedOnceAndOnlyWrittenSlotsCount) {
  real_pwrite = vbuffer_swap_pwrite;
  vbuffer_swap_pwrite = small_disk_pwrite;
  disk_slots = 3;
  tvbufferhandle h = 0;
  EXPECT_EQ(fill_past_a_full_disk(h), "");
  EXPECT_NE(recorded_messages.at(0).find(vbuffer_swap_name), std::string::npos);
  // Room again: the file grows, and a later full disk is a new failure worth a new report.
  disk_slots = 100;
  EXPECT_TRUE(vbuffer_page_out(h, 8));
  EXPECT_EQ(vbuffer_swap_used(), 4 * vbuffer_page_size);
  disk_slots = 4;
  EXPECT_FALSE(vbuffer_page_out(h, 7));
  EXPECT_EQ(recorded_messages.size(), 2u);
  EXPECT_EQ(vbuffer_swap_used(), 4 * vbuffer_page_size);
  vbuffer_swap_pwrite = real_pwrite;
}

TEST_F(Paging, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
  // In a child: the limit would end the test itself. os_init is what the program's start runs.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        os_init();
        if (!vbuffer_init()) std::_Exit(2);  // a swap file of the child's own
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 3 * vbuffer_page_size;
        setrlimit(RLIMIT_FSIZE, &limit);
        tvbufferhandle h = 0;
        std::string problems = fill_past_a_full_disk(h);
        std::fputs(problems.c_str(), stderr);
        std::_Exit(problems.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Paging, AFailedSwapReadFailsTheRequestAndKeepsTheSlot) {
  limit_pages(1);
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(2048) * 128 * 2, 2048));
  touch_page(h, 1, 5);
  touch_page(h, 2, 6);
  auto good = vbuffer_swap_pread;
  vbuffer_swap_pread = failing_pread;
  uint8_t v = 0;
  EXPECT_FALSE(vbuffer_read(h, 0, &v, 1));
  EXPECT_FALSE(vbuffer_read(h, 0, &v, 1));
  EXPECT_EQ(recorded_messages.size(), 1u);
  vbuffer_swap_pread = good;
  ASSERT_TRUE(vbuffer_read(h, 0, &v, 1));
  EXPECT_EQ(v, 5);
}

// A page pointer is valid until the next page-in. A page-in whose swap read fails has brought
// nothing in, so it must not have sent the pointer's page out to make room either: a byte written
// through the pointer afterwards is read back. Nor may a copy whose read fails.
TEST_F(Paging, AFailedPageInSendsNoPageOutFromUnderAPointer) {
  for (const bool by_clone : {false, true}) {
    SCOPED_TRACE(by_clone ? "a copy of the swapped buffer" : "a read of the swapped buffer");
    limit_pages(1);
    tvbufferhandle a = 0, b = 0;
    ASSERT_TRUE(vbuffer_alloc(a, 2048 * 128, 2048));
    ASSERT_TRUE(vbuffer_alloc(b, 2048 * 128, 2048));
    std::vector<uint8_t> row(2048, 35);
    for (int32_t y = 0; y < 128; ++y) ASSERT_TRUE(vbuffer_write_row(0, y, 2047, b, row.data()));
    row[0] = 36;  // not one value: the page goes to the swap file
    ASSERT_TRUE(vbuffer_write_row(0, 0, 2047, b, row.data()));
    ASSERT_TRUE(vbuffer_write_row(0, 0, 2047, a, row.data()));  // b's page makes room for a's
    ASSERT_GT(page_of(b, 1).swap_slot, 0);
    auto good = vbuffer_swap_pread;
    {
      tvbufferlock g;
      int32_t left = 0;
      uint8_t* p = vbuffer_pointer(a, 5, &left);
      ASSERT_NE(p, nullptr);
      vbuffer_swap_pread = failing_pread;
      uint8_t v = 0;
      if (by_clone) {
        EXPECT_EQ(vbuffer_clone(b), 0);
      } else {
        EXPECT_FALSE(vbuffer_read(b, 0, &v, 1));
      }
      vbuffer_swap_pread = good;
      // Else the pointer points into memory the page left: a write through it would be lost.
      ASSERT_EQ(page_of(a, 1).memory, p - 5) << "the pointer's page stayed";
      p[0] = 77;
    }
    uint8_t v = 0;
    ASSERT_TRUE(vbuffer_read(a, 5, &v, 1));
    EXPECT_EQ(v, 77);
    ASSERT_TRUE(vbuffer_read(b, 0, &v, 1));
    EXPECT_EQ(v, 36);
    vbuffer_free(a);
    vbuffer_free(b);
    recorded_messages.clear();
  }
}

// A clone that takes some pages over: the copy reads every byte the source had, the given pages
// move to it (memory, or the swap slot of a page that went out) without a copy and read as the
// fill pattern in the source, a pinned page is copied all the same, and each buffer then lives on
// alone: the copy keeps the moved slot after the source is freed, and freeing both leaves nothing.
TEST_F(Paging, AHandingOverCloneMovesTheGivenPagesAndCopiesTheRest) {
  tvbufferhandle h = 0;
  const int32_t width = 4096, rows = 384;  // 2 x 3 = 6 pages; page 5 and 6 never written
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * rows, width));
  write_rows(h, width, 256, 44);
  ASSERT_TRUE(vbuffer_page_out(h, 2));
  const int32_t slot = page_of(h, 2).swap_slot;
  ASSERT_GT(slot, 0);
  int32_t left = 0;
  ASSERT_NE(vbuffer_pin_pointer(h, 128 * width, &left), nullptr);  // page 3
  const uint8_t* first = page_of(h, 1).memory;
  const int64_t used = vbuffer_memory_used;
  const int64_t swapped = vbuffer_swap_used();

  // Given: 1 (in memory), 2 (swapped out), 3 (pinned), 5 (never written); 4 is copied.
  tvbufferhandle c = vbuffer_clone_handing_over(h, {1, 1, 1, 0, 1});
  ASSERT_NE(c, 0);
  EXPECT_EQ(page_of(c, 1).memory.load(), first) << "the page's memory moved";
  EXPECT_EQ(page_of(h, 1).memory.load(), nullptr);
  EXPECT_EQ(page_of(c, 2).swap_slot.load(), slot) << "the swapped page's slot moved";
  EXPECT_EQ(page_of(h, 2).swap_slot.load(), -1);
  EXPECT_NE(page_of(c, 3).memory.load(), page_of(h, 3).memory.load()) << "a pinned page is copied";
  EXPECT_EQ(vbuffer_memory_used, used + 2 * vbuffer_page_size) << "only pages 3 and 4 took memory";
  EXPECT_EQ(vbuffer_swap_used(), swapped);
  check_rows(c, width, 256, 44);
  std::vector<uint8_t> row(width);
  for (int32_t y : {0, 127, 128, 255, 256, 383}) {
    ASSERT_TRUE(vbuffer_read_row(0, y, width - 1, h, row.data()));
    for (int32_t x : {0, 2047, 2048, 4095}) {
      const bool given = y < 128 || y >= 256;  // pages 1, 2, 5 and 6 read as the pattern
      EXPECT_EQ(row[x], given ? 255 : test_byte(44, y, x)) << "source row " << y << " byte " << x;
    }
  }
  vbuffer_unpin_pointer(h, 128 * width);

  vbuffer_free(h);
  check_rows(c, width, 256, 44);
  EXPECT_EQ(vbuffer_swap_used(), swapped) << "the copy still holds the moved slot";
  vbuffer_free(c);
  EXPECT_EQ(pages_in_memory(), 0);
  EXPECT_EQ(vbuffer_swap_used(), 0);
}

TEST_F(Paging, APagePointerOutlivesTheLastPinOfAPageThatCameInPastTheLimit) {
  // Two pages pinned fill a limit of two, so the pointer's page comes in past it. A row call on
  // that page gives its last pin back, which sends a page out to return to the limit: not the page
  // the pointer is out into, which stays until the next page-in.
  limit_pages(2);
  tvbufferhandle h = 0;
  const int32_t width = vbuffer_page_width;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * 128 * 3, width));
  int32_t left = 0;
  ASSERT_NE(vbuffer_pin_pointer(h, 0, &left), nullptr);
  ASSERT_NE(vbuffer_pin_pointer(h, int64_t(width) * 128, &left), nullptr);
  const int64_t third = int64_t(width) * 256;
  {
    tvbufferlock g;
    uint8_t* p = vbuffer_pointer(h, third, &left);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(vbuffer_memory_used, 3 * int64_t(vbuffer_page_size));
    const std::vector<uint8_t> row(width, 5);
    ASSERT_TRUE(vbuffer_write_row(0, 300, width - 1, h, row.data()));
    p[0] = 42;
  }
  uint8_t v = 0;
  ASSERT_TRUE(vbuffer_read(h, third, &v, 1));
  EXPECT_EQ(v, 42);
  // The next page-in brings memory back to the limit.
  vbuffer_unpin_pointer(h, 0);
  tvbufferhandle other = 0;
  ASSERT_TRUE(vbuffer_alloc(other, width, width));
  ASSERT_TRUE(vbuffer_write(&v, 1, other, 0));
  EXPECT_LE(vbuffer_memory_used, 2 * int64_t(vbuffer_page_size));
  vbuffer_unpin_pointer(h, int64_t(width) * 128);
  vbuffer_free(other);
  vbuffer_free(h);
}

TEST_F(Paging, APageKeptInPastTheLimitForAPointerIsHandedOverAsAnyUnpinnedPage) {
  // The pointer's page came in past the limit of two pinned pages and stayed when a row call gave
  // its last pin back (the pointer was still valid). Unpinned, it is handed to a copy, not copied.
  limit_pages(2);
  const int32_t width = vbuffer_page_width;
  tvbufferhandle pinned = 0, h = 0;
  ASSERT_TRUE(vbuffer_alloc(pinned, int64_t(width) * 256, width));
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * 128, width));
  int32_t left = 0;
  ASSERT_NE(vbuffer_pin_pointer(pinned, 0, &left), nullptr);
  ASSERT_NE(vbuffer_pin_pointer(pinned, int64_t(width) * 128, &left), nullptr);
  const std::vector<uint8_t> row(width, 6);
  {
    tvbufferlock g;
    ASSERT_NE(vbuffer_pointer(h, 0, &left), nullptr);
    ASSERT_TRUE(vbuffer_write_row(0, 3, width - 1, h, row.data()));
  }
  const int64_t used = vbuffer_memory_used;
  const uint8_t* memory = page_of(h, 1).memory;
  ASSERT_NE(memory, nullptr);
  tvbufferhandle c = vbuffer_clone_handing_over(h, {1});
  ASSERT_NE(c, 0);
  EXPECT_EQ(page_of(c, 1).memory.load(), memory) << "the page's memory moved";
  EXPECT_EQ(vbuffer_memory_used, used);
  std::vector<uint8_t> back(width);
  ASSERT_TRUE(vbuffer_read_row(0, 3, width - 1, c, back.data()));
  EXPECT_EQ(back, row);
  ASSERT_TRUE(vbuffer_read_row(0, 3, width - 1, h, back.data()));
  EXPECT_EQ(back, std::vector<uint8_t>(width, 255)) << "the source's page reads as its pattern";
  vbuffer_unpin_pointer(pinned, 0);
  vbuffer_unpin_pointer(pinned, int64_t(width) * 128);
  vbuffer_free(c);
  vbuffer_free(h);
  vbuffer_free(pinned);
}
