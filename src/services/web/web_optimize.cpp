// The optimiser's run: entry checks, buffers, the per-slice 24-bit and indexed paths over rows of
// the composite, the stored palette, the size estimate through the memory stream, and the stamps.
#include "services/web/web_optimize.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/composite_rows.h"
#include "app/config/settings_color.h"
#include "app/config/settings_services.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/windows/redraw.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_call.h"
#include "plugins/host/plugin_tables.h"
#include "plugins/sdk/plugin_records.h"
#include "services/web/page_html.h"
#include "services/web/quantize.h"
#include "services/web/slices.h"
#include "services/web/web_palettes.h"

namespace {

// What a lossy slice was encoded to, with what it was made from, for save for web.
struct tkeptstream {
  // The image's change_stamp when the slice was encoded; web_slice_stream refuses the bytes once
  // the two differ.
  int32_t stamp = 0;
  // The view buffer the run filled. 0 stands for no buffer, so a default entry is refused whatever
  // else it holds.
  tvbufferhandle view = 0;
  // The slice's rectangle at that time, edges included; the start values describe an empty one.
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  std::string bytes;
};
// Indexed by the image number itself, hence the extra element; inside, slice n lies at n - 1.
std::vector<tkeptstream> optimize_kept[image_slot_count + 1];

// What the slices of one run share. The map lives on the heap because its error rows alone take 3
// x 16000 x 4 = 192000 bytes; web_map_begin sets it up anew for each indexed slice.
struct toptimizerun {
  int32_t image;
  int32_t width;
  uint8_t matte[3];
  std::unique_ptr<tmapstate> map;
};

// The slice's row y as R, G, B, T: 8-bit RGB as stored, other layouts converted.
bool optimize_read_row(const toptimizerun& run, const tslicerecord& s, int32_t y, uint8_t* row) {
  int32_t w = s.x2 - s.x1 + 1;
  // A row that cannot be read becomes zeros, which is opaque black since T counts transparency.
  // The callers here ignore the result, so one bad row does not stop the run.
  if (image_composite_rgbt_row(run.image, y, s.x1, w, row)) return true;
  std::memset(row, 0, static_cast<size_t>(w) * 4);
  return false;
}

// Takes the handle and offset first, the reverse of vbuffer_write, and reports false for handle 0
// without touching the buffers.
bool optimize_write(tvbufferhandle handle, int64_t offset, const void* data, int64_t count) {
  return handle != 0 && vbuffer_write(data, count, handle, offset);
}

// Copies a 24-bit slice from the composite into the view buffer, row by row. A format that has
// both transparency and quality leaves after the counts are cleared, as optimize_estimate decodes
// its stream into the view later.
void optimize_24bit(toptimizerun& run, tslicerecord& s, const twebformatrecord& format) {
  timagerecord& r = image_table[run.image];
  // A 24-bit slice has no palette, so the counts an indexed run may have left are cleared.
  s.color_count = 0;
  s.palette_count = 0;
  if (format.transparency && format.quality) return;  // the decoded JPEG fills it
  int32_t w = s.x2 - s.x1 + 1;
  std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
  for (int32_t y = s.y1; y <= s.y2; ++y) {
    optimize_read_row(run, s, y, row.data());
    // Without transparency in the format the matte is blended in here; otherwise T goes into the
    // view unchanged.
    if (!format.transparency)
      for (int32_t x = 0; x < w; ++x) web_over_matte(&row[4 * static_cast<size_t>(x)], run.matte);
    // The view covers the whole image at four bytes a pixel: with width 100, x1 = 10 and y = 2 the
    // row starts at (200 + 10) x 4 = 840. The int64_t comes first so that the product cannot
    // overflow 32 bits.
    optimize_write(r.web_view_buffer, (int64_t{y} * r.width + s.x1) * 4, row.data(), int64_t{w} * 4);
  }
}

// Reduces a slice to palette indices. Auto needs two passes over the rows, one to feed the
// quantiser and one to map; the other palettes need the mapping pass alone. The palette that was
// used is then stored in the slice.
void optimize_indexed(toptimizerun& run, tslicerecord& s) {
  timagerecord& r = image_table[run.image];
  // One byte per pixel for the whole image, allocated by the first indexed slice and shared by
  // later ones. If that fails the slice keeps its old palette and its part of the view is not
  // written.
  if (r.web_data_buffer == 0 && !vbuffer_alloc(r.web_data_buffer, int64_t{r.width} * r.height, r.width)) return;
  int32_t w = s.x2 - s.x1 + 1, h = s.y2 - s.y1 + 1;
  std::vector<uint8_t> row(static_cast<size_t>(w) * 4), shown(static_cast<size_t>(w) * 4), indices(w);
  uint8_t auto_palette[256][4] = {};
  int32_t auto_count = 0;
  if (s.palette_choice == palette_auto) {
    progress_begin(tr("Analyzing image"));
    int32_t wanted = web_wanted_colours(s);
    auto q = std::make_unique<tquantizestate>();
    quantize_begin(*q, static_cast<int16_t>(wanted));
    for (int32_t y = s.y1; y <= s.y2; ++y) {
      progress_step(y - s.y1, h);
      optimize_read_row(run, s, y, row.data());
      // T is not looked at, so the colours of transparent pixels also count towards the palette.
      for (int32_t x = 0; x < w; ++x) quantize_add(*q, row[4 * x], row[4 * x + 1], row[4 * x + 2]);
    }
    // The quantiser's result is taken as the last index, so one more gives the count.
    int32_t produced = quantize_palette(*q) + 1;
    // Must run before quantize_end, as it reads the solved colours out of the quantiser's state.
    auto_count = web_auto_palette(*q, produced, wanted, auto_palette);
    quantize_end(*q);
    progress_end();
  }
  tmapstate& m = *run.map;
  // Has to precede the first web_map_row: it fills the palette and empties the cache and error
  // rows of the slice before. The Auto arguments are read for the Auto choice alone.
  web_map_begin(m, s, auto_palette, auto_count, run.matte, web_dither_amount, r.width);
  progress_begin(tr("Optimizing and dithering image"));
  for (int32_t y = s.y1; y <= s.y2; ++y) {
    progress_step(y - s.y1, h);
    // Read again rather than kept from the first pass; web_map_row also changes the row in place.
    optimize_read_row(run, s, y, row.data());
    web_map_row(m, row.data(), w, y, s.x1, indices.data(), shown.data());
    optimize_write(r.web_view_buffer, (int64_t{y} * r.width + s.x1) * 4, shown.data(), int64_t{w} * 4);
    optimize_write(r.web_data_buffer, int64_t{y} * r.width + s.x1, indices.data(), w);
  }
  progress_end();
  // The map says -1 for no transparent entry, the slice record says no_transparent_index.
  s.transparent_index = m.transparent >= 0 ? m.transparent : no_transparent_index;
  // The stored count includes the transparent entry at the end. A later Custom run recognises it
  // by that position and drops it before reserving a new one.
  s.palette_count = m.count;
  for (int32_t i = 0; i < m.count; ++i) {
    std::memcpy(s.palette[i], m.palette[i], 3);
    // The fourth byte may still hold the Auto palette's luminance, which was a sorting key and no
    // part of the colour.
    s.palette[i][3] = 0;
  }
}

// The slice's encoded size through its format's plug-in; a lossy format is decoded back over the
// slice so that the view shows its artefacts.
void optimize_estimate(int32_t image, int32_t n, tslicerecord& s, const twebformatrecord& format) {
  // With no plug-in for the format the slice keeps its former estimate.
  if (format.format < 1 || format.format > plugin_format_count || !plugin_formats[format.format]) return;
  const tpluginformat& f = *plugin_formats[format.format];
  const bool lossy = (f.flags & ff_quality) != 0;
  // A lossy format's bytes are needed below for keeping and decoding; for the others the size is
  // enough.
  if (lossy)
    memstream_open();
  else
    memstream_open_counting();
  // Fills the plug-in record from scratch for one operation. Writing and reading back both go
  // through it, so the second run sees the same slice, rectangle and options as the first.
  auto prepare = [&](int32_t operation) {
    reset_plugin_api();
    plugin_api.image = image;
    if (s.options && s.option_count > 0) {
      copy_option_items(s.options, s.option_count, plugin_api.options);
      // The count is capped at the slots that the record has for copied options.
      plugin_api.option_count = std::min(s.option_count, option_copy_slots);
    }
    plugin_api.operation = operation;
    plugin_api.x1 = s.x1;
    plugin_api.y1 = s.y1;
    plugin_api.x2 = s.x2;
    plugin_api.y2 = s.y2;
    plugin_api.slice = n;
    plugin_subfunction = f.item;
  };
  const std::string id = plugin_api.plugins_folder.str() + "/" + f.id.str();
  prepare(pcmd_write_stream);
  progress_begin(format_text1(tr("Estimating compressed file size, slice %s"), std::to_string(n)).view());
  runplugin(id);
  progress_end();
  // The stream's size is 64-bit and the record's field is not, so a larger size is held at
  // INT32_MAX.
  s.estimated_size = static_cast<int32_t>(std::min<int64_t>(memstream_size, INT32_MAX));
  if (lossy && memstream_size > 0 && memstream_buffer) {
    std::vector<tkeptstream>& kept = optimize_kept[image];
    // Grows just far enough for slice n. If slice 3 is the first lossy one, entries 1 and 2 are
    // defaults with empty bytes, which web_slice_stream refuses.
    if (kept.size() < static_cast<size_t>(n)) kept.resize(static_cast<size_t>(n));
    const timagerecord& r = image_table[image];
    // The bytes are copied out, so they outlast the stream that is closed below.
    kept[static_cast<size_t>(n - 1)] = {r.change_stamp, r.web_view_buffer, s.x1, s.y1, s.x2, s.y2,
                                        std::string(reinterpret_cast<const char*>(memstream_buffer),
                                                    static_cast<size_t>(memstream_size))};
    // Writing has moved the stream's position on, and the decoder must start at the first byte.
    memstream_seek(0);
    prepare(pcmd_read_stream);
    progress_begin(format_text1(tr("Decompressing visually changed data, slice %s"), std::to_string(n)).view());
    runplugin(id);
    progress_end();
  }
  memstream_close();
}

// 8-bit RGB passes with no further condition. Another layout needs colour management switched on,
// its engine loaded and the image itself managed, and HDR is refused even then.
bool optimize_allowed(const timagerecord& r) {
  if (r.color_model == color_model_rgb && r.bytes_per_channel == 1) return true;
  // Other layouts are read through the stored-pixel converters, whose Lab path needs the engine.
  return color_management != 0 && color_management_loaded != 0 && r.color_management != 0 &&
         r.color_model != color_model_hdr;
}

}  // namespace

