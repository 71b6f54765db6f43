// The clipboard window, its list, preview and thumbnail painters and its actions (see
// clipboard_window.h).
#include "layers/clipboard/clipboard_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/config/pixel_convert.h"
#include "app/config/settings_panels.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "os/clock.h"
#include "os/rounding.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Shows the buffers in a tool window with a list tab and a preview tab, and paints the thumbnails
// shared by the list and a popup menu. Opening the window registers the paint, click and button
// methods, which look at the buffer list afresh when called. A pixel goes from its buffer row
// through clipboard_pixel_rgbt to 8-bit RGB with transparency, and from there over a chequer to
// the screen. The current buffer's number and the scroll position are shared state, so painting
// brings the scroll position back into range before using it.
int32_t clipboard_window = 0;
int32_t clipboard_tab = 1;
int32_t clipboard_scroll = 0;
int32_t clipboard_scroll_max = 0;

namespace {

constexpr int32_t window_flags = 0x210F;  // close, resizable, minimise, tool, right clicks, grip
constexpr int32_t window_width = 201, window_height = 220, window_min_height = 120;
constexpr int32_t face_small = 6;

// Puts the word together from bytes, low byte first: 0x34 followed by 0x12 gives 0x1234.
inline uint16_t word_at(const uint8_t* p, int i) { return static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8)); }
// Copied with memcpy because p need not be aligned for a float.
inline float float_at(const uint8_t* p, int i) {
  float f;
  std::memcpy(&f, p + 4 * i, 4);
  return f;
}
inline uint8_t mean8(int32_t a, int32_t b) { return static_cast<uint8_t>(round_even_clamped((a + b) / 2.0L, 0, 255)); }
// The mean of two 16-bit values scaled to 8 bits.
inline int32_t mean16(int32_t a, int32_t b) { return static_cast<int32_t>(round_even_clamped((a + b) / 514.0L, -255, 255)); }

// Lays the colour over the chequer grey u by its transparency and puts it at (x, y).
void put_over_chequer(int32_t x, int32_t y, int32_t u, const uint8_t rgbt[4]) {
  uint8_t c[3];
  // The difference from the grey can be negative: a colour of 28 on grey 128 looks up -100.
  // Transparency 0 leaves the colour, 255 the grey.
  for (int i = 0; i < 3; ++i) c[i] = static_cast<uint8_t>(u + alpha_entry(rgbt[3], rgbt[i] - u));
  // The dithered packing takes its position from these two globals, so they must be set before the
  // call.
  dither_x = x;
  dither_y = y;
  put_pixel_clipped(x, y, pack_color_dithered(c[0], c[1], c[2]));
}

std::string kilobytes(const tclipboardrecord& b) {
  // Widened to 64 bits before multiplying. A buffer of 200 x 100 pixels with 4 bytes each is 80000
  // / 1024 = 78.125 kb before formatting.
  const long double kb = static_cast<long double>(int64_t{b.width} * b.height * b.bytes_per_pixel) / 1024;
  return std::string(float_to_text1(static_cast<float>(kb)).view()) + "kb";
}

std::string two_digits(int32_t v) { return std::string(pad_text(int_to_text(v).view(), 2, '0').view()); }

// The check the button actions make first; with an empty list the current number is 0 and they do
// nothing.
bool valid_current() { return clipboard_count > 0 && clipboard_current >= 1 && clipboard_current <= clipboard_count; }

// The built-in marker of the current buffer: a small check mark.
void draw_marker(int32_t x, int32_t y, int32_t pixel) {
  // Offsets from the marker's corner. Each point is drawn with the one below it, which makes the
  // stroke two pixels thick.
  static constexpr int8_t check[][2] = {{0, 5}, {1, 6}, {2, 7}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {8, 1}, {9, 0}};
  for (const auto& p : check) {
    put_pixel_clipped(x + p[0], y + p[1], pixel);
    put_pixel_clipped(x + p[0], y + p[1] + 1, pixel);
  }
}

