// The optimiser's palettes and pixel mapping: each fixed palette's defining property, the Auto
// palette within 255 colours plus the transparent entry, the dither methods against No dither at
// amount 0 and against a plain reference of the diffusion steps, the cache's first-colour rule,
// the transparency rules, and repeat runs.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>

#include "app/run/startup_state.h"
#include "image/records/image_records.h"
#include "services/web/quantize.h"
#include "services/web/web_palettes.h"

namespace {

using tpal = uint8_t[256][4];

// Builds a slice record with the choices that steer the palette and the mapping, all else zero.
// The transparent index needs its own "none" value, since 0 would name the first palette entry.
tslicerecord web_palettes_test_slice(int32_t choice, int32_t colours, int32_t dither, int32_t transparency) {
  tslicerecord s{};
  s.palette_choice = choice;
  s.color_count = colours;
  s.dither_method = dither;
  s.transparency_method = transparency;
  s.transparent_index = no_transparent_index;
  return s;
}

const uint8_t web_palettes_test_matte[3] = {255, 255, 255};

// The fourth byte is transparency: 0 is opaque and 255 fully transparent. An opaque row draws just
// as many random numbers and clears those bytes afterwards, so the flag changes neither the
// colours nor the rows that follow from the same generator.
std::vector<uint8_t> random_row(std::mt19937& rng, int32_t w, bool opaque) {
  std::vector<uint8_t> row(4 * w);
  for (int32_t i = 0; i < 4 * w; ++i) row[i] = uint8_t(rng());
  if (opaque)
    for (int32_t x = 0; x < w; ++x) row[4 * x + 3] = 0;
  return row;
}

// Maps rows of the picture through a fresh state; returns all indices.
std::vector<uint8_t> map_picture(tmapstate& m, const tslicerecord& s, const std::vector<std::vector<uint8_t>>& rows,
                                 int32_t amount) {
  tpal none{};
  // Wipes the colour cache and any diffusion error left by an earlier picture, so two calls with
  // the same input can be compared.
  m = tmapstate{};
  // The first row sets the image width, so there must be at least one row.
  web_map_begin(m, s, none, 0, web_palettes_test_matte, amount, int32_t(rows[0].size() / 4));
  std::vector<uint8_t> out;
  for (size_t y = 0; y < rows.size(); ++y) {
    // Mapped from a copy, so whatever the mapping does to the row, the caller's rows stay fit for
    // another run.
    std::vector<uint8_t> row = rows[y];
    int32_t w = int32_t(row.size() / 4);
    std::vector<uint8_t> idx(w), shown(4 * w);
    web_map_row(m, row.data(), w, int32_t(y), 0, idx.data(), shown.data());
    out.insert(out.end(), idx.begin(), idx.end());
  }
  return out;
}

}  // namespace

