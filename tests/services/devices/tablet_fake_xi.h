// A stand-in table of libXi's entries for the tablet tests: the devices a test lists, atoms by a
// fixed table of names, and nothing sent to a server.
#pragma once
#include <cstring>
#include <vector>

#include "services/devices/tablet.h"

// Nonzero and distinct: None, which is 0, is the answer for every other name, so an unknown label
// never matches an axis.
constexpr Atom fake_atom_pressure = 901, fake_atom_x = 902, fake_atom_y = 903;

struct tfakedevice {
  int id;
  int use;
  const char* name;
  std::vector<XIValuatorClassInfo> valuators;  // their labels, numbers, minima and maxima
};

// The entries below capture nothing, so that they convert to plain function pointers, and reach
// the devices through this shared list.
inline std::vector<tfakedevice> fake_devices;

inline XIValuatorClassInfo fake_valuator(Atom label, int number, double minimum, double maximum) {
  XIValuatorClassInfo v{};
  v.type = XIValuatorClass;
  v.label = label;
  v.number = number;
  v.min = minimum;
  v.max = maximum;
  return v;
}

// Fills the shared table tablet_xi, which stays so until a test resets it. The Display argument is
// ignored, so a null one works.
inline void use_fake_xi() {
  tablet_xi.query_version = [](Display*, int*, int*) -> Status { return Success; };
  tablet_xi.intern_atom = [](Display*, const char* name, Bool) -> Atom {
    if (!std::strcmp(name, "Abs Pressure")) return fake_atom_pressure;
    if (!std::strcmp(name, "Abs X")) return fake_atom_x;
    if (!std::strcmp(name, "Abs Y")) return fake_atom_y;
    return None;
  };
  tablet_xi.query_device = [](Display*, int, int* count) {
    *count = static_cast<int>(fake_devices.size());
    // The trailing () zeroes the fields that are not set below.
    auto* list = new XIDeviceInfo[fake_devices.size() + 1]();
    for (size_t i = 0; i < fake_devices.size(); ++i) {
      tfakedevice& f = fake_devices[i];
      list[i].deviceid = f.id;
      list[i].use = f.use;
      list[i].enabled = True;
      list[i].name = const_cast<char*>(f.name);
      list[i].num_classes = static_cast<int>(f.valuators.size());
      // Only this pointer array is allocated; the classes and the name stay owned by fake_devices,
      // which must not change while the answer is in use.
      list[i].classes = new XIAnyClassInfo*[f.valuators.size() + 1];
      for (size_t c = 0; c < f.valuators.size(); ++c)
        list[i].classes[c] = reinterpret_cast<XIAnyClassInfo*>(&f.valuators[c]);
    }
    return list;
  };
  tablet_xi.free_device_info = [](XIDeviceInfo* list) {
    // Counts by the present list, so it must be as long as it was at the query.
    for (size_t i = 0; i < fake_devices.size(); ++i) delete[] list[i].classes;
    delete[] list;
  };
  tablet_xi.select_events = [](Display*, Window, XIEventMask*, int) { return 0; };
}

// A pen whose pressure axis reaches 1023, after a mouse without one.
inline void fake_pen_devices() {
  // The pen comes last, so that cutting the list to two leaves no pressure axis.
  fake_devices = {
      {2, XIMasterPointer, "Virtual core pointer", {fake_valuator(fake_atom_x, 0, 0, 1279)}},
      {6, XISlavePointer, "Mouse", {fake_valuator(fake_atom_x, 0, 0, 1279), fake_valuator(fake_atom_y, 1, 0, 1023)}},
      {9, XISlavePointer, "Pen stylus",
       {fake_valuator(fake_atom_x, 0, 0, 44704), fake_valuator(fake_atom_y, 1, 0, 27940),
        fake_valuator(fake_atom_pressure, 2, 0, 1023)}},
  };
}
