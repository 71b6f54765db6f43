// The double-precision Lab transform (see lab_float_transform.h).
#include "color/lab_float_transform.h"

#include "app/config/active_colors.h"
#include "color/fixed_transforms.h"

void init_lab_float_transform() {
  if (color_management_loaded) fixed_transform(transform_labdouble_to_rgbdouble);
}
