// The display rows of every colour model and depth: one converter per layout, driven over the
// display composite's pages by one page-piece procedure that also lays the selection tint on the
// converted pixels and puts them in the screen's byte order.
#include "render/kernels/display_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/config/active_color_convert.h"
#include "app/config/settings_color.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "os/hooks.h"
#include "os/rounding.h"
#include "render/kernels/color_convert.h"
#include "render/kernels/compose_rows.h"
#include "render/kernels/kernel_paths.h"

// Called by display_convert_cms through call_hook; the last argument is a number of pixels, not of
// bytes.
void (*cms_do_transform_hook)(void* transform, const void* input, void* output, int32_t count) = nullptr;

// The scale already holds the factor 255, so a channel times it is in byte units. The global
// hdr_exposure counts in tenths: an image exposure of 1.0 and a global 5 give 1.5, a scale of
// 382.5. A negative sum is held to 0.
thdrtone hdr_tone_of(const timagerecord& image) {
  float s = image.hdr_exposure;
  if (hdr_exposure != 0) s = s + static_cast<float>(hdr_exposure) / 10.0f;
  if (s < 0) s = 0;
  return {s * 255.0f, hdr_gamma};
}

// find_thresholds bisects this very function, so the thresholds follow any change here, provided
// the byte never falls as c rises. With gamma 2 and scale 255, c = 0.04 gives 0.2 x 255 = 51.
uint8_t hdr_tone_channel(float c, const thdrtone& tone) {
  if (!(c > 0)) return 0;  // below 0, NaN, and -infinity (whose power would be +infinity)
  // The exponent is rounded to float before the power; hdr_make_estimate forms its own the same
  // way, and its margin counts on the two being equal.
  const float v = tone.gamma != 1.0f ? powf(c, 1.0f / tone.gamma) * tone.scale : c * tone.scale;
  return round_byte(v);  // infinity times no exposure is NaN, which gives 0
}

namespace {

// The bisection: the first positive channel (smallest subnormal up to +infinity, ordered as their
// bits are) that gives b or more, for every b; INT32_MAX where none does.
void find_thresholds(thdrthresholds& t) {
  const thdrtone tone = t.tone;
  const auto channel = [&tone](int32_t bits) {
    float c;
    std::memcpy(&c, &bits, 4);
    return hdr_tone_channel(c, tone);
  };
  constexpr int32_t infinity_bits = 0x7F800000;
  // INT32_MAX lies above the bits of +infinity, so it cannot be mistaken for a threshold that was
  // found; find_buckets stops at the first one.
  for (int32_t& b : t.bits) b = INT32_MAX;
  t.bits[0] = 0;
  for (int b = 1; b < 256; ++b) {
    // Thresholds never fall as b grows, so the search starts at the previous one. It may end there
    // too: bytes the tone map steps over share one threshold value.
    int32_t lo = b > 1 && t.bits[b - 1] != INT32_MAX ? t.bits[b - 1] : 1, hi = infinity_bits;
    // If +infinity does not reach b, no higher byte is reached either, and the rest keep
    // INT32_MAX. A scale of 0 ends here at b = 1.
    if (channel(hi) < b) break;
    // Kept throughout: hi gives b or more, and every positive channel below lo gives less. The
    // midpoint rounds down, so it stays below hi and each turn narrows the range.
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (channel(mid) >= b) hi = mid;
      else lo = mid + 1;
    }
    t.bits[b] = lo;
  }
}

