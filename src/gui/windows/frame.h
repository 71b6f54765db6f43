// The window frame: background, borders, title bar, title buttons, caption and size grip, from the
// skin's pieces where it has them and in the classic look (translucent bevels, a gradient title bar,
// panel buttons with drawn symbols) otherwise. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/surface/primitives.h"

// The built-in document pictures shown left of the caption of image (1) and animation (2) windows
// in the classic title bar under dialog style 1, put keyed with their own bottom-left pixel; nil
// until load_document_title_pictures (the caption keeps its place either way).
extern timagebuffer* document_title_pictures[3];
// Decodes them from the GUI library's built-in pictures (gui/draw/gui_pictures.h) at the screen's
// depth; the start-up's built-in pictures step calls it. free_document_title_pictures frees them.
void load_document_title_pictures();
void free_document_title_pictures();

// Paints the frame of a window whose outer rectangle is (x1, y1, x2, y2) on the drawing target.
// active is true for the active window and for every tool window; flags are the window's flags,
// plus 0x4000 while it is docked; window gives the title picture and tip text (0: none); doc_kind 0
// none, 1 image, 2 animation. current_face is 0 afterwards.
void draw_window_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view title,
                       bool active, int32_t flags, int32_t window, int32_t doc_kind);

// The plain painting of a window while there is no object painter: its frame and background (a
// window without title bar is covered with the window texture or the desktop colour).
void draw_window_base(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
