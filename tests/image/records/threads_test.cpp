// The tiled memory and row access from several threads (effect workers, the thumbnail loader): they
// write rows while the GUI thread renders, pages out, makes buffers and moves layer arrays. Every
// byte must survive. Run also under ThreadSanitizer (GAVRO_TSAN=ON).
#include <algorithm>
#include <atomic>
#include <chrono>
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

// Six threads write and read back interleaved rows of one buffer (so they share every page) under
// a limit of five pages, while the main thread makes, clones and frees other buffers, forces
// page-outs, marks pages oldest and pins a page: a copy that runs beside a page-out must find its
// page still there, and every byte must land where it was written.
TEST_F(Threads, ManyThreadsCopyRowsOfSharedPagesWhilePagesGoOut) {
  limit_pages(5);
  const int32_t width = 2048 * 2 + 100, rows = 128 * 4, threads = 6, passes = 3;  // 12 pages
  tvbufferhandle shared;
  ASSERT_TRUE(vbuffer_alloc(shared, int64_t(width) * rows, width));
  std::atomic<int> finished{0}, failures{0}, mismatches{0}, rounds_done{0};
  // Workers go on (writing the last pass's bytes again) until the main thread has done a few rounds
  // beside them: on a busy machine they could otherwise all finish before it ran one.
  constexpr int min_rounds = 3;
  auto worker = [&](int32_t t) {
    std::vector<uint8_t> row(width), back(width);
    for (int32_t pass = 0; pass < passes || rounds_done.load() < min_rounds; ++pass) {
      const uint32_t seed = 1000 + 10 * t + std::min(pass, passes - 1);
      for (int32_t y = t; y < rows; y += threads) {
        for (int32_t x = 0; x < width; ++x) row[x] = test_byte(seed, y, x);
        if (!vbuffer_write_row(0, y, width - 1, shared, row.data())) failures.fetch_add(1);
        if (!vbuffer_read_row(0, y, width - 1, shared, back.data())) failures.fetch_add(1);
        if (back != row) mismatches.fetch_add(1);
        // A byte range across a page column boundary.
        uint8_t piece[100];
        if (!vbuffer_read(shared, int64_t(y) * width + 2000, piece, 100)) failures.fetch_add(1);
        if (std::memcmp(piece, row.data() + 2000, 100) != 0) mismatches.fetch_add(1);
      }
    }
    finished.fetch_add(1);
  };
  std::vector<std::thread> workers;
  for (int32_t t = 0; t < threads; ++t) workers.emplace_back(worker, t);
  int rounds = 0;
  std::vector<uint8_t> line(2048, 9), back(2048);
  while (finished.load() < threads) {
    tvbufferhandle own;
    if (!vbuffer_alloc(own, 2048 * 128, 2048)) failures.fetch_add(1);
    if (!vbuffer_write_row(0, rounds % 128, 2047, own, line.data())) failures.fetch_add(1);
    tvbufferhandle copy = vbuffer_clone(own);
    if (!copy || !vbuffer_read_row(0, rounds % 128, 2047, copy, back.data()) || back != line) failures.fetch_add(1);
    vbuffer_free(copy);
    vbuffer_free(own);
    vbuffer_swapout_oldest(true);
    if (rounds % 3 == 0) vbuffer_mark_oldest(shared);
    int32_t left = 0;
    if (vbuffer_pin_pointer(shared, int64_t(rounds % rows) * width, &left)) {
      vbuffer_swapout_oldest(true);
      vbuffer_unpin_pointer(shared, int64_t(rounds % rows) * width);
    }
    rounds_done.store(++rounds);
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_GE(rounds, min_rounds);
  EXPECT_GT(vbuffer_swap_writes, 0);
  std::vector<uint8_t> row(width);
  for (int32_t y = 0; y < rows; ++y) {
    ASSERT_TRUE(vbuffer_read_row(0, y, width - 1, shared, row.data()));
    const uint32_t seed = 1000 + 10 * (y % threads) + passes - 1;
    for (int32_t x = 0; x < width; ++x) ASSERT_EQ(row[x], test_byte(seed, y, x)) << y << " " << x;
  }
  EXPECT_TRUE(recorded_messages.empty());
}

namespace {

// A span procedure that makes and frees a buffer (taking the lock exclusive while its caller holds
// it shared) before it writes its piece.
void allocating_procedure(intptr_t argument, int32_t* done, int32_t length, intptr_t, const uint8_t* source,
                          uint8_t* destination) {
  tvbufferhandle h;
  if (vbuffer_alloc(h, 2048, 2048)) {
    vbuffer_free(h);
    reinterpret_cast<std::atomic<int>*>(argument)->fetch_add(1);
  }
  std::memcpy(destination, source + *done, static_cast<size_t>(length));
  *done += length;
}

}  // namespace

// While a thread holds the lock exclusive, row calls of other threads wait: a row changed in two
// halves under it is never seen half changed. Row calls nest inside the exclusive hold, and a span
// procedure may take the lock exclusive inside a row call.
TEST_F(Threads, TheExclusiveLockKeepsRowCallsOutAndNestsBothWays) {
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, 2048 * 128, 2048));
  std::vector<uint8_t> first(2048, 0);
  ASSERT_TRUE(vbuffer_write_row(0, 0, 2047, h, first.data()));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, reads{0}, allocations{0};
  auto reader = [&](int32_t t) {
    std::vector<uint8_t> row(2048), other(2048);
    for (int i = 0; !stop.load(); ++i) {
      if (!vbuffer_read_row(0, 0, 2047, h, row.data())) torn.fetch_add(1);
      if (std::count(row.begin(), row.end(), row[0]) != 2048) torn.fetch_add(1);
      reads.fetch_add(1);
      if (i % 50 == 0) {  // a row of its own, through a procedure that takes the lock exclusive
        std::fill(other.begin(), other.end(), uint8_t(t));
        vbuffer_modify_row(reinterpret_cast<intptr_t>(&allocations), 0, 1 + t, 2047, h, other.data(),
                           allocating_procedure, 0);
      }
    }
  };
  std::vector<std::thread> readers;
  for (int32_t t = 0; t < 4; ++t) readers.emplace_back(reader, t);
  std::vector<uint8_t> check(2048);
  for (int32_t round = 1; round <= 200; ++round) {
    tvbufferlock hold;
    int32_t left = 0;
    uint8_t* p = vbuffer_pointer(h, 0, &left);
    if (!p || left != 2048) {
      ADD_FAILURE() << "no page pointer";
      break;
    }
    std::memset(p, round, 1024);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    std::memset(p + 1024, round, 1024);
    // A row call inside the exclusive hold sees the row whole.
    EXPECT_TRUE(vbuffer_read_row(0, 0, 2047, h, check.data()));
    EXPECT_EQ(std::count(check.begin(), check.end(), uint8_t(round)), 2048) << round;
  }
  while (allocations.load() < 4 * 2) std::this_thread::yield();
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(reads.load(), 0);
  for (int32_t t = 0; t < 4; ++t) {
    ASSERT_TRUE(vbuffer_read_row(0, 1 + t, 2047, h, check.data()));
    EXPECT_EQ(std::count(check.begin(), check.end(), uint8_t(t)), 2048) << t;
  }
}

