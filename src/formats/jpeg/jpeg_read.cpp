// Reading JPEG files: the thumbnail pre-scan that finds the size and the scale, the decoder run
// with the profile joined from its APP2 markers, rows converted into layer 1 (or, for the web
// optimiser, into the web working buffer), and the EXIF list read from the same file. A file that
// ends is refused; one whose entropy data stops at a marker before the last block opens as the
// codec fills it, with the warning that the picture is incomplete.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/exif/exif_reader.h"
#include "formats/jpeg/jpeg_codec.h"
#include "formats/jpeg/jpeg_format.h"

namespace {

// The size of the first SOF0..SOF3 frame, walking the markers from the start of the file; false
// when none comes before SOS or the end. The file is back at its start afterwards.
bool prescan_size(std::FILE* f, int32_t& width, int32_t& height) {
  bool found = false;
  uint8_t head[2];
  if (std::fread(head, 1, 2, f) == 2 && head[0] == 0xFF && head[1] == 0xD8) {
    for (;;) {
      const int c = std::fgetc(f);
      if (c == EOF || c == 0xDA) break;
      if (c == 0xFF) continue;
      if (c >= 0xC0 && c <= 0xC3) {
        uint8_t b[7];
        if (std::fread(b, 1, 7, f) == 7) {
          height = (b[3] << 8) | b[4];
          width = (b[5] << 8) | b[6];
          found = true;
        }
        break;
      }
      uint8_t l[2];
      if (std::fread(l, 1, 2, f) != 2) break;
      const int32_t length = (l[0] << 8) | l[1];
      if (length > 2 && std::fseek(f, length - 2, SEEK_CUR) != 0) break;
    }
  }
  std::rewind(f);
  return found;
}

// The codec reduces by a power of two.
int32_t codec_denominator(int32_t d) { return d >= 8 ? 8 : d >= 4 ? 4 : d >= 2 ? 2 : 1; }

struct treadstate {
  JSAMPLE* samples = nullptr;
  uint8_t* pixels = nullptr;
};

// One decoded row in the program's layout. The layout is chosen once per row, so that each loop
// is a plain copy the compiler can widen.
void convert_row(const JSAMPLE* in, uint8_t* out, uint32_t width, int components, bool adobe, bool web) {
  switch (components) {
    case 1:
      for (uint32_t x = 0; x < width; ++x) out[2 * x] = in[x], out[2 * x + 1] = 0;
      break;
    case 3:
      for (uint32_t x = 0; x < width; ++x, in += 3, out += 4)
        out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 0;
      break;
    default: {
      const uint8_t flip = adobe ? 255 : 0;
      const uint32_t step = web ? 4 : 8;
      // The layer's pixels have three spare bytes after the transparency, which the row buffer
      // would otherwise bring in from the heap.
      for (uint32_t x = 0; x < width; ++x, in += 4, out += step) {
        for (int c = 0; c < 4; ++c) out[c] = uint8_t(flip ^ in[c]);
        for (uint32_t c = 4; c < step; ++c) out[c] = 0;
      }
      break;
    }
  }
}

// The EXIF lines as the image's list: one text entry per line, names and values cut to 31
// characters, a repeated name taking the value of its first line.
void take_exif(tpluginapi* api, timagerecord& r, std::FILE* f) {
  std::vector<std::string> lines;
  std::rewind(f);
  if (!read_exif(f, lines) || lines.empty()) return;
  auto* list = static_cast<texiflist*>(sdk_alloc(api, sizeof(texiflist)));
  auto* entries = static_cast<texifentry*>(sdk_alloc(api, int64_t(lines.size()) * int64_t(sizeof(texifentry))));
  if (!list || !entries) {
    sdk_free(api, list);
    sdk_free(api, entries);
    return;
  }
  std::memset(static_cast<void*>(entries), 0, lines.size() * sizeof(texifentry));
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t at = lines[i].find('=');
    const std::string name = lines[i].substr(0, at);
    std::string value;
    for (const std::string& line : lines)
      if (line.compare(0, at, name) == 0 && line.find('=') == at) {
        value = at == std::string::npos ? "" : line.substr(at + 1);
        break;
      }
    entries[i].kind = 3;
    entries[i].name = std::string_view(name).substr(0, 31);
    entries[i].value = std::string_view(value).substr(0, 31);
  }
  *list = texiflist{};
  list->entry_count = int32_t(lines.size());
  list->entries = entries;
  r.exif = list;
}

