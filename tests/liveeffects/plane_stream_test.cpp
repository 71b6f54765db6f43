// The streamed plane blur against the plain blur it must equal byte for byte: random planes with
// runs of equal bytes across and down (so the run shortcut takes part, also at the edges), blur
// sizes from the smallest table to past the largest reach, whole planes and rectangles touching
// each edge, on every kernel path the processor runs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "image/image_fixture.h"
#include "liveeffects/effect_planes.h"
#include "os/memory.h"
#include "render/kernels/kernel_paths.h"

namespace {

// Rows of runs: empty (255), full (0) and random bytes in runs of 1 .. 40, each row the one above
// again one time in three, so columns hold runs too.
std::vector<uint8_t> plane_stream_picture(int32_t w, int32_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> p(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = &p[size_t(y) * w];
    if (y > 0 && rng() % 3 == 0) {
      std::copy(row - w, row, row);
      continue;
    }
    for (int32_t x = 0; x < w;) {
      const uint32_t kind = rng() % 10;
      const uint8_t v = kind < 4 ? 255 : kind < 7 ? 0 : uint8_t(rng());
      for (int32_t k = int32_t(rng() % 40) + 1; k > 0 && x < w; --k) row[x++] = v;
    }
  }
  return p;
}

struct tplanestreamcheck {
  const std::vector<uint8_t>* source;
  std::vector<uint8_t>* result;
  int32_t width, first_column, columns;
};

void plane_stream_check_read(void* context, int32_t y, uint8_t* row) {
  const auto& c = *static_cast<tplanestreamcheck*>(context);
  std::copy_n(c.source->data() + size_t(y) * c.width, c.width, row);
}

void plane_stream_check_write(void* context, int32_t y, const uint8_t* bytes) {
  auto& c = *static_cast<tplanestreamcheck*>(context);
  std::copy_n(bytes, c.columns, c.result->data() + size_t(y) * c.width + c.first_column);
}

class PlaneStream : public StoreTest {
 protected:
  // The plain blur of the whole plane through the tiled memory.
  std::vector<uint8_t> plain(const std::vector<uint8_t>& p, int32_t w, int32_t h, const int32_t* table, int32_t taps) {
    tvbufferhandle plane = 0;
    EXPECT_TRUE(vbuffer_alloc(plane, int64_t(w) * h, w));
    for (int32_t y = 0; y < h; ++y) vbuffer_write(p.data() + size_t(y) * w, w, plane, int64_t(y) * w);
    blur_plane(plane, w, h, table, taps);
    std::vector<uint8_t> out(p.size());
    for (int32_t y = 0; y < h; ++y) vbuffer_read(plane, int64_t(y) * w, out.data() + size_t(y) * w, w);
    vbuffer_free(plane);
    return out;
  }
  // The streamed blur of the rectangle; bytes outside it stay 77.
  static std::vector<uint8_t> streamed(const std::vector<uint8_t>& p, int32_t w, int32_t h, const int32_t* table,
                                       const float* scaled, int32_t taps, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::vector<uint8_t> out(p.size(), 77);
    tplanestreamcheck c{&p, &out, w, x1, x2 - x1 + 1};
    const tplanestream s{w, h, x1, x2, y1, y2, &c, plane_stream_check_read, plane_stream_check_write};
    blur_plane_rows(s, table, scaled, taps);
    return out;
  }
};

TEST_F(PlaneStream, EveryRectangleOfEverySizeOnEveryPathEqualsThePlainBlur) {
  struct tsides {
    int32_t w, h;
  };
  const tsides sides[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {17, 13}, {64, 48}, {203, 157}, {40, 260}, {300, 3}};
  const int32_t sizes[] = {1, 3, 10, 26, 50, 120, 300, 2000};
  std::mt19937 rng(93);
  uint32_t seed = 1;
  for (const tsides& s : sides)
    for (const int32_t size : sizes) {
      int32_t taps = 0;
      int32_t* table = gaussian_table(size, taps);
      ASSERT_NE(table, nullptr);
      float scaled[2 * 100 + 1];
      ASSERT_TRUE(gaussian_table_weights(size, table, taps, scaled)) << "size " << size;
      const std::vector<uint8_t> p = plane_stream_picture(s.w, s.h, seed++);
      const std::vector<uint8_t> whole = plain(p, s.w, s.h, table, taps);
      // The whole plane, a rectangle at each corner, one inside and single rows and columns.
      struct trect {
        int32_t x1, y1, x2, y2;
      };
      std::vector<trect> rects = {{0, 0, s.w - 1, s.h - 1}, {0, 0, 0, 0}, {s.w - 1, s.h - 1, s.w - 1, s.h - 1},
                                  {0, s.h - 1, s.w - 1, s.h - 1}, {s.w - 1, 0, s.w - 1, s.h - 1}};
      for (int32_t k = 0; k < 3; ++k) {
        const int32_t x1 = int32_t(rng() % uint32_t(s.w)), y1 = int32_t(rng() % uint32_t(s.h));
        rects.push_back({x1, y1, x1 + int32_t(rng() % uint32_t(s.w - x1)), y1 + int32_t(rng() % uint32_t(s.h - y1))});
      }
      for (int32_t path = kernel_path_scalar; path <= best_kernel_path(); ++path) {
        select_kernel_path(path);
        for (const trect& r : rects) {
          const std::vector<uint8_t> out = streamed(p, s.w, s.h, table, scaled, taps, r.x1, r.y1, r.x2, r.y2);
          int32_t wrong = 0;
          for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x) {
              const bool inside = x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
              const uint8_t want = inside ? whole[size_t(y) * s.w + x] : 77;
              if (out[size_t(y) * s.w + x] != want && ++wrong <= 3)
                ADD_FAILURE() << s.w << " x " << s.h << " size " << size << " on " << kernel_path_name(path)
                              << ", rectangle " << r.x1 << "," << r.y1 << " - " << r.x2 << "," << r.y2 << ": at "
                              << x << "," << y << " " << int(out[size_t(y) * s.w + x]) << " for " << int(want);
            }
        }
      }
      select_kernel_path(best_kernel_path());
      mem_free(table);
    }
}

TEST_F(PlaneStream, EverySizeUpToThousandFindsTheWeightsOfItsTable) {
  float scaled[2 * 100 + 1];
  for (int32_t size = 1; size <= 1000; ++size) {
    int32_t taps = 0;
    int32_t* table = gaussian_table(size, taps);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(gaussian_table_weights(size, table, taps, scaled)) << "size " << size;
    // A table of another size is not taken for this one.
    EXPECT_FALSE(gaussian_table_weights(size + 7, table, taps, scaled)) << "size " << size;
    mem_free(table);
  }
}

}  // namespace