// Workers write and read back layer rows while the GUI thread adds layers, which moves the layer
// array: the row routines never look at a half-moved array.
TEST_F(Threads, WorkersCopyLayerRowsWhileTheLayerArrayGrows) {
  const int32_t w = 800, h = 300, threads = 4;
  const int32_t image = create_image(w, h, "grows", 72.0f, 2, color_model_rgb);
  ASSERT_NE(image, 0);
  std::atomic<int> finished{0}, mismatches{0}, added{0};
  std::atomic<bool> adding{true};
  auto worker = [&](int32_t t) {
    std::vector<uint8_t> row(size_t(w) * 4), back(size_t(w) * 4);
    for (int32_t pass = 0; pass < 3; ++pass)
      for (int32_t y = t; y < h; y += threads) {
        for (int32_t x = 0; x < w; ++x) {
          for (int32_t c = 0; c < 3; ++c) row[x * 4 + c] = test_byte(50 + t + pass + c, y, x);
          row[x * 4 + 3] = 0;
        }
        layer_put_row(image, 1, 0, y, w - 1, row.data());
        layer_get_row(image, 1, 0, y, w - 1, back.data());
        if (back != row) mismatches.fetch_add(1);
        // Past its first row a worker waits for the array to have grown once, so that the growth
        // falls among the copies however the threads are scheduled on a busy machine.
        while (pass == 0 && y == t && added.load() == 0 && adding.load()) std::this_thread::yield();
      }
    finished.fetch_add(1);
  };
  std::vector<std::thread> workers;
  for (int32_t t = 0; t < threads; ++t) workers.emplace_back(worker, t);
  for (int32_t attempts = 0; finished.load() < threads && added.load() < 200 && attempts < 1000; ++attempts) {
    if (add_layer(image, 64, 64, 0, 0, 0, 0) != 0) added.fetch_add(1);
  }
  adding.store(false);
  for (auto& t : workers) t.join();
  EXPECT_GT(added.load(), 0);
  EXPECT_EQ(mismatches.load(), 0);
  std::vector<uint8_t> line(size_t(w) * 4);
  for (int32_t y = 0; y < h; ++y) {
    layer_get_row(image, 1, 0, y, w - 1, line.data());
    for (int32_t x = 0; x < w; ++x) ASSERT_EQ(line[x * 4], test_byte(50 + y % threads + 2, y, x)) << y << " " << x;
  }
}

