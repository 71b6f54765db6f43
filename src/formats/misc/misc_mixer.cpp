// Colour-mixer export: a 128 x 128 image written as a mixer file in the layout the colour-mixer
// library loads (app/resources/mixer_layout.h), red, green and blue of the flattened image.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/resources/mixer_layout.h"
#include "formats/misc/misc_format.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

// The layout and size checks come before the file is opened, so a refused image leaves an existing
// file as it was. After the header come 128 rows, top first, of 128 * 3 = 384 bytes each.
void misc_mixer_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !image->in_use || !api->image_data_read || image->color_model != color_model_rgb ||
      image->bytes_per_pixel != 4) {
    sdk_set_error(api, misc_layout_text);
    return;
  }
  if (image->width != mix_side || image->height != mix_side) {
    sdk_set_error(api, mixer_size_text);
    return;
  }
  const std::string header = mix_header("");
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f || std::fwrite(header.data(), 1, header.size(), f) != header.size()) {
    if (f) std::fclose(f);
    sdk_set_error(api, mixer_header_text);
    return;
  }
  std::vector<uint8_t> row(size_t(mix_side) * 4), out(size_t(mix_side) * 3);
  bool written = true;
  for (int32_t y = 0; y < mix_side && written; ++y) {
    format_row_progress(api, y, mix_side);
    if (!api->image_data_read(api->image, int64_t(y) * mix_side * 4, row.data(), mix_side * 4))
      std::memset(row.data(), 0, row.size());
    // The fourth byte of each pixel is dropped: pixel 5 goes from bytes 20..22 to 15..17.
    for (size_t x = 0; x < size_t(mix_side); ++x) std::memcpy(&out[3 * x], &row[4 * x], 3);
    written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  }
  // fclose runs even after a failed row, and its own failure counts because buffered bytes may be
  // flushed only there.
  if (std::fclose(f) != 0) written = false;
  if (!written) {
    sdk_set_error(api, mixer_write_text);
    return;
  }
  // Reached only when the whole file was written; a failed export leaves the mark as it was.
  image->modified = 0;
}
