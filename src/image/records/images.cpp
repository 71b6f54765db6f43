// Image and layer records: the image table and its neighbours, creating an image, adding and
// freeing layers, and the composite reader handed to plug-ins. Owned blocks hanging from the
// records (layer arrays, effect lists, text records, thumbnails, the HTML view block ...) are heap
// blocks of the operating-system layer (mem_alloc, mem_resize, mem_free).
#include "image/records/images.h"

#include <algorithm>
#include <cstring>

#include "image/records/blend_codes.h"
#include "image/records/record_lists.h"
#include "image/memory/image_hooks.h"
#include "os/checked.h"
#include "os/clock.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/translation.h"

// Keeps the table of image slots with the tables beside it, and the operations that fill and empty
// image records. Creating an image checks the pixel layout, claims and zeroes a slot under
// tvbufferlock, then lets add_layer make the first layer under a lock of its own. add_layer writes
// no pixels: it reserves a buffer and gives it a one-pixel fill pattern from layer_fill_pattern.
// Lookups by number go through image_record and image_layer, which turn a bad number into nil.
// Freeing a layer gives up what it owns but leaves its place in the array.
timagerecord image_table[image_slot_count + 1];
int32_t current_image = 0;

int32_t current_image_number() { return current_image; }
int32_t image_last_slot = 0;

// These tables lie outside timagerecord, so zeroing a record does not reach them.
// create_image_depth resets the three file names and the effect job's active field itself.
string255 image_file_folder[image_slot_count + 1];
string255 image_file_path[image_slot_count + 1];
string255 image_save_folder[image_slot_count + 1];
trenderstate render_state[image_slot_count + 1];
teffectjobrecord effect_jobs[image_slot_count + 1];
int32_t effect_put_transparency[image_slot_count + 1];
tlastselectionrecord last_selection[image_slot_count + 1];
tundohistory undo_history[image_slot_count + 1];
tvbufferhandle composite_read_override = 0;

int32_t image_gamma_used = 0;
int32_t image_gamma_mode = 0;
int32_t image_gamma[4] = {100, 100, 100, 100};

bool pixel_layout(int32_t model, int32_t bytes_per_channel, tpixellayout& layout) {
  int32_t channels, spare;
  switch (model) {
    case color_model_rgb:
    case color_model_lab:
      channels = 4;
      spare = 0;
      break;
    case color_model_cmyk:
      channels = 5;
      spare = 3;
      break;
    case color_model_gray:
      channels = 2;
      spare = 0;
      break;
    case color_model_hdr:
      channels = 4;
      spare = 0;
      break;
    default: return false;
  }
  if (model == color_model_hdr ? bytes_per_channel != 4 : (bytes_per_channel != 1 && bytes_per_channel != 2))
    return false;
  layout.channels = channels;
  layout.spare_channels = spare;
  layout.bytes_per_channel = bytes_per_channel;
  // 16-bit CMYK comes to (5 + 3) x 2 = 16 bytes with its transparency at byte 8; 8-bit grey comes
  // to 2 bytes with it at byte 1.
  layout.bytes_per_pixel = (channels + spare) * bytes_per_channel;
  layout.color_channels = channels - 1;
  layout.transparency_offset = bytes_per_channel == 4 ? 12 : (channels - 1) * bytes_per_channel;
  return true;
}

timagerecord* image_record(int32_t image) {
  if (image < 1 || image > image_slot_count) return nullptr;
  timagerecord* r = &image_table[image];
  return r->in_use ? r : nullptr;
}

// The result points into the layer array. add_layer may move the array or shift its records, so
// look the layer up again afterwards instead of keeping the pointer.
tlayerrecord* image_layer(int32_t image, int32_t layer) {
  timagerecord* r = image_record(image);
  if (!r || !r->layers || layer < 1 || layer > r->layer_count) return nullptr;
  return &r->layers[layer - 1];
}

// The search starts one past the slot found last, so a slot just freed is not the next one handed
// out. From 128 it wraps to 1. The slot is not marked here: the caller must set in_use before it
// lets go of the lock, or the same slot could be found twice.
int32_t find_free_image() {
  for (int32_t tries = 0; tries < image_slot_count; ++tries) {
    image_last_slot = image_last_slot >= image_slot_count ? 1 : image_last_slot + 1;
    if (!image_table[image_last_slot].in_use) return image_last_slot;
  }
  return 0;
}

