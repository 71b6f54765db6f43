// Translucent rectangles, lines, frames and pixels over the saturating-add table.
#include "gui/draw/translucent.h"

#include <utility>
#include <vector>

#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"

// Shifts the colour of pixels already on the screen by looking up each channel in one precomputed
// table. The public routines check the amount, and the darkening ones negate it, so both
// directions share the same internal helpers. Those clip the shape, convert its pixels to R, G, B
// in a scratch buffer, map them and convert them back; a column is first gathered into an image
// buffer so that it can be treated like a row. The scratch buffers are shared by all calls, so two
// calls must not overlap.
uint8_t add_table[256][512];

void build_add_table() {
  for (int32_t c = 0; c < 256; ++c)
    for (int32_t a = -256; a < 256; ++a) {
      const int32_t v = c + a;
      // The limit must come before the cast: 250 + 20 is 270, which a plain cast to a byte would
      // wrap to 14 instead of 255.
      add_table[c][a + 256] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

namespace {

// The table is pure arithmetic, so it is ready before anything can draw.
const bool add_table_built = (build_add_table(), true);

bool amount_draws(int32_t amount) { return amount != 0 && amount >= -256 && amount <= 255; }
// The amount a darkening routine adds; false when its negation lies outside the table.
bool darkening_amount(int32_t& amount) {
  // -256 has an entry of its own, but negated it becomes 256, whose index 512 is one past the end
  // of a row.
  if (!amount_draws(amount) || amount == -256) return false;
  amount = -amount;
  return true;
}

// Scratch rows of the translucent routines: R, G, B at 4 bytes a pixel, and a column buffer.
std::vector<uint8_t> rgb_scratch;
std::vector<uint8_t> column_scratch;

// Maps count pixels stored one after another through the table, in place.
void add_to_pixels(uint8_t* pixels, int32_t count, int32_t amount) {
  rgb_scratch.resize(static_cast<size_t>(count) * 4);
  uint8_t* rgb = rgb_scratch.data();
  pixels_to_rgb_row(pixels, count, rgb, 4);
  // Points at the amount's entry in row 0; each further 512 bytes is the next channel value. For
  // amount 20 and channel 250 this reads add_table[250][276], which is 255.
  const uint8_t* column = &add_table[0][amount + 256];
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* p = rgb + 4 * i;
    p[0] = column[p[0] * 512];
    p[1] = column[p[1] * 512];
    p[2] = column[p[2] * 512];
  }
  rgb_row_to_pixels(rgb, 4, count, pixels);
}

// Rows y1..y2 from x1 to x2, already inside the clip rectangle.
void add_to_rows(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  for (int32_t y = y1; y <= y2; ++y)
    add_to_pixels(row_table[y] + static_cast<int64_t>(x1) * screen_bytes_per_pixel, x2 - x1 + 1, amount);
}

void add_to_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  if (x1 > clip_x2 || x2 < clip_x1 || y1 > clip_y2 || y2 < clip_y1) return;
  if (x1 < clip_x1) x1 = clip_x1;
  if (y1 < clip_y1) y1 = clip_y1;
  if (x2 > clip_x2) x2 = clip_x2;
  if (y2 > clip_y2) y2 = clip_y2;
  if (x1 > x2 || y1 > y2) return;  // the empty clip rectangle
  add_to_rows(x1, y1, x2, y2, amount);
}

void add_to_hline(int32_t x1, int32_t x2, int32_t y, int32_t amount) {
  if (x2 < x1) return;
  add_to_rect(x1, y, x2, y, amount);
}

void add_to_vline(int32_t x, int32_t y1, int32_t y2, int32_t amount) {
  if (y2 < y1) return;
  if (x < clip_x1 || x > clip_x2 || y1 > clip_y2 || y2 < clip_y1) return;
  // Clipping comes before the read, so the count and the buffer cover visible pixels only: y
  // -5..10 with a clip top of 0 leaves 11.
  if (y1 < clip_y1) y1 = clip_y1;
  if (y2 > clip_y2) y2 = clip_y2;
  if (y1 > y2) return;
  const int32_t count = y2 - y1 + 1;
  column_scratch.resize(sizeof(timagebuffer) + static_cast<size_t>(count) * screen_bytes_per_pixel);
  timagebuffer* column = reinterpret_cast<timagebuffer*>(column_scratch.data());
  get_image_column(x, y1, y2, column);
  // This call resizes rgb_scratch, not column_scratch, so the column pointer stays valid.
  add_to_pixels(column->pixels(), count, amount);
  put_image_column(x, y1, column);
}

void add_to_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  // With amount 20, a corner channel of 100 ends at 140, the sides at 120.
  add_to_hline(x1, x2, y1, amount);
  add_to_hline(x1, x2, y2, amount);
  add_to_vline(x1, y1, y2, amount);
  add_to_vline(x2, y1, y2, amount);
}

}  // namespace

void lighten_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  if (!amount_draws(amount)) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  add_to_rect(x1, y1, x2, y2, amount);
}

void darken_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  // The negation changes only this routine's copy: 40 becomes -40, and a channel of 30 ends at 0.
  if (x2 < x1 || y2 < y1 || !darkening_amount(amount)) return;
  add_to_rect(x1, y1, x2, y2, amount);
}

void lighten_hline(int32_t x1, int32_t x2, int32_t y, int32_t amount) {
  if (amount_draws(amount)) add_to_hline(x1, x2, y, amount);
}

void darken_hline(int32_t x1, int32_t x2, int32_t y, int32_t amount) {
  if (darkening_amount(amount)) add_to_hline(x1, x2, y, amount);
}

void lighten_vline(int32_t x, int32_t y1, int32_t y2, int32_t amount) {
  if (amount_draws(amount)) add_to_vline(x, y1, y2, amount);
}

void darken_vline(int32_t x, int32_t y1, int32_t y2, int32_t amount) {
  if (darkening_amount(amount)) add_to_vline(x, y1, y2, amount);
}

void lighten_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  if (amount_draws(amount)) add_to_frame(x1, y1, x2, y2, amount);
}

void darken_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  if (darkening_amount(amount)) add_to_frame(x1, y1, x2, y2, amount);
}

void lighten_pixel(int32_t x, int32_t y, int32_t amount) {
  // Keeps the table index within 0..511; 0 passes and maps each channel to itself.
  if (amount < -256 || amount > 255) return;
  int32_t r, g, b;
  unpack_color(get_pixel(x, y), r, g, b);
  put_pixel_clipped(x, y, pack_color(add_entry(r, amount), add_entry(g, amount), add_entry(b, amount)));
}
