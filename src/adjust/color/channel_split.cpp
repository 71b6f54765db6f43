// Channel split and combine (see channel_split.h).
#include "adjust/color/channel_split.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "adjust/tones/adjust_globals.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "color/pixel_helpers.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_close.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_zoom.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Splits an image into one grey picture per channel, and combines channels taken from open images
// into a new image or a new layer. The split and combine conversions share the same kind numbers,
// 1 to 4, which also index the name and count tables and number the dialog's pages. The dialog
// leaves its choices in file-level variables; apply_channel_combine closes it, turns the choices
// into image slots, checks them and then writes the result row by row.
int32_t combine_window = 0;
int32_t combine_model = 1;
// Positions in the source menu counted from 1, not image slots; nth_open_image turns them into
// slots. The fourth matters only for CMYK.
int32_t combine_sources[4] = {1, 1, 1, 1};

namespace {

// The channel names of each split kind (and of each combine model's source rows).
const char* const split_channel_names[5][4] = {{},
                                               {"Red", "Green", "Blue"},
                                               {"Cyan", "Magenta", "Yellow"},
                                               {"Cyan", "Magenta", "Yellow", "Black"},
                                               {"Hue", "Saturation", "Brightness"}};
// Must match the number of names in each row above. Entry 0 is a filler, as kinds start at 1.
constexpr int32_t split_channel_count[5] = {0, 3, 3, 4, 3};

bool split_accepts(const timagerecord& r) { return r.color_model == color_model_rgb && r.bytes_per_channel == 1; }

void split_refuse() { message(tr("This tool cannot be used with this image color mode.")); }
void split_no_slot() { message(tr("Cannot open more images, close some of them first.")); }

int32_t combine_target = 0;  // -1 a new image, 0 a layer of combine_image
// The image that was current when the dialog opened, kept so that the new layer goes there
// whatever is current later.
int32_t combine_image = 0;
tmenurecord* combine_model_menu = nullptr;
// Shared by the source drop-downs of all pages, so it is freed once, after the window has closed.
tmenurecord* combine_source_menu = nullptr;

// The window of a split image: the source window's rectangle moved 10 pixels right and down; the
// placement of a new image window when the source has none.
int32_t split_open_window(int32_t image, int32_t source) {
  const timagerecord* s = image_record(source);
  if (!s || !window_in_use(s->window)) {
    const int32_t w = build_image_window(image);
    if (w) show_window(w);
    return w;
  }
  const twinrecord& sw = window_table[s->window];
  int32_t x1 = sw.x1 + 10, y1 = sw.y1 + 10, x2 = sw.x2 + 10, y2 = sw.y2 + 10;
  // Done before the borders are taken off, because it may move the rectangle.
  keep_on_desktop(x1, y1, x2, y2);
  const tbordersizes& b = window_border_sizes;
  // The borders are subtracted from the outer rectangle: a source at x1 = 100 with a left border
  // of 4 passes 100 + 10 + 4 = 114.
  const int32_t w = create_window(x1 + b.left, y1 + b.top, x2 - b.right, y2 - b.bottom, "", image_window_flags());
  if (!w) {
    // The new image is freed here, so a caller that gets 0 must not use its number again.
    free_image(image);
    return 0;
  }
  // The window is linked to the image before its objects are added.
  image_table[image].window = w;
  set_image_window_procs(w, image);
  begin_objects();
  add_image_window_objects(image);
  end_objects(w);
  show_window(w);
  return w;
}

void combine_free_lists() {
  free_menu(combine_model_menu);
  free_menu(combine_source_menu);
}

// Serves as the window's close procedure and as the first step of applying.
void combine_close() {
  close_window(combine_window);
  combine_free_lists();
}

// One page of source drop-downs of a model.
void combine_page(int32_t model) {
  // The four pages lie on the same area and the value of combine_model picks one. They share
  // combine_sources, so a source chosen in the first row stays chosen when the model changes.
  begin_page(8, 30, 262, 135, "", model, &combine_model, of_greyed);
  for (int32_t n = 0; n < split_channel_count[model]; ++n) {
    // Rows are 20 pixels apart, at 50, 70, 90 and, for CMYK, 110; the first drop-down spans 46 to
    // 63.
    const int32_t y = 50 + 20 * n;
    add_label(70, y, tr(std::string(split_channel_names[model][n]) + ":"), text_color, 8);
    add_dropdown(75, y - 4, 240, y + 13, combine_source_menu, &combine_sources[n]);
  }
  end_page();
}

}  // namespace

