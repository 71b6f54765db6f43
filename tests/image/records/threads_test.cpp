// The tiled memory and row access from several threads (effect workers, the thumbnail loader): they write
// rows while the GUI thread renders and pages out. Every byte must survive. Run also under
// ThreadSanitizer (GAVRO_TSAN=ON).
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "image/records/bounds.h"
#include "image/records/rows.h"
#include "image/image_fixture.h"

using Threads = StoreTest;

TEST_F(Threads, TwoWritersOnDifferentBuffersWhilePagesAreSwapped) {
  limit_pages(6);
  const int32_t width = 2048 * 3, rows = 128 * 6;  // 18 pages each
  tvbufferhandle a, b;
  ASSERT_TRUE(vbuffer_alloc(a, int64_t(width) * rows, width));
  ASSERT_TRUE(vbuffer_alloc(b, int64_t(width) * rows, width));
  std::atomic<int> finished{0}, failures{0};
  auto writer = [&](tvbufferhandle h, uint32_t seed) {
    std::vector<uint8_t> row(width);
    for (int pass = 0; pass < 2; ++pass) {
      for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < width; ++x) row[x] = test_byte(seed + pass, y, x);
        if (!vbuffer_write_row(0, y, width - 1, h, row.data())) failures.fetch_add(1);
        if (y % 50 == 0 && y + 40 <= rows) {  // a column now and then, as the bounding boxes do
          uint8_t column[40];
          for (int i = 0; i < 40; ++i) column[i] = test_byte(seed + pass, y + i, 7);
          if (!vbuffer_write_column8(column, 40, h, int64_t(y) * width + 7)) failures.fetch_add(1);
        }
      }
    }
    finished.fetch_add(1);
  };
  std::thread ta(writer, a, 100);
  std::thread tb(writer, b, 200);
  // The "GUI thread": idle page-outs, marks, forced page-outs and reads of a third buffer.
  tvbufferhandle c;
  ASSERT_TRUE(vbuffer_alloc(c, int64_t(width) * 128, width));
  std::vector<uint8_t> row(width);
  int rounds = 0;
  while (finished.load() < 2) {
    vbuffer_swapout_oldest(false);
    if (rounds % 7 == 0) vbuffer_mark_oldest(rounds % 2 ? a : b);
    if (rounds % 5 == 0) vbuffer_swapout_oldest(true);
    if (!vbuffer_write_row(0, rounds % 128, width - 1, c, row.data())) failures.fetch_add(1);
    if (!vbuffer_read_row(0, (rounds * 3) % 128, width - 1, c, row.data())) failures.fetch_add(1);
    (void)vbuffer_memory_used.load();
    ++rounds;
  }
  ta.join();
  tb.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_GT(rounds, 0);
  for (auto [h, seed] : {std::pair{a, 101u}, std::pair{b, 201u}}) {
    for (int32_t y = 0; y < rows; ++y) {
      ASSERT_TRUE(vbuffer_read_row(0, y, width - 1, h, row.data()));
      for (int32_t x = 0; x < width; ++x)
        ASSERT_EQ(row[x], test_byte(seed, y, x)) << h << " " << y << " " << x;
    }
  }
  EXPECT_GT(vbuffer_swap_writes, 0);
  EXPECT_LE(pages_in_memory(), 6 + 1);
  EXPECT_TRUE(recorded_messages.empty());
}

TEST_F(Threads, EffectWorkersWriteRowsWhileTheGuiThreadRenders) {
  limit_pages(8);
  const int32_t w = 1500, h = 400;
  int32_t one = create_image(w, h, "one", 72.0f, 2, color_model_rgb);
  int32_t two = create_image(w, h, "two", 72.0f, 2, color_model_rgb);
  // Image two has a half selection, so the workers' rows are mixed with what was there.
  timagerecord* r2 = image_record(two);
  ASSERT_TRUE(vbuffer_alloc(r2->selection_mask, int64_t(w) * h, w));
  vbuffer_table[r2->selection_mask]->pattern_size = 1;
  r2->selection_width = w;
  r2->selection_height = h;
  r2->has_selection = -1;
  for (int32_t y = 0; y < h; ++y)
    selection_put_row(two, 0, y, w / 2 - 1, std::vector<uint8_t>(w / 2, 0).data());
  std::atomic<int> finished{0};
  auto worker = [&](int32_t image, uint32_t seed) {
    std::vector<uint8_t> row(size_t(w) * 4);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        row[x * 4] = test_byte(seed, y, x);
        row[x * 4 + 1] = test_byte(seed + 1, y, x);
        row[x * 4 + 2] = test_byte(seed + 2, y, x);
        row[x * 4 + 3] = 0;
      }
      layer_put_row(image, 1, 0, y, w - 1, row.data());
    }
    finished.fetch_add(1);
  };
  std::thread t1(worker, one, 10);
  std::thread t2(worker, two, 20);
  std::vector<uint8_t> line(size_t(w) * 4);
  int32_t y = 0;
  while (finished.load() < 2) {  // the compositor reading both images, the idle page-out
    layer_get_row(one, 1, 0, y, w - 1, line.data());
    composite_get_row(two, -5, y, w + 5, std::vector<uint8_t>(size_t(w + 11) * 4).data());
    vbuffer_swapout_oldest(false);
    int32_t x1, y1, x2, y2;
    selection_tight_box(two, x1, y1, x2, y2);
    y = (y + 17) % h;
  }
  t1.join();
  t2.join();
  for (int32_t yy = 0; yy < h; ++yy) {
    layer_get_row(one, 1, 0, yy, w - 1, line.data());
    for (int32_t x = 0; x < w; ++x) ASSERT_EQ(line[x * 4 + 1], test_byte(11, yy, x)) << yy << " " << x;
    layer_get_row(two, 1, 0, yy, w - 1, line.data());
    for (int32_t x = 0; x < w; ++x) {
      uint8_t want = x < w / 2 ? 255 : test_byte(20, yy, x);  // white where nothing is selected
      ASSERT_EQ(line[x * 4], want) << yy << " " << x;
    }
  }
}
