// The PCX format: a built-in format plug-in that reads run-length coded PCX files of 8 bits per
// plane (256 colours with the palette at the end of the file, RGB, RGB with alpha) into one layer,
// and writes RGB images as 24-bit run-length coded files. GUI thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugins/sdk/plugin_records.h"

// The plug-in's registration procedure: one item, "ZSoft Paintbrush" (*.pcx).
void pcx_register(int32_t* count, tpluginitem** items);

void pcx_read(tpluginapi* api);
void pcx_write(tpluginapi* api);

// One plane line run-length coded into out (room for 2 x count bytes): runs of up to 63 equal
// bytes as 192 + length and the value, a single byte below 64 alone. Returns the bytes written.
size_t pcx_encode_run(const uint8_t* line, int32_t count, uint8_t* out);
// The same, appended to a vector.
void pcx_encode_line(const uint8_t* line, int32_t count, std::vector<uint8_t>& out);

// ---- Messages ----
inline constexpr const char* pcx_open_text = "Error opening file, probably corrupted.";
inline constexpr const char* pcx_depth_text = "In PCX format there is only 8bit depth is supported.";
inline constexpr const char* pcx_planes_text = "Only 256 color and TrueColor PCX files are supported.";
inline constexpr const char* pcx_encoding_text = "Unknown PCX format compression method.";
inline constexpr const char* pcx_palette_text = "There is a missing or corrupted color map in this file.";
inline constexpr const char* pcx_create_text = "Error creating output file.";
inline constexpr const char* pcx_write_text = "Error writing to file.";
