// What a brush-effect library shares with the host: the per-pixel record it reads and changes, its
// command procedure and the two exports it must carry ("g32" and the interface version). A
// brush-effect library builds against this header alone, like every plug-in library.
//
// The host loads the library at the start of a stroke of one of its kinds, calls the kind's
// command procedure with command 1 (nil data) once, then with command 4 for every covered pixel
// of every dab, and unloads the library at the stroke's end.
#pragma once
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

constexpr int32_t brushfx_command_init = 1;
constexpr int32_t brushfx_command_pixel = 4;

// The previous-dab fields before the first dab of a stroke.
constexpr int32_t brushfx_no_previous_dab = 2147483647;

// The one record that passes to the library per pixel: packed, little-endian, 37 bytes.
#pragma pack(push, 1)
struct tbrushfxpixel {
  int32_t pixel;        // in and out: the pixel's four bytes (red, green, blue, transparency)
  uint8_t coverage;     // the brush stamp's coverage here, 2..255
  int32_t x, y;         // image position of the pixel
  int32_t last_dab_x;   // the previous dab of the stroke; brushfx_no_previous_dab before the first
  int32_t last_dab_y;
  int32_t column, row;  // position within the dab, 0-based
  int32_t width, height;  // of the brush stamp
};
#pragma pack(pop)
static_assert(sizeof(tbrushfxpixel) == 37, "tbrushfxpixel: 37 bytes, packed");

// The command procedure of a brush-effect item: (command, function number, data). It travels in
// the item's main slot (tpluginitem.main), passed through the generic procedure type that every
// procedure type converts to and from; the library reports through the item's host record (its ok
// flag and error text).
using tbrushfx_commandproc = void (*)(int32_t command, int32_t function, void* data);

inline void sdk_set_brushfx_command(tpluginitem& item, tbrushfx_commandproc command) {
  item.main = reinterpret_cast<tplugin_mainproc>(reinterpret_cast<void (*)()>(command));
}
inline tbrushfx_commandproc sdk_brushfx_command(const tpluginitem& item) {
  return reinterpret_cast<tbrushfx_commandproc>(reinterpret_cast<void (*)()>(item.main));
}

// The export a brush-effect library carries beside "g32": the interface version it was built for.
// The host refuses a library without it, or with another version.
constexpr const char* brushfx_version_export = "gavro_interface_version";
#define GAVRO_BRUSHFX_VERSION_EXPORT \
  extern "C" __attribute__((visibility("default"))) const uint16_t gavro_interface_version = plugin_interface_version