// Buckets as wide as the closest two threshold values allow (and an entry's 21 bits of place hold),
// so that none holds two; false when that takes more than 65536 buckets or a threshold inside a
// bucket steps over more than 7 bytes.
bool find_buckets(thdrthresholds& t) {
  t.entries.clear();
  t.first = t.bits[1];
  // Grows below while the next power of two still fits the closest distance: a distance of 100000
  // gives shift 16, buckets 65536 wide, since 131072 would be too wide. The limit of 21 keeps a
  // place inside a bucket within its 21 bits.
  t.shift = 0;
  int32_t last = 0;
  // Larger than any distance between two thresholds, so a single distinct threshold leaves only
  // the limit of 21 on the shift. Equal thresholds are passed over, as they would give a distance
  // of 0.
  int64_t closest = int64_t{1} << 31;
  for (int b = 1; b < 256 && t.bits[b] != INT32_MAX; ++b) {
    if (b > 1 && t.bits[b] > t.bits[b - 1]) closest = std::min<int64_t>(closest, int64_t{t.bits[b]} - t.bits[b - 1]);
    last = b;
  }
  if (last == 0) return true;  // every channel gives 0: no buckets
  while (t.shift < 21 && (int64_t{1} << (t.shift + 1)) <= closest) ++t.shift;
  // The table ends with the bucket of the last threshold, so a reader must hold its index to the
  // last entry or ask only for channels below the top threshold, as the AVX-512 row does.
  const int64_t count = ((int64_t{t.bits[last]} - t.first) >> t.shift) + 1;
  if (count > 65536) return false;
  t.entries.assign(static_cast<size_t>(count), 0);
  // The byte at each bucket's start.
  int32_t b = 0;
  // Bucket starts rise, so b only moves forward and one pass serves all buckets. A threshold
  // exactly on a start is already counted in that bucket's byte.
  for (int64_t k = 0; k < count; ++k) {
    const int64_t start = t.first + (k << t.shift);
    while (b < last && t.bits[b + 1] <= start) ++b;
    t.entries[static_cast<size_t>(k)] = static_cast<uint32_t>(b);
  }
  // The threshold value inside each bucket (at most one, as no two are closer than a bucket), with
  // the bytes that share it.
  for (int first_b = 1; first_b <= last;) {
    int next = first_b;
    while (next <= last && t.bits[next] == t.bits[first_b]) ++next;
    // With shift 16, a place of 200000 falls in bucket 3, which starts at 196608, and lies 3392
    // inside it.
    const int64_t place = int64_t{t.bits[first_b]} - t.first, inside = place & ((int64_t{1} << t.shift) - 1);
    // The step has three bits, hence at most 7. A threshold on a bucket's start needs no step,
    // however many bytes share it.
    if (inside != 0 && next - first_b > 7) return false;
    // An entry holds the start byte in bits 0..7, the step in bits 8..10 and the place from bit 11
    // up. With start byte 40, step 2 and place 3392, channels from 3392 on inside the bucket give
    // 42 and those before it 40. A bucket without a threshold inside has step 0, so its place of 0
    // adds nothing.
    if (inside != 0)
      t.entries[static_cast<size_t>(place >> t.shift)] |=
          static_cast<uint32_t>(next - first_b) << 8 | static_cast<uint32_t>(inside) << 11;
    first_b = next;
  }
  return true;
}

}  // namespace

// Null for gamma 1, for a gamma whose inverse is not positive and finite, and where find_buckets
// fails. The result belongs to the calling thread and is overwritten when that thread asks for
// another tone map, so it must not be kept across calls. It may have no entries, when every
// channel gives 0; hdr_make_estimate checks for that.
const thdrthresholds* hdr_thresholds_for(const thdrtone& tone) {
  const float exponent = 1.0f / tone.gamma;
  if (!(exponent > 0.0f && exponent <= std::numeric_limits<float>::max()) || tone.gamma == 1.0f) return nullptr;
  // The starting gamma of 0 is turned away by the exponent test above, so no tone map can match
  // this unfilled state.
  thread_local thdrthresholds kept{{-1.0f, 0.0f}, {}, 0, 0, {}};
  thread_local bool usable = false;
  // A failed tone map is remembered as well, so its search of up to 255 bisections is not repeated
  // for each row.
  if (std::memcmp(&kept.tone, &tone, sizeof tone) == 0) return usable ? &kept : nullptr;
  kept.tone = tone;
  find_thresholds(kept);
  usable = find_buckets(kept);
  return usable ? &kept : nullptr;
}

