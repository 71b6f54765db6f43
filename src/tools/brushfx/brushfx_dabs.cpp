// The brush-effect dab selector, the generic dab's frame and the shape tools' preparation (see
// brushfx_dabs.h).
#include "tools/brushfx/brushfx_dabs.h"

#include <algorithm>
#include <cstring>

#include "app/config/active_colors.h"
#include "app/config/settings_tools.h"
#include "app/resources/brushes.h"
#include "app/ui/message.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "liveeffects/effect_planes.h"
#include "os/memory.h"
#include "os/translation.h"
#include "plugins/host/plugin_tables.h"
#include "tools/brushfx/brushfx_internal.h"
#include "tools/brushfx/brushfx_library.h"
#include "tools/paint/brushfx_kinds.h"
#include "tools/paint/color_sources.h"
#include "tools/paint/dab_engine.h"
#include "tools/paint/tool_refusal.h"

// Paints brush-effect dabs row by row. The selector picks the dab procedure of the current kind
// and prepares its buffers; the generic dab then loads each stamp row with a margin at both sides,
// passes it to the smear, a built-in effect or the loaded library, and has it written back. The
// rows, the smear buffer and the last dab position are shared by the whole stroke, so one dab must
// end before the next begins. A shape tool calls prepare_brush_apply before its stroke and
// finish_brush_apply after it.
int32_t brushfx_kernel_taps = 0;

namespace {

constexpr int32_t smear_cell_bytes = 16;
// Cells of the smear buffer: enough for the largest ordinary brush, or the stamp when larger.
int64_t smear_cells = 0;
// The spacing the shape tools' stroke started with (kind 8 sets it to 0 while it paints).
int32_t saved_spacing = 0;

// The two rows besides the dab row: the row above, the previous dab's row or a source row, and
// the row below. As large as the shared row buffer.
uint8_t second_row[256000];
uint8_t third_row[256000];

// The working colour of the dab; false when a stopping gradient ramp has run out.
bool working_colour(uint8_t* w) {
  for (int32_t k = 0; k < 3; ++k) w[k] = foreground_color.rgb.bytes[k];
  w[3] = 0;
  if (paint_mode != paint_mode_gradient) return true;
  std::memcpy(w, gradient_ramp[std::clamp(ramp_position, 0, gradient_ramp_capacity - 1)], 3);
  // The ramp advances here, after the colour is taken, so this function must run just once per
  // dab.
  return gradient_ramp_step();
}

// One row handed to the library, pixel by pixel; coverage 0 and 1 are left alone.
void library_row(const tfxrow& f) {
  const tbrushfxrecord* kind = current_brushfx_kind();
  if (!brushfx_library || !brushfx_command || !kind || f.bpp != 4) return;
  for (int32_t c = 1; c <= f.w; ++c) {
    const int32_t k = f.stamp[c - 1];
    if (k <= 1) continue;
    // Row position 0 is the left margin pixel, so stamp column c - 1 belongs to row position c.
    uint8_t* p = f.row + int64_t{c} * 4;
    std::memcpy(&brushfx_pixel.pixel, p, 4);
    brushfx_pixel.coverage = static_cast<uint8_t>(k);
    brushfx_pixel.x = f.x_left + c;
    brushfx_pixel.y = f.iy;
    brushfx_pixel.column = c - 1;
    brushfx_pixel.row = f.r;
    brushfx_command(brushfx_command_pixel, kind->item, &brushfx_pixel);
    std::memcpy(p, &brushfx_pixel.pixel, 4);
  }
}

}  // namespace

void brushfx_dabselect(tdabproc& dab) {
  dab = nullptr;
  const tbrushfxrecord* kind = current_brushfx_kind();
  tstamp st;
  tdabtarget d;
  if (!kind || !active_stamp(st) || !dab_target(stroke_image, d)) return;
  if (!kind->library_file.empty() && !four_byte_rows(d)) {
    refuse_tool("Selected BrushFX cannot be used with this image color mode.", true);
    return;
  }
  if (current_brushfx == brushfx_blur_kind || current_brushfx == brushfx_unsharp_kind) {
    if (brushfx_kernel) mem_free(brushfx_kernel);
    brushfx_kernel = gaussian_table_float(brushfx_blur_radius, brushfx_kernel_taps);
    if (!brushfx_kernel) return;
    dab = current_brushfx == brushfx_blur_kind ? dab_brushfx_blur : dab_brushfx_unsharp;
    return;
  }
  if (current_brushfx == brushfx_smear_kind) {
    if (brushfx_smear_buffer) mem_free(brushfx_smear_buffer);
    // Kept for the size check in brushfx_dab. With brush_max_size 100 and a 300 x 50 stamp, the
    // larger of 10000 and 15000 cells is taken, which makes 240000 bytes.
    smear_cells = std::max(int64_t{brush_max_size} * brush_max_size, int64_t{st.width} * st.height);
    mem_alloc(brushfx_smear_buffer, smear_cells * smear_cell_bytes);
  }
  if (current_brushfx == brushfx_texturize_kind || current_brushfx == brushfx_pattern_kind) {
    const uint8_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    active_pattern_pixels(pixels, w, h);
  }
  dab = brushfx_dab;
}

