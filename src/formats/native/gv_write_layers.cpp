// Writing one layer of the native format: "layd" with its planar pixel rows, "mask", one "effc" per
// live effect and "text" with the font table, the characters and the font thumbnails.
#include <string>
#include <vector>

#include "formats/native/gv_planes.h"
#include "formats/native/gv_writer.h"

namespace {

// Saves one layer as a run of chunks. gv_write_layer looks the record up and calls the chunk
// writers in file order: layer head and pixels, mask, effects, text. Each builds its fixed fields
// in a byte writer, passes them to gv_put and then sends the data whose size those fields
// announce. The plug-in interface and the image record come from the shared writer state, and the
// first false ends the layer.
constexpr int32_t text_record_written_size = 52;

// Layers of other kinds announce a pixel size of 0, so write_layd stops after their fixed part.
bool has_pixels(const tlayerrecord& l) { return l.kind == layer_kind_raster || l.kind == layer_kind_text; }

// A raster or text layer without a pixel buffer is stored as the format's layer without pixels:
// sides -1, -1 (the records give such a layer the document's size).
bool stored_without_pixels(const tlayerrecord& l) { return has_pixels(l) && (!l.pixels || l.width < 1); }

uint32_t pixel_bytes(const timagerecord& r, const tlayerrecord& l) {
  if (!has_pixels(l)) return 0;
  // One pixel's bytes, which is what the stored sides give: -1 x -1 x 4 channels x 1 byte = 4. No
  // rows follow for it.
  if (stored_without_pixels(l)) return uint32_t(r.channels * r.bytes_per_channel);
  // Widened to 64 bits before multiplying, so the product does not overflow int32_t on the way. A
  // 10 x 4 layer of four 8-bit channels gives 160.
  return uint32_t(int64_t(l.width) * l.height * r.channels * r.bytes_per_channel);
}

// Turns interleaved pixels into planes row by row, not for the whole layer: with w = 3 and four
// 8-bit channels, a row of 12 bytes goes out as four runs of 3. The caller has already ruled out a
// missing buffer and a width below 1.
bool write_pixel_rows(tgvwriter& wr, const tlayerrecord& l) {
  const timagerecord& r = *wr.r;
  const int32_t w = l.width, bpc = r.bytes_per_channel, bpp = r.bytes_per_pixel;
  const int64_t row_bytes = int64_t(w) * bpp;
  std::vector<uint8_t> row(static_cast<size_t>(row_bytes)), channel(size_t(w) * size_t(bpc));
  for (int32_t y = 0; y < l.height; ++y) {
    gv_row_written(wr);
    // Rows lie in the buffer without gaps, so row y starts at y * row_bytes; the 64-bit offset
    // keeps large layers in range.
    wr.api->buffer_read(l.pixels, int64_t(y) * row_bytes, row.data(), row_bytes);
    for (int32_t c = 0; c < r.channels; ++c) {
      gv_gather_channel(row.data(), w, bpp, bpc, c, channel.data());
      if (!gv_put(wr, channel.data(), int64_t(channel.size()), gv_part("layd"))) return false;
    }
  }
  return true;
}

bool write_layd(tgvwriter& wr, const tlayerrecord& l) {
  const uint32_t size = pixel_bytes(*wr.r, l);
  tbytewriter f;
  // The length counts the id and the length field too: 8 bytes, then 113 bytes of fields, make
  // 121. A field added or widened below must change it.
  gv_head(f, "layd", 121);
  f.le32(size);
  const bool none = stored_without_pixels(l);
  for (int32_t v : {none ? -1 : l.width, none ? -1 : l.height, l.x, l.y}) f.le32(uint32_t(v));
  gv_scrambled(f, l.name.view(), 63);
  f.u8(uint8_t(l.transparency));
  const std::string_view tag = gv_blend_tag(l.blend_mode);
  // A blend mode without a tag is stored as "norm", so the field keeps its four bytes.
  f.bytes(tag.empty() ? "norm" : tag.data(), 4);
  f.u8(uint8_t(l.kind));
  f.u8(l.has_mask ? 1 : 0);
  f.u8(l.mask_enabled ? 1 : 0);
  f.u8(l.visible ? 1 : 0);
  f.u8(uint8_t(l.color_tag));
  f.le32(l.text_record ? text_record_written_size : 0);
  f.le32(uint32_t(l.locks));
  f.u8(0);      // the layer option flag and value: the record has no such fields
  f.le16(1000);
  // Without an effect list the count is 0, which agrees with write_effects writing no chunk then.
  f.le32(uint32_t(l.effects ? l.effect_count : 0));
  f.le32(uint32_t(l.expanded));
  if (!gv_put(wr, f, gv_part("layd"))) return false;
  // The none test is needed because such a layer has a size above 0 but no buffer to read rows
  // from.
  return size == 0 || none || write_pixel_rows(wr, l);
}

bool write_mask(tgvwriter& wr, const tlayerrecord& l) {
  // A layer without a mask is a success with nothing written, so the effects and text still
  // follow.
  if (!l.has_mask || !l.mask || l.width < 1 || l.height < 1) return true;
  tbytewriter f;
  gv_head(f, "mask", 24);
  for (int32_t v : {l.width, l.height, l.x, l.y}) f.le32(uint32_t(v));
  if (!gv_put(wr, f, gv_part("mask"))) return false;
  // The mask holds one byte per pixel, so a row is exactly width bytes.
  std::vector<uint8_t> row(static_cast<size_t>(l.width));
  for (int32_t y = 0; y < l.height; ++y) {
    gv_row_written(wr);
    wr.api->buffer_read(l.mask, int64_t(y) * l.width, row.data(), l.width);
    if (!gv_put(wr, row.data(), l.width, gv_part("mask"))) return false;
  }
  return true;
}

bool write_effects(tgvwriter& wr, const tlayerrecord& l) {
  for (int32_t e = 0; l.effects && e < l.effect_count; ++e) {
    const teffectrecord& fx = l.effects[e];
    // Missing settings or a negative count become 0, so the count written always matches the
    // values in the loop below.
    const int32_t n = fx.settings ? std::max(fx.setting_count, 0) : 0;
    tbytewriter f;
    gv_head(f, "effc", 17);
    f.le32(uint32_t(fx.kind));
    f.u8(fx.enabled ? 1 : 0);
    f.le32(uint32_t(n));
    if (!gv_put(wr, f, gv_part("effc"))) return false;
    tbytewriter settings;
    for (int32_t i = 0; i < n; ++i) settings.le32(uint32_t(fx.settings[i]));
    if (!gv_put(wr, settings, gv_part("effc", "/params"))) return false;
  }
  return true;
}

// An entry must come to the 256 bytes per font that write_text announces, so no field may change
// its width here alone.
void font_entry(tbytewriter& f, const ttextfont& font) {
  f.counted_fixed(font.family.view(), 127);
  f.counted_fixed(font.style.view(), 63);
  f.le32(uint32_t(font.style_index));
  f.le32(uint32_t(font.size));
  f.zeros(8);  // the thumbnail and the face belong to this run
  f.bytes(font.reserved, sizeof font.reserved);
}

// Writes field by field, so the stored layout does not depend on the struct's padding. The widths
// add up to 52, the factor write_text uses for the size of the characters.
void char_entry(tbytewriter& f, const ttextchar& c) {
  f.le16(c.code);
  f.bytes(c.reserved1, 2);
  f.u8(c.red), f.u8(c.green), f.u8(c.blue), f.u8(c.reserved2);
  // The cast keeps the bits of a negative value: -2 is stored as 0xFFFE.
  for (int16_t v : {c.kerning, c.leading, c.underline_y}) f.le16(uint16_t(v));
  for (uint16_t v : {c.font, c.glyph_w, c.glyph_h}) f.le16(v);
  for (float v : {c.bearing_x, c.bearing_y, c.advance_x, c.advance_y, c.rotation}) f.lefloat(v);
  f.le16(uint16_t(c.line_width));
  f.le16(c.line_height);
  for (int16_t v : {c.x1, c.y1, c.x2, c.y2}) f.le16(uint16_t(v));
}

bool write_text(tgvwriter& wr, const tlayerrecord& l, int32_t layer) {
  const ttextlayerrecord* t = l.text_record;
  if (!t) return true;
  const int32_t fonts = t->fonts ? std::max(t->font_count, 0) : 0;
  const int32_t chars = t->chars ? std::max(t->char_count, 0) : 0;
  const int32_t thumb = std::max(t->thumb_size, 0);
  tbytewriter f;
  gv_head(f, "text", 49);
  // The fourth and fifth values are the byte sizes of the two tables: 2 fonts and 10 characters
  // announce 512 and 520.
  for (int32_t v : {t->version, fonts, chars, fonts * 256, chars * 52, t->box_x1, t->box_y1, t->box_x2, t->box_y2})
    f.le32(uint32_t(v));
  f.u8(t->frame_flag ? 1 : 0);
  f.le32(uint32_t(thumb));
  if (!gv_put(wr, f, gv_part("text"))) return false;
  tbytewriter table, characters;
  for (int32_t i = 0; i < fonts; ++i) font_entry(table, t->fonts[i]);
  for (int32_t i = 0; i < chars; ++i) char_entry(characters, t->chars[i]);
  if (!gv_put(wr, table, gv_part("text", "/fontdata")) || !gv_put(wr, characters, gv_part("text", "/textdata")))
    return false;
  // With no thumbnail size announced, fonts without a thumbnail are no error.
  if (thumb == 0) return true;
  for (int32_t i = 0; i < fonts; ++i) {
    const ttextfont& font = t->fonts[i];
    // A thumbnail shorter than the record says could not be written whole: it counts as missing.
    if (!font.thumbnail || gv_thumbnail_room(font.thumbnail) < thumb) {
      // Fonts are counted from 1 in the message, while the layer number is given as passed in.
      sdk_set_error(wr.api, sdk_format3(gv_missing_thumbnail_text, std::to_string(i + 1), font.family.view(),
                                        std::to_string(layer))
                                .view());
      // This stop does not come from a failed gv_put, so the flag is set here.
      wr.failed = true;
      return false;
    }
    if (!gv_put(wr, font.thumbnail, thumb, gv_part("text", "/fontthumb " + std::to_string(thumb) + " bytes")))
      return false;
  }
  return true;
}

}  // namespace

// A number without a layer record counts as success, so a caller looping over layers is not
// stopped by a gap.
bool gv_write_layer(tgvwriter& wr, int32_t layer) {
  const tlayerrecord* l = sdk_layer(wr.api, wr.image, layer);
  if (!l) return true;
  return write_layd(wr, *l) && write_mask(wr, *l) && write_effects(wr, *l) && write_text(wr, *l, layer);
}
