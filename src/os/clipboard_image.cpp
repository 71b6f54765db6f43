// PNG and BMP data of other programs turned into packed DIBs, and the program's own pictures as
// PNG and BMP files; see clipboard_image.h.
#include "os/clipboard_image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "os/bytes.h"
#include "os/checked.h"
#include "os/dib_codec.h"
#include "os/memory.h"
#include "os/png_chunks.h"

namespace {

// ---- PNG ----

struct tpngsource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void png_read_bytes(png_structp png, png_bytep out, png_size_t count) {
  auto* src = static_cast<tpngsource*>(png_get_io_ptr(png));
  if (count > src->size - src->pos) png_error(png, "truncated");
  std::memcpy(out, src->data + src->pos, count);
  src->pos += count;
}

[[noreturn]] void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_ignore_warning(png_structp, png_const_charp) {}

void write_dib_header(uint8_t* p, int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                      uint32_t image_bytes, uint32_t colors_used) {
  put_le32(p + 0, dib_header_bytes);
  put_le32(p + 4, static_cast<uint32_t>(width));
  put_le32(p + 8, static_cast<uint32_t>(height));
  put_le16(p + 12, 1);
  put_le16(p + 14, bits);
  put_le32(p + 16, compression);
  put_le32(p + 20, image_bytes);
  put_le32(p + 24, dib_pixels_per_metre);
  put_le32(p + 28, dib_pixels_per_metre);
  put_le32(p + 32, colors_used);
  put_le32(p + 36, 0);
}

// Decodes into a DIB block; everything that must survive a longjmp out of libpng is volatile or
// set before the setjmp.
uintptr_t decode_png(png_structp png, png_infop info, tpngsource* src) {
  volatile uintptr_t handle = 0;
  if (setjmp(png_jmpbuf(png))) {
    if (handle) {
      global_unlock(handle);
      global_free(handle);
    }
    return 0;
  }
  png_set_read_fn(png, src, png_read_bytes);
  png_set_user_limits(png, max_image_side, max_image_side);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  if (!image_size_ok(width, height, 4)) png_error(png, "size");
  // Every colour type and depth becomes 8-bit blue, green, red and opacity.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  uint64_t stride = uint64_t(width) * 4;
  if (png_get_rowbytes(png, info) != stride) png_error(png, "layout");
  uint64_t pixel_bytes = stride * height;
  handle = global_alloc(static_cast<int64_t>(dib_header_bytes + pixel_bytes));
  if (!handle) png_error(png, "memory");
  auto* base = static_cast<uint8_t*>(global_lock(handle));
  write_dib_header(base, static_cast<int32_t>(width), static_cast<int32_t>(height), 32, 0,
                   static_cast<uint32_t>(pixel_bytes), 0);
  uint8_t* rows = base + dib_header_bytes;
  // Bottom-up, as DIBs usually are: the PNG's first row is the DIB's last.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, rows + (height - 1 - y) * stride, nullptr);
  global_unlock(handle);
  return handle;
}

// ---- BMP ----

constexpr size_t bmp_file_header_bytes = 14;

bool known_header_size(uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// ---- Writing ----

// No exception may cross libpng's frames (nor end a worker thread): a file that cannot grow is a
// failure of the PNG library's kind.
void png_append_bytes(png_structp png, png_bytep data, png_size_t count) {
  bool grown = true;
  try {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), count);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) png_error(png, "memory");
}
void png_no_flush(png_structp) {}

bool rgba_fits(const std::string& rgba, int32_t width, int32_t height) {
  return image_size_ok(width, height, 4) && rgba.size() == size_t(width) * size_t(height) * 4;
}

