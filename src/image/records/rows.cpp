// Row and pixel access for every pixel layout. Each public routine takes the tiled
// memory's lock for its run (the records it reads stay consistent while another thread works:
// whoever changes them holds the lock exclusive) and uses scratch rows of its own thread.
#include "image/records/rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/surface/lookup_tables.h"
#include "image/memory/image_hooks.h"
#include "os/hooks.h"
#include "image/records/images.h"
#include "image/records/pixel_rules.h"
#include "image/memory/vbuffer.h"

// Called through call_hook after selection_write or selection_add_pixel has stored bytes, with the
// tiled memory's lock still held.
void (*selection_written_hook)() = nullptr;
// At 0, put_pixels_locked stores every pixel with a non-zero selection byte as it came, without
// blending. Any other value, such as the initial -1, lets the selection blend.
std::atomic<int32_t> stroke_row_mode{-1};
// Unless it is 1, a partial selection byte is shifted right by this amount before it weights a
// faded row or a single pixel: at 2, a byte of 200 counts as 50. The value 1 means no shift, not a
// shift by one.
std::atomic<int32_t> selection_mix_shift{1};

namespace {

// Scratch rows of the calling thread: old pixels, selection bytes, mask or grey bytes.
struct tscratchrows {
  // Rows needed at the same time must sit in different vectors, since asking for a vector again
  // hands out the same memory. big_row serves thread_row_buffer alone, so the row routines here do
  // not overwrite it.
  std::vector<uint8_t> old_row, selection_row, byte_row, big_row;
};
thread_local tscratchrows scratch;

// Grows the vector when needed and never shrinks it. The bytes may be left over from an earlier
// row, and a pointer handed out before is invalid once a larger request reallocates the vector.
uint8_t* scratch_of(std::vector<uint8_t>& v, int64_t bytes) {
  if (static_cast<int64_t>(v.size()) < bytes) v.resize(static_cast<size_t>(bytes));
  return v.data();
}

// The sum is formed as an int, so it reaches 765 without wrapping, and the division truncates: 10,
// 11, 11 gives 10.
inline uint8_t grey_of(const uint8_t* p) { return static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3); }

// Mask and selection rows travel as 4-byte pixels with equal colour bytes. grey_of turns such a
// pixel back into exactly the same byte, so reading a row and writing it back changes nothing.
inline void expand_grey(const uint8_t* bytes, int64_t count, uint8_t* pixels) {
  for (int64_t i = 0; i < count; ++i) {
    uint8_t v = bytes[i];
    pixels[i * 4] = v;
    pixels[i * 4 + 1] = v;
    pixels[i * 4 + 2] = v;
    pixels[i * 4 + 3] = 0;
  }
}

// ---- Selection (lock held) ----

void selection_read(const timagerecord* r, int32_t x1, int32_t y, int32_t x2, uint8_t* destination) {
  int64_t count = int64_t(x2) - x1 + 1;
  if (count <= 0) return;
  // Clearing the whole row first gives 0 to every column outside the selection box and to each
  // early return below.
  std::memset(destination, 0, static_cast<size_t>(count));
  if (!r->selection_mask || r->selection_width < 1 || r->selection_height < 1) return;
  int64_t sy = int64_t(y) - r->selection_y;
  if (sy < 0 || sy >= r->selection_height) return;
  int64_t sx1 = int64_t(x1) - r->selection_x, sx2 = int64_t(x2) - r->selection_x;
  // Clips to the box and shifts the destination by the columns cut off on the left. With the box
  // at x 10, width 5, and columns 8 to 20 requested, sx1 is -2 and the clipped range is 0 to 4, so
  // five bytes land at destination + 2.
  int64_t cx1 = std::max<int64_t>(sx1, 0), cx2 = std::min<int64_t>(sx2, r->selection_width - 1);
  if (cx1 > cx2) return;
  vbuffer_read(r->selection_mask, sy * r->selection_width + cx1, destination + (cx1 - sx1), cx2 - cx1 + 1);
}

