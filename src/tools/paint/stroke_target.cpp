// The painting stroke's checks, its dab and its target (see stroke.h and stroke_internal.h).
#include <algorithm>
#include <string>

#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/resources/brushes.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "gui/dialogs/dialog_loop.h"
#include "image/memory/image_hooks.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "os/hooks.h"
#include "gui/windows/mouse.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "plugins/host/plugin_tables.h"
#include "tools/paint/animated_brush.h"
#include "tools/paint/brush_dabs.h"
#include "tools/paint/brushfx_kinds.h"
#include "tools/paint/clone_dabs.h"
#include "tools/paint/color_sources.h"
#include "tools/paint/eraser_dabs.h"
#include "tools/paint/paint_hooks.h"
#include "tools/paint/paint_over.h"
#include "tools/paint/stroke.h"
#include "tools/paint/stroke_internal.h"
#include "tools/paint/tool_refusal.h"

namespace {

// The source the tool's dabs paint with: the paint mode, or the full-colour brush's pixels.
int32_t dab_source(int32_t tool, const tstamp& st) {
  if (tool == tool_brush && st.colour) return source_full_color;
  return paint_mode;
}

bool pattern_source(int32_t source) {
  return source == paint_mode_pattern || source == paint_mode_pattern_color ||
         source == paint_mode_pattern_gradient;
}

// The sources other than "Color" have rules for rows of four 8-bit bytes only, and the pattern
// sources need a pattern: other cases are refused before anything changes.
bool sources_usable(const tstroke& s, const tstamp& st) {
  if (s.tool != tool_brush && s.tool != tool_airbrush && s.tool != tool_spray) return true;
  const int32_t source = dab_source(s.tool, st);
  tdabtarget d;
  if (!dab_target(s.image, d) || (source != paint_mode_color && !four_byte_rows(d))) {
    refuse_tool(color_mode_refusal);
    return false;
  }
  const uint8_t* pixels = nullptr;
  int32_t w = 0, h = 0;
  if (pattern_source(source) && !active_pattern_pixels(pixels, w, h)) {
    refuse_tool("There are no patterns installed.");
    return false;
  }
  return true;
}

// A layer of the image's size above the current one, made current: transparent white, with the
// brush pressure as its opacity when asked and the tool's blend mode when asked. False, with the
// memory message shown by the image unit and the layer taken out again, when its pixels cannot be
// had.
bool add_stroke_layer(tstroke& s, bool pressure_opacity, bool tool_blend_mode) {
  timagerecord& r = image_table[s.image];
  const int32_t below = r.current_layer;
  const int32_t n = add_layer(s.image, r.width, r.height, 255, 255, 255, 255);
  tlayerrecord* l = image_layer(s.image, n);
  if (!l || !l->pixels) {
    if (l) remove_layer_record(s.image, n);
    r.current_layer = below;
    wait_left_release();
    return false;
  }
  l->transparency = pressure_opacity ? percent_to_transparency(brush_pressure) : 0;
  if (tool_blend_mode) l->blend_mode = tool_blend;
  s.target_layer = n;
  s.merge = true;
  return true;
}

// The in-place stroke's history step over the whole image, recorded before the first dab.
bool record_whole_step(tstroke& s) {
  const timagerecord& r = image_table[s.image];
  s.target_layer = r.current_layer;
  s.merge = false;
  if (undo_add_rect(s.image, r.current_layer, undo_kind_pixels, 0, 0, r.width - 1, r.height - 1, s.description))
    return true;
  wait_left_release();
  return false;
}

// The stamp with "Clone all layers" on its own image reads a copy of the composite made before the
// stroke, so that it never clones its own paint.
bool freeze_composite(const tstroke& s) {
  if (s.tool != tool_stamp || clone_source_image != s.image || !clone_all_layers) return true;
  const timagerecord& r = image_table[s.image];
  const tlayerrecord* bottom = image_layer(s.image, 1);
  const tvbufferhandle source = r.native_composite ? r.native_composite : bottom ? bottom->pixels : 0;
  if (!source) return true;
  composite_read_override = vbuffer_clone(source);
  if (composite_read_override) return true;
  call_hook(memory_error_hook, vbuffer_table[source] ? vbuffer_table[source]->total_size : 0, 0);
  wait_left_release();
  return false;
}

bool eraser_target(tstroke& s) {
  timagerecord& r = image_table[s.image];
  const tlayerrecord& l = r.layers[r.current_layer - 1];
  const bool background =
      (!alt_down() && r.current_layer == 1) || r.animation || r.edit_target != edit_target_layer;
  if (background) {
    for (int32_t k = 0; k < 3; ++k) {
      stroke_color[k] = background_color.rgb.bytes[k];
      stroke_color_hdr[k] = color_float(background_color.hdr, k);
    }
    s.dab = dab_eraser;
    if (r.edit_target != edit_target_layer) return record_whole_step(s);
    return add_stroke_layer(s, !ignore_eraser_pressure, false);
  }
  if (l.locks & layer_lock_transparency) {
    refuse_tool("You cannot perform transparent erase on this;layer while it has locked transparency.", true);
    return false;
  }
  s.dab = dab_eraser_transparent;
  return record_whole_step(s);
}

bool brushfx_target(tstroke& s) {
  timagerecord& r = image_table[s.image];
  const tbrushfxrecord* kind = current_brushfx_kind();
  if (current_brushfx == 0 || !kind) return false;
  if (!brushfx_supports(*kind, r.color_model, r.bytes_per_channel)) {
    refuse_tool("Selected BrushFX cannot be used with this image color mode.", true);
    return false;
  }
  if (!kind->library_file.empty() && !call_hook_or(false, loadbrush_dll_hook, kind->library_file.view())) return false;
  if (r.edit_target == edit_target_layer && current_brushfx == brushfx_hot_wax_kind) return add_stroke_layer(s, false, false);
  if (r.edit_target == edit_target_layer && !(kind->flags & brushfx_direct_flag)) {
    if (!add_stroke_layer(s, true, true)) return false;
    brushfx_blendlayer(s.image, s.target_layer);
    return true;
  }
  return record_whole_step(s);
}

}  // namespace

