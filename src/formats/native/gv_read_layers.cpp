// Reading the layer chunks of the native format: "layd" with its planar pixel rows, "mask",
// "effc" (a live effect) and "text" (a text layer's record with its fonts and characters).
#include <string>
#include <vector>

#include "formats/native/gv_planes.h"
#include "formats/native/gv_reader.h"
#include "os/checked.h"

namespace {

// Turns the layer chunks of a stream into layer records of the image being built. gv_read_layd
// appends a record, and the mask, effect and text readers then attach their data to whichever
// layer came last, so they need a "layd" before them. Each reader first pulls its fixed fields
// into a local buffer and checks them, and only then changes the image; variable parts follow
// straight from the stream. Allocations are hung on the layer before their contents are read, so a
// read that fails midway leaves them owned by the record.
constexpr int64_t layd_fixed = 121 - 8;
// Compared with the size that "layd" announced for the layer, so it decides which layers may
// receive a "text" chunk. It never sizes memory: the record is allocated by its own sizeof.
constexpr int32_t text_record_stored_size = 52;
constexpr int64_t max_thumbnail = int64_t{16} << 20;

bool kind_known(int32_t kind) {
  return kind == layer_kind_raster || kind == layer_kind_adjustment || kind == layer_kind_fill ||
         kind == layer_kind_text || kind == layer_kind_set;
}

// Only these kinds carry samples in the stream; for the others gv_read_layd demands a stored size
// of 0.
bool has_pixels(int32_t kind) { return kind == layer_kind_raster || kind == layer_kind_text; }

// Rows top to bottom, each holding every channel's samples one channel after another.
bool read_pixel_rows(tgvreader& rd, const tlayerrecord& l) {
  const int32_t w = l.width, h = l.height;
  const int32_t bpc = rd.layout.bytes_per_channel, bpp = rd.layout.bytes_per_pixel;
  if (h < 1) return true;
  if (!l.pixels) return gv_corrupt(rd);
  const int64_t row_bytes = int64_t(w) * bpp;
  // Both buffers serve all rows. The row starts zeroed, so pixel bytes that no channel is
  // scattered into stay 0 in the layer.
  std::vector<uint8_t> row(size_t(row_bytes), 0), channel(size_t(w) * size_t(bpc));
  for (int32_t y = 0; y < h; ++y) {
    gv_row_read(rd);
    // With w = 100, three channels of 1 byte and 4 bytes per pixel, this makes three reads of 100
    // bytes that end up in one row of 400 bytes.
    for (int32_t c = 0; c < rd.layout.channels; ++c) {
      if (!gv_take(rd, channel.data(), int64_t(channel.size()))) return false;
      gv_scatter_channel(channel.data(), w, bpp, bpc, c, row.data());
    }
    rd.api->buffer_write(row.data(), row_bytes, l.pixels, int64_t(y) * row_bytes);
  }
  return true;
}

// The names take 128 and 64 bytes, the two integers 8 and the skipped words 8, which leaves 48 of
// the 256 bytes for the reserved area.
bool read_font(tgvreader& rd, ttextfont& font) {
  std::string raw;
  tbytereader f;
  if (!gv_take_fixed(rd, raw, 256, f)) return false;
  if (!gv_counted(rd, f, 127, font.family) || !gv_counted(rd, f, 63, font.style)) return false;
  font.style_index = f.sle32();
  font.size = f.sle32();
  f.skip(8);  // the thumbnail and face of the writing run
  f.bytes(font.reserved, sizeof font.reserved);
  // Stored addresses mean nothing in this process. gv_read_text sets the thumbnail later, if the
  // chunk has any.
  font.thumbnail = nullptr;
  font.face = nullptr;
  return true;
}

// The reads add up to exactly the 52 bytes taken, so their order and widths are the stored layout;
// a changed width shifts every field after it.
bool read_char(tgvreader& rd, ttextchar& c) {
  std::string raw;
  tbytereader f;
  if (!gv_take_fixed(rd, raw, 52, f)) return false;
  c.code = f.le16();
  f.bytes(c.reserved1, 2);
  c.red = f.u8(), c.green = f.u8(), c.blue = f.u8();
  c.reserved2 = f.u8();
  c.kerning = f.sle16(), c.leading = f.sle16(), c.underline_y = f.sle16();
  c.font = f.le16(), c.glyph_w = f.le16(), c.glyph_h = f.le16();
  c.bearing_x = f.lefloat(), c.bearing_y = f.lefloat();
  c.advance_x = f.lefloat(), c.advance_y = f.lefloat();
  c.rotation = f.lefloat();
  c.line_width = f.sle16();
  c.line_height = f.le16();
  c.x1 = f.sle16(), c.y1 = f.sle16(), c.x2 = f.sle16(), c.y2 = f.sle16();
  return true;
}

}  // namespace

