// The JPEG format: a built-in format plug-in of the plug-in host that opens baseline and
// progressive JPEG files (greyscale, YCbCr, RGB, CMYK and YCCK) into one layer with their ICC
// profile and EXIF list, decodes thumbnails scaled by the codec, saves 8-bit RGB, greyscale and CMYK
// images with the quality options, and serves the web optimiser through the host's memory stream.
// Decoding and encoding are libjpeg's (the IJG 6b interface). GUI thread only.
#pragma once
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

struct jpeg_decompress_struct;

// The plug-in's registration procedure: one item, "JPEG" (*.jpg, jpe, jpeg).
void jpeg_register(int32_t* count, tpluginitem** items);

// Command 1 (from_stream false) reads the named file into the prepared slot; command 128 decodes the
// memory stream into the host record's rectangle of the image's web working buffer.
void jpeg_read_image(tpluginapi* api, bool from_stream);
// Command 2 writes the record's rectangle to the named file, command 129 to the memory stream; a
// slice number or the stream takes the web working buffer and the web items, otherwise the
// composite and the save items. False once a failure is stored.
bool jpeg_write_image(tpluginapi* api, bool to_stream);

void jpeg_save_options(tpluginapi* api);
void jpeg_web_options(tpluginapi* api);

// The thumbnail denominator for a wanted size: d grows while both sides divided by d + 1 still
// reach the wanted sides, up to 8 (the codec's smallest scale); 1 for wanted sides below 1.
int32_t jpeg_thumbnail_denominator(int32_t width, int32_t height, int32_t wanted_width, int32_t wanted_height);

// True for an APP2 marker holding an ICC profile piece: data of at least 14 bytes beginning with
// "ICC_PROFILE" and a zero byte.
bool icc_marker_test(const uint8_t* data, uint32_t length, int marker);
// The profile joined from the decoder's kept APP2 markers in sequence order, in a block from the
// host's memory; nil and 0 when there is none or the set is damaged (a missing, repeated or
// out-of-range sequence number, differing counts).
void icc_profile_join(const tpluginapi* api, jpeg_decompress_struct* decoder, void*& data, int32_t& length);

// The decoder's memory limit for a file of the size (below 0: unknown, the memory stream). Every
// block of a progressive file costs 128 bytes of coefficients but at least one bit of the file, so
// a real file never needs more than about 1024 bytes of memory a byte; what a small damaged file
// can make the decoder allocate stays within 64 MB plus twice that.
long jpeg_memory_limit(int64_t file_size);
// At most this many scans are read from one file.
constexpr int32_t jpeg_scan_limit = 1000;

inline constexpr const char* jpeg_open_error_text = "Error opening file for reading.";
inline constexpr const char* jpeg_create_error_text = "Error creating or writing to file.";
inline constexpr const char* jpeg_memory_text =
    "The JPEG file needs more memory than its size allows, it is probably damaged.";
inline constexpr const char* jpeg_scans_text = "The JPEG file has too many scans, it is probably damaged.";