void brushfx_dab(int32_t x, int32_t y) {
  // A repeated position is dropped, so a pointer at rest does not apply the effect again.
  if (x == last_dab_x && y == last_dab_y) return;
  tstamp st;
  tfxrow f{};
  if (!active_stamp(st) || st.colour || !dab_target(stroke_image, f.target)) return;
  f.kind = current_brushfx;
  f.image = stroke_image;
  f.layer = image_table[stroke_image].current_layer;
  f.bpp = f.target.layout.bytes_per_pixel;
  f.x = x;
  f.y = y;
  f.w = st.width;
  f.h = st.height;
  f.hw = st.width >> 1;
  f.hh = st.height >> 1;
  f.x_left = x - f.hw - 1;
  // A stamp 5 wide has hw 2 and span 7: positions 1 to 5 lie under the stamp, while 0 and 6 give
  // the effects their side neighbours. An even width leaves one more spare position on the right.
  f.span = 2 * f.hw + 3;
  if (int64_t{f.span} * f.bpp > int64_t(sizeof second_row)) return;
  const bool smear = f.kind == brushfx_smear_kind;
  if (smear && (!brushfx_smear_buffer || int64_t{f.w} * f.h > smear_cells)) return;
  brushfx_pixel.last_dab_x = last_dab_x;
  brushfx_pixel.last_dab_y = last_dab_y;
  brushfx_pixel.width = f.w;
  brushfx_pixel.height = f.h;
  // Comes after the checks above, so a dab they reject uses up no step of the gradient ramp.
  if (!working_colour(f.working)) return;
  for (int32_t k = 0; k < 3; ++k) f.foreground[k] = foreground_color.rgb.bytes[k];
  f.row = thread_row_buffer();
  f.above = second_row;
  f.below = third_row;
  // Uses f.row as scratch and must see the box before this dab changes it, hence its place ahead
  // of the row loop.
  if (f.kind == 28) brushfx_box_average(f);

  const bool builtin = brushfx_builtin(f.kind);
  const bool inert = f.kind >= brushfx_inert_first && f.kind <= brushfx_inert_last;
  for (f.r = 0; f.r < f.h; ++f.r) {
    f.iy = y - f.hh + f.r;
    f.stamp = st.pixels + int64_t{f.r} * f.w;
    // Set again for each row because kind 29 clears it; the smear holds its rows back until the
    // last one is done.
    f.write_back = !smear;
    layer_get_row(f.image, f.layer, f.x_left, f.iy, f.x_left + f.span - 1, f.row);
    if (smear) smear_row(f, brushfx_smear_buffer);
    else if (builtin) brushfx_row_effect(f);
    else if (!inert) library_row(f);
    if (f.write_back) layer_put_row(f.image, f.layer, f.x_left, f.iy, f.x_left + f.span - 1, f.row);
  }
  if (smear) smear_write_back(f, brushfx_smear_buffer);
  // Must stay after the loop, since smear_row takes its source pixels from the previous dab's
  // position.
  last_dab_x = x;
  last_dab_y = y;
  count_dab();
}

bool prepare_brush_apply(int32_t draw_mode) {
  if (brush_count == 0) {
    message(tr("There are no brushes installed."));
    return false;
  }
  if (draw_mode == 3) {
    const tbrushfxrecord* kind = current_brushfx_kind();
    if (current_brushfx == 0 || !kind) {
      message(tr("First you must select Brush FX type by clicking on its icon."));
      return false;
    }
    loadbrush_dll(kind->library_file.view());
    // A kind without a library file leaves brushfx_library at 0 and is no failure. For a real
    // failure loadbrush_dll has already shown the message.
    if (!kind->library_file.empty() && !brushfx_library) return false;
  }
  // finish_brush_apply puts this value back, so it may only follow a call that returned true.
  saved_spacing = brush_spacing;
  selection_mix_shift = 3;
  return true;
}

void finish_brush_apply() {
  freebrush_dll();
  if (brushfx_smear_buffer) mem_free(brushfx_smear_buffer);
  if (brushfx_kernel) mem_free(brushfx_kernel);
  if (brushfx_work_buffer) mem_free(brushfx_work_buffer);
  brushfx_work_size = 0;
  brushfx_kernel_taps = 0;
  brush_spacing = saved_spacing;
  selection_mix_shift = 1;
}
