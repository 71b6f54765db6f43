// Pictures held as BMP images: checking and loading them, and blending them onto the target.
#include "gui/surface/bitmap.h"

#include <algorithm>

#include "gui/surface/bitmap_file.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "os/memory.h"

namespace {

int32_t field_width(const uint8_t* h) { return int32_t(get_le32(h + 18)); }
int32_t field_height(const uint8_t* h) { return int32_t(get_le32(h + 22)); }
int32_t field_bits(const uint8_t* h) { return int16_t(get_le16(h + 28)); }

// Bytes of pixels the routines read for a header that passed the size checks.
uint64_t pixel_bytes(const uint8_t* h) {
  return uint64_t(field_width(h)) * uint64_t(field_height(h)) * (field_bits(h) == 32 ? 4u : 3u);
}

// The part of the picture's box (x, y, width x height) inside the clip rectangle; false when none.
bool visible_part(int64_t x, int64_t y, int64_t w, int64_t h, int64_t& x1, int64_t& y1, int64_t& x2,
                  int64_t& y2) {
  if (x > clip_x2 || y > clip_y2 || x + w - 1 < clip_x1 || y + h - 1 < clip_y1) return false;
  x1 = std::max<int64_t>(x, clip_x1), y1 = std::max<int64_t>(y, clip_y1);
  x2 = std::min<int64_t>(x + w - 1, clip_x2), y2 = std::min<int64_t>(y + h - 1, clip_y2);
  return x1 <= x2 && y1 <= y2;
}

// Lays a colour with opacity a over the target pixel (inside the clip rectangle): 0 leaves it, 255
// puts the colour, anything between blends; the colour is packed dithered at the target point.
void put_with_opacity(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t a) {
  if (a == 0) return;
  dither_x = x;
  dither_y = y;
  if (a != 255) {
    int32_t or_, og, ob;
    unpack_color(get_pixel(x, y), or_, og, ob);
    const int32_t t = 255 - a;
    r = or_ + alpha_entry(t, r - or_);
    g = og + alpha_entry(t, g - og);
    b = ob + alpha_entry(t, b - ob);
  }
  put_pixel_clipped(x, y, pack_color_dithered(uint8_t(r), uint8_t(g), uint8_t(b)));
}

enum class tlook { plain, highlighted, faded };

void draw_full_size(int32_t x, int32_t y, const tbmpimage* picture, tlook look) {
  if (!picture) return;
  const int64_t w = field_width(picture->header), h = field_height(picture->header);
  int64_t x1, y1, x2, y2;
  if (!visible_part(x, y, w, h, x1, y1, x2, y2)) return;
  const uint8_t* pixels = picture->pixels();
  if (field_bits(picture->header) != 32) {
    if (look != tlook::faded) return;
    for (int64_t sy = y1; sy <= y2; ++sy) {
      const uint8_t* row = pixels + (y + h - 1 - sy) * w * 3;
      for (int64_t sx = x1; sx <= x2; ++sx) {
        const uint8_t* p = row + (sx - x) * 3;
        put_with_opacity(int32_t(sx), int32_t(sy), p[2], p[1], p[0], 255);
      }
    }
    return;
  }
  const int32_t lift = look == tlook::highlighted ? 32 : 0;
  for (int64_t sy = y1; sy <= y2; ++sy) {
    const uint8_t* row = pixels + (y + h - 1 - sy) * w * 4;
    for (int64_t sx = x1; sx <= x2; ++sx) {
      const uint8_t* p = row + (sx - x) * 4;
      int32_t a = p[3];
      if (look == tlook::faded) a /= 2;
      put_with_opacity(int32_t(sx), int32_t(sy), std::min(p[2] + lift, 255), std::min(p[1] + lift, 255),
                       std::min(p[0] + lift, 255), a);
    }
  }
}

}  // namespace

int32_t bitmap_width(const tbmpimage* picture) { return picture ? field_width(picture->header) : 0; }

bool bmp_image_valid(const void* data, uint64_t size) {
  if (!data || size < uint64_t(bmp_pixel_offset)) return false;
  const auto* h = static_cast<const uint8_t*>(data);
  const int32_t bits = field_bits(h);
  if (bits != 32 && bits != 24) return false;
  if (!image_size_ok(field_width(h), field_height(h), bits / 8)) return false;
  return span_fits(bmp_pixel_offset, pixel_bytes(h), 1, size);
}

tbmpimage* load_bmp_image(std::string_view file_name) {
  tresourcefile file;
  if (!resource_open(file_name, file)) return nullptr;
  uint8_t header[bmp_pixel_offset];
  tbmpimage* picture = nullptr;
  if (resource_read(file, header, sizeof header) && header[0] == 'B' && header[1] == 'M' &&
      bmp_image_valid(header, uint64_t(file.size))) {
    const uint64_t bytes = pixel_bytes(header);
    mem_alloc(picture, int64_t(bmp_pixel_offset + bytes));
    std::copy(header, header + bmp_pixel_offset, picture->header);
    if (!resource_read(file, picture->header + bmp_pixel_offset, bytes)) free_bmp_image(picture);
  }
  resource_close(file);
  return picture;
}

const tbmpimage* map_bmp_image(std::string_view file_name, tresourcemap& map) {
  if (!resource_map(file_name, map)) return nullptr;
  // The layout load_bmp_image keeps is the file's own first bytes: header, then the pixel rows.
  if (bmp_image_valid(map.data, uint64_t(map.size)) && map.data[0] == 'B' && map.data[1] == 'M')
    return reinterpret_cast<const tbmpimage*>(map.data);
  resource_unmap(map);
  return nullptr;
}

void free_bmp_image(tbmpimage*& picture) { mem_free(picture); }

void draw_bitmap(int32_t x, int32_t y, const tbmpimage* picture) {
  draw_full_size(x, y, picture, tlook::plain);
}

void draw_bitmap_highlighted(int32_t x, int32_t y, const tbmpimage* picture) {
  draw_full_size(x, y, picture, tlook::highlighted);
}

void draw_bitmap_faded(int32_t x, int32_t y, const tbmpimage* picture) {
  draw_full_size(x, y, picture, tlook::faded);
}

void draw_bitmap_half(int32_t x, int32_t y, const tbmpimage* picture) {
  if (!picture || field_bits(picture->header) != 32) return;
  const int64_t w = field_width(picture->header), h = field_height(picture->header);
  int64_t x1, y1, x2, y2;
  // Visible by the full size, as the other routines decide; drawn at half of it.
  if (!visible_part(x, y, w, h, x1, y1, x2, y2)) return;
  x2 = std::min<int64_t>(x2, x + w / 2 - 1);
  y2 = std::min<int64_t>(y2, y + h / 2 - 1);
  const uint8_t* pixels = picture->pixels();
  for (int64_t ty = y1; ty <= y2; ++ty) {
    const int64_t j = ty - y;  // source rows 2j and 2j + 1 from the top are stored rows h-1-2j, h-2-2j
    const uint8_t* upper = pixels + (h - 1 - 2 * j) * w * 4;
    const uint8_t* lower = pixels + (h - 2 - 2 * j) * w * 4;
    for (int64_t tx = x1; tx <= x2; ++tx) {
      const int64_t i = tx - x;
      const uint8_t* a = upper + 2 * i * 4;
      const uint8_t* b = lower + 2 * i * 4;
      int32_t sum[4];
      for (int k = 0; k < 4; ++k) sum[k] = (a[k] + a[4 + k] + b[k] + b[4 + k]) / 4;
      put_with_opacity(int32_t(tx), int32_t(ty), sum[2], sum[1], sum[0], sum[3]);
    }
  }
}
