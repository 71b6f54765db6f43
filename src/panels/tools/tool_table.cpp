// The table of the tools, their variant pop-ups and their status hints (see tool_table.h).
#include "panels/tools/tool_table.h"

#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "gui/interaction/popup_menu.h"
#include "plugins/host/plugin_tables.h"

namespace {

// Holds what is fixed about the tools in constant tables and answers lookups by tool number. The
// tools and plain_hints arrays are indexed by tool number minus one, while variant_hints is
// searched by tool and variant. The tables store no current choice: an entry points to the
// settings variable of its tool, and tool_variant reads through that pointer at each call.
// tool_hint combines these sources, taking the fixed hint first and going by the variant when that
// is empty.
const tvariantitem object_items[] = {{"Object selection", 1}, {"Path point edit", 2}, {"Path tool", 3}};
// The values have gaps, so an item's position is not its value: the third item stores 4. The
// pop-up code translates the position into the value, and variant_hints uses the values.
const tvariantitem selection_items[] = {{"Rectangular selection", 1}, {"Circular selection", 2},
                                        {"Line selection (horizontal)", 4}, {"Line selection (vertical)", 5},
                                        {"Lasso selection", 7}, {"Polygon selection", 8}};
const tvariantitem transform_items[] = {{"Transformation tool", 1}, {"Perspective tool", 2}, {"Crop tool", 3}};
// These values also index the pan tool's by_variant shapes in tool_cursor.cpp, so renumbering them
// changes the pointer as well.
const tvariantitem pan_items[] = {{"Document panning", 1}, {"Color picker", 2}, {"Color sampler", 3}, {"Ruler tool", 4}};
const tvariantitem gradient_items[] = {{"Linear gradient", 1}, {"Circular gradient", 2},
                                       {"Rectangular gradient", 3}, {"Angle gradient", 4}};
const tvariantitem bezier_items[] = {{"Bezier tool", 1}, {"Bezier tool with Brush", 2}, {"Bezier tool with BrushFX", 3}};
const tvariantitem line_items[] = {{"Line tool", 1}, {"Line tool with Brush", 2}, {"Line tool with BrushFX", 3}};
const tvariantitem circle_items[] = {{"Circle tool", 1}, {"Circle tool with Brush", 2},
                                     {"Circle tool with BrushFX", 3}, {"Circle vector tool", 4}};
const tvariantitem rectangle_items[] = {{"Rectangle tool", 1}, {"Rectangle tool with Brush", 2},
                                        {"Rectangle tool with BrushFX", 3}, {"Rectangle vector tool", 4}};
const tvariantitem shape_items[] = {{"Shape tool", 1}, {"Shape tool with Brush", 2}, {"Shape tool with BrushFX", 3},
                                    {"Shape vector tool", 4}};
const tvariantitem polygon_items[] = {{"Polygon tool", 1}, {"Polygon tool with Brush", 2}, {"Polygon tool with BrushFX", 3}};
const tvariantitem slice_items[] = {{"Draw slice tool", 1}, {"Select slice tool", 2}};
const tvariantitem map_items[] = {{"Map select tool", 1}, {"Rectangle map", 2}, {"Circle map", 3}, {"Polygon map", 4}};

// Expands to two initializers, the items pointer and the item count, which fill the last two
// fields of ttoolentry. It needs a real array, since sizeof on a pointer would give a wrong count.
#define ITEMS(list) list, static_cast<int32_t>(sizeof list / sizeof list[0])

// The order is the tool number and also the cell order of the grid, two to a row: Pan image, in
// row 6 and column 0, is 1 + 2 * 6 + 0 = 13. A row left out would shift the tools after it and
// leave a last entry with null texts.
const ttoolentry tools[tool_count] = {
    {"Move tool", "(V)", nullptr, nullptr, 0},
    {"Object selection", "(M)", &objectselection_mode, ITEMS(object_items)},
    {"Selection", "(Q)", &selection_kind, ITEMS(selection_items)},
    {"Magic wand", "(W)", nullptr, nullptr, 0},
    {"Stamp tool", "(S)", nullptr, nullptr, 0},
    {"Transform tool", "(C)", &transform_mode, ITEMS(transform_items)},
    {"Airbrush", "(A)", nullptr, nullptr, 0},
    {"Brush", "(B)", nullptr, nullptr, 0},
    {"Eraser", "(E)", nullptr, nullptr, 0},
    {"BrushFX", "(Y)", &current_brushfx, nullptr, 0},
    {"Spray", "(J)", nullptr, nullptr, 0},
    {"Fill can", "(F)", nullptr, nullptr, 0},
    {"Pan image", "(H)", &pan_mode, ITEMS(pan_items)},
    {"Zoom tool", "(Z)", nullptr, nullptr, 0},
    {"Gradient", "(G)", &gradient_kind, ITEMS(gradient_items)},
    {"Text tool", "(T)", nullptr, nullptr, 0},
    {"Bezier curve", "(P)", &bezier_mode, ITEMS(bezier_items)},
    {"Line tool", "(L)", &line_mode, ITEMS(line_items)},
    {"Circle or ellipse", "(D)", &circle_mode, ITEMS(circle_items)},
    {"Rectangle", "(R)", &rectangle_mode, ITEMS(rectangle_items)},
    {"Custom shape", "(U)", &shape_mode, ITEMS(shape_items)},
    {"Polygon", "", &polygon_mode, ITEMS(polygon_items)},
    {"Notes tool", "(N)", nullptr, nullptr, 0},
    {"Preview in browser", "(O)", nullptr, nullptr, 0},
    {"Slice tool", "(K)", &slice_mode, ITEMS(slice_items)},
    {"Image map tool", "(I)", &imagemap_mode, ITEMS(map_items)},
};

// tool_hint appends this to the BrushFX caption; the brush-like tools with a fixed hint spell
// their keys out in plain_hints.
constexpr const char* paint_keys = "(Alt - horizontal align, Shift - vertical align, Ctrl - pick color)";
// Appended by tool_hint to whichever selection hint is found, which is why the rows for tool 3
// below do not mention keys.
constexpr const char* selection_keys = "(Alt - add, Ctrl - invert, LeftShift - subtract, RightShift - constrain proportions)";

// Hints of the tools whose hint does not depend on the variant (empty: it does).
const char* const plain_hints[tool_count] = {
    "Move layer (Alt - horizontal, Ctrl - vertical, Shift - select and lock, Ctrl+Alt - duplicate), Click inside "
    "selection to cut and paste",
    "Object selection (Click to select vector object, Click and drag to move it inside vector layer)",
    "",
    "Magic wand (Alt - add, Shift - subtract, Ctrl - invert)",
    "Stamp tool (Ctrl-click or right-click to select clone source point)",
    "",
    "Airbrush (Alt - horizontal align, Shift - vertical align, Ctrl - pick color)",
    "Brush (Alt - horizontal align, Shift - vertical align, Ctrl - pick color)",
    "Eraser (Alt - force transparent erase, Ctrl - pick color)",
    "",
    "Spray",
    "Fill can by clicking fill area with same color (Ctrl - pick color)",
    "",
    "Zoom tool (click to zoom, click and drag to zoom to area, Alt or right-click to zoom out)",
    "Draw gradient (Alt - horizontal align, Ctrl - vertical align, Shift - align to 45 degrees)",
    "Text tool, used to insert or modify text in image",
    "Draw bezier curve (Alt - horizontal align, Shift - vertical align, Ctrl - pick color)",
    "Draw line by dragging choose second line point (Alt - horizontal align, Shift - vertical align, Ctrl - pick "
    "color)",
    "Draw circle or ellipse (Alt - lock circle, Ctrl - pick color)",
    "Draw rectangle (Alt - lock side ratio, Ctrl - pick color)",
    "Draw custom shape (Ctrl - pick color)",
    "Draw polygon, right click to cancel (Alt - horizontal align, Shift - vertical align, Ctrl - pick color)",
    "Click to select note, double click to expand, drag to move note, right click for additional options",
    "Preview optimized slices, maps and rollovers in web browser",
    "",
    "",
};

// One hint for a pair of tool number and variant value; tool_hint takes the first row in which
// both match.
struct tvarianthint {
  int32_t tool, variant;
  const char* hint;
};
// The tool numbers are written as literals and must follow the order of the tools table. Tools 3,
// 6, 13, 25 and 26 appear here because their plain hint is empty; tool 10, BrushFX, is also empty
// there but gets its text from its menu.
const tvarianthint variant_hints[] = {
    {3, 1, "Rectangle selection"}, {3, 2, "Circle selection"}, {3, 4, "Horizontal selection"},
    {3, 5, "Vertical selection"}, {3, 7, "Lasso selection"}, {3, 8, "Polygon selection"},
    {6, 1, "Transformation tool"}, {6, 2, "Perspective tool"}, {6, 3, "Crop tool"},
    {13, 1, "Document panning"}, {13, 2, "Color picker"}, {13, 3, "Color sampler"}, {13, 4, "Ruler tool"},
    {25, 1, "Draw slice or divide current selection"}, {25, 2, "Select, move or resize slice in image"},
    {26, 1, "Select, move or resize map objects in image"}, {26, 2, "Draw rectangular map object"},
    {26, 3, "Draw circular map object"}, {26, 4, "Draw polygon map object"},
};

}  // namespace

