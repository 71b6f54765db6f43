// The primitive table at every depth and channel order: each case draws on a software surface made
// with chosen masks and reads the pixels back from the surface's memory, against a model of what
// must be there. The row padding beyond each row is watched too, so no slot writes past its pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"

namespace {

// One pixel layout to run the tests with. surface_bpp and the masks go to SDL, while depth, bytes,
// red_low and shifted state what the program must conclude from them. The two widths can differ:
// the 15-bit cases use a 16-bit surface whose masks leave the top bit unused.
struct tlayoutcase {
  const char* name;
  int surface_bpp;
  uint32_t rmask, gmask, bmask;
  int32_t depth, bytes;
  bool red_low, shifted;
};

const tlayoutcase layouts[] = {
    {"d8", 8, 0, 0, 0, 8, 1, false, false},
    {"d15_red_high", 16, 0x7C00, 0x03E0, 0x001F, 15, 2, false, false},
    {"d15_red_low", 16, 0x001F, 0x03E0, 0x7C00, 15, 2, true, false},
    {"d16_red_high", 16, 0xF800, 0x07E0, 0x001F, 16, 2, false, false},
    {"d16_red_low", 16, 0x001F, 0x07E0, 0xF800, 16, 2, true, false},
    {"d24_red_high", 24, 0xFF0000, 0x00FF00, 0x0000FF, 24, 3, false, false},
    {"d24_red_low", 24, 0x0000FF, 0x00FF00, 0xFF0000, 24, 3, true, false},
    {"d32_red_high", 32, 0xFF0000, 0x00FF00, 0x0000FF, 32, 4, false, false},
    {"d32_red_low", 32, 0x0000FF, 0x00FF00, 0xFF0000, 32, 4, true, false},
    {"d32_shifted", 32, 0x0000FF00, 0x00FF0000, 0xFF000000, 32, 4, false, true},
};

// googletest finds this overload by argument-dependent lookup and prints the layout's name when a
// case fails, instead of the raw bytes of the struct.
void PrintTo(const tlayoutcase& k, std::ostream* os) { *os << k.name; }

// SDL rounds the rows of a software surface up to a multiple of four bytes, so a width of 37
// leaves padding at one, two and three bytes per pixel (111 bytes become 112 in the 24-bit
// layouts). At four bytes per pixel the row is 148 bytes and has none.
constexpr int W = 37, H = 23;  // odd sizes: fills end on partial words
constexpr uint8_t padding_byte = 0xA5;

// round(v x n / 255) with integers only (no ties for odd 255).
uint32_t scale(uint32_t v, uint32_t n) { return (2 * v * n + 255) / 510; }

// Each test draws through the program's routines, repeats the intended effect on model with plain
// loops, and then has expect_model compare the two. The background, the model and the surface are
// made afresh for every test and layout, so tests don't depend on each other's drawing.
class Primitives : public ::testing::TestWithParam<tlayoutcase> {
 protected:
  SDL_Surface* surface = nullptr;
  // The expected pixel values, W * H of them row by row, cut to the layout's width with mask.
  std::vector<uint32_t> model;
  // The bits a stored pixel occupies, by bytes and not by depth: the 15-bit layouts get 0xFFFF, so
  // their unused top bit is compared as well.
  uint32_t mask = 0;