std::string_view stroke_description(int32_t tool) {
  switch (tool) {
    case tool_stamp: return "clone";
    case tool_airbrush: return "airbrush";
    case tool_brush: return "brush";
    case tool_eraser: return "eraser";
    case tool_brushfx: return "brush FX";
    case tool_spray: return "spray";
    default: return {};
  }
}

bool current_layer_editable(int32_t image) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = r ? image_layer(image, r->current_layer) : nullptr;
  if (!l) return false;
  if (l->kind == layer_kind_set) return false;
  if (r->edit_target != edit_target_layer) return true;
  // A layer without pixels of its own (an adjustment) has nothing a stroke could merge into.
  return !(l->locks & layer_lock_pixels) && l->pixels != 0;
}

bool prepare_stroke(tstroke& s, int32_t x, int32_t y) {
  timagerecord& r = image_table[s.image];
  if (!current_layer_editable(s.image)) {
    refuse_tool(not_editable_refusal);
    return false;
  }
  clear_pen_samples();
  tstamp st;
  if (!active_stamp(st)) {
    refuse_tool("There are no brushes installed.");
    return false;
  }
  if (st.colour && s.tool != tool_brush) {
    refuse_tool("This tool cannot be used with a full color brush.");
    return false;
  }

  stroke_image = s.image;
  s.dab = nullptr;
  switch (s.tool) {
    case tool_brush: brush_dabselect(s.dab); break;
    case tool_airbrush: airbrush_dabselect(s.dab); break;
    case tool_spray: spray_dabselect(s.dab); break;
    case tool_stamp: assign_clonetool(s.dab); break;
    case tool_brushfx: call_hook(brushfx_dabselect_hook, s.dab); break;
    case tool_eraser: break;
    default: return false;
  }
  if ((s.tool != tool_eraser && !s.dab) || !sources_usable(s, st)) {
    release_stroke_buffers(s.tool);
    return false;
  }

  // The first stroke after a source was chosen fixes the offset that every later one keeps.
  if (clone_state == 1) {
    clone_offset_x = x - clone_source_x;
    clone_offset_y = y - clone_source_y;
    clone_state = 2;
  }
  s.description = stroke_description(s.tool);

  bool ready = false;
  if (s.tool == tool_eraser) {
    ready = eraser_target(s);
  } else if (s.tool == tool_brushfx) {
    ready = brushfx_target(s);
  } else if (freeze_composite(s)) {
    ready = r.edit_target == edit_target_layer ? add_stroke_layer(s, true, true) : record_whole_step(s);
  }
  if (!ready) {
    abandon_stroke(s);
    return false;
  }
  if (tbrushrecord* b = active_brush >= 1 && active_brush <= brush_count ? &brush_at(active_brush) : nullptr;
      b && b->animated)
    animbrush_install(s.dab);
  return true;
}

void release_stroke_buffers(int32_t tool) {
  if (brushfx_kernel) mem_free(brushfx_kernel);
  if (brushfx_smear_buffer) mem_free(brushfx_smear_buffer);
  if (brushfx_work_buffer) mem_free(brushfx_work_buffer);
  brushfx_work_size = 0;
  if (tool == tool_brushfx) call_hook(freebrush_dll_hook);
}

void abandon_stroke(tstroke& s) {
  if (s.merge && s.target_layer >= 2 && image_layer(s.image, s.target_layer)) {
    remove_layer_record(s.image, s.target_layer);
    image_table[s.image].current_layer = s.target_layer - 1;
  }
  s.merge = false;
  if (composite_read_override) vbuffer_free(composite_read_override);
  release_stroke_buffers(s.tool);
}
