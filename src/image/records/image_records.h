// Element records of the lists and per-image tables that the image and layer records carry but
// that later subsystems fill: declared here as plain data, as their owners define them, so that the undo
// store, the file formats and the duplicating commands can copy them before those subsystems
// exist. Field names, order and meaning are the owners'; pointers and handles are native size
// (records without pointers have a static_assert on their size).
#pragma once
#include <cstdint>

#include "image/memory/vbuffer.h"
#include "os/shortstr.h"

// ---- Guides (image windows) ----

// One guide: kind 2 horizontal (position is a row y), 3 vertical (a column x); other kinds ignored.
struct tguiderecord {
  int32_t kind;
  int32_t position;  // image pixels, not limited to the image
};
static_assert(sizeof(tguiderecord) == 8, "tguiderecord: 8 bytes");

// ---- Plug-in option items (plug-in host), held by slices ----

// One options item (44 bytes on the original 32-bit layout): label, kind 1..10, values.
struct toptionitem {
  string31 name;
  int32_t kind;
  int32_t value_count;
  intptr_t* values;  // owned: value_count values, each an integer or an address (slices keep 75)
};

// ---- Web slices and image maps (web tools) ----

// One entry of a slice's extra list (264 bytes; no operation adds entries).
struct tsliceextraitem {
  uint8_t data[264];
};
static_assert(sizeof(tsliceextraitem) == 264, "tsliceextraitem: 264 bytes");

// One web slice (1232 bytes on the original 32-bit layout).
struct tslicerecord {
  int32_t x1, y1, x2, y2;     // inclusive rectangle, image pixels
  int32_t color_count;        // wanted palette colours
  int32_t transparent_index;  // 65535 = none
  uint8_t palette[256][4];    // red, green, blue, 0
  int32_t palette_count;      // palette entries in use
  int32_t palette_choice;
  int32_t dither_method;
  int32_t transparency_method;
  int32_t matte_color;    // red shl 16 + green shl 8 + blue
  int32_t dither_amount;  // percent
  int32_t output_format;  // 1-based index into web_formats; 0 none
  shortstr<127> file_name;
  int32_t option_count;
  toptionitem* options;          // owned; each item owns its values
  int32_t text_count;            // always 6
  int32_t extra_count;           // always 0
  string255* texts;              // owned: name, URL, target, content kind, cell colour, unused
  tsliceextraitem* extra_items;  // owned (always nil in practice)
  int32_t estimated_size;        // bytes, 0 until estimated
};

// A point of an image map.
struct tmappoint {
  int32_t x, y;
};
static_assert(sizeof(tmappoint) == 8, "tmappoint: 8 bytes");

// One image map (20 bytes on the original 32-bit layout).
struct timagemaprecord {
  int32_t shape;  // 1 rectangle, 2 circle, 3 polygon
  int32_t point_count;
  int32_t text_count;  // always 11
  tmappoint* points;   // owned
  string255* texts;    // owned: name, URL, target, alt, class, style, five event texts
};

// ---- Notes (image windows; also stored by the native format) ----

struct tnoterecord {
  int32_t text_length;  // bytes of the annotation text
  char* text;           // owned, not terminated
  int32_t expanded;     // -1 whole note drawn, 0 only the icon (the native format's note flag)
  int32_t x1, y1;       // top-left corner, image pixels
  int32_t x2, y2;       // x1 + width - 1, y1 + height - 1 (width and height in screen pixels)
  uint8_t color[4];     // red, green, blue, one byte carried unchanged
  string255 author;     // title text
  string15 short_text;
  int32_t extra_size;   // bytes of the extra data
  int32_t extra_value;  // the int32 after the extra size
  void* extra;          // owned
};

// ---- Vector paths (path tool) ----

// One cubic segment.
struct tpathpoint {
  float start_x, start_y;
  float control1_x, control1_y;
  float control2_x, control2_y;
  float end_x, end_y;
  int32_t end_placed;  // 0 while only the start is set, -1 once complete
  int32_t handle1_pulled;
  int32_t handle2_pulled;
  int32_t closes;  // -1 when the segment ends on the subpath's first point
};
static_assert(sizeof(tpathpoint) == 48, "tpathpoint: 48 bytes");

struct tsubpathrecord {
  tpathpoint* segments;  // owned; nil while empty
  int32_t segment_count;
  int32_t combine_mode;  // 0 add, 1 subtract, 2 difference
};

struct tpathrecord {
  tsubpathrecord* subpaths;  // owned; nil while none
  int32_t subpath_count;
  int32_t current_subpath;  // 1-based
  int32_t visible;          // -1 shown
  string31 name;
};

// ---- Text layers (text tool) ----

// One entry of a text layer's font table (256 bytes on the original 32-bit layout).
struct ttextfont {
  shortstr<127> family;
  string63 style;
  int32_t style_index;
  int32_t size;     // 26.6 fixed point: points x 64
  void* thumbnail;  // the family's 704-byte thumbnail in the font cache, or nil (not owned)
  void* face;       // the open FreeType face, or nil
  uint8_t reserved[48];
};