// Rebuilds both buffers and prepares the slices in order. Each slice is clamped, mapped or copied
// into the view, and then measured; the page follows at the end. After the cursor is locked, each
// way out must unlock it and restore the arrow.
void image_optimize() {
  timagerecord* r = image_record(current_image);
  if (!r || web_formats.empty()) return;
  if (!optimize_allowed(*r)) {
    message("#" + std::string(tr(
                      "To optimize your image for Web you need to convert your image to any color managed mode except HDR.")));
    return;
  }
  const int32_t image = current_image;
  set_cursor(cursor_busy);
  lock_cursor();
  // The kept streams describe the buffers freed next, so they go together.
  optimize_kept[image].clear();
  vbuffer_free(r->web_view_buffer);
  vbuffer_free(r->web_data_buffer);
  if (!vbuffer_alloc(r->web_view_buffer, int64_t{r->width} * r->height * 4, r->width * 4)) {
    unlock_cursor();
    set_cursor(cursor_arrow);
    return;
  }
  // An image without slices gets one over the whole picture, so the loop has something to prepare.
  if (r->slice_count == 0) image_slice_add(image, 0, 0, r->width - 1, r->height - 1);
  toptimizerun run{image, r->width, {}, std::make_unique<tmapstate>()};
  run.matte[0] = static_cast<uint8_t>(web_matte.red);
  run.matte[1] = static_cast<uint8_t>(web_matte.green);
  run.matte[2] = static_cast<uint8_t>(web_matte.blue);
  const int32_t count = static_cast<int32_t>(web_formats.size());
  for (int32_t n = 1; n <= r->slice_count; ++n) {
    tslicerecord& s = r->slices[n - 1];
    // A slice whose format number is out of range takes the current web format, itself clamped to
    // the list. Its file name is set again to go with the new format.
    if (s.output_format < 1 || s.output_format > count) {
      s.output_format = std::clamp(web_format, 1, count);
      set_slice_filename(image, n, s.output_format);
    }
    // Rectangles kept inside the picture; an empty one has nothing to prepare.
    s.x1 = std::max(s.x1, 0);
    s.y1 = std::max(s.y1, 0);
    s.x2 = std::min(s.x2, r->width - 1);
    s.y2 = std::min(s.y2, r->height - 1);
    if (s.x2 < s.x1 || s.y2 < s.y1) continue;
    const twebformatrecord& format = web_formats[static_cast<size_t>(s.output_format - 1)];
    if (format.bits == 24) {
      optimize_24bit(run, s, format);
      // optimize_24bit does not touch this field, so an index left by an indexed run is cleared
      // here.
      s.transparent_index = no_transparent_index;
    } else {
      optimize_indexed(run, s);
    }
    // The first run, or one started from tab 1, brings up the optimised view on tab 2. A higher
    // tab stays: with web_views 0 and tab 3, only web_views changes.
    if (r->web_views == 0 || r->view_tab == 1) {
      r->web_views = 1;
      if (r->view_tab <= 1) r->view_tab = 2;
    }
    // Set inside the loop, so a run in which every rectangle is empty leaves the earlier stamp.
    r->optimised_stamp = r->change_stamp;
    // Comes after the slice's pixels are in the view, because decoding a lossy stream replaces
    // them there.
    optimize_estimate(image, n, s, format);
  }
  // Waits for the whole loop, as the slices' formats and file names may change in it.
  build_page_html(image);
  if (r->window) redraw_window(r->window);
  unlock_cursor();
  set_cursor(cursor_arrow);
}

// Hands out a kept stream only if the image's stamp, the view buffer and the slice's rectangle are
// as they were at encoding. On false, bytes is left as the caller passed it.
bool web_slice_stream(int32_t image, int32_t slice, std::string& bytes) {
  const timagerecord* r = image_record(image);
  // The kept list reaches only as far as the highest lossy slice, so a valid slice number can
  // still lie beyond its end.
  if (!r || slice < 1 || slice > r->slice_count || static_cast<size_t>(slice) > optimize_kept[image].size()) return false;
  const tkeptstream& k = optimize_kept[image][static_cast<size_t>(slice - 1)];
  const tslicerecord& s = r->slices[slice - 1];
  if (k.bytes.empty() || k.stamp != r->change_stamp || k.view == 0 || k.view != r->web_view_buffer || k.x1 != s.x1 ||
      k.y1 != s.y1 || k.x2 != s.x2 || k.y2 != s.y2)
    return false;
  bytes = k.bytes;
  return true;
}
