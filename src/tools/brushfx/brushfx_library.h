// Brush-effect libraries: the loading of the current kind's library at the start of a stroke (its
// exports, its item and the command 1 that prepares it), the per-pixel exchange of command 4, and
// the unloading at the stroke's end. At most one library is loaded at a time. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/library.h"
#include "plugins/sdk/brushfx_sdk.h"

// The loaded library (0 when none).
extern tlibhandle brushfx_library;
// The loaded library's command procedure, set only while a library is loaded. Filled by
// loadbrush_dll while the library is in use.
extern tbrushfx_commandproc brushfx_command;
// The one record every command 4 of a stroke passes.
extern tbrushfxpixel brushfx_pixel;

// Loads the library of the current kind (current_brushfx) from the Plugins folder and prepares it.
// Afterwards brushfx_library is non-zero exactly when the library is ready; every failure shows
// its message and leaves nothing loaded. An empty name only clears brushfx_library. A name holding
// "/" or ".." is refused without loading. The library must export "g32" and the interface version
// of the SDK, and the kind's function number must name one of its items.
void loadbrush_dll(std::string_view library_file);
// The hook's form: true when the library is ready.
bool loadbrush_dll_ready(std::string_view library_file);
// Unloads the loaded library; harmless when none is.
void freebrush_dll();
