// The small paint and button procedures of the image window's stream: the status strip of the web
// views, the Preview tab's divider, and the frame bar of animations.
#include <cstdio>
#include <string>

#include "app/config/settings_color.h"
#include "gui/controls/object_painter.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/canvas_paint.h"
#include "render/canvas/image_window.h"
#include "render/canvas/image_window_hooks.h"

namespace {

constexpr int64_t megabyte = 1048576;
constexpr int32_t strip_darkening = 144;
constexpr int32_t small_face = 6;

// The image of the window whose paint procedure runs; nil when there is none.
timagerecord* painted_image(int32_t& image) {
  image = window_in_use(callback_window) ? window_table[callback_window].image : 0;
  return image_record(image);
}

// A column of the frame bar's icons: x, and the first and last row below the bar's top.
struct tstroke {
  int32_t x;
  bool from_right;  // x counts back from the bar's right edge
  int32_t top, bottom;
};
// Bar and left triangle (first frame), right triangle and bar (last frame), two right triangles
// (play).
constexpr tstroke frame_icons[] = {
    {4, false, 3, 10},  {6, false, 6, 7},   {7, false, 5, 8},   {8, false, 4, 9},
    {9, false, 3, 10},  {54, true, 3, 10},  {53, true, 4, 9},   {52, true, 5, 8},
    {51, true, 6, 7},   {49, true, 3, 10},  {37, true, 4, 9},   {36, true, 5, 8},
    {35, true, 6, 7},   {34, true, 4, 9},   {33, true, 5, 8},   {32, true, 6, 7},
};

}  // namespace

std::string status_strip_text(const timagerecord& r) {
  int64_t total = 0;
  for (int32_t i = 0; i < r.slice_count && r.slices; ++i) total += r.slices[i].estimated_size;
  const int64_t raw = int64_t{r.width} * r.height * 3;
  return std::string(tr("Web output")) + ", " + working_weboutput.str() + ", " +
         format_byte_size(total).str() + " (" + format_byte_size(raw).str() + ")";
}

string15 format_byte_size(int64_t size) {
  const bool large = size > megabyte;
  const int64_t unit = large ? megabyte : 1024;
  // Hundredths of the unit, rounded to the nearest (ties to even) from the exact quotient.
  const int64_t hundredths = round_even<int64_t>(static_cast<long double>(size) * 100 / unit);
  char text[40];
  std::snprintf(text, sizeof text, "%lld.%02lld%s", static_cast<long long>(hundredths / 100),
                static_cast<long long>(hundredths % 100), large ? "Mb" : "kb");
  return string15(text);
}

void status_strip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t image = 0;
  timagerecord* r = painted_image(image);
  if (!r) return;
  web_output_flag[image] = x1 == x2 ? 0 : 1;
  if (r->web_views != 1 || (r->view_tab != 2 && r->view_tab != 3)) return;
  const std::string text = status_strip_text(*r);
  push_clip(x1, y1, x2, y2);
  current_face = small_face;
  const int32_t left = x2 - (text_width(text) + 7);
  // A dark box with clipped corners behind the text.
  darken_rect(left, y1, x2 - 1, y1 + 13, strip_darkening);
  darken_vline(left - 1, y1 + 1, y1 + 12, strip_darkening);
  darken_vline(x2, y1 + 1, y1 + 12, strip_darkening);
  draw_text_right(x2 - 3, y1 + 2, text, color_white);
  current_face = 0;
  pop_clip();
}

void fill_window_color(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  fill_rect_clipped(x1, y1, x2, y2, window_color);
}

void draw_frame_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t image = 0;
  const timagerecord* r = painted_image(image);
  if (!r) return;
  draw_dotted_separator(x1 - 3, x2 + 3, y1 - 4);
  for (const tstroke& s : frame_icons)
    vline_clipped(s.from_right ? x2 - s.x : x1 + s.x, y1 + s.top, y1 + s.bottom, 0);
  draw_rectangle_clipped(x2 - 25, y1, x2 - 1, y2, 0);
  draw_text_clipped(x2 - 22, y1 + 2, std::to_string(r->current_layer), text_color);
}

void frame_first_button() {
  call_hook(firstframe_hook);
}

void frame_last_button() {
  call_hook(lastframe_hook);
}

void frame_play_button() {
  call_hook(make_animation_preview_hook);
}
