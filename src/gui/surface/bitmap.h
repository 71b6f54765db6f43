// Pictures with soft edges (icons, the splash, built-in pictures) held as the image of a BMP file
// and blended onto the drawing target pixel by pixel: plain, lightened, faded and at half size.
// The drawing routines draw only inside the clip rectangle (screen_clip.h) and trust the block's
// header; pictures from files come through load_bmp_image, which checks the header against the
// data first. A nil picture draws nothing. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/surface/bitmap_file.h"

// A BMP file as it lies on disk; the routines read only: int32 width at byte 18, int32 height at
// 22 (rows stored bottom-up), int16 bits per pixel at 28, and the pixel rows from byte 54 without
// padding. At 32 bits a pixel is B, G, R, A (A opacity: 255 opaque, 0 invisible); pictures of any
// other depth are B, G, R triples, which only draw_bitmap_faded draws.
struct tbmpimage {
  uint8_t header[54];
  const uint8_t* pixels() const { return reinterpret_cast<const uint8_t*>(this) + 54; }
};
static_assert(sizeof(tbmpimage) == 54, "tbmpimage: the 54-byte BMP header before the pixels");

constexpr int32_t bmp_pixel_offset = 54;

// The width field; 0 for nil.
int32_t bitmap_width(const tbmpimage* picture);

// True when a block of size bytes holds a picture the routines can draw without reading past it:
// at least the header, width and height 1..16000, 32 bits per pixel with width x height x 4
// bytes of pixels, or 24 bits with width x height x 3.
bool bmp_image_valid(const void* data, uint64_t size);
// Reads a BMP file ("BM" first) into a new block after checking its header against the file's
// length; nil when the file cannot be read or fails bmp_image_valid. Only the bytes the routines
// read are kept.
tbmpimage* load_bmp_image(std::string_view file_name);
// As load_bmp_image, but the picture is the file itself, mapped read-only (map keeps the mapping
// and resource_unmap ends it): no copy is made and the pixels are read from the file as they are
// drawn. Nil, with map empty, where load_bmp_image gives nil.
const tbmpimage* map_bmp_image(std::string_view file_name, tresourcemap& map);
// Frees the block and sets the pointer to nil.
void free_bmp_image(tbmpimage*& picture);

// The picture with its top-left corner at (x, y): opacity 0 leaves the target, 255 puts the colour
// (dithered at the target point), anything between blends with alpha_table. Nothing unless 32 bits.
void draw_bitmap(int32_t x, int32_t y, const tbmpimage* picture);
// As draw_bitmap with every channel lightened by 32 (at most 255). Nothing unless 32 bits.
void draw_bitmap_highlighted(int32_t x, int32_t y, const tbmpimage* picture);
// As draw_bitmap at half the opacity (A div 2); a picture of another depth is drawn opaque from its
// B, G, R triples.
void draw_bitmap_faded(int32_t x, int32_t y, const tbmpimage* picture);
// The picture at half size (width div 2 x height div 2): each target pixel the truncated average
// of a 2 x 2 block of colour and opacity; the last column and row of an odd size are not used.
// Nothing unless 32 bits.
void draw_bitmap_half(int32_t x, int32_t y, const tbmpimage* picture);
