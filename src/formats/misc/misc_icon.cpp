// Icon and cursor files: the reader (every image of the file a layer, several an animation; the
// cursor's hotspot from its first entry), the writer of one 32-bit image with alpha as an icon or
// a cursor with its hotspot, the options items of both, and the refusal of animated cursors.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/misc/misc_dib.h"
#include "formats/misc/misc_format.h"
#include "os/bytes.h"
#include "os/rounding.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// A file this size holds 65535 entries whose pictures all overlap; more layers than this are
// never made from one file.
constexpr int32_t icon_layer_limit = 32767;

// One 16-byte directory entry, decoded. Width and height already have 0 turned into 256; size and
// offset are the file's own claims and are checked against its length only when the picture is
// read.
struct ticonentry {
  int32_t width, height, colors;
  int32_t planes, bits;  // a cursor's hotspot x and y
  uint32_t size, offset;
};

bool icon_fail(tpluginapi* api, const char* text) {
  sdk_set_error(api, text);
  return false;
}

const char* icon_dib_text(tdibresult result) {
  switch (result) {
    case dib_definition: return ico_definition_text;
    case dib_planar: return ico_planar_text;
    case dib_colormap: return ico_colormap_text;
    case dib_format: return ico_data_format_text;
    default: return ico_maps_text;
  }
}

// Leaves closing the file and the final in_use value to misc_icon_read, so a failure here can
// simply set its message and return.
bool icon_read_file(tpluginapi* api, std::FILE* f, timagerecord& r) {
  std::fseek(f, 0, SEEK_END);
  const uint64_t file_size = uint64_t(std::max<long>(std::ftell(f), 0));
  std::rewind(f);
  uint8_t d[6];
  if (std::fread(d, 1, 6, f) != 6) return icon_fail(api, ico_open_text);
  const int32_t type = get_le16(d + 2), count = get_le16(d + 4);
  if (get_le16(d) != 0 || (type != 1 && type != 2) || count < 1) return icon_fail(api, ico_format_text);
  // Checked before the directory buffer is made: 3 entries need 6 + 48 = 54 bytes.
  if (6 + uint64_t(count) * 16 > file_size) return icon_fail(api, ico_entries_text);
  std::vector<uint8_t> raw(size_t(count) * 16);
  if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) return icon_fail(api, ico_entries_text);
  std::vector<ticonentry> entries(size_t(std::min(count, icon_layer_limit)));
  int32_t width = 0, height = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint8_t* e = raw.data() + i * 16;
    // A size byte of 0 stands for 256.
    entries[i] = {e[0] ? e[0] : 256, e[1] ? e[1] : 256, e[2], get_le16(e + 4), get_le16(e + 6), get_le32(e + 8),
                  get_le32(e + 12)};
    width = std::max(width, entries[i].width);
    height = std::max(height, entries[i].height);
  }
  // The largest width and the largest height may come from different entries: 48x16 and 16x32 give
  // 48x32.
  r.width = width, r.height = height;
  if (type == 2) r.hotspot_x = entries[0].planes, r.hotspot_y = entries[0].bits;
  const bool thumbnail = api->thumbnail_mode != 0;
  r.animation = entries.size() > 1 && !thumbnail ? -1 : 0;
  size_t first = 0, last = entries.size();
  // A thumbnail decodes only the tallest picture; the strict comparison keeps the first of equals,
  // so heights 16, 48, 48 pick index 1.
  if (thumbnail) {
    for (size_t i = 1; i < entries.size(); ++i)
      if (entries[i].height > entries[first].height) first = i;
    last = first + 1;
  }
  std::vector<uint8_t> data;
  // The host adds layers only to a slot in use; a failure below takes the mark back.
  r.in_use = -1;
  for (size_t i = first; i < last; ++i) {
    const ticonentry& e = entries[i];
    const int32_t layer = api->add_full_layer(api->image);
    if (!sdk_layer(api, api->image, layer)) return icon_fail(api, "Not enough memory to open the image.");
    // The picture is read only as far as the entry's size and the file both reach.
    const uint64_t available = e.offset < file_size ? std::min<uint64_t>(e.size, file_size - e.offset) : 0;
    // A size of 1000 at offset 900 in a 1500-byte file leaves 600 bytes to read; an offset past
    // the end leaves 0 and fails here.
    if (available < 8 || std::fseek(f, long(e.offset), SEEK_SET) != 0) return icon_fail(api, ico_definition_text);
    data.resize(size_t(available));
    if (std::fread(data.data(), 1, data.size(), f) != data.size()) return icon_fail(api, ico_definition_text);
    const tdibsource source{data.data(), available, e.width, e.height, e.colors, 40, false};
    const tdibresult result = dib_decode(api, api->image, layer, source);
    if (result != dib_ok) return icon_fail(api, icon_dib_text(result));
  }
  return true;
}

