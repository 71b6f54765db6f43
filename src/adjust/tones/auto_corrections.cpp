// The one-step corrections (see auto_corrections.h).
#include "adjust/tones/auto_corrections.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adjust/tones/adjust_apply.h"
#include "adjust/tones/adjust_globals.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "os/bytes.h"
#include "os/rounding.h"
#include "os/translation.h"

namespace {

// The layer the corrections change: a raster layer of an image that is not busy, in a layout the
// correction takes. 0 (with the reason shown where there is one) otherwise.
int32_t auto_layer(int32_t image, bool (*accepts)(const timagerecord&)) {
  const timagerecord* r = adjustable_image(image);
  if (!r) return 0;
  const int32_t layer = adjust_raster_layer(image);
  if (!layer) return 0;
  // The layout is tested last, so the colour mode refusal appears only when there is a layer that
  // could otherwise be changed.
  if (!accepts(*r)) {
    refuse_color_mode();
    return 0;
  }
  return layer;
}

// Runs the change over every row of the layer with progress.
template <class tchange>
void auto_rows(int32_t image, int32_t layer, std::string_view progress, tchange change) {
  const timagerecord* r = image_record(image);
  // One buffer serves all rows, so the callback must finish with a row before it returns.
  std::vector<uint8_t> row(size_t(r->width) * size_t(adjust_row_pixel_bytes(*r)));
  progress_begin(progress);
  for (int32_t y = 0; y < r->height; ++y) {
    layer_get_row(image, layer, 0, y, r->width - 1, row.data());
    change(row.data(), r->width);
    layer_put_row(image, layer, 0, y, r->width - 1, row.data());
    progress_step(y, r->height - 1);
  }
  progress_end();
}

// Reads every row with progress (the analysing passes).
template <class tread>
void auto_read(int32_t image, int32_t layer, std::string_view progress, tread read) {
  const timagerecord* r = image_record(image);
  std::vector<uint8_t> row(size_t(r->width) * size_t(adjust_row_pixel_bytes(*r)));
  progress_begin(progress);
  for (int32_t y = 0; y < r->height; ++y) {
    layer_get_row(image, layer, 0, y, r->width - 1, row.data());
    // The row is passed as const, so an analysing callback cannot change it, and nothing is
    // written back to the layer.
    read(static_cast<const uint8_t*>(row.data()), r->width);
    progress_step(y, r->height - 1);
  }
  progress_end();
}

// A channel value as an unsigned level (Lab's a and b are signed: offset by half the range), and
// back.
int32_t auto_unsigned(const uint8_t* p, int32_t d, bool is_signed) {
  // The offset keeps the order of signed values while making them usable as indexes: at 16 bits
  // -32768 becomes 0 and 0 becomes 32768, at 8 bits -128 becomes 0 and 0 becomes 128.
  if (d == 2) return is_signed ? int16_t(get_le16(p)) + 32768 : get_le16(p);
  return is_signed ? int8_t(p[0]) + 128 : p[0];
}
// Must stay the exact inverse of auto_unsigned, with the same depth and sign arguments, or a and b
// would shift by half the range.
void auto_put_unsigned(uint8_t* p, int32_t d, bool is_signed, int32_t v) {
  if (d == 2) put_le16(p, uint16_t(is_signed ? v - 32768 : v));
  else p[0] = uint8_t(is_signed ? v - 128 : v);
}

// True when the white balance of these shifts moves some pixel's a or b; looks until the first.
bool whitebalance_moves_any(int32_t image, int32_t layer, double da, double db) {
  const timagerecord* r = image_record(image);
  const int32_t bpp = r->bytes_per_pixel;
  std::vector<uint8_t> row(size_t(r->width) * size_t(adjust_row_pixel_bytes(*r)));
  for (int32_t y = 0; y < r->height; ++y) {
    layer_get_row(image, layer, 0, y, r->width - 1, row.data());
    for (int32_t x = 0; x < r->width; ++x) {
      const uint8_t* p = row.data() + size_t(x) * bpp;
      // Uses the same function as the writing pass, so the answer agrees with what that pass would
      // really store after rounding and clamping.
      if (whitebalance_value(p[0], int8_t(p[1]), da) != int8_t(p[1]) ||
          whitebalance_value(p[0], int8_t(p[2]), db) != int8_t(p[2]))
        return true;
    }
  }
  return false;
}

// Has to run before auto_rows writes anything, because it records the pixels of the whole layer.
// The corners are inclusive, and on false the callers stop with the layer unchanged.
bool auto_step(int32_t image, int32_t layer, std::string_view name) {
  const timagerecord* r = image_record(image);
  return undo_add_rect(image, layer, undo_kind_pixels, 0, 0, r->width - 1, r->height - 1, name);
}

}  // namespace

