// Lens flare: a glow whose falloff differs per channel, a faint reddish ring and noisy rays around a
// centre, laid over each pixel with a screen blend, in single precision.
#pragma once
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

void worker_lens_flare(intptr_t n);
// The options: the centre (default a quarter from the top and right), size, intensity, falloff and
// the rays' intensity, count and noise.
void lens_flare_options(tpluginapi* api);

// The rays' noise: 1 when (a x 37621) mod 2000 is above 1000, else 0 (32-bit arithmetic).
float flare_hash(int32_t a);
// The hash of floor(s) and of the next integer, mixed linearly by the fraction of s.
float flare_noise(float s);
// The byte of a channel light c at gain g: 255 above 255, else c x g rounded (halves to even).
uint8_t flare_level(float c, float g);

// The settings of one run, in the coordinates of the layer it works on.
struct tflare {
  int32_t x, y, size;
  float falloff;          // f = Falloff / 10
  float ray_intensity;    // I2
  float count;            // C
  float noise_frequency;  // Nf
  float noise_level;      // Nl
};
// The light of each channel (red, green, blue) at pixel (x, y).
void flare_lights(const tflare& flare, int32_t x, int32_t y, float light[3]);