bool gv_read_layd(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  // The layer cap is tested before any byte is taken.
  if (rd.r->layer_count >= gv_max_layers || !gv_take_fixed(rd, buffer, layd_fixed, f)) return gv_corrupt(rd);
  const uint32_t size = f.le32();
  const int32_t w = f.sle32(), h = f.sle32(), x = f.sle32(), y = f.sle32();
  string63 name;
  if (!gv_counted(rd, f, 63, name)) return false;
  const uint8_t transparency = f.u8();
  char tag[4];
  f.bytes(tag, 4);
  const int32_t kind = f.u8();
  const uint8_t has_mask = f.u8(), mask_enabled = f.u8(), visible = f.u8(), color_tag = f.u8();
  const int32_t text_size = f.sle32(), locks = f.sle32();
  f.skip(1 + 2 + 4);  // the option flag and value (the record has no such fields), the effect count
  const int32_t expanded = f.sle32();

  // -1 by -1 is the stored form of a layer without a size of its own; any other size must pass the
  // image limits.
  const bool none = w == -1 && h == -1;
  if (!kind_known(kind) || (!none && !image_size_ok(w, h, 1))) return gv_corrupt(rd);
  // Stays 0 for kinds without samples. A raster layer of 100 by 50 with three 1-byte channels must
  // announce 15000, and a product that overflows is refused.
  uint64_t expected = 0;
  if (has_pixels(kind) &&
      !checked_mul3(uint64_t(int64_t(w) * h), uint64_t(rd.layout.channels), uint64_t(rd.layout.bytes_per_channel),
                    &expected))
    return gv_corrupt(rd);
  if (expected != size) return gv_corrupt(rd);

  // Adjustment and fill layers are created without a buffer even when they have a real size; that
  // size is put in the record below.
  const bool pixelless = none || kind == layer_kind_adjustment || kind == layer_kind_fill;
  const int32_t n = rd.api->add_layer(rd.image, pixelless ? -1 : w, pixelless ? -1 : h, 255, 255, 255, 255);
  tlayerrecord* l = sdk_layer(rd.api, rd.image, n);
  // Layers are numbered from 1, so a newly added last layer has the number of the count. The
  // chunks that follow rely on it being the last.
  if (n != rd.r->layer_count || !l) return gv_corrupt(rd);
  l->name = gv_unscramble_text(name.view());
  // A layer without pixels keeps the form the records give it: the document's size, no buffer.
  if (!none) {
    l->width = w;
    l->height = h;
  }
  l->x = x;
  l->y = y;
  l->transparency = transparency;
  l->blend_mode = gv_blend_mode(std::string_view(tag, 4));
  l->kind = kind;
  // Flags are one byte in the file and 0 or -1 in the record, so any nonzero byte becomes -1.
  l->has_mask = has_mask ? -1 : 0;
  l->mask_enabled = mask_enabled ? -1 : 0;
  l->visible = visible ? -1 : 0;
  l->color_tag = color_tag;
  l->text_record_size = text_size;
  l->locks = locks;
  l->expanded = expanded;
  // The stored effect count was skipped; gv_read_effc counts each effect as it arrives.
  l->effect_count = 0;
  // The test of none is needed beside the size: -1 times -1 is 1, so a raster or text layer in
  // that form announces a nonzero size yet has no rows.
  return size == 0 || none || read_pixel_rows(rd, *l);
}

bool gv_read_mask(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  tlayerrecord* l = gv_last_layer(rd);
  // A layer takes one mask; a second "mask" chunk for it is a damaged file.
  if (!l || l->mask || !gv_take_fixed(rd, buffer, 16, f)) return gv_corrupt(rd);
  const int32_t w = f.sle32(), h = f.sle32();
  // The mask has one byte per pixel and must match its layer's size exactly, which also turns away
  // layers of -1 by -1.
  if (w != l->width || h != l->height || !image_size_ok(w, h, 1)) return gv_corrupt(rd);
  if (!rd.api->buffer_alloc(&l->mask, int64_t(w) * h, w)) return gv_corrupt(rd);
  // Set whatever "layd" said, because the writer counts mask rows only when both the flag and the
  // buffer are there.
  l->has_mask = -1;
  std::vector<uint8_t> row(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    gv_row_read(rd);
    if (!gv_take(rd, row.data(), w)) return false;
    rd.api->buffer_write(row.data(), w, l->mask, int64_t(y) * w);
  }
  return true;
}

