// The chunk framing of PNG data against its length: a chunk that ends at the data's end or before
// passes, one that claims a byte more is refused, whether the data is whole in memory or passes
// in reads of any size (a header split between two reads too); the walk over memory stops at IEND.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "os/png_chunks.h"

namespace {

std::string chunks_be32(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A chunk whose header claims `claimed` bytes, followed by `present` bytes of data and CRC.
std::string framed(const char* type, uint32_t claimed, size_t present) {
  return chunks_be32(claimed) + type + std::string(present, 'x');
}

const std::string png_signature = "\x89PNG\r\n\x1a\n";

// Feeds the data in reads of `step` bytes; false once the framing refuses it.
bool fed_in_steps(const std::string& data, size_t step) {
  tpngframing framing;
  for (size_t at = 0; at < data.size(); at += step) {
    const size_t n = std::min(step, data.size() - at);
    if (!png_framing_take(framing, int64_t(at), reinterpret_cast<const uint8_t*>(data.data()) + at, int64_t(n),
                          int64_t(data.size())))
      return false;
  }
  return true;
}

}  // namespace

TEST(PngChunks, AChunkMustEndInsideTheData) {
  const std::string head = png_signature + framed("IHDR", 13, 17);
  struct tcase {
    const char* what;
    std::string data;
    bool fits;
  } cases[] = {
      {"ends at the end", head + framed("tEXt", 3, 7), true},
      {"one byte short", head + framed("tEXt", 4, 7), false},
      {"claims 2^31 - 1", head + framed("tEXt", 0x7FFFFFFF, 7), false},
      {"claims 2^32 - 1", head + framed("tEXt", 0xFFFFFFFF, 7), false},
      {"the first chunk too long", png_signature + framed("IHDR", 14, 17), false},
      {"cut inside a header", head + "\0\0", true},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(png_chunks_fit(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size()), c.fits);
    for (size_t step : {size_t{1}, size_t{3}, size_t{8}, size_t{4096}}) EXPECT_EQ(fed_in_steps(c.data, step), c.fits) << step;
  }
}

TEST(PngChunks, TheWalkOverMemoryEndsAtIend) {
  // Whatever follows IEND is not PNG data.
  const std::string data = png_signature + framed("IHDR", 13, 17) + framed("IEND", 0, 4) + chunks_be32(0x7FFFFFFF);
  EXPECT_TRUE(png_chunks_fit(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}
