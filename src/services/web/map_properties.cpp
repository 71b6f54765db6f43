// The "Map properties..." dialog (map_properties.h): four pages over the working copy, and OK and
// Cancel.
#include "services/web/map_properties.h"

#include <cstring>

#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/memory.h"
#include "os/translation.h"
#include "services/web/image_maps.h"
#include "services/web/page_html.h"

// Doubles as the open flag: image_map_properties returns at once while it is not 0, and
// close_dialog sets it back.
int32_t map_properties_window = 0;
// The map is remembered by numbers, not by a pointer, so that edited_map can look the record up
// afresh each time it is needed.
int32_t map_properties_image = 0, map_properties_map = 0, map_properties_shape = 0;
tmapworkcopy map_properties_copy{};
int32_t map_properties_tab = 1;

namespace {

constexpr int32_t dialog_width = 260, dialog_height = 290;
constexpr int32_t coordinate_limit = 16000;
// Indexed like the texts of a map. The labels below follow the same order: property_labels names
// texts 0 to 5 and script_labels texts 6 to 10, so the three lists must change together.
constexpr const char* attribute_names[map_text_count] = {
    "name", "href", "target", "alt", "class", "style", "onmouseover", "onmouseout", "onclick", "onfocus", "onblur"};
constexpr const char* property_labels[6] = {
    "Map name:", "URL:", "Target:", "Alternate text:", "Class:", "Inline style:"};
constexpr const char* script_labels[5] = {"OnMouseOver:", "OnMouseOut:", "OnClick:", "OnFocus:", "OnBlur:"};
constexpr const char* target_proposals[5] = {"", "_top", "_self", "_parent", "_blank"};

// Built on each opening and released by close_dialog; the "Target:" field uses it in between.
tmenurecord* target_menu = nullptr;

// Null when the image is gone, has no maps, or no longer has a map of that number. Map numbers
// start at 1, the array at 0.
timagemaprecord* edited_map() {
  timagerecord* r = image_record(map_properties_image);
  if (!r || !r->maps || map_properties_map < 1 || map_properties_map > r->map_count) return nullptr;
  return &r->maps[map_properties_map - 1];
}

void free_copy() {
  mem_free(map_properties_copy.points);
  // Resetting the whole struct clears the pointer and its count together, so nothing can reach the
  // freed points.
  map_properties_copy = tmapworkcopy{};
}

// The common end for OK, Cancel and a window that could not be created; in the last case the
// number is still 0 and there is no window to close.
void close_dialog() {
  free_copy();
  free_menu(target_menu);
  if (map_properties_window != 0) close_window(map_properties_window);
  map_properties_window = 0;
}

// The copy differs from the map: a text or a point.
bool copy_changes(const timagemaprecord& m) {
  for (int32_t k = 0; k < map_text_count; ++k) {
    // A text the map does not have counts as empty, so a map with only three texts does not differ
    // as long as the other eight fields stay blank.
    const std::string_view now = m.texts && k < m.text_count ? m.texts[k].view() : std::string_view();
    if (map_properties_copy.texts[k].view() != now) return true;
  }
  // A map without points gave the copy a count of 0, so the loop does not run and m.points is not
  // read.
  for (int32_t k = 0; k < map_properties_copy.point_count && k < m.point_count; ++k)
    if (m.points[k].x != map_properties_copy.points[k].x || m.points[k].y != map_properties_copy.points[k].y)
      return true;
  return false;
}

void paint_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The tag is built anew from the copy on each paint, so it shows the fields as they stand at
  // that moment.
  draw_text_wrapped(x1, y1, x2, y2, area_preview_text(map_properties_copy, map_properties_shape),
                    pack_color(128, 128, 128));
}