// A level counts only when more than 30 pixels have it, so a few stray pixels do not widen the
// range. If the levels above that limit run from 20 to 230, the channel gets 20 and 230 and the
// result is true. Entries from channels upward are not written.
bool autolevels_ranges(const int32_t counts[4][256], int32_t channels, int32_t low[4], int32_t high[4]) {
  bool any = false;
  for (int32_t c = 0; c < channels; ++c) {
    // The start values are crossed on purpose: a channel with no level above the limit keeps high
    // below low and is caught by the test after the scans.
    low[c] = 255, high[c] = 0;
    for (int32_t v = 0; v < 256; ++v)
      if (counts[c][v] > 30) {
        low[c] = v;
        break;
      }
    for (int32_t v = 255; v >= 0; --v)
      if (counts[c][v] > 30) {
        high[c] = v;
        break;
      }
    // An empty or single-level channel falls back to the full range. That leaves its values as
    // they are and keeps high above low, which the caller needs for its division.
    if (high[c] <= low[c]) low[c] = 0, high[c] = 255;
    if (low[c] > 0 || high[c] < 255) any = true;
  }
  return any;
}

// Stretches 32..223 to 0..255 and clips the rest: 32 gives 0, 128 gives 96 * 1.335078, rounded to
// 128, and 223 gives 255.
uint8_t autocontrast8(uint8_t v) {
  return round_byte(float(std::clamp<int32_t>(v, 32, 223) - 32) * 1.335078f);
}

// The limits are the 8-bit ones times 257 (32 * 257 = 8224, 223 * 257 = 57311), so both depths are
// stretched alike.
uint16_t autocontrast16(uint16_t v) {
  return round_even<uint16_t>(float(std::clamp<int32_t>(v, 8224, 57311) - 8224) * 1.335078f);
}

float autocontrast_float(float v) { return (std::max(v, 0.1254902f) - 0.1254902f) * 1.335078f; }

// Only a strictly largest sum is lowered and only a strictly smallest one is raised. Sums of 900,
// 500 and 700 give -16, 16 and 0, while 900, 900 and 500 give 0, 0 and 16, because the tie at the
// top leaves both alone.
void autobalance_shifts(int64_t red, int64_t green, int64_t blue, int32_t shift[3]) {
  shift[0] = shift[1] = shift[2] = 0;
  const int64_t s[3] = {red, green, blue};
  for (int32_t c = 0; c < 3; ++c)
    if (s[c] > s[(c + 1) % 3] && s[c] > s[(c + 2) % 3]) {
      shift[c] = -16;
      break;
    }
  for (int32_t c = 0; c < 3; ++c)
    if (s[c] < s[(c + 1) % 3] && s[c] < s[(c + 2) % 3]) {
      shift[c] = 16;
      break;
    }
}

void whitebalance_shifts(int64_t sum_a, int64_t sum_b, int64_t pixels, double& da, double& db) {
  da = db = 0.0;
  // Without pixels there is no mean to take, so both shifts stay 0 and the division is avoided.
  if (pixels < 1) return;
  // The sums hold a + 128: the mean's distance from neutral (128) is the shift to take back.
  da = -(double(sum_a) / double(pixels) - 128.0);
  db = -(double(sum_b) / double(pixels) - 128.0);
}

