// Image maps: the clickable areas of an image's web page, rectangles, circles and polygons in image
// pixels with their texts. The list operations of the Image menu's Image map submenu (create from
// the layer or the guides, delete, clear, arrange), the even-odd test of a polygon and the append
// that the map tool uses. Each command is one undo step (kind 13). GUI thread only.
#pragma once
#include <cstdint>

constexpr int32_t map_shape_rectangle = 1, map_shape_circle = 2, map_shape_polygon = 3;
constexpr int32_t map_text_count = 11;

// Appends a map of the shape with two points (x1, y1) and (x2, y2) and the default texts (text 1
// "map" + its number, text 2 "#"); it becomes current. Its number; 0 when the image is not in use.
int32_t image_map_append(int32_t image, int32_t shape, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Even-odd crossing test of (x, y) against the map's points; false for a map that does not exist.
bool point_in_map_polygon(int32_t x, int32_t y, int32_t image, int32_t map);

// Image > Image map: "Create from layer" (source 1), "Create from guides" (source 2), "Delete map",
// "Clear maps" and the arrange entries (operation 1 centre .. 7 bottom edge, 8 to the front .. 11
// to the back) on the current image's current map.
void image_map_create(int32_t image, int32_t source);
void image_map_delete(int32_t image);
void image_map_clear(int32_t image);
void image_map_arrange(int32_t operation);