// A small outline of the shape beside its coordinates.
void paint_shape(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t pixel = text_color;
  if (map_properties_shape == map_shape_rectangle) {
    draw_rectangle_clipped(x1, y1, x2, y2, pixel);
  } else if (map_properties_shape == map_shape_circle) {
    // The circle is hinted at by a diamond through the middles of the four sides.
    const int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    draw_line(cx, y1, x2, cy, pixel);
    draw_line(x2, cy, cx, y2, pixel);
    draw_line(cx, y2, x1, cy, pixel);
    draw_line(x1, cy, cx, y1, pixel);
  } else {
    draw_line((x1 + x2) / 2, y1, x2, y2, pixel);
    draw_line(x2, y2, x1, y2, pixel);
    draw_line(x1, y2, (x1 + x2) / 2, y1, pixel);
  }
}

// Row k shows text first_text + k. The controls get pointers into map_properties_copy, so typing
// changes the copy and leaves the map alone until OK. With top 29 and step 35, row 2 has its label
// at 99 and its field from 113 to 130.
void add_text_rows(const char* const* labels, int32_t count, int32_t first_text, int32_t top, int32_t step) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t y = top + k * step;
    add_label(10, y, tr(labels[k]), text_color, 0);
    string255* field = &map_properties_copy.texts[first_text + k];
    // Text 2 is the link target, which gets the proposals. The test uses the text's index, not the
    // row, so the script page, starting at text 6, has no such field.
    if (first_text + k == 2)
      add_combo_edit(10, y + 14, -10, y + 31, target_menu, field, cf_string);
    else
      add_edit(10, y + 14, -10, y + 31, field, ef_string);
  }
}

void add_shape_page() {
  add_title_tab(tr("Shape"), &map_properties_tab);
  const char* title = map_properties_shape == map_shape_rectangle ? "Rectangle"
                      : map_properties_shape == map_shape_circle  ? "Circle"
                                                                  : "Polygon";
  add_groupbox(10, 30, -10, 160, tr(title));
  add_paint_area(-60, 50, -25, 85, paint_shape);
  // Only a rectangle has editable coordinates; the count is checked because points[1] is used
  // below.
  if (map_properties_shape != map_shape_rectangle || map_properties_copy.point_count < 2) return;
  constexpr const char* corner_labels[4] = {"X1:", "Y1:", "X2:", "Y2:"};
  // The array is local, but its pointers lead into the copy's points, which stay allocated until
  // free_copy.
  int32_t* values[4] = {&map_properties_copy.points[0].x, &map_properties_copy.points[0].y,
                        &map_properties_copy.points[1].x, &map_properties_copy.points[1].y};
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t y = 54 + k * 20;
    add_label(25, y + 3, tr(corner_labels[k]), text_color, 0);
    add_int_spin(55, y, 125, y + 17, values[k], -coordinate_limit, coordinate_limit, 0);
  }
}

}  // namespace

// Coordinates are whole-image pixels, not shifted to a slice as in page_area_line. A circle in the
// box (10, 20) to (20, 40) gives 11 / 2 + 10 = 15, 21 / 2 + 20 = 30 and radius 5, so "15,30,5".
// Without points the coordinates stay empty.
std::string area_preview_text(const tmapworkcopy& copy, int32_t shape) {
  std::string tag = "<area shape=\"";
  tag += shape == map_shape_rectangle ? "rect\"" : shape == map_shape_circle ? "circle\"" : "poly\"";
  tag += " coords=\"";
  const tmappoint* p = copy.points;
  if (shape == map_shape_polygon) {
    for (int32_t k = 0; p && k < copy.point_count; ++k)
      tag += (k > 0 ? ", " : "") + std::to_string(p[k].x) + "," + std::to_string(p[k].y);
  } else if (p && copy.point_count >= 2) {
    if (shape == map_shape_rectangle) {
      tag += std::to_string(p[0].x) + "," + std::to_string(p[0].y) + "," + std::to_string(p[1].x) + "," +
             std::to_string(p[1].y);
    } else {
      // The circle the overlay and the page show: centred in its box, the box's width deciding.
      tag += std::to_string((p[1].x - p[0].x + 1) / 2 + p[0].x) + "," +
             std::to_string((p[1].y - p[0].y + 1) / 2 + p[0].y) + "," + std::to_string((p[1].x - p[0].x + 1) / 2);
    }
  }
  tag += "\"";
  for (int32_t k = 0; k < map_text_count; ++k)
    if (!copy.texts[k].empty())
      tag += std::string(" ") + attribute_names[k] + "=\"" + html_escape(copy.texts[k].view()) + "\"";
  return tag + ">";
}

