// The Windows bitmap format: a built-in format plug-in that reads uncompressed bitmaps of 4, 8, 15,
// 16, 24 and 32 bits per pixel (bottom-up or top-down, bit-field masks honoured; Windows and OS/2
// info headers) into one RGB layer and writes 4, 8, 16, 24 or 32 bits per pixel by the save option,
// the 4- and 8-bit forms from the web optimiser's palette and indices, 16 bits and one 24-bit form
// ordered-dithered. GUI thread only.
#pragma once
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

// The plug-in's registration procedure: one item, "Microsoft Bitmap" (*.bmp, dib).
void bmp_register(int32_t* count, tpluginitem** items);

void bmp_read(tpluginapi* api);
void bmp_write(tpluginapi* api);
void bmp_save_options(tpluginapi* api);

// The 5-bit level of channel value c at matrix entry m (ordered dithering).
inline int32_t bmp_dither_level(int32_t c, int32_t m) {
  const int32_t q = c * 31;
  return (q >> 8) + (m < (q & 255) ? 1 : 0);
}

// ---- Messages ----
inline constexpr const char* bmp_open_text = "Cannot open file, it is probably corrupted.";
inline constexpr const char* bmp_signature_text = "File has unsupported Microsoft Bitmap format.";
inline constexpr const char* bmp_compression_text = "Unknown BMP compression type (%s), cannot continue.";
// A header too short for any form of the format (below 12 bytes, or 13 to 15).
inline constexpr const char* bmp_header_text = "Unsupported BMP header of %s bytes, cannot continue.";
inline constexpr const char* bmp_bits_text = "There are only 4,8,15,16,24,32 bit colors supported in BMP format (%s).";
inline constexpr const char* bmp_format_text = "Error reading file format.";
inline constexpr const char* bmp_data_text = "Error while loading data from file.";
inline constexpr const char* bmp_slices_text = "You must generate optimized image without slices before saving.";
inline constexpr const char* bmp_colormap_text = "Colormap table is missing in optimized image.";
inline constexpr const char* bmp_16_colors_text = "Cannot save, optimized image has more than 16 colors.";
inline constexpr const char* bmp_transparency_text = "BMP format cannot handle 8-bit transparency.";
inline constexpr const char* bmp_create_text = "Error creating file.";
inline constexpr const char* bmp_palette_text = "Error writing palette to file.";
inline constexpr const char* bmp_write_text = "Error writing data to file (%s/%s).";
