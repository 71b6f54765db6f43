// Writing the host record's rectangle of an image as PNG: the colour type follows the image (grey
// or RGB, with alpha when the image's alpha flag is set) unless a web slice's palette is asked for,
// then the web optimiser's index buffer is written. Rows come from the flattened composite one at a
// time; libpng writes the passes of an interlaced file from the same rows.
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>

#include "formats/png/png_codec.h"
#include "formats/png/png_format.h"

namespace {

struct twritestate {
  int32_t x1 = 0, y1 = 0, width = 0, height = 0;
  int color_type = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  bool interlace = false;
  const tslicerecord* slice = nullptr;  // the palette's slice, palette output only
  int32_t level = 6;
  uint8_t* source = nullptr;  // one row of the composite (or of the index buffer)
  uint8_t* row = nullptr;     // one file row
  std::string profile_name;
  std::string profile;
};

// The radio group's selection kept in its first item; 0 without the item.
intptr_t selection(const tpluginapi* api, int32_t item) {
  if (item >= api->option_count || !api->options || api->options[item].value_count < 3) return 0;
  return api->options[item].values[2];
}

// One composite row (or index row) into a file row of the colour type.
void convert_row(const twritestate& s, const timagerecord& r, const uint8_t* in, uint8_t* out) {
  if (s.color_type == PNG_COLOR_TYPE_PALETTE) {
    std::memcpy(out, in, size_t(s.width));
    return;
  }
  const int32_t bpp = r.bytes_per_pixel;
  const int32_t colours = (s.color_type & PNG_COLOR_MASK_COLOR) ? 3 : 1;
  const bool alpha = s.color_type & PNG_COLOR_MASK_ALPHA;
  if (s.depth == 8 && colours == 3 && !alpha) {
    // The common case as a plain copy the compiler can widen.
    for (int32_t x = 0; x < s.width; ++x, in += bpp, out += 3) out[0] = in[0], out[1] = in[1], out[2] = in[2];
    return;
  }
  for (int32_t x = 0; x < s.width; ++x, in += bpp) {
    if (s.depth == 8) {
      for (int32_t c = 0; c < colours; ++c) *out++ = in[c];
      if (alpha) *out++ = uint8_t(255 - in[colours]);
    } else {
      for (int32_t c = 0; c < colours; ++c) *out++ = in[2 * c + 1], *out++ = in[2 * c];
      if (alpha) {
        const int32_t a = (255 - in[2 * colours]) * 257;
        *out++ = uint8_t(a >> 8), *out++ = uint8_t(a);
      }
    }
  }
}

// The profile to embed, when the check box asks for it; nothing when any step fails.
void take_profile(tpluginapi* api, const timagerecord& r, twritestate& s) {
  if (api->option_count < 11 || !api->options[10].value_count || !api->options[10].values[0]) return;
  s.profile = sdk_profile_bytes(api, r);
  if (!s.profile.empty()) s.profile_name = png_profile_keyword(r.profile_name->view());
}

bool write_body(png_structp png, png_infop info, tpngrun& run, twritestate& s, const timagerecord& r) {
  tpluginapi* api = run.api;
  png_set_write_fn(png, &run, png_stream_write, png_stream_flush);
  png_set_compression_level(png, s.level);
  png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.depth, s.color_type,
               s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (s.slice) {
    png_color palette[256];
    for (int32_t i = 0; i < s.slice->palette_count; ++i)
      palette[i] = png_color{s.slice->palette[i][0], s.slice->palette[i][1], s.slice->palette[i][2]};
    png_set_PLTE(png, info, palette, s.slice->palette_count);
  }
  if (!s.profile.empty())
    png_set_iCCP(png, info, s.profile_name.c_str(), PNG_COMPRESSION_TYPE_BASE,
                 reinterpret_cast<png_const_bytep>(s.profile.data()), png_uint_32(s.profile.size()));
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  const int32_t total = s.height * passes;
  int32_t done = 0;
  const bool indices = s.slice != nullptr;
  const int64_t source_bytes = indices ? s.width : int64_t(s.width) * r.bytes_per_pixel;
  for (int pass = 0; pass < passes; ++pass) {
    for (int32_t y = 0; y < s.height; ++y) {
      sdk_progress(api, done++, total);
      const int64_t pixel = int64_t(s.y1 + y) * r.width + s.x1;
      const bool got = indices ? api->buffer_read(r.web_data_buffer, pixel, s.source, source_bytes)
                               : api->image_data_read(api->image, pixel * r.bytes_per_pixel, s.source,
                                                      int32_t(source_bytes));
      if (!got) std::memset(s.source, 0, size_t(source_bytes));
      convert_row(s, r, s.source, s.row);
      png_write_row(png, s.row);
    }
  }
  png_write_end(png, info);
  return true;
}

// write_body under libpng's error jump: false when libpng gave up. The jump lands in this frame,
// which changes nothing after the setjmp, so no variable of the caller's is left unsure.
bool write_guarded(png_structp png, png_infop info, tpngrun& run, twritestate& s, const timagerecord& r) {
  if (setjmp(png_jmpbuf(png))) return false;
  // A profile libpng finds fault with is left out (a warning), never the whole file.
  png_set_benign_errors(png, 1);
  return write_body(png, info, run, s, r);
}

}  // namespace