// Fourteen threads write whole rows, each of one generation (one 32-bit word repeated), into a few
// rows of a buffer three page columns wide, and read rows back, under a limit of 1 MB (four pages
// for twelve), so pages go out and come in all the time while other threads hold theirs. A row read
// by one call is never a mix of two generations, and at every moment the page memory stays within
// the limit plus the pages that running calls hold pinned.
TEST_F(Threads, FourteenThreadsWriteWholeRowGenerationsUnderOneMegabyte) {
  vbuffer_memory_limit = 1048576;
  const int32_t width = 2048 * 2 + 512, rows = 128 * 4, threads = 14, rounds = 300;
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * rows, width));
  // Rows in every page row, several threads on each.
  const int32_t chosen[] = {0, 1, 127, 128, 200, 255, 256, 300, 383, 384, 450, 511};
  const int32_t choices = int32_t(std::size(chosen));
  std::atomic<int> finished{0}, failures{0}, mixed{0}, reads{0};
  auto worker = [&](int32_t t) {
    std::vector<uint32_t> row(width / 4), back(width / 4);
    uint32_t state = 977u * uint32_t(t + 1);
    for (int32_t i = 0; i < rounds; ++i) {
      state = state * 1664525u + 1013904223u;
      const int32_t y = chosen[(state >> 8) % choices];
      if ((state >> 20) % 2 == 0) {
        std::fill(row.begin(), row.end(), (uint32_t(t + 1) << 16) | uint32_t(i));
        const bool ok = i % 4 == 0 ? vbuffer_write(row.data(), width, h, int64_t(y) * width)
                                   : vbuffer_write_row(0, y, width - 1, h, row.data());
        if (!ok) failures.fetch_add(1);
      } else {
        const bool ok = i % 4 == 1 ? vbuffer_read(h, int64_t(y) * width, back.data(), width)
                                   : vbuffer_read_row(0, y, width - 1, h, back.data());
        if (!ok) failures.fetch_add(1);
        if (std::count(back.begin(), back.end(), back[0]) != int64_t(back.size())) mixed.fetch_add(1);
        reads.fetch_add(1);
      }
    }
    finished.fetch_add(1);
  };
  std::vector<std::thread> workers;
  for (int32_t t = 0; t < threads; ++t) workers.emplace_back(worker, t);
  int64_t samples = 0, over = 0, most = 0;
  while (finished.load() < threads) {
    int64_t used = 0, pinned = 0;
    vbuffer_memory_held(used, pinned);
    if (used > vbuffer_memory_limit + pinned) ++over;
    most = std::max(most, used);
    ++samples;
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(mixed.load(), 0) << "rows read as a mix of generations";
  EXPECT_EQ(over, 0) << "of " << samples << " samples; most page memory " << most;
  EXPECT_GT(vbuffer_swap_writes, 0);
  int64_t used = 0, pinned = 0;
  vbuffer_memory_held(used, pinned);
  EXPECT_EQ(pinned, 0);
  EXPECT_LE(used, vbuffer_memory_limit.load()) << "nothing is held once the calls are done";
  EXPECT_TRUE(recorded_messages.empty());
}

