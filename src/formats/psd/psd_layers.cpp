// The layer and mask section of a Photoshop file: its lengths, then one layer of the image per layer
// record, with the record's geometry (the layer covers at least the canvas, and the mask's rectangle
// where that reaches further), transparency, blend mode, flags and name. The additional-information
// blocks and the channel data have files of their own.
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/psd/psd_format.h"
#include "os/bytes.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// Rectangle, channel count, blend signature and key, opacity, clipping, flags, filler and the extra
// data's length: the least a record takes.
constexpr int64_t psd_least_record = 16 + 2 + 12 + 4;
constexpr uint16_t psd_flag_protected = 1, psd_flag_hidden = 2, psd_flag_bit4_used = 8, psd_flag_no_pixels = 16;
constexpr int32_t psd_most_side = 16000;

bool psd_dimensions(tpsdreader& rd, int32_t k, int64_t width, int64_t height) {
  return psd_fail(rd, sdk_format3(psd_dimensions_text, std::to_string(k), std::to_string(width),
                                  std::to_string(height)).str());
}

int32_t psd_channel_slot(const tpsdreader& rd, int16_t id) {
  // Ids past the model's colour samples would write into the transparency or the next pixel.
  if (id >= 0 && id < rd.color_slots) return id;
  if (id == -1) return psd_slot_transparency;
  if (id == -2) return psd_slot_mask;
  return psd_slot_skip;
}

// The mask data's rectangle (and default colour); false when the part does not fit the record.
bool psd_mask_data(tbytereader& f, tpsdlayerwork& w) {
  const uint32_t size = f.be32();
  if (f.short_read || size > f.remaining()) return false;
  if (size == 0) return true;
  tbytereader m(f.data + f.pos, size);
  f.pos += size;
  const int64_t top = m.sbe32(), left = m.sbe32(), bottom = m.sbe32(), right = m.sbe32();
  w.mask_default = size >= 17 ? m.u8() : 255;
  if (m.short_read || right - left < 1 || bottom - top < 1) return true;
  // Sides past the limit make a layer past it, which the geometry refuses with the dimensions text.
  const int64_t most = int64_t(INT32_MAX) / 2;
  if (left < -most || top < -most || right > most || bottom > most) return true;
  w.mask_left = int32_t(left), w.mask_top = int32_t(top);
  w.mask_right = int32_t(right - 1), w.mask_bottom = int32_t(bottom - 1);
  w.mask_width = int32_t(right - left), w.mask_height = int32_t(bottom - top);
  return true;
}

// The layer's rectangle: at least the canvas, grown to the mask's rectangle where that reaches
// further; where the file's pixels and mask start inside it. False (reported) when it passes the
// largest side.
bool psd_geometry(tpsdreader& rd, int32_t k, tpsdlayerwork& w, int64_t left, int64_t top, int64_t right,
                  int64_t bottom) {
  const bool pixels = w.pixel_width > 0;
  if (!pixels) {
    // A layer without pixels has the canvas's size at 0, 0; a mask lying outside it is not kept.
    left = 0, top = 0, right = rd.width - 1, bottom = rd.height - 1;
    if (w.mask_width && (w.mask_left < 0 || w.mask_top < 0 || w.mask_right > right || w.mask_bottom > bottom))
      w.mask_width = w.mask_height = 0;
  }
  int64_t offset_x = 0, offset_y = 0;
  if (left > 0) offset_x = left, left = 0;
  if (top > 0) offset_y = top, top = 0;
  if (right < rd.width - 1) right = rd.width - 1;
  if (bottom < rd.height - 1) bottom = rd.height - 1;
  const int64_t pixel_left = left, pixel_top = top, pixel_right = right, pixel_bottom = bottom;
  if (w.mask_width) {
    if (w.mask_left < left) offset_x += left - w.mask_left, left = w.mask_left;
    if (w.mask_top < top) offset_y += top - w.mask_top, top = w.mask_top;
    if (w.mask_right > right) right = w.mask_right;
    if (w.mask_bottom > bottom) bottom = w.mask_bottom;
    w.mask_offset_x = int32_t(w.mask_left - left);
    w.mask_offset_y = int32_t(w.mask_top - top);
  }
  const int64_t width = right - left + 1, height = bottom - top + 1;
  if (width > psd_most_side || height > psd_most_side) return psd_dimensions(rd, k, width, height);
  w.left = int32_t(left), w.top = int32_t(top), w.right = int32_t(right), w.bottom = int32_t(bottom);
  w.offset_x = int32_t(offset_x), w.offset_y = int32_t(offset_y);
  w.grown = pixel_right != right || pixel_bottom != bottom || pixel_left != left || pixel_top != top;
  return true;
}

