// The double-precision Lab transform (see lab_float_transform.h).
#include "color/lab_float_transform.h"


#include "app/config/active_colors.h"
#include "color/color_engine.h"
#include "color/color_formats.h"
#include "color/lcms_binding.h"

void* lab_float_transform = nullptr;

void init_lab_float_transform() {
  if (!color_management_loaded) return;
  if (!lab_profile) lab_profile = lcms_functions.cmsCreateLab2Profile(nullptr);
  if (!srgb_profile) srgb_profile = lcms_functions.cmsCreate_sRGBProfile();
  if (!lab_float_transform)
    lab_float_transform = lcms_functions.cmsCreateTransform(lab_profile, lab_double_format(), srgb_profile, rgb_double_format(),
                                             INTENT_RELATIVE_COLORIMETRIC, 0);
}

void free_lab_float_transform() {
  if (lab_float_transform) lcms_functions.cmsDeleteTransform(lab_float_transform);
  lab_float_transform = nullptr;
}
