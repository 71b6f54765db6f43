// Reading a Photoshop file: the header and its refusals, the image record's set-up, the colour-mode
// data (an indexed file's palette), then the image resources, the layer and mask section and, for a
// document without layers, the merged image; at the end the group dividers go, also after a
// failure, so the host never meets one.
#include <cstring>
#include <string>

#include "formats/psd/psd_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t psd_mode_grey = 1, psd_mode_indexed = 2, psd_mode_rgb = 3, psd_mode_cmyk = 4, psd_mode_lab = 9;

bool psd_header(tpsdreader& rd) {
  uint8_t h[26];
  if (!psd_take(rd.s, rd.s.size, h, 26)) return psd_fail(rd, psd_open_text);
  if (std::memcmp(h, "8BPS", 4) != 0) return psd_fail(rd, psd_signature_text);
  if (get_be16(h + 4) != 1) return psd_fail(rd, psd_version_text);
  rd.merged_channels = get_be16(h + 12);
  const uint32_t height = get_be32(h + 14), width = get_be32(h + 18);
  rd.depth = get_be16(h + 22);
  rd.mode = get_be16(h + 24);
  if (rd.depth != 8 && rd.depth != 16) return psd_fail(rd, sdk_format1(psd_bits_text, std::to_string(rd.depth)).str());
  const int32_t m = rd.mode;
  if (m != psd_mode_grey && m != psd_mode_indexed && m != psd_mode_rgb && m != psd_mode_cmyk && m != psd_mode_lab)
    return psd_fail(rd, psd_mode_text);
  if (!sdk_sides_ok(width, height)) return psd_fail(rd, sdk_size_limit_text);
  rd.width = int32_t(width);
  rd.height = int32_t(height);
  return true;
}

void psd_set_up_record(tpsdreader& rd, timagerecord& r) {
  r.width = rd.width;
  r.height = rd.height;
  rd.bytes_per_channel = rd.depth / 8;
  r.bytes_per_channel = rd.bytes_per_channel;
  r.color_model = color_model_rgb, r.channels = 4, r.spare_channels = 0, rd.color_slots = 3;
  if (rd.mode == psd_mode_grey) r.color_model = color_model_gray, r.channels = 2, rd.color_slots = 1;
  if (rd.mode == psd_mode_cmyk) r.color_model = color_model_cmyk, r.channels = 5, r.spare_channels = 3, rd.color_slots = 4;
  if (rd.mode == psd_mode_lab) r.color_model = color_model_lab;
  r.bytes_per_pixel = (r.channels + r.spare_channels) * r.bytes_per_channel;
  rd.bytes_per_pixel = r.bytes_per_pixel;
  rd.transparency_byte = rd.color_slots * rd.bytes_per_channel;
  rd.indexed = rd.mode == psd_mode_indexed;
}

// Only a 768-byte palette is kept; other colour-mode data (a duotone's, a damaged file's) is
// passed over.
bool psd_mode_data(tpsdreader& rd) {
  uint32_t length = 0;
  if (!psd_be32(rd.s, rd.s.size, length)) return psd_fail(rd, sdk_format1(psd_mode_data_text, "0").str());
  const int64_t end = psd_part_end(rd.s, length, rd.s.size);
  const bool read = end >= 0 && (length == sizeof rd.palette ? psd_take(rd.s, end, rd.palette, length)
                                                             : psd_move(rd.s, end, end));
  if (!read) return psd_fail(rd, sdk_format1(psd_mode_data_text, std::to_string(length)).str());
  return true;
}

bool psd_read_file(tpsdreader& rd, timagerecord& r) {
  if (!psd_header(rd)) return false;
  psd_set_up_record(rd, r);
  if (!psd_mode_data(rd)) return false;
  uint32_t length = 0;
  if (!psd_be32(rd.s, rd.s.size, length)) return psd_fail(rd, psd_resources_text);
  const int64_t end = psd_part_end(rd.s, length, rd.s.size);
  if (end < 0) return psd_fail(rd, psd_resources_text);
  if (!psd_read_resources(rd, end)) return false;
  if (!psd_move(rd.s, end, end)) return psd_fail(rd, psd_resources_text);
  // The host's layer routines serve only slots in use; a failed read unmarks the slot again.
  r.in_use = -1;
  if (!psd_read_layer_section(rd)) return false;
  // A file of nothing but group dividers has no layers either.
  psd_remove_dividers(rd.api, rd.image);
  if (r.layer_count < 1) psd_read_merged(rd);
  return r.layer_count >= 1 || psd_fail(rd, psd_memory_text);
}

}  // namespace

bool psd_fail(tpsdreader& rd, const std::string& text) {
  sdk_set_error(rd.api, text);
  return false;
}

void psd_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tpsdreader rd;
  rd.api = api;
  rd.image = api->image;
  const std::string path = format_path(api);
  if (!r || !(rd.s.file = std::fopen(path.c_str(), "rb"))) {
    sdk_set_error(api, psd_open_text);
    return;
  }
  // Channel rows are small reads one after another: a large buffer makes them few system calls.
  std::setvbuf(rd.s.file, nullptr, _IOFBF, size_t(1) << 18);
  if (std::fseek(rd.s.file, 0, SEEK_END) == 0) rd.s.size = std::ftell(rd.s.file);
  std::rewind(rd.s.file);
  const bool read = psd_read_file(rd, *r) && plugin_load(api->ok);
  psd_remove_dividers(api, api->image);
  r->in_use = read ? -1 : 0;
  if (read) r->current_layer = 1;
  std::fclose(rd.s.file);
}
