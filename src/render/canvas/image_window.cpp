// The image window constructor and the builders of its object stream (see image_window.h).
#include "render/canvas/image_window.h"

#include <cstring>
#include <string>

#include "gui/controls/object_painter.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/arrange.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_close.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/translation.h"
#include "render/canvas/canvas_cursor.h"
#include "render/canvas/canvas_paint.h"
#include "render/canvas/image_title.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_zoom.h"
#include "render/compositor/compositor_hooks.h"
#include "render/compositor/render_state.h"

// Creates image windows and lays out what they show. new_image_window makes the image record and
// hands it to build_image_window, which picks the zoom, places a window, links record and window
// both ways and fills the object stream. The stream's pages, tabs and sliders are bound to fields
// of the image record, so drawing follows the record without a rebuild. Presses in the canvas and
// the HTML tab go out through hooks that other units fill. The builders append to the open stream
// and so must run between begin_objects and end_objects.
int32_t untitled_count = 0;
int32_t preview_layout = 1;

namespace {

constexpr int32_t image_window_min_width = 220;
constexpr int32_t view_tab_top = 21;
constexpr int32_t plain_top = 3;
// The canvas's other corners within the object area.
constexpr int32_t canvas_left = 1, canvas_right = -2, canvas_bottom = -2;

void canvas_click(int32_t x, int32_t y) {
  call_hook(clickedimage_hook, x, y);
}

void canvas_pointer(int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t, int32_t& shape) {
  canvas_cursor(x, y, shape);
}

void html_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  call_hook(paint_html_view_hook, x1, y1, x2, y2);
}

void html_click(int32_t x, int32_t y) {
  call_hook(clickedimage_html_hook, x, y);
}

void html_ok() {
  call_hook(html_ok_hook);
}

void html_cancel() {
  call_hook(html_cancel_hook);
}

// Paints nothing: it is installed as a paint area so that preview_layout is 1 by the time the page
// behind it in insert_imagepreview tests it.
void set_side_by_side(int32_t, int32_t, int32_t, int32_t) { preview_layout = 1; }

// Without the document unit's close procedure the window closes and its image loses the window.
void close_image_window() {
  // An installed close procedure takes over completely and finds the window through
  // close_button_window, so nothing below may run after it.
  if (closeimage_hook) {
    closeimage_hook();
    return;
  }
  int32_t window = close_button_window;
  if (!window_in_use(window)) return;
  // The image stays open, so its link to the window is cleared before the window closes; a stale
  // number could later name another window.
  if (timagerecord* r = image_record(window_table[window].image)) r->window = 0;
  close_window(window);
}

void after_image_redraw(int32_t window) {
  call_hook(marchingants_tick_hook, window);
  const twinrecord& w = window_table[window];
  call_hook(canvas_repainted_hook, window, w.x1, w.y1, w.x2, w.y2);
}

// The canvas's painter, click and pointer areas over one rectangle.
void add_canvas(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  add_paint_area(x1, y1, x2, y2, paint_canvas);
  add_mouse_area(x1, y1, x2, y2, canvas_click);
  add_cursor_callback(x1, y1, x2, y2, canvas_pointer, 0);
}

// The frame bar of animations: its controls while frame_bar_state is 1, the "being processed"
// label while it is 2.
void add_frame_bar_pages(timagerecord& r) {
  begin_page(0, -15, -1, -2, "", 1, &frame_bar_state, of_greyed);
  add_button(0, -15, 13, -2, "", frame_first_button, 16);
  add_scrollbar(15, -15, -61, -2, &r.current_layer, 1, &r.layer_count);
  add_button(-59, -15, -46, -2, "", frame_last_button, 0);
  add_button(-42, -15, -29, -2, "", frame_play_button, 0);
  add_paint_area(0, -15, -1, -2, draw_frame_bar);
  end_page();
  begin_page(0, -15, -1, -2, "", 2, &frame_bar_state, of_greyed);
  add_label(3, -15, tr("This animation is being processed, please wait..."), text_color, 0);
  end_page();
}

}  // namespace

int32_t image_window_flags() { return wf_close | wf_resizable | wf_minimize | wf_maximize | wf_right_clicks; }

tpixelrect canvas_area_rect(int32_t window) {
  // An unused window gives a rectangle whose right and bottom edges lie before its left and top,
  // which is empty in inclusive coordinates.
  if (!window_in_use(window)) return {0, 0, -1, -1};
  const timagerecord* r = image_record(window_table[window].image);
  const int32_t top = r && r->web_views == 1 ? view_tab_top : plain_top;
  const tpixelrect a = object_area(window);
  // decode_object_rect converts one corner in place, so it runs twice: once for the top left
  // corner and once for the bottom right, both against the same object area.
  int32_t x1 = canvas_left, y1 = top, x2 = canvas_right, y2 = canvas_bottom;
  decode_object_rect(window, a.x1, a.y1, a.x2, a.y2, x1, y1);
  decode_object_rect(window, a.x1, a.y1, a.x2, a.y2, x2, y2);
  return {x1, y1, x2, y2};
}

void image_window_size(int32_t window, int32_t& width, int32_t& height) {
  if (window_in_use(window) && image_record(window_table[window].image))
    image_viewsize(window_table[window].image, width, height);
}

void set_image_window_procs(int32_t window, int32_t image) {
  twinrecord& w = window_table[window];
  w.min_width = image_window_min_width;
  w.image = image;
  w.close_proc = close_image_window;
  w.size_proc = image_window_size;
  w.doc_kind = 1;
  w.activate_proc = image_window_modal_click;
  w.after_redraw_proc = after_image_redraw;
  w.title_proc = image_title;
}

