// The texts of the Information window's lines (see image_info.h).
#include <cstdio>

#include "commands/image_info.h"
#include "image/records/images.h"
#include "os/clock.h"
#include "os/rounding.h"
#include "os/translation.h"

namespace {

// The display composite holds four bytes a pixel whatever the screen's depth.
constexpr int64_t info_display_bytes = 4;

// The gamma is held as whole hundredths, so 220 gives "2.20"; dividing by 100.0 rather than 100
// keeps the fraction.
std::string info_two_decimals(int32_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
  return text;
}

}  // namespace

std::string info_date_text(uint32_t packed) {
  if (packed == 0) return std::string(tr("unknown"));
  static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
  tdatetime dt{};
  unpack_date_time(packed, dt);
  // A packed value can hold a month outside 1..12; it then prints as an empty name instead of
  // indexing past the table.
  const char* month = dt.month >= 1 && dt.month <= 12 ? months[dt.month - 1] : "";
  char text[64];
  std::snprintf(text, sizeof text, "%u.%s %u, %02u:%02u.%02u", unsigned{dt.day}, month, unsigned{dt.year},
                unsigned{dt.hour}, unsigned{dt.minute}, unsigned{dt.second});
  return text;
}

std::string info_gamma_text(int32_t image) {
  // The record is looked up on each call, so an image number without a record gives a text too,
  // not a null access.
  const timagerecord* r = image_record(image);
  if (!r) return std::string(tr("unknown"));
  if (r->gamma_mode == 1) return info_two_decimals(r->display_gamma[0]);
  if (r->gamma_mode == 2)
    return info_two_decimals(r->display_gamma[1]) + ", " + info_two_decimals(r->display_gamma[2]) + ", " +
           info_two_decimals(r->display_gamma[3]);
  return std::string(tr("unknown"));
}

int64_t info_size_kb(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r) return 0;
  // Widening the width first makes the whole product 64-bit. For a 640x480 image with one unmasked
  // layer of 3 bytes a pixel, the composite gives 1228800 bytes and the layer 921600, together
  // 2150400, which is 2100 kB.
  int64_t bytes = int64_t{r->width} * r->height * info_display_bytes;
  if (r->has_selection) bytes += int64_t{r->selection_width} * r->selection_height;
  for (int32_t n = 1; n <= r->layer_count; ++n) {
    const tlayerrecord& l = r->layers[n - 1];
    // A layer without pixels of its own covers the image.
    const int64_t w = l.width > 0 ? l.width : r->width, h = l.height > 0 ? l.height : r->height;
    const int64_t layer = w * h * r->bytes_per_pixel;
    bytes += l.has_mask ? 2 * layer : layer;
  }
  // The bytes are summed before this one division, so the remainders of single layers are not
  // lost; the total itself is cut down, not rounded.
  return bytes / 1024;
}

std::string info_resolution_text(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r) return "";
  return std::to_string(r->width) + "x" + std::to_string(r->height) + ", " +
         std::to_string(round_int(r->horizontal_resolution)) + " " + std::string(tr("DPI"));
}
