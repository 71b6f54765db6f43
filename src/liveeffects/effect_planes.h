// The 8-bit planes that plane-based effects work on: Gaussian tables built from the one weight
// builder of the program (image/kernels/plane_blur.h), the blur of a plane in the tiled memory by
// such a table, and the copy of a rectangle between planes. GUI thread only.
#pragma once
#include <cstdint>

#include "image/memory/vbuffer.h"

// Rows of a table: tap offset t (-128..127) is row t + 128; 256 entries each.
constexpr int32_t gaussian_table_rows = 256;
constexpr int32_t gaussian_table_entries = 256;
constexpr int32_t gaussian_fraction_bits = 23;

// A table for the blur size (tenths of a pixel of standard deviation): entry [t][v] is v times the
// weight of tap t with 23 fraction bits, filled for taps -taps..taps. A size of 0 or below gives nil
// and taps 0. The block comes from mem_alloc; its owner frees it with mem_free.
int32_t* gaussian_table(int32_t size, int32_t& taps);
// The same weights as 32-bit floats v x weight.
float* gaussian_table_float(int32_t size, int32_t& taps);

// Blurs a plane of one byte a pixel (row width = width) in place by the table: every row, then
// every column, outside positions counting as 255. A nil table or an empty plane does nothing.
// Each line is filtered position by position: a position whose window brings no new byte value
// keeps the last output. This plain form is the reference of blur_plane_rows.
void blur_plane(tvbufferhandle plane, int32_t width, int32_t height, const int32_t* table, int32_t taps);

// The single-precision weights the table of the size was made from, times 2^23, for taps -taps ..
// taps (2 taps + 1 of them): false, and nothing to use, when they do not give every entry of the
// table exactly or the entries could add up past 2^32 (blur_plane then serves).
bool gaussian_table_weights(int32_t size, const int32_t* table, int32_t taps, float* scaled);

// The bytes blur_plane gives, streamed: rows 0 .. height - 1 of a plane width bytes wide come from
// read(y, row), are filtered as they arrive, and each result row y of rows first_row .. last_row,
// columns first_column .. last_column, goes to write(y, bytes) once the rows its columns reach have
// arrived (so a row may be written back over its own source). Only 2 taps + 1 filtered rows are
// held. scaled: gaussian_table_weights of the table.
struct tplanestream {
  int32_t width, height;
  int32_t first_column, last_column, first_row, last_row;
  void* context;
  void (*read)(void* context, int32_t y, uint8_t* row);
  void (*write)(void* context, int32_t y, const uint8_t* bytes);
};
void blur_plane_rows(const tplanestream& stream, const int32_t* table, const float* scaled, int32_t taps);

// Copies the inclusive source rectangle row by row to (destination x, destination y), clipped so
// that only bytes inside both planes are read and written.
void copy_plane_rect(tvbufferhandle destination, int32_t destination_width, int32_t destination_height,
                     int32_t destination_x, int32_t destination_y, tvbufferhandle source, int32_t source_width,
                     int32_t source_height, int32_t source_x1, int32_t source_y1, int32_t source_x2,
                     int32_t source_y2);