namespace {

// d[3] is left alone; the vector rows keep the fourth byte in the same way.
inline void put_bgr(uint8_t* d, uint8_t r, uint8_t g, uint8_t b) {
  d[0] = b;
  d[1] = g;
  d[2] = r;
}

// The words are little-endian, so the high byte is the second. The low byte is dropped without
// rounding: 0x80FF shows as 0x80.
inline uint8_t high_byte(const uint8_t* p) { return p[1]; }

// The CMYK rule depends on one ink and K only: a table of 65536 bytes, made from the kernels' own
// conversion the first time a CMYK row is shown.
const uint8_t (&cmyk_display_table())[256][256] {
  // Built once, even if several threads ask first at the same time, as the language guarantees for
  // a local static; it is never freed.
  static const auto* table = [] {
    auto* t = new uint8_t[256][256];
    for (int k = 0; k < 256; ++k)
      for (int ink = 0; ink < 256; ++ink) {
        uint8_t r, g, b;
        cmyk_to_rgb_bytes(static_cast<uint8_t>(ink), 0, 0, static_cast<uint8_t>(k), r, g, b);
        // Only red is kept, from the first ink with the other two at 0; convert_cmyk reads the
        // same table for green and blue from the second and third inks.
        t[k][ink] = r;
      }
    return t;
  }();
  // The new expression yields a pointer to the first row of 256; the cast gives it back as the
  // whole array.
  return *reinterpret_cast<const uint8_t(*)[256][256]>(table);
}

void convert_rgb8(const tdisplayrow&, const uint8_t* s, uint8_t* d, int32_t n) { rgb_row_to_pixels_32(s, 4, n, d); }

void convert_gray8(const tdisplayrow&, const uint8_t* s, uint8_t* d, int32_t n) {
  for (int32_t i = 0; i < n; ++i, s += 2, d += 4) put_bgr(d, s[0], s[0], s[0]);
}

void convert_gray16(const tdisplayrow&, const uint8_t* s, uint8_t* d, int32_t n) {
  for (int32_t i = 0; i < n; ++i, s += 4, d += 4) put_bgr(d, high_byte(s), high_byte(s), high_byte(s));
}

void convert_rgb16(const tdisplayrow&, const uint8_t* s, uint8_t* d, int32_t n) {
  for (int32_t i = 0; i < n; ++i, s += 8, d += 4) put_bgr(d, high_byte(s), high_byte(s + 2), high_byte(s + 4));
}

// Ink ch is the byte at Base + Step x ch (the high byte of each word at 16 bits).
template <int Stride, int Step, int Base>
void convert_cmyk(const tdisplayrow&, const uint8_t* s, uint8_t* d, int32_t n) {
  const auto& table = cmyk_display_table();
  for (int32_t i = 0; i < n; ++i, s += Stride, d += 4) {
    // K picks the row, and the three inks are then looked up in the same 256 bytes. For <16, 2, 1>
    // the inks lie at bytes 1, 3 and 5 and K at byte 7.
    const auto& row = table[s[Base + 3 * Step]];
    put_bgr(d, row[s[Base]], row[s[Base + Step]], row[s[Base + 2 * Step]]);
  }
}

// Lab through colour management's one-colour transform, one pixel per call; without colour
// management a neutral grey of the lightness.
void lab_pixels(const uint8_t* s, int32_t stride, uint8_t* d, int32_t n, bool wide) {
  const bool managed = lab_transforms_available();
  for (int32_t i = 0; i < n; ++i, s += stride, d += 4) {
    uint8_t lab[3];
    if (wide) {
      int16_t a, b;
      std::memcpy(&a, s + 2, 2);
      std::memcpy(&b, s + 4, 2);
      lab[0] = high_byte(s);
      // a and b are signed, and the shift rounds down: -300 becomes -2, stored as 0xFE. The result
      // is the word's high byte as a signed byte.
      lab[1] = static_cast<uint8_t>(a >> 8);
      lab[2] = static_cast<uint8_t>(b >> 8);
    } else {
      std::memcpy(lab, s, 3);
    }
    uint8_t rgb[3];
    // The grey also serves a single pixel whose transform fails, so rgb is set on every path.
    if (!managed || !lab8_to_rgb8_color(lab, rgb)) rgb[0] = rgb[1] = rgb[2] = lab[0];
    put_bgr(d, rgb[0], rgb[1], rgb[2]);
  }
}
void convert_lab8(const tdisplayrow&, const uint8_t* s, uint8_t* d, int32_t n) { lab_pixels(s, 4, d, n, false); }
void convert_lab16(const tdisplayrow&, const uint8_t* s, uint8_t* d, int32_t n) { lab_pixels(s, 8, d, n, true); }

void convert_hdr(const tdisplayrow& row, const uint8_t* s, uint8_t* d, int32_t n) {
  for (int32_t i = 0; i < n; ++i, s += 16, d += 4) {
    float c[3];
    std::memcpy(c, s, 12);
    put_bgr(d, hdr_tone_channel(c[0], row.tone), hdr_tone_channel(c[1], row.tone), hdr_tone_channel(c[2], row.tone));
  }
}

// Must come last, as the converters write blue first. The shifted order turns bytes 10, 20, 30, x
// into 0, 30, 20, 10 and so loses the fourth byte; the red-low order keeps it.
void reorder(uint8_t* d, int32_t n, int32_t order) {
  if (order == display_order_shifted) {
    for (int32_t i = 0; i < n; ++i, d += 4) {
      const uint8_t b = d[0], g = d[1], r = d[2];
      d[0] = 0, d[1] = r, d[2] = g, d[3] = b;
    }
  } else if (order == display_order_red_low) {
    for (int32_t i = 0; i < n; ++i, d += 4) std::swap(d[0], d[2]);
  }
}

// The default tone maps 1.0 to 255 with no power, and there is neither tint nor transform; callers
// set what they need on the copy. The screen's byte order is asked for each row.
tdisplayrow plain_row(tdisplayconvert convert, int32_t source_bytes) {
  return {convert, source_bytes, {255.0f, 1.0f}, nullptr, nullptr, screen_display_order()};
}

// The row travels as an integer and display_piece turns it back into a reference, so it need only
// live until this call returns.
void run_piece(const tdisplayrow& row, int32_t* done, int32_t length, const uint8_t* source, uint8_t* page) {
  display_piece(reinterpret_cast<intptr_t>(&row), done, length, 0, source, page);
}

// The direct rows share this: the image's stride and the pixel range from the byte range.
void direct_row(tdisplayconvert convert, int32_t image, int32_t first_byte, int32_t y, int32_t last_byte,
                tvbufferhandle display, const uint8_t* source, void* transform = nullptr) {
  const timagerecord* r = image_record(image);
  if (!r || r->bytes_per_pixel < 1 || last_byte < first_byte) return;
  const int32_t bpp = r->bytes_per_pixel;
  tdisplayrow row = plain_row(convert, bpp);
  row.tone = hdr_tone_of(*r);
  row.transform = transform;
  // last_byte is inclusive, and a pixel cut off at the end is dropped: at 8 bytes a pixel, bytes
  // 16..39 are pixels 2..4, while 16..37 are 2..3. Less than one pixel gives an empty range, which
  // write_display_row passes over.
  write_display_row(row, first_byte / bpp, y, (last_byte + 1) / bpp - 1, display, source);
}

}  // namespace

