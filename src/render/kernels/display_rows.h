// Display conversion rows: turn a composite row that the compositor has prepared for display
// (transparency laid over the checkerboard, hidden channels blanked) into display-composite pixels,
// one routine per colour model and depth, or through a colour-management transform; and, at paint
// time, turn display pixels into the pixels of 8-, 15/16- and 24-bit screens.
//
// Display pixels are 4 bytes. Their byte order follows the screen when the screen has 32 bits a
// pixel (the image window copies them to it unchanged): blue, green, red, x for 0x00RRGGBB; x, red,
// green, blue for the shifted 0xBBGGRR00; red, green, blue, x for 0x00BBGGRR. On every other screen
// (and without one) they are blue, green, red, x, which convert_screenspan reads. The converters
// write x only where noted.
//
// All writers go through vbuffer_modify_row over display bytes x1 x 4 .. x2 x 4 + 3 of row y, so
// they convert straight into the display composite's pages without a scratch row.
#pragma once
#include <cstdint>
#include <vector>

#include "image/records/images.h"
#include "image/memory/vbuffer.h"

// The colour-management library's cmsDoTransform: count pixels from input to output through the
// transform (Lab with signed a and b). Null: colour-managed images are shown through the plain
// display rows. Filled by colour management's set-up (init_proc4, color/color_setup.cpp).
extern void (*cms_do_transform_hook)(void* transform, const void* input, void* output, int32_t count);

enum : int32_t {
  display_order_normal = 0,   // blue, green, red, x
  display_order_shifted = 1,  // x, red, green, blue
  display_order_red_low = 2,  // red, green, blue, x
};
// The byte order of display pixels for the current screen.
int32_t screen_display_order();

// The tone map of HDR rows: scale = 255 x the exposure, gamma as set.
struct thdrtone {
  float scale;
  float gamma;
};
// From the image's display exposure and the settings "HDRExposure" and "HDRGamma".
thdrtone hdr_tone_of(const timagerecord& image);
// One HDR channel on the display: round(c^(1/gamma) x scale) (single precision; c x scale when gamma
// is 1), limited to 0..255. NaN and anything below 0 give 0, +infinity 255.
uint8_t hdr_tone_channel(float c, const thdrtone& tone);

// The tone map of gamma != 1 as thresholds on the bits of the channel taken as an integer: a channel
// c > 0 (up to +infinity) gives byte b exactly when bits[b] <= bits(c) < bits[b + 1]; bits[0] = 0,
// and bits[b] = INT32_MAX for every byte that no channel gives and after 255. For finding the byte
// without a power, the bits from first on fall into buckets of 2^shift values, each holding at most
// one threshold value: entry k of bucket k holds the byte at the bucket's start (bits 0..7), how
// many bytes the channel steps up at the threshold inside it (bits 8..10, 0 for none) and where in
// the bucket that threshold lies (bits 11..31). Bits beyond the last bucket belong to the last.
struct thdrthresholds {
  thdrtone tone;
  int32_t bits[256];
  int32_t first, shift;
  std::vector<uint32_t> entries;
};
// The thresholds of the tone map, made from hdr_tone_channel by bisection and kept for the last tone
// asked (per thread). Null where the map does not rise with c (gamma 1, which needs none, and 1 /
// gamma not a finite number above 0), or where the buckets cannot be made (thresholds so close
// together, or so far apart, that a bucket would hold two, or one float steps over more than 7
// bytes).
const thdrthresholds* hdr_thresholds_for(const thdrtone& tone);

struct tdisplayrow;
// Converts count source pixels into count display pixels (blue, green, red at bytes 0, 1, 2).
using tdisplayconvert = void (*)(const tdisplayrow& row, const uint8_t* source, uint8_t* destination,
                                 int32_t count);

// One conversion of a row: how, from what stride, and what is done to the display pixels after.
struct tdisplayrow {
  tdisplayconvert convert;
  int32_t source_bytes;     // bytes per source pixel
  thdrtone tone;            // HDR rows
  void* transform;          // colour-managed rows
  const uint8_t* tint;      // selection bytes, one per pixel of the row; null: no tint
  int32_t order;            // display_order_*
};

// The converter of a model and depth, or null for no layout: the instruction-set path's in use
// (kernel_paths.h).
tdisplayconvert display_convert_for(int32_t model, int32_t bytes_per_channel);
// The plain converter of the same, the reference of every other path.
tdisplayconvert display_convert_scalar(int32_t model, int32_t bytes_per_channel);

// The compositor's 8-bit RGB fast path: count composite pixels (red, green, blue, t) become display
// pixels in the byte order given (display_order_*; the spare byte 0). A pixel with t > 0 is laid over
// pixel (first + k) mod 16 of checker (16 pixels red, green, blue, x) by the table rule; then the
// channels of hidden (bit 0 red, 1 green, 2 blue) are cleared. True when some t was above 0.
using tfastdisplayrow = bool (*)(const uint8_t* checker, int32_t first, int32_t count, const uint8_t* source,
                                 uint8_t* destination, int32_t order, int32_t hidden);
