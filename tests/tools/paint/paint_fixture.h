// Shared set-up of the painting tests: the 640 x 480 software desktop with the scripted event pump
// (gui/controls/object_fixture.h), the compositor's store, one brush of a chosen stamp installed as
// the brush library, the paint tools' settings at known values (black on white, "Color", no
// spacing, no fade, full pressure), and helpers that make images, give them an image window whose
// picture rectangle the test chooses or a real image window, read a layer's pixels back and drive a stroke by scripted
// pointer events. Messages wait in the message queue (the screen counts as busy).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/resources/brushes.h"
#include "app/resources/gradients.h"
#include "app/resources/patterns.h"
#include "app/run/startup_state.h"
#include "app/ui/message.h"
#include "gui/controls/object_fixture.h"
#include "gui/windows/redraw.h"
#include "image/documents/image_close.h"
#include "image/memory/image_hooks.h"
#include "image/memory/vbuffer.h"
#include "image/records/blend_codes.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "plugins/host/plugin_tables.h"
#include "render/canvas/image_window.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_settings.h"
#include "render/compositor/render_road.h"
#include "support/event_script.h"
#include "support/render_fixture.h"
#include "tools/paint/paint_state.h"

using tbytes = std::vector<uint8_t>;

class PaintTest : public ObjectDesktop {
 protected:
  ttempdir store_dir;

  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_render_store(store_dir)) << vbuffer_swap_name;
    random_next_hook = [] {
      static int32_t next = 5000;
      return ++next;
    };
    active_colors_init();
    set_active_color_rgb(1, 0, 0, 0);
    set_active_color_rgb(2, 255, 255, 255);
    current_tool = tool_brush;
    paint_mode = paint_mode_color;
    tool_blend = blend_normal;
    brush_spacing = 0;
    brush_fadeout = 0;
    brush_pressure = 100;
    brush_pressure_scale = 0;
    ignore_eraser_pressure = 0;
    clone_all_layers = 0;
    gradient_points = 32;
    gradient_cycling = 0;
    brush_preview = 0;
    show_rulers = 0;
    tool_cursor = 1;
    current_image = 0;
    clone_source_image = clone_source_layer = clone_source_layer_id = clone_state = 0;
    clone_offset_x = clone_offset_y = 0;
    last_dab_x = last_dab_y = no_dab;
    dab_counter = spacing_counter = 0;
    stroke_image = 0;
    for (int32_t k = 0; k < 3; ++k) {
      stroke_color[k] = 0;
      stroke_color_hdr[k] = 0.0f;
    }
    random_seed = 12345;
    install_stamp(1, 1, {255});
    pattern_table.clear();
    pattern_count = 0;
    gradient_table.clear();
    gradient_count = 0;
    clear_messages();
    redraw_busy = -1;
  }
  void TearDown() override {
    redraw_busy = 0;
    clear_messages();
    random_next_hook = nullptr;
    for (int32_t n = 1; n <= image_slot_count; ++n)
      if (image_table[n].in_use) free_image(n);
    brush_table.clear();
    brush_count = 0;
    pattern_table.clear();
    pattern_count = 0;
    gradient_table.clear();
    gradient_count = 0;
    stop_render_store();
    ObjectDesktop::TearDown();
  }

  // The helpers are public: the tables of cases call them from outside the fixture.
 public:
  // ---- Brushes, patterns, gradients ----

  // The one brush of the library: a fixed stamp of coverage bytes (or red, green, blue,
  // transparency per pixel when colour).
  static void install_stamp(int32_t width, int32_t height, const tbytes& pixels, bool colour = false) {
    tbrushrecord b;
    b.name = "test";
    b.width = width;
    b.height = height;
    b.size = width;
    b.fixed = -1;
    b.colour = colour ? -1 : 0;
    b.shape = pixels;
    b.pixels = b.shape.data();
    brush_table.clear();
    brush_table.push_back(std::move(b));
    brush_count = 1;
    active_brush = 1;
  }
  // A stamp of full coverage, width x height.
  static void install_solid_stamp(int32_t width, int32_t height) {
    install_stamp(width, height, tbytes(static_cast<size_t>(width) * height, 255));
  }
  // The one pattern: width x height pixels of red, green, blue.
  static void install_pattern(int32_t width, int32_t height, const tbytes& rgb) {
    tpatternrecord p;
    p.name = "test";
    p.width = width;
    p.height = height;
    p.pixels = rgb;
    pattern_table.clear();
    pattern_table.push_back(std::move(p));
    pattern_count = 1;
    active_pattern = 1;
  }
  // The one gradient, stops of (position, red, green, blue, transparency).
  static void install_gradient(const std::vector<tgradientstop>& stops) {
    tgradientrecord g{};
    g.name = "test";
    g.stop_count = static_cast<uint8_t>(stops.size());
    for (size_t i = 0; i < stops.size(); ++i) g.stops[i] = stops[i];
    gradient_table.assign(1, g);
    gradient_count = 1;
    active_gradient = 1;
  }

  // ---- Images ----

  // An image of the layout with one layer of the image's size filled with the pixel (bytes of the
  // layout); it becomes the current image.
  static int32_t image_of(const ttestlayout& lay, int32_t width, int32_t height, const tbytes& pixel) {
    const int32_t image = create_image_depth(width, height, "paint", 72.0f, 0, lay.model, lay.depth);
    const int32_t layer = add_layer(image, width, height, 255, 255, 255, 255);
    tbytes all;
    for (int64_t i = 0; i < int64_t{width} * height; ++i) all.insert(all.end(), pixel.begin(), pixel.end());
    write_layer(image, layer, all);
    current_image = image;
    stroke_image = image;
    return image;
  }
  // An 8-bit RGB image of one opaque layer of the colour.
  static int32_t rgb_image(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t t = 0) {
    return image_of(test_layouts[0], width, height, {r, g, b, t});
  }
  static void write_layer(int32_t image, int32_t layer, const tbytes& bytes) {
    const tlayerrecord* l = image_layer(image, layer);
    const int64_t row = int64_t{l->width} * image_table[image].bytes_per_pixel;
    for (int32_t y = 0; y < l->height; ++y)
      ASSERT_TRUE(vbuffer_write(bytes.data() + y * row, row, l->pixels, y * row));
  }
  static tbytes layer_pixels(int32_t image, int32_t layer) {
    const tlayerrecord* l = image_layer(image, layer);
    if (!l || !l->pixels) return {};
    // The store reads along one row at a time.
    const int64_t row = int64_t{l->width} * image_table[image].bytes_per_pixel;
    tbytes all(static_cast<size_t>(row * l->height));
    for (int32_t y = 0; y < l->height; ++y) EXPECT_TRUE(vbuffer_read(l->pixels, y * row, all.data() + y * row, row));
    return all;
  }
  // The bytes of pixel (x, y) of the layer.
  static tbytes pixel_at(int32_t image, int32_t layer, int32_t x, int32_t y) {
    const tlayerrecord* l = image_layer(image, layer);
    const int32_t bpp = image_table[image].bytes_per_pixel;
    tbytes p(static_cast<size_t>(bpp));
    EXPECT_TRUE(vbuffer_read(l->pixels, (int64_t{y} * l->width + x) * bpp, p.data(), bpp));
    return p;
  }
  // A new white image in a real image window (built by the image window builders, painted by the
  // canvas painter, no border, grid or frame number), current, active and drawn: the image, with its
  // window in window (0 when none could be made).
  static int32_t canvas_window_image(int32_t width, int32_t height, int32_t& window) {
    redraw_busy = 0;
    view_settings_defaults();
    image_border = 0;
    display_frame_number = 0;
    zoom_fit_window = 0;
    const int32_t image = new_image_window(width, height, color_model_rgb, 72.0f);
    window = 0;
    if (image == 0) return 0;
    current_image = image;
    window = image_table[image].window;
    activate_window(window);
    waitwhilerender(image);
    return image;
  }
  static std::vector<std::string> history_descriptions(int32_t image) {
    std::vector<std::string> out;
    for (int32_t s = 0; s < undo_history[image].step_count; ++s)
      out.emplace_back(undo_history[image].steps[s].description.view());
    return out;
  }
  static void undo(int32_t image) {
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(image, x1, y1, x2, y2);
  }

  // The screen's pixel at (x, y).
  uint32_t screen_pixel(int32_t x, int32_t y) const { return ObjectDesktop::pixel_at(x, y); }

  // ---- Messages ----

  static void clear_messages() {
    for (tdeferredmessage& m : deferred_messages) m = tdeferredmessage{};
    deferred_message_count = 0;
  }
  // The texts waiting in the queue, oldest first; the queue is emptied.
  static std::vector<std::string> take_messages() {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= deferred_message_count; ++i) out.push_back(deferred_messages[i].text);
    clear_messages();
    return out;
  }
};

// A stroke of the image shown by a window whose picture corner is (ox, oy) at zoom 0: the press at
// the first point (taken by the pump, as when the dispatch calls the tool), moves to the others and
// the release at the last; points are image pixels.
inline void script_stroke(int32_t ox, int32_t oy, const std::vector<std::pair<int32_t, int32_t>>& points) {
  press_now(ox + points.front().first, oy + points.front().second);
  for (size_t i = 1; i < points.size(); ++i) script_motion(ox + points[i].first, oy + points[i].second);
  script_release(ox + points.back().first, oy + points.back().second);
}
