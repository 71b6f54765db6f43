// The screen capture into a new image (see screen_capture.h).
#include "services/import/screen_capture.h"

#include <X11/Xutil.h>

#include <string>

#include "app/ui/message.h"
#include "gui/shell/question.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/clock.h"
#include "os/hooks.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "os/x11_session.h"
#include "render/canvas/image_window.h"
#include "render/compositor/render_road.h"
#include "app/run/main_loop.h"
#include "render/compositor/render_state.h"

namespace {

// A channel of the pixel under a mask, scaled from the mask's bits to 8 bits (rounded).
uint8_t screen_capture_channel(unsigned long pixel, unsigned long mask) {
  // An empty mask has no set bit, so the loop below would never find one to stop at.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long top = mask >> shift;
  const unsigned long v = (pixel & mask) >> shift;
  // Adding half of top before dividing rounds to the nearest. For the green mask 0x07E0 the shift
  // is 5 and top is 63, so a value of 32 gives 8191 / 63 = 130, and the full value 63 gives
  // exactly 255.
  return uint8_t((v * 255 + top / 2) / top);
}

}  // namespace

void capture_pixel_rgb(unsigned long pixel, const Visual& visual, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = screen_capture_channel(pixel, visual.red_mask);
  g = screen_capture_channel(pixel, visual.green_mask);
  b = screen_capture_channel(pixel, visual.blue_mask);
}

// The rectangle must lie inside the root window, or the X server answers XGetImage with an error.
// When no image comes back, rgbt is left as it was.
bool capture_root(Display* display, int32_t width, int32_t height, std::vector<uint8_t>& rgbt) {
  const int screen = DefaultScreen(display);
  XImage* picture =
      XGetImage(display, RootWindow(display, screen), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!picture) return false;
  const Visual& visual = *DefaultVisual(display, screen);
  // Filling with zeros also sets every fourth byte to opaque; the loop writes only the three
  // colours.
  rgbt.assign(size_t(width) * size_t(height) * 4, 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &rgbt[(size_t(y) * size_t(width) + size_t(x)) * 4];
      // XGetPixel deals with the image's depth and byte order, so the masks can be applied to its
      // result directly.
      capture_pixel_rgb(XGetPixel(picture, x, y), visual, p[0], p[1], p[2]);
    }
  XDestroyImage(picture);
  return true;
}

// The Xlib calls sit between x11_enter and x11_leave, and the session is left during the wait so
// it is not held for the whole delay.
bool capture_session_screen(tx11session& s, int32_t width, int32_t height, std::vector<uint8_t>& rgbt) {
  x11_enter(s);
  // Iconifying is only a request to the window manager. The delay gives it time to act and the
  // windows underneath time to repaint.
  XIconifyWindow(s.display, s.wm_window, DefaultScreen(s.display));
  x11_leave(s);
  delay_ms(capture_delay_ms);
  x11_enter(s);
  const bool read = capture_root(s.display, width, height, rgbt);
  // The window is mapped again even after a failed read, so the program does not stay iconified.
  XMapRaised(s.display, s.wm_window);
  x11_leave(s);
  return read;
}

int32_t capture_screen(bool ask) {
  tx11session* s = x11_session();
  if (!s || !s->display) {
    message("#" + std::string(tr("Screen capture is not supported on this display.")));
    return 0;
  }
  if (ask) {
    const std::string text =
        std::string(format_text1(tr("Main program window will be now minimized and %s will;try to capture your whole "
                                    "screen in 3 seconds. You will be prompted to restore main window from your "
                                    "tasklist at bottom."),
                                 product_title)
                        .view()) +
        ";;" + std::string(tr("Do you want to continue?"));
    if (!ask_yes_no(text)) return 0;
  }
  x11_enter(*s);
  const int screen = DefaultScreen(s->display);
  // These sizes are passed on to capture_root, so the rectangle read is the whole default screen.
  const int32_t width = DisplayWidth(s->display, screen), height = DisplayHeight(s->display, screen);
  x11_leave(*s);
  // create_image refuses sides above capture_max_side with its own message; the check here keeps a
  // huge root from being read at all.
  if (width > capture_max_side || height > capture_max_side) {
    message("#" + std::string(tr("The screen is too large to be captured.")));
    return 0;
  }
  const std::string name = "untitled" + std::to_string(untitled_count + 1) + ".gv";
  const int32_t image = create_image(width, height, name, 72.0f, 1, color_model_rgb);
  if (image == 0) return 0;
  // Counted only once the image exists, so a failed creation uses up no number: with a count of 2
  // the name is untitled3.gv, and a retry gets the same name.
  ++untitled_count;
  timagerecord& r = image_table[image];
  r.modified = -1;
  stamp_image_change(r);
  layers_changed = -1;
  std::vector<uint8_t> rgbt;
  const bool read = capture_session_screen(*s, width, height, rgbt);
  // After a failed read rgbt may be empty, so no rows are copied. The new image still gets its
  // window and its number is still returned; the message at the end reports the failure.
  if (read)
    for (int32_t y = 0; y < height; ++y)
      layer_put_row(image, 1, 0, y, width - 1, &rgbt[size_t(y) * size_t(width) * 4]);
  const int32_t window = build_image_window(image);
  if (window == 0) return 0;
  invalidate_image(image);
  // Waits for the render before the window is shown, so that it does not appear ahead of its
  // picture.
  waitwhilerender(image);
  show_window(window);
  if (!read) message("#" + std::string(tr("The screen could not be read.")));
  return image;
}

void import_screencapture(bool ask) { capture_screen(ask); }