  void SetUp() override {
    const tlayoutcase& k = GetParam();
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, W, H, k.surface_bpp, k.rmask, k.gmask, k.bmask, 0);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    // Four bytes need a case of their own because shifting a 32-bit value by 32 is undefined.
    // Three bytes give (1 << 24) - 1 = 0xFFFFFF.
    mask = k.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * k.bytes)) - 1;
    use_screen_surface(surface);
    // The depth must come from the masks: a 16-bit surface with 5-5-5 fields has to be reported as
    // 15.
    ASSERT_EQ(screen_bpp, k.depth);
    ASSERT_EQ(screen_bytes_per_pixel, k.bytes);
    // A background that differs from pixel to pixel, and a marked padding after every row.
    model.assign(W * H, 0);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        // The multiplier is odd, so multiplying loses nothing modulo a power of two: even when
        // only the low 8 bits are kept, any 256 consecutive pixels have different values. A copy
        // that is off by one pixel or one row therefore shows.
        model[y * W + x] = (0x9E3779B9u * static_cast<uint32_t>(y * W + x + 1)) & mask;
        raw_store(x, y, model[y * W + x]);
      }
      // Runs from the end of the row's pixels to the pitch, which is no step at all when the
      // pixels fill the row.
      for (int i = W * k.bytes; i < surface->pitch; ++i) row_start(y)[i] = padding_byte;
    }
  }

  // Installing a surface of 16 bits or less builds the global dither tables, so they are released
  // here before the next test. The surface is still null if its creation failed in SetUp.
  void TearDown() override {
    free_dither_tables();
    if (surface) SDL_FreeSurface(surface);
  }

  // Rows are pitch bytes apart, which can be more than W * bytes.
  uint8_t* row_start(int y) { return static_cast<uint8_t*>(surface->pixels) + y * surface->pitch; }

  // Reads the pixel straight from memory, lowest byte first, without the program's get_pixel or
  // its clip. Going byte by byte also serves the 3-byte layouts, which have no integer type of
  // their width.
  uint32_t raw_load(int x, int y) {
    const uint8_t* p = row_start(y) + x * GetParam().bytes;
    uint32_t v = 0;
    for (int i = 0; i < GetParam().bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
  }

  // The counterpart of raw_load; it writes exactly the layout's bytes, so neighbours and padding
  // stay as they are.
  void raw_store(int x, int y, uint32_t v) {
    uint8_t* p = row_start(y) + x * GetParam().bytes;
    for (int i = 0; i < GetParam().bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }

  // Two pixel values of the layout's width, different from each other and from the background.
  uint32_t value1() const { return 0x12345678u & mask; }
  // The 16-bit form, 0x8765, has its top bit set, which catches a routine that extends the sign of
  // a pixel value.
  uint32_t value2() const { return 0xCBA98765u & mask; }

  // Sets the program's clip and SDL's together, because the clipped primitives go by the first and
  // the fills by the second. The corners are inclusive, hence the + 1: columns 5 to 20 make an SDL
  // width of 16. It bypasses the clip stack, so no pop_clip belongs to it.
  void set_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    clip_x1 = x1, clip_y1 = y1, clip_x2 = x2, clip_y2 = y2;
    SDL_Rect r;
    r.x = static_cast<Sint16>(x1), r.y = static_cast<Sint16>(y1);
    r.w = static_cast<Uint16>(x2 - x1 + 1), r.h = static_cast<Uint16>(y2 - y1 + 1);
    SDL_SetClipRect(surface, &r);
  }
  bool in_clip(int x, int y) const { return x >= clip_x1 && x <= clip_x2 && y >= clip_y1 && y <= clip_y2; }

  // Does not check its coordinates: an x of W would land on the first pixel of the next row, so
  // callers leave out whatever falls off the target.
  void model_put(int x, int y, uint32_t v) { model[y * W + x] = v & mask; }

  // Compares the whole surface, not just the area drawn on, so a stray write anywhere fails the
  // test. Pixels and padding share one counter: the first five mismatches are described, and the
  // rest are only counted.
  void expect_model(const std::string& what) {
    int wrong = 0;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x)
        if (raw_load(x, y) != model[y * W + x] && ++wrong <= 5)
          ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << raw_load(x, y)
                        << ", expected " << model[y * W + x];
      for (int i = W * GetParam().bytes; i < surface->pitch; ++i)
        if (row_start(y)[i] != padding_byte && ++wrong <= 5)
          ADD_FAILURE() << what << ": padding of row " << y << " written";
    }
    EXPECT_EQ(wrong, 0) << what;
  }

  // A picture of w x h pixels with values from a seed; key pixels where (i + j) % 3 == 0.
  timagebuffer* make_image(int w, int h, uint32_t seed, uint32_t key, bool with_keys) {
    // The caller owns the picture and must release it with free_image_buffer.
    timagebuffer* image = new_image_buffer(w, h);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        uint32_t v = ((seed + 0x01010101u * static_cast<uint32_t>(j * w + i)) * 2654435761u) & mask;
        // A computed value that happens to equal the key has its lowest bit flipped, so the key
        // appears only where the next line puts it. The two lines must stay in this order, or the
        // flip would undo the key pixels.
        if (v == (key & mask)) v ^= 1;
        if (with_keys && (i + j) % 3 == 0) v = key & mask;
        store_image_pixel(image, i, j, v);
      }
    return image;
  }
  // Rows in a picture follow each other without padding, so the position depends on the width
  // stored in the picture now, not on the size it was allocated with: in a picture 12 wide, pixel
  // (2, 1) is the fifteenth.
  uint32_t image_pixel(const timagebuffer* image, int i, int j) {
    const uint8_t* p = image->pixels() + (j * image->width + i) * GetParam().bytes;
    uint32_t v = 0;
    for (int b = 0; b < GetParam().bytes; ++b) v |= static_cast<uint32_t>(p[b]) << (8 * b);
    return v;
  }
  void store_image_pixel(timagebuffer* image, int i, int j, uint32_t v) {
    uint8_t* p = image->pixels() + (j * image->width + i) * GetParam().bytes;
    for (int b = 0; b < GetParam().bytes; ++b) p[b] = static_cast<uint8_t>(v >> (8 * b));
  }

  // The layout's pixel value for a colour, computed here from the masks and the rounding rules.
  uint32_t expected_pack(uint32_t r, uint32_t g, uint32_t b) {
    const tlayoutcase& k = GetParam();
    switch (k.depth) {
      // Three bits of red, three of green and two of blue, cut off rather than rounded: (200, 100,
      // 50) gives (6 << 5) + (3 << 2) + 0 = 204.
      case 8: return ((r >> 5) << 5) + ((g >> 5) << 2) + (b >> 6);
      case 15: {
        // red_low only swaps which of red and blue takes the top field; green stays in the middle.
        // Here components are rounded: with red high, (200, 100, 50) gives fields 24, 12 and 6,
        // which is 0x6186.
        const uint32_t hi = k.red_low ? b : r, lo = k.red_low ? r : b;
        return (scale(hi, 31) << 10) + (scale(g, 31) << 5) + scale(lo, 31);
      }
      case 16: {
        // Green has six bits here, so the top field starts at bit 11 instead of 10.
        const uint32_t hi = k.red_low ? b : r, lo = k.red_low ? r : b;
        return (scale(hi, 31) << 11) + (scale(g, 63) << 5) + scale(lo, 31);
      }
      default:
        // The shifted order leaves the lowest byte zero and starts red at bit 8: (1, 2, 3) becomes
        // 0x03020100.
        if (k.shifted) return (b << 24) + (g << 16) + (r << 8);
        return k.red_low ? (b << 16) + (g << 8) + r : (r << 16) + (g << 8) + b;
    }
  }
};

TEST_P(Primitives, InstallSetsDepthOrderAndWhite) {
  const tlayoutcase& k = GetParam();
  // The order flags hold -1 for true, not 1, so the comparison is with the exact value.
  EXPECT_EQ(red_low_order, k.red_low ? -1 : 0);
  EXPECT_EQ(shifted_order, k.shifted ? -1 : 0);
  uint32_t white = 0;
  switch (k.depth) {
    case 8: white = 0xFF; break;
    case 15: white = 0x7FFF; break;
    case 16: white = 0xFFFF; break;
    case 24: white = 0xFFFFFF; break;
    // At 32 bits white has every bit set, including the byte outside the three colour fields. It
    // therefore differs from the packed colour (255, 255, 255), which is 0xFFFFFF in the unshifted
    // red-high order.
    case 32: white = 0xFFFFFFFF; break;
  }
  EXPECT_EQ(static_cast<uint32_t>(color_white), white);
  EXPECT_EQ(screen_max_x, W - 1);
  EXPECT_EQ(screen_max_y, H - 1);
  EXPECT_EQ(screen_pitch, surface->pitch);
  EXPECT_EQ(row_table[H - 1], static_cast<uint8_t*>(surface->pixels) + (H - 1) * surface->pitch);
  // The last row counts only up to its last pixel, without padding. With a pitch of 40 at one byte
  // per pixel that is 22 * 40 + 37 = 917 bytes.
  EXPECT_EQ(screen_data_size, (H - 1) * surface->pitch + W * k.bytes);
  EXPECT_EQ(clip_x1, 0);
  EXPECT_EQ(clip_x2, W - 1);
  EXPECT_EQ(clip_y2, H - 1);
  // The corners are inclusive and may come in either order: 10 down to 1 is ten pixels each way.
  // Eight bytes are added to the pixel data.
  EXPECT_EQ(image_buffer_size(10, 10, 1, 1), 10 * 10 * k.bytes + 8);
  EXPECT_EQ(dither_red != nullptr, k.depth <= 16);
}

