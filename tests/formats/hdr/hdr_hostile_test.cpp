// Hostile files for the Radiance, Portable Floatmap and PPM readers: every cut of a valid file,
// huge sizes in tiny files and broken headers end with a message or a zero-filled image and leave
// no buffer behind (the fuzz harnesses' own check); and the saved fuzz corpora replayed.
#include <gtest/gtest.h>

#include "formats/hdr/hdr_fixture.h"
#include "hdr_checks.h"
#include "support/corpus_replay.h"

namespace {

// Feeds damaged and misleading bytes straight to check_hdr_reader, without the slots and files of
// the other tests. A reader is chosen by its item number, or by hdr_ppm_reader for PPM data. The
// cases ask only whether the check passes, not which message or picture came out.
class HdrHostile : public HdrTest {
 protected:
  bool check(int32_t reader, const std::string& bytes) {
    return check_hdr_reader(reader, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
};

// One run code covers the whole width in each of the four components: width 9 gives 2 2 0 9, then
// code 137 with the values 1, 41, 81 and 121. The code is a single byte above 128, so width must
// lie between 1 and 127.
std::string hostile_rle_row(int32_t width) {
  std::string row = {2, 2, char(width >> 8), char(width & 255)};
  for (int c = 0; c < 4; ++c) row += {char(128 + width), char(c * 40 + 1)};
  return row;
}

TEST_F(HdrHostile, EveryCutOfAValidFileEndsSoundly) {
  std::string radiance = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 3 +X 9\n";
  for (int y = 0; y < 3; ++y) radiance += hostile_rle_row(9);
  std::string pfm = "PF\n3 2\n1.0\n";
  // Big-endian, to agree with the positive scale in the header; 3 x 2 pixels of three samples make
  // the 18 floats.
  for (int i = 0; i < 18; ++i) pfm += be32(hdr_bits(float(i) / 3.0f));
  std::string ppm = "P6\n3 2\n255\n" + std::string(18, '\x7f');
  std::string ppm16 = "P6\n3 2\n65535\n" + std::string(36, '\x0f');
  const std::pair<int32_t, std::string> files[] = {
      {hdr_item_radiance, radiance}, {hdr_item_pfm, pfm}, {hdr_ppm_reader, ppm}, {hdr_ppm_reader, ppm16}};
  for (const auto& [reader, file] : files)
    for (size_t cut = 0; cut <= file.size(); ++cut) ASSERT_TRUE(check(reader, file.substr(0, cut))) << reader << " " << cut;
}

TEST_F(HdrHostile, HugeSizesInTinyFilesEndAtOnce) {
  // The bytes 3e 80 are 16000, so that row header agrees with its resolution line and the data
  // simply stops. 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits, and two negative
  // sides have a positive product.
  const std::pair<int32_t, std::string> files[] = {
      {hdr_item_radiance, "#?RADIANCE\n\n-Y 16000 +X 16000\n\x02\x02\x3e\x80"},
      {hdr_item_radiance, "#?RADIANCE\n\n-Y 16000 +X 16000\n\x01\x01\x01\xff\x01\x01\x01\xff\x01\x01\x01\xff"},
      {hdr_item_radiance, "#?RADIANCE\n\n-Y 2147483647 +X 2147483647\n"},
      {hdr_item_pfm, "PF\n16000 16000\n-1\n\x01\x02"},
      {hdr_item_pfm, "PF\n4294967297 1\n-1\n"},
      {hdr_item_pfm, "PF\n-16000 -16000\n-1\n"},
      {hdr_ppm_reader, "P6\n16000 16000\n255\n\x01"},
      {hdr_ppm_reader, "P5\n16000 16000\n65535\n"},
      {hdr_ppm_reader, "P6\n999999999 999999999\n255\n"},
  };
  for (const auto& [reader, file] : files) EXPECT_TRUE(check(reader, file)) << file;
}

TEST_F(HdrHostile, TheSavedCorporaReplaySoundly) {
  // The bound makes a corpus that is found empty fail instead of passing with nothing replayed.
  EXPECT_GT(replay_corpus("radiance", [](const uint8_t* d, size_t n) { return check_hdr_reader(hdr_item_radiance, d, n); }), 4);
  EXPECT_GT(replay_corpus("pfm", [](const uint8_t* d, size_t n) { return check_hdr_reader(hdr_item_pfm, d, n); }), 4);
  EXPECT_GT(replay_corpus("ppm", [](const uint8_t* d, size_t n) { return check_hdr_reader(hdr_ppm_reader, d, n); }), 4);
  EXPECT_GT(replay_corpus("exr", [](const uint8_t* d, size_t n) { return check_hdr_reader(hdr_item_exr, d, n); }), 4);
}

}  // namespace
