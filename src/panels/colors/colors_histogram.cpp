// The Colors window's Histogram page: the histogram drawing (which the Levels and Curves dialogs
// share), the page's grid and grey ramp, the statistics strip, the refresh and the options pop-up.
// The counts are the compositor's, gathered while it renders.
#include <algorithm>
#include <string>

#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "panels/colors/colors_window.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Draws an image's level counts as overlapping translucent bars and lets a menu choose what they
// show. draw_histogram_page paints the grid before it calls draw_histogram, because the bars are
// blended into the pixels already there. The menu changes histogram_view, histogram_channel or the
// image's display_mode and then redraws; a display_mode change also renders the image again
// through refresh_histogram. In histogram_channel 0 and 1 both mean all channels, and 2 is the
// first colour channel.
int32_t histogram_view = 1;
int32_t histogram_stale = 0;
int32_t histogram_channel = 0;

namespace {

// Distance in counts from one channel to the next. The drawing reads only the first 256 of them,
// so level 10 of channel 2 is at 2 * 257 + 10 = 524.
constexpr int32_t levels = 257;

struct tchannelcolors {
  int32_t model;
  uint8_t rgb[4][3];
};

const tchannelcolors channel_colors[] = {
    {color_model_rgb, {{96, 32, 32}, {32, 96, 32}, {32, 32, 96}}},
    {color_model_cmyk, {{32, 96, 96}, {96, 32, 96}, {96, 96, 32}, {32, 32, 32}}},
    {color_model_gray, {{32, 32, 32}}},
};

// Indexed by color_model - 1. Unused places in a row are null, which ends the channel loop in
// histogram().
const char* const channel_names[][4] = {
    {"Red", "Green", "Blue"},  {"Lightness", "a chrominance", "b chrominance"},
    {"Cyan", "Magenta", "Yellow", "Black"}, {"Grayscale"}, {"Red", "Green", "Blue"},
};

// A model without a row gives null, and draw_histogram then draws nothing.
const tchannelcolors* colors_of(int32_t model) {
  for (const tchannelcolors& c : channel_colors)
    if (c.model == model) return &c;
  return nullptr;
}

// One of the record's channels is left out, so 4 channels give 3. The limit of 4 keeps channel
// indexes inside heights and the rgb rows.
int32_t colour_channels(const timagerecord& image) { return std::clamp(image.channels - 1, 0, 4); }

// Transparency 255 keeps the base and 0 gives the full colour. At 96, a base of 255 and a colour
// of 96 move by round(159 * -159 / 255) = -99, to 156.
uint8_t blend(int32_t base, int32_t colour, int32_t transparency) {
  return uint8_t(base + round_int((255 - transparency) * (colour - base) / 255.0));
}

}  // namespace

void draw_histogram(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t transparency, int32_t channel) {
  histogram_stale = 0;
  const timagerecord* image = image_record(current_image);
  if (!image || !image->histograms) return;
  // Counts marked invalid are still drawn; the flag only records that they are out of date.
  if (image->histograms->valid == 0) histogram_stale = 1;
  const int32_t n = colour_channels(*image);
  const tchannelcolors* colors = colors_of(image->color_model);
  const int32_t* counts = image->histograms->counts;
  if (!colors || !counts || n < 1 || x2 < x1 || y2 < y1) return;
  // The choice outlives a change of image: channel 5, the fourth of a CMYK image, becomes 4, the
  // third, on an image with three.
  channel = std::clamp(channel, 1, n + 1);
  const int32_t first = channel == 1 ? 0 : channel - 2, last = channel == 1 ? n - 1 : channel - 2;
  // Every channel's tallest level sets the scale, so that one channel alone keeps the overlay's.
  int32_t tallest = 0;
  for (int32_t c = 0; c < n; ++c)
    for (int32_t level = 0; level < 256; ++level) tallest = std::max(tallest, counts[c * levels + level]);
  const double step = x2 > x1 ? 255.0 / (x2 - x1) : 0.0;
  // Counts per pixel of height. With a tallest count of 5000 and 100 rows q is 50, so a count of
  // 2500 reaches 50. If all counts are zero, q becomes 1 to avoid dividing by zero.
  double q = double(tallest) / (y2 - y1 + 1);
  if (q == 0) q = 1;
  double p = 0;
  for (int32_t i = 0; i <= x2 - x1; ++i, p += step) {
    const int32_t level = std::clamp(round_int(p), 0, 255);
    int32_t heights[4] = {0, 0, 0, 0}, highest = 0;
    for (int32_t c = first; c <= last; ++c) {
      heights[c] = round_int(counts[c * levels + level] / q);
      highest = std::max(highest, heights[c]);
    }
    // The tallest level scales to the full number of rows, 100 in that example, while the topmost
    // row offset is 99.
    highest = std::min(highest, y2 - y1);
    // Row 0 is included even for a zero count, so the bars keep a continuous base line.
    for (int32_t r = 0; r <= highest; ++r) {
      int32_t red, green, blue;
      // Starts from the pixel on the surface, so drawing twice without repainting the background
      // would tint it twice.
      unpack_color(get_pixel(x1 + i, y2 - r), red, green, blue);
      for (int32_t c = first; c <= last; ++c) {
        if (heights[c] < r) continue;
        const uint8_t* k = colors->rgb[c];
        red = blend(red, k[0], transparency), green = blend(green, k[1], transparency), blue = blend(blue, k[2], transparency);
      }
      put_pixel_clipped(x1 + i, y2 - r, pack_color(uint8_t(red), uint8_t(green), uint8_t(blue)));
    }
  }
}