// The four corners of the target are where a wrong row start or pixel offset would reach into the
// padding or a neighbouring row; the fifth point lies inside.
TEST_P(Primitives, PutPixelAndGetPixel) {
  const int points[][2] = {{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {18, 11}};
  for (auto& p : points) {
    put_pixel(p[0], p[1], static_cast<int32_t>(value1()));
    model_put(p[0], p[1], value1());
    EXPECT_EQ(static_cast<uint32_t>(get_pixel(p[0], p[1])), value1());
  }
  expect_model("put_pixel");
}

TEST_P(Primitives, ClippedPixelsAtTheClipEdges) {
  set_clip(5, 4, 20, 15);
  // Runs two pixels beyond each side of the clip rectangle, so each edge is tried from within and
  // from without.
  for (int y = 2; y <= 17; ++y)
    for (int x = 3; x <= 22; ++x) {
      put_pixel_clipped(x, y, static_cast<int32_t>(value2()));
      if (in_clip(x, y)) model_put(x, y, value2());
    }
  expect_model("put_pixel_clipped");
  // get_pixel gives 0 outside the clip rectangle even where the pixel is not 0.
  EXPECT_NE(raw_load(4, 4), 0u);
  // One pixel beyond the left edge, then one beyond the right edge and one below the bottom edge;
  // the two corners after that are the outermost pixels still readable.
  EXPECT_EQ(get_pixel(4, 4), 0);
  EXPECT_EQ(get_pixel(21, 15), 0);
  EXPECT_EQ(get_pixel(5, 16), 0);
  EXPECT_EQ(static_cast<uint32_t>(get_pixel(5, 4)), value2());
  EXPECT_EQ(static_cast<uint32_t>(get_pixel(20, 15)), value2());
}

TEST_P(Primitives, HorizontalAndVerticalLines) {
  int y = 0;
  // Together the starts and lengths make lines begin and end at every position within a four-byte
  // word, and cover runs shorter than a word as well as long ones.
  for (int start : {0, 1, 2, 3})
    for (int length : {1, 2, 3, 4, 5, 7, 8, 9, 33}) {
      // hline does not clip, so a line must fit. The longest here ends at 3 + 33 = 36 columns of
      // 37; the check matters once W or the lengths change.
      if (start + length > W) continue;
      // There are 36 lines for 23 rows, so the row number wraps. Lines sharing a row have the same
      // value, and the model takes the same overlap.
      hline(start, start + length - 1, y % H, static_cast<int32_t>(value1()));
      for (int x = start; x < start + length; ++x) model_put(x, y % H, value1());
      ++y;
    }
  hline(0, W - 1, H - 1, static_cast<int32_t>(value2()));
  for (int x = 0; x < W; ++x) model_put(x, H - 1, value2());
  vline(0, 0, H - 1, static_cast<int32_t>(value2()));
  vline(W - 1, 3, 3, static_cast<int32_t>(value1()));
  vline(17, 5, 12, static_cast<int32_t>(value1()));
  // The model repeats the drawing order: the left column goes over the horizontal lines drawn
  // earlier, so its value wins where they meet.
  for (int yy = 0; yy < H; ++yy) model_put(0, yy, value2());
  model_put(W - 1, 3, value1());
  for (int yy = 5; yy <= 12; ++yy) model_put(17, yy, value1());
  expect_model("hline / vline");
}

TEST_P(Primitives, ClippedLinesAtTheClipEdges) {
  set_clip(4, 3, 30, 19);
  const uint32_t v = value1();
  hline_clipped(-5, 10, 3, static_cast<int32_t>(v));    // left of the clip to inside: 4..10
  hline_clipped(25, 100, 19, static_cast<int32_t>(v));  // inside to far right: 25..30
  hline_clipped(-5, 100, 10, static_cast<int32_t>(v));  // over both edges: 4..30
  // Ends at column 3, just before the clip's first column 4; the next line starts at 31, just
  // after its last. An edge test that is off by one would draw one pixel in either case.
  hline_clipped(0, 3, 8, static_cast<int32_t>(v));      // wholly left: nothing
  hline_clipped(31, 36, 8, static_cast<int32_t>(v));    // wholly right: nothing
  hline_clipped(5, 20, 2, static_cast<int32_t>(v));     // row above: nothing
  hline_clipped(5, 20, 20, static_cast<int32_t>(v));    // row below: nothing
  for (int x = 4; x <= 10; ++x) model_put(x, 3, v);
  for (int x = 25; x <= 30; ++x) model_put(x, 19, v);
  for (int x = 4; x <= 30; ++x) model_put(x, 10, v);
  const uint32_t u = value2();
  vline_clipped(4, -10, 6, static_cast<int32_t>(u));   // 3..6
  vline_clipped(30, 15, 40, static_cast<int32_t>(u));  // 15..19
  vline_clipped(12, -1, 50, static_cast<int32_t>(u));  // 3..19
  vline_clipped(3, 0, 22, static_cast<int32_t>(u));    // column left: nothing
  vline_clipped(31, 0, 22, static_cast<int32_t>(u));   // column right: nothing
  vline_clipped(20, 0, 2, static_cast<int32_t>(u));    // above: nothing
  vline_clipped(20, 20, 22, static_cast<int32_t>(u));  // below: nothing
  // The vertical lines were drawn last, so they must win in the model too where they cross
  // horizontal ones, at (4, 3), (12, 10) and (30, 19).
  for (int y = 3; y <= 6; ++y) model_put(4, y, u);
  for (int y = 15; y <= 19; ++y) model_put(30, y, u);
  for (int y = 3; y <= 19; ++y) model_put(12, y, u);
  expect_model("hline_clipped / vline_clipped");
}

TEST_P(Primitives, FillsObeyTheMediaLayerClip) {
  set_clip(2, 1, 33, 20);
  fill_rect(5, 5, 9, 7, static_cast<int32_t>(value1()));
  fill_rect_clipped(-4, -4, 3, 30, static_cast<int32_t>(value2()));  // cut to x 2..3, y 1..20
  fill_rect_clipped(30, 18, 60, 60, static_cast<int32_t>(value1()));  // cut to x 30..33, y 18..20
  for (int y = 5; y <= 7; ++y)
    for (int x = 5; x <= 9; ++x) model_put(x, y, value1());
  for (int y = 1; y <= 20; ++y)
    for (int x = 2; x <= 3; ++x) model_put(x, y, value2());
  for (int y = 18; y <= 20; ++y)
    for (int x = 30; x <= 33; ++x) model_put(x, y, value1());
  expect_model("fill_rect");
  clear_screen(static_cast<int32_t>(value2()));  // the whole media-layer clip rectangle
  for (int y = 1; y <= 20; ++y)
    for (int x = 2; x <= 33; ++x) model_put(x, y, value2());
  expect_model("clear_screen inside the clip");
  // Only SDL's clip is lifted here; the program's variables still hold 2..33 and 1..20. The whole
  // surface turning black shows that clear_screen follows SDL's clip alone.
  SDL_SetClipRect(surface, nullptr);
  clear_screen(0);
  for (auto& m : model) m = 0;
  expect_model("clear_screen to black");
}

TEST_P(Primitives, PutImageWholeAndClippedOverEveryEdge) {
  timagebuffer* image = make_image(30, 20, 7, 0, false);
  put_image(3, 2, image);
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 30; ++i) model_put(3 + i, 2 + j, image_pixel(image, i, j));
  expect_model("put_image");

  timagebuffer* big = make_image(40, 26, 99, 0, false);
  set_clip(2, 3, 25, 18);
  // Target pixel (x, y) comes from picture pixel (x + 3, y + 2), so the first one drawn, (2, 3),
  // is picture pixel (5, 5). The copy must skip into the picture and still step by its full row of
  // 40 pixels.
  put_image_clipped(-3, -2, big);  // hangs over all four edges of the clip rectangle
  for (int y = 3; y <= 18; ++y)
    for (int x = 2; x <= 25; ++x) model_put(x, y, image_pixel(big, x + 3, y + 2));
  expect_model("put_image_clipped");

  // Each of these four positions just misses: the picture starts one column right of 25 or one row
  // below 18, or ends at column -1 or row -1. The model is left alone, so any pixel drawn fails.
  put_image_clipped(26, 0, image);   // wholly right of the clip
  put_image_clipped(-30, 0, image);  // wholly left
  put_image_clipped(0, 19, image);   // wholly below
  put_image_clipped(0, -20, image);  // wholly above (its last row is row -1)
  expect_model("put_image_clipped outside");
  free_image_buffer(image);
  free_image_buffer(big);
  // free_image_buffer also clears the caller's pointer.
  EXPECT_EQ(big, nullptr);
}