// Fills v and returns how many values were written; an unknown kind writes nothing and returns 0.
// In CMY, red 200 gives cyan 55.
int32_t split_pixel_values(int32_t kind, const uint8_t* p, uint8_t v[4]) {
  switch (kind) {
    case split_rgb:
      v[0] = p[0], v[1] = p[1], v[2] = p[2];
      return 3;
    case split_cmy:
      v[0] = uint8_t(255 - p[0]), v[1] = uint8_t(255 - p[1]), v[2] = uint8_t(255 - p[2]);
      return 3;
    case split_cmyk:
      rgb8_to_cmyk8(p[0], p[1], p[2], v[0], v[1], v[2], v[3]);
      return 4;
    case split_hsb: {
      int32_t h = 0, s = 0, b = 0;
      rgb8_to_hsv8(p[0], p[1], p[2], h, s, b);
      v[0] = uint8_t(h), v[1] = uint8_t(s), v[2] = uint8_t(b);
      return 3;
    }
    default:
      return 0;
  }
}

// Takes one value per channel in the order of the model's names; s[3] is read only for CMYK. RGB
// has no case of its own and is handled by the default.
void combine_pixel(int32_t model, const uint8_t s[4], uint8_t* out) {
  switch (model) {
    case split_cmy:
      out[0] = uint8_t(255 - s[0]), out[1] = uint8_t(255 - s[1]), out[2] = uint8_t(255 - s[2]);
      break;
    case split_cmyk:
      cmyk_to_rgb(s[0], s[1], s[2], s[3], out[0], out[1], out[2]);
      break;
    case split_hsb:
      hsv8_to_rgb8(s[0], s[1], s[2], out[0], out[1], out[2]);
      break;
    default:
      out[0] = s[0], out[1] = s[1], out[2] = s[2];
  }
  // The fourth byte is transparency, so 0 makes the result opaque.
  out[3] = 0;
}

void channel_split(bool whole_image, int32_t kind) {
  const int32_t source = current_image;
  timagerecord* r = image_record(source);
  if (!r || kind < 1 || kind > 4) return;
  if (!split_accepts(*r)) {
    split_refuse();
    return;
  }
  // Copied now, so that the loop does not depend on r after it has created images.
  const int32_t width = r->width, height = r->height, layer = r->current_layer;
  // The whole-image path reads the finished composite, so a render in progress must end first.
  if (whole_image) waitwhilerender(source);
  // The rows the layer routines give hold the image's bytes per pixel (4 here, also for a mask or
  // selection target); the composite holds 4.
  const int32_t step = std::max(adjust_row_pixel_bytes(*r), 4);
  std::vector<uint8_t> row(size_t(width) * step);
  for (int32_t c = 0; c < split_channel_count[kind]; ++c) {
    const std::string channel(tr(split_channel_names[kind][c]));
    const std::string name = std::string(image_table[source].name.view()) + "-" + channel;
    const float dpi = float(std::nearbyint(image_table[source].horizontal_resolution));
    const int32_t image = create_image(width, height, name, dpi, 1, color_model_rgb);
    // Stopping here keeps the channel images already made and opened.
    if (!image) {
      split_no_slot();
      break;
    }
    image_table[image].zoom = image_table[source].zoom;
    progress_begin(format_text1(tr("Splitting channels (%s)"), channel).view());
    for (int32_t y = 0; y < height; ++y) {
      progress_step(y, height - 1);
      if (whole_image)
        image_composite_read(source, int64_t(y) * width * 4, row.data(), width * 4);
      else
        layer_get_row(source, layer, 0, y, width - 1, row.data());
      // Each pass reads the source row afresh, because this loop overwrites the buffer with grey.
      // All values are computed before p is changed. A pixel (200, 120, 40) split as RGB becomes
      // grey 200, 120 and 40 in the three images, and its fourth byte is carried over unchanged.
      for (int32_t x = 0; x < width; ++x) {
        uint8_t* p = &row[size_t(x) * step];
        uint8_t v[4];
        split_pixel_values(kind, p, v);
        p[0] = p[1] = p[2] = v[c];
      }
      layer_put_row(image, 1, 0, y, width - 1, row.data());
    }
    progress_end();
    timagerecord& n = image_table[image];
    n.modified = -1;
    stamp_image_change(n);
    // The window is opened after all rows are written.
    if (!split_open_window(image, source)) {
      split_no_slot();
      break;
    }
    invalidate_image(image);
    waitwhilerender(image);
  }
  layers_changed = -1;
}

