// Fill with: the fill itself and what the Edit menu and the keys call (see fillwith.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_tools.h"
#include "app/resources/patterns.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "commands/commands_defaults.h"
#include "commands/fillwith.h"
#include "gui/dialogs/color_chooser.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "liveeffects/liveeffects.h"
#include "os/hooks.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "tools/paint/paint_over.h"
#include "tools/paint/paint_state.h"
#include "tools/paint/tool_refusal.h"
#include "tools/shapes/fills.h"
#include "tools/shapes/shape_paint.h"

int32_t fillwith_image = 0, fillwith_layer = 0, fillwith_preserve = 0;

namespace {

// Red, green and blue of the fixed kinds 7..17.
constexpr uint8_t fillwith_fixed_colors[][3] = {{0, 0, 0},     {63, 63, 63},  {127, 127, 127}, {191, 191, 191},
                                                {255, 255, 255}, {255, 0, 0},  {255, 255, 0},   {0, 255, 0},
                                                {0, 255, 255},   {0, 0, 255},  {255, 0, 255}};

bool fillwith_rgb8(const timagerecord& r) { return r.color_model == color_model_rgb && r.bytes_per_channel == 1; }

// The fill colour as a pixel of the target's rows with transparency 0: the rows of 8-bit RGB
// images and the grey rows of a mask or the selection take red, green and blue; the other layouts
// the active colour in the image's own model and depth.
void fillwith_colour(const timagerecord& r, const tdabtarget& target, int32_t kind, uint8_t colour[16]) {
  std::memset(colour, 0, 16);
  auto rgb = [&](uint8_t red, uint8_t green, uint8_t blue) {
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
  };
  if (kind == fillwith_foreground || kind == fillwith_background) {
    const tactivecolor& c = kind == fillwith_foreground ? foreground_color : background_color;
    if (target.grey_rows || fillwith_rgb8(r)) return rgb(c.rgb.bytes[0], c.rgb.bytes[1], c.rgb.bytes[2]);
    tcolorvalue v{};
    get_active_color(kind, r.color_model, r.bytes_per_channel, v);
    std::memcpy(colour, v.bytes, 16);
    // The transparency byte (and the high byte of its 16-bit slot) is 0: the colour is opaque.
    const int32_t t = target.layout.transparency_offset;
    colour[t] = 0;
    if (target.layout.bytes_per_channel == 2) colour[t + 1] = 0;
    return;
  }
  if (kind == fillwith_custom) {
    const uint8_t* f = foreground_color.rgb.bytes;
    const int32_t picked = call_hook_or(f[0] << 16 | f[1] << 8 | f[2], pick_custom_color_hook, f[0], f[1], f[2]);
    return rgb(static_cast<uint8_t>(picked >> 16), static_cast<uint8_t>(picked >> 8), static_cast<uint8_t>(picked));
  }
  if (kind >= fillwith_first_fixed && kind <= fillwith_last_fixed) {
    const uint8_t* c = fillwith_fixed_colors[kind - fillwith_first_fixed];
    rgb(c[0], c[1], c[2]);
  }
}

// The area: the selected pixels, else the layer's content. False when nothing is selected.
bool fillwith_area(const timagerecord& r, int32_t image, int32_t layer, int32_t& x1, int32_t& y1, int32_t& x2,
                   int32_t& y2) {
  if (r.has_selection)
    selection_tight_box(image, x1, y1, x2, y2);
  else
    layer_content_box(image, layer, x1, y1, x2, y2, false);
  return x1 <= x2 && y1 <= y2;
}

// The layer tool's paint mode is held at the plain colour while the fill paints through the shape
// fills, which would otherwise paint the pattern when the tools are set to it.
struct tplaincolourmode {
  int32_t saved = paint_mode;
  tplaincolourmode() { paint_mode = paint_mode_color; }
  ~tplaincolourmode() { paint_mode = saved; }
};

void fill_pattern_row(int32_t image, int32_t layer, const tdabtarget& target, const tpatternsource& pattern,
                      int32_t x1, int32_t y, int32_t x2, int32_t t, std::vector<uint8_t>& row) {
  const int32_t bpp = target.layout.bytes_per_pixel;
  layer_get_row(image, layer, x1, y, x2, row.data());
  uint8_t paint[16] = {};
  for (int32_t x = x1; x <= x2; ++x) {
    // Aligned to the box's left edge and to the image's top.
    pattern.pixel(x - x1, y, paint);
    paint_over(target, row.data() + int64_t{x - x1} * bpp, paint, t);
  }
  layer_put_row(image, layer, x1, y, x2, row.data());
}

// Transparency: with a selection each pixel loses as much opacity as the selection byte says (the
// row is then written as it is, the selection already applied); without one the whole box clears.
void fill_transparent_row(timagerecord& r, int32_t image, int32_t layer, const tdabtarget& target, int32_t x1,
                          int32_t y, int32_t x2, std::vector<uint8_t>& row, std::vector<uint8_t>& selection) {
  const int32_t bpp = target.layout.bytes_per_pixel, to = target.layout.transparency_offset;
  const int64_t count = int64_t{x2} - x1 + 1;
  if (!r.has_selection) {
    std::fill(row.begin(), row.begin() + count * bpp, uint8_t{0});
    for (int64_t i = 0; i < count; ++i) row[size_t(i * bpp + to)] = 255;
    layer_put_row(image, layer, x1, y, x2, row.data());
    return;
  }
  layer_get_row(image, layer, x1, y, x2, row.data());
  selection_get_row(image, x1, y, x2, selection.data());
  for (int64_t i = 0; i < count; ++i) {
    uint8_t& t = row[size_t(i * bpp + to)];
    t = static_cast<uint8_t>(std::min(255, t + selection[size_t(i)]));
  }
  const int32_t had = r.has_selection;
  r.has_selection = 0;
  layer_put_row(image, layer, x1, y, x2, row.data());
  r.has_selection = had;
}

// At 100 % with the pixels' own transparency kept: the colour bytes change, the rest stays.
void fill_keeping_row(int32_t image, int32_t layer, const tdabtarget& target, const uint8_t* colour, int32_t x1,
                      int32_t y, int32_t x2, std::vector<uint8_t>& row) {
  const int32_t bpp = target.layout.bytes_per_pixel;
  const size_t colour_bytes = size_t(target.layout.color_channels) * size_t(target.layout.bytes_per_channel);
  layer_get_row(image, layer, x1, y, x2, row.data());
  for (int64_t i = 0; i <= int64_t{x2} - x1; ++i) std::memcpy(row.data() + i * bpp, colour, colour_bytes);
  layer_put_row(image, layer, x1, y, x2, row.data());
}

// The fill of the settings as they stand, one history step; nothing for an image or layer that is
// gone, a negative edit target or an empty selection.
void fillwith_run() {
  const int32_t image = fillwith_image, layer = fillwith_layer, kind = fillwith_kind;
  timagerecord* r = image_record(image);
  if (!r || !image_layer(image, layer)) return;
  if (!fillwith_accepts(image, kind)) {
    message(tr(color_mode_refusal));
    return;
  }
  tdabtarget target;
  if (!dab_target(image, target)) return;
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  if (!fillwith_area(*r, image, layer, x1, y1, x2, y2)) return;
  uint8_t colour[16];
  fillwith_colour(*r, target, kind, colour);
  tpatternsource pattern;
  if (kind == fillwith_pattern && !pattern_source(pattern)) return;
  if (!undo_add_rect(image, layer, undo_kind_pixels, x1, y1, x2, y2, tr("fill"))) return;

  const int32_t opacity = std::clamp(fillwith_opacity, 0, 100);
  const int32_t t = percent_to_transparency(opacity);
  const int64_t count = int64_t{x2} - x1 + 1;
  std::vector<uint8_t> row(static_cast<size_t>(count * target.layout.bytes_per_pixel));
  std::vector<uint8_t> selection(static_cast<size_t>(count));
  tplaincolourmode plain;
  progress_begin(tr("Filling"));
  for (int32_t y = y1; y <= y2; ++y) {
    progress_step(y - y1 + 1, y2 - y1);
    if (kind == fillwith_pattern)
      fill_pattern_row(image, layer, target, pattern, x1, y, x2, t, row);
    else if (kind == fillwith_transparent)
      fill_transparent_row(*r, image, layer, target, x1, y, x2, row, selection);
    else if (opacity >= 100 && fillwith_preserve)
      fill_keeping_row(image, layer, target, colour, x1, y, x2, row);
    else
      layer_fill_rect(image, layer, x1, y, x2, y, colour, opacity);
  }
  progress_end();

  r->modified = -1;
  stamp_image_change(*r);
  layers_changed = -1;
  int32_t ex1 = x1, ey1 = y1, ex2 = x2, ey2 = y2;
  liveeffects_extent(image, layer, x1, y1, x2, y2, ex1, ey1, ex2, ey2);
  invalidate_image_rect(image, ex1, ey1, ex2, ey2, std::max(1, ey2 - ey1 + 1));
  waitwhilerender(image);
}

}  // namespace