// The size returned equals the layout's bytes per pixel. Transparency takes one byte at every
// depth, and bytes not set here stay 0, including the CMYK spare channels. Lab and CMYK ignore the
// colour given and produce white.
int32_t layer_fill_pattern(int32_t model, int32_t bytes_per_channel, int32_t red, int32_t green, int32_t blue,
                           int32_t transparency, uint8_t pattern[16]) {
  std::memset(pattern, 0, 16);
  uint8_t t = static_cast<uint8_t>(transparency);
  auto put16 = [&](int at, uint32_t v) {
    pattern[at] = uint8_t(v);
    pattern[at + 1] = uint8_t(v >> 8);
  };
  if (bytes_per_channel == 1) {
    switch (model) {
      case color_model_rgb:
        pattern[0] = uint8_t(red);
        pattern[1] = uint8_t(green);
        pattern[2] = uint8_t(blue);
        pattern[3] = t;
        return 4;
      case color_model_lab:  // white: L max, a 0, b 0 (a and b are signed)
        pattern[0] = 255;
        pattern[3] = t;
        return 4;
      case color_model_cmyk:  // white: no ink
        pattern[4] = t;
        return 8;
      case color_model_gray:
        pattern[0] = uint8_t((red + green + blue) / 3);
        pattern[1] = t;
        return 2;
    }
  } else if (bytes_per_channel == 2) {
    switch (model) {
      case color_model_rgb:
        // 257 spreads 0..255 exactly over 0..65535: 255 x 257 = 65535, and 128 becomes 32896.
        put16(0, uint32_t(uint8_t(red)) * 257);
        put16(2, uint32_t(uint8_t(green)) * 257);
        put16(4, uint32_t(uint8_t(blue)) * 257);
        pattern[6] = t;
        return 8;
      case color_model_lab:
        put16(0, 65535);
        pattern[6] = t;
        return 8;
      case color_model_cmyk: pattern[8] = t; return 16;
      case color_model_gray:
        put16(0, uint32_t((red + green + blue) / 3 & 255) * 257);
        pattern[2] = t;
        return 4;
    }
  } else if (bytes_per_channel == 4 && model == color_model_hdr) {
    float f[3] = {float(uint8_t(red)) / 255.0f, float(uint8_t(green)) / 255.0f,
                  float(uint8_t(blue)) / 255.0f};
    std::memcpy(pattern, f, 12);
    pattern[12] = t;
    return 16;
  }
  return 0;
}

namespace {

template <class T>
void free_block(T*& p) {
  mem_free(p);
}

void free_thumbnail(tthumbnailblock*& block) { free_block(block); }

}  // namespace

int32_t create_image(int32_t width, int32_t height, std::string_view name, float dpi, int32_t content,
                     int32_t color_model) {
  return create_image_depth(width, height, name, dpi, content, color_model,
                            color_model == color_model_hdr ? 4 : 1);
}

