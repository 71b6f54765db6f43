// The composite-row reader: 8-bit RGB is copied as stored, every other layout goes pixel by pixel
// through the stored-pixel converter with its transparency byte taken as it is.
#include "app/config/composite_rows.h"

#include <cstring>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/pixel_convert.h"
#include "image/records/images.h"

// Reads the requested run of stored pixels in one call, converts them one by one into a second
// buffer and copies that to destination only after the last pixel has succeeded, so a failed
// conversion leaves no half-written row. The right edge is tested as x > width - count because x +
// count could overflow; with width 100 and count 10 the last valid x is 90. The offset is computed
// in 64 bits for large pictures. T is taken from the source pixel, not from the converter's
// result.
bool image_composite_rgbt_row(int32_t image, int32_t y, int32_t x, int32_t count, uint8_t* destination) {
  if (image < 1 || image > image_slot_count || !image_table[image].in_use) return false;
  const timagerecord& rec = image_table[image];
  if (count <= 0 || x < 0 || y < 0 || y >= rec.height || x > rec.width - count) return false;
  tpixellayout layout{};
  if (!pixel_layout(rec.color_model, rec.bytes_per_channel, layout)) return false;
  int64_t offset = (static_cast<int64_t>(y) * rec.width + x) * layout.bytes_per_pixel;
  if (rec.color_model == color_model_rgb && rec.bytes_per_channel == 1)
    return image_composite_read(image, offset, destination, count * 4);
  std::vector<uint8_t> row(static_cast<size_t>(count) * layout.bytes_per_pixel);
  if (!image_composite_read(image, offset, row.data(), static_cast<int32_t>(row.size()))) return false;
  std::vector<uint8_t> out(static_cast<size_t>(count) * 4);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* p = row.data() + static_cast<size_t>(i) * layout.bytes_per_pixel;
    tcolorvalue value{};
    if (!convert_stored_pixel(rec.color_model, rec.bytes_per_channel, p, color_model_rgb, 1, value)) return false;
    uint8_t* d = out.data() + 4 * i;
    std::memcpy(d, value.bytes, 3);
    d[3] = p[layout.transparency_offset];
  }
  std::memcpy(destination, out.data(), out.size());
  return true;
}
