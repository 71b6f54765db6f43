// The Path tab's procedures (see path_tab.h).
#include "tools/paths/path_tab.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/selection/plane_files.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "layers/window/layer_pictures.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "tools/paths/path_mask.h"
#include "tools/paths/path_records.h"
#include "tools/paths/paths.h"
#include "tools/paths/svg_path.h"

// Lists the current image's paths, imports a path from SVG text and turns a path into a selection.
// The scroll offset is shared state: painting clamps it to the rows, and a click adds it to its
// position to find the row. The import builds its path in a scratch record and hands it to the
// image only after the reading and the history step have succeeded. The selection is combined in a
// byte buffer from the subpaths' masks, then written row by row.
int32_t pathlist_scroll = 0;
int32_t pathlist_scrollmax = 0;
const tbmpimage* pathlist_pictures[3] = {nullptr, nullptr, nullptr};

namespace {

constexpr std::string_view svg_file_type = "*.svg\t(Scalable Vector Graphics";
// The visibility toggle: from this x, in the upper part of a row.
constexpr int32_t visibility_x = 158, visibility_rows = 15;
constexpr int32_t current_row_light = 32;
constexpr int32_t statistics_face = 6;

void put_picture(int32_t n, int32_t x, int32_t y) { draw_bitmap(x, y, pathlist_pictures[n]); }

bool read_whole_file(const std::string& name, std::string& text) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  text.clear();
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// The union of the rounded anchor boxes of the path's subpaths; false when none has a box.
bool anchor_union(const tpathrecord& path, tmaskclip& box) {
  bool any = false;
  for (int32_t k = 0; path.subpaths && k < path.subpath_count; ++k) {
    float x = 0, y = 0, w = 0, h = 0;
    if (!subpath_bounds(path.subpaths[k], x, y, w, h)) continue;
    // The box size counts both edges, so 1 is taken off to get the last pixel: x 10 with width 11
    // ends at 20.
    const tmaskclip b{round_int(x), round_int(y), round_int(x + w - 1), round_int(y + h - 1)};
    box = any ? tmaskclip{std::min(box.x1, b.x1), std::min(box.y1, b.y1), std::max(box.x2, b.x2), std::max(box.y2, b.y2)}
              : b;
    any = true;
  }
  return any;
}

// The arithmetic runs in int, so it can leave the byte range before the clamp: for b 100 and m
// 180, mode 0 gives 255, mode 1 gives 0 and mode 2 gives 80. An unknown mode keeps b.
uint8_t combine(int32_t mode, uint8_t b, uint8_t m) {
  switch (mode) {
    case 0: return static_cast<uint8_t>(std::min(255, b + m));
    case 1: return static_cast<uint8_t>(std::max(0, b - m));
    case 2: return static_cast<uint8_t>(std::abs(b - m));
    default: return b;
  }
}

}  // namespace

void load_pathlist_pictures() {
  // The pictures are compiled in, so they can be taken before the screen exists.
  load_layer_pictures();
  // The same picture fills the first two slots; the painter draws them a few pixels apart.
  pathlist_pictures[0] = layer_picture("path");
  pathlist_pictures[1] = layer_picture("path");
  pathlist_pictures[2] = layer_picture("visibility");
}

void path_statistics(const tpathrecord& path, int32_t& shapes, int32_t& points) {
  shapes = points = 0;
  for (int32_t k = 0; path.subpaths && k < path.subpath_count; ++k) {
    const tsubpathrecord& sub = path.subpaths[k];
    if (!sub.segments) continue;
    ++shapes;
    if (sub.segment_count < 1) continue;
    // Three joined segments have 4 nodes when open and 3 when the last one closes, since its end
    // is the first point again.
    points += sub.segment_count + (sub.segments[sub.segment_count - 1].closes ? 0 : 1);
  }
}

void paint_pathlist(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const timagerecord* r = image_record(current_image);
  if (!r || !r->paths || r->path_count < 1) {
    pathlist_scroll = pathlist_scrollmax = 0;
    return;
  }
  // Negative when the rows fit: 3 rows take 84 pixels, so an area 100 high gives -16. The outer
  // max on the next line then holds the offset at 0.
  pathlist_scrollmax = pathlist_row_height * r->path_count - (y2 - y1 + 1);
  pathlist_scroll = std::max(0, std::min(pathlist_scroll, pathlist_scrollmax));
  push_clip(x1, y1, x2, y2);
  const int32_t grey = pack_color(96, 96, 96);
  for (int32_t i = 1; i <= r->path_count; ++i) {
    const int32_t row = y1 - pathlist_scroll + pathlist_row_height * (i - 1);
    if (row > y2) break;
    if (row + pathlist_row_height - 1 < y1) continue;
    const tpathrecord& path = r->paths[i - 1];
    if (i == r->current_path) lighten_rect(x1, row, x2, row + pathlist_row_height - 1, current_row_light);
    put_picture(0, x1 + 3, row - 1);
    put_picture(1, x1 + 10, row + 5);
    if (path.visible) put_picture(2, x2 - 17, row + 1);
    current_face = 0;
    draw_text_clipped(x1 + 35, row + 4, path.name.view(), text_color);
    int32_t shapes = 0, points = 0;
    path_statistics(path, shapes, points);
    // The face is shared drawing state, so it is set back to 0 once the counts are drawn.
    current_face = statistics_face;
    const string255 counts = format_text2(tr("Shapes: %s, Points: %s"), std::to_string(shapes), std::to_string(points));
    draw_text_clipped(x1 + 40, row + 15, counts.view(), grey);
    current_face = 0;
  }
  pop_clip();
}

