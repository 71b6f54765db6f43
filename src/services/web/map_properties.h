// "Map properties...": the dialog that edits the current map of the current image, its eleven texts
// (name, link, target, alternate text, class, inline style and five script handlers) and a
// rectangle's corners, on a working copy, with a preview of the area tag that the copy gives. OK
// stores the copy as one undo step (kind 13); Cancel and the close button leave the map as it was.
// One dialog at a time. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

#include "image/records/image_records.h"

struct tmapworkcopy {
  string255 texts[11];
  int32_t point_count;
  tmappoint* points;  // owned while the dialog is open
};

// The open dialog: its window (0 while closed), the image and map it edits, the map's shape and
// the working copy.
extern int32_t map_properties_window;
extern int32_t map_properties_image, map_properties_map, map_properties_shape;
extern tmapworkcopy map_properties_copy;
// The page shown: 1 "Properties", 2 "Shape", 3 "JavaScript", 4 "Preview".
extern int32_t map_properties_tab;

// Opens the dialog for current_image's current map; nothing without one.
void image_map_properties();
// OK and Cancel (the close button too).
void map_properties_ok();
void map_properties_cancel();

// The area tag of a working copy for a map of the shape: the shape, the coordinates (a rectangle's
// corners, a circle's centre and radius, a polygon's points) and an attribute for each text that is
// not empty, escaped.
std::string area_preview_text(const tmapworkcopy& copy, int32_t shape);