// The options value, or the fallback when the item or value is missing.
intptr_t icon_option(const tpluginapi* api, int32_t item, int32_t value, intptr_t fallback) {
  if (!api->options || item >= api->option_count || api->options[item].value_count <= value) return fallback;
  return api->options[item].values[value];
}

// Adds five items; with the separator after them the cursor's sliders land at indices 6 and 7,
// where misc_icon_write looks for them.
void icon_depth_group(tpluginapi* api) {
  const char* labels[5] = {"Monochrome", "16 colors", "256 colors", "RGB 8-bit", "TrueColor+Alpha (WinXP)"};
  for (int32_t i = 0; i < 5; ++i) insert_radio(api, labels[i], i + 1, 1, 3);
}

// Writes in file order without seeking, so the sizes are worked out first. The caller has limited
// both sides to 1..256, which keeps the 32-bit products from overflowing.
bool icon_write_file(tpluginapi* api, std::FILE* f, const timagerecord& r, int32_t type, int32_t hot_x,
                     int32_t hot_y) {
  const uint32_t w = uint32_t(r.width), h = uint32_t(r.height);
  // Mask rows hold one bit a pixel, padded to a multiple of 4 bytes: width 33 gives (33 + 31) / 32
  // * 4 = 8.
  const uint32_t xor_size = w * h * 4, and_row = (w + 31) / 32 * 4;
  uint8_t head[22] = {};
  put_le16(head + 2, uint16_t(type));
  put_le16(head + 4, 1);
  if (std::fwrite(head, 1, 6, f) != 6) return icon_fail(api, ico_header_text);
  uint8_t* e = head + 6;
  // 256 & 255 is 0, which the reader turns back into 256.
  e[0] = uint8_t(w & 255), e[1] = uint8_t(h & 255);
  put_le16(e + 4, uint16_t(type == 2 ? hot_x : 0));
  put_le16(e + 6, uint16_t(type == 2 ? hot_y : 0));
  // Bitmap header, colours and mask together: for 32x32 this is 40 + 4096 + 4 * 32 = 4264.
  put_le32(e + 8, 40 + xor_size + and_row * h);
  put_le32(e + 12, 22);
  if (std::fwrite(e, 1, 16, f) != 16) return icon_fail(api, ico_entry_text);
  uint8_t b[40] = {};
  put_le32(b, 40);
  put_le32(b + 4, w);
  // The height counts the XOR and AND maps together, so 32 rows are stored as 64.
  put_le32(b + 8, 2 * h);
  put_le16(b + 12, 1);
  put_le16(b + 14, 32);
  put_le32(b + 20, xor_size);
  put_le32(b + 24, uint32_t(std::max(round_int(r.horizontal_resolution), 0)));
  put_le32(b + 28, uint32_t(std::max(round_int(r.vertical_resolution), 0)));
  if (std::fwrite(b, 1, 40, f) != 40) return icon_fail(api, ico_bitmap_text);
  std::vector<uint8_t> row(size_t(w) * 4);
  for (int32_t stored = 0; stored < r.height; ++stored) {
    format_row_progress(api, stored, r.height);
    // Rows go bottom up: with 32 rows, stored row 0 is picture row 31. A row the host cannot
    // deliver is zeroed and so comes out as opaque black.
    if (!api->image_data_read(api->image, int64_t(r.height - 1 - stored) * w * 4, row.data(), int32_t(w * 4)))
      std::memset(row.data(), 0, row.size());
    for (size_t x = 0; x < w; ++x) {
      uint8_t* p = row.data() + 4 * x;
      // The file wants blue first and alpha as opacity, while 0 in the image's fourth byte means
      // opaque, hence 255 - p[3].
      std::swap(p[0], p[2]);
      p[3] = uint8_t(255 - p[3]);
    }
    if (std::fwrite(row.data(), 1, row.size(), f) != row.size()) return icon_fail(api, ico_xor_text);
  }
  // Zero AND bits leave each pixel to the colour map and its alpha.
  const std::vector<uint8_t> mask(size_t(and_row) * h, 0);
  if (std::fwrite(mask.data(), 1, mask.size(), f) != mask.size()) return icon_fail(api, ico_and_text);
  return true;
}

}  // namespace

