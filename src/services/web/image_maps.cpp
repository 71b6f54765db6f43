// The image-map list (image_maps.h): append, the polygon test and the Image map submenu's commands.
#include "services/web/image_maps.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_store.h"
#include "os/memory.h"
#include "os/translation.h"
#include "services/web/slices.h"
#include "services/web/web_edges.h"

namespace {

// Edits an image's list of clickable areas and tests points against them. current_map is a 1-based
// number that this function turns into a record, or null when it names none. The commands share
// one path: check, take an undo step, fetch the image record again, change the list and report
// through web_image_changed; a refused undo step leaves the list alone. image_map_append takes no
// undo step itself, so image_map_create does so before calling it.
timagemaprecord* current_map_of(timagerecord* r) {
  if (!r || !r->maps || r->current_map < 1 || r->current_map > r->map_count) return nullptr;
  return &r->maps[r->current_map - 1];
}

// Operations 1..7 on the two stored points of a w x h box within a width x height image.
void place_box(int32_t operation, int32_t width, int32_t height, tmappoint& a, tmappoint& b) {
  // Taken before any corner moves; both points belong to the box, hence the + 1.
  const int32_t w = b.x - a.x + 1, h = b.y - a.y + 1;
  const int32_t cx = width / 2, cy = height / 2;
  // Operation 1 centres both ways, 2 only across and 3 only down; 4 to 7 go to the left, right,
  // top and bottom edge. A box from 20 to 29 in a width of 100 lands on 45 to 54 with 2 and on 90
  // to 99 with 5.
  const bool centre_x = operation == 1 || operation == 2, centre_y = operation == 1 || operation == 3;
  if (centre_x) a.x = cx - w / 2;
  if (centre_y) a.y = cy - h / 2;
  if (operation == 4) a.x = 0;
  if (operation == 5) a.x = width - w;
  if (operation == 6) a.y = 0;
  if (operation == 7) a.y = height - h;
  // The second corner follows from the first, so the size stays the same.
  b.x = a.x + w - 1;
  b.y = a.y + h - 1;
}

// Moves record c to place target, shifting the records between by one.
void move_record(timagemaprecord* maps, int32_t c, int32_t target) {
  // The copy is needed because the shift overwrites place c. Moving 2 to 4 brings records 3 and 4
  // down to 2 and 3. Records travel as raw bytes with their pointers, so each points and texts
  // array keeps one owner; with target equal to c nothing shifts.
  const timagemaprecord moved = maps[c - 1];
  if (target > c)
    std::memmove(static_cast<void*>(maps + c - 1), maps + c, static_cast<size_t>(target - c) * sizeof(timagemaprecord));
  else
    std::memmove(static_cast<void*>(maps + target), maps + target - 1,
                 static_cast<size_t>(c - target) * sizeof(timagemaprecord));
  maps[target - 1] = moved;
}

}  // namespace

// Returns the new area's 1-based number, or 0 for an image not in use. The new area becomes the
// current one.
int32_t image_map_append(int32_t image, int32_t shape, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  timagerecord* r = image_record(image);
  if (!r) return 0;
  const int32_t count = std::max(r->map_count, 0);
  mem_resize(r->maps, int64_t{count} * sizeof(timagemaprecord), int64_t{count + 1} * sizeof(timagemaprecord));
  // Taken only after the resize, which may move the whole array.
  timagemaprecord& m = r->maps[count];
  std::memset(static_cast<void*>(&m), 0, sizeof(timagemaprecord));
  m.shape = shape;
  m.point_count = 2;
  // The record owns this array and the texts below; image_map_delete frees both.
  mem_alloc(m.points, 2 * int64_t{sizeof(tmappoint)});
  m.points[0] = {x1, y1};
  m.points[1] = {x2, y2};
  m.text_count = map_text_count;
  mem_alloc(m.texts, int64_t{map_text_count} * sizeof(string255));
  std::memset(static_cast<void*>(m.texts), 0, map_text_count * sizeof(string255));
  // Needs map_text_count to be at least 2. The name follows the count, so the third area is called
  // "map3".
  m.texts[0] = "map" + std::to_string(count + 1);
  m.texts[1] = "#";
  r->map_count = count + 1;
  r->current_map = count + 1;
  r->modified = -1;
  return count + 1;
}

