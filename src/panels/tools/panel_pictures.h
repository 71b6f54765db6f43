// The tool panels' built-in pictures: the Tools window's logo, tool and variant pictures, colour
// and edit-target buttons, web toggles, and the info bar's field and file icons. They are drawn by
// a generator at build time (scripts/generators/panel_pictures.cpp) into a table of stored pictures
// compiled into this library, and turned into screen pictures once the video mode is set. Every
// picture shares one transparent colour, panel_picture_key. GUI thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gui/draw/builtin_picture.h"
#include "gui/surface/primitives.h"

// The generated table, in the stored form of gui/draw/builtin_picture.h.
extern const tstoredpicture stored_panel_pictures[];
extern const int32_t stored_panel_picture_count;

// The screen pixel of the pictures' transparent colour (valid once they are loaded).
extern int32_t panel_picture_key;

// Decodes every stored picture at the screen's depth, freeing the ones decoded before (a new video
// mode). The start-up's built-in pictures step.
void load_panel_pictures();
// Frees them all.
void free_panel_pictures();
// The picture of that name ("tool_3", "tool_3_7", "logo", "file_new" ...); nil when there is none
// or the pictures are not loaded.
const timagebuffer* panel_picture(std::string_view name);
// The picture of a tool in its variant: the variant's own picture when the tool has variant
// pictures, else the tool's; nil for a variant value without a picture.
const timagebuffer* tool_picture(int32_t tool, int32_t variant);
// Draws a picture keyed on the panel key at (x, y), clipped; nothing for nil.
void draw_panel_picture(int32_t x, int32_t y, const timagebuffer* picture);
