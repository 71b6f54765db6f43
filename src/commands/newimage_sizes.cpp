// The New image dialog's sizes: the width and height kept in step between pixels and the measuring
// units, the memory estimate and its field (see newimage.h).
#include <cstdio>

#include "app/resources/units.h"
#include "commands/newimage.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "os/rounding.h"

namespace {

constexpr int32_t max_side = 16000;
constexpr int64_t kilobyte = 1024, megabyte = 1048576;

// Bytes per pixel of the model items 1 Grayscale, 2 RGB, 3 CMYK, 4 Lab, 5 HDR.
constexpr int32_t model_bytes[] = {0, 2, 4, 8, 4, 16};

// One axis: the chosen unit's value becomes pixels, the pixels are kept within 1..16000, and every
// other unit's value follows the pixels.
void bring_into_step(int32_t& pixels, int32_t& item, float tunitrecord::*in_unit) {
  item = valid_unit_item(item);
  const long double dpi = newimage_dpi >= 1 ? newimage_dpi : 1;
  if (item > 1) {
    const tunitrecord& u = unit_at(item - 1);
    pixels = round_int(static_cast<long double>(u.*in_unit) / u.factor * dpi);
  }
  if (pixels < 1) pixels = 1;
  if (pixels > max_side) pixels = max_side;
  for (int32_t n = 1; n <= units_count; ++n) {
    if (n == item - 1) continue;
    tunitrecord& u = unit_at(n);
    u.*in_unit = static_cast<float>(static_cast<long double>(pixels) * u.factor / dpi);
  }
}

}  // namespace

int32_t valid_unit_item(int32_t item) { return item >= 1 && item <= units_count + 1 ? item : 1; }

int64_t newimage_memory_size(int32_t width, int32_t height, int32_t model, int32_t frames) {
  const int32_t bytes = model >= 1 && model <= 5 ? model_bytes[model] : model_bytes[2];
  return int64_t{width} * height * bytes * frames;
}

std::string memory_size_text(int64_t size) {
  char text[48];
  if (size < kilobyte)
    std::snprintf(text, sizeof text, "%lldb", static_cast<long long>(size));
  else if (size < megabyte)
    std::snprintf(text, sizeof text, "%.1fkB", static_cast<double>(size) / kilobyte);
  else
    std::snprintf(text, sizeof text, "%.1fMb", static_cast<double>(size) / megabyte);
  return text;
}

void paint_image_memory(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  bring_into_step(newimage_width, newimage_widthunit, &tunitrecord::width_in_unit);
  bring_into_step(newimage_height, newimage_heightunit, &tunitrecord::height_in_unit);
  if (x1 == x2 && y1 == y2) return;
  const int64_t size = newimage_memory_size(newimage_width, newimage_height, newimage_model, newimage_frames);
  current_face = 0;
  push_clip(x1, y1, x2, y2);
  draw_text_clipped(x1 + 2, y1, memory_size_text(size), text_color);
  pop_clip();
}
