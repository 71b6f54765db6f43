// The brush-effect kinds as the stroke sees them (see brushfx_kinds.h).
#include "tools/paint/brushfx_kinds.h"

#include "app/config/settings_tools.h"
#include "image/records/blend_codes.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "plugins/host/plugin_tables.h"

const tbrushfxrecord* current_brushfx_kind() {
  // The table is read from entry 1, and both upper limits are tested so that a count above
  // max_brushfx cannot lead the index past it.
  if (current_brushfx < 1 || current_brushfx > brushfx_count || current_brushfx > max_brushfx) return nullptr;
  return brushfx_table[current_brushfx];
}

bool brushfx_supports(const tbrushfxrecord& kind, int32_t model, int32_t bytes_per_channel) {
  // Bits are gathered and then all demanded together: 16-bit CMYK needs 8 + 128 = 136, so a kind
  // with only 8 is turned down, while 8-bit RGB needs 0 and accepts every kind.
  uint32_t needed = 0;
  switch (model) {
    case color_model_lab: needed = 16; break;
    case color_model_cmyk: needed = 8; break;
    case color_model_gray: needed = 32; break;
    case color_model_hdr: needed = 64; break;
    default: break;
  }
  if (bytes_per_channel == 2) needed |= 128;
  return (kind.flags & needed) == needed;
}

void brushfx_blendlayer(int32_t image, int32_t layer) {
  tlayerrecord* l = image_layer(image, layer);
  if (!l) return;
  if (current_brushfx == brushfx_dodge_kind) {
    l->blend_mode = blend_colordodge;
    // An amount of 40 gives 255 - round(102) = 153.
    l->transparency = percent_to_transparency(brushfx_dodge_amount);
  } else if (current_brushfx == brushfx_burn_kind) {
    l->blend_mode = blend_colorburn;
    l->transparency = percent_to_transparency(brushfx_burn_amount);
  }
}