// Source bytes that fall outside the box are dropped, and the box does not grow. The hook runs
// only when a part of the row lay inside it.
void selection_write(const timagerecord* r, int32_t x1, int32_t y, int32_t x2, const uint8_t* source) {
  if (x1 > x2 || !r->selection_mask || r->selection_width < 1 || r->selection_height < 1) return;
  int64_t sy = int64_t(y) - r->selection_y;
  if (sy < 0 || sy >= r->selection_height) return;
  int64_t sx1 = int64_t(x1) - r->selection_x, sx2 = int64_t(x2) - r->selection_x;
  int64_t cx1 = std::max<int64_t>(sx1, 0), cx2 = std::min<int64_t>(sx2, r->selection_width - 1);
  if (cx1 > cx2) return;
  vbuffer_write(source + (cx1 - sx1), cx2 - cx1 + 1, r->selection_mask, sy * r->selection_width + cx1);
  call_hook(selection_written_hook);
}

// Sets offset only when it returns true, so callers must test the result before using it.
bool selection_offset(const timagerecord* r, int32_t x, int32_t y, int64_t& offset) {
  if (!r->selection_mask) return false;
  int64_t sx = int64_t(x) - r->selection_x, sy = int64_t(y) - r->selection_y;
  if (sx < 0 || sy < 0 || sx >= r->selection_width || sy >= r->selection_height) return false;
  offset = sy * r->selection_width + sx;
  return true;
}

uint8_t selection_byte(const timagerecord* r, int32_t x, int32_t y) {
  int64_t offset;
  uint8_t v = 0;
  if (selection_offset(r, x, y, offset)) vbuffer_read(r->selection_mask, offset, &v, 1);
  return v;
}

// ---- Masks (lock held) ----

// The rectangle a layer's mask covers: the layer, or the image at 0, 0 for a layer without pixels.
void mask_rectangle(const timagerecord* r, const tlayerrecord* l, int32_t& x, int32_t& y, int32_t& w,
                    int32_t& h) {
  if (l->pixels == 0) {
    x = 0;
    y = 0;
    w = r->width;
    h = r->height;
  } else {
    x = l->x;
    y = l->y;
    w = l->width;
    h = l->height;
  }
}

// The part of columns x1..x2 of row y that lies on the layer's mask: false when none does; else the
// mask offset of its first byte, how many columns of the row come before it, and its length.
bool mask_row_span(const timagerecord* r, const tlayerrecord* l, int32_t x1, int32_t y, int32_t x2,
                   int64_t& offset, int64_t& skip, int64_t& count) {
  int32_t mx, my, mw, mh;
  mask_rectangle(r, l, mx, my, mw, mh);
  int64_t ry = int64_t(y) - my;
  if (ry < 0 || ry >= mh) return false;
  int64_t rx1 = int64_t(x1) - mx, rx2 = int64_t(x2) - mx;
  int64_t cx1 = std::max<int64_t>(rx1, 0), cx2 = std::min<int64_t>(rx2, int64_t(mw) - 1);
  if (cx1 > cx2) return false;
  offset = ry * mw + cx1;
  skip = cx1 - rx1;
  count = cx2 - cx1 + 1;
  return true;
}

// The layer's clipped range of a row: false when the row or the range misses the layer.
struct tclip {
  int64_t ry;        // layer row
  int64_t rx1;       // first requested column, layer coordinates (may be negative)
  int64_t cx1, cx2;  // clipped columns, layer coordinates
  int64_t count() const { return cx2 - cx1 + 1; }
  int64_t skip() const { return cx1 - rx1; }
};
// The arithmetic is 64-bit so that extreme coordinates cannot overflow. For a layer at x 5, width
// 10, and columns 3 to 7, rx1 is -2, cx1 is 0 and cx2 is 2, so skip() is 2 and count() is 3. When
// it returns false, cx1 and cx2 may be unset.
bool clip_to_layer(const tlayerrecord* l, int32_t x1, int32_t y, int32_t x2, tclip& c) {
  c.ry = int64_t(y) - l->y;
  c.rx1 = int64_t(x1) - l->x;
  int64_t rx2 = int64_t(x2) - l->x;
  if (c.ry < 0 || c.ry >= l->height || rx2 < 0 || c.rx1 > int64_t(l->width) - 1) return false;
  c.cx1 = std::max<int64_t>(c.rx1, 0);
  c.cx2 = std::min<int64_t>(rx2, int64_t(l->width) - 1);
  return c.cx1 <= c.cx2;
}

