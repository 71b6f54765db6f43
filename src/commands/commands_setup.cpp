// The image commands' set-up (see commands_setup.h).
#include "commands/commands_setup.h"

#include "app/run/main_loop_hooks.h"
#include "commands/animation.h"
#include "commands/commands_defaults.h"
#include "commands/fillwith.h"
#include "commands/image_size.h"
#include "commands/layer_cutnpaste.h"
#include "commands/newimage.h"
#include "commands/rotate90.h"
#include "image/undo/undo_hooks.h"
#include "image/records/image_settings.h"
#include "layers/stack/layers_hooks.h"
#include "render/canvas/image_window_hooks.h"

namespace {

// Connects the image commands to the rest of the program: commands_setup gives settings their
// start values and stores function addresses in hooks, through which other units call the
// commands. This function is one of those hook targets. It always takes the size, while a content
// of 0 or an empty name leaves the current field as it was.
void set_newimage_fields(int32_t width, int32_t height, int32_t content, std::string_view name) {
  newimage_width = width;
  newimage_height = height;
  if (content != 0) newimage_content = content;
  if (!name.empty()) newimage_name = name;
}

}  // namespace

void commands_setup() {
  newimage_dpi = 72;
  newimage_content = 2;
  newimage_model = 2;
  // The addresses are stored, not the numbers, so a reader going through them sees the size as it
  // is at that moment.
  newimage_width_ptr = &newimage_width;
  newimage_height_ptr = &newimage_height;
  layer_cutnpaste_hook = layer_cutnpaste;
  set_newimage_fields_hook = set_newimage_fields;
  commands_defaults();
  animation_defaults();
  firstframe_hook = firstframe;
  lastframe_hook = lastframe;
  previousframe_hook = previousframe;
  nextframe_hook = nextframe;
  make_animation_preview_hook = make_animation_preview;
  image_rotate_left_hook = image_rotate_left;
  image_rotate_right_hook = image_rotate_right;
  fillimagewith_hook = fillimagewith;
  image_size_hook = image_size;
  apply_fillwith_hook = apply_fillwith;
}
