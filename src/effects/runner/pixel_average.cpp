// The average of four pixels in every layout (see pixel_average.h).
#include "effects/runner/pixel_average.h"

#include <cstring>

#include "image/records/images.h"
#include "os/rounding.h"

bool channel_format(int32_t model, int32_t bytes_per_channel, tchannelformat& format) {
  tpixellayout layout;
  if (!pixel_layout(model, bytes_per_channel, layout)) return false;
  format = tchannelformat{};
  format.bytes_per_pixel = layout.bytes_per_pixel;
  for (int32_t c = 0; c < layout.color_channels; ++c) {
    int32_t kind = channel_u8;
    if (bytes_per_channel == 4) kind = channel_f32;
    else if (bytes_per_channel == 2) kind = (model == color_model_lab && c > 0) ? channel_s16 : channel_u16;
    else if (model == color_model_lab && c > 0) kind = channel_s8;
    format.channels[format.count++] = {c * bytes_per_channel, kind};
  }
  format.channels[format.count++] = {layout.transparency_offset, channel_u8};
  return true;
}

namespace {

int64_t integer_at(const uint8_t* p, int32_t kind) {
  switch (kind) {
    case channel_s8: return static_cast<int8_t>(*p);
    case channel_u16: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case channel_s16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    default: return *p;
  }
}

void put_integer(uint8_t* p, int32_t kind, int64_t v) {
  switch (kind) {
    case channel_s8: *p = static_cast<uint8_t>(static_cast<int8_t>(v)); break;
    case channel_u16:
    case channel_s16: {
      const uint16_t w = static_cast<uint16_t>(v);
      std::memcpy(p, &w, 2);
      break;
    }
    default: *p = static_cast<uint8_t>(v); break;
  }
}

}  // namespace

void average_four(const tchannelformat& format, const uint8_t* const pixels[4], uint8_t* destination,
                  bool rounded) {
  // Bytes that are no channel (spare bytes, the rest of HDR's transparency slot) come from the
  // first pixel, so four equal pixels average to that very pixel.
  std::memcpy(destination, pixels[0], static_cast<size_t>(format.bytes_per_pixel));
  for (int32_t c = 0; c < format.count; ++c) {
    const int32_t offset = format.channels[c].offset, kind = format.channels[c].kind;
    if (kind == channel_f32) {
      float sum = 0.0f;
      for (int32_t i = 0; i < 4; ++i) {
        float v;
        std::memcpy(&v, pixels[i] + offset, 4);
        sum += v;
      }
      const float average = sum / 4.0f;
      std::memcpy(destination + offset, &average, 4);
      continue;
    }
    int64_t sum = 0;
    for (int32_t i = 0; i < 4; ++i) sum += integer_at(pixels[i] + offset, kind);
    // Four values of one type average to a value of that type, so the result always fits.
    const int64_t average = rounded ? round_even_clamped(static_cast<long double>(sum) / 4, -65536, 65535) : sum >> 2;
    put_integer(destination + offset, kind, average);
  }
}