// Through the instruction-set path in use.
bool display_fast_pixels(const uint8_t* checker, int32_t first, int32_t count, const uint8_t* source,
                         uint8_t* destination, int32_t order, int32_t hidden);
// The plain row, the reference.
bool display_fast_scalar(const uint8_t* checker, int32_t first, int32_t count, const uint8_t* source,
                         uint8_t* destination, int32_t order, int32_t hidden);
// The 16-bit RGB conversion of a row's leading opaque pixels: count composite pixels (red, green,
// blue, t words), converted as display_rgb16 does while their t byte (byte 6) is 0, up to the first
// pixel whose t byte is not; returns how many were converted. The compositor's rows are mostly
// opaque, and these go to the display without the preparation's own pass over them.
using topaquedisplay = int32_t (*)(const uint8_t* source, uint8_t* destination, int32_t count);
// The plain row, the reference.
int32_t display_rgb16_opaque_scalar(const uint8_t* source, uint8_t* destination, int32_t count);
// The histogram of count HDR pixels: counter 257 x channel + round(value x 255), held to 0..255 (NaN
// counts as 0), for red, green and blue. True when some pixel's transparency byte (byte 12) is above
// 0, which saves the display preparation a pass of its own over an opaque row.
using thdrcounter = bool (*)(const uint8_t* source, int32_t count, int32_t* counts);
// Through the instruction-set path in use, and the plain row, the reference.
bool count_hdr_pixels(const uint8_t* source, int32_t count, int32_t* counts);
bool count_hdr_scalar(const uint8_t* source, int32_t count, int32_t* counts);
// Converter through the colour-management hook with row.transform.
void display_convert_cms(const tdisplayrow& row, const uint8_t* source, uint8_t* destination, int32_t count);

// The page-piece procedure of every display row: argument is the tdisplayrow.
void display_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t extra, const uint8_t* source,
                   uint8_t* page);
// Converts pixels x1..x2 of row y: source holds x2 - x1 + 1 pixels. False when the buffer refuses.
bool write_display_row(const tdisplayrow& row, int32_t x1, int32_t y, int32_t x2, tvbufferhandle display,
                       const uint8_t* source);

// ---- The named rows ----

// Page-piece procedures for vbuffer_modify_row (argument and extra unused): piece length / 4 pixels.
void displayrow_rgb8(intptr_t argument, int32_t* done, int32_t length, intptr_t extra, const uint8_t* source,
                     uint8_t* page);
void displayrow_lab8(intptr_t argument, int32_t* done, int32_t length, intptr_t extra, const uint8_t* source,
                     uint8_t* page);
void displayrow_lab16(intptr_t argument, int32_t* done, int32_t length, intptr_t extra, const uint8_t* source,
                      uint8_t* page);
void displayrow_gray16(intptr_t argument, int32_t* done, int32_t length, intptr_t extra, const uint8_t* source,
                       uint8_t* page);
// Any 4-byte layout through the transform in extra.
void cms_row4(intptr_t argument, int32_t* done, int32_t length, intptr_t extra, const uint8_t* source,
              uint8_t* page);

// Direct rows: (image, x1 x bytes per pixel, y, x2 x bytes per pixel + bytes per pixel - 1, display
// composite, composite row).
void displayrow_gray8(int32_t image, int32_t first_byte, int32_t y, int32_t last_byte, tvbufferhandle display,
                      const uint8_t* row);
void displayrow_rgb16(int32_t image, int32_t first_byte, int32_t y, int32_t last_byte, tvbufferhandle display,
                      const uint8_t* row);
void displayrow_cmyk8(int32_t image, int32_t first_byte, int32_t y, int32_t last_byte, tvbufferhandle display,
                      const uint8_t* row);
void displayrow_cmyk16(int32_t image, int32_t first_byte, int32_t y, int32_t last_byte, tvbufferhandle display,
                       const uint8_t* row);
void displayrow_hdr(int32_t image, int32_t first_byte, int32_t y, int32_t last_byte, tvbufferhandle display,
                    const uint8_t* row);
// Any layout of bytes_per_pixel through the transform.
void cms_row(int32_t image, int32_t bytes_per_pixel, int32_t first_byte, int32_t y, int32_t last_byte,
             tvbufferhandle display, const uint8_t* row, void* transform);

// ---- Paint time ----

// The span procedure of vbuffer_convert_row for the image window: piece length / 4 display pixels
// (blue, green, red, x) to the screen's format at the destination, ordered dithering at 8, 15 and 16
// bits from (dither_x, dither_y); advances dither_x by the pixels and done by the bytes written.
void convert_screenspan(intptr_t argument, int32_t* done, int32_t length, intptr_t extra, const uint8_t* source,
                        uint8_t* destination);