// Writes the rows into out; false (out then incomplete) when libpng gave up or cancel came.
bool encode_png(png_structp png, png_infop info, const std::string& rgba, int32_t width, int32_t height,
                const std::atomic<bool>* cancel, std::string* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, png_append_bytes, png_no_flush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The default level with every filter tried on every row takes seconds for a large picture;
  // level 1 with the Sub filter alone is several times faster and still keeps photographs well
  // below their raw size.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  const size_t stride = size_t(width) * 4;
  for (int32_t y = 0; y < height; ++y) {
    if (cancel && cancel->load(std::memory_order_relaxed)) png_error(png, "cancelled");
    png_write_row(png, reinterpret_cast<png_const_bytep>(rgba.data() + size_t(y) * stride));
  }
  png_write_end(png, info);
  return true;
}

constexpr uint32_t bmp_v5_header_bytes = 124;
constexpr uint32_t bmp_srgb_space = 0x73524742;  // 'sRGB'
constexpr uint32_t bmp_intent_images = 4;

}  // namespace

uintptr_t png_to_dib(const void* data, size_t size) {
  if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return 0;
  if (!png_chunks_fit(static_cast<const uint8_t*>(data), size)) return 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_ignore_warning);
  if (!png) return 0;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return 0;
  }
  tpngsource src{static_cast<const uint8_t*>(data), size, 0};
  uintptr_t handle = decode_png(png, info, &src);
  png_destroy_read_struct(&png, &info, nullptr);
  return handle;
}

uintptr_t bmp_to_dib(const void* data, size_t size) {
  const auto* file = static_cast<const uint8_t*>(data);
  if (!file || size < bmp_file_header_bytes + 40 || file[0] != 'B' || file[1] != 'M') return 0;
  uint32_t pixels_offset = get_le32(file + 10);
  const uint8_t* dib = file + bmp_file_header_bytes;
  tdibheader h;
  if (dib_read_header(dib, size - bmp_file_header_bytes, h) != dib_fine) return 0;
  const uint32_t header_size = h.header_size;
  if (!known_header_size(header_size) || !span_fits(bmp_file_header_bytes, header_size, 1, size)) return 0;
  const int32_t width = h.width, height = h.height;
  const uint16_t bits = h.bits;
  const uint32_t compression = h.compression, colors_used = h.colors_used;
  int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
  if (!image_size_ok(width, rows, 1)) return 0;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  if (compression != dib_plain && !(compression == dib_bit_fields && (bits == 16 || bits == 32))) return 0;

  // Where the parts lie in the file.
  uint64_t after_header = bmp_file_header_bytes + header_size;
  uint64_t masks_at = 0;
  uint64_t table_entries = 0;
  uint64_t table_at = after_header;
  if (compression == dib_bit_fields) {
    // A 40-byte header is followed by the masks; the longer headers hold them.
    masks_at = header_size == 40 ? after_header : bmp_file_header_bytes + 40;
    if (!span_fits(masks_at, 12, 1, size)) return 0;
    table_at = header_size == 40 ? after_header + 12 : after_header;
  } else {
    table_entries = colors_used != 0 ? colors_used : (bits <= 8 ? (1u << bits) : 0);
    if (table_entries > 256 || !span_fits(table_at, table_entries, 4, size)) return 0;
  }
  uint64_t table_end = table_at + (compression == dib_bit_fields ? 0 : table_entries * 4);
  uint64_t stride = dib_stride(uint64_t(width), bits);
  uint64_t pixel_bytes = stride * uint64_t(rows);
  // Writers that leave the offset 0 put the rows right behind the table; an offset inside the
  // headers is nonsense.
  uint64_t pixels_at = pixels_offset == 0 ? table_end : pixels_offset;
  if (pixels_at < after_header || !span_fits(pixels_at, pixel_bytes, 1, size)) return 0;

  // Indices of fewer than 8 bits are spread to one byte each, so that every palette picture
  // arrives as an 8-bit DIB with its table.
  const bool spread = bits < 8;
  const uint64_t out_stride = spread ? (uint64_t(width) + 3) / 4 * 4 : stride;
  const uint64_t out_bytes = out_stride * uint64_t(rows);
  uint64_t middle = compression == dib_bit_fields ? 12 : table_entries * 4;
  uint64_t total = dib_header_bytes + middle + out_bytes;
  uintptr_t handle = global_alloc(static_cast<int64_t>(total));
  auto* out = static_cast<uint8_t*>(global_lock(handle));
  if (!out) {
    global_free(handle);
    return 0;
  }
  std::memcpy(out, dib, dib_header_bytes);
  put_le32(out + 0, dib_header_bytes);
  put_le32(out + 20, static_cast<uint32_t>(out_bytes));
  put_le32(out + 32, static_cast<uint32_t>(compression == dib_bit_fields ? 0 : table_entries));
  uint8_t* p = out + dib_header_bytes;
  if (compression == dib_bit_fields) std::memcpy(p, file + masks_at, 12);
  else if (table_entries) std::memcpy(p, file + table_at, table_entries * 4);
  if (!spread) {
    std::memcpy(p + middle, file + pixels_at, pixel_bytes);
  } else {
    put_le16(out + 14, 8);
    std::memset(p + middle, 0, out_bytes);
    for (int64_t r = 0; r < rows; ++r) {
      const uint8_t* in_row = file + pixels_at + uint64_t(r) * stride;
      uint8_t* out_row = p + middle + uint64_t(r) * out_stride;
      for (int32_t x = 0; x < width; ++x) out_row[x] = static_cast<uint8_t>(dib_index(in_row, x, bits));
    }
  }
  global_unlock(handle);
  return handle;
}

