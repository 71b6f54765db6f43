// Image and layer records: the table of 128 image slots, the per-image tables beside
// it, the layer arrays, and the operations that create an image, add a layer and free a layer.
// Every other unit reads and writes these records directly by image and layer number.
//
// Numbering: images are 1..128 and image_table[n] is image n (entry 0 is unused); layers are
// 1..layer count and layer n is layers[n - 1] (use image_layer for checked access).
//
// Threads: create_image, add_layer and free_layer change the layer array under the tiled memory's
// lock held exclusive (tvbufferlock), which the row routines of rows.h hold shared, so effect
// workers reading rows never see a half-moved array. Other units that grow or shrink a layer array
// do the same.
#pragma once
#include <cstdint>
#include <string_view>

#include "image/records/image_records.h"
#include "image/memory/vbuffer.h"
#include "os/shortstr.h"

constexpr int32_t image_slot_count = 128;

// Colour models.
constexpr int32_t color_model_rgb = 1;
constexpr int32_t color_model_lab = 2;
constexpr int32_t color_model_cmyk = 3;
constexpr int32_t color_model_gray = 4;
constexpr int32_t color_model_hdr = 5;

// Edit targets.
constexpr int32_t edit_target_layer = 0;
constexpr int32_t edit_target_mask = 1;
constexpr int32_t edit_target_selection = 2;

// Layer kinds and lock bits.
constexpr int32_t layer_kind_raster = 1;
constexpr int32_t layer_kind_adjustment = 2;
constexpr int32_t layer_kind_fill = 3;
constexpr int32_t layer_kind_text = 4;
constexpr int32_t layer_kind_set = 6;
constexpr int32_t layer_lock_pixels = 2;
constexpr int32_t layer_lock_transparency = 8;

// The pixel layout of a colour model and depth.
struct tpixellayout {
  int32_t channels;             // including transparency
  int32_t spare_channels;       // 3 for CMYK
  int32_t bytes_per_channel;    // 1, 2 or 4 (float)
  int32_t bytes_per_pixel;      // (channels + spare) x bytes per channel
  int32_t color_channels;       // channels - 1
  int32_t transparency_offset;  // byte of T within the pixel
};
// False for a combination that has no layout (valid: models 1..4 at 1 or 2 bytes, HDR at 4).
bool pixel_layout(int32_t model, int32_t bytes_per_channel, tpixellayout& layout);

// One layer (or animation frame).
struct tlayerrecord {
  string255 name;
  int32_t x, y;                            // image position of the top-left pixel
  int32_t width, height;                   // -1, -1 at creation: no pixels, the image's size at 0, 0
  int32_t box_x1, box_y1, box_x2, box_y2;  // cached content box, layer coordinates (bounds.h)
  tvbufferhandle pixels;  // the image's pixel layout, row width = width x bytes per pixel; 0 none
  tvbufferhandle mask;    // one byte per layer pixel (0 hides, 255 shows); 0 none
  int32_t transparency;   // 0 opaque .. 255 invisible
  int32_t blend_mode;     // blend-mode code (blend_codes.h)
  int32_t kind;           // 1 raster, 2 adjustment, 3 fill, 4 text, 6 layer set
  int32_t has_mask;       // -1 / 0
  int32_t mask_enabled;
  int32_t visible;
  int32_t color_tag;  // 0 none
  int32_t text_record_size;
  ttextlayerrecord* text_record;  // owned (kind 4)
  int32_t locks;                  // bit value 8: transparency locked
  int32_t effect_count;
  teffectrecord* effects;  // owned: effect n is effects[n - 1]
  int32_t expanded;
  tthumbnailblock* thumbnail;  // owned, made by the compositor
  int32_t set;                 // id of the containing layer set, 0 none
  int32_t set_id;              // a layer set's own id
  int32_t box_stamp;           // the image's change stamp when the content box was computed
  int32_t object_selected;
  int32_t random_id;
  tthumbnailblock* mask_thumbnail;  // owned
};

