// The canvas desktop of the canvas tests with the overlays' hooks filled: an image window of a
// random image at a chosen zoom, a page's window on its HTML tab, selections made from rectangles,
// and counts of changed screen pixels.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "render/canvas/canvas_fixture.h"
#include "render/canvas/image_window.h"
#include "render/overlays/ants.h"
#include "render/overlays/html_view.h"
#include "render/overlays/overlays_setup.h"
#include "support/event_script.h"

class OverlayTest : public CanvasTest {
 protected:
  int32_t image = 0, window = 0;

  void SetUp() override {
    CanvasTest::SetUp();
    if (HasFatalFailure()) return;
    overlays_setup();
    scripted_events.clear();
    tablet_reader_hook = feed_scripted_event;
  }
  void TearDown() override {
    tablet_reader_hook = nullptr;
    scripted_events.clear();
    drop_selectionoutline();
    CanvasTest::TearDown();
  }

  void open(int32_t width, int32_t height, int32_t zoom = 0) {
    image = random_image(width, height);
    image_table[image].zoom = zoom;
    current_image = image;
    window = open_canvas_window(image, 20, 40, 619, 439);
  }
  timagerecord& rec() { return image_table[image]; }

  // A 40 x 40 page with the lines (kind 1) shown on its HTML tab in a window of its own, active.
  void open_html_tab(const std::vector<const char*>& lines, int32_t x1 = 20, int32_t y1 = 40, int32_t x2 = 619,
                     int32_t y2 = 439) {
    image = random_image(40, 40);
    current_image = image;
    int32_t k = 1;
    for (const char* l : lines) html_insert_line(*rec().html_view, k++, 1, l);
    rec().web_views = 1;
    rec().view_tab = 4;
    window = create_window(x1, y1, x2, y2, "", wf_close | wf_resizable);
    begin_objects();
    insert_imagehtml(image);
    end_objects(window);
    window_table[window].image = image;
    window_table[window].doc_kind = 1;
    rec().window = window;
    show_window(window);
    active_window = window;
  }

  // A selection of the whole image's size with the rectangle selected (255).
  void select(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    timagerecord& r = rec();
    vbuffer_free(r.selection_mask);
    ASSERT_TRUE(vbuffer_alloc(r.selection_mask, int64_t{r.width} * r.height, r.width));
    std::vector<uint8_t> row(static_cast<size_t>(r.width));
    for (int32_t y = 0; y < r.height; ++y) {
      for (int32_t x = 0; x < r.width; ++x) row[static_cast<size_t>(x)] = (x >= x1 && x <= x2 && y >= y1 && y <= y2) ? 255 : 0;
      ASSERT_TRUE(vbuffer_write(row.data(), r.width, r.selection_mask, int64_t{y} * r.width));
    }
    r.selection_x = r.selection_y = 0;
    r.selection_width = r.width;
    r.selection_height = r.height;
    r.has_selection = -1;
  }

  // The screen points whose bytes differ between two snapshots.
  std::vector<std::pair<int32_t, int32_t>> changed(const std::vector<uint8_t>& before) const {
    const std::vector<uint8_t> after = snapshot();
    std::vector<std::pair<int32_t, int32_t>> points;
    const int bytes = screen->format->BytesPerPixel;
    for (int32_t y = 0; y < screen_h; ++y)
      for (int32_t x = 0; x < screen_w; ++x) {
        const size_t at = static_cast<size_t>(y) * screen->pitch + static_cast<size_t>(x) * bytes;
        if (std::memcmp(&before[at], &after[at], static_cast<size_t>(bytes)) != 0) points.emplace_back(x, y);
      }
    return points;
  }
};