TEST_P(Primitives, KeyedCopiesLeaveKeyPixels) {
  const uint32_t key = value2();
  timagebuffer* image = make_image(12, 9, 3, key, true);
  // In the 8-bit layout the key 0x65 is passed as 0xFFFFFF65 and must still match. With four bytes
  // per pixel there are no higher bits to set.
  put_image_keyed(1, 1, image, static_cast<int32_t>(key | ~mask));  // bits above the width don't count
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 12; ++i)
      if (image_pixel(image, i, j) != key) model_put(1 + i, 1 + j, image_pixel(image, i, j));
  expect_model("put_image_keyed");

  set_clip(20, 12, 30, 18);
  // The picture covers columns 15 to 26 and rows 10 to 18, so the clip cuts five columns on the
  // left and two rows at the top; the key test must stay in step with the pixels after that skip.
  put_image_keyed_clipped(15, 10, image, static_cast<int32_t>(key));
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 12; ++i)
      if (in_clip(15 + i, 10 + j) && image_pixel(image, i, j) != key)
        model_put(15 + i, 10 + j, image_pixel(image, i, j));
  expect_model("put_image_keyed_clipped");
  free_image_buffer(image);
}

TEST_P(Primitives, XorCopyTwiceRestoresTheTarget) {
  const uint32_t key = value1();
  timagebuffer* image = make_image(14, 10, 5, key, true);
  set_clip(3, 2, 34, 20);
  // The picture covers columns -2 to 11 and rows 15 to 24, of which 3 to 11 and 15 to 20 lie in
  // the clip. Key pixels leave the target unchanged.
  xor_image_keyed_clipped(-2, 15, image, static_cast<int32_t>(key));
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 14; ++i) {
      const int x = -2 + i, y = 15 + j;
      if (in_clip(x, y) && image_pixel(image, i, j) != key) model_put(x, y, model[y * W + x] ^ image_pixel(image, i, j));
    }
  expect_model("xor_image_keyed_clipped once");
  // XOR with the same value twice gives the first value back, so the model also returns to the
  // background here; a second copy that touched different pixels from the first would show.
  xor_image_keyed_clipped(-2, 15, image, static_cast<int32_t>(key));
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 14; ++i) {
      const int x = -2 + i, y = 15 + j;
      if (in_clip(x, y) && image_pixel(image, i, j) != key) model_put(x, y, model[y * W + x] ^ image_pixel(image, i, j));
    }
  expect_model("xor_image_keyed_clipped twice");
  free_image_buffer(image);
}

TEST_P(Primitives, AntsMaskPatternPhaseAndClip) {
  const int32_t c1 = static_cast<int32_t>(value1()), c2 = static_cast<int32_t>(value2());
  // Phase 0: mask values 1..4 in colour 2, 5..8 in colour 1; 0 leaves the pixel.
  uint8_t mask_row[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  // The mask has one byte for each pixel of the rectangle, so x = 2 has mask value 0 and must keep
  // its background.
  draw_ants_mask(2, 1, 10, 1, mask_row, c1, c2, 0);
  for (int m = 1; m <= 8; ++m) model_put(2 + m, 1, m <= 4 ? value2() : value1());
  // Phase 1: values 2..5 in colour 2.
  draw_ants_mask(2, 2, 10, 2, mask_row, c1, c2, 1);
  for (int m = 1; m <= 8; ++m) model_put(2 + m, 2, (m >= 2 && m <= 5) ? value2() : value1());
  // Phase 5: entries 5, 6, 7 and 0 in colour 2 (four of each colour, rotated).
  draw_ants_mask(2, 3, 10, 3, mask_row, c1, c2, 5);
  // The rule is that value m takes colour 2 when ((m - 1 - phase) & 7) < 4. At phase 5, m = 1
  // gives -5 & 7 = 3 and takes colour 2, while m = 5 gives -1 & 7 = 7 and takes colour 1.
  for (int m = 1; m <= 8; ++m) model_put(2 + m, 3, (m == 1 || m >= 6) ? value2() : value1());
  expect_model("draw_ants_mask rows");

  // A 10 x 6 mask cut by the clip rectangle on its left and top: the mask keeps its row length.
  std::vector<uint8_t> mask(10 * 6);
  // Nine values over rows of ten move by one place from row to row, so reading the mask with a
  // wrong row length gives other colours.
  for (int i = 0; i < 60; ++i) mask[i] = static_cast<uint8_t>(i % 9);
  set_clip(8, 10, 30, 20);
  draw_ants_mask(4, 7, 13, 12, mask.data(), c1, c2, 3);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 10; ++i) {
      // The first visible pixel, (8, 10), is mask entry 3 * 10 + 4 = 34 with value 34 % 9 = 7. At
      // phase 3 that gives (7 - 1 - 3) & 7 = 3, so it takes colour 2.
      const int x = 4 + i, y = 7 + j, m = mask[j * 10 + i];
      if (in_clip(x, y) && m) model_put(x, y, ((m - 1 - 3) & 7) < 4 ? value2() : value1());
    }
  expect_model("draw_ants_mask clipped");
}

