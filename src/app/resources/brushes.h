// The brush library: the paint brushes the painting tools stamp with, loaded at start-up from
// "brush.def" (ordinary brushes, described by size, hardness, distortion, angle, spacing and shape)
// and the animated brushes "*.gba" of the Brushes folder, and kept for the whole run. Selecting a
// brush, stepping its size and hardness, making a new one, saving the ordinary ones, and the
// brush-shaped pointer outline. GUI thread only; flags are -1 (true) and 0 (false).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/resources/library_files.h"
#include "app/resources/resource_records.h"

constexpr const char* brush_file_name = "brush.def";

// Brushes 1..brush_count: "brush.def" in file order, then the ".gba" files in directory order,
// then brushes added while the program runs ("New" goes after the last ordinary brush).
extern std::vector<tbrushrecord> brush_table;
extern int32_t brush_count;
inline tbrushrecord& brush_at(int32_t n) { return brush_table[static_cast<size_t>(n - 1)]; }

// The values the brush pop-up edits, filled from the selected ordinary brush (the hardness is
// edit_brush_hardness of app/config/settings_app.h). The shape builder takes the texture from
// edit_brush_pattern.
extern int32_t edit_brush_size, edit_brush_distortion, edit_brush_angle, edit_brush_spacing, edit_brush_shape,
    edit_brush_pattern;
// Set by "New", cleared when the pop-up opens and after a successful save.
extern int32_t brushes_modified;

// The pointer outline of the active brush: int32 width, int32 height, then width x height pixels of
// red, green, blue, transparency, rows from the top; empty when there is none. The stamps say what
// it was built for; the outline drawing rebuilds it when they differ.
extern std::vector<uint8_t> brush_cursor;
extern int32_t brush_cursor_brush, brush_cursor_size, brush_cursor_zoom, brush_cursor_width, brush_cursor_height;

// The ranges of the brush parameters, as the brush pop-up offers them.
constexpr int32_t brush_min_size = 1, brush_max_size = 300;
constexpr int32_t brush_max_hardness = 255;
constexpr int32_t brush_max_distortion = 100;
constexpr int32_t brush_max_angle = 359;
constexpr int32_t brush_max_spacing = 30;
constexpr int32_t brush_shape_circle = 1, brush_shape_rectangle = 2;

// Loads the library (the Brushes folder is resource_folders[folder_brushes]): without a readable
// "brush.def" the library stays empty and no ".gba" is read either. Clamps active_brush and selects
// it.
void init_brushes();
// For 1 <= index <= brush_count: makes it the active brush, copies its spacing into brush_spacing
// and, for an ordinary brush, its parameters into the editing values; then ensures its shape.
// Other indexes do nothing.
void select_brush(int32_t index);
// The brush's pixels, built first for an ordinary brush that has none.
uint8_t* ensure_brush_shape(int32_t index);
// Rebuilds the shape of an ordinary brush from its parameters (nothing for a fixed brush).
void build_brush_shape(int32_t index);
// Size (1..300) and hardness (0..255) of the active ordinary brush stepped by delta, or the size set;
// the shape and the outline rebuilt, the tool-options bar and the Brushes panel redrawn. Nothing for
// no brush or a fixed one. set_brush_size rebuilds the outline and redraws only with redraw.
void brush_size_step(int32_t delta);
void set_brush_size(int32_t size, bool redraw);
void brush_hardness_step(int32_t delta);
// Rebuilds brush_cursor for the active brush at the current image's zoom; nothing while
// "BrushPreview" is off.
void build_brush_cursor();
// Inserts "Custom <n>" after the last ordinary brush (at 1 when there is none) and selects it.
void new_brush();
// Writes "brush.def" with every ordinary brush; on failure shows "Error writing brushes to
// file:;%s" and returns false (brushes_modified stays set).
bool save_brushes();

// ---- The files ----

// One brush line of "brush.def": the name and the six numbers (size, hardness, distortion, angle,
// spacing, shape) as they read, before any range is applied.
struct tbrushline {
  string15 name;
  int32_t numbers[6];
};
// False for an empty line or a comment (first character ";").
bool parse_brush_line(std::string_view line, tbrushline& fields);
// The text save_brushes writes (CR LF line ends).
std::string brush_file_text();
// Reads an animated brush: its header and every frame. False, with the record untouched, when the
// header is cut short or the sizes are not those of a picture the file holds (sides 1..16000, at
// least one frame, every frame inside the file).
bool read_animated_brush(const tlibraryfile& file, tbrushrecord& brush);

// The shape of an ordinary brush with these parameters (the texture pattern 0 for none), with its
// size in width and height: a circle or a square, softened by the hardness, textured, squeezed by
// the distortion and turned by the angle.
std::vector<uint8_t> make_brush_shape(int32_t size, int32_t hardness, int32_t distortion, int32_t angle,
                                      int32_t shape_kind, int32_t texture_pattern, int32_t& width, int32_t& height);