// The background colour in the image's layout with transparency 255 (outside a layer).
void background_pixel(const timagerecord* r, uint8_t* pixel) {
  // This fill is what remains when the layout is unknown or disagrees with the record's pixel
  // size. The clamp bounds the write to 16 bytes even if the record holds an odd size.
  std::memset(pixel, 255, static_cast<size_t>(std::clamp(r->bytes_per_pixel, 1, 16)));
  tpixellayout layout;
  if (!pixel_layout(r->color_model, r->bytes_per_channel, layout) ||
      layout.bytes_per_pixel != r->bytes_per_pixel)
    return;
  uint8_t colour[16];
  if (get_active_color_hook) {
    std::memset(colour, 0, sizeof colour);
    get_active_color_hook(2, r->color_model, r->bytes_per_channel, colour);
  } else {
    layer_fill_pattern(r->color_model, r->bytes_per_channel, 255, 255, 255, 0, colour);
  }
  std::memcpy(pixel, colour, static_cast<size_t>(layout.bytes_per_pixel));
  // Set after the copy because the colour brings a transparency byte of its own.
  pixel[layout.transparency_offset] = 255;
}

// ---- Layer rows (lock held) ----

void get_row_locked(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, uint8_t* d) {
  timagerecord* r = image_record(image);
  // These cases leave the destination untouched, unlike a missing layer or a row beside the layer,
  // which fill it with 255 below.
  if (!r || r->edit_target < 0 || r->edit_target > 2 || x1 > x2) return;
  const int32_t target = r->edit_target;
  // The caller's buffer must match the edit target: the image's pixel size for layer pixels, 4
  // bytes per column for mask and selection.
  const int64_t psize = target == edit_target_layer ? r->bytes_per_pixel : 4;
  const int64_t count = int64_t(x2) - x1 + 1;
  tlayerrecord* l = image_layer(image, layer);
  tclip c;
  if (!l || !clip_to_layer(l, x1, y, x2, c)) {
    std::memset(d, 255, static_cast<size_t>(count * psize));
    return;
  }
  // The selection has its own box, independent of the layer, so the whole requested row is read
  // and not just the clipped columns.
  if (target == edit_target_selection) {
    uint8_t* bytes = scratch_of(scratch.byte_row, count);
    selection_read(r, x1, y, x2, bytes);
    expand_grey(bytes, count, d);
    return;
  }
  // The row splits into left columns before the layer, n on it and right ones after it; both outer
  // parts become 255.
  const int64_t left = c.skip(), n = c.count(), right = count - left - n;
  std::memset(d, 255, static_cast<size_t>(left * psize));
  std::memset(d + (left + n) * psize, 255, static_cast<size_t>(right * psize));
  uint8_t* middle = d + left * psize;
  if (target == edit_target_layer) {
    const int64_t bpp = r->bytes_per_pixel;
    if (!l->pixels || !vbuffer_read(l->pixels, (c.ry * l->width + c.cx1) * bpp, middle, n * bpp))
      std::memset(middle, 255, static_cast<size_t>(n * bpp));
  } else {
    uint8_t* bytes = scratch_of(scratch.byte_row, n);
    // A layer without a mask, or a failed read, shows as 255 throughout.
    if (!l->mask || !vbuffer_read(l->mask, c.ry * l->width + c.cx1, bytes, n))
      std::memset(bytes, 255, static_cast<size_t>(n));
    expand_grey(bytes, n, middle);
  }
}

