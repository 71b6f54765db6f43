// The Layers window's built-in pictures (padlocks, the button pictures, folders, the kind
// pictures, the eye, the row marks, the Path tab's pictures, the options picture and the marker):
// 32-bit pictures with soft edges, drawn by a generator at build time
// (scripts/generators/layer_pictures.cpp) as BMP images compiled into this library. They are
// checked and made available by load_layer_pictures, the start-up's built-in pictures step.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/draw/builtin_picture.h"

struct tbmpimage;

// The generated table; each entry's bytes are a whole BMP file.
extern const tstoredpicture stored_layer_pictures[];
extern const int32_t stored_layer_picture_count;

// Checks every stored picture and makes the sound ones available; one that fails the check is left
// out (it draws nothing). Returns the number made available.
int32_t load_layer_pictures();
// The picture of that name ("lock", "lock_gold", "lock_faint", "effects", "adjust", "adjust_kind",
// "mask", "new_page", "two_pages", "deleted_page", "folder_open", "folder_closed", "paint_can",
// "text", "eye", "effects_mark", "mask_mark", "path", "svg_import", "svg_export", "stroke_path",
// "options", "visibility", "marker"); nil before loading or for another name.
const tbmpimage* layer_picture(std::string_view name);