TEST(WebPalettes, FixedPalettes) {
  tpal p{};
  // With two greys the steps must reach both ends, black and white.
  ASSERT_EQ(web_fixed_palette(palette_grayscale, 2, false, p), 2);
  EXPECT_EQ(p[0][0], 0);
  EXPECT_EQ(p[1][0], 255);
  ASSERT_EQ(web_fixed_palette(palette_grayscale, 256, false, p), 256);
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(p[i][0] == i && p[i][1] == i && p[i][2] == i) << i;
  ASSERT_EQ(web_fixed_palette(palette_vga, 0, false, p), 16);
  const int vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
                          {0, 128, 128},   {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
                          {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(p[i][0] == vga[i][0] && p[i][1] == vga[i][1] && p[i][2] == vga[i][2]) << i;
  ASSERT_EQ(web_fixed_palette(palette_web_safe, 0, false, p), 216);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        // Red changes slowest and blue fastest, in steps of 51: entry 215 is 5 x 36 + 5 x 6 + 5,
        // white.
        const uint8_t* e = p[r * 36 + g * 6 + b];
        EXPECT_TRUE(e[0] == 51 * r && e[1] == 51 * g && e[2] == 51 * b) << r << g << b;
      }
  EXPECT_EQ(web_fixed_palette(palette_system, 0, false, p), 256);
  // With the flag set the count drops by one, leaving room for a transparent entry within 256.
  EXPECT_EQ(web_fixed_palette(palette_system, 0, true, p), 255);
  for (int i = 0; i < 256; ++i)
    EXPECT_TRUE(p[i][0] == ((i >> 5) & 7) * 255 / 7 && p[i][1] == ((i >> 2) & 7) * 255 / 7 && p[i][2] == (i & 3) * 85);
  EXPECT_EQ(p[255][0], 255);
  EXPECT_EQ(p[255][2], 255);
  ASSERT_EQ(web_fixed_palette(palette_black_white, 0, false, p), 2);
  EXPECT_TRUE(p[0][0] == 0 && p[1][0] == 255 && p[1][2] == 255);
}

TEST(WebPalettes, AutoWithMatteStaysWithin256) {
  std::mt19937 rng(3);
  tslicerecord s = web_palettes_test_slice(palette_auto, 256, dither_none, transparency_matte);
  int32_t wanted = web_wanted_colours(s);
  // Matte transparency takes one of the 256 entries, leaving 255 for colours.
  EXPECT_EQ(wanted, 255);
  tquantizestate q;
  quantize_begin(q, int16_t(wanted));
  for (int i = 0; i < 60000; ++i) quantize_add(q, rng() & 255, rng() & 255, rng() & 255);
  // quantize_palette returns the highest index in use, so one is added to get a count.
  int32_t produced = quantize_palette(q) + 1;
  tpal autop{};
  // Reads the colours out of the quantizer, so it has to come before quantize_end.
  int32_t n = web_auto_palette(q, produced, wanted, autop);
  quantize_end(q);
  EXPECT_LE(n, 255);
  // So many random colours should nearly fill the palette; a far smaller one would meet the upper
  // limit and still be wrong.
  EXPECT_GT(n, 200);
  // The fourth byte of an Auto entry holds its luminance, the key of the sort.
  for (int i = 1; i < n; ++i) EXPECT_LE(autop[i - 1][3], autop[i][3]) << "darkest first";
  auto m = std::make_unique<tmapstate>();
  web_map_begin(*m, s, autop, n, web_palettes_test_matte, 100, 10);
  EXPECT_EQ(m->count, n + 1);
  EXPECT_LE(m->count, 256);
  // The transparent entry goes right after the n colours, at index n.
  EXPECT_EQ(m->transparent, n);
}

TEST(WebPalettes, AutoDropsDuplicatesAndSortsStably) {
  tquantizestate q;
  const uint8_t colours[5][3] = {{200, 200, 200}, {0, 0, 255}, {200, 200, 200}, {10, 10, 10}, {0, 0, 255}};
  // The quantizer's colour table is filled by hand, without a quantizing run, so the duplicates
  // and their order are known: five entries, three distinct.
  for (int i = 0; i < 5; ++i) std::memcpy(q.quantize_colors[i], colours[i], 3);
  tpal p{};
  ASSERT_EQ(web_auto_palette(q, 5, 256, p), 3);
  EXPECT_EQ(p[0][0], 10) << "the grey of luminance 10 before blue's 18";
  EXPECT_EQ(p[1][2], 255);
  EXPECT_EQ(p[2][0], 200);
  EXPECT_EQ(web_auto_palette(q, 5, 2, p), 2) << "no more than wanted";
}

TEST(WebPalettes, CustomPaletteDropsAnEarlierTransparentEntry) {
  tslicerecord s = web_palettes_test_slice(palette_custom, 256, dither_none, transparency_matte);
  s.palette_count = 256;
  s.transparent_index = 255;
  for (int i = 0; i < 256; ++i) s.palette[i][0] = uint8_t(i);
  tpal none{};
  auto m = std::make_unique<tmapstate>();
  // Each run should drop the old transparent entry (256 to 255) and add a new one (back to 256).
  // Without the drop the count would try to reach 257, so results are fed back and the run
  // repeated.
  for (int run = 0; run < 3; ++run) {
    web_map_begin(*m, s, none, 0, web_palettes_test_matte, 100, 10);
    EXPECT_EQ(m->count, 256) << run;
    s.palette_count = m->count;
    s.transparent_index = m->transparent;
  }
  s.transparency_method = transparency_none;
  web_map_begin(*m, s, none, 0, web_palettes_test_matte, 100, 10);
  EXPECT_EQ(m->count, 255) << "no transparency: the old transparent entry goes";
  EXPECT_EQ(m->transparent, -1);
}

TEST(WebPalettes, AmountZeroEqualsNoDither) {
  std::mt19937 rng(9);
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < 20; ++y) rows.push_back(random_row(rng, 37, false));
  auto m = std::make_unique<tmapstate>();
  for (int32_t choice : {palette_web_safe, palette_vga, palette_grayscale}) {
    // The reference for all three methods: with an amount of 0, noise, pattern and carried error
    // should all scale away to nothing.
    auto plain = map_picture(*m, web_palettes_test_slice(choice, 16, dither_none, transparency_none), rows, 0);
    for (int32_t method : {dither_random, dither_ordered, dither_diffusion})
      EXPECT_EQ(map_picture(*m, web_palettes_test_slice(choice, 16, method, transparency_none), rows, 0), plain)
          << choice << "/" << method;
    // At amount 100 diffusion must change the result; otherwise the equalities above would also
    // hold for a mapper that ignored the method.
    EXPECT_NE(map_picture(*m, web_palettes_test_slice(choice, 16, dither_diffusion, transparency_none), rows, 100), plain);
  }
}