// Target 0 of the row writers: the pixels of the clipped range, in place in src.
void put_pixels_locked(int32_t image, timagerecord* r, tlayerrecord* l, const tclip& c, uint8_t* src,
                       int32_t active_channel, bool faded) {
  // The blending happens in the caller's buffer, so after a put the source row holds the blended
  // pixels. A caller that needs its original row must keep a copy.
  if (!l->pixels) return;
  const int64_t bpp = r->bytes_per_pixel, n = c.count();
  const int64_t offset = (c.ry * l->width + c.cx1) * bpp;
  tpixellayout layout;
  // Blending and channel keeping need the layout's offsets, so they run only when the layout
  // agrees with the record's pixel size. Otherwise pixels are stored as raw bytes, though a
  // selection byte of 0 still protects the old ones.
  const bool known =
      pixel_layout(r->color_model, r->bytes_per_channel, layout) && layout.bytes_per_pixel == bpp;
  const bool locked = (l->locks & layer_lock_transparency) != 0 && known;
  const bool channel = active_channel >= 1 && active_channel <= 3 && known;
  const bool selection = r->has_selection != 0;
  // A plain write skips the read of the old pixels. When they are needed and cannot be read, the
  // row is left unwritten.
  const bool need_old = selection || channel || locked || (faded && known);
  uint8_t* old = nullptr;
  if (need_old) {
    old = scratch_of(scratch.old_row, n * bpp);
    if (!vbuffer_read(l->pixels, offset, old, n * bpp)) return;
  }
  uint8_t* sel = nullptr;
  if (selection) {
    sel = scratch_of(scratch.selection_row, n);
    // selection_read expects image coordinates, so the layer's position is added back to the
    // clipped range.
    int64_t ix1 = c.cx1 + l->x;
    selection_read(r, static_cast<int32_t>(ix1), static_cast<int32_t>(c.ry + l->y),
                   static_cast<int32_t>(ix1 + n - 1), sel);
  }
  const int32_t model = r->color_model;
  if (faded && known) {
    const int32_t t0 = std::clamp(effect_put_transparency[image], 0, 255);
    const int32_t shift = selection_mix_shift.load(std::memory_order_relaxed);
    for (int64_t i = 0; i < n; ++i) {
      uint8_t* p = src + i * bpp;
      const uint8_t* o = old + i * bpp;
      // The fade comes first, and the selection then lays the faded result over the old pixel
      // again, so the two weights combine. A selection byte of 0 discards the fade by restoring
      // the old pixel.
      over_pixel(layout, model, p, p, t0, o);
      if (selection) {
        int32_t s = sel[i];
        if (s == 0) {
          std::memcpy(p, o, static_cast<size_t>(bpp));
        } else {
          // A fully selected pixel is exempt from the shift. With a shift of 2, a byte of 200
          // becomes 50 and t becomes 205, while 255 stays and gives t 0, which needs no second
          // blend.
          if (s < 255 && shift != 1) s >>= shift;
          int32_t t = 255 - s;
          if (t > 0) over_pixel(layout, model, p, p, t, o);
        }
      }
    }
  } else if (selection) {
    const bool stroke = stroke_row_mode.load(std::memory_order_relaxed) == 0;
    for (int64_t i = 0; i < n; ++i) {
      uint8_t* p = src + i * bpp;
      const uint8_t* o = old + i * bpp;
      int32_t s = sel[i];
      if (s == 0) {
        std::memcpy(p, o, static_cast<size_t>(bpp));
      } else if (!stroke && known) {
        // The table joins the pixel's own opacity with its selection byte into one transparency
        // for the blend. Results of 0 and 255 store the source pixel as it came.
        int32_t t = inverse_multiply_table[255 - p[layout.transparency_offset]][s];
        if (t != 0 && t != 255) over_pixel(layout, model, p, p, t, o);
      }
    }
  }
  // Runs after all blending, which touches every channel; done earlier, the blend would change the
  // kept channels again.
  if (channel || locked)
    for (int64_t i = 0; i < n; ++i)
      keep_channels(layout, src + i * bpp, old + i * bpp, active_channel, locked);
  vbuffer_write(src, n * bpp, l->pixels, offset);
}

