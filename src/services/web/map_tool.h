// The image-map tool (tool 26): in select mode a press picks a rectangle or circle map, drags one of
// the current map's handles or moves it; in the create modes a drag draws a rectangle or a circle
// and clicks place a polygon's vertices until a right click ends it. Each change is one undo step
// (kind 13). GUI thread only.
#pragma once
#include <cstdint>

// The tool's press at image pixel (x, y); returns when the gesture is over.
void map_tool(int32_t image, int32_t x, int32_t y);
