// Reading and writing OpenEXR files through the library's RGBA interface, one scan line at a time:
// the data window's first pixel lands at the image's top-left corner, values pass the gamma step
// both ways and alpha turns into the transparency byte. A failed library call ends the run with
// the library's own words where it has them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/hdr/exr_library.h"
#include "formats/hdr/hdr_format.h"
#include "os/rounding.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int64_t exr_band_lines = 32;

// The library's text, or the plug-in's own with the file name when the library gives none.
void exr_fail(tpluginapi* api, const char* own, const std::string& file_name) {
  // The error setter puts a later text first: the plug-in's own text leads, the library's follows.
  const std::string library = openexr_error_message();
  if (!library.empty()) sdk_set_error(api, library);
  sdk_set_error(api, sdk_format1(own, file_name).view());
}

// A file's alpha as the transparency byte: values outside 0..1 are clamped, NaN and infinities
// count as 0.
uint8_t exr_transparency(float a) {
  if (!std::isfinite(a) || a < 0.0f) a = 0.0f;
  if (a > 1.0f) a = 1.0f;
  return uint8_t(255 - round_byte(255.0L * a));
}

// Every half a file can hold, as the image keeps it: the gamma-encoded value and the transparency
// byte. A half has 65536 values, so a table of each costs less than one power per sample of a
// large picture. Built on the first read, from the library's own conversion.
struct texrtables {
  std::vector<float> value;
  std::vector<uint8_t> transparency;
};
const texrtables& exr_tables() {
  static texrtables tables;
  if (tables.value.empty()) {
    tables.value.resize(65536);
    tables.transparency.resize(65536);
    for (uint32_t h = 0; h < 65536; ++h) {
      const float v = openexr.half_to_float(uint16_t(h));
      tables.value[h] = hdr_gamma_in(v);
      tables.transparency[h] = exr_transparency(v);
    }
  }
  return tables;
}

// The frame-buffer base that puts file pixel (x_min + x, line) at element x of row: computed in
// integers, as the address lies outside the row for most windows.
template <class T>
T* exr_base(T* row, int64_t x_min, int64_t line, int64_t width) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(row) - uintptr_t((x_min + line * width) * int64_t(sizeof(T))));
}

}  // namespace

void read_exr(tpluginapi* api, const std::string& file_name) {
  if (!openexr_loaded()) return;
  // The library allocates what the header declares before it reads a pixel.
  switch (exr_check_header(file_name)) {
    case exr_header_sides: sdk_set_error(api, sdk_size_limit_text); return;
    case exr_header_broken: sdk_set_error(api, sdk_format1(exr_read_text, file_name).view()); return;
    case exr_header_ok: break;
  }
  timfinputfile* file = openexr.open_input_file(file_name.c_str());
  if (!file) {
    // Only the library can say why it refused the file; without its words the host tells.
    const std::string library = openexr_error_message();
    if (!library.empty()) sdk_set_error(api, library);
    return;
  }
  bool read = false;
  if (const timfheader* header = openexr.input_header(file)) {
    int x_min = 0, y_min = 0, x_max = -1, y_max = -1;
    openexr.header_data_window(header, &x_min, &y_min, &x_max, &y_max);
    const int64_t width = int64_t(x_max) - x_min + 1, height = int64_t(y_max) - y_min + 1;
    if (!sdk_sides_ok(width, height)) {
      sdk_set_error(api, sdk_size_limit_text);
    } else if (hdr_setup_image(api, int32_t(width), int32_t(height))) {
      // Lines come from the library a band at a time, so that it decompresses each of its blocks
      // (up to 32 lines) once rather than once per line.
      const int64_t band = std::min<int64_t>(exr_band_lines, height);
      std::vector<timfrgba> pixels(static_cast<size_t>(width * band));
      std::vector<uint8_t> row(size_t(width) * hdr_pixel_bytes);
      const texrtables& t = exr_tables();
      read = true;
      for (int64_t first = 0; first < height && read; first += band) {
        const int64_t lines = std::min(band, height - first);
        const int64_t line = int64_t(y_min) + first;
        openexr.input_set_frame_buffer(file, exr_base(pixels.data(), x_min, line, width), 1, size_t(width));
        if (!openexr.input_read_pixels(file, int(line), int(line + lines - 1))) {
          exr_fail(api, exr_read_text, file_name);
          read = false;
          break;
        }
        for (int64_t k = 0; k < lines; ++k) {
          sdk_progress(api, int32_t(first + k), int32_t(height - 1));
          const timfrgba* in = pixels.data() + k * width;
          for (int64_t x = 0; x < width; ++x) {
            const timfrgba& p = in[x];
            hdr_put_pixel(row.data(), x, t.value[p.r], t.value[p.g], t.value[p.b], t.transparency[p.a]);
          }
          hdr_put_row(api, int32_t(width), int32_t(first + k), row.data());
        }
      }
    }
  }
  openexr.close_input_file(file);
  hdr_mark_read(api, read);
}

void writeexr(tpluginapi* api, const std::string& file_name) {
  timagerecord* r = sdk_image(api, api->image);
  timfheader* header = nullptr;
  if (!r || r->color_model != color_model_hdr || r->bytes_per_pixel != hdr_pixel_bytes || !api->image_data_read ||
      !sdk_sides_ok(r->width, r->height) || !openexr_loaded() || !(header = openexr.new_header())) {
    exr_fail(api, exr_write_text, file_name);
    return;
  }
  const int32_t width = r->width, height = r->height;
  std::vector<timfrgba> pixels(static_cast<size_t>(width));
  std::vector<uint8_t> row(size_t(width) * hdr_pixel_bytes);
  openexr.header_set_data_window(header, 0, 0, width - 1, height - 1);
  openexr.header_set_display_window(header, 0, 0, width - 1, height - 1);
  openexr.header_set_compression(header, hdr_exr_compression(api));
  openexr.header_set_line_order(header, 0);
  timfoutputfile* file = openexr.open_output_file(file_name.c_str(), header, 15);
  openexr.delete_header(header);
  if (!file) {
    exr_fail(api, exr_write_text, file_name);
    return;
  }
  bool written = true;
  for (int32_t y = 0; y < height && written; ++y) {
    sdk_progress(api, y, height - 1);
    written = api->image_data_read(api->image, int64_t(width) * y * hdr_pixel_bytes, row.data(),
                                   width * hdr_pixel_bytes);
    for (int32_t x = 0; x < width && written; ++x) {
      float red, green, blue;
      uint8_t transparency;
      hdr_get_pixel(row.data(), x, red, green, blue, transparency);
      timfrgba& p = pixels[size_t(x)];
      openexr.float_to_half(hdr_gamma_out(red), &p.r);
      openexr.float_to_half(hdr_gamma_out(green), &p.g);
      openexr.float_to_half(hdr_gamma_out(blue), &p.b);
      openexr.float_to_half(float(255 - transparency) / 255.0f, &p.a);
    }
    written = written &&
              openexr.output_set_frame_buffer(file, exr_base(pixels.data(), 0, y, width), 1, size_t(width)) &&
              openexr.output_write_pixels(file, 1);
  }
  // The library writes the line offsets at closing: a failed close is a failed file.
  written = openexr.close_output_file(file) && written;
  if (!written) {
    exr_fail(api, exr_write_text, file_name);
    return;
  }
  r->modified = 0;
}