bool png_write_image(tpluginapi* api, bool to_stream) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !image->in_use) {
    plugin_store(api->ok, 0);
    return false;
  }
  const timagerecord& r = *image;
  twritestate s;
  s.x1 = api->x1, s.y1 = api->y1;
  s.width = api->x2 - api->x1 + 1, s.height = api->y2 - api->y1 + 1;
  if (s.x1 < 0 || s.y1 < 0 || s.width < 1 || s.height < 1 || api->x2 >= r.width || api->y2 >= r.height ||
      (r.bytes_per_channel != 1 && r.bytes_per_channel != 2) ||
      (r.color_model != color_model_gray && r.color_model != color_model_rgb)) {
    sdk_set_error(api, "This image cannot be saved in this format.");
    return false;
  }
  s.depth = r.bytes_per_channel == 2 ? 16 : 8;
  const bool alpha = r.flags & 1;
  if (r.color_model == color_model_gray) {
    s.color_type = alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
  } else {
    s.color_type = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  }
  // "256 colors" stands for slice 1; a web slice names its own.
  const int32_t slice = api->slice ? api->slice : (api->option_count > 3 && selection(api, 2) == 2 ? 1 : 0);
  if (slice >= 1 && slice <= r.slice_count && r.slices && r.slices[slice - 1].palette_count > 0) {
    if (!r.web_data_buffer) {
      sdk_set_error(api, png_no_indices_text);
      return false;
    }
    s.slice = &r.slices[slice - 1];
    s.color_type = PNG_COLOR_TYPE_PALETTE;
    s.depth = 8;
  }
  s.interlace = !to_stream && api->option_count >= 8 && selection(api, 7) == 2;
  if (api->option_count > 0 && api->options[0].value_count > 0)
    s.level = int32_t(std::clamp<intptr_t>(api->options[0].values[0], 0, 9));
  if (!to_stream) take_profile(api, r, s);

  tpngrun run{api, to_stream, nullptr, false};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &run, png_error_hook, png_warning_hook);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const int32_t file_bpp = (s.color_type == PNG_COLOR_TYPE_PALETTE ? 1 : r.channels) * (s.depth / 8);
  s.source = static_cast<uint8_t*>(sdk_alloc(api, int64_t(s.width) * r.bytes_per_pixel));
  s.row = static_cast<uint8_t*>(sdk_alloc(api, int64_t(s.width) * file_bpp));
  bool written = false;
  if (!png || !info || !s.source || !s.row || (!to_stream && !(run.file = std::fopen(png_path(api).c_str(), "wb")))) {
    plugin_store(api->ok, 0);
  } else {
    written = write_guarded(png, info, run, s, r);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  sdk_free(api, s.source);
  sdk_free(api, s.row);
  if (run.file && std::fclose(run.file) != 0) run.write_failed = true;
  if (written && run.write_failed) {
    sdk_set_error(api, png_write_failed_text);
    written = false;
  }
  written = written && plugin_load(api->ok);
  // Only a save of the document itself counts as saving it; web output does not.
  if (written && !to_stream && !api->slice) image->modified = 0;
  return written;
}
