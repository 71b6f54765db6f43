// The Histogram window: one channel of the current image's histogram as a bar graph over its
// colour strip, the occupied range and pixel count, and the level and count under the pointer.
#include <algorithm>
#include <cstdio>
#include <string>

#include "adjust/tones/adjust_globals.h"
#include "adjust/tones/adjust_pictures.h"
#include "adjust/tones/histogram.h"
#include "adjust/tones/live_preview.h"
#include "color/channel_names.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/memory.h"
#include "os/translation.h"

// Opens a window on one image, counts and scales its histogram once, and then paints from that
// stored block. The dropdown writes the chosen channel into adjust_channel, which the graph, the
// colour strip, the hover step and the range pages read. Hovering stores a level with its count
// and requests a redraw, and the graph painter prints them. The block, the menu and the window
// handle are globals, so one histogram window exists at a time, and closing it releases the menu
// and the block.
int32_t histogram_window = 0;
thistogram* histogram_block = nullptr;
int32_t histogram_level = -1;

namespace {

// The image the window was opened for. The painters look its record up again on each call and cope
// with a missing one.
int32_t histogram_window_image = 0;
// Count and HDR value of the hovered level, stored by histogram_window_hover and printed by
// histogram_window_graph.
int32_t histogram_window_count = 0;
float histogram_window_value = 0.0f;
int32_t histogram_window_view = 1;
tmenurecord* histogram_window_views = nullptr;
// The range texts of the four channel pages and the pixel count, kept for the labels.
std::string histogram_window_ranges[4];

constexpr int32_t histogram_face_bold = 1;

bool histogram_window_hdr() {
  const timagerecord* r = image_record(histogram_window_image);
  return r && r->color_model == color_model_hdr;
}

std::string histogram_window_value_text(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", double(v));
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Runs as the window's close_proc and also from open_histogram when a window is still in use. The
// window goes first, since its dropdown refers to the menu and its graph to the block that are
// freed next.
void histogram_window_close() {
  close_window(histogram_window);
  free_menu(histogram_window_views);
  histogram_window_views = nullptr;
  mem_free(histogram_block);
  preview_end(-1);
}

// The hover step: the level under the pointer within the graph's rows.
void histogram_window_hover(int32_t x, int32_t y) {
  if (!histogram_block) return;
  // 256 columns, one per level: x 7 is level 0 and x 262 is level 255.
  const bool inside = x >= 7 && x <= 262 && y >= 80 && y <= 184;
  if (!inside) {
    // Redraws only when the readout changes; moving about outside the graph, or within one column,
    // costs nothing.
    if (histogram_level == -1) return;
    histogram_level = -1;
    redraw_window(histogram_window);
    return;
  }
  const int32_t level = x - 7;
  if (level == histogram_level) return;
  histogram_level = level;
  const float f = histogram_block->hdr_scale;
  // Turns a column back into an HDR value. Columns 0..127 cover 0 to 1.0; each column above spans
  // two bins, hence the factor 2. At scale 127.5, column 255 reads 1 + 254 / 127.5, about 2.99.
  if (f > 0.0f) histogram_window_value = level <= 127 ? float(level) / 127.0f : 1.0f + 2.0f * float(level - 128) / f;
  // 512 HDR bins share 256 columns, so column i reads bin 2 * i, the same bin whose bar
  // histogram_window_graph draws there.
  const int32_t bin = histogram_window_hdr() ? 2 * level : level;
  histogram_window_count = histogram_block->counts[histogram_array(adjust_channel)][bin];
  redraw_window(histogram_window);
}

void histogram_window_strip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* r = image_record(histogram_window_image);
  if (!r) return;
  const bool by_channel = r->color_model == color_model_lab || r->color_model == color_model_cmyk;
  tstripcolors colors{};
  // Lab and CMYK pass the channel choice unchanged, the other models one less, so their choice 1
  // goes in as 0. Without colours the strip is left unpainted.
  if (!channel_range_colors(histogram_window_image, by_channel ? adjust_channel : adjust_channel - 1, colors)) return;
  auto gradient = [](int32_t xa, int32_t xb, int32_t ya, int32_t yb, const int32_t* from, const int32_t* to) {
    // At least 1, so a gradient one column wide does not divide by zero. As the span is the
    // distance between the end columns, the last column gets exactly the end colour.
    const int32_t span = std::max(xb - xa, 1);
    for (int32_t x = xa; x <= xb; ++x) {
      uint8_t c[3];
      for (int32_t k = 0; k < 3; ++k) c[k] = uint8_t(from[k] + (to[k] - from[k]) * (x - xa) / span);
      vline_clipped(x, ya, yb, pack_color(c[0], c[1], c[2]));
    }
  };
  // A split range runs through a middle colour: columns 0..127 lead up to it and the rest lead
  // away from it, so the change falls at level 128.
  if (colors.split) {
    gradient(x1, x1 + 127, y1, y2, colors.start, colors.middle);
    gradient(x1 + 128, x2, y1, y2, colors.middle, colors.end);
  } else {
    gradient(x1, x2, y1, y2, colors.start, colors.end);
  }
}

void histogram_window_graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!histogram_block) return;
  const timagerecord* r = image_record(histogram_window_image);
  // Lab choices 2 and 3 are signed channels counted with 128 added, so the level readout subtracts
  // it again: column 100 reads -28.
  const bool lab_ab = r && r->color_model == color_model_lab && (adjust_channel == 2 || adjust_channel == 3);
  current_face = histogram_face_bold;
  if (histogram_level >= 0) {
    std::string level = histogram_window_hdr() ? histogram_window_value_text(histogram_window_value)
                                               : std::to_string(lab_ab ? histogram_level - 128 : histogram_level);
    draw_text(x1 + 154, y2 + 17, level, text_color);
    char percent[32];
    const int32_t n = histogram_block->pixel_count;
    // An image without counted pixels would divide by zero here, so it shows 0 instead.
    std::snprintf(percent, sizeof percent, "%.1f", n ? double(histogram_window_count) * 100.0 / n : 0.0);
    const std::string count = std::to_string(histogram_window_count) + " (" + (n ? percent : "0") + "%)";
    draw_text(x1 + 154, y2 + 32, count, text_color);
  }
  current_face = 0;
  // Bar heights come from the scaled array, so histogram_normalise must have run on the block
  // before the first paint.
  const int32_t* heights = histogram_block->normalised[histogram_array(adjust_channel)];
  const bool hdr = histogram_window_hdr();
  for (int32_t i = 0; i <= 255; ++i) {
    const int32_t h = heights[hdr ? 2 * i : i];
    vline_clipped(x1 + i, y2 - 16 - h, y2 - 16, pack_color(0, 0, 0));
  }
  draw_sunken_panel(x1 - 2, y2 - 13, x2 + 2, y2 + 2);
  histogram_window_strip(x1, y2 - 11, x2, y2);
  // Marks are column offsets from the left edge, and -1, which histogram_create sets for both,
  // means nothing is drawn.
  for (int32_t mark : histogram_block->range_marks) {
    if (mark == -1) continue;
    const int32_t x = x1 + mark;
    hline_clipped(x - 2, x + 2, y1, pack_color(0, 0, 0));
    hline_clipped(x - 1, x + 1, y1 + 1, pack_color(0, 0, 0));
    // Alternating black and white pixels keep the line visible over black bars as well as over a
    // light background.
    for (int32_t y = y1 + 2; y <= y2; ++y)
      put_pixel_clipped(x, y, (y - y1 - 2) % 2 ? pack_color(255, 255, 255) : pack_color(0, 0, 0));
  }
}