// The three button pictures: a page (paste into the image), two pages (as a new image) and a cross
// (delete), 16 x 16 from their top-left corner.
void draw_page(int32_t x, int32_t y, int32_t pixel) {
  draw_rectangle_clipped(x + 3, y + 1, x + 12, y + 14, pixel);
}
void paint_paste_picture(int32_t x1, int32_t y1, int32_t, int32_t) { draw_page(x1, y1, text_color); }
void paint_newimage_picture(int32_t x1, int32_t y1, int32_t, int32_t) {
  draw_page(x1 - 2, y1 - 1, text_color);
  draw_page(x1 + 1, y1 + 1, text_color);
}
void paint_delete_picture(int32_t x1, int32_t y1, int32_t, int32_t) {
  for (int32_t i = 3; i <= 12; ++i) {
    put_pixel_clipped(x1 + i, y1 + i, text_color);
    // Mirrors the first stroke within the 16 pixel box: i = 3 sets columns 3 and 12.
    put_pixel_clipped(x1 + 15 - i, y1 + i, text_color);
  }
}

}  // namespace

// Each channel is 255 x (1 - k) x (1 - ink), with ink and k as fractions. For c = 102 and k = 51
// that is 0.2 + 0.8 x 0.4 = 0.52 of ink, so red becomes 255 x 0.48 = 122. With k at 255 the result
// is black whatever the other inks are.
void clipboard_cmyk_to_rgb(int32_t c, int32_t m, int32_t y, int32_t k, int32_t& r, int32_t& g, int32_t& b) {
  const float C = static_cast<float>(c) / 255.0f, M = static_cast<float>(m) / 255.0f;
  const float Y = static_cast<float>(y) / 255.0f, K = static_cast<float>(k) / 255.0f;
  float d = 1.0f - K;
  if (d == 0.0f) d = 0.00000001f;
  auto channel = [&](float ink) { return round_int(255.0f * (1.0f - std::min(1.0f, K + d * ink))); };
  r = channel(C), g = channel(M), b = channel(Y);
}

// Finds the smallest whole divisor at which both sides fit. A buffer of 1000 x 600 in an area of
// 190 x 150 gets 6: a divisor of 5 would still leave a width of 200, while 6 gives 166 x 100.
int32_t clipboard_preview_step(int32_t width, int32_t height, int32_t area_width, int32_t area_height) {
  // A divisor above both sides makes the preview 0 x 0, so nothing of the buffer is drawn. A
  // negative area would never satisfy the loop below.
  if (area_width < 1 || area_height < 1) return std::max(width, height) + 1;
  int32_t l = 1;
  while (width / l > area_width || height / l > area_height) ++l;
  return l;
}

std::string clipboard_kind_text(const tclipboardrecord& b) {
  struct tkind {
    int32_t model;
    const char* text;
  };
  static constexpr tkind kinds[] = {{color_model_rgb, "RGB"},   {color_model_lab, "Lab"},
                                    {color_model_cmyk, "CMYK"}, {color_model_gray, "Grayscale"},
                                    {color_model_hdr, "HDR"},   {clipboard_model_mask, "Mask"}};
  // Stays empty for a model not in the table; the depth is still added. 8-bit buffers get no
  // suffix.
  std::string text;
  for (const tkind& k : kinds)
    if (k.model == b.model) text = k.text;
  if (b.bytes_per_channel == 2) text += "/16bit";
  if (b.bytes_per_channel == 4) text += "/32bit";
  return text;
}

std::string clipboard_first_line(const tclipboardrecord& b) {
  return std::string(b.name.view()) + ", " + clipboard_kind_text(b);
}

std::string clipboard_second_line(const tclipboardrecord& b) {
  std::string text;
  if (b.managed) text = std::string(b.profile.view()) + ", ";
  return text + std::to_string(b.width) + "x" + std::to_string(b.height) + ", " + kilobytes(b);
}

