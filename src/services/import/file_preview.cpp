// The file selector's preview (see file_preview.h).
#include "services/import/file_preview.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/ui/interface_colors.h"
#include "app/ui/message.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "plugins/files/file_hooks.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_slot.h"
#include "services/import/thumb_make.h"

namespace {

// Under the default rounding mode halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and
// 2.5 gives 2.
int32_t preview_round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Does no bounds check, so x and y must lie inside the picture. Only the first
// screen_bytes_per_pixel bytes of the packed value are copied, which cannot be more than its 4.
void preview_store(timagebuffer* picture, int32_t x, int32_t y, int32_t pixel) {
  uint8_t* p = picture->pixels() + (size_t(y) * size_t(picture->width) + size_t(x)) * size_t(screen_bytes_per_pixel);
  std::memcpy(p, &pixel, size_t(screen_bytes_per_pixel));
}

}  // namespace

bool preview_scale(int32_t width, int32_t height, int32_t max_width, int32_t max_height, float& f, int32_t& s,
                   int32_t& preview_width, int32_t& preview_height) {
  if (max_width <= 0 || max_height <= 0 || width < 1 || height < 1) return false;
  float step = 1.0f;
  int32_t tw = width, th = height;
  // Each try divides the original sides, not the last result, so rounding errors do not add up.
  // For 300 x 200 in 128 x 128, step 2.3 gives a width of 130, still too wide; 2.4 gives 125 x 83,
  // and s becomes 1.
  while (tw > max_width || th > max_height) {
    step += 0.1f;
    tw = preview_round(width / step);
    th = preview_round(height / step);
  }
  f = step;
  // An image that already fits keeps step 1, and 0.5 rounds to 0, so the preview samples no
  // neighbouring column.
  s = preview_round(step / 2.0f);
  // A side rounded to 0 still shows one pixel.
  preview_width = std::max(tw, 1);
  preview_height = std::max(th, 1);
  return true;
}

timagebuffer* preview_picture_of(int32_t image, int32_t max_width, int32_t max_height) {
  timagerecord* r = image_record(image);
  if (!r) return nullptr;
  float f = 1;
  int32_t s = 0, tw = 0, th = 0;
  if (!preview_scale(r->width, r->height, max_width, max_height, f, s, tw, th)) return nullptr;
  // The layers are flattened by the one render pass that the thumbnails use too.
  render_whole_image(image);
  timagebuffer* picture = new_image_buffer(tw, th);
  if (!picture) return nullptr;
  const int32_t bpp = r->bytes_per_pixel, w = r->width;
  std::vector<uint8_t> upper(size_t(w) * size_t(bpp)), lower(upper.size());
  // Row 0 is loaded into lower because the loop starts by swapping; it becomes the first upper
  // row.
  composite_get_row(image, 0, 0, w - 1, lower.data());
  for (int32_t y = 0; y < th; ++y) {
    upper.swap(lower);
    // One new row is read per preview row, and the previous one is reused as upper. With f 2.4 and
    // s 1 the pairs are rows 0 and 1, then 1 and 3, then 3 and 6.
    composite_get_row(image, 0, preview_round(double(y) * f) + s, w - 1, lower.data());
    for (int32_t x = 0; x < tw; ++x) {
      const int32_t xs = std::min(w - 1, preview_round(double(x) * f));
      // The neighbour s columns to the right is held at the last column, so the right edge does
      // not read past the row.
      const int32_t second = std::min(w - 1, xs + s);
      uint8_t c[4];
      // Only 8-bit RGB is averaged over four samples, and it needs four bytes per pixel. Other
      // formats convert the single upper pixel through thumbnail_pixel.
      if (r->bytes_per_channel == 1 && r->color_model == color_model_rgb) {
        const uint8_t* a = &upper[size_t(xs) * size_t(bpp)];
        const uint8_t* b = &lower[size_t(xs) * size_t(bpp)];
        const uint8_t* d = &upper[size_t(second) * size_t(bpp)];
        const uint8_t* e = &lower[size_t(second) * size_t(bpp)];
        for (int i = 0; i < 4; ++i) c[i] = uint8_t((a[i] + b[i] + d[i] + e[i]) / 4);
      } else {
        thumbnail_pixel(r->color_model, r->bytes_per_channel, &upper[size_t(xs) * size_t(bpp)], c);
      }
      int32_t red = c[0], green = c[1], blue = c[2];
      // The fourth channel is transparency, with 0 opaque, so only pixels that are at least partly
      // transparent are blended with white.
      if (c[3] > 0) alpha_blend_rgb(255, 255, 255, c[0], c[1], c[2], c[3], red, green, blue);
      preview_store(picture, x, y, pack_interface_color(uint8_t(red), uint8_t(green), uint8_t(blue), x, y));
    }
  }
  return picture;
}

void file_preview(std::string_view path, int32_t max_width, int32_t max_height, tpreviewinfo& info,
                  timagebuffer*& picture) {
  if (max_width <= 0 || max_height <= 0) return;
  const size_t slash = path.rfind('/');
  const std::string folder(slash == std::string_view::npos ? std::string_view(".") : path.substr(0, slash));
  const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  // The old value is kept and restored, not simply cleared, because a caller may already have set
  // it.
  const int32_t saved_busy = redraw_busy;
  redraw_busy = -1;
  // The request and its size are globals that must be set before the open. The request is cleared
  // straight after it, even when the open fails, so that later opens are not treated as previews.
  thumbnail_request = -1;
  thumbnail_width = max_width;
  thumbnail_height = max_height;
  const int32_t messages_before = deferred_message_count;
  const int32_t image = image_open_path(folder, name);
  thumbnail_request = 0;
  // Putting the count back discards the messages deferred while the file was being read.
  deferred_message_count = messages_before;
  redraw_busy = saved_busy;
  if (!image) return;
  const timagerecord& r = image_table[image];
  if (r.in_use && r.layer_count > 0 && r.layers) {
    picture = preview_picture_of(image, max_width, max_height);
    if (picture) {
      // The reported size is preferred because a reduced read can leave the record smaller than
      // the picture in the file.
      info.width = r.reported_width > 0 ? r.reported_width : r.width;
      info.height = r.reported_height > 0 ? r.reported_height : r.height;
    }
  }
  // Reached with or without a picture, so an opened image does not keep its slot. The preview is a
  // separate buffer and outlives it.
  release_image_slot(image);
}
