// The median-cut quantiser: the single-colour and empty pictures, the wanted-count limits, the
// first split of black against white, the 8-to-5-bit cells, and on random pictures that every
// populated cell is covered by the box the map names and the colour count stays within the limit.
#include <gtest/gtest.h>

#include <random>

#include "gui/surface/colors.h"
#include "services/web/quantize.h"

namespace {

// Feeds pixels to the colour quantiser and checks the boxes, colours and cell map it produces.
// Each run goes through quantize_begin with a wanted count, quantize_add per pixel, and
// quantize_palette, which splits the populated cells into boxes and returns the index of the last
// one, not their number. The results are read from the shared tquantizestate, and quantize_end
// closes the run.
std::vector<uint8_t> quantize_test_colour(const tquantizestate& q, int32_t i) {
  return {q.quantize_colors[i][0], q.quantize_colors[i][1], q.quantize_colors[i][2]};
}

}  // namespace

TEST(Quantize, SingleColourAndEmptyPicture) {
  tquantizestate q;
  quantize_begin(q, 16);
  for (int i = 0; i < 50; ++i) quantize_add(q, 200, 10, 90);
  EXPECT_EQ(quantize_palette(q), 0);
  const tquantbox& box = q.quantize_boxes[0];
  EXPECT_EQ(box.cells, 1);
  EXPECT_EQ(box.population, 50);
  // The expected colour goes through the 5-bit scale and back, so it need not equal the input:
  // green 10 falls in cell 1, which reads back as 8.
  EXPECT_EQ(quantize_test_colour(q, 0), (std::vector<uint8_t>{scale_5to8[scale_8to5[200]], 8, scale_5to8[scale_8to5[90]]}));
  quantize_end(q);

  tquantizestate empty;
  quantize_begin(empty, 256);
  EXPECT_EQ(quantize_palette(empty), 0);
  // With no pixels, the minima stay at the top cell 31 and the one palette entry comes out white.
  EXPECT_EQ(empty.quantize_boxes[0].r_min, 31);
  EXPECT_EQ(empty.quantize_boxes[0].g_min, 31);
  EXPECT_EQ(empty.quantize_boxes[0].b_min, 31);
  EXPECT_EQ(quantize_test_colour(empty, 0), (std::vector<uint8_t>{255, 255, 255}));
  quantize_end(empty);
  EXPECT_EQ(quantize_test_colour(empty, 0), (std::vector<uint8_t>{255, 255, 255})) << "colours outlive the end";
}

TEST(Quantize, WantedCountLimits) {
  struct tcase {
    int16_t count;
    // This is the highest box index, not a number of colours: 16 allows indices 0 to 16, thus 17
    // boxes. The cap of 254 keeps 255 free, the value quantize_map holds for a cell in no box.
    int16_t wanted;
  } cases[] = {{256, 254}, {255, 254}, {254, 254}, {16, 16}, {2, 2}};
  std::mt19937 rng(5);
  for (const tcase& c : cases) {
    tquantizestate q;
    quantize_begin(q, c.count);
    EXPECT_EQ(q.quantize_wanted, c.wanted) << c.count;
    for (int i = 0; i < 40000; ++i) quantize_add(q, rng() & 255, rng() & 255, rng() & 255);
    EXPECT_EQ(quantize_palette(q), c.wanted) << "a full picture uses every split: " << c.count;
    quantize_end(q);
  }
}

