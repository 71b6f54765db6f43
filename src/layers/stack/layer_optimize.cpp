// Refitting a raster layer's pixel block (see merge.h): the new block is the union of the layer's
// content and the image; the new buffers are made and filled before the old ones go, so a buffer
// the memory cannot give leaves the layer whole.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "image/memory/vbuffer.h"
#include "image/records/bounds.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/merge.h"
#include "os/translation.h"

namespace {

struct tblock {
  int32_t x1, y1, x2, y2;
  int32_t width() const { return x2 - x1 + 1; }
  int32_t height() const { return y2 - y1 + 1; }
};

// A buffer of the block at bytes per pixel whose untouched pixels read as the pattern; 0 when the
// tiled memory has no buffer (the memory message is shown).
tvbufferhandle new_block_buffer(const tblock& b, int32_t bpp, const uint8_t* pattern) {
  const int64_t row = int64_t{b.width()} * bpp, size = row * b.height();
  tvbufferhandle h = 0;
  if (row > INT32_MAX || !vbuffer_alloc(h, size, static_cast<int32_t>(row))) {
    memory_message(size);
    return 0;
  }
  if (pattern) {
    tvbufferrecord* rec = vbuffer_table[h];
    std::memcpy(rec->fill_pattern, pattern, size_t(bpp));
    rec->pattern_size = bpp;
  }
  return h;
}

// Copies the content rows (image coordinates) from the old block to the new one, bpp bytes a pixel.
void copy_content(tvbufferhandle from, const tblock& old_block, tvbufferhandle to, const tblock& new_block,
                  const tblock& content, int32_t bpp, bool progress) {
  const int64_t old_row = int64_t{old_block.width()} * bpp, new_row = int64_t{new_block.width()} * bpp;
  const int64_t count = int64_t{content.width()} * bpp;
  std::vector<uint8_t> line(static_cast<size_t>(count));
  for (int32_t y = content.y1; y <= content.y2; ++y) {
    vbuffer_read(from, (y - old_block.y1) * old_row + int64_t{content.x1 - old_block.x1} * bpp, line.data(), count);
    vbuffer_write(line.data(), count, to, (y - new_block.y1) * new_row + int64_t{content.x1 - new_block.x1} * bpp);
    if (progress) progress_step(y - content.y1 + 1, content.height());
  }
}

}  // namespace

void layer_optimize(int32_t image, int32_t layer) {
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  if (!l || l->kind != layer_kind_raster || l->pixels == 0) return;
  tblock content{};
  layer_content_box(image, layer, content.x1, content.y1, content.x2, content.y2, false);
  if (content.x1 <= 0 && content.y1 <= 0 && content.x2 >= r->width - 1 && content.y2 >= r->height - 1) return;
  const tblock old_block{l->x, l->y, l->x + l->width - 1, l->y + l->height - 1};
  const tblock block{std::min(content.x1, 0), std::min(content.y1, 0), std::max(content.x2, r->width - 1),
                     std::max(content.y2, r->height - 1)};
  const int32_t bpp = r->bytes_per_pixel;
  // Untouched pixels: zeros with a transparency byte of 255.
  uint8_t clear[16] = {};
  tpixellayout layout{};
  if (pixel_layout(r->color_model, r->bytes_per_channel, layout)) clear[layout.transparency_offset] = 255;
  tvbufferhandle pixels = new_block_buffer(block, bpp, clear);
  if (pixels == 0) return;
  const bool masked = l->has_mask != 0 && l->mask != 0;
  tvbufferhandle mask = masked ? new_block_buffer(block, 1, nullptr) : 0;
  if (masked && mask == 0) {
    vbuffer_free(pixels);
    return;
  }
  progress_begin(tr("Optimizing layer"));
  copy_content(l->pixels, old_block, pixels, block, content, bpp, true);
  if (masked) copy_content(l->mask, old_block, mask, block, content, 1, false);
  {
    tvbufferlock g;
    if (r->native_composite != 0 && r->native_composite == l->pixels) r->native_composite = 0;
    vbuffer_free(l->pixels);
    l->pixels = pixels;
    if (masked) {
      vbuffer_free(l->mask);
      l->mask = mask;
    }
    l->x = block.x1;
    l->y = block.y1;
    l->width = block.width();
    l->height = block.height();
  }
  progress_end();
  layer_changed(image, false);
  forget_content_box(image, layer);
  for (int32_t e = 1; l->effects && e <= l->effect_count; ++e)
    if (l->effects[e - 1].prepare) l->effects[e - 1].prepare(image, layer, e, 0, 0, r->width - 1, r->height - 1);
}
