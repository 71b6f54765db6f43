// Hostile Photoshop files: cut at every byte (so at every section edge), counts of 0xFFFF and
// 2^32 - 1, huge rectangles and PackBits runs past the row all end in a sound image or a message,
// with no buffer left behind and small peak memory (the fuzz harness's check, psd_checks.h).
#include <gtest/gtest.h>

#include "formats/hostile_fixture.h"
#include "formats/psd/psd_fixture.h"
#include "psd_checks.h"

namespace {

using PsdHostile = PsdCase<false>;

TEST_F(PsdHostile, FilesCutAtEveryByteEndSoundlyOrSayWhy) {
  for (const char* name : {"effects", "mask_outside", "groups", "slices", "hue"}) {
    const std::string bytes = read_file_bytes(path(made(name)));
    ASSERT_GT(bytes.size(), 100u) << name;
    int32_t failures = 0;
    for (size_t cut = 0; cut <= bytes.size(); ++cut)
      failures += !check_psd_reader(reinterpret_cast<const uint8_t*>(bytes.data()), cut);
    EXPECT_EQ(failures, 0) << name;
  }
}

TEST_F(PsdHostile, CountsAndRectanglesPastTheirSectionsAreRefusedOrBounded) {
  const int64_t peak_before = peak_kilobytes();
  struct tcase {
    const char* file;
    const char* error;  // empty: the file opens
  } const cases[] = {
      {"count_ffff", ""},  // a count of -1 is one record
      {"count_many", psd_record_text},
      {"slices_many", psd_resources_text},
      {"effects_many", ""},
      {"rle_past_row", ""},
      {"huge_rect", "Cannot continue, layer 1 has dimensions 4000000000x4000000000"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = read_file_bytes(path(made(c.file)));
    EXPECT_TRUE(check_psd_reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const int32_t image = read(c.file + std::string(".psd"));
    EXPECT_EQ(error(), c.error);
    if (!*c.error) {
      ASSERT_NE(image, 0);
    }
    if (std::string(c.file) == "effects_many") {
      EXPECT_EQ(layer(image, 1).effect_count, 1);
    }
    if (std::string(c.file) == "rle_past_row") {
      const std::vector<uint8_t> red = channel(pixels_of(image, 1), 4, 0);
      EXPECT_EQ(red, std::vector<uint8_t>(16, 7)) << "runs are cut at the row's end";
    }
  }
  EXPECT_LT(peak_kilobytes() - peak_before, 64 * 1024) << "kilobytes";
}

}  // namespace
