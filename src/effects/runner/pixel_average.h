// The average of four pixels, channel by channel, in every pixel layout: the reduction of a layer
// to the reduced copy of the effect dialog and to the explorer's thumbnail. Unsigned channels,
// Lab's signed a and b, 16-bit words and HDR floats are averaged as what they are; the transparency
// byte as a byte; spare bytes come out 0.
#pragma once
#include <cstdint>

struct tchannelformat {
  int32_t count;  // colour channels and the transparency
  struct {
    int32_t offset;
    int32_t kind;  // channel_* below
  } channels[6];
  int32_t bytes_per_pixel;
};
enum : int32_t { channel_u8, channel_s8, channel_u16, channel_s16, channel_f32 };

// The channels of the model and depth; false for a combination without a layout.
bool channel_format(int32_t model, int32_t bytes_per_channel, tchannelformat& format);

// destination := the average of the four pixels; rounded to the nearest (ties to even) when
// rounded is set, else the integer sum shifted right by 2 (floats are divided either way).
void average_four(const tchannelformat& format, const uint8_t* const pixels[4], uint8_t* destination, bool rounded);
