// Pictures that other programs offer on the clipboard, turned into the packed DIB that the
// program's clipboard import reads: a 40-byte BITMAPINFOHEADER, then the colour table (or, with
// bit fields, the three masks), then the rows, each padded to 4 bytes. The data come from another
// program and are checked like a hostile file: every size against the data's length, and sides of
// at most 16000 pixels. And the other way: the program's own picture (8-bit red, green, blue and
// opacity) as the PNG and BMP files it offers to other programs.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Size of the DIB's header, and the resolution written into it (72 DPI in pixels per metre).
constexpr int32_t dib_header_bytes = 40;
constexpr int32_t dib_pixels_per_metre = 2835;

// A PNG file (any colour type, depth and interlacing) as a 32-bit DIB: rows bottom-up, each pixel
// blue, green, red and the PNG's opacity (255 opaque) in the fourth byte. A global memory block;
// 0 for data that is not a whole valid PNG, a picture beyond 16000 pixels a side, or no memory.
uintptr_t png_to_dib(const void* data, size_t size);

// A BMP file (its 14-byte file header and a DIB with a 40-, 52-, 56-, 108- or 124-byte header,
// uncompressed or with bit fields) as a packed DIB: the header shortened to 40 bytes, the masks
// of bit fields right after it, or else the colour table, then the rows moved right behind it
// (wherever the file put them); indices of 1 or 4 bits are spread to a byte each, so that palette
// pictures arrive as 8-bit DIBs. A global memory block; 0 for anything else, for rows or tables
// that the data do not hold, for sides beyond 16000 pixels, or no memory.
uintptr_t bmp_to_dib(const void* data, size_t size);

// ---- The program's own pictures ----

// width x height pixels of 8-bit red, green, blue and opacity (255 opaque), rows top-down, as a
// whole PNG file of colour type RGBA, 8 bits, made for speed (the fastest compression level, each
// row filtered by its left neighbour): another program waits for it. Empty for sides outside
// 1..16000, pixels of another length, a failure of the PNG library, or when cancel (looked at
// before every row) became true. Safe on any thread.
std::string rgba_to_png(const std::string& rgba, int32_t width, int32_t height,
                        const std::atomic<bool>* cancel = nullptr);
// The same pixels as a whole BMP file: a BITMAPV5HEADER with bit fields (red 0x00FF0000, green
// 0x0000FF00, blue 0x000000FF, opacity 0xFF000000) and sRGB, 32-bit rows bottom-up; empty for
// sides outside 1..16000, pixels of another length, or when cancel (looked at before every row)
// became true. Safe on any thread.
std::string rgba_to_bmp(const std::string& rgba, int32_t width, int32_t height,
                        const std::atomic<bool>* cancel = nullptr);