// One character of a text layer (52 bytes).
struct ttextchar {
  uint16_t code;  // 0xFF13 line mark, 0xFF32 space mark
  uint8_t reserved1[2];
  uint8_t red, green, blue;
  uint8_t reserved2;
  int16_t kerning;
  int16_t leading;
  int16_t underline_y;
  uint16_t font;  // 1-based entry of the font table
  uint16_t glyph_w;
  uint16_t glyph_h;
  float bearing_x;
  float bearing_y;
  float advance_x;
  float advance_y;
  float rotation;
  int16_t line_width;
  uint16_t line_height;
  int16_t x1, y1, x2, y2;  // glyph box in image pixels, -1 until placed
};
static_assert(sizeof(ttextchar) == 52, "ttextchar: 52 bytes");

// The text record of a kind-4 layer (52 bytes on the original 32-bit layout).
struct ttextlayerrecord {
  int32_t version;  // 256
  int32_t font_count;
  int32_t char_count;
  ttextfont* fonts;                        // owned: font_count entries, 1-based by number
  ttextchar* chars;                        // owned: char_count entries
  int32_t fonts_size;                      // font_count x 256 (the stored size)
  int32_t chars_size;                      // char_count x 52
  int32_t box_x1, box_y1, box_x2, box_y2;  // relative to the layer
  int32_t frame_flag;
  int32_t thumb_size;  // 704
};

// ---- Live effects ----

using teffectprepareproc = void (*)(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1,
                                    int32_t x2, int32_t y2);
using teffectrowproc = void (*)(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y,
                                int32_t count, void* pixels, void* extra);
using teffectreleaseproc = void (*)(int32_t image, int32_t layer, int32_t effect);
using teffectextentproc = void (*)(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1,
                                   int32_t x2, int32_t y2, int32_t* ex1, int32_t* ey1, int32_t* ex2,
                                   int32_t* ey2);

// One live effect of a layer.
struct teffectrecord {
  int32_t kind;     // 0..23; 0 none chosen
  int32_t enabled;  // -1 on
  teffectprepareproc prepare;
  teffectrowproc row;
  teffectreleaseproc release;
  teffectextentproc extent;
  int32_t setting_count;
  int32_t* settings;  // owned
  int32_t param_count;
  intptr_t* params;  // owned: each entry one int32 or one pointer
};

// ---- EXIF list (JPEG reader) ----

struct texifentry {
  int32_t kind;  // 3 text value, 1 integer value
  string31 name;
  string31 value;
};
static_assert(sizeof(texifentry) == 68, "texifentry: 68 bytes");

struct texiflist {
  int32_t entry_count;
  texifentry* entries;  // owned
};

// ---- HTML view (image windows) ----

// One line of the HTML view (256 bytes): a counted text of up to 251 characters, then the kind.
struct thtmlline {
  uint8_t length;
  char text[251];
  int32_t kind;  // 1 page markup (editable), 3 image-map section, 4 table of slices
};
static_assert(sizeof(thtmlline) == 256, "thtmlline: 256 bytes");

struct thtmltextrecord {
  int32_t line_count;
  int32_t horizontal_position;
  int32_t horizontal_maximum;
  int32_t vertical_position;
  int32_t vertical_maximum;
  thtmlline* lines;  // owned
  int32_t selected_line;
};

// ---- Compositor blocks ----

// The histogram block of an image.
struct thistogramblock {
  int32_t* counts;       // owned: (channels - 1) arrays of 257 counters
  int32_t valid;         // -1 the counts describe the whole image
  int32_t display_mode;  // owned by the colour panel
};

// A layer or mask thumbnail: int32 width, int32 height, then the samples (variable length).
struct tthumbnailblock {
  int32_t width;
  int32_t height;
  uint8_t samples[1];
};

// ---- Per-image tables beside the image record ----

// The render band of an image (compositor).
struct trenderstate {
  int32_t first_column;
  int32_t last_column;
  int32_t first_row;
  int32_t next_row;
  int32_t last_row;
  int32_t done;             // -1 complete or nothing to render
  int32_t composite_ready;  // -1 once a band completed since creation
  int32_t frame;            // animation: current layer at the last preparation
  int32_t reserved;
};
static_assert(sizeof(trenderstate) == 36, "trenderstate: nine int32");

// The effect running on an image (plug-in host).
struct teffectjobrecord {
  void (*poll)(int32_t* done, int32_t subfunction);
  int32_t effect;
  int32_t next_row;
  int32_t saved_edit_target;
  int32_t saved_active_channel;
  int32_t saved_has_selection;
  int32_t stop_request;
  int32_t active;  // -1 while a job runs on the image
};

// The selection kept for Reselect (selection commands).
struct tlastselectionrecord {
  int32_t present;  // -1 a copy is held
  int32_t width, height;
  int32_t x, y;
  tvbufferhandle mask;  // owned until Reselect takes it over
};
static_assert(sizeof(tlastselectionrecord) == 24, "tlastselectionrecord: six int32");

struct timagerecord;

// One undo step.
struct tundostep {
  int32_t kind;          // 0..22
  int32_t span;          // steps one undo takes back together (>= 1)
  uint32_t recorded_at;  // DOS packed time
  int32_t reserved;
  string255 description;
  timagerecord* snapshot;  // owned
  void (*after_undo)(int32_t image, int32_t layer);
};

// One image's history: steps 1 (oldest) .. step_count (newest), stored 0-based.
struct tundohistory {
  int32_t step_count;
  tundostep* steps;  // owned
};
