// Vector paths: the path tool's click and its node rules, the object-selection tool's edits of
// anchors and control points, the closed ellipses and rectangles of the vector shape tools and the
// anchor box of a subpath. Paths, subpaths and segments are numbered from 1 here, as the image
// record's current path and a path's current subpath are. Nothing is reported to the user: empty
// subpaths and incomplete segments are valid data everywhere. GUI thread only.
#pragma once
#include <cstdint>

#include "image/records/image_records.h"

// How close (image pixels, each axis, inclusive) a click must come to a node to remove it or to the
// subpath's first point to close it; how close a press must come to a point to edit it.
constexpr float node_tolerance = 2.0f;
constexpr int32_t edit_tolerance = 4;

// One click of the path tool at the unrounded image position: records the history step "Path",
// makes the image's first path ("Path 1") and its first subpath when missing, adds the node to the
// current subpath of the current path and waits for the button's release.
void pathtool_click(int32_t image, float x, float y);

// The node rules for the subpath of the path (both existing, 1-based): the first node of an empty
// subpath, the end of an incomplete segment, removal of the node at the end of segment 2 or later
// within node_tolerance, or a new segment (closing onto the first point within node_tolerance,
// which appends an empty subpath and makes it current).
void path_add_node(int32_t image, int32_t path, int32_t subpath, float x, float y);
// The same on a subpath record; combine is the mode stored on the subpath (path_combine_mode - 1).
// True when the new segment closed the subpath.
bool subpath_add_node(tsubpathrecord& subpath, float x, float y, int32_t combine);

// One press of the object-selection tool at the image pixel: anchors only (-1) drags anchors;
// otherwise control points are dragged and a press on an anchor retracts its handles.
void path_edit_click(int32_t image, int32_t x, int32_t y, int32_t anchors_only);

// A closed ellipse inscribed in the box, or the box itself, as a new subpath of the current path
// (the image's first path is named "Circle 1"). The caller records the history step.
void path_from_ellipse(int32_t image, float left, float top, float right, float bottom);
void path_from_rectangle(int32_t image, float left, float top, float right, float bottom);

// The box of the anchors (starts and ends of the segments; control points do not count), width and
// height counting both edges (maximum - minimum + 1). False, with zeros, for an empty subpath or
// one that does not exist: such a subpath has no box.
bool subpath_bounds(const tsubpathrecord& subpath, float& x, float& y, float& width, float& height);
bool path_bounds(int32_t image, int32_t path, int32_t subpath, float& x, float& y, float& width, float& height);

// The end of a change to the paths: the image is modified, the panels refresh, its window redraws.
void paths_changed(int32_t image);
