// The small format plug-ins: eight built-in plug-ins of one item each (GIMP patterns, Photo CD,
// the program's own patterns and animated brushes, Sun raster, SGI, Wireless Bitmaps, ColoRIX),
// each registered as its own entry of the host's built-in table. GUI thread only: one command of
// one plug-in runs at a time.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "plugins/sdk/plugin_records.h"

// The registration procedures, one item each.
void pat_register(int32_t* count, tpluginitem** items);
void pcd_register(int32_t* count, tpluginitem** items);
void gtx_register(int32_t* count, tpluginitem** items);
void anibrush_register(int32_t* count, tpluginitem** items);
void ras_register(int32_t* count, tpluginitem** items);
void sgi_register(int32_t* count, tpluginitem** items);
void wbmp_register(int32_t* count, tpluginitem** items);
void scx_register(int32_t* count, tpluginitem** items);

// The commands each plug-in answers.
void pat_read(tpluginapi* api);
void pcd_read(tpluginapi* api);
void gtx_read(tpluginapi* api);
void gtx_write(tpluginapi* api);
void gba_options(tpluginapi* api);
void gba_write(tpluginapi* api);
void ras_read(tpluginapi* api);
void ras_write(tpluginapi* api);
void ras_options(tpluginapi* api);
void sgi_write(tpluginapi* api);
void sgi_options(tpluginapi* api);
void wbmp_read(tpluginapi* api, bool from_stream);
void wbmp_write(tpluginapi* api, bool to_stream);
void wbmp_options(tpluginapi* api);
void wbmp_web_options(tpluginapi* api);
void scx_read(tpluginapi* api);

// ---- Shared by the readers ----

// A file opened for reading with its size taken; nil file when it could not be opened.
struct tsmallfile {
  std::FILE* file = nullptr;
  uint64_t size = 0;
};
tsmallfile small_open(const std::string& path);
void small_close(tsmallfile& f);
bool small_read(tsmallfile& f, void* destination, size_t count);
bool small_seek(tsmallfile& f, uint64_t position);
// Text of at most field bytes, cut at the first zero byte.
std::string small_field_text(const uint8_t* bytes, size_t field);
// Marks the slot in use (the host adds layers only to images in use; the reader clears the mark
// again when it fails) and adds the one full-size layer: its number, 0 when none was made.
int32_t small_add_layer(tpluginapi* api, timagerecord& r);
// The image's name: the text cut to the record's field.
void small_set_name(timagerecord& r, const std::string& name);

// ---- The program's own pattern and brush layouts ----

constexpr int32_t gtx_max_width = 768, gtx_max_height = 512, gtx_preview_side = 23;
constexpr int32_t gba_max_side = 200;
constexpr int32_t gba_record_size = 84;  // offsets 16..99 of the file
constexpr int32_t gba_name_field = 62;
// The preview's pixel of a side of `side` pixels for preview column (or row) s: the nearest, kept
// inside the picture (a side under 12 would otherwise round past its last pixel).
int32_t gtx_preview_at(int32_t s, int32_t side);
// The ".gba" grey value of an RGB pixel: dark paint is a strong brush.
inline uint8_t gba_grey(const uint8_t* p) { return uint8_t(255 - (p[0] + p[1] + p[2]) / 3); }

// ---- WBMP multi-byte integers ----

// Appends the value (below 16384) in one or two bytes; the bytes written.
int32_t wbmp_put_integer(uint32_t value, uint8_t* out);

// ---- Messages ----
inline constexpr const char* pat_header_text = "Error reading file header.";
inline constexpr const char* pat_magic_text = "File is corrupt or not correct format.";
inline constexpr const char* pat_depth_text = "Unsupported color depth.";
inline constexpr const char* pat_read_text = "Error reading from file.";

inline constexpr const char* pcd_open_text = "Error opening image file \"%s\"";
inline constexpr const char* pcd_seek_text = "Error while reading data from file (%s).";
inline constexpr const char* pcd_read_text = "Error while reading data from file (%s,%s).";

inline constexpr const char* gtx_size_text = "Gavro texture cannot be larger than 768x512 points.";
inline constexpr const char* gtx_write_text = "Error writing to file.";
inline constexpr const char* gtx_data_write_text = "Error writing data to file.";
inline constexpr const char* gtx_read_text = "Error reading from file.";
inline constexpr const char* gtx_data_read_text = "Error reading data from file.";

inline constexpr const char* gba_still_text = "You cannot save image as animated brush.";
inline constexpr const char* gba_size_text = "Image is too big, brush size is limited to 200x200 pixels.";
inline constexpr const char* gba_create_text = "Error creating file.";
inline constexpr const char* gba_write_text = "Error writing data to file.";
inline constexpr const char* gba_close_text = "Error closing created file.";

inline constexpr const char* ras_header_text = "Error while reading image header.";
inline constexpr const char* ras_magic_text = "This is not a Sun Rasterfile Format image.";
inline constexpr const char* ras_depth_text = "Unsupported pixel depth.";
inline constexpr const char* ras_type_text = "Compressed and experimental RAS files not supported yet.";
inline constexpr const char* ras_map_text = "Unexpected colormap, cannot determine image data position in file.";
inline constexpr const char* ras_data_text = "Error reading image data, file is corrupted.";
inline constexpr const char* ras_header_write_text = "Error writing image header.";
inline constexpr const char* ras_write_text = "Error writing image data, disk may be full.";

inline constexpr const char* sgi_header_text = "Error writing SGI header to file.";
inline constexpr const char* sgi_write_text = "Error writing to SGI file, disk may be full.";

inline constexpr const char* wbmp_open_text = "Error while opening selected file.";
inline constexpr const char* wbmp_header_text = "Error while reading image header.";
inline constexpr const char* wbmp_size_text = "Unsupported Wireless Bitmap format or image too big.";
inline constexpr const char* wbmp_read_text = "Error while reading image data.";
inline constexpr const char* wbmp_optimize_text = "Optimize your image to Black & White before saving as WBMP.";
inline constexpr const char* wbmp_transparency_text = "WBMP format cannot handle transparency.";
inline constexpr const char* wbmp_colors_text = "WBMP format can handle only 2 colors, black and white.";
inline constexpr const char* wbmp_big_text = "You cannot save images bigger than 16k x 16k pixels in WBMP format.";
inline constexpr const char* wbmp_create_text = "Error creating output file and/or writing image header.";
inline constexpr const char* wbmp_write_text = "Error while writing image data.";

inline constexpr const char* scx_open_text = "Cannot open file, it is probably corrupted.";
inline constexpr const char* scx_signature_text = "File has bad or has no ColoRIX format.";
inline constexpr const char* scx_colors_text = "ColoRIX format is supported only in 256 colors.";
inline constexpr const char* scx_palette_text = "Error reading color palette from file.";
inline constexpr const char* scx_read_text = "Error reading data from file.";
