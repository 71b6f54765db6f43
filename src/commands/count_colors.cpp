// Count unique colors (see image_info.h): one bit per 24-bit colour, set by every pixel of the
// composite that is not fully transparent, read row by row.
#include <bit>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "commands/image_info.h"
#include "image/records/images.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// Counts the different colours in an 8-bit RGB image. Each visible pixel sets the bit numbered by
// its 24-bit colour in a table, so repeated colours cost nothing, and the set bits are added up at
// the end. The command wrapper checks the image type, runs the count and shows the result.
constexpr int64_t count_colors_bits = int64_t{1} << 24;
// 2^24 bits make 262144 words, or 2 MiB, whatever the image size.
constexpr int64_t count_colors_words = count_colors_bits / 64;
constexpr int32_t count_colors_esc_rows = 64;

// The composite is read from its own buffer, or from layer 1 when that layer alone is the picture:
// any other image is rendered first.
void count_colors_composite_ready(int32_t image, const timagerecord& r) {
  const tlayerrecord& first = r.layers[0];
  const bool layer_is_picture = r.layer_count == 1 && first.x == 0 && first.y == 0 && first.width == r.width &&
                                first.height == r.height && first.pixels;
  if (r.native_composite || layer_is_picture) return;
  invalidate_image(image);
  waitwhilerender(image);
}

}  // namespace

// Returns -1 for an unsuitable image, for lack of memory and after a cancel, so 0 remains a real
// result: an image with no visible pixel.
int64_t count_unique_colors(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || r->color_model != color_model_rgb || r->bytes_per_channel != 1 || r->layer_count < 1) return -1;
  // The trailing parentheses zero the table, which the count relies on. The nothrow form gives
  // null on failure, so the error can be reported here.
  std::unique_ptr<uint64_t[]> seen(new (std::nothrow) uint64_t[count_colors_words]());
  if (!seen) {
    memory_error(count_colors_words * 8, 0);
    return -1;
  }
  count_colors_composite_ready(image, *r);
  const int32_t width = r->width, height = r->height, bpp = r->bytes_per_pixel;
  std::vector<uint8_t> row(size_t(int64_t{width} * bpp));
  progress_begin(tr("Counting unique colors"));
  for (int32_t y = 0; y < height; ++y) {
    progress_step(y, height - 1);
    // Asks at rows 63, 127 and so on, so an image of fewer than 64 rows runs through without a
    // cancel check.
    if (y % count_colors_esc_rows == count_colors_esc_rows - 1 && progress_cancelled()) {
      progress_end();
      return -1;
    }
    if (!image_composite_read(image, int64_t{y} * width * bpp, row.data(), width * bpp)) continue;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = row.data() + int64_t{x} * bpp;
      if (p[3] == 255) continue;
      const uint32_t colour = p[0] | p[1] << 8 | p[2] << 16;
      // The upper bits pick the word and the lower six the bit. Bytes 1, 2, 3 make 197121, which
      // is bit 1 of word 3080.
      seen[colour >> 6] |= uint64_t{1} << (colour & 63);
    }
  }
  progress_end();
  int64_t count = 0;
  for (int64_t i = 0; i < count_colors_words; ++i) count += std::popcount(seen[size_t(i)]);
  return count;
}

void image_countcolors(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  if (r->color_model != color_model_rgb || r->bytes_per_channel != 1) {
    message(tr("This feature is only for 8-bit RGB images."));
    return;
  }
  const int64_t count = count_unique_colors(image);
  // Nothing is shown here for a negative count: a memory failure has already been reported and a
  // cancel needs no message.
  if (count < 0) return;
  std::string text(tr("This image has total %s of unique colors."));
  const size_t at = text.find("%s");
  // A translation without the placeholder is shown as it stands, without the number.
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  message("!" + text);
}