// Workers write fresh rows of a new buffer (pages whose lines still read as the pattern), some lines
// whole and some in part, while other threads read columns and take page pointers, which give every
// pending line of a page its pattern. A line is filled once and never over bytes a writer put there:
// every written byte survives and every other byte reads as the pattern.
TEST_F(Threads, WritersOfFreshLinesBesideColumnReadersKeepEveryByteOnce) {
  const int32_t width = 2048 * 2 + 700, rows = 128 * 3, writers = 8;
  tvbufferhandle h;
  ASSERT_TRUE(vbuffer_alloc(h, int64_t(width) * rows, width));
  // The part of row y a writer covers: whole rows, the first page column whole, a piece inside it,
  // a piece across the page columns.
  const auto span_of = [&](int32_t y, int32_t& x1, int32_t& x2) {
    switch (y % 4) {
      case 0: x1 = 0, x2 = width - 1; break;
      case 1: x1 = 0, x2 = 2047; break;
      case 2: x1 = 100 + y % 50, x2 = 1500; break;
      default: x1 = 1900, x2 = 2048 + 1000 + y; break;
    }
  };
  const auto byte_of = [](int32_t y, int32_t x) { return uint8_t(1 + (y * 7 + x) % 250); };
  std::atomic<int32_t> done{0}, failures{0};
  auto writer = [&](int32_t t) {
    std::vector<uint8_t> row(width);
    for (int32_t y = t; y < rows; y += writers) {
      int32_t x1, x2;
      span_of(y, x1, x2);
      for (int32_t x = x1; x <= x2; ++x) row[size_t(x - x1)] = byte_of(y, x);
      if (!vbuffer_write_row(x1, y, x2, h, row.data())) failures.fetch_add(1);
    }
    done.fetch_add(1);
  };
  auto reader = [&](int32_t t) {
    std::vector<uint8_t> column(rows);
    for (int32_t i = 0; done.load() < writers; ++i) {
      if (!vbuffer_read_column8(h, 2048 * ((i + t) % 3) + i % 600, column.data(), rows)) failures.fetch_add(1);
      int32_t left = 0;
      if (!vbuffer_pointer(h, int64_t(128 * (i % 3)) * width + 2048 * (t % 3), &left)) failures.fetch_add(1);
    }
  };
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < 2; ++t) threads.emplace_back(reader, t);
  for (int32_t t = 0; t < writers; ++t) threads.emplace_back(writer, t);
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  std::vector<uint8_t> back(width);
  for (int32_t y = 0; y < rows; ++y) {
    int32_t x1, x2;
    span_of(y, x1, x2);
    ASSERT_TRUE(vbuffer_read_row(0, y, width - 1, h, back.data()));
    for (int32_t x = 0; x < width; ++x)
      ASSERT_EQ(back[size_t(x)], x >= x1 && x <= x2 ? byte_of(y, x) : 255) << "row " << y << " byte " << x;
  }
  vbuffer_free(h);
}
