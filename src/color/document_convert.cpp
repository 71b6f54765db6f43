// Document colour conversion (see document_convert.h).
#include "color/document_convert.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/config/pixel_convert.h"
#include "app/config/settings_color.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "color/color_engine.h"
#include "color/color_formats.h"
#include "color/color_transform.h"
#include "color/image_mgmt.h"
#include "gui/windows/redraw.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_store.h"
#include "os/memory.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// Rows between two looks at Esc: the look lets the event pump run, which costs more than a row.
constexpr int32_t rows_per_cancel_check = 32;

// The profiles and the transform of a conversion through profiles; all nil for the plain one.
struct tprofilepair {
  void* source = nullptr;
  void* destination = nullptr;
  void* transform = nullptr;
  // The transform goes first, then the profiles it was built from. This runs on each return of
  // colormgmt_convert once the pair exists, with nil in all three when no profile was opened.
  ~tprofilepair() {
    release_transform(transform);
    close_profile(source);
    close_profile(destination);
  }
};

// Step 4: the pair of profiles and their transform. False when the conversion must not go on (no
// transform, and nothing but the profiles would have changed).
bool find_pair(const timagerecord& r, const tconversion& c, const std::string& source_name,
               const std::string& destination_name, tprofilepair& pair) {
  const uint32_t source_format = document_format(c.source_model, c.source_depth);
  const uint32_t target_format = document_format(c.target_model, c.target_depth);
  const bool both = !source_name.empty() && !destination_name.empty();
  const std::string image_name = r.profile_name ? r.profile_name->str() : "";
  // HDR documents have no format: they never go through profiles.
  if (image_name.empty() || source_format == 0 || target_format == 0) return true;
  // Same format and not both names given: there is nothing for the engine to do, so the caller
  // goes on with a nil transform.
  if (source_format == target_format && !both) return true;
  const int32_t source_index = find_profile(source_name.empty() ? image_name : source_name);
  // Without a name, RGB to CMYK ends in the CMYK working space, while 8-bit RGB to 16-bit RGB
  // keeps the image's own profile.
  const int32_t destination_index =
      find_profile(!destination_name.empty()             ? destination_name
                   : c.target_model == c.source_model ? image_name
                                                      : std::string(working_space_of(c.target_model)));
  // Index 0 means the name is not in the list. True with a nil transform sends the caller to the
  // plain converters.
  if (source_index == 0 || destination_index == 0) return true;
  pair.source = open_profile(source_index);
  pair.destination = open_profile(destination_index);
  if (!pair.source || !pair.destination) {
    close_profile(pair.source);
    close_profile(pair.destination);
    return true;
  }
  // The intent setting counts from 1 and is handed on counting from 0, so a setting of 1 becomes
  // 0.
  pair.transform = get_transform(pair.source, source_format, pair.destination, target_format,
                                 color_management_intent - 1, 0);
  if (pair.transform) return true;
  close_profile(pair.source);
  close_profile(pair.destination);
  message(tr("Failed to create color transform for chosen ICC profiles."));
  // If the model or depth changes, the conversion still goes on with the plain converters after
  // the message.
  return !(source_format == target_format && c.target_depth == c.source_depth);
}

int32_t layer_count_of(const timagerecord& r) { return r.layers ? r.layer_count : 0; }

// Step 10 and 11: the image takes the target's layout and loses what belonged to the old one.
void take_new_layout(int32_t image, tconversion& c, std::string_view new_name) {
  timagerecord& r = image_table[image];
  free_composites(image);
  {
    // Pixels and layout fields change under one lock, so code that takes it never meets new
    // buffers with the old bytes per pixel.
    tvbufferlock g;
    for (int32_t n = 0; n < layer_count_of(r); ++n) {
      tlayerrecord& l = r.layers[n];
      if (!c.buffers[size_t(n)]) continue;
      vbuffer_free(l.pixels);
      l.pixels = c.buffers[size_t(n)];
      // The layer owns the buffer now; the plan must not keep a handle that
      // free_conversion_buffers could free.
      c.buffers[size_t(n)] = 0;
      mem_free(l.thumbnail);
    }
    r.color_model = c.target_model;
    r.bytes_per_channel = c.target_depth;
    r.bytes_per_pixel = c.target.bytes_per_pixel;
    r.channels = c.target.channels;
    r.spare_channels = c.target.spare_channels;
  }
  free_histograms(r.histograms);
  // The display and proofing transforms were built for the old model and depth as input format, so
  // they cannot serve the new pixels.
  image_mgmt_release(r);
  free_name(r.profile_name);
  // An empty name, as for a model without a working space, leaves the image with no profile name.
  if (!new_name.empty()) {
    const string255 name(new_name);
    r.profile_name = copy_name(&name);
  }
  r.modified = -1;
  stamp_image_change(r);
}

}  // namespace