// Tool numbers start at 1 and the array at 0, so 1 gives tools[0] and 26 gives tools[25], while 0
// and 27 give null. Callers that may hold another number have to test the result.
const ttoolentry* tool_entry(int32_t tool) {
  return tool >= 1 && tool <= tool_count ? &tools[tool - 1] : nullptr;
}

// Returns the setting as it is stored, without checking it against the tool's items, so a caller
// that uses it as an index must check the range itself.
int32_t tool_variant(int32_t tool) {
  const ttoolentry* entry = tool_entry(tool);
  return entry && entry->variant ? *entry->variant : 0;
}

std::string tool_cell_tip(int32_t tool) {
  const ttoolentry* entry = tool_entry(tool);
  if (!entry) return {};
  std::string tip = entry->name;
  // The blank is made a std::string first because a literal and a char pointer cannot be added.
  // The Polygon tool has an empty key and so shows its name alone, whereas the first tool shows
  // "Move tool (V)".
  if (*entry->key) tip += std::string(" ") + entry->key;
  return tip;
}

std::string brushfx_kind_name(int32_t kind) {
  // Kinds count from 1 up to and including brushfx_count. The range is tested before the slot is
  // read, and an empty slot gives the same empty name that the menus turn into a separator.
  if (kind < 1 || kind > brushfx_count || !brushfx_table[kind]) return {};
  return std::string(brushfx_table[kind]->name.view());
}

std::string tool_hint(int32_t tool) {
  if (tool < 1 || tool > tool_count) return {};
  // A fixed hint ends the search before the variant is read, so Object selection shows the same
  // text in all three of its modes. Giving a tool a text in plain_hints therefore hides its rows
  // in variant_hints.
  if (*plain_hints[tool - 1]) return plain_hints[tool - 1];
  const int32_t variant = tool_variant(tool);
  if (tool == tool_brushfx) {
    string255 caption;
    // The caption comes from the built list, which may not exist yet or may be empty; the general
    // "Brush FX" then stands in for it.
    const bool listed = brushfx_menu && brushfx_menu->count > 0;
    if (listed) menu_caption(variant, brushfx_menu, caption);
    return std::string(listed ? caption.view() : "Brush FX") + " " + paint_keys;
  }
  // Selection with variant 7 gives "Lasso selection" followed by the key list. A variant without a
  // row, such as 3 for that tool, falls through to the empty string.
  for (const tvarianthint& h : variant_hints)
    if (h.tool == tool && h.variant == variant)
      return tool == tool_selection ? std::string(h.hint) + " " + selection_keys : h.hint;
  return {};
}