bool fillwith_accepts(int32_t image, int32_t kind) {
  const timagerecord* r = image_record(image);
  tpixellayout layout{};
  if (!r || !pixel_layout(r->color_model, r->bytes_per_channel, layout)) return false;
  switch (kind) {
    case fillwith_foreground:
    case fillwith_background:
    case fillwith_transparent: return true;
    case fillwith_pattern: return fillwith_rgb8(*r) && pattern_count > 0;
    default: return fillwith_rgb8(*r) && (kind == fillwith_custom || (kind >= fillwith_first_fixed && kind <= fillwith_last_fixed));
  }
}

void fillimagewith(int32_t image, int32_t kind, bool preserve) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  fillwith_image = image;
  fillwith_layer = r->current_layer;
  fillwith_kind = kind;
  fillwith_opacity = 100;
  fillwith_preserve = preserve ? -1 : 0;
  if (kind == fillwith_custom && fillwith_accepts(image, kind)) return open_fillwith_dialog();
  fillwith_window = 0;
  fillwith_run();
}

void apply_fillwith(int32_t image, int32_t layer, int32_t kind, int32_t opacity) {
  fillwith_image = image;
  fillwith_layer = layer;
  fillwith_kind = kind;
  fillwith_opacity = opacity;
  fillwith_cancel();
  fillwith_run();
}

void fillwith_ok() {
  fillwith_cancel();
  fillwith_run();
}
