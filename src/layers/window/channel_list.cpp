// The Channel tab of the Layers window (see channel_list.h).
#include "layers/window/channel_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/config/settings_layers.h"
#include "app/dialogs/library_previews.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "layers/window/layer_pictures.h"
#include "layers/window/layers_window.h"
#include "layers/window/preview_colors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// Draws the channel rows of the current image and handles clicks on them. Row 0 is the composite,
// the rows up to n - 1 are colour channels and row n is transparency, where n is the clamped
// channel count. Painting and clicking share the row height and the 1-pixel top offset, so the two
// must change together. They meet in the image record: a click sets active_channel and
// channel_shown, and the next paint shows them as highlight and eye.
constexpr int32_t row_h = 30, preview_w = 36, preview_h = 30;

// Row names by colour model (1..5); "RGB" and "Lab" are not translated.
const char* const row_names[5][6] = {
    {"RGB", "Red", "Green", "Blue", "Alpha", ""},
    {"Lab", "Lightness", "a chrominance", "b chrominance", "Alpha", ""},
    {"CMYK", "Cyan", "Magenta", "Yellow", "Black", "Alpha"},
    {"Grayscale", "Gray", "Alpha", "", "", ""},
    {"RGB", "Red", "Green", "Blue", "Alpha", ""},
};

const timagerecord* usable_image() {
  const timagerecord* rec = current_image > 0 ? image_record(current_image) : nullptr;
  return rec && rec->in_use ? rec : nullptr;
}

// The upper limit of 5 keeps row numbers within the six names that row_names holds for a colour
// model.
int32_t channel_count(const timagerecord& rec) { return std::clamp(rec.channels, 1, 5); }

// The sample of channel ch of a pixel as a grey value.
int32_t channel_value(const timagerecord& rec, const uint8_t* p, int32_t ch) {
  if (rec.bytes_per_channel == 4) {
    float v = 0;
    // Copied out because the sample's address need not be aligned for a float. At an exposure of
    // 1, a sample of 0.2 becomes 51; a negative exposure gives a scale of 0 and so black.
    std::memcpy(&v, p + 4 * ch, 4);
    const double scale = std::max(0.0, double(rec.hdr_exposure) * 255);
    return static_cast<int32_t>(std::min<int64_t>(255, round_even_clamped(v * scale, 0, 255)));
  }
  // The second byte is the high one in little-endian storage: 0xC080 shows as 192.
  if (rec.bytes_per_channel == 2) return p[2 * ch + 1];
  return p[ch];
}

void draw_preview(const timagerecord& rec, int32_t c, int32_t n, int32_t x1, int32_t y) {
  const tlayerrecord* l = image_layer(current_image, rec.current_layer);
  if (!layer_preview || !l || !l->pixels || l->width < 1 || l->height < 1) return;
  const float sx = 36.0f / float(l->width), sy = 30.0f / float(l->height);
  const int32_t bpp = rec.bytes_per_pixel, toff = preview_transparency_offset(rec);
  std::vector<uint8_t> pixel(size_t(std::max(bpp, 16)));
  for (int32_t r = 0; r < preview_h; ++r) {
    const int32_t ly = std::min(l->height - 1, round_int(float(r) / sy));
    for (int32_t k = 0; k < preview_w; ++k) {
      // Nearest-pixel sampling, where rounding can pass the edge. A layer 18 wide has sx = 2, so k
      // = 35 gives 17.5, which rounds to 18 and is cut to the last column, 17.
      const int32_t lx = std::min(l->width - 1, round_int(float(k) / sx));
      if (!vbuffer_read(l->pixels, (int64_t{ly} * l->width + lx) * bpp, pixel.data(), bpp)) continue;
      const int32_t t = pixel[size_t(toff)];
      int32_t cr = 0, cg = 0, cb = 0;
      if (c == 0) {
        preview_display_color(rec, pixel.data(), cr, cg, cb);
      } else if (c < n) {
        cr = cg = cb = channel_value(rec, pixel.data(), c - 1);
      } else {
        // The stored value is transparency, so it is inverted: opaque pixels show white and fully
        // transparent ones black.
        cr = cg = cb = 255 - t;
      }
      // The layer's own transparency is added to the pixel's and capped: 60 and 40 give 100, while
      // 200 and 100 give 255.
      preview_put(x1 + k, y + r, cr, cg, cb, std::min(255, t + l->transparency));
    }
  }
}

