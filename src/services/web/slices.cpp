// The slice list of an image (slices.h): adding with the web settings' defaults, removing,
// selecting, naming the output files, and the Image menu's Slice commands.
#include "services/web/slices.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/config/settings_render.h"
#include "app/config/settings_services.h"
#include "app/run/main_loop.h"
#include "gui/windows/redraw.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_store.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/translation.h"
#include "os/text_numbers.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/plugin_tables.h"
#include "render/canvas/image_window_hooks.h"
#include "services/web/web_edges.h"
#include "services/web/web_hooks.h"
#include "services/web/web_palettes.h"

// Keeps the slice list of an image as one array of records that own their texts, options and extra
// items, with slice numbers from 1 and 0 for no current slice. Settings travel both ways: a new
// slice copies the web settings, and selecting a slice writes its own back into them, so the next
// slice added takes after the last one selected. The menu commands record the undo step before
// they touch the list and call web_image_changed after it; adding and deleting only set the
// modified flag and leave undo and redrawing to their caller.
void (*web_tools_fit_hook)() = nullptr;
int32_t web_dither_amount = 100;

namespace {

constexpr int32_t slice_text_count = 6;

// Slice numbers start at 1, so slice 1 is slices[0]; a missing image, an empty list or a number
// out of range gives null, which callers use as their only check. The pointer is good only until
// the list is next resized, since that can move the array.
tslicerecord* slice_of(timagerecord* r, int32_t n) {
  if (!r || !r->slices || n < 1 || n > r->slice_count) return nullptr;
  return &r->slices[n - 1];
}

const twebformatrecord* web_format_entry(int32_t f) {
  if (f < 1 || f > static_cast<int32_t>(web_formats.size())) return nullptr;
  return &web_formats[static_cast<size_t>(f - 1)];
}

// The values of each option are freed before the array that holds their pointers. The record
// itself stays in the list, so the caller has to overwrite or drop it.
void release_slice(tslicerecord& s) {
  for (int32_t k = 0; s.options && k < s.option_count; ++k) mem_free(s.options[k].values);
  mem_free(s.options);
  mem_free(s.texts);
  mem_free(s.extra_items);
}

bool valid_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

}  // namespace

// The window is redrawn last, when the new stamp and layers_changed are already set. An image
// without a window still gets its flags.
void web_image_changed(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  r->modified = -1;
  stamp_image_change(*r);
  layers_changed = -1;
  if (r->window > 0) redraw_window(r->window);
}

// The first character of the extension list, the star, is dropped, and the rest is cut at the
// first comma, so "*.jpg,jpe,jpeg" gives ".jpg". Only the last dot of the image name starts its
// extension: "My photo.v2.png" with slice 3 and "*.gif" becomes "Myphoto.v2s3.gif".
std::string slice_file_name(std::string_view image_name, int32_t slice, std::string_view extensions) {
  std::string extension(extensions.empty() ? extensions : extensions.substr(1));
  extension = extension.substr(0, extension.find(','));
  const size_t dot = image_name.rfind('.');
  if (dot != std::string_view::npos) image_name = image_name.substr(0, dot);
  // The name becomes part of a path and of the page's HTML: only characters safe in both stay.
  std::string name;
  for (char c : image_name)
    if (valid_char(c)) name.push_back(c);
  name += "s" + std::to_string(slice) + extension;
  return name.substr(0, 127);
}

void set_slice_filename(int32_t image, int32_t slice, int32_t web_format) {
  timagerecord* r = image_record(image);
  tslicerecord* s = slice_of(r, slice);
  if (!s) return;
  std::string_view extensions;
  // Two tables are passed through: the web format number picks an entry of web_formats, and that
  // entry's own format number picks the plugin format. If either step fails, the extension list
  // stays empty and the name ends with the slice number.
  if (const twebformatrecord* f = web_format_entry(web_format))
    if (f->format >= 1 && f->format <= plugin_format_count && plugin_formats[f->format])
      extensions = plugin_formats[f->format]->extensions.view();
  s->file_name = slice_file_name(r->name.view(), slice, extensions);
}

void image_slice_add(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  timagerecord* r = image_record(image);
  if (!r) return;
  // This test has to come before the clamping. On an image 100 wide, a rectangle from 150 to 200
  // would otherwise be clamped to 150..99, a reversed one.
  if (x1 > x2 || y1 > y2 || x1 >= r->width || y1 >= r->height || x2 < 0 || y2 < 0) return;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, r->width - 1);
  y2 = std::min(y2, r->height - 1);
  // Duplicates are compared after clamping, so on an image 100 wide a request for -5..120 matches
  // a slice stored as 0..99. The current slice does not change in that case.
  for (int32_t i = 0; r->slices && i < r->slice_count; ++i) {
    const tslicerecord& s = r->slices[i];
    if (s.x1 == x1 && s.y1 == y1 && s.x2 == x2 && s.y2 == y2) return;
  }
  const int32_t count = std::max(r->slice_count, 0);
  mem_resize(r->slices, int64_t{count} * sizeof(tslicerecord), int64_t{count + 1} * sizeof(tslicerecord));
  r->slice_count = count + 1;
  r->current_slice = count + 1;
  tslicerecord& s = r->slices[count];
  // Zeroing leaves options null and the counts at 0, which release_slice relies on when the web
  // format has no options to copy.
  std::memset(static_cast<void*>(&s), 0, sizeof(tslicerecord));
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
  s.text_count = slice_text_count;
  mem_alloc(s.texts, int64_t{slice_text_count} * sizeof(string255));
  std::memset(static_cast<void*>(s.texts), 0, slice_text_count * sizeof(string255));
  s.texts[0] = "slice" + std::to_string(count + 1);
  s.texts[3] = std::string_view("\x01", 1);
  s.texts[4] = "\xFF\xFF\xFF";
  s.output_format = web_format;
  s.dither_method = web_dither;
  int32_t colors = 0;
  // A colour count that does not parse as a number becomes 0.
  s.color_count = text_to_int_checked(web_colors.view(), colors) ? colors : 0;
  s.transparent_index = no_transparent_index;
  s.palette_choice = web_palette;
  s.transparency_method = web_transparency;
  s.dither_amount = web_dither_amount;
  // The matte is packed with red in the top byte: 255, 128, 0 gives 0xFF8000. image_slice_select
  // unpacks it the same way.
  s.matte_color = (web_matte.red & 255) << 16 | (web_matte.green & 255) << 8 | (web_matte.blue & 255);
  set_slice_filename(image, count + 1, web_format);
  if (const twebformatrecord* f = web_format_entry(web_format); f && f->options && f->option_count > 0) {
    // The slice gets an option list of its own, which release_slice frees later, so the list in
    // web_formats stays independent of it.
    copy_option_items(f->options, f->option_count, s.options);
    s.option_count = std::min(f->option_count, option_copy_slots);
  }
  r->modified = -1;
}

