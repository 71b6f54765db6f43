// Skin pictures: BMP files of 8 bits with a palette or 24 bits turned into pictures in the screen's
// format, the skin's colour tint and the shadow pieces. Sizes from the file are checked against its
// length before anything is allocated; anything else leaves the piece nil.
#include <algorithm>
#include <string>
#include <vector>

#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/ui/skin.h"
#include "gui/draw/draw_helpers.h"
#include "gui/surface/screen.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "os/text.h"

int32_t icon_key_color = 0;
int32_t icon_key_width = 0, icon_key_height = 0;

namespace {

constexpr uint32_t bmp_header_size = 54;
constexpr uint32_t bmp_palette_size = 1024;

// The picture of a BMP block, or nil when the block is not an accepted BMP.
timagebuffer* decode_bmp(const uint8_t* data, uint64_t size) {
  if (size < bmp_header_size || data[0] != 'B' || data[1] != 'M') return nullptr;
  const uint32_t offset = get_le32(data + 10);
  const int32_t width = static_cast<int32_t>(get_le32(data + 18));
  const int32_t height = static_cast<int32_t>(get_le32(data + 22));
  const uint16_t bits = get_le16(data + 28);
  const uint32_t compression = get_le32(data + 30);
  if (compression != 0 || (bits != 8 && bits != 24)) return nullptr;
  if (!image_size_ok(width, height, bits / 8)) return nullptr;
  if (bits == 8 && !span_fits(bmp_header_size, bmp_palette_size, 1, size)) return nullptr;
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  if (!span_fits(offset, static_cast<uint64_t>(height), stride, size)) return nullptr;

  timagebuffer* picture = new_image_buffer(width, height);
  if (!picture) return nullptr;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
  const uint8_t* palette = data + bmp_header_size;
  const int32_t bpp = screen_bytes_per_pixel;
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up: file row 0 is the picture's last row.
    const uint8_t* row = data + offset + static_cast<uint64_t>(height - 1 - y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* o = &rgb[static_cast<size_t>(x) * 3];
      const uint8_t* bgr = bits == 8 ? palette + row[x] * 4 : row + static_cast<size_t>(x) * 3;
      o[0] = bgr[2];
      o[1] = bgr[1];
      o[2] = bgr[0];
    }
    primitive_table.rgb_row_to_pixels(rgb.data(), 3, width,
                                      picture->pixels() + static_cast<size_t>(y) * width * bpp);
  }
  const uint8_t* first = bits == 8 ? palette + data[offset] * 4 : data + offset;
  icon_key_color = pack_color(first[2], first[1], first[0]);
  icon_key_width = width;
  icon_key_height = height;
  return picture;
}

}  // namespace

void load_skin_bitmap(std::string_view file_name, timagebuffer*& piece) {
  piece = nullptr;
  if (!primitive_table.pack_color) return;  // no screen format to convert into yet
  tfileblock* block = nullptr;
  if (!load_file_block(file_name, block)) return;
  piece = decode_bmp(block->bytes(), static_cast<uint64_t>(block->length()));
  free_file_block(block);
}

void skin_tint_rgb(int32_t& r, int32_t& g, int32_t& b) {
  switch (skin_tint) {
    case 2: r += 16; break;
    case 3: r += 16; g += 16; break;
    case 4: g += 16; break;
    case 5: g += 16; b += 16; break;
    case 6: b += 16; break;
    case 7: r += 16; b += 16; break;
    case 9: r += 16; g += 16; b += 16; break;
    case 10: r -= 16; g -= 16; b -= 16; break;
    case 11: {
      // Summed in 64 bits: the values come straight from the skin file.
      const auto grey = static_cast<int32_t>((int64_t{r} + g + b) / 3);
      r = g = b = grey;
      break;
    }
    default: break;
  }
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
}

string255 skin_folder() {
  if (!is_plain_name(active_skin.view())) return string255();
  std::string folder(resource_folders[folder_skins].view());
  folder += "/";
  folder += active_skin.view();
  // A cut path would name another place.
  if (folder.size() > string255::capacity()) return string255();
  return string255(folder);
}

void decode_shadow(std::string_view file_name, timagebuffer*& piece, int32_t& width,
                   int32_t& height) {
  piece = nullptr;
  width = height = 0;
  // Pictures are names inside the skin's folder; anything that could lead outside it is refused.
  if (!is_plain_name(file_name)) return;
  std::string path(skin_folder().view());
  if (path.empty()) return;
  path += "/";
  path += file_name;
  load_skin_bitmap(path, piece);
  width = image_buffer_width(piece);
  height = image_buffer_height(piece);
}