void image_map_properties() {
  if (map_properties_window != 0) return;
  map_properties_image = current_image;
  const timagerecord* r = image_record(current_image);
  // Fixed at opening: OK writes to this map even if another one has become current.
  map_properties_map = r ? r->current_map : 0;
  const timagemaprecord* m = edited_map();
  if (!m) return;
  free_copy();
  map_properties_shape = m->shape;
  // free_copy has left all texts empty, so those beyond the map's own count stay empty.
  for (int32_t k = 0; k < map_text_count && m->texts && k < m->text_count; ++k)
    map_properties_copy.texts[k] = m->texts[k];
  // A count above 0 therefore means that points exist, which the loops over the copy rely on.
  map_properties_copy.point_count = m->points ? m->point_count : 0;
  if (map_properties_copy.point_count > 0) {
    mem_alloc(map_properties_copy.points, int64_t{map_properties_copy.point_count} * sizeof(tmappoint));
    std::memcpy(map_properties_copy.points, m->points,
                static_cast<size_t>(map_properties_copy.point_count) * sizeof(tmappoint));
  }
  // The menu must be complete before the pages are built, since add_text_rows hands target_menu to
  // the combo field.
  new_menu();
  for (const char* proposal : target_proposals) add_menu_item(proposal, 0);
  target_menu = get_current_menu();
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(dialog_width, dialog_height, x1, y1, x2, y2);
  map_properties_window = create_window(x1, y1, x2, y2, tr("Map properties..."), wf_close | wf_modal | wf_size_grip);
  if (map_properties_window == 0) {
    // The copy and the menu exist already and have to be released.
    close_dialog();
    return;
  }
  // The close button takes the same way out as Cancel, so the copy and the menu are released there
  // too.
  window_table[map_properties_window].close_proc = map_properties_cancel;
  map_properties_tab = 1;
  begin_objects();
  add_separator(0, -1, -26);
  add_button(-143, -21, -83, -4, tr("OK"), map_properties_ok, 1);
  add_button(-78, -21, -18, -4, tr("Cancel"), map_properties_cancel, 0);
  add_title_tab(tr("Properties"), &map_properties_tab);
  add_text_rows(property_labels, 6, 0, 29, 35);
  add_shape_page();
  add_title_tab(tr("JavaScript"), &map_properties_tab);
  add_text_rows(script_labels, 5, 6, 29, 35);
  add_title_tab(tr("Preview"), &map_properties_tab);
  add_label(10, 29, tr("HTML:"), text_color, 0);
  add_paint_area(10, 45, -10, -32, paint_preview);
  end_objects(map_properties_window);
  show_window(map_properties_window);
}

void map_properties_ok() {
  timagemaprecord* m = edited_map();
  // The order matters: an unchanged copy adds no undo step, and when the step cannot be added the
  // map stays as it was. The dialog closes in every case.
  if (m && copy_changes(*m) &&
      undo_add(map_properties_image, image_record(map_properties_image)->current_layer, undo_kind_maps,
               tr("map properties"))) {
    // Looked up again after the undo step, so the pointer from before it is not used for writing.
    m = edited_map();
    for (int32_t k = 0; m->texts && k < map_text_count && k < m->text_count; ++k)
      m->texts[k] = map_properties_copy.texts[k];
    // Bounded by both counts, so the copy never writes past the map's own points.
    for (int32_t k = 0; k < map_properties_copy.point_count && k < m->point_count; ++k)
      m->points[k] = map_properties_copy.points[k];
    timagerecord* r = image_record(map_properties_image);
    r->modified = -1;
    stamp_image_change(*r);
    if (r->window > 0) redraw_window(r->window);
  }
  close_dialog();
}

void map_properties_cancel() { close_dialog(); }