// One open image.
struct timagerecord {
  string63 name;
  float horizontal_resolution;  // dots per inch
  float vertical_resolution;
  uint32_t creation_date;  // DOS packed
  int32_t width;
  int32_t height;
  int32_t zoom;             // 0 = 100 %, z > 0 magnifies z times, z < 0 reduces -z times
  int32_t selection_width;  // the selection mask's box
  int32_t selection_height;
  int32_t selection_x;
  int32_t selection_y;
  int32_t scroll_x, scroll_y;
  int32_t scroll_limit_x, scroll_limit_y;
  int32_t layer_count;
  int32_t current_layer;             // 1-based
  int32_t window;                    // 0 none
  tvbufferhandle display_composite;  // 32-bit screen pixels, row width = width x 4
  tvbufferhandle selection_mask;     // one byte per pixel of the selection box
  int32_t display_gamma[4];          // "Gamma", "GammaRed", "GammaGreen", "GammaBlue" (hundredths)
  tvbufferhandle web_view_buffer;
  int32_t web_views;  // 0 plain canvas page, 1 page with view tabs
  int32_t view_tab;   // 1 Original, 2 Optimized, 3 Preview, 4 HTML
  int32_t optimised_stamp;
  int32_t change_stamp;  // tick count of the last change, moved on by stamp_image_change
  int32_t map_count;
  int32_t current_map;
  timagemaprecord* maps;  // owned: map_count records
  int32_t slice_count;
  int32_t current_slice;
  tslicerecord* slices;  // owned: slice_count records
  tvbufferhandle web_data_buffer;
  int32_t modified;  // -1 / 0
  int32_t animation;
  int32_t channel_shown[4];  // -1 shown
  int32_t active_channel;    // 0 all, 1..3 writes change only that channel
  int32_t edit_target;       // 0 layer, 1 mask, 2 selection; negative: layer routines do nothing
  int32_t color_model;       // 1 RGB, 2 Lab, 3 CMYK, 4 Grayscale, 5 HDR
  int32_t in_use;
  int32_t has_selection;
  int32_t gamma_mode;
  int32_t channels;           // including transparency
  int32_t bytes_per_channel;  // 1, 2 or 4
  int32_t bytes_per_pixel;
  int32_t spare_channels;
  int32_t color_management;  // 0 none, 1..3 displayed through a transform (4 no transform)
  void* display_transform;   // colour transforms of the colour-management unit (nil none)
  void* proofing_transform;
  string255* profile_name;  // owned
  string255* proofing_profile_name;
  int32_t profile_count;
  void** profiles;         // owned list of profile handles
  void* embedded_profile;  // owned
  int32_t embedded_profile_size;
  int32_t note_count;
  tnoterecord* notes;               // owned
  texiflist* exif;                  // owned
  thtmltextrecord* html_view;       // owned, made zeroed at creation
  tvbufferhandle native_composite;  // the image's own layout; may be layer 1's pixel buffer
  int32_t flags;                    // bit 0: the last full render found transparent pixels
  float hdr_exposure;
  float rendered_exposure;
  thistogramblock* histograms;  // owned
  int32_t guide_count;
  tguiderecord* guides;    // owned
  int32_t reported_width;  // size the file reported for a reduced load; 0 = width, height
  int32_t reported_height;
  int32_t hotspot_x;  // a cursor's hotspot, kept for saving it again as a cursor
  int32_t hotspot_y;
  tpathrecord* paths;  // owned
  int32_t path_count;
  int32_t current_path;
  tlayerrecord* layers;  // owned: layer n is layers[n - 1]
};

// ---- The table and the tables beside it (indexed 1..128; entry 0 unused) ----

extern timagerecord image_table[image_slot_count + 1];
// The image commands act on (0 = none); kept by the main loop and the window code.
extern int32_t current_image;
// current_image, for the readiness report's ready_image_hook (os/ready_report.h).
int32_t current_image_number();
// The remembered slot position of find_free_image (0 at start).
extern int32_t image_last_slot;

extern string255 image_file_folder[image_slot_count + 1];
extern string255 image_file_path[image_slot_count + 1];
extern string255 image_save_folder[image_slot_count + 1];
extern trenderstate render_state[image_slot_count + 1];
extern teffectjobrecord effect_jobs[image_slot_count + 1];
extern int32_t effect_put_transparency[image_slot_count + 1];
extern tlastselectionrecord last_selection[image_slot_count + 1];
extern tundohistory undo_history[image_slot_count + 1];
// When not 0, image_composite_read reads this buffer (the stamp tool's "Clone all layers" copy).
extern tvbufferhandle composite_read_override;

// ---- Settings read when an image is made (configuration of subsystem 3; defaults here) ----

// "GammaUsed" (boolean), "GammaMode", and "Gamma", "GammaRed", "GammaGreen", "GammaBlue" in
// hundredths (the configuration stores them x 100); copied into every new image.
extern int32_t image_gamma_used;
extern int32_t image_gamma_mode;
extern int32_t image_gamma[4];

// ---- Operations ----

// The record of a slot in use, or nil (0, out of range or free).
timagerecord* image_record(int32_t image);
// Layer n (1-based) of a slot in use, or nil.
tlayerrecord* image_layer(int32_t image, int32_t layer);

// A free slot 1..128, round robin from the last one found; 0 when all are in use.
int32_t find_free_image();
// A new image with one layer by content (1 background colour, 2 white, 3 transparent, other: no
// layer) in the model's usual depth (HDR 4 bytes per channel, the others 1). 0 when no slot is
// free, the model is not 1..5, or a side is outside 1..16000 (reported through message_hook).
int32_t create_image(int32_t width, int32_t height, std::string_view name, float dpi, int32_t content,
                     int32_t color_model);
// The same at a chosen depth: bytes per channel 1 or 2 for models 1..4, 4 for HDR.
int32_t create_image_depth(int32_t width, int32_t height, std::string_view name, float dpi, int32_t content,
                           int32_t color_model, int32_t bytes_per_channel);
// Inserts a layer above the current one and makes it current; its pixels read as the colour until
// written. width = height = -1: a layer without pixels of the image's size at 0, 0. Returns its
// number (0 for an image not in use).
int32_t add_layer(int32_t image, int32_t width, int32_t height, int32_t red, int32_t green, int32_t blue,
                  int32_t transparency);
// A transparent layer of the image's size.
int32_t add_full_layer(int32_t image);
// Marks a change: the change stamp becomes the clock's millisecond, or one past the stamp when the
// clock has not passed it, so that two changes in one millisecond still differ and what was
// measured at the last stamp (the layers' content boxes) is measured anew.
void stamp_image_change(timagerecord& r);
// Frees what the layer owns; the record stays in the array.
void free_layer(int32_t image, int32_t layer);
// Frees the layer's live effects (release procedure first, then settings and parameters).
void free_layer_effects(int32_t image, int32_t layer);
// vbuffer_read of the image's composited pixels: composite_read_override, else the native
// composite, else layer 1's pixels.
bool image_composite_read(int32_t image, int64_t offset, void* destination, int32_t count);

// Fills pattern (16 bytes) and returns the pattern size for a colour in the layout of the model
// and depth (the fill table of add_layer); 0 for a layout without one.
int32_t layer_fill_pattern(int32_t model, int32_t bytes_per_channel, int32_t red, int32_t green, int32_t blue,
                           int32_t transparency, uint8_t pattern[16]);