TEST(Quantize, BlackAgainstWhiteSplitsAlongGreenAtPlaneZero) {
  tquantizestate q;
  quantize_begin(q, 16);
  for (int i = 0; i < 10; ++i) {
    quantize_add(q, 0, 0, 0);
    quantize_add(q, 255, 255, 255);
  }
  // Both colours differ equally on all three axes, so green wins the tie. The low side becomes the
  // new box 1 and box 0 keeps the rest. Each then holds a single cell, so splitting ends after one
  // step although 16 was wanted.
  ASSERT_EQ(quantize_palette(q), 1);
  const tquantbox& added = q.quantize_boxes[1];
  EXPECT_EQ(added.g_min, 0);
  EXPECT_EQ(added.g_max, 0);
  EXPECT_EQ(added.population, 10);
  EXPECT_EQ(q.quantize_boxes[0].g_min, 31) << "the rest shrinks to white";
  EXPECT_EQ(quantize_test_colour(q, 0), (std::vector<uint8_t>{255, 255, 255}));
  EXPECT_EQ(quantize_test_colour(q, 1), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(Quantize, EightToFiveBitCells) {
  struct tcase {
    int v, cell;
  } cases[] = {{4, 0}, {5, 1}, {128, 16}, {250, 30}, {251, 31}};
  for (const tcase& c : cases) EXPECT_EQ(scale_8to5[c.v], c.cell) << c.v;
  tquantizestate q;
  quantize_begin(q, 8);
  quantize_add(q, 0, 0, 0);
  quantize_add(q, 4, 4, 4);
  EXPECT_EQ(quantize_palette(q), 0) << "0 and 4 share cell 0";
  quantize_begin(q, 8);
  quantize_add(q, 128, 128, 128);
  quantize_palette(q);
  EXPECT_EQ(quantize_test_colour(q, 0), (std::vector<uint8_t>{132, 132, 132}));
  // A cell's index is red * 1024 + green * 32 + blue in 5-bit values, here 16912.
  EXPECT_EQ(q.quantize_map[16 * 1024 + 16 * 32 + 16], 0);
  EXPECT_EQ(q.quantize_map[0], 255) << "a cell outside every box";
  quantize_end(q);
}

TEST(Quantize, RandomPicturesCoverEveryPopulatedCell) {
  std::mt19937 rng(11);
  for (int16_t wanted : {3, 16, 100, 256}) {
    for (int round = 0; round < 3; ++round) {
      tquantizestate q;
      quantize_begin(q, wanted);
      // Clustered colours so that boxes shrink away from empty space.
      int centres = 1 + static_cast<int>(rng() % 40);
      std::vector<std::array<int, 3>> centre(centres);
      for (auto& c : centre) c = {int(rng() & 255), int(rng() & 255), int(rng() & 255)};
      std::vector<int32_t> counts(quantize_cell_count, 0);
      for (int i = 0; i < 5000; ++i) {
        const auto& c = centre[rng() % centres];
        uint8_t px[3];
        // Each channel strays from its centre by -20 to 20 and is clamped, so it stays a valid
        // byte.
        for (int k = 0; k < 3; ++k) px[k] = uint8_t(std::clamp(c[k] + int(rng() % 41) - 20, 0, 255));
        quantize_add(q, px[0], px[1], px[2]);
        // An independent tally, using the same index formula as quantize_map, records which cells
        // must be covered.
        ++counts[scale_8to5[px[0]] * 1024 + scale_8to5[px[1]] * 32 + scale_8to5[px[2]]];
      }
      int16_t last = quantize_palette(q);
      EXPECT_LE(last, q.quantize_wanted);
      EXPECT_LE(last + 1, std::min<int>(wanted + 1, 255));
      for (int32_t cell = 0; cell < quantize_cell_count; ++cell) {
        if (counts[cell] == 0) continue;
        uint8_t i = q.quantize_map[cell];
        // As last is at most 254, the mark 255 for an uncovered cell fails here too, before it is
        // used as a box index.
        ASSERT_LE(i, last) << "populated cell " << cell << " has no box";
        const tquantbox& b = q.quantize_boxes[i];
        int r = cell / 1024, g = cell / 32 % 32, bl = cell % 32;
        EXPECT_TRUE(r >= b.r_min && r <= b.r_max && g >= b.g_min && g <= b.g_max && bl >= b.b_min && bl <= b.b_max);
      }
      int64_t total = 0;
      for (int32_t i = 0; i <= last; ++i) total += q.quantize_boxes[i].population;
      EXPECT_EQ(total, 5000) << "boxes split the pixels without loss or overlap";
      quantize_end(q);
    }
  }
}
