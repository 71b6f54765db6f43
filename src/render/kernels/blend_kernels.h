// Blend-mode row kernels: the first of the two steps by which a layer with a blend mode other than
// Normal is laid over the composite. A kernel rewrites the colour channels of the layer row in place
// from the layer's colours and the composite colours under them; the normal compositing row then lays
// the rewritten row over the composite with the layer's opacity, mask and pixel transparency. So a
// kernel never weighs by opacity, and never changes a transparency byte (Chessboard aside, which
// takes whole composite pixels).
//
// One kernel per pixel layout; rows hold count pixels at that layout's stride:
//   blendrow_rgb8  4 bytes R, G, B, T      (a layer pixel with T = 255 is left alone)
//   blendrow_lab8  4 bytes L, a, b, T      (a and b signed; T = 255 left alone)
//   blendrow_cmyk8 8 bytes C, M, Y, K, T, three spare
//   blendrow_gray8 2 bytes V, T
//   blendrow_hdr   16 bytes: float R, G, B, then T at byte 12, three spare
// Pixel k of the layer row lies over pixel k of the composite row; x and y are the image position of
// the first pixel. Codes that mean nothing for a layout leave the row unchanged, so the layer
// composites as Normal; codes 33..255 go to the plug-in blend modes (blend_plugins.h). 16-bit images
// have no kernel. The image number is not read: it keeps the call the same for every caller.
#pragma once
#include <cstdint>

void blendrow_rgb8(int32_t image, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                   int32_t count, int32_t code);
void blendrow_lab8(int32_t image, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                   int32_t count, int32_t code);
void blendrow_cmyk8(int32_t image, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                    int32_t count, int32_t code);
void blendrow_gray8(int32_t image, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                    int32_t count, int32_t code);
void blendrow_hdr(int32_t image, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                  int32_t count, int32_t code);

// The kernel of a colour model (1..5) and bytes per channel: RGB, Lab, CMYK and grey at 8 bits, HDR at
// 32-bit floats; null for 16-bit images, whose blend modes composite (and merge) as Normal. The
// compositor and the layer merge choose through it, so a merged layer looks as the pair did.
using tblendkernel = void (*)(int32_t image, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                              int32_t count, int32_t code);
tblendkernel blend_kernel_for(int32_t model, int32_t bytes_per_channel);
