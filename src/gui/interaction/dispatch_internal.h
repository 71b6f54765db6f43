// The state of one run of the click dispatch, shared by its title-zone, object-walk and slider parts.
#pragma once
#include <cstdint>

#include "gui/controls/object_reader.h"

struct tdispatch {
  int32_t window;
  bool right;             // a right click: waits are for the right button
  int32_t x, y;           // the press point
  int32_t tab_target;     // in a Tab traversal run: the edit-field ordinal to enter, else 0
  int32_t next_target;    // set by an edit that ended with Tab or Shift+Tab
};

// What a run of the object walk asks of the dispatch.
enum class twalkend {
  done,      // the press is handled
  restart,   // an edit was ended by a new press: dispatch that press
  traverse,  // Tab or Shift+Tab: run again to enter edit field next_target
};

// The title-bar buttons and zones; true when a zone was hit (which ends the dispatch).
bool dispatch_title_zones(tdispatch& d);
// The walk over the window's objects.
twalkend dispatch_objects(tdispatch& d);
// A press on a slider (types 12, 48, 49) whose payload is at the object cursor; returns when the
// left button is released.
void press_slider(tdispatch& d, const tobjectheader& h);

// Pumps events until the pressing button (right for a right click, else left) is up.
void wait_release(bool right);