void misc_icon_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  std::FILE* f = r ? std::fopen(format_path(api).c_str(), "rb") : nullptr;
  if (!f) {
    sdk_set_error(api, ico_open_text);
    return;
  }
  const bool read = icon_read_file(api, f, *r);
  std::fclose(f);
  // The slot stays in use only if the reader succeeded and the api's ok flag still holds;
  // otherwise the mark set before the first layer is taken back.
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  if (!r->in_use) return;
  r->current_layer = 1;
  r->zoom = 4;
}

void misc_icon_options(tpluginapi* api) {
  sdk_clear_items(api);
  icon_depth_group(api);
  insert_separator(api);
  insert_radio(api, "All frames", 1, 2, 2);
  insert_radio(api, "Only current frame", 2, 2, 2);
  insert_separator(api);
  insert_checkbox(api, "Autodetect icon size", -1);
  insert_checkbox(api, "Autodetect amount of colors", -1);
  insert_checkbox(api, "Append to file (if it exists)", 0);
}

// With no image both sides count as 1, so the sliders run 0..0 and the clamp bounds never cross.
void misc_cursor_options(tpluginapi* api) {
  const timagerecord* r = sdk_image(api, api->image);
  const int32_t width = r ? std::max(r->width, 1) : 1, height = r ? std::max(r->height, 1) : 1;
  sdk_clear_items(api);
  icon_depth_group(api);
  insert_separator(api);
  insert_slider(api, "Hotspot X:", r ? std::clamp(r->hotspot_x, 0, width - 1) : 0, 0, width - 1);
  insert_slider(api, "Hotspot Y:", r ? std::clamp(r->hotspot_y, 0, height - 1) : 0, 0, height - 1);
}

// The checks come before the file is opened, since opening with "wb" empties an existing file.
void misc_icon_write(tpluginapi* api, int32_t type) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !image->in_use || !api->image_data_read || image->color_model != color_model_rgb ||
      image->bytes_per_pixel != 4 || image->width < 1 || image->height < 1) {
    sdk_set_error(api, misc_layout_text);
    return;
  }
  // The directory's size bytes cannot say more than 256.
  if (image->width > 256 || image->height > 256) {
    sdk_set_error(api, ico_too_large_text);
    return;
  }
  // Indices 6 and 7 are the cursor's sliders; without them the image's own hotspot is used. A
  // value of 40 on a 32-pixel side becomes 31. For an icon neither value is written.
  const int32_t hot_x = int32_t(std::clamp<intptr_t>(icon_option(api, 6, 0, image->hotspot_x), 0, image->width - 1));
  const int32_t hot_y = int32_t(std::clamp<intptr_t>(icon_option(api, 7, 0, image->hotspot_y), 0, image->height - 1));
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f) {
    sdk_set_error(api, ico_header_text);
    return;
  }
  std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
  bool written = icon_write_file(api, f, *image, type, hot_x, hot_y);
  // Buffered bytes may reach the disk only at fclose, so its failure counts too; an earlier error
  // keeps its own message.
  if (std::fclose(f) != 0 && written) written = icon_fail(api, ico_and_text);
  if (written && type == 2) image->hotspot_x = hot_x, image->hotspot_y = hot_y;
}

void misc_ani_refuse(tpluginapi* api) { sdk_set_error(api, ani_text); }
