// The picture part of an image window's canvas, shared by the full paint and the quick repaint so
// that both put the same pixels on the screen: the display composite (or the web-optimised
// picture) at the zoom, the guides, the grid and the overlays, drawn inside a rectangle of the
// drawing target and under the current clip. GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/gui_settings.h"
#include "gui/surface/screen_clip.h"
#include "image/memory/vbuffer.h"

// Where and how the picture is shown: its rectangle on the drawing target, the scroll position
// (display pixels of the zoomed picture) and the zoom of the image, and the source of the pixels.
struct tcanvasview {
  int32_t image;
  tpixelrect picture;
  int32_t scroll_x, scroll_y;
  int32_t zoom;
  tvbufferhandle source;  // 0: no pixels are shown
  bool convert;           // through the screen conversion even on a 32-bit screen
};

// The screen pixel of a colour setting.
int32_t setting_pixel(const tcolorsetting& color);

// The source of the pixels for a view tab: the display composite, or the web-optimised picture in
// the Optimized tab and in the Preview tab's optimised pane; 0 while the composite is not ready or
// the buffer is smaller than the image.
tvbufferhandle canvas_source(int32_t image, bool optimised, bool& convert);

// Draws what the view shows inside the rectangle (cut to the picture and to the clip rectangle):
// pixels, the guides (with pixels only), the grid and the overlays, in that order.
void draw_canvas_picture(const tcanvasview& view, const tpixelrect& rect);
