// The procedures behind the Layers window's Path tab: the list of the current image's paths (its
// painter and its click handler), the import of a path from an SVG file, the current path turned
// into the selection, and the stroke-path menu. The tab itself, its areas and buttons, belongs to
// the Layers window, which calls these with positions relative to their area. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

#include "image/records/image_records.h"

struct tbmpimage;

// One row of the list per path, pixels.
constexpr int32_t pathlist_row_height = 28;
// The list's scroll offset in pixels and its largest value (the tab's scroll bar, step 15).
extern int32_t pathlist_scroll;
extern int32_t pathlist_scrollmax;
// The rows' pictures: the two path pictures and the visibility picture, from the Layers window's
// built-in pictures (layers/window/layer_pictures.h), set by load_pathlist_pictures; nothing is
// drawn for a nil picture.
extern const tbmpimage* pathlist_pictures[3];
// Makes the Layers window's built-in pictures available and takes the rows' pictures from them.
// Called by the tools' set-up.
void load_pathlist_pictures();

// Shapes: the subpaths that have a segment array. Points: over those, the segment count plus 1 when
// the last segment does not close.
void path_statistics(const tpathrecord& path, int32_t& shapes, int32_t& points);

void paint_pathlist(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A press in the list: the path of the row becomes current, or, at x >= 158 in the upper 15 pixels
// of its row, its visibility toggles. Waits for the button's release.
void click_pathlist(int32_t x, int32_t y);

// "Import path from SVG": the file selector, then import_svg_file for the current image.
void open_svgpath();
// Adds the path elements of the SVG file to the image as a new path ("Path " and the new count),
// fitted into the image, as one history step. A file that cannot be read gets "Error opening
// selected file or file does not exist."; one beyond the segment limit the memory message; either
// way nothing is recorded or added. True when the path was added.
bool import_svg_file(int32_t image, const std::string& file_name);
// "Export path to SVG": does nothing.
void export_svgpath();

// "Path to selection" for the current path of the current image: the subpaths' masks combined by
// their modes (add, subtract, difference) over the union of their anchor boxes, which replaces the
// selection there (the part inside the selection box, or the image when there is no selection);
// one history step; the path is hidden.
void path_to_selection();

// "Stroke path": the popup menu at the point; its choices do nothing.
void stroke_path_menu(int32_t x, int32_t y);