// Turns a menu position into a slot by counting down at each open image: with slots 2, 5 and 7
// open, n = 2 gives 5. A position of 0 or past the last open image gives 0.
int32_t nth_open_image(int32_t n) {
  for (int32_t i = 1; i <= image_slot_count; ++i)
    if (image_table[i].in_use && --n == 0) return i;
  return 0;
}

void channel_combine(bool whole_image) {
  if (window_in_use(combine_window)) return;
  combine_image = current_image;
  const timagerecord* current = image_record(combine_image);
  // Combining into a layer needs a current 8-bit RGB image to receive it; combining into a new
  // image does not. With no current image the call ends without a message.
  if (!whole_image && (!current || !split_accepts(*current))) {
    if (current) split_refuse();
    return;
  }
  new_menu();
  for (const char* m : {"RGB", "CMY", "CMYK", "HSB"}) add_menu_item(tr(m), 0);
  combine_model_menu = get_current_menu();
  new_menu();
  int32_t listed = 0;
  for (int32_t i = 1; i <= image_slot_count; ++i)
    if (image_table[i].in_use) add_menu_item(image_table[i].name.view(), 0), ++listed;
  combine_source_menu = get_current_menu();
  // With nothing to choose from, both menus are freed here because no window will do it.
  if (listed == 0) {
    combine_free_lists();
    message("!" + std::string(tr("There are no images to combine channels from.")));
    return;
  }
  // The choices start afresh at each opening; a position from last time could now mean another
  // image.
  combine_model = 1;
  for (int32_t& s : combine_sources) s = 1;
  combine_target = whole_image ? -1 : 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(277, 164, x1, y1, x2, y2);
  combine_window = create_window(x1, y1, x2, y2, tr("Combine channels..."), wf_close | wf_modal);
  if (!combine_window) {
    combine_free_lists();
    return;
  }
  window_table[combine_window].close_proc = combine_close;
  begin_objects();
  add_label(60, 10, tr("Model:"), text_color, 8);
  add_dropdown(65, 6, 165, 23, combine_model_menu, &combine_model);
  add_button(200, 6, 260, 23, tr("OK"), apply_channel_combine, 1);
  add_groupbox(8, 30, 262, 135, tr("Channel source"));
  for (int32_t model = 1; model <= 4; ++model) combine_page(model);
  end_objects(combine_window);
  show_window(combine_window);
}

