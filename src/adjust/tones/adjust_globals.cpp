// The adjustment dialogs' shared values, the channel lists' choice and the layout checks.
#include "adjust/tones/adjust_globals.h"

#include <algorithm>

#include "app/ui/message.h"
#include "image/records/images.h"
#include "os/translation.h"

// Holds the state the adjustment dialogs have in common and the tests that decide whether an image
// can be adjusted. The variables describe one open dialog at a time, so they are overwritten by
// the next one. adjustable_image checks the layer and running effects but not the pixel layout;
// that is left to the accepts functions, with refuse_color_mode as the message for a failed test.
int32_t adjust_image = 0;
int32_t adjust_newlayer = 0;
int32_t adjust_window = 0;
uint8_t adjust_lut[3 * 256] = {};
int32_t adjust_channel = 1;

tmenurecord* rgb_channels_menu = nullptr;
tmenurecord* cmyk_channels_menu = nullptr;
tmenurecord* lab_channels_menu = nullptr;
tmenurecord* gray_channel_menu = nullptr;

tmenurecord* histogram_channel_menu(const timagerecord& image) {
  switch (image.color_model) {
    case color_model_cmyk: return cmyk_channels_menu;
    case color_model_lab: return lab_channels_menu;
    case color_model_gray: return gray_channel_menu;
    default: return rgb_channels_menu;
  }
}

bool curves_accepts(const timagerecord& image) {
  return image.bytes_per_channel == 1 &&
         (image.color_model == color_model_rgb || image.color_model == color_model_cmyk);
}

bool autolevels_accepts(const timagerecord& image) {
  // HDR is excluded at every depth here, whereas autocontrast_accepts takes it at 4 bytes per
  // channel.
  return image.color_model != color_model_hdr && (image.bytes_per_channel == 1 || image.bytes_per_channel == 2);
}

bool autocontrast_accepts(const timagerecord& image) {
  if (image.color_model == color_model_hdr) return image.bytes_per_channel == 4;
  return (image.color_model == color_model_rgb || image.color_model == color_model_cmyk) &&
         (image.bytes_per_channel == 1 || image.bytes_per_channel == 2);
}

bool autobalance_accepts(const timagerecord& image) {
  return image.color_model == color_model_rgb && image.bytes_per_channel == 1;
}

bool whitebalance_accepts(const timagerecord& image) {
  return image.color_model == color_model_lab && image.bytes_per_channel == 1;
}

timagerecord* adjustable_image(int32_t image, bool edit_layer) {
  timagerecord* r = image_record(image);
  if (!r) return nullptr;
  const tlayerrecord* l = image_layer(image, r->current_layer);
  // A missing or unsuitable layer is refused without a message; only the running effect below
  // gives one. An adjustment layer passes only with edit_layer set.
  if (!l || (l->kind != layer_kind_raster && !(edit_layer && l->kind == layer_kind_adjustment))) return nullptr;
  // A running effect writes the same layer from its worker: the preview's backup would go stale.
  if (effect_jobs[image].active) {
    message(tr("Please wait until the effect running on this image has finished."));
    return nullptr;
  }
  return r;
}

int32_t adjust_row_pixel_bytes(const timagerecord& image) {
  // For a mask or selection the rows need at least 4 bytes per pixel: a 1-byte layout is raised to
  // 4, an 8-byte layout stays at 8. Buffers must be sized with this, not with bytes_per_pixel
  // alone.
  return image.edit_target == edit_target_layer ? image.bytes_per_pixel : std::max(image.bytes_per_pixel, 4);
}

void refuse_color_mode() { message(tr("This tool cannot be used with this image color mode.")); }