bool plan_conversion(tconversion& c, int32_t image, int32_t model, int32_t bytes_per_channel) {
  const timagerecord* r = image_record(image);
  if (!r) return false;
  c.image = image;
  c.source_model = r->color_model;
  c.source_depth = r->bytes_per_channel;
  c.target_model = model;
  c.target_depth = bytes_per_channel;
  // The plan's image, models and depths are filled even when this gives false; transform and
  // buffers are not touched here.
  return pixel_layout(c.source_model, c.source_depth, c.source) && pixel_layout(model, bytes_per_channel, c.target);
}

bool conversion_buffers(tconversion& c) {
  const timagerecord& r = image_table[c.image];
  // Entry n belongs to layer n. An entry still 0 afterwards makes the later steps skip that layer.
  c.buffers.assign(size_t(layer_count_of(r)), 0);
  for (int32_t n = 0; n < layer_count_of(r); ++n) {
    const tlayerrecord& l = r.layers[n];
    if (!l.pixels || l.width < 1 || l.height < 1) continue;
    // Sizes are computed in 64 bits: 30000 by 30000 pixels at 4 bytes is 120000 bytes a row and
    // 3.6 billion in all, too much for int32_t.
    const int64_t row = int64_t(l.width) * c.target.bytes_per_pixel;
    if (!vbuffer_alloc(c.buffers[size_t(n)], row * l.height, int32_t(row))) {
      // The buffers already made are freed before the memory counters are read for the message.
      // The difference is kept from going below 0.
      free_conversion_buffers(c);
      memory_error(row * l.height, std::max<int64_t>(vbuffer_memory_limit.load() - vbuffer_memory_used.load(), 0));
      return false;
    }
  }
  return true;
}

void free_conversion_buffers(tconversion& c) {
  for (tvbufferhandle& b : c.buffers) vbuffer_free(b);
}

void convert_row(const tconversion& c, const uint8_t* source, uint8_t* target, int32_t count) {
  const size_t from = size_t(c.source.bytes_per_pixel), to = size_t(c.target.bytes_per_pixel);
  if (c.transform) {
    do_transform(c.transform, source, target, count);
    const size_t t_from = size_t(c.source.transparency_offset), t_to = size_t(c.target.transparency_offset);
    // Transparency is one byte, carried over apart from the transform because its place differs by
    // layout. With 4 bytes per pixel in and 5 out, pixel 2 is read at 8 + t_from and written at 10
    // + t_to.
    for (size_t i = 0; i < size_t(count); ++i) target[i * to + t_to] = source[i * from + t_from];
    return;
  }
  for (size_t i = 0; i < size_t(count); ++i) {
    // Cleared for each pixel, so bytes the converter leaves alone are copied as zeros and not as
    // the previous pixel's.
    tcolorvalue v{};
    convert_stored_pixel(c.source_model, c.source_depth, source + i * from, c.target_model, c.target_depth, v);
    std::memcpy(target + i * to, v.bytes, to);
  }
}