// Gives the mean of two pixels of the buffer as 8-bit RGB and transparency. The thumbnails pass
// two pixels of a row for a smoother reduction; the preview passes the same pixel twice and gets
// its plain conversion. t_at is the byte offset of the transparency and must match the model and
// depth.
void clipboard_pixel_rgbt(const tclipboardrecord& b, const uint8_t* p1, const uint8_t* p2, uint8_t rgbt[4]) {
  int32_t r = 0, g = 0, bl = 0;
  int32_t t_at = 0;
  auto lab_to_rgb = [&](int32_t l, int32_t a, int32_t bb) {
    const uint8_t lab[3] = {static_cast<uint8_t>(l), static_cast<uint8_t>(a), static_cast<uint8_t>(bb)};
    uint8_t rgb[3];
    lab8_to_rgb8_shown(lab, rgb);
    r = rgb[0], g = rgb[1], bl = rgb[2];
  };
  if (b.bytes_per_channel == 1) {
    switch (b.model) {
      case color_model_rgb: r = mean8(p1[0], p2[0]), g = mean8(p1[1], p2[1]), bl = mean8(p1[2], p2[2]), t_at = 3; break;
      case color_model_lab:
        // The a and b bytes are signed and must be averaged as such: 250 means -6, so with 10 the
        // mean is 2, where unsigned bytes would give 130.
        lab_to_rgb(mean8(p1[0], p2[0]), round_int((int8_t(p1[1]) + int8_t(p2[1])) / 2.0L),
                   round_int((int8_t(p1[2]) + int8_t(p2[2])) / 2.0L));
        t_at = 3;
        break;
      case color_model_cmyk:
        clipboard_cmyk_to_rgb(mean8(p1[0], p2[0]), mean8(p1[1], p2[1]), mean8(p1[2], p2[2]), mean8(p1[3], p2[3]), r, g,
                              bl);
        t_at = 4;
        break;
      default: r = g = bl = mean8(p1[0], p2[0]), t_at = 1; break;  // grey and mask
    }
  } else if (b.bytes_per_channel == 2) {
    // The divisor 514 is 2 x 257, which averages and scales in one step: two samples of 65535 add
    // up to 131070 and give 255.
    auto scaled = [&](int i) { return mean16(word_at(p1, i), word_at(p2, i)); };
    auto scaled_signed = [&](int i) {
      return static_cast<int32_t>(
          round_even_clamped((int16_t(word_at(p1, i)) + int16_t(word_at(p2, i))) / 514.0L, -128, 127));
    };
    switch (b.model) {
      case color_model_rgb: r = scaled(0), g = scaled(1), bl = scaled(2), t_at = 6; break;
      case color_model_lab: lab_to_rgb(scaled(0), scaled_signed(1), scaled_signed(2)), t_at = 6; break;
      case color_model_cmyk: clipboard_cmyk_to_rgb(scaled(0), scaled(1), scaled(2), scaled(3), r, g, bl), t_at = 8; break;
      default: r = g = bl = scaled(0), t_at = 2; break;
    }
  } else {
    // Floats from 0 to 1 span the 8-bit range, and values outside are clamped. Samples of 0.2 and
    // 0.6 give 0.4 x 255 = 102.
    auto hdr = [&](int i) {
      return static_cast<int32_t>(round_even_clamped((float_at(p1, i) + float_at(p2, i)) / 2.0L * 255, 0, 255));
    };
    r = hdr(0), g = hdr(1), bl = hdr(2), t_at = 12;
  }
  rgbt[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
  rgbt[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
  rgbt[2] = static_cast<uint8_t>(std::clamp(bl, 0, 255));
  // Transparency is a single byte at every depth, placed right after the colour channels: at 6
  // after three 16-bit values, at 12 after three floats.
  rgbt[3] = mean8(p1[t_at], p2[t_at]);
}

// ---- The window ----

void clipboard_open() {
  // At most one clipboard window exists; a second call leaves the open one and its contents in
  // place.
  if (window_in_use(clipboard_window)) {
    if (window_table[clipboard_window].docked) minimize_window(clipboard_window);
    return;
  }
  twindowplacement& p = clipboard_window_placement;
  int32_t x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
  // A remembered placement at 0, 0 or without any extent is not usable, so the default size is
  // placed instead.
  if ((x1 == 0 && y1 == 0) || x2 <= x1 || y2 <= y1) {
    place_window(window_width, window_height, x1, y1, x2, y2);
    const tbordersizes& b = window_border_sizes;
    // The default rectangle includes the borders, which are taken off to get the inner one: with a
    // left border of 4, x1 = 100 becomes 104.
    x1 += b.left, y1 += b.top, x2 -= b.right, y2 -= b.bottom;
  }
  keep_on_desktop(x1, y1, x2, y2);
  clipboard_tab = 1;
  const int32_t window = create_window(x1, y1, x2, y2, tr("Clipboard"), window_flags);
  if (window == 0) return;
  clipboard_window = window;
  twinrecord& w = window_table[window];
  w.close_proc = closeclipboard;
  // Equal limits fix the width, so only the height can be changed.
  w.min_width = window_width;
  w.max_width = window_width;
  w.min_height = window_min_height;
  begin_objects();
  // Objects added from here on belong to the Buffers tab, up to the next add_title_tab. Negative
  // coordinates count from the right and bottom edges, so the areas follow the window's size.
  add_title_tab(tr("Buffers"), &clipboard_tab);
  add_paint_area(3, 22, -18, -27, paint_clipboard_list);
  // Must cover the same rectangle as the paint area above, as the click's y is turned into a row
  // by the painter's layout.
  add_mouse_area(3, 22, -18, -27, click_clipboard_list);
  add_scrollbar(-16, 22, -3, -27, &clipboard_scroll, 0, &clipboard_scroll_max);
  add_separator(0, -1, -24);
  add_button(4, -20, 22, -3, "", paste_current_buffer, 0);
  add_button(24, -20, 42, -3, "", paste_current_buffer_newimage, 0);
  add_button(44, -20, 62, -3, "", delete_current_buffer, 0);
  // The buttons have empty captions; their pictures are added after them so that they are painted
  // on top.
  add_paint_area(5, -20, 20, -5, paint_paste_picture);
  add_paint_area(25, -20, 40, -5, paint_newimage_picture);
  add_paint_area(45, -20, 60, -5, paint_delete_picture);
  add_tip(4, -20, 22, -3, tr("Paste current buffer to active image"));
  add_tip(24, -20, 42, -3, tr("Paste current buffer as new image"));
  add_tip(44, -20, 62, -3, tr("Delete current buffer"));
  add_title_tab(tr("Preview"), &clipboard_tab);
  add_paint_area(3, 22, -4, -4, paint_clipboard_preview);
  end_objects(window);
  p.open = -1;
  p.window = window;
  show_window(window);
}

void closeclipboard() {
  if (!window_in_use(clipboard_window)) return;
  // Must come before close_window, while the window still has a position to remember.
  remember_window_placement(clipboard_window_placement, clipboard_window);
  close_window(clipboard_window);
}

void paint_clipboard_list(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Worked out anew at each paint, because buffers come and go. After a deletion the scroll
  // position is pulled back to the new end, and a list that fits sets it to 0.
  clipboard_scroll_max = std::max(0, clipboard_count * clipboard_row_height - (y2 - y1 + 1));
  clipboard_scroll = std::max(std::min(clipboard_scroll, clipboard_scroll_max), 0);
  push_clip(x1, y1, x2, y2);
  const int32_t grey = pack_color(96, 96, 96);
  int32_t y = y1 - clipboard_scroll;
  for (int32_t n = 1; n <= clipboard_count; ++n, y += clipboard_row_height) {
    // Rows wholly outside the area are skipped, which also saves reading their pixels for
    // thumbnails.
    if (y > y2 || y + clipboard_row_height - 1 < y1) continue;
    const tclipboardrecord& b = clipboard_buffers[n - 1];
    if (n == clipboard_current) lighten_rect(x1, y, x2, y + clipboard_row_height - 1, select_amount());
    paint_clipboard_entry(nullptr, n, x1 + 1, y, x1 + 33, y + clipboard_row_height - 1);
    current_face = 0;
    draw_text_clipped(x1 + 35, y + 4, clipboard_first_line(b), text_color);
    current_face = face_small;
    draw_text_clipped(x1 + 40, y + 15, clipboard_second_line(b), grey);
  }
  pop_clip();
  // The face is shared drawing state and is put back for whatever is drawn next.
  current_face = 0;
}

void click_clipboard_list(int32_t, int32_t y) {
  if (clipboard_count == 0 || y < 0) return;
  // Must mirror the painter's row layout. If rows were 30 high and the list scrolled by 10, a
  // click at y = 55 would give 65 / 30 + 1 = 3.
  const int32_t row = (clipboard_scroll + y) / clipboard_row_height + 1;
  if (row > clipboard_count) return;
  clipboard_current = row;
  redraw_window(event_window);
}

void paint_clipboard_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tclipboardrecord* b = clipboard_buffer(clipboard_current);
  if (!b || !b->pixels) return;
  const int32_t l = clipboard_preview_step(b->width, b->height, x2 - x1 + 1, y2 - y1 + 1);
  const int32_t w = b->width / l, h = b->height / l;
  const int32_t a = x1 + (x2 - x1 + 1) / 2 - w / 2, top = y1 + (y2 - y1 + 1) / 2 - h / 2;
  push_clip(x1, y1, x2, y2);
  // The frame runs one pixel outside the picture, so it covers none of it.
  draw_rectangle_clipped(a - 1, top - 1, a + w, top + h, 0);
  std::vector<uint8_t> row(size_t(b->width) * size_t(b->bytes_per_pixel));
  for (int32_t i = 0; i < h; ++i) {
    vbuffer_read_row(0, i * l, b->width * b->bytes_per_pixel - 1, b->pixels, row.data());
    for (int32_t j = 0; j < w; ++j) {
      // Takes every l-th pixel of every l-th row, without averaging.
      const uint8_t* p = row.data() + size_t(j) * size_t(l) * size_t(b->bytes_per_pixel);
      uint8_t rgbt[4];
      clipboard_pixel_rgbt(*b, p, p, rgbt);
      // Chequer squares are 4 pixels wide and counted from the picture's corner, so the pattern
      // stays with the picture.
      put_over_chequer(a + j, top + i, ((j / 4 + i / 4) & 1) ? 192 : 128, rgbt);
    }
  }
  pop_clip();
}

// Serves two callers. Without a menu it paints just the thumbnail into the box; with one it also
// draws a frame, the item's caption, profile, size and time, and a mark on the current buffer.
void paint_clipboard_entry(tmenurecord* menu, int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const tclipboardrecord* b = clipboard_buffer(n);
  if (!b) return;
  x1 += 1, y1 += 1, x2 -= 1, y2 -= 1;
  if (x2 < x1 || y2 < y1) return;
  push_clip(x1, y1, x2, y2);
  const int32_t ink = menu && menu->hovered == n ? color_white : text_color;
  int32_t bx1 = x1, by1 = y1, bx2 = x2, by2 = y2;
  if (menu) {
    draw_rectangle_clipped(x1, y1, x1 + 33, y2, 0);
    bx1 = x1 + 1, by1 = y1 + 1, bx2 = x1 + 32, by2 = y2 - 1;
  }
  const int32_t box_w = bx2 - bx1 + 1, box_h = by2 - by1 + 1;
  if (b->pixels && box_w > 0 && box_h > 0) {
    const float fx = static_cast<float>(b->width) / static_cast<float>(box_w);
    const float fy = static_cast<float>(b->height) / static_cast<float>(box_h);
    // Half the distance between two sampled columns. A buffer 310 wide in a box of 31 has fx = 10
    // and along = 5, so dx = 3 averages columns 30 and 35.
    const int32_t along = round_int(fx / 2);
    const size_t bpp = size_t(b->bytes_per_pixel);
    std::vector<uint8_t> row(size_t(b->width) * bpp);
    for (int32_t dy = 0; dy < box_h; ++dy) {
      const int32_t sy = std::min(b->height - 1, round_int(static_cast<float>(dy) * fy));
      vbuffer_read_row(0, sy, b->width * b->bytes_per_pixel - 1, b->pixels, row.data());
      for (int32_t dx = 0; dx < box_w; ++dx) {
        // Rounding can pass the last column when a small buffer is enlarged: width 10 in a box of
        // 31 gives 30 x 0.32 = 9.7, rounded to 10 and held at 9.
        const int32_t sx = std::min(b->width - 1, round_int(static_cast<float>(dx) * fx));
        const int32_t sx2 = std::min(b->width - 1, sx + along);
        uint8_t rgbt[4];
        clipboard_pixel_rgbt(*b, row.data() + size_t(sx) * bpp, row.data() + size_t(sx2) * bpp, rgbt);
        put_over_chequer(bx1 + dx, by1 + dy, ((dx / 4 + dy / 4) & 1) ? 192 : 128, rgbt);
      }
    }
  }
  if (menu) {
    current_face = 0;
    // Captions are looked up by buffer number, so a number beyond the menu's items gets none.
    if (n >= 1 && n <= menu->count) draw_text_clipped(x1 + 37, y1 + 2, menu->items[n - 1].caption.view(), ink);
    current_face = face_small;
    tdatetime t{};
    unpack_date_time(b->stamp, t);
    std::string line = b->managed ? std::string(b->profile.view()) + ", " : std::string();
    line += kilobytes(*b) + ", " + two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second);
    draw_text_clipped(x1 + 42, y1 + 13, line, pack_color(164, 164, 164));
    current_face = 0;
    if (n == clipboard_current) draw_marker(x2 - 15, y1 + 2, ink);
  }
  pop_clip();
}

void paste_current_buffer() {
  // Needs a usable image besides a current buffer. Target 0 means a new layer, or the current
  // layer while Alt is held.
  if (!valid_current() || !image_record(current_image)) return;
  clipboard_paste(current_image, 0);
}

void paste_current_buffer_newimage() {
  if (valid_current()) clipboard_pastenewimage();
}

void delete_current_buffer() {
  if (valid_current()) clipboard_delete(clipboard_current);
}