// The shift is weighted by lightness, so black pixels do not move at all. At lightness 255, a
// value of 10 with shift -10 gives (-11 + 138 / 2.55) * 2.55 = 109.95, rounded to 110 and stored
// as -18. The clamp keeps the result within a signed byte.
int8_t whitebalance_value(uint8_t l, int8_t v, double shift) {
  const double lightness = l / 255.0;
  const int32_t moved = std::clamp(round_int((lightness * shift * 1.1 + (v + 128) / 2.55) * 2.55), 0, 255);
  return int8_t(moved - 128);
}

void image_adjust_autolevels(int32_t image) {
  const int32_t layer = auto_layer(image, autolevels_accepts);
  if (!layer) return;
  const timagerecord* r = image_record(image);
  // The last channel is left out of both the counting and the stretching.
  const int32_t d = r->bytes_per_channel, bpp = r->bytes_per_pixel, channels = r->channels - 1;
  const bool lab = r->color_model == color_model_lab;
  std::vector<int32_t> storage(4 * 256, 0);
  int32_t(*counts)[256] = reinterpret_cast<int32_t(*)[256]>(storage.data());
  auto_read(image, layer, tr("Analyzing image"), [&](const uint8_t* row, int32_t n) {
    for (int32_t x = 0; x < n; ++x)
      for (int32_t c = 0; c < channels; ++c) {
        const uint8_t* p = row + size_t(x) * bpp + size_t(c) * d;
        const int32_t v = auto_unsigned(p, d, lab && c > 0);
        // Dividing by 257 folds 0..65535 evenly onto 0..255, so 16-bit layers can share the
        // 256-level counts.
        int32_t& count = counts[c][d == 2 ? v / 257 : v];
        // The cap prevents overflow on large layers and cannot change the result, since the counts
        // are only compared with 30.
        if (count < 65535) ++count;
      }
  });
  int32_t low[4] = {0, 0, 0, 0}, high[4] = {255, 255, 255, 255};
  // With nothing to stretch, the user gets a message and no history step is made.
  if (!autolevels_ranges(counts, channels, low, high)) {
    message(std::string("!") +
            std::string(tr("This image was probably already processed with auto levels;function and you do not "
                           "need to process this image again.;;")) +
            std::string(tr("If you still need to expand levels use Levels function located;in Image/Adjust menu...")));
    return;
  }
  if (!auto_step(image, layer, tr("levels"))) return;
  float f[4];
  for (int32_t c = 0; c < channels; ++c) {
    // The ranges were found in 8-bit levels and are brought back to 16-bit ones by the same
    // factor, so a low of 20 becomes 5140.
    if (d == 2) low[c] *= 257, high[c] *= 257;
    // The divisor is at least 1 because autolevels_ranges leaves high above low. For 20..230 at 8
    // bits the factor is 255 / 210, and a value of 62 becomes 42 * 255 / 210 = 51.
    f[c] = (d == 2 ? 65535.0f : 255.0f) / float(high[c] - low[c]);
  }
  auto_rows(image, layer, tr("Adjusting levels"), [&](uint8_t* row, int32_t n) {
    for (int32_t x = 0; x < n; ++x)
      for (int32_t c = 0; c < channels; ++c) {
        uint8_t* p = row + size_t(x) * bpp + size_t(c) * d;
        const bool is_signed = lab && c > 0;
        const int32_t v = auto_unsigned(p, d, is_signed);
        // Clamping before the subtraction sends values outside the range to the ends of the scale,
        // so none can wrap when stored.
        const float mapped = float(std::clamp(v, low[c], high[c]) - low[c]) * f[c];
        auto_put_unsigned(p, d, is_signed, d == 2 ? round_even<uint16_t>(mapped) : round_byte(mapped));
      }
  });
  adjust_finish(image);
}

