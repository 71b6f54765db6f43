// The pixel readout of the info bar: one pixel of any layout as text, swatch and transparency.
#include <cstring>
#include <string>

#include "app/config/active_color_convert.h"
#include "image/records/images.h"
#include "os/rounding.h"
#include "os/text_numbers.h"
#include "render/canvas/infobar.h"
#include "render/kernels/color_convert.h"

namespace {

// Turns one raw pixel into display text, a swatch colour and a transparency value without touching
// shared state; the results leave through the reference parameters. The entry point
// infobar_pixel_value fetches the transparency byte, lets color_value choose by bytes per channel
// and then by colour model, and appends the complement of the transparency in per cent.
// color_value builds text and swatch side by side, because the text keeps the model's own channels
// while the swatch needs RGB. Multi-byte channels are copied out with memcpy, so the pixel pointer
// needs no alignment.
uint16_t word_at(const uint8_t* p, int32_t i) {
  uint16_t v;
  std::memcpy(&v, p + 2 * i, 2);
  return v;
}

int16_t signed_word_at(const uint8_t* p, int32_t i) {
  int16_t v;
  std::memcpy(&v, p + 2 * i, 2);
  return v;
}

float float_at(const uint8_t* p, int32_t i) {
  float v;
  std::memcpy(&v, p + 4 * i, 4);
  return v;
}

// Maps 0..255 to 0..100: 255 gives 100, and 128 gives 50.2, rounded to 50.
int32_t percent_of_byte(int32_t v) { return round_int(v / 2.55L); }

std::string join(std::initializer_list<int32_t> values) {
  std::string s;
  for (int32_t v : values) {
    // The comma waits until the string has content, so 10, 20 and 30 give "10,20,30" with none at
    // the ends.
    if (!s.empty()) s += ',';
    s += std::to_string(v);
  }
  return s;
}

void set_swatch(int32_t swatch[3], int32_t r, int32_t g, int32_t b) {
  swatch[0] = r;
  swatch[1] = g;
  swatch[2] = b;
}

// Lab swatch through colour management; its grey lightness without it, as the display shows it.
void lab_swatch(uint8_t l, int8_t a, int8_t b, int32_t swatch[3]) {
  const uint8_t lab[3] = {l, static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
  uint8_t rgb[3];
  // The grey fallback covers both missing transforms and a failed conversion, so rgb is filled on
  // either path.
  if (!lab_transforms_available() || !lab8_to_rgb8_color(lab, rgb)) rgb[0] = rgb[1] = rgb[2] = l;
  set_swatch(swatch, rgb[0], rgb[1], rgb[2]);
}

void cmyk_swatch(int32_t c, int32_t m, int32_t y, int32_t k, int32_t swatch[3]) {
  uint8_t r, g, b;
  cmyk_to_rgb_bytes(static_cast<uint8_t>(c), static_cast<uint8_t>(m), static_cast<uint8_t>(y),
                    static_cast<uint8_t>(k), r, g, b);
  set_swatch(swatch, r, g, b);
}

// One HDR channel on the swatch: the exposed value, 0..255.
int32_t exposed(float v, float exposure) {
  // A negative exposure counts as zero and gives black. At exposure 1 a value of 0.5 gives 127.5,
  // which becomes 128, and values above 1 stop at 255.
  const long double e = 255.0L * (exposure < 0 ? 0.0L : static_cast<long double>(exposure));
  return static_cast<int32_t>(round_even_clamped(e * v, 0, 255));
}

// Text and swatch of the colour channels; false for a layout without a readout.
bool color_value(const uint8_t* p, int32_t model, int32_t depth, float exposure, std::string& text,
                 int32_t swatch[3]) {
  if (depth == 1) {
    switch (model) {
      case color_model_rgb:
        text = join({p[0], p[1], p[2]});
        set_swatch(swatch, p[0], p[1], p[2]);
        return true;
      case color_model_lab:
        // The second and third bytes are signed, so a stored 200 reads as -56; only the lightness
        // is a percentage.
        text = join({percent_of_byte(p[0]), static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2])});
        lab_swatch(p[0], static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2]), swatch);
        return true;
      case color_model_cmyk:
        text = join({percent_of_byte(p[0]), percent_of_byte(p[1]), percent_of_byte(p[2]),
                     percent_of_byte(p[3])});
        cmyk_swatch(p[0], p[1], p[2], p[3], swatch);
        return true;
      case color_model_gray:
        text = std::to_string(p[0]);
        set_swatch(swatch, p[0], p[0], p[0]);
        return true;
      default:
        return false;
    }
  }
  if (depth == 2) {
    // Dividing by 257 maps 65535 to exactly 255. The three words are read before the model is
    // checked, so even a grey pixel needs six readable bytes.
    const int32_t v0 = word_at(p, 0) / 257, v1 = word_at(p, 1) / 257, v2 = word_at(p, 2) / 257;
    switch (model) {
      case color_model_rgb:
        text = join({v0, v1, v2});
        set_swatch(swatch, v0, v1, v2);
        return true;
      case color_model_lab: {
        // Read like the 8-bit form, from the high bytes the display uses.
        const int32_t a = signed_word_at(p, 1) / 257, b = signed_word_at(p, 2) / 257;
        text = join({round_int(word_at(p, 0) / 655.35L), a, b});
        lab_swatch(static_cast<uint8_t>(word_at(p, 0) >> 8), static_cast<int8_t>(signed_word_at(p, 1) >> 8),
                   static_cast<int8_t>(signed_word_at(p, 2) >> 8), swatch);
        return true;
      }
      case color_model_cmyk: {
        const int32_t v3 = word_at(p, 3) / 257;
        text = join({v0, v1, v2, v3});
        cmyk_swatch(v0, v1, v2, v3, swatch);
        return true;
      }
      case color_model_gray:
        text = std::to_string(v0);
        set_swatch(swatch, v0, v0, v0);
        return true;
      default:
        return false;
    }
  }
  if (depth == 4 && model == color_model_hdr) {
    // The text shows the stored floats; only the swatch takes the exposure, so a new exposure
    // leaves the numbers alone.
    const float r = float_at(p, 0), g = float_at(p, 1), b = float_at(p, 2);
    text = float_to_text2(r).str() + "," + float_to_text2(g).str() + "," + float_to_text2(b).str();
    set_swatch(swatch, exposed(r, exposure), exposed(g, exposure), exposed(b, exposure));
    return true;
  }
  return false;
}

