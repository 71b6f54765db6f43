// The GUI library's own built-in pictures, drawn by a generator at build time
// (scripts/generators/gui_pictures.cpp) and compiled into this library: "question", the question
// boxes' 32 x 32 picture as a whole 32-bit BMP file; and in the stored form of builtin_picture.h
// "radio_selected" and "radio_unselected", "check_on" and "check_off" (12 x 12, keyed with
// picture_key_color), "document_image" and "document_animation" (10 x 11, keyed with their
// bottom-left pixel). Each unit that shows one takes it from here at the start-up's built-in
// pictures step (load_gui_pictures, gui/dialogs/gui_setup.h).
#pragma once
#include <cstdint>

#include "gui/draw/builtin_picture.h"

extern const tstoredpicture stored_gui_pictures[];
extern const int32_t stored_gui_picture_count;