// Everything from the decoder's creation to its end; a codec error unwinds out of it.
bool decode(tpluginapi* api, jpeg_decompress_struct& d, tjpegsource& source, treadstate& s, int32_t denominator,
            bool stream, int64_t file_size) {
  timagerecord& r = *sdk_image(api, api->image);
  jpeg_create_decompress(&d);
  d.mem->max_memory_to_use = jpeg_memory_limit(file_size);
  jpeg_source_setup(&d, source);
  for (int m = 0; m < 16; ++m) jpeg_save_markers(&d, JPEG_APP0 + m, 0xFFFF);
  jpeg_read_header(&d, TRUE);
  if (!sdk_sides_ok(d.image_width, d.image_height)) {
    sdk_set_error(api, sdk_size_limit_text);
    return false;
  }
  if (!stream) {
    void* profile = nullptr;
    int32_t length = 0;
    icc_profile_join(api, &d, profile, length);
    r.embedded_profile = profile;
    r.embedded_profile_size = length;
  }
  d.scale_num = 1;
  d.scale_denom = unsigned(codec_denominator(denominator));
  d.dct_method = JDCT_FLOAT;
  jpeg_start_decompress(&d);
  const uint32_t width = d.output_width, height = d.output_height;
  const int components = d.output_components;
  const bool adobe = d.saw_Adobe_marker;
  int32_t layer = 0;
  int32_t bytes_per_pixel = 4;
  int32_t columns = int32_t(width);
  int64_t offset = 0;
  if (!stream) {
    r.color_model = color_model_rgb, r.channels = 4, r.spare_channels = 0;
    if (components == 1) r.color_model = color_model_gray, r.channels = 2;
    if (components == 4) r.color_model = color_model_cmyk, r.channels = 5, r.spare_channels = 3;
    r.bytes_per_channel = 1;
    r.bytes_per_pixel = r.channels + r.spare_channels;
    r.width = int32_t(width);
    r.height = int32_t(height);
    bytes_per_pixel = r.bytes_per_pixel;
    r.in_use = -1;
    layer = api->add_full_layer(api->image);
    if (layer < 1) {
      sdk_set_error(api, "Not enough memory to open the image.");
      return false;
    }
  } else {
    // The rectangle of the web working buffer that the stream was written from.
    if (!r.web_view_buffer || api->x1 < 0 || api->y1 < 0 || api->x2 >= r.width || api->y2 >= r.height ||
        api->x2 < api->x1 || api->y2 < api->y1) {
      sdk_set_error(api, "There is no optimized image to decode into.");
      return false;
    }
    columns = std::min(int32_t(width), api->x2 - api->x1 + 1);
    offset = (int64_t(api->y1) * r.width + api->x1) * 4;
  }
  s.samples = static_cast<JSAMPLE*>(sdk_alloc(api, int64_t(width) * components));
  s.pixels = static_cast<uint8_t*>(sdk_alloc(api, int64_t(width) * std::max(bytes_per_pixel, 8)));
  if (!s.samples || !s.pixels) {
    sdk_set_error(api, "Not enough memory to open the image.");
    return false;
  }
  const int32_t rows = stream ? std::min(int32_t(height), api->y2 - api->y1 + 1) : int32_t(height);
  while (d.output_scanline < height) {
    const int32_t y = int32_t(d.output_scanline);
    sdk_progress(api, y, int32_t(height));
    JSAMPROW row = s.samples;
    jpeg_read_scanlines(&d, &row, 1);
    if (y >= rows) continue;
    convert_row(s.samples, s.pixels, width, components, adobe, stream);
    if (stream) {
      api->buffer_write(s.pixels, int64_t(columns) * 4, r.web_view_buffer, offset);
      offset += int64_t(r.width) * 4;
    } else {
      api->layer_put_row(api->image, layer, 0, y, int32_t(width) - 1, s.pixels);
    }
  }
  jpeg_finish_decompress(&d);
  return true;
}

// decode under the codec's error jump: false when the codec gave up. The jump lands in this frame,
// which changes nothing after the setjmp, so no variable of the caller's is left unsure.
bool decode_guarded(tpluginapi* api, tjpegerror& error, jpeg_decompress_struct& d, tjpegsource& source,
                    treadstate& s, int32_t denominator, bool stream, int64_t file_size) {
  if (setjmp(error.jump)) return false;
  return decode(api, d, source, s, denominator, stream, file_size);
}

}  // namespace

int32_t jpeg_thumbnail_denominator(int32_t width, int32_t height, int32_t wanted_width, int32_t wanted_height) {
  if (wanted_width < 1 || wanted_height < 1) return 1;
  int32_t d = 1;
  while (d < 8 && width / (d + 1) >= wanted_width && height / (d + 1) >= wanted_height) ++d;
  return d;
}

void jpeg_read_image(tpluginapi* api, bool from_stream) {
  timagerecord* r = sdk_image(api, api->image);
  if (!r) {
    sdk_set_error(api, jpeg_open_error_text);
    return;
  }
  std::FILE* f = nullptr;
  if (!from_stream && !(f = std::fopen(jpeg_path(api).c_str(), "rb"))) {
    sdk_set_error(api, jpeg_open_error_text);
    return;
  }
  int64_t file_size = -1;
  if (f && std::fseek(f, 0, SEEK_END) == 0) file_size = std::ftell(f);
  if (f) std::rewind(f);
  int32_t denominator = 1;
  if (f && api->thumbnail_mode) {
    int32_t width = 0, height = 0;
    if (prescan_size(f, width, height)) {
      denominator = jpeg_thumbnail_denominator(width, height, api->thumbnail_width, api->thumbnail_height);
      api->full_width = width;
      api->full_height = height;
    }
  }
  // The decoder's records are large; they live on the heap for the run.
  struct trun {
    jpeg_decompress_struct decoder;
    tjpegerror error;
    tjpegsource source;
    jpeg_progress_mgr monitor;
  };
  auto* run = new trun{};
  jpeg_error_setup(run->error, api);
  run->decoder.err = &run->error.codec;
  run->source.api = api;
  run->source.file = f;
  jpeg_scan_monitor_setup(&run->decoder, run->monitor);
  treadstate s;
  bool read = decode_guarded(api, run->error, run->decoder, run->source, s, denominator, from_stream, file_size);
  jpeg_destroy_decompress(&run->decoder);
  sdk_free(api, s.samples);
  sdk_free(api, s.pixels);
  read = read && run->error.errors == 0 && plugin_load(api->ok);
  const bool data_ended = run->error.data_ended;
  delete run;
  if (!from_stream) {
    // A failed read leaves the slot unmarked, so the host gives it back whole.
    r->in_use = read ? -1 : 0;
    if (read) take_exif(api, *r, f);
    if (read && data_ended) sdk_warn_data_ended(api);
    std::fclose(f);
  }
}