// Only HDR and 16-bit RGB are taken from the kernel table; the rest use the plain converters. Null
// means an unsupported pair, and display_piece then converts nothing.
tdisplayconvert display_convert_for(int32_t model, int32_t bytes_per_channel) {
  if (bytes_per_channel == 4 && model == color_model_hdr) return kernel_rows().display_hdr;
  if (bytes_per_channel == 2 && model == color_model_rgb) return kernel_rows().display_rgb16;
  return display_convert_scalar(model, bytes_per_channel);
}

tdisplayconvert display_convert_scalar(int32_t model, int32_t bytes_per_channel) {
  if (bytes_per_channel == 1) {
    switch (model) {
      case color_model_rgb: return convert_rgb8;
      case color_model_lab: return convert_lab8;
      case color_model_cmyk: return convert_cmyk<8, 1, 0>;
      case color_model_gray: return convert_gray8;
      default: return nullptr;
    }
  }
  if (bytes_per_channel == 2) {
    switch (model) {
      case color_model_rgb: return convert_rgb16;
      case color_model_lab: return convert_lab16;
      case color_model_cmyk: return convert_cmyk<16, 2, 1>;
      case color_model_gray: return convert_gray16;
      default: return nullptr;
    }
  }
  if (bytes_per_channel == 4 && model == color_model_hdr) return convert_hdr;
  return nullptr;
}

void display_convert_cms(const tdisplayrow& row, const uint8_t* source, uint8_t* destination, int32_t count) {
  if (row.transform) call_hook(cms_do_transform_hook, row.transform, source, destination, count);
}

// length counts display bytes, four a pixel, while *done counts source bytes. source must already
// point at this piece's first pixel, as *done is not added to it.
void display_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t, const uint8_t* source,
                   uint8_t* page) {
  const tdisplayrow& row = *reinterpret_cast<const tdisplayrow*>(argument);
  const int32_t n = length / 4;
  if (row.convert) row.convert(row, source, page, n);
  // *done still holds the pixels of earlier pieces here: after 100 pixels of 8 bytes it is 800,
  // and the tint goes on at entry 100.
  if (row.tint) selection_tint_display(page, row.tint + *done / row.source_bytes, n);
  if (row.order != display_order_normal) reorder(page, n, row.order);
  *done += n * row.source_bytes;
}

