// The window of an image just opened: colour management, the display composite, the web defaults of
// its slices, its live effects, the first render, the zoom that fits, the placement (cascaded after
// a multiple selection) and the window itself (see open_internal.h).
#include <algorithm>
#include <cstring>
#include <string>

#include "app/config/settings_services.h"
#include "app/run/main_loop.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/arrange.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "liveeffects/liveeffects.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/text_numbers.h"
#include "plugins/files/file_hooks.h"
#include "plugins/files/image_slot.h"
#include "plugins/files/open_internal.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/plugin_tables.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_zoom.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

constexpr int32_t slice_text_count = 6;
constexpr int32_t no_transparent_index = 0xFFFF;

// A slice read from a file without its settings gets the web tools' current defaults.
void give_slice_web_defaults(int32_t image, int32_t n) {
  tslicerecord& s = image_table[image].slices[n - 1];
  s.text_count = slice_text_count;
  mem_alloc(s.texts, int64_t(slice_text_count) * int64_t(sizeof(string255)));
  std::memset(static_cast<void*>(s.texts), 0, sizeof(string255) * slice_text_count);
  s.texts[0] = "slice" + std::to_string(n);
  s.output_format = web_format;
  s.dither_method = web_dither;
  s.palette_choice = web_palette;
  s.transparency_method = web_transparency;
  s.dither_amount = web_dither_amount_ptr ? *web_dither_amount_ptr : 100;
  s.matte_color = (web_matte.red & 255) << 16 | (web_matte.green & 255) << 8 | (web_matte.blue & 255);
  s.color_count = text_to_int(web_colors.view());
  s.transparent_index = no_transparent_index;
  call_hook(set_slice_filename_hook, image, n, web_format);
  if (web_format >= 1 && web_format <= int32_t(web_formats.size())) {
    const twebformatrecord& w = web_formats[size_t(web_format - 1)];
    if (w.options && w.option_count > 0) {
      copy_option_items(w.options, w.option_count, s.options);
      s.option_count = std::min(w.option_count, option_copy_slots);
    }
  }
}

// The live effects a reader filed get their procedures of this run and are prepared over the image.
void set_up_live_effects(int32_t image) {
  timagerecord& r = image_table[image];
  for (int32_t l = 1; l <= r.layer_count; ++l) {
    for (int32_t e = 1; e <= r.layers[l - 1].effect_count && r.layers[l - 1].effects; ++e) {
      install_liveeffect(image, l, e, r.layers[l - 1].effects[e - 1].kind);
      const teffectrecord& fx = r.layers[l - 1].effects[e - 1];
      if (fx.prepare) fx.prepare(image, l, e, 0, 0, r.width - 1, r.height - 1);
    }
  }
}

// The outer rectangle of the window: placed freely, or at the cascade position inside the area
// of a multiple selection.
void place_image_window(topencall& call, int32_t width, int32_t height, int32_t& x1, int32_t& y1, int32_t& x2,
                        int32_t& y2) {
  if (!call.multi) {
    place_window(width, height, x1, y1, x2, y2, tplacefit::inside_free_area);
    cascade_new_window(x1, y1, x2, y2);
    return;
  }
  x1 = call.cascade_x;
  y1 = call.cascade_y;
  x2 = std::min(x1 + width - 1, call.area_x2);
  y2 = std::min(y1 + height - 1, call.area_y2);
  keep_on_desktop(x1, y1, x2, y2);
  call.cascade_x += cascade_step;
  call.cascade_y += cascade_step;
}

}  // namespace

bool show_new_image_window(topencall& call, int32_t image) {
  timagerecord& r = image_table[image];
  invalidate_image(image);
  waitwhilerender(image);
  r.zoom = zoom_fittoscreen(image);
  int32_t width = 0, height = 0;
  image_viewsize(image, width, height);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_image_window(call, width, height, x1, y1, x2, y2);
  const tbordersizes& b = window_border_sizes;
  const int32_t window = create_window(x1 + b.left, y1 + b.top, x2 - b.right, y2 - b.bottom, "", image_window_flags());
  if (!window) return false;
  r.window = window;
  set_image_window_procs(window, image);
  if (r.animation) window_table[window].doc_kind = 2;
  begin_objects();
  add_image_window_objects(image);
  end_objects(window);
  if (call.redraw) show_window(window);
  return true;
}

bool build_image_window(topencall& call, int32_t image) {
  timagerecord& r = image_table[image];
  const bool embedded = r.embedded_profile && r.profile_name;
  call_hook(image_mgmt_apply_hook, image, embedded ? r.profile_name->view() : std::string_view());
  if (!r.display_composite) vbuffer_alloc(r.display_composite, int64_t(r.width) * 4 * r.height, r.width * 4);
  layers_changed = -1;
  for (int32_t n = 1; n <= r.slice_count && r.slices; ++n)
    if (!r.slices[n - 1].texts) give_slice_web_defaults(image, n);
  set_up_live_effects(image);
  if (show_new_image_window(call, image)) return true;
  release_image_slot(image);
  return false;
}
