// The canvas desktop of the overlay tests with the web output's hooks filled: an image window at a
// chosen zoom, web formats to name slices by, and the slices and maps read back as rectangles.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/config/settings_services.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_tables.h"
#include "render/overlays/overlay_fixture.h"
#include "services/web/image_maps.h"
#include "services/web/slices.h"
#include "services/web/web_setup.h"

class WebTest : public OverlayTest {
 public:
  using tbox = std::array<int32_t, 4>;

 protected:
  tpluginformat gif_format{};

  void SetUp() override {
    OverlayTest::SetUp();
    if (HasFatalFailure()) return;
    web_output_setup();
    // One web format, GIF, whose plug-in lists "*.gif".
    gif_format.name = "GIF";
    gif_format.extensions = "*.gif";
    plugin_formats[1] = &gif_format;
    plugin_format_count = 1;
    free_web_formats();
    twebformatrecord entry{};
    entry.name = "GIF";
    entry.format = 1;
    entry.bits = 8;
    web_formats.push_back(entry);
    web_format_count = 1;
    web_format = 0;
  }
  void TearDown() override {
    // The options a test's web formats copied from their plug-ins go with them.
    free_web_formats();
    plugin_formats[1] = nullptr;
    plugin_format_count = 0;
    OverlayTest::TearDown();
  }

  std::vector<tbox> slices() {
    std::vector<tbox> out;
    for (int32_t i = 0; i < rec().slice_count; ++i) {
      const tslicerecord& s = rec().slices[i];
      out.push_back({s.x1, s.y1, s.x2, s.y2});
    }
    return out;
  }
  std::vector<tbox> maps() {
    std::vector<tbox> out;
    for (int32_t i = 0; i < rec().map_count; ++i) {
      const timagemaprecord& m = rec().maps[i];
      out.push_back({m.points[0].x, m.points[0].y, m.points[1].x, m.points[1].y});
    }
    return out;
  }
  // The screen point of image pixel (x, y) in the window at zoom 0.
  std::pair<int32_t, int32_t> at(int32_t x, int32_t y) {
    const tpixelrect p = picture_rect(window);
    return {p.x1 + x, p.y1 + y};
  }
  void undo() {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    undo_step(image, x1, y1, x2, y2);
  }
  void add_guide(int32_t kind, int32_t position) {
    timagerecord& r = rec();
    mem_resize(r.guides, int64_t{r.guide_count} * sizeof(tguiderecord),
               int64_t{r.guide_count + 1} * sizeof(tguiderecord));
    r.guides[r.guide_count++] = {kind, position};
  }
};