// x2 is inclusive: pixels 2..4 become display bytes 8..19. An empty range counts as success. The
// row is passed by address and must outlive the call.
bool write_display_row(const tdisplayrow& row, int32_t x1, int32_t y, int32_t x2, tvbufferhandle display,
                       const uint8_t* source) {
  if (x2 < x1 || row.source_bytes < 1) return true;
  return vbuffer_modify_row(reinterpret_cast<intptr_t>(&row), x1 * 4, y, x2 * 4 + 3, display, source, display_piece, 0);
}

namespace {

// Byte positions of red, green, blue and the spare byte in each byte order.
template <int32_t Order>
struct torder {
  static constexpr int r = Order == display_order_shifted ? 1 : Order == display_order_red_low ? 0 : 2;
  static constexpr int g = Order == display_order_shifted ? 2 : 1;
  static constexpr int b = Order == display_order_shifted ? 3 : Order == display_order_red_low ? 2 : 0;
  // Each value must fit a byte, or it would spill into the next channel.
  static uint32_t pack(uint32_t red, uint32_t green, uint32_t blue) {
    return red << (8 * r) | green << (8 * g) | blue << (8 * b);
  }
  // Bits 0, 1 and 2 of hidden stand for red, green and blue, and a hidden channel shows as 0. In
  // the normal order hidden = 5 gives 0xFF00FF00.
  static uint32_t keep(int32_t hidden) {
    uint32_t k = 0xFFFFFFFFu;
    if (hidden & 1) k &= ~(0xFFu << (8 * r));
    if (hidden & 2) k &= ~(0xFFu << (8 * g));
    if (hidden & 4) k &= ~(0xFFu << (8 * b));
    return k;
  }
};

template <int32_t Order>
bool fast_pixels(const uint8_t* checker, int32_t first, int32_t n, const uint8_t* s, uint8_t* d, int32_t hidden) {
  using O = torder<Order>;
  const uint32_t keep = O::keep(hidden);
  bool transparent = false;
  for (int32_t i = 0; i < n; ++i, s += 4, d += 4) {
    const int32_t red = s[0], green = s[1], blue = s[2], t = s[3];
    uint32_t v;
    if (t == 0) {
      v = O::pack(red, green, blue);
    } else {
      transparent = true;
      // The checker repeats every 16 pixels; first carries its phase into the run, so with first =
      // 14 pixel 3 takes entry 1.
      const uint8_t* c = checker + ((first + i) & 15) * 4;
      // The colour's signed difference from the checker goes through alpha_entry and is added back
      // to the checker; the cast holds the sum to one byte for pack.
      v = O::pack(static_cast<uint8_t>(c[0] + alpha_entry(t, red - c[0])),
                  static_cast<uint8_t>(c[1] + alpha_entry(t, green - c[1])),
                  static_cast<uint8_t>(c[2] + alpha_entry(t, blue - c[2])));
    }
    v &= keep;
    std::memcpy(d, &v, 4);  // the spare byte becomes 0
  }
  return transparent;
}

}  // namespace

// Returns how many leading pixels were converted; the first one with a nonzero t byte is neither
// written nor counted. The count is tested before s[6], so nothing past the run is read.
int32_t display_rgb16_opaque_scalar(const uint8_t* source, uint8_t* destination, int32_t count) {
  int32_t i = 0;
  for (const uint8_t* s = source; i < count && s[6] == 0; ++i, s += 8)
    put_bgr(destination + int64_t{i} * 4, high_byte(s), high_byte(s + 2), high_byte(s + 4));
  return i;
}

// The order is settled once per run, so the pixel loop works with constant shifts; an unknown
// order is taken as normal.
bool display_fast_scalar(const uint8_t* checker, int32_t first, int32_t count, const uint8_t* source,
                         uint8_t* destination, int32_t order, int32_t hidden) {
  switch (order) {
    case display_order_shifted:
      return fast_pixels<display_order_shifted>(checker, first, count, source, destination, hidden);
    case display_order_red_low:
      return fast_pixels<display_order_red_low>(checker, first, count, source, destination, hidden);
    default: return fast_pixels<display_order_normal>(checker, first, count, source, destination, hidden);
  }
}

