// The walk over the objects of a window that the user can see: the objects of title tabs, pages
// and subpages that are not current are passed over, as the click dispatch does. Shared by bubble
// help, hover tracking and the wheel. GUI thread only.
#pragma once
#include <cstdint>
#include <functional>

#include "gui/controls/object_reader.h"

// Calls visit for each shown object of the window's stream in order, with the read cursor at the
// object's payload; visit returns false to end the walk. The walk also ends when the window is
// closed or its stream replaced meanwhile. Nothing for a window without objects or a docked one.
void walk_shown_objects(int32_t window, const std::function<bool(const tobjectheader&)>& visit);
// True when the point lies in the object's rectangle.
bool object_contains(const tobjectheader& h, int32_t x, int32_t y);
