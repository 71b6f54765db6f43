// Reading a PNG file into the prepared image slot: libpng decodes rows in the file's colour type
// (RGB below 16 bits gets a filler, small greys and palette indices are unpacked to bytes, 16-bit
// samples are swapped to little-endian), and each row is converted into the program's layout and
// put into layer 1. Interlaced files keep a raw row per image row until the last pass; a row gets
// its store only when a pass first writes into it, so a file that stops early costs no more than
// the rows it delivered.
#include <sys/stat.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "formats/png/png_codec.h"
#include "formats/png/png_format.h"
#include "os/bytes.h"

namespace {

struct treadstate {
  png_uint_32 width = 0, height = 0;
  int depth = 0, color_type = 0, interlace = 0;
  int32_t layer = 0;
  png_colorp palette = nullptr;
  int palette_count = 0;
  png_bytep alphas = nullptr;  // tRNS of a palette file
  int alpha_count = 0;
  size_t row_bytes = 0;
  uint8_t* raw = nullptr;      // one decoded row (not interlaced)
  uint8_t** rows = nullptr;    // every decoded row (interlaced), each made when first written
  uint8_t* pixels = nullptr;   // one row in the program's layout
};

// One decoded row into the program's pixels. The layout is chosen once per row, so that each loop
// is a plain copy the compiler can widen.
void convert_row(const treadstate& s, const uint8_t* in, uint8_t* out) {
  const png_uint_32 width = s.width;
  const bool deep = s.depth == 16;
  switch (s.color_type) {
    case PNG_COLOR_TYPE_GRAY:
      if (deep) {
        for (png_uint_32 x = 0; x < width; ++x, in += 2, out += 4) std::memcpy(out, in, 2), out[2] = 0, out[3] = 0;
      } else {
        for (png_uint_32 x = 0; x < width; ++x) out[2 * x] = in[x], out[2 * x + 1] = 0;
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      if (deep) {
        for (png_uint_32 x = 0; x < width; ++x, in += 4, out += 4)
          std::memcpy(out, in, 2), out[2] = uint8_t(255 - get_le16(in + 2) / 257), out[3] = 0;
      } else {
        for (png_uint_32 x = 0; x < width; ++x, in += 2, out += 2) out[0] = in[0], out[1] = uint8_t(255 - in[1]);
      }
      break;
    case PNG_COLOR_TYPE_PALETTE:
      for (png_uint_32 x = 0; x < width; ++x, in += 1, out += 4) {
        // An index past the palette reads black, opaque.
        const int i = in[0];
        if (i < s.palette_count) {
          out[0] = s.palette[i].red, out[1] = s.palette[i].green, out[2] = s.palette[i].blue;
          out[3] = i < s.alpha_count ? uint8_t(255 - s.alphas[i]) : 0;
        } else {
          out[0] = out[1] = out[2] = out[3] = 0;
        }
      }
      break;
    default:
      if (!deep) {
        // RGB (with the filler) or RGB with alpha: four bytes either way.
        for (png_uint_32 x = 0; x < width; ++x, in += 4, out += 4)
          out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = uint8_t(255 - in[3]);
      } else if (s.color_type == PNG_COLOR_TYPE_RGB) {
        for (png_uint_32 x = 0; x < width; ++x, in += 6, out += 8) std::memcpy(out, in, 6), out[6] = 0, out[7] = 0;
      } else {
        for (png_uint_32 x = 0; x < width; ++x, in += 8, out += 8)
          std::memcpy(out, in, 6), out[6] = uint8_t(255 - get_le16(in + 6) / 257), out[7] = 0;
      }
      break;
  }
}

// The web slice of a palette file: the whole image, the file's colours, taken from a file.
bool make_palette_slice(tpluginapi* api, timagerecord& r, const treadstate& s) {
  auto* slice = static_cast<tslicerecord*>(sdk_alloc(api, sizeof(tslicerecord)));
  if (!slice) return false;
  new (slice) tslicerecord{};
  slice->x1 = 0, slice->y1 = 0;
  slice->x2 = int32_t(s.width) - 1, slice->y2 = int32_t(s.height) - 1;
  slice->color_count = s.palette_count;
  // The entry tRNS makes fully transparent names the slice's transparent colour (the first such).
  slice->transparent_index = 0xFFFF;
  for (int i = 0; i < s.alpha_count && i < s.palette_count; ++i)
    if (s.alphas[i] == 0) {
      slice->transparent_index = i;
      break;
    }
  for (int i = 0; i < s.palette_count; ++i) {
    slice->palette[i][0] = s.palette[i].red;
    slice->palette[i][1] = s.palette[i].green;
    slice->palette[i][2] = s.palette[i].blue;
  }
  slice->palette_count = s.palette_count;
  slice->palette_choice = 9;
  r.slices = slice;
  r.slice_count = 1;
  r.current_slice = 1;
  return true;
}

// Everything between the set-up and the clean-up; a libpng error unwinds out of it. False after a
// failure stored without libpng.
bool read_body(png_structp png, png_infop info, tpngrun& run, treadstate& s) {
  tpluginapi* api = run.api;
  timagerecord& r = *sdk_image(api, api->image);
  png_set_read_fn(png, &run, png_stream_read);
  png_read_info(png, info);
  png_get_IHDR(png, info, &s.width, &s.height, &s.depth, &s.color_type, &s.interlace, nullptr, nullptr);
  if (!sdk_sides_ok(s.width, s.height)) {
    sdk_set_error(api, sdk_size_limit_text);
    return false;
  }
  png_charp name = nullptr;
  int method = 0;
  png_bytep profile = nullptr;
  png_uint_32 profile_size = 0;
  if (png_get_iCCP(png, info, &name, &method, &profile, &profile_size) && profile && profile_size > 0 &&
      profile_size <= INT32_MAX) {
    if (void* block = sdk_alloc(api, profile_size)) {
      std::memcpy(block, profile, profile_size);
      r.embedded_profile = block;
      r.embedded_profile_size = int32_t(profile_size);
    }
  }
  const int passes = png_set_interlace_handling(png);
  if (s.color_type == PNG_COLOR_TYPE_PALETTE) {
    png_get_PLTE(png, info, &s.palette, &s.palette_count);
    png_color_16p unused = nullptr;
    if (!png_get_tRNS(png, info, &s.alphas, &s.alpha_count, &unused)) s.alpha_count = 0;
    if (!make_palette_slice(api, r, s)) png_error(png, "Out of memory.");
  }
  if (s.color_type == PNG_COLOR_TYPE_RGB && s.depth < 16) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (s.color_type == PNG_COLOR_TYPE_GRAY && s.depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (s.color_type == PNG_COLOR_TYPE_PALETTE && s.depth < 8) png_set_packing(png);
  if (s.depth == 16) png_set_swap(png);
  png_read_update_info(png, info);
  s.row_bytes = png_get_rowbytes(png, info);

  const bool grey = s.color_type == PNG_COLOR_TYPE_GRAY || s.color_type == PNG_COLOR_TYPE_GRAY_ALPHA;
  r.width = int32_t(s.width);
  r.height = int32_t(s.height);
  r.bytes_per_channel = s.depth == 16 ? 2 : 1;
  r.color_model = grey ? color_model_gray : color_model_rgb;
  r.channels = grey ? 2 : 4;
  r.spare_channels = 0;
  r.bytes_per_pixel = r.channels * r.bytes_per_channel;
  // The host's layer routines serve only slots in use; a failed read unmarks the slot again.
  r.in_use = -1;
  s.layer = api->add_full_layer(api->image);
  if (s.layer < 1) png_error(png, "Out of memory.");
  s.pixels = static_cast<uint8_t*>(sdk_alloc(api, int64_t(s.width) * r.bytes_per_pixel));
  if (!s.pixels) png_error(png, "Out of memory.");

  const int32_t total = int32_t(s.height) * passes;
  int32_t done = 0;
  if (passes == 1) {
    s.raw = static_cast<uint8_t*>(sdk_alloc(api, int64_t(s.row_bytes)));
    if (!s.raw) png_error(png, "Out of memory.");
    for (png_uint_32 y = 0; y < s.height; ++y) {
      sdk_progress(api, done++, total);
      png_read_row(png, s.raw, nullptr);
      convert_row(s, s.raw, s.pixels);
      api->layer_put_row(api->image, s.layer, 0, int32_t(y), r.width - 1, s.pixels);
    }
  } else {
    s.rows = static_cast<uint8_t**>(sdk_alloc(api, int64_t(s.height) * int64_t(sizeof(uint8_t*))));
    if (!s.rows) png_error(png, "Out of memory.");
    std::memset(s.rows, 0, s.height * sizeof(uint8_t*));
    for (int pass = 0; pass < passes; ++pass) {
      const bool has_columns = PNG_PASS_COLS(s.width, pass) != 0;
      for (png_uint_32 y = 0; y < s.height; ++y) {
        sdk_progress(api, done++, total);
        if (has_columns && PNG_ROW_IN_INTERLACE_PASS(y, pass) && !s.rows[y]) {
          s.rows[y] = static_cast<uint8_t*>(sdk_alloc(api, int64_t(s.row_bytes)));
          if (!s.rows[y]) png_error(png, "Out of memory.");
          std::memset(s.rows[y], 0, s.row_bytes);
        }
        png_read_row(png, s.rows[y], nullptr);
      }
    }
    for (png_uint_32 y = 0; y < s.height; ++y) {
      if (s.rows[y]) {
        convert_row(s, s.rows[y], s.pixels);
      } else {
        std::memset(s.pixels, 0, size_t(s.width) * size_t(r.bytes_per_pixel));
      }
      api->layer_put_row(api->image, s.layer, 0, int32_t(y), r.width - 1, s.pixels);
    }
  }
  png_read_end(png, nullptr);
  return true;
}

void release_rows(tpluginapi* api, treadstate& s) {
  if (s.rows)
    for (png_uint_32 y = 0; y < s.height; ++y) sdk_free(api, s.rows[y]);
  sdk_free(api, s.rows);
  sdk_free(api, s.raw);
  sdk_free(api, s.pixels);
}

}  // namespace

void png_read_image(tpluginapi* api, bool from_stream) {
  timagerecord* r = sdk_image(api, api->image);
  tpngrun run{api, from_stream, nullptr, false};
  if (!r || (!from_stream && !(run.file = std::fopen(png_path(api).c_str(), "rb")))) {
    plugin_store(api->ok, 0);
    return;
  }
  struct stat file_status {};
  if (run.file && fstat(fileno(run.file), &file_status) == 0) run.length = int64_t(file_status.st_size);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &run, png_error_hook, png_warning_hook);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png) {
    // Set here rather than trusted to the library's build: at most 1000 ancillary chunks kept and
    // 8 MB for one chunk's inflated text or profile (the file's length bounds the rest).
    png_set_chunk_cache_max(png, png_chunk_cache_most);
    png_set_chunk_malloc_max(png, png_chunk_memory_most);
  }
  treadstate s;
  bool read = false;
  if (!png || !info) {
    plugin_store(api->ok, 0);
  } else if (setjmp(png_jmpbuf(png)) == 0) {
    read = read_body(png, info, run, s);
  }
  // Failures leave the slot unmarked, so the host gives it back whole.
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  release_rows(api, s);
  png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
  if (run.file) std::fclose(run.file);
}