// Offset of the transparency byte: after the colour channels, the first byte of its word at 16
// bits, byte 12 of a float pixel.
int32_t transparency_offset(int32_t depth, int32_t channels) {
  if (depth == 4) return 12;
  // With 4 channels this is byte 3 at 8 bits and byte 6 at 16 bits.
  return depth * (channels - 1);
}

}  // namespace

void infobar_pixel_value(const uint8_t* pixel, int32_t model, int32_t bytes_per_channel,
                         int32_t channels, float hdr_exposure, string255& text, int32_t swatch[3],
                         int32_t& transparency) {
  const int32_t offset = transparency_offset(bytes_per_channel, channels);
  // Set even for a layout without a readout. The range check keeps the read within 16 bytes; a
  // channel count of 0 makes the offset negative and gives 0.
  transparency = offset >= 0 && offset < 16 ? pixel[offset] : 0;
  std::string value;
  // The local string keeps the caller's text untouched when the layout is refused.
  if (!color_value(pixel, model, bytes_per_channel, hdr_exposure, value, swatch)) return;
  // Only values between the extremes add a suffix: 128 is 50 per cent, so ",50%" follows, while 0
  // and 255 add nothing.
  if (transparency > 0 && transparency < 255)
    value += "," + std::to_string(100 - percent_of_byte(transparency)) + "%";
  text = value;
}