std::string rgba_to_png(const std::string& rgba, int32_t width, int32_t height, const std::atomic<bool>* cancel) {
  std::string out;
  if (!rgba_fits(rgba, width, height)) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_ignore_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || !encode_png(png, info, rgba, width, height, cancel, &out)) out.clear();
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return out;
}

std::string rgba_to_bmp(const std::string& rgba, int32_t width, int32_t height, const std::atomic<bool>* cancel) {
  std::string out;
  if (!rgba_fits(rgba, width, height)) return out;
  const uint32_t pixels_at = uint32_t(bmp_file_header_bytes) + bmp_v5_header_bytes;
  const uint64_t pixel_bytes = uint64_t(width) * uint64_t(height) * 4;
  out.assign(pixels_at + pixel_bytes, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  p[0] = 'B', p[1] = 'M';
  put_le32(p + 2, uint32_t(out.size()));
  put_le32(p + 10, pixels_at);
  uint8_t* h = p + bmp_file_header_bytes;
  put_le32(h + 0, bmp_v5_header_bytes);
  put_le32(h + 4, uint32_t(width));
  put_le32(h + 8, uint32_t(height));
  put_le16(h + 12, 1);
  put_le16(h + 14, 32);
  put_le32(h + 16, dib_bit_fields);
  put_le32(h + 20, uint32_t(pixel_bytes));
  put_le32(h + 24, dib_pixels_per_metre);
  put_le32(h + 28, dib_pixels_per_metre);
  put_le32(h + 40, 0x00FF0000);
  put_le32(h + 44, 0x0000FF00);
  put_le32(h + 48, 0x000000FF);
  put_le32(h + 52, 0xFF000000);
  put_le32(h + 56, bmp_srgb_space);
  put_le32(h + 108, bmp_intent_images);
  // Bottom-up: the picture's first row is the file's last; each pixel blue, green, red, opacity.
  const auto* in = reinterpret_cast<const uint8_t*>(rgba.data());
  const size_t stride = size_t(width) * 4;
  for (int32_t y = 0; y < height; ++y) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return {};
    const uint8_t* s = in + size_t(y) * stride;
    uint8_t* d = p + pixels_at + size_t(height - 1 - y) * stride;
    for (int32_t x = 0; x < width; ++x, s += 4, d += 4) d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
  }
  return out;
}