// Counts the edges crossed by a line running right from the point; an odd number means inside. No
// points means outside.
bool point_in_map_polygon(int32_t x, int32_t y, int32_t image, int32_t map) {
  const timagerecord* r = image_record(image);
  if (!r || !r->maps || map < 1 || map > r->map_count) return false;
  const timagemaprecord& m = r->maps[map - 1];
  bool inside = false;
  const int32_t n = m.points ? m.point_count : 0;
  // j trails k and starts at the last point, which closes the polygon.
  for (int32_t k = 0, j = n - 1; k < n; j = k++) {
    const tmappoint& pk = m.points[k];
    const tmappoint& pj = m.points[j];
    // One end of each edge is left out, so a line through a corner where the outline passes on
    // counts it once. Level edges match neither case, so the division below never meets zero.
    if ((pk.y <= y && y < pj.y) || (pj.y <= y && y < pk.y)) {
      // For an edge from (0, 0) to (10, 10) and y = 4 the crossing is at 4: x = 3 flips the
      // result, x = 4 does not.
      const double xi = pk.x + double(y - pk.y) * double(pj.x - pk.x) / double(pj.y - pk.y);
      if (x < xi) inside = !inside;
    }
  }
  return inside;
}

void image_map_create(int32_t image, int32_t source) {
  timagerecord* r = image_record(image);
  if (!r || (source != 1 && source != 2)) return;
  // One step covers the whole command, so a grid of many areas is undone at once.
  if (!undo_add(image, r->current_layer, undo_kind_maps, tr("Image map"))) return;
  r = image_record(image);
  if (source == 1) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    layer_content_box(image, r->current_layer, x1, y1, x2, y2, false);
    image_map_append(image, map_shape_rectangle, x1, y1, x2, y2);
  } else {
    // Neighbouring cuts bound a cell that ends one pixel before the next cut: cuts at 0, 40 and
    // 100 give areas 0 to 39 and 40 to 99.
    const std::vector<int32_t> xs = guide_cuts(*r, 3, r->width);
    const std::vector<int32_t> ys = guide_cuts(*r, 2, r->height);
    for (size_t row = 1; row < ys.size(); ++row)
      for (size_t column = 1; column < xs.size(); ++column)
        // Two guides at one place leave a cell without pixels: no area could be clicked there.
        if (xs[column] > xs[column - 1] && ys[row] > ys[row - 1])
          image_map_append(image, map_shape_rectangle, xs[column - 1], ys[row - 1], xs[column] - 1, ys[row] - 1);
  }
  web_image_changed(image);
}

void image_map_delete(int32_t image) {
  timagerecord* r = image_record(image);
  if (!current_map_of(r)) return;
  if (!undo_add(image, r->current_layer, undo_kind_maps, tr("map delete"))) return;
  r = image_record(image);
  const int32_t c = r->current_map;
  // Both arrays go before the shift, which overwrites the only pointers to them in the list.
  mem_free(r->maps[c - 1].texts);
  mem_free(r->maps[c - 1].points);
  std::memmove(static_cast<void*>(r->maps + c - 1), r->maps + c,
               static_cast<size_t>(r->map_count - c) * sizeof(timagemaprecord));
  --r->map_count;
  mem_resize(r->maps, int64_t{r->map_count} * sizeof(timagemaprecord), int64_t{r->map_count} * sizeof(timagemaprecord));
  // After the last area is deleted the one before it becomes current, or 0 when none is left.
  // Otherwise the number stays and now names the area that moved up.
  if (r->current_map > r->map_count) r->current_map = r->map_count;
  web_image_changed(image);
}

void image_map_clear(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  // The step has to be taken while the list still exists, as free_map_list releases it next.
  if (!undo_add(image, r->current_layer, undo_kind_maps, tr("clear maps"))) return;
  r = image_record(image);
  free_map_list(r->maps, r->map_count);
  r->current_map = 0;
  web_image_changed(image);
}

// Operations 1 to 7 place the current area within the image, 8 to 11 change its place in the list.
void image_map_arrange(int32_t operation) {
  const int32_t image = current_image;
  timagerecord* r = image_record(image);
  timagemaprecord* m = current_map_of(r);
  if (!m || operation < 1 || operation > 11) return;
  // The placing operations move the two stored points: a map with fewer has nothing to place.
  if (operation <= 7 && (!m->points || m->point_count < 2)) return;
  if (!undo_add(image, r->current_layer, undo_kind_maps, tr("map arrange"))) return;
  r = image_record(image);
  m = current_map_of(r);
  const int32_t c = r->current_map;
  if (operation <= 7) {
    place_box(operation, r->width, r->height, m->points[0], m->points[1]);
  } else {
    // 8 goes to the end, 9 one on, 10 one back and 11 to the start. With 5 areas and the second
    // current, the targets are 5, 3, 1 and 1; the limits hold an area already at an end where it
    // is.
    const int32_t target = operation == 8    ? r->map_count
                           : operation == 9  ? std::min(c + 1, r->map_count)
                           : operation == 10 ? std::max(c - 1, 1)
                                             : 1;
    move_record(r->maps, c, target);
    // The number follows the moved record, so the same area stays current.
    r->current_map = target;
  }
  web_image_changed(image);
}