bool count_hdr_scalar(const uint8_t* source, int32_t count, int32_t* counts) {
  bool transparency = false;
  for (int32_t i = 0; i < count; ++i, source += 16) {
    float v[3];
    std::memcpy(v, source, 12);
    // Each channel has 257 counters, of which this loop reaches the first 256: a green of 0.2
    // gives byte 51 and counter 308. Counts are added to what is there, so the caller clears them.
    for (int ch = 0; ch < 3; ++ch) ++counts[257 * ch + round_byte(v[ch] * 255.0f)];
    transparency = transparency || source[12] != 0;
  }
  return transparency;
}

bool count_hdr_pixels(const uint8_t* source, int32_t count, int32_t* counts) {
  return kernel_rows().count_hdr(source, count, counts);
}

bool display_fast_pixels(const uint8_t* checker, int32_t first, int32_t count, const uint8_t* source,
                         uint8_t* destination, int32_t order, int32_t hidden) {
  return kernel_rows().display_fast(checker, first, count, source, destination, order, hidden);
}

void displayrow_rgb8(intptr_t, int32_t* done, int32_t length, intptr_t, const uint8_t* source, uint8_t* page) {
  run_piece(plain_row(convert_rgb8, 4), done, length, source, page);
}
void displayrow_lab8(intptr_t, int32_t* done, int32_t length, intptr_t, const uint8_t* source, uint8_t* page) {
  run_piece(plain_row(convert_lab8, 4), done, length, source, page);
}
void displayrow_lab16(intptr_t, int32_t* done, int32_t length, intptr_t, const uint8_t* source, uint8_t* page) {
  run_piece(plain_row(convert_lab16, 8), done, length, source, page);
}
void displayrow_gray16(intptr_t, int32_t* done, int32_t length, intptr_t, const uint8_t* source, uint8_t* page) {
  run_piece(plain_row(convert_gray16, 4), done, length, source, page);
}
void cms_row4(intptr_t, int32_t* done, int32_t length, intptr_t extra, const uint8_t* source, uint8_t* page) {
  tdisplayrow row = plain_row(display_convert_cms, 4);
  // extra carries the transform's pointer.
  row.transform = reinterpret_cast<void*>(extra);
  run_piece(row, done, length, source, page);
}

void displayrow_gray8(int32_t image, int32_t first_byte, int32_t y, int32_t last_byte, tvbufferhandle display,
                      const uint8_t* row) {
  direct_row(convert_gray8, image, first_byte, y, last_byte, display, row);
}
void displayrow_rgb16(int32_t image, int32_t first_byte, int32_t y, int32_t last_byte, tvbufferhandle display,
                      const uint8_t* row) {
  direct_row(kernel_rows().display_rgb16, image, first_byte, y, last_byte, display, row);
}
void displayrow_cmyk8(int32_t image, int32_t first_byte, int32_t y, int32_t last_byte, tvbufferhandle display,
                      const uint8_t* row) {
  direct_row(convert_cmyk<8, 1, 0>, image, first_byte, y, last_byte, display, row);
}
void displayrow_cmyk16(int32_t image, int32_t first_byte, int32_t y, int32_t last_byte, tvbufferhandle display,
                       const uint8_t* row) {
  direct_row(convert_cmyk<16, 2, 1>, image, first_byte, y, last_byte, display, row);
}
void displayrow_hdr(int32_t image, int32_t first_byte, int32_t y, int32_t last_byte, tvbufferhandle display,
                    const uint8_t* row) {
  direct_row(kernel_rows().display_hdr, image, first_byte, y, last_byte, display, row);
}
void cms_row(int32_t image, int32_t bytes_per_pixel, int32_t first_byte, int32_t y, int32_t last_byte,
             tvbufferhandle display, const uint8_t* row, void* transform) {
  const timagerecord* r = image_record(image);
  // The image must exist, but the pixel size comes from the caller, not from its record; a size
  // below 1 is refused before the divisions.
  if (!r || bytes_per_pixel < 1 || last_byte < first_byte) return;
  tdisplayrow d = plain_row(display_convert_cms, bytes_per_pixel);
  d.transform = transform;
  write_display_row(d, first_byte / bytes_per_pixel, y, (last_byte + 1) / bytes_per_pixel - 1, display, row);
}