bool gv_read_effc(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  tlayerrecord* l = gv_last_layer(rd);
  if (!l || l->effect_count >= gv_max_effects || !gv_take_fixed(rd, buffer, 9, f)) return gv_corrupt(rd);
  const int32_t kind = f.sle32();
  const uint8_t enabled = f.u8();
  const int32_t count = f.sle32();
  if (kind < 0 || kind > 23 || count < 0 || count > gv_max_settings) return gv_corrupt(rd);
  const int64_t n = l->effect_count;
  // Grows the array by one record. The count is still the old one, so a failure here leaves it
  // covering valid effects only.
  if (!sdk_resize(rd.api, l->effects, n * int64_t(sizeof(teffectrecord)), (n + 1) * int64_t(sizeof(teffectrecord))) ||
      !l->effects)
    return gv_corrupt(rd);
  teffectrecord& fx = l->effects[n];
  // The new slot must be cleared before it is counted: gv_grow_read starts from the settings
  // pointer and count it finds there.
  fx = teffectrecord{};
  fx.kind = kind;
  fx.enabled = enabled ? -1 : 0;
  l->effect_count = int32_t(n + 1);
  return gv_grow_read(rd, fx.settings, fx.setting_count, count, [&](int32_t& v) {
    uint8_t b[4];
    if (!gv_take(rd, b, 4)) return false;
    v = int32_t(get_le32(b));
    return true;
  });
}

bool gv_read_text(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  tlayerrecord* l = gv_last_layer(rd);
  if (!l || l->text_record || l->text_record_size != text_record_stored_size || !gv_take_fixed(rd, buffer, 41, f))
    return gv_corrupt(rd);
  const int32_t version = f.sle32(), fonts = f.sle32(), chars = f.sle32();
  const int32_t fonts_size = f.sle32(), chars_size = f.sle32();
  const int32_t x1 = f.sle32(), y1 = f.sle32(), x2 = f.sle32(), y2 = f.sle32();
  const uint8_t flag = f.u8();
  const int32_t thumb_size = f.sle32();
  // The announced sizes must agree with the counts: 2 fonts need 512 bytes and 10 characters 520.
  // The products are taken in 64 bits so they cannot wrap into a match.
  if (fonts < 0 || fonts > gv_max_fonts || chars < 0 || chars > gv_max_chars || int64_t(fonts) * 256 != fonts_size ||
      int64_t(chars) * 52 != chars_size || thumb_size < 0 || thumb_size > max_thumbnail)
    return gv_corrupt(rd);
  auto* text = static_cast<ttextlayerrecord*>(sdk_alloc(rd.api, sizeof(ttextlayerrecord)));
  if (!text) return gv_corrupt(rd);
  *text = ttextlayerrecord{};
  // Attached before the arrays are read, so that a short file leaves the record and its partial
  // arrays with the layer.
  l->text_record = text;
  text->version = version;
  text->box_x1 = x1, text->box_y1 = y1, text->box_x2 = x2, text->box_y2 = y2;
  text->frame_flag = flag ? -1 : 0;
  text->thumb_size = thumb_size;
  if (!gv_grow_read(rd, text->fonts, text->font_count, fonts, [&](ttextfont& e) { return read_font(rd, e); }) ||
      !gv_grow_read(rd, text->chars, text->char_count, chars, [&](ttextchar& c) { return read_char(rd, c); }))
    return false;
  text->fonts_size = fonts_size;
  text->chars_size = chars_size;
  if (thumb_size == 0) return true;
  // The thumbnails come after all fonts and characters, one per font in font order, all of the
  // same size.
  for (int32_t i = 0; i < fonts; ++i) {
    void* block = nullptr;
    if (!gv_take_block(rd, thumb_size, block)) return false;
    // The font points into the shared pool, not at the block, which is why the block can be freed
    // at once. The font does not own this memory.
    text->fonts[i].thumbnail = const_cast<uint8_t*>(gv_keep_thumbnail(block, thumb_size));
    sdk_free(rd.api, block);
  }
  return true;
}
