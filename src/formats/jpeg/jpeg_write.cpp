// Writing JPEG files: the record's rectangle of the flattened image (or, for the web optimiser, of
// the web working buffer) is encoded row by row with the quality, smoothing, progressive, Huffman
// and DCT choices; CMYK is stored complemented under an Adobe marker, as readers expect.
#include <algorithm>
#include <cstring>

#include "formats/jpeg/jpeg_codec.h"
#include "formats/jpeg/jpeg_format.h"

namespace {

struct tsettings {
  int32_t quality = 95, smoothing = 0;
  bool progressive = false, optimise = true;
  J_DCT_METHOD dct = JDCT_ISLOW;
};

intptr_t value(const tpluginapi* api, int32_t item, int32_t at, intptr_t fallback) {
  if (item >= api->option_count || !api->options || api->options[item].value_count <= at) return fallback;
  return api->options[item].values[at];
}

tsettings settings_of(const tpluginapi* api, bool web) {
  tsettings s;
  s.quality = int32_t(std::clamp<intptr_t>(value(api, 0, 0, 95), 0, 100));
  s.smoothing = int32_t(std::clamp<intptr_t>(value(api, 1, 0, 0), 0, 100));
  if (web) {
    s.progressive = value(api, 2, 0, 0) != 0;
    s.optimise = value(api, 3, 0, 1) != 0;
  } else {
    s.progressive = value(api, 3, 0, 0) != 0;
    s.optimise = value(api, 4, 0, 1) != 0;
    const intptr_t method = value(api, 6, 2, 1);
    s.dct = method == 2 ? JDCT_IFAST : method == 3 ? JDCT_FLOAT : JDCT_ISLOW;
  }
  return s;
}

// One source row into encoder samples; CMYK complemented. The layout is chosen once per row, so
// that each loop is a plain copy the compiler can widen.
void pack_row(const uint8_t* in, JSAMPLE* out, int32_t width, int32_t bytes_per_pixel, int components) {
  if (components == 3 && bytes_per_pixel == 4) {
    for (int32_t x = 0; x < width; ++x, in += 4, out += 3) out[0] = in[0], out[1] = in[1], out[2] = in[2];
  } else if (components == 4) {
    for (int32_t x = 0; x < width; ++x, in += bytes_per_pixel, out += 4)
      for (int k = 0; k < 4; ++k) out[k] = JSAMPLE(255 - in[k]);
  } else {
    for (int32_t x = 0; x < width; ++x, in += bytes_per_pixel)
      for (int k = 0; k < components; ++k) *out++ = in[k];
  }
}

struct twritestate {
  uint8_t* source = nullptr;  // one row of the composite or the web working buffer
  JSAMPLE* row = nullptr;     // one encoder row: width x components
};

bool encode(tpluginapi* api, jpeg_compress_struct& c, tjpegdestination& destination, twritestate& w, bool web) {
  timagerecord& r = *sdk_image(api, api->image);
  const int32_t width = api->x2 - api->x1 + 1, height = api->y2 - api->y1 + 1;
  const int32_t bytes_per_pixel = web ? 4 : r.bytes_per_pixel;
  int components = 3;
  J_COLOR_SPACE space = JCS_RGB;
  if (!web && r.color_model == color_model_cmyk) components = 4, space = JCS_CMYK;
  if (!web && r.color_model == color_model_gray) components = 1, space = JCS_GRAYSCALE;
  jpeg_create_compress(&c);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = components;
  c.in_color_space = space;
  jpeg_set_defaults(&c);
  jpeg_destination_setup(&c, destination);
  const tsettings s = settings_of(api, web);
  if (s.progressive) jpeg_simple_progression(&c);
  c.optimize_coding = s.optimise ? TRUE : FALSE;
  c.dct_method = s.dct;
  jpeg_set_quality(&c, s.quality, FALSE);
  c.smoothing_factor = s.smoothing;
  w.source = static_cast<uint8_t*>(sdk_alloc(api, int64_t(width) * bytes_per_pixel));
  w.row = static_cast<JSAMPLE*>(sdk_alloc(api, int64_t(width) * components));
  if (!w.source || !w.row) {
    sdk_set_error(api, "Not enough memory to save the image.");
    return false;
  }
  jpeg_start_compress(&c, TRUE);
  int64_t offset = (int64_t(api->y1) * r.width + api->x1) * bytes_per_pixel;
  for (int32_t y = 0; y < height; ++y) {
    sdk_progress(api, y, height - 1);
    const bool got = web ? api->buffer_read(r.web_view_buffer, offset, w.source, int64_t(width) * 4)
                         : api->image_data_read(api->image, offset, w.source, width * bytes_per_pixel);
    if (!got) std::memset(w.source, 0, size_t(width) * size_t(bytes_per_pixel));
    offset += int64_t(r.width) * bytes_per_pixel;
    pack_row(w.source, w.row, width, bytes_per_pixel, components);
    JSAMPROW row = w.row;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  return true;
}

// encode under the codec's error jump: false when the codec gave up. The jump lands in this frame,
// which changes nothing after the setjmp, so no variable of the caller's is left unsure.
bool encode_guarded(tpluginapi* api, tjpegerror& error, jpeg_compress_struct& c, tjpegdestination& destination,
                    twritestate& w, bool web) {
  if (setjmp(error.jump)) return false;
  return encode(api, c, destination, w, web);
}

}  // namespace

bool jpeg_write_image(tpluginapi* api, bool to_stream) {
  timagerecord* r = sdk_image(api, api->image);
  const bool web = to_stream || api->slice != 0;
  if (!r || !r->in_use || api->x1 < 0 || api->y1 < 0 || api->x2 < api->x1 || api->y2 < api->y1 ||
      api->x2 >= r->width || api->y2 >= r->height || (web && !r->web_view_buffer) ||
      (!web && (r->bytes_per_channel != 1 || r->color_model == color_model_lab || r->color_model == color_model_hdr))) {
    sdk_set_error(api, "This image cannot be saved in this format.");
    return false;
  }
  std::FILE* f = nullptr;
  if (!to_stream && !(f = std::fopen(jpeg_path(api).c_str(), "wb"))) {
    sdk_set_error(api, jpeg_create_error_text);
    return false;
  }
  struct trun {
    jpeg_compress_struct encoder;
    tjpegerror error;
    tjpegdestination destination;
  };
  auto* run = new trun{};
  jpeg_error_setup(run->error, api);
  run->encoder.err = &run->error.codec;
  run->destination.api = api;
  run->destination.file = f;
  twritestate w;
  bool written = encode_guarded(api, run->error, run->encoder, run->destination, w, web);
  jpeg_destroy_compress(&run->encoder);
  sdk_free(api, w.source);
  sdk_free(api, w.row);
  written = written && run->error.errors == 0;
  delete run;
  if (f && std::fclose(f) != 0 && written) {
    sdk_set_error(api, jpeg_create_error_text);
    written = false;
  }
  written = written && plugin_load(api->ok);
  // Only a save of the document itself counts as saving it; web output does not.
  if (written && !web) r->modified = 0;
  return written;
}