bool psd_read_record(tpsdreader& rd, int32_t k, int64_t end) {
  uint8_t head[18];
  if (!psd_take(rd.s, end, head, 18)) return psd_fail(rd, psd_record_text);
  const int64_t top = int32_t(get_be32(head)), left = int32_t(get_be32(head + 4));
  const int64_t bottom = int32_t(get_be32(head + 8)), right = int32_t(get_be32(head + 12));
  const uint16_t channel_count = get_be16(head + 16);
  if (int64_t(channel_count) * 6 > end - rd.s.pos) return psd_fail(rd, psd_record_text);
  std::vector<uint8_t> list(size_t(channel_count) * 6);
  uint8_t blend[12];
  uint32_t extra_length = 0;
  if (!psd_take(rd.s, end, list.data(), int64_t(list.size())) || !psd_take(rd.s, end, blend, 12) ||
      !psd_be32(rd.s, end, extra_length))
    return psd_fail(rd, psd_record_text);
  const int64_t extra_end = psd_part_end(rd.s, extra_length, end);
  if (extra_end < 0) return psd_fail(rd, psd_record_text);
  std::vector<uint8_t> extra(extra_length);
  if (!psd_take(rd.s, extra_end, extra.data(), extra_length)) return psd_fail(rd, psd_record_text);

  rd.work.emplace_back();
  tpsdlayerwork& w = rd.work.back();
  w.flags = blend[10];
  const int64_t width = right - left, height = bottom - top;
  if (width < 1 && height < 1) {
    w.pixel_width = w.pixel_height = -1;
  } else if (width < 1 || height < 1 || width > psd_most_side || height > psd_most_side) {
    return psd_dimensions(rd, k, width, height);
  } else {
    w.pixel_width = int32_t(width), w.pixel_height = int32_t(height);
  }
  for (uint16_t c = 0; c < channel_count; ++c) {
    const int16_t id = int16_t(get_be16(&list[size_t(c) * 6]));
    w.channels.push_back({id, psd_channel_slot(rd, id), get_be32(&list[size_t(c) * 6 + 2])});
    if (id == -1) w.has_transparency = -1;
  }
  tbytereader f(extra.data(), extra.size());
  if (!psd_mask_data(f, w)) return psd_fail(rd, psd_record_text);
  const uint32_t ranges = f.be32();
  const uint8_t* skipped;
  if (f.short_read || ranges > f.remaining() || !f.take(ranges, &skipped)) return psd_fail(rd, psd_record_text);
  const uint8_t name_length = f.u8();
  std::string name(size_t(name_length), '\0');
  if (!f.bytes(name.data(), name_length)) return psd_fail(rd, psd_record_text);
  // The counted name takes a multiple of four bytes; a record that ends inside the padding has no blocks.
  const size_t padding = (4 - (1 + size_t(name_length)) % 4) % 4;
  f.pos = std::min(f.size, f.pos + padding);

  if (!psd_geometry(rd, k, w, left, top, right - 1, bottom - 1)) return false;
  tpluginapi* api = rd.api;
  const bool pixels = w.pixel_width > 0;
  const int32_t n = pixels ? api->add_layer(rd.image, w.right - w.left + 1, w.bottom - w.top + 1, 255, 255, 255, 255)
                           : api->add_layer(rd.image, -1, -1, 255, 255, 255, 255);
  tlayerrecord* l = sdk_layer(api, rd.image, n);
  if (n != k || !l || (pixels && !l->pixels)) return psd_fail(rd, psd_memory_text);
  l->x = w.left, l->y = w.top;
  l->blend_mode = psd_blend_mode(blend + 4);
  l->transparency = 255 - blend[8];
  if (w.flags & psd_flag_protected) l->locks |= 9;
  if (w.flags & psd_flag_hidden) l->visible = 0;
  if (!pixels && (w.flags & psd_flag_bit4_used) && !(w.flags & psd_flag_no_pixels)) {
    if (!api->buffer_alloc(&l->pixels, int64_t(rd.width) * rd.height * rd.bytes_per_pixel,
                           rd.width * rd.bytes_per_pixel))
      return psd_fail(rd, psd_memory_text);
    l->kind = layer_kind_raster;
  }
  if (w.grown && pixels) {
    // The mask made the layer larger than the file's pixels: its content box is theirs.
    l->box_x1 = w.offset_x, l->box_y1 = w.offset_y;
    l->box_x2 = w.offset_x + w.pixel_width - 1, l->box_y2 = w.offset_y + w.pixel_height - 1;
  }
  l->name = std::string_view(name);
  if (!psd_read_layer_blocks(rd, k, extra.data() + f.pos, f.remaining())) return false;
  l = sdk_layer(api, rd.image, k);
  const uint16_t set_bits = psd_flag_bit4_used | psd_flag_no_pixels;
  if ((w.flags & set_bits) == set_bits) l->kind = layer_kind_set;
  return true;
}

}  // namespace

bool psd_read_layer_records(tpsdreader& rd, int32_t count, int64_t end) {
  for (int32_t k = 1; k <= count; ++k)
    if (!psd_read_record(rd, k, end)) return false;
  return true;
}

bool psd_read_layer_section(tpsdreader& rd) {
  uint32_t length = 0, info_length = 0;
  if (!psd_be32(rd.s, rd.s.size, length)) return psd_fail(rd, psd_section_text);
  rd.section_end = psd_part_end(rd.s, length, rd.s.size);
  if (rd.section_end < 0) return psd_fail(rd, psd_section_text);
  if (length == 0) return true;
  if (!psd_be32(rd.s, rd.section_end, info_length)) return psd_fail(rd, psd_section_text);
  const int64_t info_end = psd_part_end(rd.s, info_length, rd.section_end);
  if (info_end < 0) return psd_fail(rd, psd_section_text);
  if (info_length == 0) return true;
  uint16_t stored = 0;
  if (!psd_be16(rd.s, info_end, stored)) return psd_fail(rd, psd_record_text);
  const int32_t count = std::abs(int32_t(int16_t(stored)));
  // Every record takes some bytes: a count the section cannot hold is refused before anything is made.
  if (int64_t(count) * psd_least_record > info_end - rd.s.pos) return psd_fail(rd, psd_record_text);
  rd.work.reserve(size_t(count));
  if (!psd_read_layer_records(rd, count, info_end)) return false;
  psd_assign_groups(rd);
  return psd_read_channel_data(rd, info_end);
}
