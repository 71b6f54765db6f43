// Pen tablets through XInput 2 (see tablet.h).
#include "services/devices/tablet.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cmath>
#include <cstring>

#include "app/dialogs/dialog_hooks.h"
#include "app/run/main_loop.h"
#include "os/event_pump.h"
#include "panels/tools/infobar.h"
#include "tools/paint/paint_hooks.h"

// Reads a pressure-sensitive pen over an X connection of its own and turns its motion into
// coordinates from 0 to 999 plus a raw pressure value. wintab_init loads the XInput library, finds
// the pen, selects its motion events and only then publishes the hooks and pointers through which
// the rest of the program reaches it. wintab_read_packet drains the waiting events and, in mapping
// mode 2, places the point in the shown image view and moves the mouse there. wintab_done takes
// everything back and also cleans up after a failed start.
txientries tablet_xi;
ttabletpen tablet_pen;
int32_t tablet_count = 0;
int32_t tablet_selected = 1;
int32_t tablet_mapping = 2;
float tablet_pressure_maximum = 0;

namespace {

void* tablet_library = nullptr;
Display* tablet_display = nullptr;
// The server assigns this number when the extension is queried; it tells XInput events from other
// generic events.
int tablet_xi_opcode = 0;

// Loading at run time lets the program start where libXi is absent. A missing entry returns false
// with the table partly filled, so the caller must then call tablet_unload_library.
bool tablet_load_library() {
  tablet_library = dlopen("libXi.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!tablet_library) return false;
  struct {
    const char* name;
    void** slot;
  } rows[] = {
      {"XIQueryVersion", reinterpret_cast<void**>(&tablet_xi.query_version)},
      {"XIQueryDevice", reinterpret_cast<void**>(&tablet_xi.query_device)},
      {"XIFreeDeviceInfo", reinterpret_cast<void**>(&tablet_xi.free_device_info)},
      {"XISelectEvents", reinterpret_cast<void**>(&tablet_xi.select_events)},
  };
  for (const auto& row : rows) {
    *row.slot = dlsym(tablet_library, row.name);
    if (!*row.slot) return false;
  }
  tablet_xi.intern_atom = [](Display* d, const char* name, Bool only) { return XInternAtom(d, name, only); };
  return true;
}

void tablet_unload_library() {
  if (tablet_library) dlclose(tablet_library);
  tablet_library = nullptr;
  // The pointers lead into the closed library, and wintab_init takes an empty query_device as the
  // sign to load it again.
  tablet_xi = {};
}

// Our window on the server: SDL's drawing window.
Window tablet_window() {
  SDL_SysWMinfo info;
  // SDL reads the version from the structure before filling it, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

float tablet_pen_maximum() { return static_cast<float>(tablet_pen.pressure_max); }

}  // namespace

// Clamps the value to its range, so a reading beyond the ends gives 0 or 999. For 5000 in
// 0..10000, t * 999 is 499.5, which rounds to 500, or to 499 when upwards. An empty range gives 0
// in either direction and avoids a division by zero.
int32_t tablet_scale(double value, double minimum, double maximum, bool upwards) {
  if (maximum <= minimum) return 0;
  double t = (value - minimum) / (maximum - minimum);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const int32_t v = static_cast<int32_t>(std::lround(t * 999));
  return upwards ? 999 - v : v;
}

void tablet_map_point(int32_t tx, int32_t ty, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& x,
                      int32_t& y) {
  // Both edges belong to the rectangle, hence the + 1. With x1 = 100, x2 = 299 and tx = 500, w is
  // 200 and x becomes 100 + 201000 / 2000 = 200.
  const int64_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  // Rounded to the nearest: (2 * a * b + 1000) div 2000 for the non-negative products here.
  x = x1 + static_cast<int32_t>((2 * tx * w + 1000) / 2000);
  // ty grows upwards while screen rows grow downwards, so 999 lands on y1.
  y = y1 + static_cast<int32_t>((2 * (999 - ty) * h + 1000) / 2000);
}

// Takes the first enabled slave pointer with a pressure axis; pen is written only when one is
// found.
bool tablet_find_pen(Display* display, ttabletpen& pen) {
  // True asks only for an existing atom. None means that nobody has registered the name, so no
  // axis can carry it.
  const Atom pressure = tablet_xi.intern_atom(display, "Abs Pressure", True);
  const Atom abs_x = tablet_xi.intern_atom(display, "Abs X", True);
  const Atom abs_y = tablet_xi.intern_atom(display, "Abs Y", True);
  if (pressure == None) return false;
  int count = 0;
  XIDeviceInfo* devices = tablet_xi.query_device(display, XIAllDevices, &count);
  if (!devices) return false;
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    const XIDeviceInfo& d = devices[i];
    if (d.use != XISlavePointer || !d.enabled) continue;
    ttabletpen candidate;
    candidate.device = d.deviceid;
    candidate.name = d.name ? d.name : "";
    for (int c = 0; c < d.num_classes; ++c) {
      if (d.classes[c]->type != XIValuatorClass) continue;
      const auto* v = reinterpret_cast<const XIValuatorClassInfo*>(d.classes[c]);
      if (v->label == pressure) {
        candidate.pressure_axis = v->number;
        candidate.pressure_min = v->min;
        candidate.pressure_max = v->max;
      } else if ((abs_x != None && v->label == abs_x) || (candidate.x_axis < 0 && v->number == 0)) {
        candidate.x_axis = v->number;
        candidate.x_min = v->min;
        candidate.x_max = v->max;
      } else if ((abs_y != None && v->label == abs_y) || (candidate.y_axis < 0 && v->number == 1)) {
        candidate.y_axis = v->number;
        candidate.y_min = v->min;
        candidate.y_max = v->max;
      }
    }
    if (candidate.pressure_axis >= 0) {
      pen = candidate;
      found = true;
    }
  }
  tablet_xi.free_device_info(devices);
  return found;
}

// Returns -1 when a pen is ready and 0 otherwise.
int32_t wintab_init() {
  tablet_mapping = 2;
  if (!tablet_xi.query_device && !tablet_load_library()) {
    tablet_unload_library();
    return 0;
  }
  tablet_display = XOpenDisplay(nullptr);
  int event = 0, error = 0, major = 2, minor = 0;
  // The order matters: each test needs the one before it, and the version must be agreed before
  // other XInput 2 requests are made.
  if (!tablet_display || !XQueryExtension(tablet_display, "XInputExtension", &tablet_xi_opcode, &event, &error) ||
      tablet_xi.query_version(tablet_display, &major, &minor) != Success || !tablet_find_pen(tablet_display, tablet_pen)) {
    wintab_done();
    return 0;
  }
  const Window window = tablet_window();
  if (window) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_Motion);
    XIEventMask mask{tablet_pen.device, static_cast<int>(sizeof bits), bits};
    tablet_xi.select_events(tablet_display, window, &mask, 1);
    XFlush(tablet_display);
  }
  tablet_count = 1;
  tablet_selected = 1;
  tablet_pressure_maximum = tablet_pen_maximum();
  pen_pressure_max = static_cast<int32_t>(tablet_pressure_maximum);
  tablet_reader_hook = wintab_read_packet;
  tablet_max_pressure_hook = tablet_max_pressure;
  tablet_device_count_hook = tablet_device_count;
  tablet_device_name_hook = tablet_device_name;
  tablet_device_ptr = &tablet_selected;
  tablet_mapping_ptr = &tablet_mapping;
  tablet_max_pressure_ptr = &tablet_pressure_maximum;
  return -1;
}

