// Duplicate image (see duplicate_image.h).
#include "commands/duplicate_image.h"

#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "layers/stack/layer_commands.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "os/utf8.h"
#include "render/canvas/canvas_paint.h"
#include "render/canvas/image_window.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// Makes the copy in a fresh image and window, then swaps what that image was created with for the
// source's content. The order matters: the layout is taken over first, so that the layers arrive
// in an image that already has their depth and channels, then come the selection and the web
// objects, and the first render runs last. The helpers work on the copy's record in image_table
// and only read the source.
constexpr size_t duplicate_name_room = 63;

// The copy starts without layers, in the source's layout; the composites of the white page it was
// made with go, so that the first render makes them in the new layout.
void duplicate_take_layout(int32_t copy, const timagerecord& source) {
  timagerecord& r = image_table[copy];
  // Counting down keeps the numbers still to be freed valid even if the list closes up behind each
  // freed layer.
  for (int32_t n = r.layer_count; n >= 1; --n) free_layer(copy, n);
  tvbufferlock g;
  free_composites(copy);
  mem_free(r.layers);
  r.layer_count = 0;
  r.current_layer = 0;
  // new_image_window was told only the size, the colour model and the dpi, so depth and spare
  // channels come from here.
  r.channels = source.channels;
  r.bytes_per_channel = source.bytes_per_channel;
  r.spare_channels = source.spare_channels;
  r.bytes_per_pixel = source.bytes_per_pixel;
}

void duplicate_selection(int32_t copy, const timagerecord& source) {
  if (!source.has_selection) return;
  timagerecord& r = image_table[copy];
  vbuffer_free(r.selection_mask);
  r.selection_mask = vbuffer_clone(source.selection_mask);
  // The flag follows the clone: if no mask buffer could be made, the copy has no selection rather
  // than a flag without a mask.
  r.has_selection = r.selection_mask ? -1 : 0;
  r.selection_x = source.selection_x;
  r.selection_y = source.selection_y;
  r.selection_width = source.selection_width;
  r.selection_height = source.selection_height;
}

void duplicate_web_objects(int32_t copy, int32_t image, const timagerecord& source) {
  timagerecord& r = image_table[copy];
  vbuffer_free(r.web_view_buffer);
  vbuffer_free(r.web_data_buffer);
  r.web_view_buffer = vbuffer_clone(source.web_view_buffer);
  r.web_data_buffer = vbuffer_clone(source.web_data_buffer);
  r.web_views = source.web_views;
  // This flag lives in a table beside the records, which is why the function needs both image
  // numbers and not just the source record.
  web_output_flag[copy] = web_output_flag[image];
  free_map_list(r.maps, r.map_count);
  r.maps = copy_map_list(source.maps, source.map_count);
  // The count is taken only with a list, so a copy that came back null leaves 0 entries and not a
  // count over nothing.
  r.map_count = r.maps ? source.map_count : 0;
  free_slice_list(r.slices, r.slice_count);
  r.slices = copy_slice_list(source.slices, source.slice_count);
  r.slice_count = r.slices ? source.slice_count : 0;
}

}  // namespace

// Only the last point counts: "a.b.png" gives "a.b copy.png". The cut comes after the joining, so
// " copy" and the extension count towards the 63 bytes.
std::string duplicate_name(std::string_view name) {
  const size_t point = name.rfind('.');
  std::string copy = point == std::string_view::npos
                         ? std::string(name) + " copy"
                         : std::string(name.substr(0, point)) + " copy" + std::string(name.substr(point));
  return std::string(utf8_prefix(copy, duplicate_name_room));
}

void duplicateimage(int32_t image) {
  const timagerecord* source = image_record(image);
  if (!source) return;
  const float dpi = static_cast<float>(round_int(source->horizontal_resolution));
  const int32_t copy = new_image_window(source->width, source->height, source->color_model, dpi);
  // Nothing has been changed yet at this point, so giving up needs no clean-up.
  if (copy == 0) return;
  timagerecord& r = image_table[copy];
  r.name = duplicate_name(source->name.view());
  // The horizontal resolution, rounded to a whole number, serves both axes: 71.9 by 80 becomes 72
  // by 72.
  r.horizontal_resolution = r.vertical_resolution = dpi;
  r.hotspot_x = source->hotspot_x;
  r.hotspot_y = source->hotspot_y;
  duplicate_take_layout(copy, *source);
  for (int32_t n = 1; n <= source->layer_count; ++n) duplicatelayer_newdoc(image, n, copy, false);
  duplicate_selection(copy, *source);
  duplicate_web_objects(copy, image, *source);
  r.modified = -1;
  if (window_in_use(r.window)) window_table[r.window].minimized = 0;
  invalidate_image(copy);
  waitwhilerender(copy);
}
