// The interface library's built-in pictures, drawn by a generator at build time
// (scripts/generators/ui_pictures.cpp) and compiled into this library: the 32 x 32 pictures of the
// message kinds as whole 32-bit BMP files ("information", "information2", "system_notice",
// "message"), the 32 x 32 palette icons of the comment and dialog-tip messages ("comment",
// "dialog_tip", in the form decode_palette_icon reads, builtin_icons.h) and the plain wait box's
// hourglass ("wait", in the GUI library's stored form, gui/draw/builtin_picture.h). Each unit that
// shows one takes it from here at the start-up's built-in pictures step (load_ui_pictures,
// ui_setup.h).
#pragma once
#include <cstdint>

#include "gui/draw/builtin_picture.h"

extern const tstoredpicture stored_ui_pictures[];
extern const int32_t stored_ui_picture_count;

constexpr int32_t message_icon_side = 32;