// The diffusion steps written out plainly, with the first-colour-per-cell rule.
std::vector<uint8_t> diffusion_reference(const tpal& pal, int32_t n, std::vector<std::vector<uint8_t>> rows, int32_t a,
                                         int32_t image_width) {
  // One slot for each cell of 32 x 32 x 32, with -1 for not looked up yet. It lasts for the whole
  // picture, so an answer from one row also serves later rows.
  std::vector<int> cache(32768, -1);
  auto nearest = [&](int r, int g, int b) {
    int cell = (r >> 3) + (g >> 3) * 32 + (b >> 3) * 1024;
    if (cache[cell] >= 0) return cache[cell];
    int best = 0;
    // Above the largest possible squared distance, 3 x 255 x 255 = 195075, so the first entry
    // always replaces it.
    long bd = 16581376;
    for (int i = 0; i < n; ++i) {
      long d = long(r - pal[i][0]) * (r - pal[i][0]) + long(g - pal[i][1]) * (g - pal[i][1]) +
               long(b - pal[i][2]) * (b - pal[i][2]);
      // Strictly less, so a tie keeps the lower index.
      if (d < bd) bd = d, best = i;
    }
    return cache[cell] = best;
  };
  // Halves go to the even number in the default rounding mode: 150 and 250 both give 2, and 50
  // gives 0.
  auto round100 = [](int v) { return int(std::nearbyint(double(v) / 100.0)); };
  std::vector<std::vector<int>> e(3, std::vector<int>(16000, 0));
  std::vector<uint8_t> out;
  for (auto& row : rows) {
    int carry[3] = {0, 0, 0};
    int w = int(row.size() / 4);
    for (int x = 0; x < w; ++x) {
      int c[3];
      // The sum is clamped before the lookup, and the error below is taken from the clamped value,
      // so whatever went beyond 0 to 255 is not passed on.
      for (int k = 0; k < 3; ++k) c[k] = std::clamp(row[4 * x + k] + carry[k] + e[k][x], 0, 255);
      int idx = nearest(c[0], c[1], c[2]);
      for (int k = 0; k < 3; ++k) {
        int err = round100((c[k] - pal[idx][k]) * a);
        // For an error of 100: half 50, right 50 x 7 / 16 = 21, rest 50, below 50 x 5 / 16 = 15.
        // Division cuts toward zero, so an error of -100 gives the same figures negated.
        int half = err / 2, right = half * 7 / 16, rest = err - half, below = rest * 5 / 16;
        carry[k] = right;
        // The next pixel adds both this and the carry, so it receives the whole half: 29 + 21 = 50
        // in the example. The last column has no next pixel and writes nothing.
        if (x < image_width - 1) e[k][x + 1] = half - right;
        // Column 0 has no left neighbour. Its slot is set and not added to, so the error this
        // pixel has already used is not used again in the next row.
        if (x == 0)
          e[k][0] = below;
        else
          e[k][x] += below, e[k][x - 1] += below;
      }
      out.push_back(uint8_t(idx));
    }
  }
  return out;
}

TEST(WebPalettes, DiffusionMatchesThePlainSteps) {
  std::mt19937 rng(21);
  auto m = std::make_unique<tmapstate>();
  // Above 100 the error passed on is larger than the one made, so 250 puts the clamping to work.
  for (int32_t amount : {50, 100, 250}) {
    std::vector<std::vector<uint8_t>> rows;
    // Opaque rows, since the reference knows nothing of transparency.
    for (int y = 0; y < 12; ++y) rows.push_back(random_row(rng, 29, true));
    tslicerecord s = web_palettes_test_slice(palette_vga, 16, dither_diffusion, transparency_none);
    tpal pal{};
    int32_t n = web_fixed_palette(palette_vga, 16, false, pal);
    EXPECT_EQ(map_picture(*m, s, rows, amount), diffusion_reference(pal, n, rows, amount, 29)) << amount;
  }
}

