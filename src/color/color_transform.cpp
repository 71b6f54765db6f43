// The one runner of the engine's transforms, with the Lab sign flip (see color_transform.h).
#include "color/color_transform.h"


#include <algorithm>
#include <cstring>
#include <vector>

#include "app/config/active_colors.h"
#include "color/color_engine.h"
#include "color/fixed_transforms.h"
#include "color/lcms_binding.h"

namespace {

// Pixels flipped per scratch chunk: small enough to stay in the cache, large enough that the
// engine's per-call cost does not count.
constexpr int32_t chunk_pixels = 2048;

// Where the a and b sign bits of a format's pixels are; bytes 0 when the format is no integer Lab.
struct tlabsigns {
  int32_t bytes;   // bytes per channel: 1 or 2
  int32_t stride;  // bytes per pixel
};

// Bytes of one pixel of the format (a channel of 0 bytes is a double).
size_t pixel_bytes(uint32_t format) {
  const uint32_t bytes = T_BYTES(format);
  return size_t(T_CHANNELS(format) + T_EXTRA(format)) * (bytes == 0 ? sizeof(double) : bytes);
}

tlabsigns lab_signs(uint32_t format) {
  const uint32_t space = T_COLORSPACE(format), bytes = T_BYTES(format);
  if ((space != PT_Lab && space != PT_LabV2) || T_FLOAT(format) || (bytes != 1 && bytes != 2)) return {0, 0};
  return {int32_t(bytes), int32_t((T_CHANNELS(format) + T_EXTRA(format)) * bytes)};
}

// Flips the sign bit of a and b (little-endian words: the high byte).
void flip_signs(uint8_t* p, int32_t count, const tlabsigns& s) {
  const int32_t a = s.bytes == 1 ? 1 : 3, b = s.bytes == 1 ? 2 : 5;
  for (int32_t i = 0; i < count; ++i, p += s.stride) {
    p[a] ^= 0x80;
    p[b] ^= 0x80;
  }
}

}  // namespace

void do_transform(void* transform, const void* input, void* output, int32_t count) {
  if (!transform || count < 1) return;
  const tlabsigns in = lab_signs(lcms_functions.cmsGetTransformInputFormat(transform));
  const tlabsigns out = lab_signs(lcms_functions.cmsGetTransformOutputFormat(transform));
  if (in.bytes == 0) {
    lcms_functions.cmsDoTransform(transform, input, output, cmsUInt32Number(count));
  } else {
    thread_local std::vector<uint8_t> scratch;
    const int32_t chunk = std::min(count, chunk_pixels);
    scratch.resize(size_t(chunk) * size_t(in.stride));
    const size_t out_stride = pixel_bytes(lcms_functions.cmsGetTransformOutputFormat(transform));
    const auto* source = static_cast<const uint8_t*>(input);
    auto* target = static_cast<uint8_t*>(output);
    for (int32_t done = 0; done < count; done += chunk) {
      const int32_t n = std::min(chunk, count - done);
      std::memcpy(scratch.data(), source + size_t(done) * size_t(in.stride), size_t(n) * size_t(in.stride));
      flip_signs(scratch.data(), n, in);
      lcms_functions.cmsDoTransform(transform, scratch.data(), target + size_t(done) * out_stride, cmsUInt32Number(n));
    }
  }
  if (out.bytes != 0) flip_signs(static_cast<uint8_t*>(output), count, out);
}

void color_transform(int32_t kind, const void* source, void* destination) {
  size_t bytes = 3;
  switch (kind) {
    case transform_rgb8_to_lab8:
    case transform_lab8_to_rgb8: break;
    case transform_rgb16_to_lab16:
    case transform_lab16_to_rgb16: bytes = 6; break;
    case transform_labdouble_to_rgbdouble: bytes = 3 * sizeof(double); break;
    default: return;
  }
  void* transform = fixed_transform(kind);
  if (!transform) {
    std::memset(destination, 0, bytes);
    return;
  }
  do_transform(transform, source, destination, 1);
}
