// Reduced copies of a layer (see reduced_layers.h).
#include "effects/runner/reduced_layers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/runner/effect_globals.h"
#include "effects/runner/pixel_average.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/memory/vbuffer.h"
#include "os/memory.h"
#include "os/rounding.h"

namespace {

// The extent of a layer in image pixels; a layer without pixels covers the image.
void layer_extent(const timagerecord& r, const tlayerrecord& l, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  if (l.width < 1 || l.height < 1) {
    x = y = 0;
    w = r.width;
    h = r.height;
    return;
  }
  x = l.x;
  y = l.y;
  w = l.width;
  h = l.height;
}

// Reads a source row into a cache of two rows, keyed by its number.
struct trowpair {
  // The row number is the whole key, so one pair may serve only a single image, layer and column
  // range; each reduction makes its own.
  std::vector<uint8_t> rows[2];
  int32_t numbers[2] = {-1, -1};
  const uint8_t* get(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, int32_t bpp) {
    for (int32_t i = 0; i < 2; ++i)
      if (numbers[i] == y) return rows[i].data();
    const int32_t slot = numbers[0] == -1 ? 0 : (numbers[1] == -1 ? 1 : 0);
    if (slot == 0 && numbers[0] != -1) {
      std::swap(rows[0], rows[1]);
      numbers[1] = numbers[0];
    }
    // x2 is inclusive: columns 0 to 99 at 4 bytes per pixel take 400 bytes.
    rows[slot].resize(static_cast<size_t>((int64_t(x2) - x1 + 1) * bpp));
    layer_get_row(image, layer, x1, y, x2, rows[slot].data());
    numbers[slot] = y;
    return rows[slot].data();
  }
};

}  // namespace

int32_t make_preview_layer(int32_t image, int32_t layer, int32_t effect, int32_t width, int32_t height) {
  timagerecord* r = image_record(image);
  tlayerrecord* source = image_layer(image, layer);
  tchannelformat format;
  if (!r || !source || width < 1 || height < 1 || !channel_format(r->color_model, r->bytes_per_channel, format))
    return 0;
  // The extent is copied out before add_layer changes the layer list; source is not used after
  // that.
  int32_t sx0, sy0, sw, sh;
  layer_extent(*r, *source, sx0, sy0, sw, sh);
  const double sx = double(sw) / width, sy = double(sh) / height;
  // The scale is set before the layer is made, so it stays set even if add_layer fails, until
  // remove_preview_layer puts it back to 1. A layer 600 wide shown at 200 gives 3; an enlargement
  // is held at 1.
  if (tplugineffect* e = effect_entry(effect)) e->host.preview_scale = std::max(1, round_int(sx));

  // The new layer goes above the current one, so the layer being reduced has to be current first.
  r->current_layer = layer;
  const int32_t n = add_layer(image, width, height, 255, 255, 255, 255);
  tlayerrecord* l = image_layer(image, n);
  // A layer that exists but has no pixels is still returned by its number, unfilled, so the caller
  // can remove it.
  if (!n || !l || !l->pixels) return n;
  l->x = 0;
  l->y = 0;
  l->visible = 0;

  const int32_t bpp = format.bytes_per_pixel;
  // The second sample of each pair lies half a step further on: at a scale of 4, destination
  // column 10 averages source columns 40 and 42.
  const int32_t half_x = round_int(sx / 2), half_y = round_int(sy / 2);
  // The column pairs are the same for every row, so they are worked out once. They count from the
  // layer's left edge, as the rows fetched below start at sx0, and the clamp keeps the second
  // sample inside the row.
  std::vector<int32_t> columns[2];
  for (int32_t x = 0; x < width; ++x) {
    const int32_t c = round_int(x * sx);
    columns[0].push_back(std::clamp(c, 0, sw - 1));
    columns[1].push_back(std::clamp(c + half_x, 0, sw - 1));
  }
  std::vector<uint8_t> out(static_cast<size_t>(int64_t(width) * bpp));
  tpixeltarget reading(*r);
  trowpair rows;
  for (int32_t y = 0; y < height; ++y) {
    const int32_t r0 = std::clamp(round_int(y * sy), 0, sh - 1);
    const int32_t r1 = std::clamp(round_int(y * sy) + half_y, 0, sh - 1);
    const uint8_t* top = rows.get(image, layer, sx0, sy0 + r0, sx0 + sw - 1, bpp);
    const uint8_t* bottom = rows.get(image, layer, sx0, sy0 + r1, sx0 + sw - 1, bpp);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* four[4] = {top + int64_t(columns[0][x]) * bpp, top + int64_t(columns[1][x]) * bpp,
                                bottom + int64_t(columns[0][x]) * bpp, bottom + int64_t(columns[1][x]) * bpp};
      // Rounded here, unlike the thumbnail: the bytes 1, 2, 2, 2 sum to 7 and give 2, where the
      // thumbnail's shift gives 1.
      average_four(format, four, out.data() + int64_t(x) * bpp, true);
    }
    vbuffer_write(out.data(), int64_t(width) * bpp, l->pixels, int64_t(y) * width * bpp);
  }
  return n;
}