int32_t create_image_depth(int32_t width, int32_t height, std::string_view name, float dpi, int32_t content,
                           int32_t color_model, int32_t bytes_per_channel) {
  tpixellayout layout;
  if (!pixel_layout(color_model, bytes_per_channel, layout)) return 0;
  if (width < 1 || height < 1 || width > max_image_side || height > max_image_side) {
    image_message(tr("Image size must be from 1 to 16000 pixels."));
    return 0;
  }
  int32_t n;
  {
    // The lock covers both finding the slot and marking it in use. It ends before the colour hook
    // is called and before add_layer, which takes the lock itself.
    tvbufferlock g;
    n = find_free_image();
    if (n == 0) return 0;
    timagerecord& r = image_table[n];
    // This wipes any pointers left in the slot without freeing them, so the blocks of the previous
    // image must be gone before its in_use is cleared.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.in_use = -1;
    r.name = name;
    r.width = width;
    r.height = height;
    r.horizontal_resolution = dpi;
    r.vertical_resolution = dpi;
    r.zoom = 0;
    r.view_tab = 1;
    for (int32_t& shown : r.channel_shown) shown = -1;
    for (int i = 0; i < 4; ++i) r.display_gamma[i] = image_gamma[i];
    // The gamma values are copied in either case; with gamma switched off only the mode is forced
    // to 0.
    r.gamma_mode = image_gamma_used ? image_gamma_mode : 0;
    stamp_image_change(r);
    // Equal stamps mean nothing has changed since; this has to follow stamp_image_change, which
    // sets the value copied.
    r.optimised_stamp = r.change_stamp;
    r.hdr_exposure = 1.0f;
    r.rendered_exposure = 1.0f;
    r.color_model = color_model;
    r.channels = layout.channels;
    r.spare_channels = layout.spare_channels;
    r.bytes_per_channel = layout.bytes_per_channel;
    r.bytes_per_pixel = layout.bytes_per_pixel;
    mem_alloc(r.html_view, sizeof(thtmltextrecord));
    std::memset(static_cast<void*>(r.html_view), 0, sizeof(thtmltextrecord));
    r.creation_date = image_packed_now();
    // A new image has no file yet (the file opener fills its slot without create_image).
    image_file_folder[n].clear();
    image_file_path[n].clear();
    image_save_folder[n].clear();
  }
  if (content == 1) {
    // White stands unless the hook writes another colour. The colour is asked for as RGB whatever
    // the image's model, because layer_fill_pattern does the conversion.
    uint8_t colour[16] = {255, 255, 255};
    call_hook(get_active_color_hook, 2, color_model_rgb, 1, colour);
    add_layer(n, width, height, colour[0], colour[1], colour[2], 0);
  } else if (content == 2) {
    add_layer(n, width, height, 255, 255, 255, 0);
  } else if (content == 3) {
    add_layer(n, width, height, 255, 255, 255, 255);
  }
  timagerecord& r = image_table[n];
  // Content codes other than 1 to 3 leave the image without layers, and then there is no layer
  // array to index.
  if (r.layer_count > 0) {
    r.current_layer = 1;
    r.layers[0].name = "Background";
  }
  effect_jobs[n].active = 0;
  return n;
}

int32_t add_layer(int32_t image, int32_t width, int32_t height, int32_t red, int32_t green, int32_t blue,
                  int32_t transparency) {
  // -1 means no failure. 0 cannot serve for that, since a layer with a side below 1 fails with a
  // total of 0.
  int64_t failed_size = -1, failed_row = 0;
  int32_t n;
  {
    tvbufferlock g;
    timagerecord* r = image_record(image);
    if (!r) return 0;
    if (!r->layers) {
      mem_alloc(r->layers, sizeof(tlayerrecord));
      r->layer_count = 0;
      n = 1;
    } else {
      // The new layer goes right above the current one: with layer 2 of 5 current it becomes layer
      // 3. The two clamps keep n within 1..count + 1 even when current_layer is out of range.
      n = r->current_layer + 1;
      if (n < 1) n = 1;
      if (n > r->layer_count + 1) n = r->layer_count + 1;
      // The array doubles when full, so a file of n layers moves it log n times, not n times.
      // Other units shrink it or make it to measure; the block's own size says what it holds.
      const int64_t record = sizeof(tlayerrecord);
      // A full array of 4 grows to 8 records. This must come before the move below, which writes
      // one record past the present count.
      if (mem_capacity(r->layers) < record * (r->layer_count + 1))
        mem_resize(r->layers, record * std::max(r->layer_count, 1),
                   record * std::max<int64_t>(r->layer_count + 1, 2 * int64_t(r->layer_count)));
      // Layers n and up each shift one place. With 5 layers and n = 3, the three records at
      // indexes 2..4 move to 3..5; the ranges overlap, hence memmove.
      if (n <= r->layer_count)
        std::memmove(static_cast<void*>(&r->layers[n]), &r->layers[n - 1],
                     sizeof(tlayerrecord) * size_t(r->layer_count - n + 1));
    }
    r->current_layer = n;
    tlayerrecord& l = r->layers[n - 1];
    // After the shift this place still holds a copy of the layer moved up. Zeroing it keeps two
    // records from owning the same buffers and blocks.
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    l.random_id = call_hook_or(0, random_next_hook);
    l.width = width;
    l.height = height;
    // Centres the layer on the image: a 31-pixel layer in a 100-pixel image starts at 50 - 15 =
    // 35. A layer larger than the image gets a negative position.
    l.x = r->width / 2 - width / 2;
    l.y = r->height / 2 - height / 2;
    l.blend_mode = blend_normal;
    l.kind = width == -1 && height == -1 ? layer_kind_adjustment : layer_kind_raster;
    l.visible = -1;
    l.locks = 1;
    l.box_stamp = r->change_stamp;
    l.name = n == 1 ? "Background" : "New layer";
    if (width == -1 && height == -1) {
      l.width = r->width;
      l.height = r->height;
      l.x = 0;
      l.y = 0;
    } else {
      // Both factors fit in 32 bits, so the row cannot overflow; the total can pass 2^63, and is
      // then reported as the largest size there is.
      int64_t row = int64_t(width) * r->bytes_per_pixel;
      int64_t total = 0;
      uint64_t bytes = 0;
      if (width > 0 && height > 0)
        total = checked_mul(uint64_t(row), uint64_t(height), &bytes) && bytes <= INT64_MAX
                    ? int64_t(bytes)
                    : INT64_MAX;
      tvbufferhandle h = 0;
      // On failure the layer still goes in, with pixels left at 0, and its number is returned as
      // usual. A row longer than INT32_MAX is refused because the row width is passed as 32 bits.
      if (width < 1 || height < 1 || row > INT32_MAX || !vbuffer_alloc(h, total, static_cast<int32_t>(row))) {
        failed_size = total;
        failed_row = row;
      } else {
        tvbufferrecord* b = vbuffer_table[h];
        b->pattern_size = layer_fill_pattern(r->color_model, r->bytes_per_channel, red, green, blue,
                                             transparency, b->fill_pattern);
        l.pixels = h;
      }
    }
    // The box corners are inclusive, so a layer 100 pixels wide ends at 99. The box starts as the
    // whole layer.
    l.box_x1 = 0;
    l.box_y1 = 0;
    l.box_x2 = l.width - 1;
    l.box_y2 = l.height - 1;
    ++r->layer_count;
  }
  // The hook runs only after the lock has been released.
  if (failed_size >= 0) call_hook(memory_error_hook, failed_size, failed_row);
  return n;
}

