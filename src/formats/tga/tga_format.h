// The Targa format: a built-in format plug-in that reads uncompressed true-colour Targa files of
// 15, 16, 24 and 32 bits per pixel into one layer and writes RGB images uncompressed in 16, 24 or
// 32 bits by the save option. GUI thread only.
#pragma once
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

// The plug-in's registration procedure: one item, "TrueVision Targa" (*.tga, vda, icb, vst).
void tga_register(int32_t* count, tpluginitem** items);

void tga_read(tpluginapi* api);
void tga_write(tpluginapi* api);
void tga_save_options(tpluginapi* api);

// ---- Messages ----
inline constexpr const char* tga_read_text = "Error reading from file";
inline constexpr const char* tga_type_text = "Unsupported Targa image format...";
inline constexpr const char* tga_depth_text = "Unsupported RGB components bit depth...";
inline constexpr const char* tga_create_text = "Error creating file.";
inline constexpr const char* tga_write_text = "Error writing to file.";
