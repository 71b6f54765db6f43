// The records of the resource libraries that the start-up loads and keeps for the whole run:
// brushes, colour mixers, measuring units, gradients, swatch sets, font families, patterns,
// templates, keyboard layouts and layer styles. Each library is a global table (see its unit's
// header); entry n of a table is element n - 1 of its vector. Owned arrays hanging from a record
// are vectors (an empty vector is a nil block) and the record's count field always equals their
// size. Flags are -1 (true) and 0 (false).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/resources/mixer_layout.h"
#include "os/shortstr.h"

// ---- Brushes ----

struct tbrushrecord {
  string15 name;
  int32_t width = 0, height = 0;  // of the current shape (of frame 1 for animated brushes)
  // The current shape: width x height coverage bytes (255 = full paint), or 4 bytes a pixel (red,
  // green, blue, transparency) for colour brushes; rows from the top. Points into shape or
  // frames[0]; nil until built.
  uint8_t* pixels = nullptr;
  int32_t animated = 0;  // read from a ".gba" file
  int32_t colour = 0;    // 4 bytes a pixel
  int32_t fixed = 0;     // the shape never follows the parameters; not saved in "brush.def"
  int32_t frame_count = 0;
  int32_t appearance = 0;     // 1 continuous, 2 angle based, 3 speed based (kept, not interpreted)
  int32_t paint_frame = 0;    // 1-based frame the painting stamps next
  int32_t preview_frame = 0;  // 1-based frame the previews draw
  std::vector<std::vector<uint8_t>> frames;  // frame_count pixel blocks, laid out as pixels
  int32_t spacing = 0;
  int32_t size = 0;        // 1..300
  int32_t hardness = 0;    // 0..255, 255 a hard edge
  int32_t distortion = 0;  // 1..100; 1 or less means none
  int32_t angle = 0;       // degrees, 0..359
  int32_t shape_kind = 0;  // 1 circle, 2 rectangle
  int32_t texture_pattern = 0;  // 1-based into pattern_table, 0 none; not saved
  std::vector<uint8_t> shape;   // the built shape of an ordinary brush (pixels points into it)

  tbrushrecord() = default;
  // Moved, never copied: pixels points into the record's own blocks, which a move keeps in place.
  tbrushrecord(const tbrushrecord&) = delete;
  tbrushrecord& operator=(const tbrushrecord&) = delete;
  tbrushrecord(tbrushrecord&&) = default;
  tbrushrecord& operator=(tbrushrecord&&) = default;
};

// ---- Colour mixers ----

constexpr int32_t mixer_side = mix_side;
constexpr int32_t mixer_pixel_bytes = int32_t(mix_pixel_bytes);  // 49152

struct tmixerrecord {
  string15 name;
  std::string file_name;        // the file's name within the system folder, kept whole
  std::vector<uint8_t> pixels;  // 128 x 128 red, green, blue; empty unless loaded
};

// ---- Measuring units ----

struct tunitrecord {
  string15 name;
  string15 singular;
  string15 plural;
  shortstr<2> sign1;
  shortstr<2> sign2;
  float factor;   // units per inch, 0.001..1000
  int32_t digits; // decimals shown, 0..6
  float width_in_unit;   // working values of the size dialogs, not kept in the file
  float height_in_unit;
};
static_assert(sizeof(tunitrecord) == 72, "tunitrecord: five counted strings, two singles, an int32, two singles");

// ---- Gradients ----

constexpr int32_t gradient_max_stops = 16;

struct tgradientstop {
  uint8_t position;      // 0..100, percent of the length
  uint8_t red, green, blue;
  uint8_t transparency;  // 0 opaque .. 255 clear
  uint8_t source;        // 0 its own colour, 1 the foreground, 2 the background colour
};
static_assert(sizeof(tgradientstop) == 6, "tgradientstop: six bytes");

constexpr uint8_t stop_own_color = 0;
constexpr uint8_t stop_foreground = 1;
constexpr uint8_t stop_background = 2;

