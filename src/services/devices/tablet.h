// Pen tablets through XInput 2, loaded at run time by its soname: a second connection to the X
// server watches the first slave pointer that reports "Abs Pressure" moving over our window; the
// event pump asks for the newest pen state before each wait (nothing waits for the server). The
// pen's position is given in a 0..999 square with y upwards; in the mapping "Scale to document
// window" it moves the pointer over the current image's view. GUI thread.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstdint>

#include "os/shortstr.h"

// The entries the tablet input uses, from libXi (and the atom lookup of Xlib): filled by
// tablet_load_library, or by a test with stand-ins (a seam filled by tests only otherwise).
struct txientries {
  Status (*query_version)(Display* display, int* major, int* minor);
  XIDeviceInfo* (*query_device)(Display* display, int device, int* count);
  void (*free_device_info)(XIDeviceInfo* info);
  int (*select_events)(Display* display, Window window, XIEventMask* masks, int count);
  Atom (*intern_atom)(Display* display, const char* name, Bool only_if_exists);
};
extern txientries tablet_xi;

// What was found of the pen: its device, the valuators of x, y and pressure with their ranges.
struct ttabletpen {
  int device = 0;
  string255 name;
  int x_axis = -1, y_axis = -1, pressure_axis = -1;
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0, pressure_min = 0, pressure_max = 0;
};
extern ttabletpen tablet_pen;
extern int32_t tablet_count;     // 1 while a pen is watched
extern int32_t tablet_selected;  // the brush tablet settings' choice, 1
extern int32_t tablet_mapping;   // 1 "Use whole screen", 2 "Scale to document window"
extern float tablet_pressure_maximum;

// Finds the pen among the devices the entries report; false when none reports "Abs Pressure".
bool tablet_find_pen(Display* display, ttabletpen& pen);
// A raw value of an axis into 0..999 (y counts upwards).
int32_t tablet_scale(double value, double minimum, double maximum, bool upwards);
// A context point (0..999 each, y upwards) onto the view (x1, y1)-(x2, y2), to the nearest pixel.
void tablet_map_point(int32_t tx, int32_t ty, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& x,
                      int32_t& y);

// Start-up: -1 when a pen was found and is watched (the reader hook, the pressure maximum and the
// dialogs' hooks are then set), 0 otherwise (nothing is set, no message).
int32_t wintab_init();
// Shutdown: the second connection closed, the library unloaded, the hooks removed.
void wintab_done();
// The pump's reader: the newest pen state among the events waiting, false when none waits.
bool wintab_read_packet(int32_t& x, int32_t& y, int32_t& buttons, float& pressure);
int32_t tablet_max_pressure();
int32_t tablet_device_count();
string255 tablet_device_name(int32_t device);