void histogram_window_views_build(const timagerecord& r) {
  const char* const names[] = {"8-bit", "10-bit", "12-bit", "16-bit", "32-bit"};
  // The first view at or above the image's own depth: item 1 for one byte per channel, 4 for two,
  // 5 for anything else. It also becomes the initial choice.
  const int32_t first = r.bytes_per_channel == 1 ? 1 : r.bytes_per_channel == 2 ? 4 : 5;
  new_menu();
  for (int32_t i = 1; i <= 5; ++i) {
    // One-byte images can open only the 8-bit item, two-byte images the 16-bit and 32-bit ones,
    // and deeper images only 32-bit.
    const bool open = r.bytes_per_channel == 1 ? i == 1 : i >= first;
    add_menu_item(tr(names[i - 1]), open ? 0 : mi_greyed);
  }
  histogram_window_views = get_current_menu();
  histogram_window_view = first;
}

// Needs the window handle, the counted block and the views menu, so open_histogram calls it after
// all three exist.
void histogram_window_objects(const timagerecord& r) {
  begin_objects();
  add_paint_area(0, 0, -1, 32, update_histogramheader);
  add_label(50, 44, tr("Channel:"), text_color, 8);
  add_dropdown(55, 40, 145, 57, histogram_channel_menu(r), &adjust_channel);
  add_label(185, 44, std::string(tr("View")) + ":", text_color, 8);
  add_dropdown(190, 40, 255, 57, histogram_window_views, &histogram_window_view);
  add_paint_area(4, 60, 259, 180, histogram_window_graph);
  add_groupbox(4, 185, -5, -5, "");
  add_label(52, 197, tr("Range:"), text_color, 8);
  add_label(52, 212, tr("Pixels:"), text_color, 8);
  add_label(153, 197, tr("Level:"), text_color, 8);
  add_label(153, 212, tr("Count:"), text_color, 8);
  add_label(57, 212, std::to_string(histogram_block->pixel_count), text_color, histogram_face_bold);
  // Builds four pages in the same spot, each tied to one value of adjust_channel, so changing the
  // channel switches the range text without recounting.
  for (int32_t n = 1; n <= 4; ++n) {
    char text[96];
    histogram_range_text(*histogram_block, r.color_model, n, text, sizeof text);
    histogram_window_ranges[n - 1] = text;
    begin_page(57, 197, 150, 210, "", n, &adjust_channel, of_greyed);
    add_label(57, 197, histogram_window_ranges[n - 1], text_color, histogram_face_bold);
    end_page();
  }
  end_objects(histogram_window);
}

}  // namespace

