// The Layer properties dialog (see layer_properties.h).
#include "layers/stack/layer_properties.h"

#include <algorithm>

#include "app/run/main_loop.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/blend_codes.h"
#include "image/records/images.h"
#include "layers/stack/blend_list.h"
#include "layers/stack/layer_dialog.h"
#include "layers/stack/layer_stack.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/compositor/render_state.h"

// Edits one layer live through a dialog. Opening it copies the current layer into the properties_
// globals, which the controls change in place, and keeps a snapshot in opening. Painting the
// preview writes changed values into the layer and asks for a re-render when its look differs from
// rendered_look; closing writes once more and compares with the snapshot. Image and layer are
// looked up by number on each paint and on closing, so if the layer is not found the work ends
// early.
int32_t properties_image = 0, properties_layer = 0;
string255 properties_name;
int32_t properties_x = 0, properties_y = 0, properties_opacity = 100, properties_blend = 1;
int32_t properties_window = 0;

namespace {

constexpr int32_t dialog_width = 322, dialog_height = 190;
constexpr int32_t label_right = 8;
constexpr int32_t default_button = 1;
constexpr int32_t preview_rows_per_step = 256;

// The layer as the dialog opened on it, and which values the user has changed since (written into
// the layer from then on, also when they come back to where they started).
struct topening {
  string255 name;
  // Opacity is the percentage the dialog shows; transparency is the layer's own value, which
  // closing compares, since a percentage may not convert back to exactly the same number.
  int32_t x, y, opacity, blend, transparency, visible, mask_enabled;
  bool x_changed, y_changed, opacity_changed, blend_changed;
};
topening opening;

// The layer's look as last handed to the renderer.
struct tlook {
  int32_t x, y, transparency, blend, visible, mask_enabled;
  bool operator==(const tlook&) const = default;
};
tlook rendered_look;

tlook look_of(const tlayerrecord& l) { return {l.x, l.y, l.transparency, l.blend_mode, l.visible, l.mask_enabled}; }

tlayerrecord* edited_layer() { return image_layer(properties_image, properties_layer); }

// The dialog's values that differ from the opening (or did once) go into the layer.
void write_changed_values(tlayerrecord& l) {
  // The flags only turn on while the dialog is open. With opacity opened at 80, dragged to 50 and
  // back to 80, a plain comparison would see no difference and leave the layer at the value for
  // 50.
  opening.x_changed |= properties_x != opening.x;
  opening.y_changed |= properties_y != opening.y;
  opening.opacity_changed |= properties_opacity != opening.opacity;
  opening.blend_changed |= properties_blend != opening.blend;
  if (opening.x_changed) l.x = properties_x;
  if (opening.y_changed) l.y = properties_y;
  if (opening.opacity_changed) l.transparency = percent_to_transparency(properties_opacity);
  if (opening.blend_changed) l.blend_mode = properties_blend;
}

}  // namespace