TEST(WebPalettes, FirstColourOfACellDecides) {
  // Greys 0, 128, 255: 64 and 70 share cell 8 (shr 3); 64 is as near 0 as 128, 70 nearer 128.
  tslicerecord s = web_palettes_test_slice(palette_grayscale, 3, dither_none, transparency_none);
  tpal none{};
  auto m = std::make_unique<tmapstate>();
  web_map_begin(*m, s, none, 0, web_palettes_test_matte, 100, 1);
  // Half of 255 is 127.5, so the middle grey must round up to 128 for the distances below to hold.
  ASSERT_EQ(m->palette[1][0], 128);
  // 70 is 58 away from 128 and 70 away from 0. This lookup also fills cell 8 for the next one.
  EXPECT_EQ(find_palette_index(*m, 70, 70, 70), 1);
  EXPECT_EQ(find_palette_index(*m, 64, 64, 64), 1) << "the cell remembers 70's answer";
  web_map_begin(*m, s, none, 0, web_palettes_test_matte, 100, 1);
  EXPECT_EQ(find_palette_index(*m, 64, 64, 64), 0) << "a tie goes to the lower index; the cache starts empty";
}

TEST(WebPalettes, TransparencyRules) {
  // The pixel is 128, 0, 0, which is VGA entry 1; index 16 is the transparent entry after the 16
  // colours. The dither amount is 0, so an ordered or diffusion case tests the choice of
  // transparency handling and not shifted colours.
  struct tcase {
    int32_t method, transparency;
    uint8_t t;
    int32_t expected;  // -2: the palette colour nearest the matte mix
  } cases[] = {
      {dither_none, transparency_matte, 255, 16},  {dither_none, transparency_matte, 100, -2},
      {dither_none, transparency_dither, 255, 16}, {dither_none, transparency_dither, 100, 1},
      {dither_ordered, transparency_matte, 255, 1}, {dither_diffusion, transparency_dither, 255, 1},
  };
  auto m = std::make_unique<tmapstate>();
  for (const tcase& c : cases) {
    tslicerecord s = web_palettes_test_slice(palette_vga, 16, c.method, c.transparency);
    tpal none{};
    web_map_begin(*m, s, none, 0, web_palettes_test_matte, 0, 1);
    ASSERT_EQ(m->count, 17);
    uint8_t px[4] = {128, 0, 0, c.t}, idx = 0, shown[4];
    web_map_row(*m, px, 1, 0, 0, &idx, shown);
    int32_t expected = c.expected;
    // Worked out here: red is 255 - 77 = 178, green and blue 255 - 155 = 100. The nearest VGA
    // colour is the grey 128, entry 7, and not the pixel's own dark red.
    if (expected == -2) {
      // Mix of 128,0,0 with white at T 100: 255 + round(155 x -127 / 255) etc.
      int r = 255 + int(std::nearbyint(155.0 * (128 - 255) / 255)), g = 255 + int(std::nearbyint(155.0 * -255 / 255));
      // Begun again to empty the cache, so the expected index comes from a fresh search and not
      // from the answer web_map_row left in the cell.
      web_map_begin(*m, s, none, 0, web_palettes_test_matte, 0, 1);
      expected = find_palette_index(*m, r, g, g);
      EXPECT_NE(expected, 1) << "the mix is not the plain colour's entry";
    }
    EXPECT_EQ(idx, expected) << c.method << "/" << c.transparency << "/" << int(c.t);
  }
}

TEST(WebPalettes, RepeatRunsAgreeExceptRandom) {
  std::mt19937 rng(4);
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < 16; ++y) rows.push_back(random_row(rng, 40, false));
  auto m = std::make_unique<tmapstate>();
  for (int32_t method : {dither_none, dither_diffusion, dither_ordered}) {
    tslicerecord s = web_palettes_test_slice(palette_web_safe, 0, method, transparency_none);
    EXPECT_EQ(map_picture(*m, s, rows, 100), map_picture(*m, s, rows, 100)) << method;
  }
  // Seeded once so the test starts the same way each time, but not again between the two runs, so
  // the second does not repeat the first one's noise.
  random_seed = 77;
  tslicerecord s = web_palettes_test_slice(palette_grayscale, 256, dither_random, transparency_none);
  EXPECT_NE(map_picture(*m, s, rows, 100), map_picture(*m, s, rows, 100));
}