void image_adjust_autocontrast(int32_t image) {
  const int32_t layer = auto_layer(image, autocontrast_accepts);
  if (!layer) return;
  const timagerecord* r = image_record(image);
  if (!auto_step(image, layer, tr("contrast"))) return;
  const int32_t d = r->bytes_per_channel, bpp = r->bytes_per_pixel;
  // CMYK has four colour channels to change; in the other layouts only the first three values of a
  // pixel are touched.
  const int32_t channels = r->color_model == color_model_cmyk ? 4 : 3;
  auto_rows(image, layer, tr("Adjusting contrast"), [&](uint8_t* row, int32_t n) {
    for (int32_t x = 0; x < n; ++x)
      for (int32_t c = 0; c < channels; ++c) {
        uint8_t* p = row + size_t(x) * bpp + size_t(c) * d;
        if (d == 1) {
          p[0] = autocontrast8(p[0]);
        } else if (d == 2) {
          put_le16(p, autocontrast16(get_le16(p)));
        } else {
          float v;
          // The float is copied out and back because the row is a plain byte buffer.
          std::memcpy(&v, p, 4);
          v = autocontrast_float(v);
          std::memcpy(p, &v, 4);
        }
      }
  });
  adjust_finish(image);
}

void image_adjust_autobalance(int32_t image, bool) {
  const int32_t layer = auto_layer(image, autobalance_accepts);
  if (!layer) return;
  int64_t sums[3] = {0, 0, 0};
  auto_read(image, layer, tr("Creating histogram"), [&](const uint8_t* row, int32_t n) {
    for (int32_t x = 0; x < n; ++x)
      for (int32_t c = 0; c < 3; ++c) sums[c] += row[4 * x + c];
  });
  int32_t shift[3];
  autobalance_shifts(sums[0], sums[1], sums[2], shift);
  if (!auto_step(image, layer, tr("balance"))) return;
  auto_rows(image, layer, tr("Performing auto color balance"), [&](uint8_t* row, int32_t n) {
    // The sum is computed as an int and clamped before it is stored, so 250 + 16 ends at 255
    // instead of wrapping to 10.
    for (int32_t x = 0; x < n; ++x)
      for (int32_t c = 0; c < 3; ++c) row[4 * x + c] = uint8_t(std::clamp(row[4 * x + c] + shift[c], 0, 255));
  });
  adjust_finish(image);
}

void image_adjust_whitebalance(int32_t image) {
  const int32_t layer = auto_layer(image, whitebalance_accepts);
  if (!layer) return;
  const timagerecord* r = image_record(image);
  const int32_t bpp = r->bytes_per_pixel;
  int64_t sum_a = 0, sum_b = 0;
  auto_read(image, layer, "Finding CIE Lab average white balance...", [&](const uint8_t* row, int32_t n) {
    for (int32_t x = 0; x < n; ++x) {
      const uint8_t* p = row + size_t(x) * bpp;
      // The bytes are signed, so 0xF6 counts as -10 and adds 118. The offset of 128 is the one
      // whitebalance_shifts takes off the mean again.
      sum_a += int8_t(p[1]) + 128, sum_b += int8_t(p[2]) + 128;
    }
  });
  double da = 0.0, db = 0.0;
  whitebalance_shifts(sum_a, sum_b, int64_t(r->width) * r->height, da, db);
  // A balanced layer (or one whose shifts round away) is left as it is, without a history step.
  if (!whitebalance_moves_any(image, layer, da, db)) return;
  if (!auto_step(image, layer, tr("white balance"))) return;
  auto_rows(image, layer, "Applying auto white balance...", [&](uint8_t* row, int32_t n) {
    for (int32_t x = 0; x < n; ++x) {
      uint8_t* p = row + size_t(x) * bpp;
      // Lightness in p[0] is only read, so a and b are both weighted by the same unchanged value.
      p[1] = uint8_t(whitebalance_value(p[0], int8_t(p[1]), da));
      p[2] = uint8_t(whitebalance_value(p[0], int8_t(p[2]), db));
    }
  });
  adjust_finish(image);
}