struct tgradientrecord {
  shortstr<32> name;
  shortstr<12> file_name;
  uint8_t stop_count;  // 0..16
  uint8_t reserved;    // always 0
  tgradientstop stops[gradient_max_stops];
};
static_assert(sizeof(tgradientrecord) == 144, "tgradientrecord: names, count, 16 stops");

// ---- Swatch sets ----

// One colour of a set, kept as the file holds it.
struct tswatchentry {
  string31 name;
  float components[3];
};
static_assert(sizeof(tswatchentry) == 44, "tswatchentry: a counted string of 31 and three singles");

struct tswatchset {
  shortstr<239> name;
  int32_t entry_count = 0;
  std::vector<tswatchentry> entries;
};

// ---- Font families ----

struct tfontstyle {
  string31 style;        // the face's style name, "Regular", or a bitmap strike's height "x" width
  std::string file;      // the full path of the font file, kept whole
  std::string file_key;  // file in upper case; the cache is keyed by it
  int32_t code_count = 0;
  std::vector<int32_t> codes;  // kept and written back by the cache
};

constexpr int32_t font_preview_width = 32, font_preview_height = 22;
constexpr int32_t font_preview_bytes = font_preview_width * font_preview_height;  // 704

struct tfontfamily {
  shortstr<99> name;
  int32_t preview_offset = 0;    // byte offset of the preview in "cache.fnp"; 0 none
  std::vector<uint8_t> preview;  // 704 bytes (255 paper, 255 - coverage ink) or empty
  int32_t face_count = 0;
  std::vector<tfontstyle> faces;
};

// ---- Patterns ----

constexpr int32_t pattern_max_width = 768, pattern_max_height = 512;

struct tpatternrecord {
  shortstr<32> name;
  std::string file_name;    // kept whole: a cut name would name another file
  int64_t data_offset = 0;  // where the full pixels start in the file
  int32_t width = 0, height = 0;
  int32_t preview_width = 0, preview_height = 0;
  std::vector<uint8_t> pixels;          // width x height x 3 (red, green, blue); empty until loaded
  std::vector<uint8_t> preview_pixels;  // the same layout
};

// ---- Image templates ----

constexpr int32_t guide_horizontal = 2, guide_vertical = 3;

struct ttemplateguide {
  int32_t kind;   // 2 horizontal, 3 vertical
  int32_t unit;   // as width_unit
  float position;
};
static_assert(sizeof(ttemplateguide) == 12, "ttemplateguide: two int32 and a single");

struct ttemplaterecord {
  string31 name;
  int32_t width = 0, height = 0, dpi = 0, frames = 0;
  // Unit n >= 1 is unit n of units_table; 0 a sign that matches no unit (pixels).
  int32_t width_unit = 1, height_unit = 1;
  int32_t red = 255, green = 255, blue = 255;  // the content colour
  int32_t animation = 0;
  string31 content_image;
  string255 comment;
  int32_t guide_count = 0;
  std::vector<ttemplateguide> guides;
};

// ---- Keyboard layouts ----

struct tkeyrecord {
  int32_t first_code;   // the key's character value
  int32_t second_code;  // the character it produces
  shortstr<23> name;    // a dead-key name, or a letter and a dead-key name for a composed character
};
static_assert(sizeof(tkeyrecord) == 32, "tkeyrecord: two int32 and a counted string of 23");

struct tkeyboardlayout {
  int32_t key_count = 0;
  std::vector<tkeyrecord> keys;
};

// ---- Layer styles ----

struct tstyleeffect {
  int32_t kind = 0;
  int32_t enabled = 0;
  int32_t setting_count = 0;
  std::vector<int32_t> settings;
};

struct tstylerecord {
  string31 name;     // left empty by the loader
  std::string path;  // the file's full path
  int32_t preview_width = 0, preview_height = 0;
  std::vector<uint8_t> preview;  // preview_width x preview_height x 4 bytes
  int32_t effect_count = 0;
  std::vector<tstyleeffect> effects;
};
