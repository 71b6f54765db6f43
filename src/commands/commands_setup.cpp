// The image commands' set-up (see commands_setup.h).
#include "commands/commands_setup.h"

#include "commands/layer_cutnpaste.h"
#include "commands/newimage.h"
#include "image/records/image_settings.h"
#include "layers/layers_hooks.h"

void commands_setup() {
  newimage_dpi = 72;
  newimage_content = 2;
  newimage_model = 2;
  newimage_width_ptr = &newimage_width;
  newimage_height_ptr = &newimage_height;
  layer_cutnpaste_hook = layer_cutnpaste;
}
