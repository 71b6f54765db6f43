// The colour engine's pixel-format words: how a row of a document's pixels, a display row and a
// single colour look to the engine. Every transform the program makes takes its formats from here,
// so a layout is described once.
#pragma once
#include <cstdint>

// A document pixel of the model (1 RGB, 2 Lab, 3 CMYK, 4 grey) at 1 or 2 bytes per channel: the
// colour channels, then the transparency (and for CMYK the three padding channels) as extra
// channels the engine passes by. 16-bit Lab uses the engine's older encoding (L 0xFF00 = 100). 0
// for HDR and every other layout: those have no format and no transforms.
uint32_t document_format(int32_t model, int32_t bytes_per_channel);

// Display pixels as the compositor's display rows take them: blue, green, red, spare.
uint32_t display_format();

// Three bytes or three words of one colour, without transparency, for the fixed Lab and sRGB
// transforms; and three doubles for the Lab float transform.
uint32_t plain_rgb_format(int32_t bytes_per_channel);
uint32_t plain_lab_format(int32_t bytes_per_channel);
uint32_t lab_double_format();
uint32_t rgb_double_format();

// The ICC colour-space signature the model's documents carry ('RGB ', 'Lab ', 'CMYK', 'GRAY'); 0
// for HDR and unknown models.
int32_t model_color_space(int32_t model);
