// The menus' view of the current image (see menu_state.h).
#include "menu/menu_state.h"

#include "gui/windows/window_table.h"
#include "image/records/images.h"

// Answers the menus' questions about the current image and layer, giving false or 0 where the
// record or layer is missing, so builders can ask without testing for null first.
bool tmenuimage::selection() const { return record && record->has_selection; }
bool tmenuimage::layer_kind(int32_t kind) const { return layer && layer->kind == kind; }
bool tmenuimage::layer_mask() const { return layer && layer->has_mask; }
bool tmenuimage::animation() const { return record && record->animation; }
int32_t tmenuimage::layer_count() const { return record ? record->layer_count : 0; }
int32_t tmenuimage::current_layer() const { return record ? record->current_layer : 0; }

tmenuimage menu_image() {
  tmenuimage m;
  m.record = image_record(current_image);
  // Without a record the image number stays 0 too, so the three fields agree.
  if (!m.record) return m;
  m.image = current_image;
  m.layer = image_layer(current_image, m.record->current_layer);
  return m;
}

void image_window_centre(int32_t image, int32_t& x, int32_t& y) {
  x = y = 0;
  const timagerecord* r = image_record(image);
  if (!r || !window_in_use(r->window)) return;
  const tpixelrect client = object_area(r->window);
  // Both edges are inclusive: 10 to 19 is ten pixels wide and gives 15.
  x = client.x1 + (client.x2 - client.x1 + 1) / 2;
  y = client.y1 + (client.y2 - client.y1 + 1) / 2;
}