void click_pathlist(int32_t x, int32_t y) {
  timagerecord* r = image_record(current_image);
  if (!r || !r->paths || r->path_count < 1) return;
  const int32_t offset = y + pathlist_scroll;
  // With no scrolling, y 40 gives 40 / 28 + 1 = row 2, and 40 % 28 = 12 lies in the toggle's upper
  // part. A press below the last row counts as that row.
  const int32_t n = std::clamp(offset / pathlist_row_height + 1, 1, r->path_count);
  if (x >= visibility_x && offset % pathlist_row_height < visibility_rows) {
    tpathrecord& path = r->paths[n - 1];
    path.visible = path.visible ? 0 : -1;
    if (r->window) redraw_window(r->window);
  } else {
    r->current_path = n;
  }
  if (layers_window) redraw_window(layers_window);
  wait_button_up(1);
}

bool import_svg_file(int32_t image, const std::string& file_name) {
  timagerecord* r = image_record(image);
  if (!r) return false;
  std::string text;
  if (!read_whole_file(file_name, text)) {
    message(tr("Error opening selected file or file does not exist."));
    return false;
  }
  tpathrecord scratch{};
  // Reading goes into a scratch path, so a file over the segment limit can be dropped before the
  // image or its history is touched.
  const bool complete = read_svg_paths(text, scratch);
  text.clear();
  if (!complete) {
    free_path(scratch);
    memory_message(svg_segment_limit * int64_t(sizeof(tpathpoint)));
    return false;
  }
  if (!undo_add(image, 0, undo_kind_paths, "Path")) {
    free_path(scratch);
    return false;
  }
  fit_path_into_image(scratch, r->width, r->height);
  tpathrecord& added = add_named_path(*r, "Path");
  // The whole record is overwritten below, so the name made by add_named_path has to be carried
  // over first.
  scratch.name = added.name;
  scratch.visible = -1;
  // This copies the array pointers, which makes the image the owner of the subpaths and segments;
  // scratch must not be freed after this.
  added = scratch;
  paths_changed(image);
  return true;
}

void open_svgpath() {
  if (!image_record(current_image)) return;
  const std::string file = choose_plane_file(tr("Open path..."), true, svg_file_type, ".svg", false);
  if (!file.empty()) import_svg_file(current_image, file);
}

void export_svgpath() {}

void path_to_selection() {
  const int32_t image = current_image;
  timagerecord* r = image_record(image);
  tpathrecord* path = r ? image_path(image, r->current_path) : nullptr;
  if (!path) return;
  tmaskclip area{};
  if (!anchor_union(*path, area)) return;
  // Only the part inside the selection box can change: the buffer and the masks stay inside it.
  const bool selected = r->has_selection && r->selection_mask;
  const tmaskclip room = selected ? tmaskclip{r->selection_x, r->selection_y, r->selection_x + r->selection_width - 1,
                                              r->selection_y + r->selection_height - 1}
                                  : tmaskclip{0, 0, r->width - 1, r->height - 1};
  // The intersection comes out reversed, for example x from 50 to 39, when the path lies outside
  // the room. Then inside is false and w and h are 0, so no row is combined or written.
  area = {std::max(area.x1, room.x1), std::max(area.y1, room.y1), std::min(area.x2, room.x2),
          std::min(area.y2, room.y2)};
  const bool inside = area.x1 <= area.x2 && area.y1 <= area.y2;
  const int32_t w = inside ? area.x2 - area.x1 + 1 : 0, h = inside ? area.y2 - area.y1 + 1 : 0;
  std::vector<uint8_t> buffer(size_t(w) * size_t(h), 0);
  // The order of the subpaths matters, as each mask works on the result so far: a subtracting
  // subpath that comes first finds only zeros and changes nothing.
  for (int32_t k = 0; inside && k < path->subpath_count; ++k) {
    const tsubpathrecord& sub = path->subpaths[k];
    const tpathmask mask = subpath_mask(sub, &area);
    for (int32_t j = 0; j < mask.height; ++j) {
      // Shifts the mask's image position into the buffer, whose first byte stands for the pixel at
      // area.x1, area.y1.
      uint8_t* row = buffer.data() + size_t(mask.top - area.y1 + j) * size_t(w) + size_t(mask.left - area.x1);
      const uint8_t* m = mask.bytes.data() + size_t(j) * size_t(mask.width);
      for (int32_t i = 0; i < mask.width; ++i) row[i] = combine(sub.combine_mode, row[i], m[i]);
    }
  }
  // Both calls come before the first write to the selection; if either fails, the selection's rows
  // and the path's visibility are not changed here.
  if (!keep_last_selection(image) || !undo_add(image, 0, undo_kind_selection, tr("selection"))) return;
  if (!selection_ensure(image)) {
    // The step just recorded is the newest, so its number is the step count; it is taken back
    // because no selection change will follow.
    undo_free_step(image, undo_history[image].step_count);
    return;
  }
  // Each row replaces the selection between area.x1 and area.x2; pixels outside the area are not
  // written here.
  for (int32_t j = 0; j < h; ++j)
    selection_put_row(image, area.x1, area.y1 + j, area.x2, buffer.data() + size_t(j) * size_t(w));
  path->visible = 0;
  r->modified = -1;
  selection_changed(image);
}

void stroke_path_menu(int32_t x, int32_t y) {
  new_menu();
  add_menu_item(tr("Custom stroke"), 0);
  add_menu_item("", mi_separator);
  for (const char* item : {"Stroke with Brush", "Stroke with AirBrush", "Stroke with BrushFX", "Stroke with Spray",
                           "Stroke with Eraser"})
    add_menu_item(tr(item), 0);
  tmenurecord* menu = get_current_menu();
  int32_t chosen = 0;
  executemenu(x, y, menu, chosen, 0);
  free_menu(menu);
}