// Also runs after a partial start, so the display is tested first. It is closed before the library
// is unloaded, because libXi attaches its own handlers to the connection.
void wintab_done() {
  if (tablet_display) XCloseDisplay(tablet_display);
  tablet_display = nullptr;
  tablet_unload_library();
  tablet_pen = {};
  tablet_count = 0;
  tablet_pressure_maximum = 0;
  pen_pressure_max = 0;
  tablet_reader_hook = nullptr;
  tablet_max_pressure_hook = nullptr;
  tablet_device_count_hook = nullptr;
  tablet_device_name_hook = nullptr;
  tablet_device_ptr = nullptr;
  tablet_mapping_ptr = nullptr;
  tablet_max_pressure_ptr = nullptr;
}

bool wintab_read_packet(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
  if (!tablet_display) return false;
  bool any = false;
  // XNextEvent would block on an empty queue, so it is called only while events are pending. Later
  // events overwrite earlier ones and the caller gets the newest values.
  while (XPending(tablet_display) > 0) {
    XEvent event;
    XNextEvent(tablet_display, &event);
    XGenericEventCookie* cookie = &event.xcookie;
    // Event data fetched here must be freed below; the events skipped by this test have none to
    // free.
    if (cookie->type != GenericEvent || cookie->extension != tablet_xi_opcode || !XGetEventData(tablet_display, cookie))
      continue;
    if (cookie->evtype == XI_Motion) {
      const auto* e = static_cast<const XIDeviceEvent*>(cookie->data);
      const double* value = e->valuators.values;
      for (int bit = 0; bit < e->valuators.mask_len * 8; ++bit) {
        // Values are packed in axis order for the set bits alone, so the pointer advances only
        // past those. With bits 0 and 2 set, the second value belongs to axis 2. An axis that is
        // absent leaves its parameter as passed in.
        if (!XIMaskIsSet(e->valuators.mask, bit)) continue;
        if (bit == tablet_pen.x_axis) x = tablet_scale(*value, tablet_pen.x_min, tablet_pen.x_max, false);
        if (bit == tablet_pen.y_axis) y = tablet_scale(*value, tablet_pen.y_min, tablet_pen.y_max, true);
        if (bit == tablet_pen.pressure_axis) pressure = static_cast<float>(*value);
        ++value;
      }
      // Bit n stands for button n, so button 1 is the value 2.
      buttons = e->buttons.mask_len > 0 ? e->buttons.mask[0] : 0;
      any = true;
    }
    XFreeEventData(tablet_display, cookie);
  }
  if (any && tablet_mapping == 2 && image_view_rect.shown) {
    int32_t sx = 0, sy = 0;
    tablet_map_point(x, y, image_view_rect.x1, image_view_rect.y1, image_view_rect.x2, image_view_rect.y2, sx, sy);
    x = sx;
    y = sy;
    SDL_WarpMouse(static_cast<Uint16>(sx), static_cast<Uint16>(sy));
  }
  return any;
}

int32_t tablet_max_pressure() { return static_cast<int32_t>(tablet_pressure_maximum); }
int32_t tablet_device_count() { return tablet_count; }
// Devices are numbered from 1; another number, or no pen, gives an empty name.
string255 tablet_device_name(int32_t device) { return device == 1 && tablet_count == 1 ? tablet_pen.name : string255(); }