void put_row_locked(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, uint8_t* s,
                    int32_t active_channel, bool faded) {
  timagerecord* r = image_record(image);
  if (!r || r->edit_target < 0 || r->edit_target > 2 || x1 > x2) return;
  if (!r->layers || r->layer_count < 1 || layer < 1) return;
  // Layer numbers start at 1. A number past the end writes to the last layer, while one below 1
  // was refused above.
  if (layer > r->layer_count) layer = r->layer_count;
  tlayerrecord* l = &r->layers[layer - 1];
  tclip c;
  if (!clip_to_layer(l, x1, y, x2, c)) return;
  const int64_t n = c.count();
  switch (r->edit_target) {
    case edit_target_layer:
      // s belongs to column x1, so the columns cut off on the left are skipped to line the source
      // up with the clipped range.
      put_pixels_locked(image, r, l, c, s + c.skip() * r->bytes_per_pixel, active_channel, faded);
      break;
    case edit_target_mask: {
      if (!l->mask) return;
      const uint8_t* p = s + c.skip() * 4;
      uint8_t* bytes = scratch_of(scratch.byte_row, n);
      // The new values go into byte_row first, and old mask and selection get the two other
      // scratch rows, because all three are needed together below.
      for (int64_t i = 0; i < n; ++i) bytes[i] = grey_of(p + i * 4);
      if (r->has_selection) {
        const int64_t offset = c.ry * l->width + c.cx1;
        uint8_t* old = scratch_of(scratch.old_row, n);
        uint8_t* sel = scratch_of(scratch.selection_row, n);
        vbuffer_read(l->mask, offset, old, n);
        int64_t ix1 = c.cx1 + l->x;
        selection_read(r, static_cast<int32_t>(ix1), y, static_cast<int32_t>(ix1 + n - 1), sel);
        // The selection acts as a switch here, not as a weight: a byte of 0 keeps the old mask
        // value, and 1 lets the new one through as fully as 255 does.
        for (int64_t i = 0; i < n; ++i)
          if (sel[i] == 0) bytes[i] = old[i];
      }
      vbuffer_write(bytes, n, l->mask, c.ry * l->width + c.cx1);
      break;
    }
    case edit_target_selection: {
      const int64_t count = int64_t(x2) - x1 + 1;
      uint8_t* bytes = scratch_of(scratch.byte_row, count);
      // The whole row is converted because selection_write clips to the selection box, not to the
      // layer.
      for (int64_t i = 0; i < count; ++i) bytes[i] = grey_of(s + i * 4);
      selection_write(r, x1, y, x2, bytes);
      break;
    }
  }
}

}  // namespace

// ---- Layer rows ----

void layer_get_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* destination) {
  tvbuffersharedlock g;
  get_row_locked(image, layer, x1, y, x2, static_cast<uint8_t*>(destination));
}

void layer_get_row_all_channels(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2,
                                void* destination) {
  layer_get_row(image, layer, x1, y, x2, destination);  // reads do not depend on the active channel
}

void layer_put_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* source) {
  tvbuffersharedlock g;
  timagerecord* r = image_record(image);
  if (!r) return;
  // Reading active_channel here is why the record is looked up and tested before the call.
  put_row_locked(image, layer, x1, y, x2, static_cast<uint8_t*>(source), r->active_channel, false);
}

void layer_put_row_all_channels(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2,
                                void* source) {
  tvbuffersharedlock g;
  // Channel 0 is outside 1 to 3, so no colour channel is held back. The layer's transparency lock
  // still applies, as it is read from the layer itself.
  put_row_locked(image, layer, x1, y, x2, static_cast<uint8_t*>(source), 0, false);
}

