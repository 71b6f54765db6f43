// Per colour model: the name of each channel and the colours of the gradient strip drawn under a
// histogram of a channel.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// The English name of channel 1.. of the image's colour model ("Red" ... "Black", "Grayscale" for
// every channel of a grey image); empty for a channel the model does not have. Callers translate
// it where they show it.
void channel_name(int32_t image, int32_t channel, string255& name);

// The strip's colours (components 0..255): with split 0 one gradient from start to end (middle not
// set); with split -1 the left half from start to middle and the right half from middle to end.
struct tstripcolors {
  int32_t start[3];
  int32_t middle[3];
  int32_t end[3];
  int32_t split;
};
// The selector is the histogram's channel number for Lab and CMYK images and the channel number
// minus one for the others (0 the combined view). False, colors untouched, for a selector the
// model has no strip for.
bool channel_range_colors(int32_t image, int32_t selector, tstripcolors& colors);
