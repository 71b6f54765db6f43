// The page painter of the Print dialog and of the "Page preview" window, and that window (see
// print_dialog.h).
#include <algorithm>

#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/windows/window_table.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "services/print/print_dialog.h"
#include "services/print/print_pdf.h"
#include "services/print/print_state.h"

namespace {

// Paints a small model of the printed page, both for the dialog's second tab and for a window of
// its own. update_print_preview fits the sheet into the given area, then places the image on it
// through print_preview_image_rect and darkens what falls on the sheet. Settings and
// print_image_number are read at each painting, so print_preview stores the number before it
// creates the window.
int32_t print_shadow() { return bevel_amounts[1]; }

// The sheet of the chosen paper and orientation, as large as fits the area, centred in it.
void print_sheet_rect(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  double pw, ph;
  print_page_size(pw, ph);
  const double aw = x2 - x1 + 1, ah = y2 - y1 + 1;
  // The smaller ratio keeps the sheet's proportions: upright A4 in a 100 x 100 area becomes 71 x
  // 100 and starts 14 pixels in.
  const double f = std::min(aw / pw, ah / ph);
  const int32_t w = std::max(1, round_int(pw * f)), h = std::max(1, round_int(ph * f));
  x1 += (static_cast<int32_t>(aw) - w) / 2;
  y1 += (static_cast<int32_t>(ah) - h) / 2;
  x2 = x1 + w - 1;
  y2 = y1 + h - 1;
}

void preview_close() { close_window(preview_window); }

void preview_print() {
  close_window(preview_window);
  print_image(current_image);
}

}  // namespace

void print_preview_image_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& ix1, int32_t& iy1,
                              int32_t& ix2, int32_t& iy2) {
  double pw, ph;
  print_page_size(pw, ph);
  const timagerecord* r = image_record(print_image_number);
  // Without a usable image the size stays 0 and the rectangle shrinks to its starting corner.
  double iw = 0, ih = 0;
  if (r && r->width > 0) {
    const double hres = r->horizontal_resolution > 0 ? r->horizontal_resolution : 72.0;
    const double vres = r->vertical_resolution > 0 ? r->vertical_resolution : 72.0;
    // The same sum as in print_layout; both must change together, or the preview shows another
    // size than the page gets.
    iw = r->width / hres * 72.0 * print_scale / 100.0;
    ih = r->height / vres * 72.0 * print_scale / 100.0;
  }
  const double w = x2 - x1 + 1, h = y2 - y1 + 1;
  // w / pw is pixels per point: on an A4 sheet drawn 298 wide, an offset of 12 points becomes 6
  // pixels. The top offset already counts downwards, so nothing is flipped as it is for the PDF.
  const int32_t ox = round_int(w / pw * print_left), oy = round_int(h / ph * print_top);
  ix1 = x1 + ox;
  iy1 = y1 + oy;
  ix2 = ix1 + round_int(w / pw * iw);
  iy2 = iy1 + round_int(h / ph * ih);
}

void update_print_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Keeps three pixels free at the right and the bottom for the shadow.
  x2 -= 3;
  y2 -= 3;
  print_sheet_rect(x1, y1, x2, y2);
  const int32_t shadow = print_shadow();
  draw_rectangle_clipped(x1, y1, x2, y2, 0);
  // The right strip stops at y2 and the lower one takes the corner, so no pixel is darkened twice.
  darken_rect(x2 + 1, y1 + 3, x2 + 3, y2, shadow);
  darken_rect(x1 + 3, y2 + 1, x2 + 3, y2 + 3, shadow);
  // From here the rectangle is the sheet inside its frame, and the image is placed and cut within
  // that.
  ++x1, ++y1, --x2, --y2;
  fill_rect_clipped(x1, y1, x2, y2, color_white);
  // These four lines lie 15 pixels inside the edge at any sheet size; no print setting moves them.
  darken_hline(x1, x2, y1 + 15, shadow);
  darken_hline(x1, x2, y2 - 15, shadow);
  darken_vline(x1 + 15, y1, y2, shadow);
  darken_vline(x2 - 15, y1, y2, shadow);
  int32_t ix1, iy1, ix2, iy2;
  print_preview_image_rect(x1, y1, x2, y2, ix1, iy1, ix2, iy2);
  // An image wholly off the sheet, as with a left offset of 600 on upright A4, would otherwise
  // give the cut below reversed corners.
  if (ix1 > x2 || iy1 > y2 || ix2 < x1 || iy2 < y1) return;
  darken_rect(std::max(ix1, x1), std::max(iy1, y1), std::min(ix2, x2), std::min(iy2, y2), shadow);
}

void print_preview(int32_t image) {
  print_image_number = image;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(280, 350, x1, y1, x2, y2);
  preview_window = create_window(x1, y1, x2, y2, tr("Page preview"), wf_close | wf_modal);
  if (preview_window == 0) return;
  window_table[preview_window].close_proc = preview_close;
  begin_objects();
  add_paint_area(5, 5, -6, -32, update_print_preview);
  add_separator(0, -1, -26);
  add_button(-129, -21, -69, -4, tr("Print"), preview_print, 1);
  add_button(-64, -21, -4, -4, tr("Cancel"), preview_close, 0);
  end_objects(preview_window);
  show_window(preview_window);
}