void add_image_window_objects(int32_t image) {
  timagerecord& r = image_table[image];
  // Both subpages test web_views, for 0 here and for 1 below, so the two never show together,
  // although insert_imagedata puts the canvas into the stream three times.
  begin_subpage(0, 0, -1, -1, "", 0, &r.web_views, of_greyed);
  insert_imagedata(image, plain_top);
  end_subpage();
  begin_subpage(0, 0, -1, -1, "", 1, &r.web_views, of_greyed);
  // The order of the tabs gives view_tab its values: status_strip takes 2 for Optimized and 3 for
  // Preview, so a tab inserted earlier would shift them.
  add_title_tab(tr("Original"), &r.view_tab);
  insert_imagedata(image, view_tab_top);
  add_title_tab(tr("Optimized"), &r.view_tab);
  insert_imagedata(image, view_tab_top);
  add_title_tab(tr("Preview"), &r.view_tab);
  insert_imagepreview(image);
  add_title_tab(tr("HTML"), &r.view_tab);
  insert_imagehtml(image);
  end_subpage();
}

int32_t build_image_window(int32_t image) {
  timagerecord& r = image_table[image];
  // The zoom comes first because image_viewsize measures the image at the record's zoom.
  r.zoom = zoom_fittoscreen(image);
  int32_t outer_width = 0, outer_height = 0;
  image_viewsize(image, outer_width, outer_height);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(outer_width, outer_height, x1, y1, x2, y2, tplacefit::inside_free_area);
  cascade_new_window(x1, y1, x2, y2);
  const tbordersizes& b = window_border_sizes;
  // place_window works with the outer size, while create_window is given the area inside the
  // borders: with a left border of 4, an outer x1 of 100 becomes 104.
  const int32_t window =
      create_window(x1 + b.left, y1 + b.top, x2 - b.right, y2 - b.bottom, "", image_window_flags());
  if (window == 0) {
    free_image(image);  // no window slot: the image is given back
    return 0;
  }
  r.window = window;
  set_image_window_procs(window, image);
  begin_objects();
  add_image_window_objects(image);
  end_objects(window);
  return window;
}

int32_t new_image_window(int32_t width, int32_t height, int32_t color_model, float dpi) {
  // The number is used up even when creation fails below. From a count of 0 the first name is
  // untitled1.gv.
  ++untitled_count;
  const std::string name = "untitled" + std::to_string(untitled_count) + ".gv";
  const int32_t image = create_image(width, height, name, dpi, 2, color_model);
  if (image == 0) return 0;
  timagerecord& r = image_table[image];
  r.modified = -1;
  stamp_image_change(r);
  call_hook(layers_changed_hook);
  const int32_t window = build_image_window(image);
  // build_image_window has already given the image back in this case, so it must not be freed
  // again.
  if (window == 0) return 0;
  // The composite is made by the render road, which shows the picture when it is ready.
  invalidate_image(image);
  show_window(window);
  return image;
}

void insert_imagedata(int32_t image, int32_t top) {
  timagerecord& r = image_table[image];
  add_canvas(canvas_left, top, canvas_right, canvas_bottom);
  add_paint_area(210, 3, -2, 16, status_strip);
  begin_page(35, -14, 93, -2, "", color_model_hdr, &r.color_model, of_greyed);
  add_label(35, -14, tr("Exp:"), text_color, 0x40);
  add_float_slider(57, 93, -11, &r.hdr_exposure, 0.0f, 2.0f);
  end_page();
  add_frame_bar_pages(r);
}

void insert_imagepreview(int32_t image) {
  timagerecord& r = image_table[image];
  add_paint_area(0, 0, 0, 0, set_side_by_side);
  begin_page(0, 21, -1, -1, "", 1, &preview_layout, of_greyed);
  add_paint_area(-10001, 21, 10001, -2, fill_window_color);
  // The order counts: this zero-width strip clears the web output flag before the left canvas is
  // painted, and the real strip below sets it before the right canvas, so the two panes differ.
  add_paint_area(0, 0, 0, 0, status_strip);
  add_canvas(1, 21, -10002, -2);
  add_paint_area(210, 3, -2, 16, status_strip);
  add_canvas(10002, 21, -2, -2);
  end_page();
  add_frame_bar_pages(r);
}

void insert_imagehtml(int32_t image) {
  timagerecord& r = image_table[image];
  // An image keeps one HTML record; building the stream again reuses it with its scroll positions.
  if (!r.html_view) {
    mem_alloc(r.html_view, sizeof(thtmltextrecord));
    std::memset(static_cast<void*>(r.html_view), 0, sizeof(thtmltextrecord));
  }
  thtmltextrecord& h = *r.html_view;
  add_paint_area(1, 21, -2, -2, html_paint);
  // Clicks stop at -19, clear of the scroll bars, which begin at -15.
  add_mouse_area(33, 23, -19, -19, html_click);
  add_scrollbar(-15, 21, -2, -17, &h.vertical_position, 0, &h.vertical_maximum);
  add_scrollbar(1, -15, -17, -2, &h.horizontal_position, 0, &h.horizontal_maximum);
  begin_page(-124, 1, -19, 18, "", 1, &html_editing, of_greyed);
  add_button(-124, 1, -74, 18, tr("OK"), html_ok, 0x4001);
  add_button(-69, 1, -19, 18, tr("Cancel"), html_cancel, 0x4000);
  end_page();
}

