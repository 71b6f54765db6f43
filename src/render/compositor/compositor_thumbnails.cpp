// The layers' thumbnails as the compositor keeps them: one size for every layer of an image, cells
// sampled nearest-neighbour from the rows being rendered, so a thumbnail is refreshed exactly where
// a band passes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "os/rounding.h"
#include "render/compositor/compositor.h"
#include "render/compositor/compositor_internal.h"

void thumbnail_size(int32_t image_width, int32_t image_height, int32_t& width, int32_t& height, float& step) {
  height = 60;
  step = static_cast<float>(image_height) / 60.0f;
  width = round_int(static_cast<float>(image_width) / step);
  if (width > 96) {
    width = 96;
    step = static_cast<float>(image_width) / 96.0f;
    height = round_int(static_cast<float>(image_height) / step);
  }
}

namespace {

// Sample positions r(0) = 0, r(k + 1) = round(a(k + 1)) with a accumulated in single precision.
// The last position can round up to the image's size (an image of 30 pixels has a(59) = 29.5,
// rounded to 30), which no row holds: positions are kept inside the image.
void sample_positions(int32_t cells, float step, int32_t limit, std::vector<int32_t>& positions) {
  positions.resize(static_cast<size_t>(std::max(cells, 0)));
  float a = 0.0f;
  for (int32_t k = 0; k < cells; ++k) {
    positions[static_cast<size_t>(k)] = std::min(round_int(a), limit - 1);
    a = a + step;
  }
}

uint8_t* samples_of(tthumbnailblock* block) { return reinterpret_cast<uint8_t*>(block) + 8; }

tthumbnailblock* new_block(int32_t width, int32_t height, int32_t bytes_per_pixel) {
  const size_t samples = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytes_per_pixel);
  auto* block = static_cast<tthumbnailblock*>(std::malloc(std::max<size_t>(8 + samples, sizeof(tthumbnailblock))));
  if (!block) return nullptr;  // that layer has no thumbnail this time
  std::memset(samples_of(block), 255, samples);
  block->width = width;
  block->height = height;
  return block;
}

void fit_block(tthumbnailblock*& block, const tthumbplan& plan, int32_t bytes_per_pixel, bool wanted) {
  if (block && (block->width != plan.width || block->height != plan.height)) {
    std::free(block);
    block = nullptr;
  }
  if (!block && wanted) block = new_block(plan.width, plan.height, bytes_per_pixel);
}

}  // namespace

void thumbnail_plan(int32_t image_width, int32_t image_height, tthumbplan& plan) {
  float step;
  thumbnail_size(image_width, image_height, plan.width, plan.height, step);
  plan.width = std::max(plan.width, 0);
  plan.height = std::max(plan.height, 0);
  sample_positions(plan.height, step, image_height, plan.rows);
  sample_positions(plan.width, step, image_width, plan.columns);
}

void prepare_thumbnails(timagerecord& image, const tthumbplan& plan) {
  for (int32_t l = 0; l < image.layer_count; ++l) {
    tlayerrecord& layer = image.layers[l];
    fit_block(layer.thumbnail, plan, image.bytes_per_pixel, true);
    fit_block(layer.mask_thumbnail, plan, image.bytes_per_pixel, layer.has_mask != 0);
  }
}

bool thumbnail_row_sampled(const tthumbplan& plan, int32_t y) {
  return std::binary_search(plan.rows.begin(), plan.rows.end(), y);
}

void sample_thumbnail_row(tthumbnailblock* block, const tthumbplan& plan, int32_t y, int32_t x1, int32_t x2,
                          const uint8_t* row, int32_t bytes, int32_t pixel_bytes) {
  if (!block || block->width != plan.width || block->height != plan.height) return;
  const auto rows = std::equal_range(plan.rows.begin(), plan.rows.end(), y);
  if (rows.first == rows.second) return;
  const auto first_column = std::lower_bound(plan.columns.begin(), plan.columns.end(), x1);
  const auto last_column = std::upper_bound(first_column, plan.columns.end(), x2);
  uint8_t* samples = samples_of(block);
  for (auto i = rows.first; i != rows.second; ++i) {
    const int64_t cell_row = (i - plan.rows.begin()) * int64_t{plan.width};
    for (auto j = first_column; j != last_column; ++j) {
      uint8_t* cell = samples + (cell_row + (j - plan.columns.begin())) * pixel_bytes;
      std::memcpy(cell, row + int64_t{*j - x1} * bytes, static_cast<size_t>(bytes));
    }
  }
}