bool convert_layer_rows(tconversion& c) {
  const timagerecord& r = image_table[c.image];
  // One pair of row buffers, sized for the widest layer, serves all layers; total counts the rows
  // of the converted layers for the progress.
  int32_t widest = 0, total = 0;
  for (int32_t n = 0; n < layer_count_of(r); ++n)
    if (c.buffers[size_t(n)]) {
      widest = std::max(widest, r.layers[n].width);
      total += r.layers[n].height;
    }
  std::vector<uint8_t> source(size_t(widest) * size_t(c.source.bytes_per_pixel));
  std::vector<uint8_t> target(size_t(widest) * size_t(c.target.bytes_per_pixel));
  progress_begin(tr("Converting image"));
  int32_t done = 0;
  bool stopped = false;
  for (int32_t n = 0; n < layer_count_of(r) && !stopped; ++n) {
    const tlayerrecord& l = r.layers[n];
    const tvbufferhandle into = c.buffers[size_t(n)];
    if (!into) continue;
    // The row calls take the last byte's index, inclusive: 100 pixels of 4 bytes give 399.
    const int32_t source_last = l.width * c.source.bytes_per_pixel - 1;
    const int32_t target_last = l.width * c.target.bytes_per_pixel - 1;
    for (int32_t y = 0; y < l.height; ++y, ++done) {
      progress_step(done, total);
      // done runs on across layers, so the looks come at rows 31, 63, 95 and so on of the whole
      // image. With fewer than 32 rows in total Esc is not looked at.
      if (done % rows_per_cancel_check == rows_per_cancel_check - 1 && progress_cancelled()) {
        stopped = true;
        break;
      }
      // Rows are read from the layer's old buffer and written to the new one, so stopping halfway
      // leaves the layer's pixels as they were.
      vbuffer_read_row(0, y, source_last, l.pixels, source.data());
      convert_row(c, source.data(), target.data(), l.width);
      vbuffer_write_row(0, y, target_last, into, target.data());
    }
  }
  progress_end();
  return !stopped;
}

void colormgmt_convert(int32_t image, int32_t model, int32_t bytes_per_channel, std::string_view source_profile,
                       std::string_view destination_profile) {
  timagerecord* rp = image_record(image);
  if (!rp) return;
  timagerecord& r = *rp;
  // Own copies: the names may be the image's own, which the conversion replaces.
  const std::string source_name(source_profile), destination_name(destination_profile);
  if (model == r.color_model && bytes_per_channel == r.bytes_per_channel && source_name.empty() &&
      destination_name.empty())
    return;
  // Leaving HDR gives 16 bits per channel whatever depth was asked for. This must precede the next
  // line, which can turn an HDR target into RGB: HDR asked for at depth 1 becomes 8-bit RGB, not
  // 16-bit.
  if (model != color_model_hdr && r.color_model == color_model_hdr) bytes_per_channel = 2;
  if (model == color_model_hdr && (bytes_per_channel == 1 || bytes_per_channel == 2)) model = color_model_rgb;

  tconversion c;
  if (!plan_conversion(c, image, model, bytes_per_channel)) return;
  tprofilepair pair;
  if (!find_pair(r, c, source_name, destination_name, pair)) return;
  // Only borrowed: pair keeps ownership, so it has to outlive the row conversion.
  c.transform = pair.transform;

  // Every new buffer and the undo step exist before any layer changes.
  if (!conversion_buffers(c)) return;
  // Added after the buffers, so a refused allocation leaves no undo step behind.
  if (!undo_add(image, 0, undo_kind_whole_image, tr("color mode"))) {
    free_conversion_buffers(c);
    return;
  }
  if (!convert_layer_rows(c)) {
    free_conversion_buffers(c);
    // The step just added is the last one, whose number is the step count.
    undo_free_step(image, undo_history[image].step_count);
    return;
  }

  string255 new_name;
  // The name is looked up by handle, so this comes while pair still holds the destination open.
  if (pair.transform) profile_name_by_handle(pair.destination, new_name);
  else new_name = working_space_of(c.target_model);
  take_new_layout(image, c, new_name.view());
  set_layers_changed();

  // A name given here switches off the policy, so no question is asked and image_mgmt_core does
  // not start another conversion. For HDR the name is empty, but image_mgmt_core returns at once
  // for that model.
  image_mgmt_apply(image, new_name.view());
  invalidate_image(image);
  waitwhilerender(image);
  if (r.window) redraw_window(r.window);
}
