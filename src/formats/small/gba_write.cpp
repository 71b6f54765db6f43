// Saving an animation as an animated brush (".gba"): every layer a frame, grey (dark paint a strong
// brush) or full colour, after options for the brush's name, spacing, appearance and colours. The
// brush library's loader (app/resources/brush_files.cpp) and the generator of the shipped brushes
// use the same layout. Pixels outside a smaller or offset layer come back transparent from the
// host's row reader, so such frames are padded with nothing painted.
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/small/small_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// The name field the options dialog edits; it must outlive the options items.
string255 gba_name;

constexpr char gba_magic[16] = "Gav32_AnimBrush";
constexpr int32_t gba_grey_depth = 8, gba_colour_depth = 32;

tmenurecord* gba_list(tpluginapi* api, std::initializer_list<const char*> texts) {
  if (!api->list_start || !api->list_add || !api->list_get) return nullptr;
  api->list_start(0);
  for (const char* t : texts) api->list_add(t, 0);
  return api->list_get();
}

// The first value of options item n (1-based), or the fallback without it.
intptr_t gba_value(const tpluginapi* api, int32_t n, intptr_t fallback) {
  if (api->option_count < n || !api->options || api->options[n - 1].value_count < 1) return fallback;
  return api->options[n - 1].values[0];
}

}  // namespace

void gba_options(tpluginapi* api) {
  sdk_clear_items(api);
  gba_name = "Untitled";
  insert_text(api, "Brush name:", &gba_name);
  insert_slider(api, "Default spacing:", 5, 0, 32);
  insert_separator(api);
  insert_dropdown(api, "Appearance:", 1, gba_list(api, {"Continuous", "Angle based", "Speed based"}));
  insert_dropdown(api, "Colours:", 1, gba_list(api, {"Grayscale brush", "Fullcolor brush"}));
}

void gba_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !image->animation || image->layer_count < 1) {
    sdk_set_error(api, gba_still_text);
    return;
  }
  timagerecord& r = *image;
  if (r.width > gba_max_side || r.height > gba_max_side) {
    sdk_set_error(api, gba_size_text);
    return;
  }
  if (r.width < 1 || r.height < 1 || r.bytes_per_pixel != 4 || !api->layer_get_row) {
    sdk_set_error(api, gba_write_text);
    return;
  }
  const bool colour = gba_value(api, 5, 1) == 2;
  uint8_t record[gba_record_size] = {};
  put_le32(record, uint32_t(r.width)), put_le32(record + 4, uint32_t(r.height));
  put_le32(record + 8, uint32_t(r.layer_count));
  put_le32(record + 12, uint32_t(gba_value(api, 2, 5))), put_le32(record + 16, uint32_t(gba_value(api, 4, 1)));
  const std::string name = small_field_text(reinterpret_cast<const uint8_t*>(gba_name.view().data()),
                                            std::min<size_t>(gba_name.view().size(), gba_name_field));
  record[20] = uint8_t(name.size());
  std::memcpy(record + 21, name.data(), name.size());
  record[gba_record_size - 1] = uint8_t(colour ? gba_colour_depth : gba_grey_depth);
  std::FILE* f = std::fopen(format_path(api).c_str(), "wb");
  if (!f || std::fwrite(gba_magic, 1, sizeof gba_magic, f) != sizeof gba_magic ||
      std::fwrite(record, 1, sizeof record, f) != sizeof record) {
    if (f) std::fclose(f);
    sdk_set_error(api, gba_create_text);
    return;
  }
  std::vector<uint8_t> row(size_t(r.width) * 4), grey(size_t(r.width));
  const int64_t total = int64_t(r.layer_count) * r.height;
  int64_t done = 0;
  bool written = true;
  for (int32_t layer = 1; layer <= r.layer_count && written; ++layer)
    for (int32_t y = 0; y < r.height && written; ++y, ++done) {
      sdk_progress(api, int32_t(std::min<int64_t>(done, INT32_MAX)), int32_t(std::min<int64_t>(total, INT32_MAX)));
      api->layer_get_row(api->image, layer, 0, y, r.width - 1, row.data());
      if (colour) {
        written = std::fwrite(row.data(), 1, row.size(), f) == row.size();
      } else {
        for (int32_t x = 0; x < r.width; ++x) grey[size_t(x)] = gba_grey(&row[size_t(x) * 4]);
        written = std::fwrite(grey.data(), 1, grey.size(), f) == grey.size();
      }
    }
  const bool closed = std::fclose(f) == 0;
  if (!written) {
    sdk_set_error(api, gba_write_text);
    return;
  }
  if (!closed) {
    sdk_set_error(api, gba_close_text);
    return;
  }
  r.modified = 0;
}
