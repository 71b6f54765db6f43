// The canvas's size label and ruler numbers (see canvas_labels.h).
#include "render/canvas/canvas_labels.h"

#include <cstdio>
#include <string>

#include "app/config/settings_render.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "render/canvas/view_settings.h"

namespace {

// The measuring unit of the rulers, when it is one the units library knows.
bool ruler_unit(shortstr<2>& sign, float& factor) {
  if (ruler_units <= 1) return false;
  return call_hook_or(false, unit_info_hook, ruler_units, sign, factor);
}

std::string one_decimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Pixels to the unit at a resolution in dots per inch; 0 without a resolution.
double to_unit(int32_t pixels, float factor, float resolution) {
  if (resolution == 0.0f) return 0.0;
  return static_cast<double>(static_cast<float>(pixels) * factor / resolution);
}

}  // namespace

string63 canvas_size_label(const timagerecord& image) {
  if (image.color_model == color_model_hdr) return {};
  shortstr<2> sign;
  float factor = 0;
  if (!ruler_unit(sign, factor))
    return string63(std::to_string(image.width) + "x" + std::to_string(image.height) + "px");
  const float x_resolution = image.horizontal_resolution;
  const float y_resolution = image.vertical_resolution != 0.0f ? image.vertical_resolution : x_resolution;
  const double w = to_unit(image.width, factor, x_resolution);
  const double h = x_resolution == 0.0f ? 0.0 : to_unit(image.height, factor, y_resolution);
  return string63(one_decimal(w) + "x" + one_decimal(h) + sign.str());
}

string15 ruler_label(const timagerecord& image, int32_t value, bool vertical) {
  shortstr<2> sign;
  float factor = 0;
  if (!ruler_unit(sign, factor)) return string15(std::to_string(value));
  return string15(one_decimal(to_unit(value, factor, vertical ? image.vertical_resolution
                                                              : image.horizontal_resolution)));
}