void update_histogramheader(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  fill_rect_clipped(x1, y1, x2, y2, pack_color(245, 245, 245));
  draw_thin_raised_bevel(x1, y1, x2, y2);
  draw_adjust_picture(adjust_picture_histogram, x1 + 3, y1 + 3);
  current_face = 4;
  draw_text_clipped(x1 + 30, y1 + 7, tr("Histogram"), text_color);
  current_face = 2;
  draw_text_clipped(x1 + 33, y1 + 19, tr("Shows value amount of each input level"), pack_color(128, 128, 128));
  // current_face is shared by all text drawing, so it is put back to 0 after the two header lines.
  current_face = 0;
}

void open_histogram(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r) return;
  // The earlier window has to be closed before anything else, because its block and menu are held
  // in the same globals that are overwritten below.
  if (window_in_use(histogram_window)) histogram_window_close();
  histogram_window_image = image;
  histogram_level = -1;
  adjust_channel = 1;
  mem_alloc(histogram_block, int64_t(sizeof(thistogram)));
  if (!histogram_block) return;
  histogram_create(image, *histogram_block);
  // Must follow histogram_create, whose maxima it divides by.
  histogram_normalise(*histogram_block);
  histogram_window_views_build(*r);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(270, 255, x1, y1, x2, y2);
  histogram_window = create_window(x1, y1, x2, y2, tr("Histogram"), wf_close | wf_modal);
  if (!histogram_window) {
    // No window means no close_proc will ever run, so the menu and the block are released here.
    free_menu(histogram_window_views);
    histogram_window_views = nullptr;
    mem_free(histogram_block);
    return;
  }
  twinrecord& w = window_table[histogram_window];
  w.close_proc = histogram_window_close;
  w.hover_proc = histogram_window_hover;
  const std::string note = std::string(" \x07") + std::string(tr("Note:")) + "\x06 ";
  w.long_text = std::string(tr("To stretch histogram you have to select range by clicking;twice on histogram and/or "
                               "moving range selectors. Realtime preview will show you the result after applying.;;")) +
                note + std::string(tr("This feature stretches the selected channel only."));
  histogram_window_objects(*r);
  show_window(histogram_window);
}