void layer_put_row_opacity(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* source) {
  tvbuffersharedlock g;
  timagerecord* r = image_record(image);
  if (!r || r->edit_target < 0 || x1 > x2) return;
  uint8_t* s = static_cast<uint8_t*>(source);
  // Only a mask with a selection is handled here. The rest goes to put_row_locked, where the faded
  // flag has an effect on layer pixels alone.
  if (r->edit_target == edit_target_mask && r->has_selection) {
    // Faded writes to a mask are not faded: the grey value goes where the selection is not 0.
    if (!r->layers || r->layer_count < 1 || layer < 1) return;
    if (layer > r->layer_count) layer = r->layer_count;
    tlayerrecord* l = &r->layers[layer - 1];
    tclip c;
    if (!l->mask || !clip_to_layer(l, x1, y, x2, c)) return;
    const int64_t n = c.count(), offset = c.ry * l->width + c.cx1;
    uint8_t* bytes = scratch_of(scratch.byte_row, n);
    // Starting from the stored mask bytes means the loop only has to replace the selected columns.
    vbuffer_read(l->mask, offset, bytes, n);
    const uint8_t* p = s + c.skip() * 4;
    for (int64_t i = 0; i < n; ++i)
      if (selection_byte(r, static_cast<int32_t>(c.cx1 + l->x + i), y) != 0) bytes[i] = grey_of(p + i * 4);
    vbuffer_write(bytes, n, l->mask, offset);
    return;
  }
  put_row_locked(image, layer, x1, y, x2, s, r->active_channel, true);
}

// ---- Single pixels ----

void layer_get_pixel(int32_t image, int32_t layer, int32_t x, int32_t y, void* pixel) {
  tvbuffersharedlock g;
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || r->edit_target < 0) return;
  uint8_t* out = static_cast<uint8_t*>(pixel);
  switch (r->edit_target) {
    case edit_target_layer: {
      const int64_t bpp = r->bytes_per_pixel;
      int64_t rx = int64_t(x) - l->x, ry = int64_t(y) - l->y;
      bool inside = rx >= 0 && ry >= 0 && rx < l->width && ry < l->height;
      if (!inside) {
        // Outside the layer the result depends on the transparency lock: unlocked or empty layers
        // give the background colour, locked ones the nearest edge pixel. In a layer of width 10,
        // rx 12 is read as 9. The size test also keeps the clamps from getting an upper bound
        // below 0.
        if (!(l->locks & layer_lock_transparency) || l->width < 1 || l->height < 1) {
          background_pixel(r, out);
          return;
        }
        rx = std::clamp<int64_t>(rx, 0, l->width - 1);
        ry = std::clamp<int64_t>(ry, 0, l->height - 1);
      }
      if (!l->pixels || !vbuffer_read(l->pixels, (ry * l->width + rx) * bpp, out, bpp))
        std::memset(out, 255, static_cast<size_t>(bpp));
      return;
    }
    case edit_target_mask: {
      if (!l->mask) return;
      int32_t mx, my, mw, mh;
      mask_rectangle(r, l, mx, my, mw, mh);
      int64_t rx = int64_t(x) - mx, ry = int64_t(y) - my;
      // Stays 255 when the pixel lies off the mask, matching the fill of the row reader.
      uint8_t v = 255;
      if (rx >= 0 && ry >= 0 && rx < mw && ry < mh) vbuffer_read(l->mask, ry * mw + rx, &v, 1);
      expand_grey(&v, 1, out);
      return;
    }
    case edit_target_selection: {
      // Without a selection the caller's pixel is not written, so it should be initialised
      // beforehand.
      if (!r->has_selection) return;
      uint8_t v = selection_byte(r, x, y);  // 0 outside the box, as selection_get_pixel and the rows
      expand_grey(&v, 1, out);
      return;
    }
  }
}