TEST_P(Primitives, RowsColumnsAndImagesRoundTrip) {
  timagebuffer* row = new_image_buffer(W, 1);
  row->height = 12345;  // the second field is neither read nor written by the row slots
  // Both ends are inclusive, so 3 to 20 saves 18 pixels, and that count replaces the width the
  // buffer was created with.
  get_image_row(3, 20, 5, row);
  EXPECT_EQ(row->width, 18);
  EXPECT_EQ(row->height, 12345);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(image_pixel(row, i, 0), model[5 * W + 3 + i]);
  put_image_row(10, 9, row);
  for (int i = 0; i < 18; ++i) model_put(10 + i, 9, model[5 * W + 3 + i]);
  expect_model("put_image_row");

  timagebuffer* column = new_image_buffer(H, 1);
  get_image_column(7, 2, 21, column);
  // A column is saved like a row, its pixels one after another and its length in width; that is
  // why image_pixel reads it below with j as the horizontal index.
  EXPECT_EQ(column->width, 20);
  std::vector<uint32_t> saved;
  for (int j = 0; j < 20; ++j) saved.push_back(model[(2 + j) * W + 7]);
  for (int j = 0; j < 20; ++j) EXPECT_EQ(image_pixel(column, j, 0), saved[j]);
  put_image_column(30, 1, column);
  for (int j = 0; j < 20; ++j) model_put(30, 1 + j, saved[j]);
  expect_model("put_image_column");

  timagebuffer* image = new_image_buffer(W, H);
  // The buffer is allocated for the whole target, but get_image stores the size actually read and
  // packs the rows to 12 pixels. A later put_image relies on that stored size.
  get_image(4, 6, 15, 11, image);
  EXPECT_EQ(image->width, 12);
  EXPECT_EQ(image->height, 6);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 12; ++i) EXPECT_EQ(image_pixel(image, i, j), model[(6 + j) * W + 4 + i]);
  put_image(20, 15, image);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 12; ++i) model_put(20 + i, 15 + j, image_pixel(image, i, j));
  expect_model("get_image / put_image");
  EXPECT_EQ(image_buffer_width(image), 12);
  EXPECT_EQ(image_buffer_height(image), 6);
  // A null picture counts as empty, with width and height 0.
  EXPECT_EQ(image_buffer_width(nullptr), 0);
  EXPECT_EQ(image_buffer_height(nullptr), 0);
  free_image_buffer(row);
  free_image_buffer(column);
  free_image_buffer(image);
}

TEST_P(Primitives, GetImageClippedCutsToTheTarget) {
  timagebuffer* a = new_image_buffer(W, H);
  timagebuffer* b = new_image_buffer(W, H);
  get_image_clipped(12, 9, 3, 2, a);  // corners swapped
  get_image(3, 2, 12, 9, b);
  ASSERT_EQ(a->width, 10);
  ASSERT_EQ(a->height, 8);
  EXPECT_EQ(std::memcmp(a->pixels(), b->pixels(), 10 * 8 * GetParam().bytes), 0);
  // Here the picture shrinks to the part on the target, 7 x 5, whereas get_image keeps the size
  // that was asked for.
  get_image_clipped(30, -5, 50, 4, a);  // partly outside: x 30..36, y 0..4
  EXPECT_EQ(a->width, 7);
  EXPECT_EQ(a->height, 5);
  EXPECT_EQ(image_pixel(a, 6, 4), model[4 * W + 36]);
  get_image_clipped(W, 0, W + 5, 5, a);  // wholly outside: empty
  EXPECT_EQ(a->width, 0);
  EXPECT_EQ(a->height, 0);
  free_image_buffer(a);
  free_image_buffer(b);
}

// The save slots at every edge of the target: the buffer keeps the layout of the whole rectangle
// asked for, the part on the target read into its place and black elsewhere; put back at the same
// corner it restores just that part. A reading past an edge ran off the row table (a crash, or
// pixels of the neighbouring row).
struct tsavecase {
  const char* name;
  // Inclusive corners of the rectangle to save, in target coordinates; they may lie off the
  // target.
  int32_t x1, y1, x2, y2;
};
const tsavecase save_cases[] = {
    {"inside", 4, 6, 15, 11},
    {"over the left edge", -5, 3, 8, 9},
    {"over the right edge", W - 6, 3, W + 19, 9},
    {"over the top edge", 10, -10, 25, 6},
    {"over the bottom edge", 10, H - 7, 25, H + 9},
    {"over the top left corner", -5, -10, 20, 6},
    {"over the top right corner", W - 6, -10, W + 19, 6},
    {"over the bottom left corner", -5, H - 7, 20, H + 9},
    {"over the bottom right corner", W - 6, H - 7, W + 19, H + 9},
    {"over every edge", -3, -2, W + 2, H + 1},
    {"wholly left", -30, 2, -1, 9},
    {"wholly right", W, 2, W + 25, 9},
    {"wholly above", 3, -17, 28, -1},
    {"wholly below", 3, H, 28, H + 16},
    {"far outside", -100000, -100000, -99990, -99990},
};

