// The check of the SVG path reader, shared by its fuzz harness and the test that replays the saved
// corpus. The bytes go three ways: as an SVG file imported into an image (then the path turned into
// the selection), as one d attribute parsed into a path of its own, and that path fitted into a
// small image with every subpath's mask cut to it. An import either adds exactly one visible path
// with one history step whose anchors lie inside the image, or adds nothing and records nothing;
// masks lie inside their clip box; the selection covers the image. A crash, a sanitizer report or
// a hang (the fuzzer's timeout) is the other failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/ui/message.h"
#include "gui/windows/redraw.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "library_checks.h"
#include "store_checks.h"
#include "tools/paths/path_mask.h"
#include "tools/paths/path_records.h"
#include "tools/paths/path_tab.h"
#include "tools/paths/paths.h"
#include "tools/paths/svg_path.h"

// The anchors of every segment lie inside width x height, give or take a pixel of rounding.
inline bool anchors_inside(const tpathrecord& path, int32_t width, int32_t height) {
  auto in = [](float v, int32_t size) { return v >= -1.0f && v <= size + 1.0f; };
  for (int32_t k = 0; path.subpaths && k < path.subpath_count; ++k) {
    const tsubpathrecord& sub = path.subpaths[k];
    for (int32_t i = 0; sub.segments && i < sub.segment_count; ++i) {
      const tpathpoint& p = sub.segments[i];
      if (!in(p.start_x, width) || !in(p.start_y, height) || !in(p.end_x, width) || !in(p.end_y, height)) return false;
    }
  }
  return true;
}

// Every subpath's mask, cut to the clip box, lies inside it.
inline bool masks_inside(const tpathrecord& path, const tmaskclip& clip) {
  for (int32_t k = 0; path.subpaths && k < path.subpath_count; ++k) {
    const tpathmask m = subpath_mask(path.subpaths[k], &clip);
    if (m.bytes.size() != size_t(m.width) * size_t(m.height)) return false;
    if (!m.bytes.empty() && (m.left < clip.x1 || m.top < clip.y1 || m.left + m.width - 1 > clip.x2 ||
                             m.top + m.height - 1 > clip.y2))
      return false;
  }
  return true;
}

inline bool check_svg_paths(const uint8_t* data, size_t size) {
  start_fuzz_store();
  redraw_busy = -1;
  deferred_message_count = 0;
  bool ok = true;
  constexpr int32_t width = 64, height = 48;

  // As a file imported into an image, then turned into the selection.
  const std::string file = fuzz_path(data, size);
  const int32_t image = create_image(width, height, "fuzz", 72.0f, 2, color_model_rgb);
  if (!image || file.empty()) return false;
  timagerecord& r = image_table[image];
  current_image = image;
  undo_clear(image);
  if (import_svg_file(image, file)) {
    ok = r.path_count == 1 && r.current_path == 1 && r.paths[0].name.view() == "Path 1" && r.paths[0].visible == -1 &&
         undo_history[image].step_count == 1 && anchors_inside(r.paths[0], width, height) &&
         masks_inside(r.paths[0], {0, 0, width - 1, height - 1});
    path_to_selection();
    const bool has_box = [&] {
      for (int32_t k = 0; k < r.paths[0].subpath_count; ++k)
        if (r.paths[0].subpaths[k].segments) return true;
      return false;
    }();
    if (has_box)
      ok = ok && r.has_selection && r.selection_width == width && r.selection_height == height && r.paths[0].visible == 0;
  } else {
    ok = r.path_count == 0 && !r.paths && undo_history[image].step_count == 0;
  }
  free_image(image);
  current_image = 0;

  // As one d attribute of a path of its own, fitted into the image size, masks cut to it.
  tpathrecord path{};
  tsvgparser state;
  const bool parsed = parse_svgpath(std::string_view(reinterpret_cast<const char*>(data), size), path, state);
  ok = ok && (parsed ? state.segments <= svg_segment_limit : state.segments == svg_segment_limit + 1);
  fit_path_into_image(path, width, height);
  ok = ok && anchors_inside(path, width, height) && masks_inside(path, {-3, -3, width + 2, height + 2});
  free_path(path);
  deferred_message_count = 0;
  return ok;
}