void draw_selection_row(const timagerecord& rec, int32_t x1, int32_t y) {
  const int32_t w = rec.selection_width, h = rec.selection_height;
  if (w < 1 || h < 1 || !rec.selection_mask) return;
  const float sx = 36.0f / float(w), sy = 30.0f / float(h);
  for (int32_t r = 0; r < preview_h; ++r) {
    const int32_t my = std::min(h - 1, round_int(float(r) / sy));
    for (int32_t k = 0; k < preview_w; ++k) {
      const int32_t mx = std::min(w - 1, round_int(float(k) / sx));
      uint8_t m = 0;
      vbuffer_read(rec.selection_mask, int64_t{my} * w + mx, &m, 1);
      // Inverted for display: a mask value of 0 shows white and 255 shows black.
      const uint8_t v = static_cast<uint8_t>(255 - m);
      put_pixel_clipped(x1 + k, y + r, pack_color(v, v, v));
    }
  }
  draw_raised_bevel(x1, y, x1 + 35, y + 29);
  current_face = 0;
  draw_text_clipped(x1 + 41, y + 4, tr("Selection"), 0);
}

}  // namespace

int32_t channel_row_count(int32_t image) {
  const timagerecord* rec = image_record(image);
  return rec ? channel_count(*rec) + 1 : 0;
}

std::string channel_row_name(int32_t image, int32_t row) {
  const timagerecord* rec = image_record(image);
  // The checks keep both indices inside row_names; anything outside gives an empty name.
  if (!rec || rec->color_model < 1 || rec->color_model > 5 || row < 0 || row > 5) return {};
  const char* name = row_names[rec->color_model - 1][row];
  const std::string_view plain = name;
  return plain == "RGB" || plain == "Lab" ? std::string(plain) : std::string(tr(plain));
}

void updatechannelinfo(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* rec = usable_image();
  if (!rec) return;
  (void)y2;
  const int32_t n = channel_count(*rec);
  int32_t y = y1 + 1;
  for (int32_t c = 0; c <= n; ++c) {
    int32_t name_pixel = 0;
    // The highlight starts at x1 + 37, right of the preview, so the selected row's thumbnail keeps
    // its true colours.
    if (c == rec->active_channel) {
      if (layer_selectedcolor == 2) {
        const tskinrgb& t = window_titlebar_color1;
        fill_rect_clipped(x1 + 37, y, x2, y + 29, pack_color(uint8_t(t.r), uint8_t(t.g), uint8_t(t.b)));
        name_pixel = color_white;
      } else {
        lighten_rect(x1 + 37, y, x2, y + 29, select_amount());
      }
    }
    dotted_line(x1 + 37, x2, y + 29, pack_color(192, 192, 192));
    // The checkerboard goes first so that it shows through transparent pixels and remains where a
    // pixel cannot be read; the bevel goes last so that the preview does not cover it.
    draw_checkerboard(x1, y, x1 + 35, y + 29);
    draw_preview(*rec, c, n, x1, y);
    draw_raised_bevel(x1, y, x1 + 35, y + 29);
    current_face = 0;
    draw_text_clipped(x1 + 41, y + 4, channel_row_name(current_image, c), name_pixel);
    // The composite row has its eye at all times. The test c <= 4 guards the four channel_shown
    // entries, so row 5 of a five-channel image gets no eye.
    if (c == 0 || (c <= 4 && rec->channel_shown[c - 1]))
      draw_bitmap(x2 - 17, y + 1, layer_picture("eye"));
    y += row_h;
  }
  if (rec->has_selection) draw_selection_row(*rec, x1, y + 5);
}

void click_channellist(int32_t x, int32_t y) {
  if (click_button == 3) return;
  timagerecord* rec = current_image > 0 ? image_record(current_image) : nullptr;
  if (!rec) return;
  const int32_t before = rec->active_channel;
  const int32_t n = channel_count(*rec);
  // The loop ends before row n, so clicks on the transparency and selection rows choose nothing.
  for (int32_t c = 0; c <= n - 1; ++c) {
    const int32_t ry = 1 + row_h * c;
    // Tested before the row, which also contains the eye; the break then keeps a click on the eye
    // from changing the active channel.
    if (ry + 2 <= y && y <= ry + 13 && 173 <= x && x <= 185) {
      if (c >= 1 && c <= 4) rec->channel_shown[c - 1] = rec->channel_shown[c - 1] ? 0 : -1;
      rec->modified = -1;
      stamp_image_change(*rec);
      invalidate_image(current_image);
      break;
    }
    if (ry <= y && y <= ry + 29) {
      rec->active_channel = c;
      // Row 0 shows all four channels, any other row only its own: c = 2 gives 0, -1, 0, 0. This
      // replaces what was set through the eyes.
      for (int32_t k = 1; k <= 4; ++k) rec->channel_shown[k - 1] = c == 0 || c == k ? -1 : 0;
    }
  }
  if (window_in_use(layers_window)) redraw_window(layers_window);
  // Compositing again and waiting for it happens only when the active channel really changed; an
  // eye click has already invalidated the image and does not wait.
  if (rec->active_channel != before) {
    invalidate_image(current_image);
    waitwhilerender(current_image);
  }
  wait_button_up(1);
}
