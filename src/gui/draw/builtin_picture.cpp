// Conversion of the stored built-in pictures into screen pictures; see builtin_picture.h.
#include "gui/draw/builtin_picture.h"

#include <cstring>

#include "gui/draw/skin_values.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/screen.h"
#include "os/bytes.h"

// Turns compact colour codes into pixels of the current screen format and finds stored pictures by
// name. load_stored_picture joins the two steps: it looks up an entry and hands its bytes to
// load_builtin_picture. stored_bitmap shares the lookup but converts nothing. Pixels and the
// transparent key pass through the same colour function, so equal codes give equal pixels.
int32_t builtin_code_color(int32_t code) {
  // Code 27 holds 3, 2 and 1 from the low bits up, giving red 255, green 191 and blue 127.
  auto level = [](int32_t bits) { return static_cast<uint8_t>(64 * (bits & 3) + 63); };
  return pack_color(level(code), level(code >> 2), level(code >> 4));
}

int32_t load_builtin_picture(const uint8_t* stored, size_t size, timagebuffer*& buffer) {
  buffer = nullptr;
  // The fixed header fields below may be read only after this length test.
  if (!stored || size < builtin_picture_header) return 0;
  const int32_t width = get_le16(stored + 3);
  const int32_t height = get_le16(stored + 5);
  const int32_t kind = stored[7];
  const int32_t key_code = static_cast<int32_t>(get_le32(stored + 8));
  if (kind != builtin_picture_kind) return kind;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The header size is subtracted from size, which cannot wrap after the earlier test.
  if (width == 0 || height == 0 || size - builtin_picture_header < pixels) return 0;
  buffer = new_image_buffer(width, height);
  const int32_t bytes = screen_bytes_per_pixel;
  uint8_t* out = buffer->pixels();
  const uint8_t* codes = stored + builtin_picture_header;
  for (size_t i = 0; i < pixels; ++i) {
    const int32_t pixel = builtin_code_color(codes[i]);
    // The pixel's low bytes, as the screen stores them.
    std::memcpy(out + i * static_cast<size_t>(bytes), &pixel, static_cast<size_t>(bytes));
  }
  // The key is one shared variable, so each successful conversion replaces it.
  picture_key_color = builtin_code_color(key_code);
  return kind;
}

const tstoredpicture* find_stored_picture(const tstoredpicture* table, int32_t count, std::string_view name) {
  for (int32_t i = 0; i < count; ++i)
    if (name == table[i].name) return &table[i];
  return nullptr;
}

void load_stored_picture(timagebuffer*& slot, const tstoredpicture* table, int32_t count, std::string_view name) {
  free_image_buffer(slot);
  if (const tstoredpicture* p = find_stored_picture(table, count, name)) load_builtin_picture(p->data, p->size, slot);
}

const tbmpimage* stored_bitmap(const tstoredpicture* table, int32_t count, std::string_view name) {
  const tstoredpicture* p = find_stored_picture(table, count, name);
  // Byte 28 of a BMP file is the low byte of its bits per pixel; it is read only after the
  // validity test.
  if (!p || !bmp_image_valid(p->data, p->size) || p->data[28] != 32) return nullptr;
  // The result points into the table's own bytes, so the caller must not free it.
  return reinterpret_cast<const tbmpimage*>(p->data);
}
