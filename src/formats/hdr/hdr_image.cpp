// The HDR image layout the plug-in's float readers and the OpenEXR writer share: the gamma step
// between linear file values and the image's encoded ones, the pixel packing and the image set-up.
#include <cmath>
#include <cstring>

#include "formats/hdr/hdr_format.h"
#include "plugins/sdk/plugin_sdk.h"

float hdr_gamma_in(float v) {
  // Hostile files carry NaN and infinities too: they read as nothing rather than poisoning the
  // compositor's arithmetic.
  if (!(v > 0.0f) || !std::isfinite(v)) return 0.0f;
  return std::pow(v, 1.0f / 2.2f);
}

float hdr_gamma_out(float v) {
  if (!(v > 0.0f)) return 0.0f;
  return std::pow(v, 2.2f);
}

void hdr_put_pixel(uint8_t* row, int64_t x, float r, float g, float b, uint8_t transparency) {
  uint8_t* p = row + x * hdr_pixel_bytes;
  std::memcpy(p, &r, 4);
  std::memcpy(p + 4, &g, 4);
  std::memcpy(p + 8, &b, 4);
  p[12] = transparency;
  p[13] = p[14] = p[15] = 0;
}

void hdr_get_pixel(const uint8_t* row, int64_t x, float& r, float& g, float& b, uint8_t& transparency) {
  const uint8_t* p = row + x * hdr_pixel_bytes;
  std::memcpy(&r, p, 4);
  std::memcpy(&g, p + 4, 4);
  std::memcpy(&b, p + 8, 4);
  transparency = p[12];
}

bool hdr_setup_image(tpluginapi* api, int32_t width, int32_t height) {
  timagerecord* r = sdk_image(api, api->image);
  if (!r || !api->add_layer) return false;
  r->width = width;
  r->height = height;
  r->color_model = color_model_hdr;
  r->channels = 4;
  r->spare_channels = 0;
  r->bytes_per_channel = 4;
  r->bytes_per_pixel = hdr_pixel_bytes;
  // The host's row routines serve only slots in use; hdr_mark_read settles the flag at the end.
  r->in_use = -1;
  if (api->add_layer(api->image, width, height, 0, 0, 0, 0) == 1 && sdk_layer(api, api->image, 1) &&
      r->layers[0].pixels)
    return true;
  r->in_use = 0;
  sdk_set_error(api, hdr_memory_text);
  return false;
}

void hdr_put_row(tpluginapi* api, int32_t width, int32_t y, uint8_t* row) {
  if (api->layer_put_row) api->layer_put_row(api->image, 1, 0, y, width - 1, row);
}

void hdr_mark_read(tpluginapi* api, bool read) {
  if (timagerecord* r = sdk_image(api, api->image)) r->in_use = read && plugin_load(api->ok) ? -1 : 0;
}
