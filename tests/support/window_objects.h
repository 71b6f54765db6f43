// A window's object stream read back for tests that check how a dialog was built: each record's
// type, flags, its corners as built (negative values count from the right or bottom edge), its
// payload, all of them or those of one type, a label's text, and the window's client size. Header
// only: it reads the GUI library's window table.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/window_table.h"

struct tobject {
  uint8_t type;
  uint16_t flags;
  int32_t x1, y1, x2, y2;
  const uint8_t* payload;
};

inline std::vector<tobject> objects_of(int32_t window) {
  std::vector<tobject> out;
  const uint8_t* p = window_table[window].objects;
  while (p && p[0] != ot_end) {
    tobject o{p[0], 0, 0, 0, 0, 0, p + object_header_size};
    std::memcpy(&o.x1, p + 2, 4);
    std::memcpy(&o.y1, p + 6, 4);
    std::memcpy(&o.x2, p + 10, 4);
    std::memcpy(&o.y2, p + 14, 4);
    std::memcpy(&o.flags, p + 18, 2);
    out.push_back(o);
    p += object_header_size + p[1];
  }
  return out;
}

inline std::vector<tobject> objects_of_type(int32_t window, uint8_t type) {
  std::vector<tobject> out;
  for (const tobject& o : objects_of(window))
    if (o.type == type) out.push_back(o);
  return out;
}

// A label's text (after its colour).
inline std::string label_text(const tobject& o) {
  const uint8_t* t = o.payload + 4;
  return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

// The window's client size as built: its rectangle less the frame.
inline void client_size(int32_t window, int32_t& width, int32_t& height) {
  const twinrecord& w = window_table[window];
  width = w.x2 - w.x1 + 1 - window_border_sizes.left - window_border_sizes.right;
  height = w.y2 - w.y1 + 1 - window_border_sizes.top - window_border_sizes.bottom;
}