TEST_P(Primitives, SavedRectanglesAtEveryEdgeKeepWhatIsOnTheTarget) {
  const int bytes = GetParam().bytes;
  // Tests against the target's bounds rather than the current clip, because get_image and
  // put_image are held to the surface's edges here.
  auto on_target = [](int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; };
  for (const tsavecase& c : save_cases) {
    SCOPED_TRACE(c.name);
    const int w = c.x2 - c.x1 + 1, h = c.y2 - c.y1 + 1;
    timagebuffer* image = new_image_buffer(w, h);
    // The filler makes a skipped pixel visible: places off the target must be written as 0, not
    // merely left as they were.
    std::memset(image->pixels(), 0xEE, static_cast<size_t>(w) * h * bytes);
    get_image(c.x1, c.y1, c.x2, c.y2, image);
    EXPECT_EQ(image->width, w);
    EXPECT_EQ(image->height, h);
    int wrong = 0;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const int x = c.x1 + i, y = c.y1 + j;
        // For "over the left edge" x runs from -5 to 8, so the first five of the 14 columns must
        // be 0 and the other nine come from the target.
        const uint32_t expected = on_target(x, y) ? model[y * W + x] : 0;
        if (image_pixel(image, i, j) != expected && ++wrong <= 3)
          ADD_FAILURE() << "saved pixel (" << x << ", " << y << ") is " << std::hex << image_pixel(image, i, j);
      }
    expect_model("get_image reads only");

    // Something else drawn there meanwhile (a marker), then the saved block put back.
    fill_rect(0, 0, W - 1, H - 1, static_cast<int32_t>(value1()));
    // Keeps the background before the model is overwritten with the marker; both put-backs and the
    // clean-up at the end of the loop need it.
    const std::vector<uint32_t> kept = model;
    for (auto& m : model) m = value1();
    // Places off the target were saved as black, so a put-back that failed to cut them could draw
    // black on a neighbouring row; the model expects only the overlap to change.
    put_image(c.x1, c.y1, image);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2) model[y * W + x] = kept[y * W + x];
    expect_model("put_image of the saved block");
    // The clipped put-back over a narrow clip gives back only what lies inside it.
    fill_rect(0, 0, W - 1, H - 1, static_cast<int32_t>(value2()));
    for (auto& m : model) m = value2();
    set_clip(2, 2, W - 3, H - 3);
    put_image_clipped(c.x1, c.y1, image);
    for (int y = 2; y <= H - 3; ++y)
      for (int x = 2; x <= W - 3; ++x)
        if (x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2) model[y * W + x] = kept[y * W + x];
    expect_model("put_image_clipped of the saved block");
    // The next case starts with a fill of the whole surface, which the narrow clip would cut, so
    // both clips are opened again.
    set_clip(0, 0, W - 1, H - 1);
    // Puts the background back in the surface and the model, so that every case reads the same
    // pixels.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) raw_store(x, y, model[y * W + x] = kept[y * W + x]);
    free_image_buffer(image);
  }
}

TEST_P(Primitives, SavedRowsAndColumnsAtEveryEdgeKeepWhatIsOnTheTarget) {
  const int bytes = GetParam().bytes;
  struct tspan {
    const char* name;
    // at is the fixed coordinate, while first and last are the inclusive ends along the line.
    int32_t at, first, last;
  };
  // Rows: y, x1..x2; columns: x, y1..y2 (the same numbers, read across the other axis).
  const tspan rows[] = {{"inside", 5, 3, 20}, {"over the left end", 5, -6, 4}, {"over the right end", 5, W - 3, W + 8},
                        {"over both ends", 0, -2, W + 1}, {"above", -1, 0, 9}, {"below", H, 0, 9},
                        {"wholly left", 7, -9, -1}, {"far right", 7, 200000, 200010}};
  const tspan columns[] = {{"inside", 7, 2, 21}, {"over the top end", 7, -6, 4}, {"over the bottom end", 7, H - 3, H + 8},
                           {"over both ends", W - 1, -2, H + 1}, {"left of the target", -1, 0, 9},
                           {"right of the target", W, 0, 9}, {"wholly above", 4, -9, -1}, {"far below", 4, 200000, 200010}};
  // Saves one line, checks it, wipes the surface and puts the line back, for a row or a column as
  // the flag says.
  auto check = [&](const tspan& s, bool row) {
    SCOPED_TRACE(std::string(row ? "row " : "column ") + s.name);
    const int n = s.last - s.first + 1;
    timagebuffer* buffer = new_image_buffer(n, 1);
    std::memset(buffer->pixels(), 0xEE, static_cast<size_t>(n) * bytes);
    if (row) get_image_row(s.first, s.last, s.at, buffer);
    else get_image_column(s.at, s.first, s.last, buffer);
    EXPECT_EQ(buffer->width, n);
    // Turns the index in the buffer into a target position, so the same loops serve both
    // directions.
    auto place = [&](int i, int& x, int& y) { x = row ? s.first + i : s.at, y = row ? s.at : s.first + i; };
    for (int i = 0; i < n; ++i) {
      int x, y;
      place(i, x, y);
      const bool on = x >= 0 && x < W && y >= 0 && y < H;
      // The buffer keeps its full length, with 0 for positions off the target: "over the left end"
      // runs from -6 to 4, so its first six entries are 0.
      EXPECT_EQ(image_pixel(buffer, i, 0), on ? model[y * W + x] : 0u) << "(" << x << ", " << y << ")";
    }
    fill_rect(0, 0, W - 1, H - 1, static_cast<int32_t>(value2()));
    const std::vector<uint32_t> kept = model;
    for (auto& m : model) m = value2();
    if (row) put_image_row(s.first, s.at, buffer);
    else put_image_column(s.at, s.first, buffer);
    for (int i = 0; i < n; ++i) {
      int x, y;
      place(i, x, y);
      if (x >= 0 && x < W && y >= 0 && y < H) model[y * W + x] = kept[y * W + x];
    }
    expect_model("put back");
    // The background returns for the next span. The clip was not narrowed here, so it needs no
    // reset.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) raw_store(x, y, model[y * W + x] = kept[y * W + x]);
    free_image_buffer(buffer);
  };
  for (const tspan& s : rows) check(s, true);
  for (const tspan& s : columns) check(s, false);
}

