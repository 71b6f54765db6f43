// Writing portable pixmaps (binary P6 of 8-bit RGB images) and portable graymaps (binary P5 or
// ASCII P2, of the flattened image or of the web optimiser's palette image), and the graymap's
// options items.
#include <cstdio>
#include <string>
#include <vector>

#include "formats/netpbm/netpbm_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// The third value of options item n (1-based): a radio group's selection; 1 without the item.
intptr_t pgm_choice(const tpluginapi* api, int32_t n) {
  // Item n sits at index n - 1 and the selection at values[2], so both counts are checked before
  // the read. The fallback 1 makes pgm_write save the original image as ASCII.
  if (api->option_count < n || !api->options || api->options[n - 1].value_count < 3) return 1;
  return api->options[n - 1].values[2];
}

bool pnm_put(std::FILE* f, const void* data, size_t size) { return std::fwrite(data, 1, size, f) == size; }

// The grey samples of row y: the flattened image's grey byte (greyscale) or the mean of red, green
// and blue (RGB), or the palette entries' means of the optimised image's indices.
bool pgm_row(tpluginapi* api, const timagerecord& r, bool optimized, int32_t y, std::vector<uint8_t>& source,
             std::vector<uint8_t>& out) {
  const int32_t w = r.width;
  if (optimized) {
    source.resize(size_t(w));
    // The optimised image holds one index byte per pixel, so row y starts at byte y * w; the
    // product is taken in 64 bits so that large images don't overflow it.
    if (!api->buffer_read(r.web_data_buffer, int64_t(y) * w, source.data(), w)) return false;
    const tslicerecord& slice = r.slices[0];
    for (int32_t x = 0; x < w; ++x) {
      const auto& e = slice.palette[source[size_t(x)]];
      // The sum is an int, at most 765, and the division drops the remainder: 10, 20 and 31 give
      // 61 / 3 = 20.
      out[size_t(x)] = uint8_t((e[0] + e[1] + e[2]) / 3);
    }
    return true;
  }
  const int32_t bpp = r.bytes_per_pixel;
  source.resize(size_t(w) * size_t(bpp));
  if (!api->image_data_read(api->image, int64_t(y) * w * bpp, source.data(), w * bpp)) return false;
  for (int32_t x = 0; x < w; ++x) {
    const uint8_t* p = &source[size_t(x) * size_t(bpp)];
    // A grey pixel has two bytes and only the first is used. Reading p[2] relies on pgm_write
    // having let through RGB with four bytes per pixel only.
    out[size_t(x)] = r.color_model == color_model_gray ? p[0] : uint8_t((p[0] + p[1] + p[2]) / 3);
  }
  return true;
}

// Samples as text, each line kept under 70 characters.
bool pgm_ascii_row(std::FILE* f, const std::vector<uint8_t>& samples) {
  std::string line;
  for (uint8_t v : samples) {
    const std::string number = std::to_string(v);
    // The 1 is the space before the number. Seventeen three-digit samples take 67 characters; an
    // eighteenth would make 71, so it starts a new line.
    if (!line.empty() && line.size() + 1 + number.size() >= 70) {
      line += '\n';
      if (!pnm_put(f, line.data(), line.size())) return false;
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += number;
  }
  // The rest of the row is written here, so each image row starts on a fresh line.
  line += '\n';
  return pnm_put(f, line.data(), line.size());
}

}  // namespace

void ppm_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !api->image_data_read || !image->in_use || image->color_model != color_model_rgb ||
      image->bytes_per_pixel != 4 || image->width < 1 || image->height < 1) {
    sdk_set_error(api, xx_layout_text);
    return;
  }
  const timagerecord& r = *image;
  const std::string header =
      "P6\n" + std::to_string(r.width) + " " + std::to_string(r.height) + "\n# Gavro Image Editor\n255\n";
  std::vector<uint8_t> source(size_t(r.width) * 4), out(size_t(r.width) * 3);
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  // A failed open leaves written false, which skips the loop and leads to the same error as a
  // failed write.
  bool written = f && pnm_put(f, header.data(), header.size());
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    written = api->image_data_read(api->image, int64_t(y) * r.width * 4, source.data(), r.width * 4);
    // Four bytes become three and the fourth is dropped: pixel 2 goes from source bytes 8 to 10 to
    // output bytes 6 to 8.
    for (int32_t x = 0; x < r.width; ++x)
      for (int32_t c = 0; c < 3; ++c) out[size_t(x) * 3 + size_t(c)] = source[size_t(x) * 4 + size_t(c)];
    written = written && pnm_put(f, out.data(), out.size());
  }
  // Closing flushes what stdio still buffers, so a full disk may show only here.
  if (f && std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, pnm_write_text);
    return;
  }
  image->modified = 0;
}

void pgm_save_options(tpluginapi* api) {
  sdk_clear_items(api);
  // pgm_choice finds items by position, so their order matters: the separator is item 3 and the
  // format group starts at item 4. The second button of each group carries the 2 that pgm_write
  // tests for.
  insert_radio(api, "Original image", 1, 1, 1);
  insert_radio(api, "Optimized image", 2, 1, 1);
  insert_separator(api);
  insert_radio(api, "ASCII format", 1, 2, 1);
  insert_radio(api, "Binary format", 2, 2, 1);
}

void pgm_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  const bool optimized = pgm_choice(api, 1) == 2, binary = pgm_choice(api, 4) == 2;
  if (!image || !image->in_use || image->width < 1 || image->height < 1 || !api->image_data_read ||
      !(image->bytes_per_channel == 1 &&
        ((image->color_model == color_model_gray && image->bytes_per_pixel == 2) ||
         (image->color_model == color_model_rgb && image->bytes_per_pixel == 4)))) {
    sdk_set_error(api, xx_layout_text);
    return;
  }
  const timagerecord& r = *image;
  // pgm_row takes its colours from slices[0] for the whole width, hence exactly one slice.
  if (optimized && (r.slice_count != 1 || !r.slices || !r.web_data_buffer)) {
    sdk_set_error(api, pnm_optimized_text);
    return;
  }
  const std::string header = std::string(binary ? "P5" : "P2") + "\n# Created with Gavro v1.0/Win32\n" +
                             std::to_string(r.width) + " " + std::to_string(r.height) + "\n255\n";
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f || !pnm_put(f, header.data(), header.size())) {
    if (f) std::fclose(f);
    sdk_set_error(api, pnm_create_text);
    return;
  }
  // pgm_row resizes source itself but only indexes out, which must therefore have the full width
  // beforehand.
  std::vector<uint8_t> source, out(size_t(r.width));
  bool written = true;
  for (int32_t y = 0; y < r.height && written; ++y) {
    format_row_progress(api, y, r.height);
    written = pgm_row(api, r, optimized, y, source, out) &&
              (binary ? pnm_put(f, out.data(), out.size()) : pgm_ascii_row(f, out));
  }
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, pnm_write_text);
    return;
  }
  // Reached only after a successful close, so a failed save leaves the image marked as modified.
  image->modified = 0;
}