void image_slice_delete(int32_t image, int32_t slice) {
  timagerecord* r = image_record(image);
  tslicerecord* s = slice_of(r, slice);
  if (!s) return;
  release_slice(*s);
  // The current number follows its slice when an earlier one goes: with 4 current, deleting 2
  // makes it 3. If the current slice itself is deleted, the number stays and now means the slice
  // that followed.
  if (r->current_slice > slice) --r->current_slice;
  // Closes the gap by moving the records after the deleted one down by one place; deleting slice 2
  // of 5 moves three. The contents were released above, because this move overwrites the record.
  std::memmove(static_cast<void*>(r->slices + slice - 1), r->slices + slice,
               static_cast<size_t>(r->slice_count - slice) * sizeof(tslicerecord));
  --r->slice_count;
  mem_resize(r->slices, int64_t{r->slice_count} * sizeof(tslicerecord), int64_t{r->slice_count} * sizeof(tslicerecord));
  // A current number past the end would let the web tools read a record that is gone.
  r->current_slice = std::clamp(r->current_slice, r->slice_count > 0 ? 1 : 0, r->slice_count);
  r->modified = -1;
}

void image_slice_select(int32_t image, int32_t slice, int32_t redraw) {
  timagerecord* r = image_record(image);
  const tslicerecord* s = slice_of(r, slice);
  if (!s) return;
  r->current_slice = slice;
  web_format = s->output_format;
  web_dither = s->dither_method;
  web_palette = s->palette_choice;
  web_colors = std::to_string(s->color_count);
  web_transparency = s->transparency_method;
  web_dither_amount = s->dither_amount;
  web_matte = {s->matte_color >> 16 & 255, s->matte_color >> 8 & 255, s->matte_color & 255};
  if (redraw && r->window > 0) redraw_window(r->window);
  // The slice's options replace those held in web_formats, from which image_slice_add copies. The
  // format number comes from the slice, so its range is checked before it is used as an index.
  if (s->options && s->option_count > 0 && web_format >= 1 && web_format <= static_cast<int32_t>(web_formats.size()))
    copy_option_items(s->options, s->option_count, web_formats[static_cast<size_t>(web_format - 1)].options);
  if (!redraw) return;
  if (web_tools_window > 0) redraw_window(web_tools_window);
  call_hook(web_tools_fit_hook);
}

void image_slice_clear(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  // The undo step has to hold the old list, so it is recorded before anything is freed, and
  // without it the command stops.
  if (!undo_add(image, r->current_layer, undo_kind_slices, tr("clear slices"))) return;
  r = image_record(image);
  free_slice_list(r->slices, r->slice_count);
  r->current_slice = 0;
  web_image_changed(image);
}

void image_slice_fromlayer(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  // A new stamp first, so that the layer's cached content box is measured again.
  stamp_image_change(*r);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  layer_content_box(image, r->current_layer, x1, y1, x2, y2, false);
  if (!undo_add(image, r->current_layer, undo_kind_slices, tr("slice from layer"))) return;
  image_slice_add(image, x1, y1, x2, y2);
  show_slices = -1;
  web_image_changed(image);
}

void image_slice_fromguides(int32_t image) {
  timagerecord* r = image_record(image);
  // Leaving here when there are no guides keeps an empty step out of the undo list.
  if (!r || r->guide_count < 1 || !r->guides) return;
  const std::vector<int32_t> xs = guide_cuts(*r, 3, r->width);
  const std::vector<int32_t> ys = guide_cuts(*r, 2, r->height);
  if (!undo_add(image, r->current_layer, undo_kind_slices, tr("slices from guides"))) return;
  // Each pair of neighbouring cuts bounds one cell, whose last pixel is one before the next cut:
  // with a width of 100 and a guide at 30 the columns are 0..29 and 30..99. Two equal cuts give a
  // reversed rectangle, and cuts outside the image give cells outside it; image_slice_add refuses
  // both.
  for (size_t row = 1; row < ys.size(); ++row)
    for (size_t column = 1; column < xs.size(); ++column)
      image_slice_add(image, xs[column - 1], ys[row - 1], xs[column] - 1, ys[row] - 1);
  show_slices = -1;
  web_image_changed(image);
}