void remove_preview_layer(int32_t image, int32_t layer, int32_t effect) {
  // Comes before the checks, so the scale is reset even when the layer no longer exists.
  if (tplugineffect* e = effect_entry(effect)) e->host.preview_scale = 1;
  timagerecord* r = image_record(image);
  if (!r || !image_layer(image, layer)) return;
  // Held to the end of the function, so freeing the layer and closing its gap happen under one
  // lock.
  tvbufferlock hold;
  free_layer(image, layer);
  // Layer numbers start at 1 and the array at 0, so &layers[layer] is the record above the freed
  // one. Removing layer 2 of 5 moves the three records at indices 2 to 4 down to 1 to 3. The count
  // must still be the old one here.
  std::memmove(static_cast<void*>(&r->layers[layer - 1]), &r->layers[layer],
               sizeof(tlayerrecord) * size_t(r->layer_count - layer));
  --r->layer_count;
  // The result stays at least 1 even when no layer is left.
  r->current_layer = std::clamp(r->current_layer - 1, 1, std::max(r->layer_count, 1));
}

void reduce_to_thumbnail(int32_t source, int32_t thumbnail) {
  timagerecord* s = image_record(source);
  timagerecord* t = image_record(thumbnail);
  tlayerrecord* l = image_layer(thumbnail, 1);
  tchannelformat format;
  // On a mismatch the thumbnail is left as it was. The pixel sizes must agree because the averaged
  // source pixels are written into the thumbnail's buffer unconverted.
  if (!s || !t || !l || !l->pixels || !image_layer(source, s->current_layer) ||
      !channel_format(s->color_model, s->bytes_per_channel, format) || format.bytes_per_pixel != t->bytes_per_pixel)
    return;
  const int64_t sw = s->width, sh = s->height, tw = l->width, th = l->height;
  const int32_t bpp = format.bytes_per_pixel;
  // Both divisions round down: 1000 columns onto 160 give 6, then an offset of 3, so thumbnail
  // column 10 reads source columns 62 and 65. A source smaller than twice the thumbnail gives
  // offset 0, and the same column is then counted twice.
  const int64_t dx = (sw / tw) / 2, dy = (sh / th) / 2;
  std::vector<uint8_t> out(static_cast<size_t>(tw * bpp));
  tpixeltarget reading(*s);
  trowpair rows;
  for (int64_t y = 0; y < th; ++y) {
    const int64_t y0 = std::min(y * sh / th, sh - 1);
    // Reads across the whole image from column 0, not over the layer's own extent as
    // make_preview_layer does, so the thumbnail shows the layer in its place.
    const uint8_t* top = rows.get(source, s->current_layer, 0, int32_t(y0), int32_t(sw - 1), bpp);
    const uint8_t* bottom = rows.get(source, s->current_layer, 0, int32_t(std::min(y0 + dy, sh - 1)), int32_t(sw - 1), bpp);
    for (int64_t x = 0; x < tw; ++x) {
      const int64_t x0 = std::min(x * sw / tw, sw - 1), x1 = std::min(x0 + dx, sw - 1);
      const uint8_t* four[4] = {top + x0 * bpp, top + x1 * bpp, bottom + x0 * bpp, bottom + x1 * bpp};
      average_four(format, four, out.data() + x * bpp, false);
    }
    vbuffer_write(out.data(), tw * bpp, l->pixels, y * tw * bpp);
  }
}
