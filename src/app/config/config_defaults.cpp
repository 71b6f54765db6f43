// Start values of the settings that the configuration file does not supply. They are given just
// before the file's keys are read, so a value given here to a key of the file has no effect; the
// options here are the ones the file never holds.
#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/config/settings_layers.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "image/records/blend_codes.h"
#include "os/fastmove.h"

void settings_defaults() {
  move_hook = fast_move;

  tool_opacity = 100;
  brush_pressure = 100;
  paint_mode = 1;
  tool_blend = blend_normal;
  line_width = 5;
  clone_all_layers = -1;
  selection_mode = 1;
  show_guides = -1;
  show_maps = -1;
  snap_to_guides = -1;
  snap_to_slices = -1;
  edit_brush_hardness = 255;
  brush_preview_scale_label = -1;

  brushfx_blur_radius = 20;
  brushfx_sharpen_amount = 26;
  brushfx_dodge_amount = 50;
  brushfx_burn_amount = 50;
  text_antialias = 3;
  text_preview_antialias = -1;
  text_alignment = 1;

  path_combine_mode = 1;
  sample_size = 1;
  note_author = "Gavro Atelier";
  note_color[0] = note_color[1] = note_color[2] = 240;
}
