// A window's place as tests of placements compare it: its outer rectangle, its workspace and, when
// docked, its undocked width, printed readably by GoogleTest.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "gui/windows/window_table.h"

struct twindowshape {
  int32_t x1, y1, x2, y2, workspace, docked, undock_width;
  bool operator==(const twindowshape&) const = default;
};

inline void PrintTo(const twindowshape& s, std::ostream* out) {
  *out << "(" << s.x1 << "," << s.y1 << "," << s.x2 << "," << s.y2 << ") workspace " << s.workspace
       << (s.docked ? " docked, undocked width " + std::to_string(s.undock_width) : "");
}

inline twindowshape window_shape_of(int32_t window) {
  const twinrecord& w = window_table[window];
  return {w.x1, w.y1, w.x2, w.y2, w.workspace, w.docked ? -1 : 0, w.docked ? w.undock_width : 0};
}
