// The pages' memory: eight pages to a slab on a 2 MB boundary, each page whole and apart from the
// others, a slab back to the system once all its pages are back, and the store's pages living in
// slabs through a round trip of a layer.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "image/image_fixture.h"
#include "image/memory/page_memory.h"

using PageMemory = StoreTest;

TEST_F(PageMemory, PagesComeEightToASlabAndASlabGoesBackWithItsLastPage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "heap pages under AddressSanitizer";
#endif
  const int64_t before = page_memory_slabs();
  std::vector<uint8_t*> pages;
  for (int k = 0; k < 9; ++k) pages.push_back(page_memory_take());
  EXPECT_EQ(page_memory_slabs(), before + 2) << "nine pages: a slab of eight and one more";
  std::set<uintptr_t> slabs;
  for (uint8_t* p : pages) slabs.insert(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{(2 << 20) - 1});
  EXPECT_EQ(slabs.size(), 2u);
  for (uint8_t* p : pages) EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % vbuffer_page_size, 0u);
  for (size_t k = 0; k < pages.size(); ++k) std::memset(pages[k], int(k + 1), vbuffer_page_size);
  for (size_t k = 0; k < pages.size(); ++k) {
    EXPECT_EQ(pages[k][0], k + 1) << "page " << k;
    EXPECT_EQ(pages[k][vbuffer_page_size - 1], k + 1) << "page " << k;
  }
  // The first slab's pages back but one: it stays; its last page back: it goes.
  for (int k = 0; k < 7; ++k) page_memory_give(pages[size_t(k)]);
  EXPECT_EQ(pages[0], nullptr);
  EXPECT_EQ(page_memory_slabs(), before + 2);
  uint8_t* again = page_memory_take();  // a free page of a slab there is, not a new slab
  EXPECT_EQ(page_memory_slabs(), before + 2);
  page_memory_give(again);
  page_memory_give(pages[7]);
  EXPECT_EQ(page_memory_slabs(), before + 1);
  page_memory_give(pages[8]);
  EXPECT_EQ(page_memory_slabs(), before);
  uint8_t* none = nullptr;
  page_memory_give(none);  // nil is allowed
  EXPECT_EQ(page_memory_slabs(), before);
}

// A buffer's pages live in slabs while the buffer lives, and freeing it (and the store's end) gives
// the slabs back.
TEST_F(PageMemory, TheStoresPagesLiveInSlabsUntilTheBufferGoes) {
  const int64_t before = page_memory_slabs();
  tvbufferhandle h = 0;
  constexpr int32_t width = 16384, rows = 512;  // 8 x 4 pages
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * rows, width));
  std::vector<uint8_t> row(width);
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < width; ++x) row[size_t(x)] = test_byte(3, y, x);
    ASSERT_TRUE(vbuffer_write_row(0, y, width - 1, h, row.data()));
  }
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "heap pages under AddressSanitizer";
#endif
  EXPECT_GE(page_memory_slabs(), before + 4) << "32 pages";
  for (int32_t y = 0; y < rows; y += 37) {
    ASSERT_TRUE(vbuffer_read_row(0, y, width - 1, h, row.data()));
    for (int32_t x = 0; x < width; ++x) ASSERT_EQ(row[size_t(x)], test_byte(3, y, x)) << y << ", " << x;
  }
  vbuffer_free(h);
  vbuffer_done();
  EXPECT_EQ(page_memory_slabs(), 0);
  ASSERT_TRUE(vbuffer_init());
}
