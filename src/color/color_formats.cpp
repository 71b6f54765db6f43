// The engine's pixel-format words of the program's layouts (see color_formats.h).
#include "color/color_formats.h"

#include <lcms2.h>

#include "image/records/images.h"

namespace {

// Describes pixel layouts as Little CMS format words, which pack the colour space, the channel
// counts and the bytes per channel. Document formats and ICC signatures come from one table
// through model_format, and a model without a row ends as 0 in both public look-ups. The display
// and single-colour formats are fixed.
struct tmodelformat {
  int32_t model;
  // For CMYK, format16 describes (4 colour + 4 extra) x 2 = 16 bytes per pixel.
  uint32_t format8, format16;
  int32_t color_space;
};

// Transparency is one extra channel; CMYK has its three padding channels as extra channels too.
constexpr tmodelformat model_formats[] = {
    {color_model_rgb, TYPE_RGBA_8, TYPE_RGBA_16, int32_t(cmsSigRgbData)},
    {color_model_lab, COLORSPACE_SH(PT_Lab) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(1),
     COLORSPACE_SH(PT_LabV2) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(2), int32_t(cmsSigLabData)},
    {color_model_cmyk, COLORSPACE_SH(PT_CMYK) | EXTRA_SH(4) | CHANNELS_SH(4) | BYTES_SH(1),
     COLORSPACE_SH(PT_CMYK) | EXTRA_SH(4) | CHANNELS_SH(4) | BYTES_SH(2), int32_t(cmsSigCmykData)},
    {color_model_gray, TYPE_GRAYA_8, TYPE_GRAYA_16, int32_t(cmsSigGrayData)},
};

const tmodelformat* model_format(int32_t model) {
  for (const tmodelformat& f : model_formats)
    if (f.model == model) return &f;
  return nullptr;
}

}  // namespace

uint32_t document_format(int32_t model, int32_t bytes_per_channel) {
  const tmodelformat* f = model_format(model);
  if (!f) return 0;
  return bytes_per_channel == 1 ? f->format8 : bytes_per_channel == 2 ? f->format16 : 0;
}

uint32_t display_format() { return TYPE_BGRA_8; }

// Any size other than 2 gives the 8-bit form, while document_format answers 0 for sizes other than
// 1 and 2.
uint32_t plain_rgb_format(int32_t bytes_per_channel) { return bytes_per_channel == 2 ? TYPE_RGB_16 : TYPE_RGB_8; }
uint32_t plain_lab_format(int32_t bytes_per_channel) { return bytes_per_channel == 2 ? TYPE_LabV2_16 : TYPE_Lab_8; }
uint32_t lab_double_format() { return TYPE_Lab_DBL; }
uint32_t rgb_double_format() { return TYPE_RGB_DBL; }

int32_t model_color_space(int32_t model) {
  const tmodelformat* f = model_format(model);
  return f ? f->color_space : 0;
}