void layer_properties() {
  const timagerecord* r = image_record(current_image);
  tlayerrecord* l = current_layer_of(current_image);
  // current_layer_of returns null when the image has no record, so r needs no test of its own.
  // Leaving when bring_forward succeeds keeps the open dialog's values from being overwritten
  // below.
  if (!l || bring_forward(properties_window)) return;
  properties_image = current_image;
  properties_layer = r->current_layer;
  properties_name = l->name;
  properties_x = l->x;
  properties_y = l->y;
  properties_blend = l->blend_mode;
  properties_opacity = transparency_to_percent(l->transparency);
  opening = {l->name,          l->x,    l->y,           properties_opacity, l->blend_mode, l->transparency,
             l->visible,       l->mask_enabled, false, false, false, false};
  // Starting from the layer's present look means that a first paint with nothing changed asks for
  // no render.
  rendered_look = look_of(*l);
  const bool frame = r->animation != 0;
  translate_blendmode_list();

  properties_window = open_layer_dialog(dialog_width, dialog_height, frame ? tr("Frame properties") : tr("Layer properties"),
                                        apply_layer_properties, 0);
  if (properties_window == 0) return;
  begin_objects();
  add_groupbox(5, 5, 310, 125, "");
  add_label(70, 20, tr("Name:"), text_color, label_right);
  add_edit(75, 16, 300, 33, &properties_name, ef_string);
  add_label(70, 40, tr("Relative X:"), text_color, label_right);
  // Slider and spin box share one variable. The range takes the layer just out of sight at both
  // ends: 100 wide in an image of 800, it covers columns -100 to -1 at the minimum and starts at
  // column 800, one past the last, at the maximum.
  add_int_slider(78, 172, 42, &properties_x, -l->width, r->width);
  add_int_spin(180, 36, 220, 53, &properties_x, -l->width, r->width, 0);
  add_label(70, 60, tr("Relative Y:"), text_color, label_right);
  add_int_slider(78, 172, 62, &properties_y, -l->height, r->height);
  add_int_spin(180, 56, 220, 73, &properties_y, -l->height, r->height, 0);
  add_label(70, 80, tr("Opacity:"), text_color, label_right);
  add_int_slider(78, 172, 82, &properties_opacity, 0, 100);
  add_int_spin(180, 76, 220, 93, &properties_opacity, 0, 100, 0);
  add_label(70, 100, tr("Layer type:"), text_color, label_right);
  if (frame) add_label(75, 100, tr("Normal"), text_color, of_greyed);
  else add_dropdown(75, 96, 220, 113, blendmode_list, &properties_blend);
  // Both checkboxes work on the layer record itself, so write_changed_values leaves them out and
  // look_of picks up their change.
  add_checkbox(25, 135, &l->visible, tr("Layer visible"), 0);
  add_checkbox(25, 150, &l->mask_enabled, tr("Mask visible"), l->has_mask ? 0 : of_greyed);
  add_paint_area(223, 36, 300, 113, layer_properties_preview);
  add_tip(223, 36, 300, 113, tr("Relative layer position preview"));
  add_button(240, -27, 310, -10, tr("OK"), apply_layer_properties, default_button);
  end_objects(properties_window);
  show_window(properties_window);
}

void layer_properties_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* r = image_record(properties_image);
  tlayerrecord* l = edited_layer();
  if (!l) return;
  draw_sunken_field(x1, y1, x2, y2);
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  // Image pixels per preview pixel. Subtracting 19 gives the width of the inner frame, 58 for this
  // dialog's 78-pixel area. An image 580 wide gives a factor of 10, so X = 100 puts the layer 10
  // pixels right of the frame's left edge.
  const float sx = static_cast<float>(r->width) / static_cast<float>(x2 - x1 - 19);
  const float sy = static_cast<float>(r->height) / static_cast<float>(y2 - y1 - 19);
  const int32_t left = x1 + 10 + round_int(properties_x / sx), top = y1 + 10 + round_int(properties_y / sy);
  const int32_t width = round_int(l->width / sx), height = round_int(l->height / sy);
  if (width > 0 && height > 0) fill_rect_clipped(left, top, left + width - 1, top + height - 1, desktop_color);
  pop_clip();
  draw_rectangle(x1 + 10, y1 + 10, x2 - 10, y2 - 10, text_color);

  write_changed_values(*l);
  const tlook now = look_of(*l);
  // A repaint that brings no new look stops here; otherwise each paint would start another render.
  if (now == rendered_look) return;
  rendered_look = now;
  invalidate_image_rect(properties_image, 0, 0, r->width - 1, r->height - 1, preview_rows_per_step);
}

void apply_layer_properties() {
  close_window(properties_window);
  timagerecord* r = image_record(properties_image);
  tlayerrecord* l = edited_layer();
  if (!l) return;
  // Takes in edits made since the last preview paint, before the comparison reads the layer.
  write_changed_values(*l);
  const bool changed = properties_name.view() != opening.name.view() || l->x != opening.x || l->y != opening.y ||
                       l->transparency != opening.transparency || l->blend_mode != opening.blend ||
                       l->visible != opening.visible || l->mask_enabled != opening.mask_enabled;
  l->name = properties_name;
  set_layers_changed();
  if (!changed) return;
  r->modified = -1;
  stamp_image_change(*r);
  // Only a look the preview has not already passed on needs a render; a rename alone marks the
  // image modified without one.
  if (!(look_of(*l) == rendered_look))
    invalidate_image_rect(properties_image, 0, 0, r->width - 1, r->height - 1, preview_rows_per_step);
}