void apply_channel_combine() {
  // The choices survive the closing because the drop-downs wrote them into file-level variables.
  combine_close();
  const int32_t model = std::clamp(combine_model, 1, 4);
  int32_t choice[4] = {combine_sources[0], combine_sources[1], combine_sources[2], combine_sources[3]};
  // The other models show three rows, so the fourth source repeats the first and all four can be
  // checked and read alike. Sources 2, 1, 3 become 2, 1, 3, 2, and a leftover fourth choice has no
  // effect.
  if (model != split_cmyk) choice[3] = choice[0];
  int32_t src[4];
  for (int32_t i = 0; i < 4; ++i) {
    src[i] = nth_open_image(choice[i]);
    const timagerecord* s = image_record(src[i]);
    // The red byte of a 4-byte pixel is all a source gives: other layouts would be read wrongly.
    if (!s) return;
    if (!split_accepts(*s)) {
      split_refuse();
      return;
    }
  }
  const timagerecord* first = image_record(src[0]);
  bool same = true;
  for (int32_t i = 1; i < 4; ++i)
    same = same && image_table[src[i]].width == first->width && image_table[src[i]].height == first->height;
  if (!same && !ask_yes_no(tr("Not all of selected images are same resolution, continue?"))) return;
  // The result takes the largest width and the largest height separately: sources of 100 x 50 and
  // 80 x 90 give 100 x 90.
  int32_t width = 0, height = 0;
  float dpi = 0.0f;
  for (int32_t i = 0; i < 4; ++i) {
    width = std::max(width, image_table[src[i]].width);
    height = std::max(height, image_table[src[i]].height);
    dpi = std::max(dpi, image_table[src[i]].horizontal_resolution);
  }
  int32_t target = 0, layer = 0;
  if (combine_target) {
    const std::string name = "untitled" + std::to_string(untitled_count + 1) + ".gv";
    target = create_image(width, height, name, float(std::nearbyint(dpi)), 3, color_model_rgb);
    if (!target) {
      split_no_slot();
      return;
    }
    // Raised only after the image exists, so a failed attempt does not use up a number.
    ++untitled_count;
    layer = 1;
  } else {
    target = combine_image;
    const timagerecord* t = image_record(target);
    if (!t) return;
    if (!split_accepts(*t)) {
      split_refuse();
      return;
    }
    // The layer takes the combined size, which can differ from that of the target image.
    layer = add_layer(target, width, height, 255, 255, 255, 255);
    if (!layer) return;
    image_layer(target, layer)->name = tr("Combined channels");
    // Recorded once the layer exists, since the record needs its number.
    if (!undo_add(target, layer, 3, tr("combine"))) return;
  }
  const tvbufferhandle pixels = image_layer(target, layer)->pixels;
  progress_begin(tr("Combining channels"));
  std::vector<uint8_t> rows[4], out(size_t(width) * 4);
  for (auto& r : rows) r.resize(size_t(width) * 4);
  for (int32_t y = 0; y < height; ++y) {
    progress_step(y, height - 1);
    for (int32_t i = 0; i < 4; ++i) {
      // Wherever a source does not reach, its channel counts as 255: for a source 80 wide in a
      // result 100 wide, columns 80 to 99 keep this fill. Refilling for each row also clears the
      // previous row's values.
      std::fill(rows[i].begin(), rows[i].end(), uint8_t(255));
      const timagerecord& s = image_table[src[i]];
      // Reads layer 1 of the source, not its composite, and no further than the source's own rows
      // and columns.
      if (y < s.height) layer_get_row(src[i], 1, 0, y, std::min(width, s.width) - 1, rows[i].data());
    }
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = size_t(x) * 4;
      // Taking the first byte suits the grey images a split makes, where red, green and blue are
      // equal; from a coloured source just its red is used.
      const uint8_t s[4] = {rows[0][at], rows[1][at], rows[2][at], rows[3][at]};
      combine_pixel(model, s, &out[at]);
    }
    vbuffer_write(out.data(), int64_t(width) * 4, pixels, int64_t(y) * width * 4);
  }
  progress_end();
  timagerecord& t = image_table[target];
  t.modified = -1;
  stamp_image_change(t);
  layers_changed = -1;
  // Only a new image needs a window; a new layer appears in the one its image already has.
  if (combine_target) {
    if (!build_image_window(target)) {
      split_no_slot();
      return;
    }
    show_window(t.window);
  }
  invalidate_image(target);
  waitwhilerender(target);
}