void layer_put_pixel(int32_t image, int32_t layer, int32_t x, int32_t y, const void* pixel) {
  tvbufferlock g;
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || r->edit_target < 0) return;
  const uint8_t* in = static_cast<const uint8_t*>(pixel);
  switch (r->edit_target) {
    case edit_target_layer: {
      const int64_t bpp = r->bytes_per_pixel;
      int64_t rx = int64_t(x) - l->x, ry = int64_t(y) - l->y;
      // The size limit protects the two 16-byte buffers below.
      if (!l->pixels || rx < 0 || ry < 0 || rx >= l->width || ry >= l->height || bpp < 1 || bpp > 16) return;
      const int64_t offset = (ry * l->width + rx) * bpp;
      uint8_t p[16], old[16];
      // Works on a copy, so unlike the row writers this leaves the caller's pixel unchanged.
      std::memcpy(p, in, static_cast<size_t>(bpp));
      tpixellayout layout;
      const bool known =
          pixel_layout(r->color_model, r->bytes_per_channel, layout) && layout.bytes_per_pixel == bpp;
      if (!vbuffer_read(l->pixels, offset, old, bpp)) return;
      if (r->has_selection) {
        int32_t s = selection_byte(r, x, y);
        if (s == 0) return;
        int32_t shift = selection_mix_shift.load(std::memory_order_relaxed);
        if (s < 255 && shift != 1) s >>= shift;
        // Moves the pixel from old towards new by s: with s 128 and a shift of 2, s becomes 32,
        // and a channel going from 100 to 200 ends at 113, which is 100 + round(32 x 100 / 255). A
        // byte of 255 stores the new pixel whole.
        if (s < 255 && known) mix_pixel(layout, r->color_model, p, old, s);
      }
      // Follows the mix, which also moves transparency and the inactive channels.
      if (known) keep_channels(layout, p, old, r->active_channel, (l->locks & layer_lock_transparency) != 0);
      vbuffer_write(p, bpp, l->pixels, offset);
      return;
    }
    case edit_target_mask: {
      if (!l->mask) return;
      // As in the row writer, any non-zero selection byte lets the full grey value through.
      if (r->has_selection && selection_byte(r, x, y) == 0) return;
      int32_t mx, my, mw, mh;
      mask_rectangle(r, l, mx, my, mw, mh);
      int64_t rx = int64_t(x) - mx, ry = int64_t(y) - my;
      if (rx < 0 || ry < 0 || rx >= mw || ry >= mh) return;
      uint8_t v = grey_of(in);
      vbuffer_write(&v, 1, l->mask, ry * mw + rx);
      return;
    }
    case edit_target_selection: {
      if (!r->has_selection) return;
      int64_t offset;
      if (!selection_offset(r, x, y, offset)) return;
      uint8_t v = grey_of(in);
      vbuffer_write(&v, 1, r->selection_mask, offset);
      return;
    }
  }
}

// ---- Composite ----

void composite_get_row(int32_t image, int32_t x1, int32_t y, int32_t x2, void* destination) {
  tvbufferlock g;
  timagerecord* r = image_record(image);
  if (!r || x1 > x2) return;
  const int64_t bpp = r->bytes_per_pixel, count = int64_t(x2) - x1 + 1;
  uint8_t* d = static_cast<uint8_t*>(destination);
  // Columns and rows outside the image stay 255 in every byte, as does the whole row when nothing
  // can be clipped to the image.
  std::memset(d, 255, static_cast<size_t>(count * bpp));
  if (y < 0 || y >= r->height) return;
  int64_t cx1 = std::max<int64_t>(x1, 0), cx2 = std::min<int64_t>(x2, int64_t(r->width) - 1);
  if (cx1 > cx2) return;
  // Composite offsets count bytes from the image's top left corner, with rows of r->width pixels.
  image_composite_read(image, bpp * (cx1 + int64_t(y) * r->width), d + (cx1 - x1) * bpp,
                       static_cast<int32_t>((cx2 - cx1 + 1) * bpp));
}

// ---- Masks ----

