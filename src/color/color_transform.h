// Running the engine's transforms over the program's pixels. The program keeps Lab a and b signed
// (neutral 0) while the engine reads and writes them offset (neutral 0x80 and 0x8000): every run
// goes through do_transform, which hands signed input to the engine through a scratch copy with
// the sign bits flipped and flips the output back, so callers never see the engine's encoding.
#pragma once
#include <cstdint>

// count pixels from input to output through the transform (nothing for nil or count < 1). The
// transform's own formats say where the Lab channels are. Safe from several threads at once.
void do_transform(void* transform, const void* input, void* output, int32_t count);

// One colour through a fixed transform by kind (transform_rgb8_to_lab8 ...
// transform_labdouble_to_rgbdouble, app/config/active_colors.h): three bytes, three words or three
// doubles in, the same out. Zeros out when the transform is not there.
void color_transform(int32_t kind, const void* source, void* destination);