TEST_P(Primitives, PackAndUnpackColours) {
  const tlayoutcase& k = GetParam();
  // The steps 17, 15 and 51 all divide 255, so every component is tried at both 0 and 255.
  for (uint32_t r = 0; r < 256; r += 17)
    for (uint32_t g = 0; g < 256; g += 15)
      for (uint32_t b = 0; b < 256; b += 51)
        ASSERT_EQ(static_cast<uint32_t>(pack_color(r, g, b)), expected_pack(r, g, b)) << r << " " << g << " " << b;
  EXPECT_EQ(pack_color(0, 0, 0), 0);
  if (k.depth == 16) {
    EXPECT_EQ(pack_color(255, 0, 0), k.red_low ? 0x001F : 0xF800);
  }
  if (k.depth == 8) {
    EXPECT_EQ(pack_color(255, 255, 255), color_white);
    // rgb_row_to_pixels gives pack_color's index for every colour.
    uint8_t rgb[256 * 3], indices[256];
    // More than 16 million colours are compared, so mismatches are counted and checked once at the
    // end instead of through an assertion for each.
    int wrong = 0;
    for (int r = 0; r < 256; ++r)
      for (int g = 0; g < 256; ++g) {
        for (int b = 0; b < 256; ++b) rgb[b * 3] = uint8_t(r), rgb[b * 3 + 1] = uint8_t(g), rgb[b * 3 + 2] = uint8_t(b);
        rgb_row_to_pixels(rgb, 3, 256, indices);
        for (int b = 0; b < 256; ++b) wrong += indices[b] != pack_color(r, g, b);
      }
    EXPECT_EQ(wrong, 0);
  }

  int32_t r, g, b;
  unpack_color(pack_color(255, 255, 255), r, g, b);
  if (k.depth == 8) {
    // In 8 bits a field comes back in its place without being stretched to full range: 7 << 5 =
    // 224 and 3 << 6 = 192. The other depths stretch white back to 255.
    EXPECT_EQ(r, 224); EXPECT_EQ(g, 224); EXPECT_EQ(b, 192);
  } else {
    EXPECT_EQ(r, 255); EXPECT_EQ(g, 255); EXPECT_EQ(b, 255);
  }
  unpack_color(pack_color(200, 100, 50), r, g, b);
  if (k.depth >= 24) {
    EXPECT_EQ(r, 200); EXPECT_EQ(g, 100); EXPECT_EQ(b, 50);
  } else if (k.depth == 8) {
    EXPECT_EQ(r, 0xC0); EXPECT_EQ(g, 0x60); EXPECT_EQ(b, 0x00);
  } else {
    EXPECT_EQ(r, scale_5to8[scale_8to5[200]]);
    EXPECT_EQ(g, k.depth == 15 ? scale_5to8[scale_8to5[100]] : scale_6to8[scale_8to6[100]]);
    EXPECT_EQ(b, scale_5to8[scale_8to5[50]]);
  }
}

TEST_P(Primitives, RowConversions) {
  const tlayoutcase& k = GetParam();
  // rgb_row_to_pixels gives pack_color's value for every colour, with a 3- and a 4-byte step.
  std::vector<uint8_t> rgb;
  // The fourth byte is a filler the packing must step over; if it were taken as a colour
  // component, the values would differ from pack_color's.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 37)
      for (int b = 0; b < 256; b += 85) rgb.insert(rgb.end(), {uint8_t(r), uint8_t(g), uint8_t(b), 0xEE});
  const int count = static_cast<int>(rgb.size() / 4);
  std::vector<uint8_t> packed(count * k.bytes + 4, 0x5A);
  rgb_row_to_pixels(rgb.data(), 4, count, packed.data());
  for (int i = 0; i < count; ++i) {
    uint32_t v = 0;
    for (int j = 0; j < k.bytes; ++j) v |= static_cast<uint32_t>(packed[i * k.bytes + j]) << (8 * j);
    ASSERT_EQ(v, static_cast<uint32_t>(pack_color(rgb[i * 4], rgb[i * 4 + 1], rgb[i * 4 + 2]))) << i;
  }
  // The output vector has four bytes more than the pixels need, so a write past the end hits the
  // marker 0x5A and not memory outside the vector.
  EXPECT_EQ(packed[count * k.bytes], 0x5A);  // nothing written past the last pixel
  std::vector<uint8_t> rgb3;
  for (int i = 0; i < count; ++i) rgb3.insert(rgb3.end(), {rgb[i * 4], rgb[i * 4 + 1], rgb[i * 4 + 2]});
  std::vector<uint8_t> packed3(count * k.bytes);
  rgb_row_to_pixels(rgb3.data(), 3, count, packed3.data());
  EXPECT_EQ(std::memcmp(packed3.data(), packed.data(), packed3.size()), 0);

  // pixels_to_rgb_row shifts the fields up.
  const int32_t white = pack_color(255, 255, 255);
  uint8_t source[8] = {};
  // Copies the low bytes of the packed value, which come first in memory on a little-endian
  // machine; that is how a pixel of this width is stored.
  std::memcpy(source, &white, k.bytes);
  std::memcpy(source + k.bytes, &white, k.bytes);
  uint8_t out[10];
  std::memset(out, 0x77, sizeof out);
  pixels_to_rgb_row(source, 2, out, 5);
  uint8_t er = 255, eg = 255, eb = 255;
  // Shifted fields do not reach 255: 31 << 3 is 248 and 63 << 2 is 252. unpack_color scales
  // instead and returns 255 for the same white.
  if (k.depth == 8) er = 224, eg = 224, eb = 192;
  if (k.depth == 15) er = eg = eb = 248;
  if (k.depth == 16) er = 248, eg = 252, eb = 248;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(out[i * 5 + 0], er);
    EXPECT_EQ(out[i * 5 + 1], eg);
    EXPECT_EQ(out[i * 5 + 2], eb);
    EXPECT_EQ(out[i * 5 + 3], 0x77);  // the step's gap is left alone
  }
  const int32_t colour = pack_color(200, 100, 50);
  std::memcpy(source, &colour, k.bytes);
  pixels_to_rgb_row(source, 1, out, 3);
  if (k.depth >= 24) {
    EXPECT_EQ(out[0], 200); EXPECT_EQ(out[1], 100); EXPECT_EQ(out[2], 50);
  }
  if (k.depth == 16) {  // 25, 25, 6 in the fields
    EXPECT_EQ(out[0], scale_8to5[200] << 3); EXPECT_EQ(out[1], scale_8to6[100] << 2); EXPECT_EQ(out[2], scale_8to5[50] << 3);
  }
}