void stamp_image_change(timagerecord& r) {
  const uint32_t now = get_ticks(), last = static_cast<uint32_t>(r.change_stamp);
  // Compared as a difference, so that the wrap of the 32-bit clock counts as passing.
  r.change_stamp = static_cast<int32_t>(static_cast<int32_t>(now - last) > 0 ? now : last + 1);
}

int32_t add_full_layer(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return 0;
  return add_layer(image, r->width, r->height, 255, 255, 255, 255);
}

// Takes no lock itself; free_layer calls it with the lock held.
void free_layer_effects(int32_t image, int32_t layer) {
  tlayerrecord* l = image_layer(image, layer);
  if (!l) return;
  for (int32_t e = 1; e <= l->effect_count && l->effects; ++e) {
    teffectrecord& fx = l->effects[e - 1];
    // The release procedure receives numbers, not pointers, so the layer must still stand at this
    // number and the effect's settings must still exist.
    if (fx.release) fx.release(image, layer, e);
    free_block(fx.settings);
    fx.setting_count = 0;
    free_block(fx.params);
    fx.param_count = 0;
  }
  free_block(l->effects);
  l->effect_count = 0;
}

// layer_count and the order of the layers do not change here. Closing the gap is left to the
// caller, who must not use the freed contents meanwhile.
void free_layer(int32_t image, int32_t layer) {
  tvbufferlock g;
  tlayerrecord* l = image_layer(image, layer);
  if (!l) return;
  vbuffer_free(l->pixels);
  // Either sign of a mask is enough, so a mask buffer is freed even when has_mask is 0.
  if (l->has_mask || l->mask) {
    vbuffer_free(l->mask);
    l->has_mask = 0;
  }
  free_layer_effects(image, layer);
  // Whatever the layer's kind, a text record it holds is its own (a file may give one to any layer).
  if (l->text_record) {
    free_text_record(l->text_record);
    l->text_record_size = 0;
  }
  free_thumbnail(l->thumbnail);
  free_thumbnail(l->mask_thumbnail);
}

bool image_composite_read(int32_t image, int64_t offset, void* destination, int32_t count) {
  tvbufferlock g;
  timagerecord* r = image_record(image);
  if (!r) return false;
  // The override belongs to no particular image: while it is set, reads for every image in use
  // come from that buffer. The lock is held from the choice of buffer to the end of the read.
  tvbufferhandle h = composite_read_override;
  if (h == 0) h = r->native_composite;
  if (h == 0 && r->layers && r->layer_count > 0) h = r->layers[0].pixels;
  return vbuffer_read(h, offset, destination, count);
}