void mask_get_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, void* destination) {
  if (x1 > x2) return;
  tvbuffersharedlock g;
  uint8_t* d = static_cast<uint8_t*>(destination);
  // Filled before any lookup, so a missing image, layer or mask reads as 255 and callers need no
  // separate test.
  std::memset(d, 255, static_cast<size_t>(int64_t(x2) - x1 + 1));
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || !l->mask) return;
  int64_t offset, skip, count;
  // skip places the clipped bytes: for a mask at x 5 and a row starting at column 3, the first two
  // bytes stay 255.
  if (!mask_row_span(r, l, x1, y, x2, offset, skip, count)) return;
  vbuffer_read(l->mask, offset, d + skip, count);
}

void mask_put_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, const void* source) {
  if (x1 > x2) return;
  tvbuffersharedlock g;
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || !l->mask) return;
  int64_t offset, skip, count;
  if (!mask_row_span(r, l, x1, y, x2, offset, skip, count)) return;
  // Writes the bytes as given: neither the selection nor the active channel is consulted, and
  // columns off the mask are ignored.
  vbuffer_write(static_cast<const uint8_t*>(source) + skip, count, l->mask, offset);
}

void mask_get_byte(int32_t image, int32_t layer, int32_t x, int32_t y, uint8_t& byte) {
  byte = 255;
  if (image == 0) return;
  tvbuffersharedlock g;
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || !l->mask) return;
  int32_t mx, my, mw, mh;
  mask_rectangle(r, l, mx, my, mw, mh);
  int64_t rx = int64_t(x) - mx, ry = int64_t(y) - my;
  if (rx < 0 || ry < 0 || rx >= mw || ry >= mh) return;
  vbuffer_read(l->mask, ry * mw + rx, &byte, 1);
}

// ---- Selection ----

void selection_get_row(int32_t image, int32_t x1, int32_t y, int32_t x2, void* destination) {
  if (x1 > x2) return;
  tvbuffersharedlock g;
  uint8_t* d = static_cast<uint8_t*>(destination);
  timagerecord* r = image_record(image);
  if (!r) {
    // A missing image reads as unselected, 0, where the mask readers answer 255.
    std::memset(d, 0, static_cast<size_t>(int64_t(x2) - x1 + 1));
    return;
  }
  selection_read(r, x1, y, x2, d);
}

void selection_put_row(int32_t image, int32_t x1, int32_t y, int32_t x2, const void* source) {
  tvbuffersharedlock g;
  timagerecord* r = image_record(image);
  if (!r) return;
  // A reversed range or a missing selection mask is turned away inside selection_write.
  selection_write(r, x1, y, x2, static_cast<const uint8_t*>(source));
}

uint8_t selection_get_pixel(int32_t image, int32_t x, int32_t y) {
  tvbuffersharedlock g;
  timagerecord* r = image_record(image);
  return r ? selection_byte(r, x, y) : 0;
}

void selection_add_pixel(int32_t image, int32_t x, int32_t y, int32_t value) {
  tvbufferlock g;
  timagerecord* r = image_record(image);
  int64_t offset;
  if (!r || !selection_offset(r, x, y, offset)) return;
  uint8_t v;
  // The values 0 and 255 set the byte outright; others are added to it and clamped. Adding 100 to
  // 200 gives 255, and adding -80 to 50 gives 0.
  if (value == 0 || value == 255) {
    v = static_cast<uint8_t>(value);
  } else {
    uint8_t old = 0;
    vbuffer_read(r->selection_mask, offset, &old, 1);
    v = static_cast<uint8_t>(std::clamp(old + value, 0, 255));
  }
  vbuffer_write(&v, 1, r->selection_mask, offset);
  call_hook(selection_written_hook);
}

// The size requested is constant, so the pointer stays the same for the life of the thread. Each
// caller on that thread shares the one buffer and finds whatever the last one left in it.
uint8_t* thread_row_buffer() { return scratch_of(scratch.big_row, 256000); }