TEST_P(Primitives, DitheredPacking) {
  const tlayoutcase& k = GetParam();
  for (int y : {0, 11, 27})
    for (int x : {0, 5, 21, 40})
      for (int v : {0, 37, 128, 200, 255}) {
        // The dither position is global state read by pack_color_dithered, so it must be set
        // before each call.
        dither_x = x, dither_y = y;
        const int32_t p = pack_color_dithered(v, 255 - v, v / 2);
        if (k.depth >= 24) {
          EXPECT_EQ(p, pack_color(v, 255 - v, v / 2));
        } else {
          // The dither pattern repeats every 16 pixels each way, so (21, 27) uses the cell of (5,
          // 11), number 11 * 16 + 5 = 181.
          const int c = (y & 15) * 16 + (x & 15);
          // The table entries are already shifted into their fields, so their sum is the packed
          // pixel.
          EXPECT_EQ(p, dither_red[v * 256 + c] + dither_green[(255 - v) * 256 + c] + dither_blue[(v / 2) * 256 + c]);
        }
      }
  if (k.depth == 8) {
    dither_x = 21, dither_y = 27;  // cell (5, 11), as (5, 11) itself
    // At this cell the red threshold 255 is not below the remainder 249, so red stays at 6, while
    // green's 181 is below it and rounds up to 7. Blue stays at 2, and the sum is 192 + 28 + 2 =
    // 222.
    EXPECT_EQ(pack_color_dithered(255, 255, 255), (6 << 5) + (7 << 2) + 2);
  }
  // Colours on a level are never dithered: black stays 0.
  dither_x = 3, dither_y = 9;
  EXPECT_EQ(pack_color_dithered(0, 0, 0), 0);

  // The i-th pixel of a row is packed at (dither_x + i, dither_y).
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 40; ++i) rgb.insert(rgb.end(), {uint8_t(i * 6), uint8_t(250 - i * 5), uint8_t(i * 3 + 7)});
  std::vector<uint8_t> row(40 * k.bytes);
  // The row covers columns 13 to 52 and so passes three repeats of the pattern, at 16, 32 and 48.
  dither_x = 13, dither_y = 6;
  rgb_row_to_pixels_dithered(rgb.data(), 3, 40, row.data());
  for (int i = 0; i < 40; ++i) {
    dither_x = 13 + i;
    uint32_t v = 0;
    for (int j = 0; j < k.bytes; ++j) v |= static_cast<uint32_t>(row[i * k.bytes + j]) << (8 * j);
    EXPECT_EQ(v, static_cast<uint32_t>(pack_color_dithered(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]))) << i;
  }
}

TEST_P(Primitives, UpdateSlotsOnAnOffScreenTargetDoNothing) {
  update_screen();
  update_pixel(3, 3);
  update_pixel(-1, 500);
  // Reversed corners, like the positions off the target around this call, must be accepted and
  // leave the pixels unchanged.
  update_rect(30, 20, 2, 1);
  update_rect(-50, -50, -10, -10);
  expect_model("updates");
}

TEST_P(Primitives, DrawTargetSwitchesToAnotherSurface) {
  const tlayoutcase& k = GetParam();
  SDL_Surface* other = SDL_CreateRGBSurface(SDL_SWSURFACE, 9, 5, k.surface_bpp, k.rmask, k.gmask, k.bmask, 0);
  ASSERT_NE(other, nullptr);
  // A clip left from the old target would be wrong for the new one; the checks below expect it to
  // be replaced by the whole 9 x 5 surface.
  set_clip(3, 3, 6, 6);
  set_draw_target(other);
  EXPECT_EQ(screen_max_x, 8);
  EXPECT_EQ(screen_max_y, 4);
  EXPECT_EQ(clip_x1, 0);
  EXPECT_EQ(clip_y1, 0);
  EXPECT_EQ(clip_x2, 8);
  EXPECT_EQ(clip_y2, 4);
  EXPECT_EQ(clip_depth, 0);
  EXPECT_EQ(screen_width, W);  // the video mode's size stays
  put_pixel(8, 4, static_cast<int32_t>(value1()));
  // raw_load reads only the screen surface, so the pixel is fetched here from the other surface by
  // its own pitch.
  const uint8_t* p = static_cast<uint8_t*>(other->pixels) + 4 * other->pitch + 8 * k.bytes;
  uint32_t v = 0;
  for (int j = 0; j < k.bytes; ++j) v |= static_cast<uint32_t>(p[j]) << (8 * j);
  EXPECT_EQ(v, value1());
  // The drawing target goes back before the other surface is freed, so that it does not point to
  // released memory.
  set_draw_target(surface);
  SDL_FreeSurface(other);
  expect_model("nothing drawn on the screen surface");
}

// Runs each Primitives test once for every layout. The names use only letters, digits and
// underscores, as googletest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(EveryDepthAndOrder, Primitives, ::testing::ValuesIn(layouts),
                         [](const ::testing::TestParamInfo<tlayoutcase>& info) { return std::string(info.param.name); });

// Needs no fixture: these routines are tied to a fixed pixel width and are called here without
// installing a surface.
TEST(PrimitivesPlain, PackColor32WhateverTheDepth) {
  EXPECT_EQ(pack_color_32(0x12, 0x34, 0x56), 0x123456);
  int32_t r, g, b;
  // The top byte, 0x7F, belongs to no component and must not reach the results.
  unpack_color_32(0x7F123456, r, g, b);
  EXPECT_EQ(r, 0x12);
  EXPECT_EQ(g, 0x34);
  EXPECT_EQ(b, 0x56);
  unpack_color_24(0xABCDEF, r, g, b);
  EXPECT_EQ(r, 0xAB);
  EXPECT_EQ(g, 0xCD);
  EXPECT_EQ(b, 0xEF);
  const uint8_t rgb[] = {1, 2, 3, 9, 250, 251, 252, 9};
  uint32_t out[2];
  rgb_row_to_pixels_32(rgb, 4, 2, out);
  EXPECT_EQ(out[0], 0x010203u);
  EXPECT_EQ(out[1], 0xFAFBFCu);
  // The shifted form puts red at bit 8 and leaves the lowest byte 0, so the same bytes 1, 2, 3
  // become 0x03020100 instead of 0x010203.
  rgb_row_to_pixels_32_shifted(rgb, 4, 2, out);
  EXPECT_EQ(out[0], 0x03020100u);
  EXPECT_EQ(out[1], 0xFCFBFA00u);
}

}  // namespace