void draw_histogram_page(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t dot = pack_color(192, 192, 192);
  push_clip(x1, y1, x2, y2 + 8);
  // A grid line falls on each 16th column, and one more closes the right edge when the width is no
  // multiple of 16.
  for (int32_t j = x1; j <= x2; ++j)
    if ((j - x1) % 16 == 0 || j == x2)
      for (int32_t y = y1; y <= y2; y += 2) put_pixel_clipped(j, y, dot);
  for (int32_t i = y1; i <= y2; i += 16)
    for (int32_t x = x1; x <= x2; x += 2) put_pixel_clipped(x, i, dot);
  pop_clip();
  draw_histogram(x1, y1, x2, y2 - 8, 96, histogram_channel);
  float grey = 0;
  const float step = x2 > x1 ? 255.0f / float(x2 - x1) : 0.0f;
  for (int32_t c = 0; c <= x2 - x1; ++c, grey += step) {
    const uint8_t g = uint8_t(std::clamp(round_int(grey), 0, 255));
    vline_clipped(x1 + c, y2 - 6, y2, pack_color(g, g, g));
  }
}

void draw_histogram_statistics(int32_t x1, int32_t y1, int32_t, int32_t) {
  current_face = 6;
  static const char* const labels[3] = {"Pixels:", "Level:", "Count:"};
  static const char* const channels[3] = {"Red:", "Green:", "Blue:"};
  for (int i = 0; i < 3; ++i) draw_text_clipped(x1, y1 + 2 + 12 * i, tr(labels[i]), text_color);
  if (const timagerecord* image = image_record(current_image)) {
    // Widened before multiplying, since width times height can exceed 32 bits.
    draw_text_clipped(x1 + 35, y1 + 2, std::to_string(int64_t(image->width) * image->height), text_color);
    if (image->histograms && image->color_model == color_model_rgb)
      for (int i = 0; i < 3; ++i) draw_text_clipped(x1 + 100, y1 + 2 + 12 * i, tr(channels[i]), text_color);
  }
  current_face = 0;
}

// The wait must stay between the other two calls: rendering produces the counts, and an earlier
// redraw would show the previous ones.
void refresh_histogram(int32_t, int32_t) {
  if (!image_record(current_image)) return;
  invalidate_image(current_image);
  waitwhilerender(current_image);
  redraw_colors_window();
}

// Items are numbered by their place in the menu built by histogram(), separators included, so
// adding or moving an entry there means changing the numbers here. A number outside the handled
// ranges does nothing.
void histogram_menu_choose(int32_t item) {
  timagerecord* image = image_record(current_image);
  if (item == 1) {
    histogram_view = histogram_view == 2 ? 1 : 2;
    redraw_colors_window();
  } else if (item >= 3 && item <= 5 && image) {
    if (image->histograms) image->histograms->display_mode = item - 3;
    refresh_histogram(0, 0);
  } else if (item >= 7 && item <= 11 && image) {
    // Item 7, all channels, gives 1; item 8, the first colour channel, gives 2.
    histogram_channel = item - 6;
    redraw_colors_window();
  }
}

void histogram(int32_t, int32_t) {
  const timagerecord* image = image_record(current_image);
  const int32_t source = image && image->histograms ? image->histograms->display_mode : 0;
  new_menu_base(0);
  add_check_item(tr("View statistics"), histogram_view == 2, 0);
  add_menu_item("", mi_separator);
  add_radio_item(tr("Entire image"), source == 0, image ? 0 : mi_greyed);
  add_radio_item(tr("Current layer"), source == 1, mi_greyed);
  add_radio_item(tr("Selected region"), source == 2, mi_greyed);
  if (image) {
    add_menu_item("", mi_separator);
    add_radio_item(tr("All channels"), histogram_channel <= 1, 0);
    // Keeps the row index within the five rows of channel_names.
    const int32_t model = std::clamp(image->color_model, 1, 5);
    for (int32_t c = 0; c < colour_channels(*image) && channel_names[model - 1][c]; ++c)
      add_radio_item(tr(channel_names[model - 1][c]), histogram_channel == c + 2, 0);
  }
  histogram_menu_choose(panel_menu_at_mouse(get_current_menu()));
}
