// The miscellaneous formats: one built-in plug-in ("miscie") of eight items that writes raw pixels
// and HTML tables, reads and writes icons and cursors, refuses animated cursors, writes colour
// mixers, reads 8-plane IFF ILBM pictures and reads the icons stored in Windows programs and
// libraries through a reader of their own bytes (nothing of the file is loaded or run). GUI thread
// only.
#pragma once
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

// The plug-in's registration procedure: its eight items, in the host's numbering 1..8.
void misc_register(int32_t* count, tpluginitem** items);

// Item numbers (the sub-function each item is called with).
constexpr int32_t misc_item_raw = 1;
constexpr int32_t misc_item_html = 2;
constexpr int32_t misc_item_icon = 3;
constexpr int32_t misc_item_cursor = 4;
constexpr int32_t misc_item_ani = 5;
constexpr int32_t misc_item_mixer = 6;
constexpr int32_t misc_item_iff = 7;
constexpr int32_t misc_item_library = 8;

void misc_raw_write(tpluginapi* api);
void misc_raw_options(tpluginapi* api);
void misc_html_write(tpluginapi* api);
void misc_html_options(tpluginapi* api);
void misc_icon_read(tpluginapi* api);
// Writes an icon (type 1) or a cursor (type 2, hotspot from its options).
void misc_icon_write(tpluginapi* api, int32_t type);
void misc_icon_options(tpluginapi* api);
void misc_cursor_options(tpluginapi* api);
void misc_ani_refuse(tpluginapi* api);
void misc_mixer_write(tpluginapi* api);
void misc_iff_read(tpluginapi* api);
void misc_library_read(tpluginapi* api);

// ---- Messages ----
inline constexpr const char* misc_create_text = "Error creating file.";
inline constexpr const char* misc_write_text = "Error writing data to file.";
inline constexpr const char* misc_ascii_text = "ASCII format is not supported, please choose Binary format.";
inline constexpr const char* misc_layout_text = "This image cannot be saved in this format.";

inline constexpr const char* ico_open_text = "Error opening or reading from file.";
inline constexpr const char* ico_format_text = "This file has an incorrect image format.";
inline constexpr const char* ico_entries_text = "Error reading image entries from file.";
inline constexpr const char* ico_definition_text = "Error reading image definition data.";
inline constexpr const char* ico_planar_text = "Unknown RGB and planar configuration...";
inline constexpr const char* ico_colormap_text = "Error reading image color map.";
inline constexpr const char* ico_data_format_text = "Unknown image data format.";
inline constexpr const char* ico_maps_text = "Error reading XOR and AND maps.";
inline constexpr const char* ico_header_text = "Error while trying to create file and write icon header.";
inline constexpr const char* ico_entry_text = "Error while trying to write icon entry into file.";
inline constexpr const char* ico_bitmap_text = "Error while trying to write icon bitmap into file.";
inline constexpr const char* ico_xor_text = "Error writing icon XOR map to file.";
inline constexpr const char* ico_and_text = "Error writing icon AND map to file.";
inline constexpr const char* ico_too_large_text = "Icons and cursors can be at most 256x256 pixels.";
inline constexpr const char* ani_text = "Animated cursors are not supported.";

inline constexpr const char* library_load_text = "Error loading specified icon library.";
inline constexpr const char* library_empty_text = "There are no icons in this icon library.";

inline constexpr const char* mixer_size_text =
    "Color mixer must have dimensions of 128x128 pixels;Please resample your image to fit this size...";
inline constexpr const char* mixer_header_text = "Error while creating file or writing header.";
inline constexpr const char* mixer_write_text = "Error while writing data to file.";

inline constexpr const char* iff_open_text = "Failed to open file.";
inline constexpr const char* iff_read_text = "Error reading from file.";
inline constexpr const char* iff_form_text = "Not a correct ILBM file.";
inline constexpr const char* iff_header_text = "Failed to read image header.";
inline constexpr const char* iff_masking_text = "Masking and transparency not supported (%s).";
inline constexpr const char* iff_planes_text = "Only 8-bit images supported (%s).";
inline constexpr const char* iff_compression_text = "Unsupported compression (%s).";
inline constexpr const char* iff_cmap_text = "Error reading CMAP chunk.";
inline constexpr const char* iff_body_text = "Error while decoding bitmap body.";
inline constexpr const char* iff_decompress_text = "Error while decompressing bitmap.";
inline constexpr const char* iff_seek_text = "Error seeking file position %s";
