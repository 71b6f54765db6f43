// Image windows: a new untitled image in a window of its own, and the builders that lay out an
// image window's object stream. The stream holds two second-level pages switched by the image's
// web-view flag: the plain canvas, and four title tabs bound to the image's view tab ("Original",
// "Optimized", "Preview", "HTML"). The canvas carries the painter, the click dispatch and the
// pointer shape, the status strip of the web views, the HDR exposure slider and the frame bar of
// animations, each shown by a page variable read at every draw, so that switching tabs, turning an
// image into an animation or starting an effect changes what shows without rebuilding the window.
// Also the small paint procedures the builders install. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

#include "gui/surface/screen_clip.h"
#include "os/shortstr.h"

struct timagerecord;

// Untitled images made so far in this run: the next is "untitled" + (count + 1) + ".gv".
extern int32_t untitled_count;
// The Preview tab's layout; its first paint area sets it to 1 (side by side) at every paint.
extern int32_t preview_layout;

// Window flags of image windows.
int32_t image_window_flags();

// A new untitled image of one white layer, at the zoom that fits the desktop, in a new window that
// is shown. The image number, or 0 when no image slot or no window slot is free (nothing is left
// behind then).
int32_t new_image_window(int32_t width, int32_t height, int32_t color_model, float dpi);

// The image's window at the zoom that fits the desktop, placed in the free area, with what every
// image window holds (below); built but not shown. 0 when no window slot is free: the just-made
// image is then given back (its layers and its slot).
int32_t build_image_window(int32_t image);

// What every image window's record holds: its image, document kind 1, a minimum width of 220 and
// the procedures for closing, the preferred size, presses while a modal window is active, the
// after-redraw step of the marching ants and the title.
void set_image_window_procs(int32_t window, int32_t image);
// The whole stream of an image window (between begin_objects and end_objects).
void add_image_window_objects(int32_t image);

// The builders (between begin_objects and end_objects): the canvas with top 3 for the plain view
// or 21 under the view tabs; the Preview tab's two panes; the HTML tab.
void insert_imagedata(int32_t image, int32_t top);
void insert_imagepreview(int32_t image);
void insert_imagehtml(int32_t image);

// The screen rectangle of the window's canvas area on its plain page, or under the view tabs when
// its image shows them (the Original and Optimized tabs).
tpixelrect canvas_area_rect(int32_t window);

// The preferred-size procedure of image windows: the size the window's image needs at its zoom.
void image_window_size(int32_t window, int32_t& width, int32_t& height);

// Paint procedures of the stream. The status strip of the web views: a zero-width strip only
// clears the image's web output flag, a real one sets it and, on the Optimized and Preview tabs,
// shows the web output's profile and estimated size against the raw size.
void status_strip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void fill_window_color(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The frame bar's separator, button icons and the current frame's number.
void draw_frame_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The frame bar's buttons: the animation's first frame, last frame and preview.
void frame_first_button();
void frame_last_button();
void frame_play_button();

// The status strip's text: "Web output", the web output profile ("WorkingWebOutput"), the slices'
// estimated size and the raw size (3 bytes a pixel).
std::string status_strip_text(const timagerecord& r);
// A byte count as the status strip shows it: above 1,048,576 in "Mb", else in "kb", two decimals,
// no blank ("12.50kb").
string15 format_byte_size(int64_t size);

// The image windows' set-up (image_window_setup.cpp): fills the undo store's view-size and fit-zoom
// hooks and hands the main loop the zoom, pan, pointer and info-bar routines and the panels' window
// numbers. render_setup (render/canvas/render_setup.h) calls it.
void image_window_setup();
