// Hostile PNG files: cut at every byte, sides beyond the limit, chunk lengths of 2^32 - 1 or longer
// than the file and a profile that inflates without end give a message and no image (or an image
// without the profile), leave no buffer behind and cost little memory.
#include <gtest/gtest.h>
#include <zlib.h>

#include "formats/hostile_fixture.h"
#include "formats/png/png_format.h"
#include "support/byte_fields.h"
#include "support/png_fixture.h"

namespace {

std::string chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  return be32(uint32_t(data.size())) + body +
         be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}
std::string ihdr(uint32_t width, uint32_t height, int depth, int type, int interlace = 0) {
  return chunk("IHDR", be32(width) + be32(height) + std::string{char(depth), char(type), 0, 0, char(interlace)});
}
const std::string signature = "\x89PNG\r\n\x1a\n";
std::string deflated(const std::string& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
  out.resize(size);
  return out;
}

using PngHostile = HostileCase<png_register, false>;

TEST_F(PngHostile, FilesCutAtEveryByteGiveAMessageAndNoImage) {
  std::vector<uint8_t> rgba(9 * 5 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 13);
  for (bool interlaced : {false, true}) {
    const std::string whole = make_png_rgba(9, 5, rgba, interlaced);
    ASSERT_TRUE(check(whole));
    const int32_t image = read_bytes(whole);
    ASSERT_NE(image, 0) << error();
    release_image_slot(image);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut) + (interlaced ? ", interlaced" : ""));
      EXPECT_EQ(read_bytes(whole.substr(0, cut)), 0);
      EXPECT_FALSE(error().empty());
      EXPECT_TRUE(check(whole.substr(0, cut)));
    }
  }
}

TEST_F(PngHostile, SidesBeyondTheLimitAreRefusedBeforeAnythingIsMade) {
  for (const auto& [width, height] : std::vector<std::pair<uint32_t, uint32_t>>{{65535, 1}, {1, 16001}, {16001, 16001}}) {
    const std::string file = signature + ihdr(width, height, 8, 6) + chunk("IDAT", deflated(std::string(5, '\0'))) +
                             chunk("IEND", "");
    EXPECT_EQ(read_bytes(file), 0);
    EXPECT_EQ(error(), sdk_size_limit_text) << width << " x " << height;
    EXPECT_TRUE(check(file));
  }
  // Zero sides are libpng's own refusal.
  EXPECT_EQ(read_bytes(signature + ihdr(0, 5, 8, 2) + chunk("IEND", "")), 0);
  EXPECT_FALSE(error().empty());
}

TEST_F(PngHostile, AHugePictureWithoutDataCostsLittle) {
  // 16000 x 16000 passes the size check, then the data ends at once.
  const int64_t before = peak_kilobytes();
  for (int interlace : {0, 1}) {
    const std::string file = signature + ihdr(16000, 16000, 16, 6, interlace) +
                             chunk("IDAT", deflated(std::string(100, '\0'))) + chunk("IEND", "");
    EXPECT_EQ(read_bytes(file), 0);
    EXPECT_FALSE(error().empty());
    EXPECT_TRUE(check(file));
  }
  EXPECT_LT(peak_kilobytes() - before, 64 * 1024) << "kilobytes";
}

TEST_F(PngHostile, CountsOfTwoToTheThirtyTwoMinusOneAreRefused) {
  const std::string head = signature + ihdr(4, 4, 8, 0);
  const std::string files[] = {
      head + be32(0xFFFFFFFF) + "IDAT" + std::string(64, 'x'),
      head + be32(0xFFFFFFFF) + "tEXt" + std::string(64, 'x'),
      signature + be32(0xFFFFFFFF) + "IHDR" + std::string(64, 'x'),
  };
  for (const std::string& file : files) {
    EXPECT_EQ(read_bytes(file), 0);
    EXPECT_FALSE(error().empty());
    EXPECT_TRUE(check(file));
  }
}

TEST_F(PngHostile, AChunkLongerThanTheRestOfTheFileIsRefusedBeforeItIsAllocated) {
  // A 1 x 1 picture whose next chunk claims 2^31 - 1 bytes and ends three bytes later: libpng
  // would allocate and clear a buffer of the claimed size for each of these before reading it.
  const std::string head = signature + ihdr(1, 1, 8, 2);
  const std::string body = std::string("a\0b", 3);
  const int64_t before = peak_kilobytes();
  for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "pCAL", "sCAL", "iCCP", "PLTE", "tRNS", "vpAg"}) {
    SCOPED_TRACE(type);
    const std::string file = head + be32(0x7FFFFFFF) + type + body;
    EXPECT_EQ(read_bytes(file), 0);
    EXPECT_EQ(error(), png_cut_text);
    EXPECT_TRUE(check(file));
  }
  // Also after the pixels, where libpng reads the rest of the file.
  const std::string after = head + chunk("IDAT", deflated(std::string(4, '\0'))) + be32(0x7FFFFFFF) + "tEXt" + body;
  EXPECT_EQ(read_bytes(after), 0);
  EXPECT_EQ(error(), png_cut_text);
  EXPECT_LT(peak_kilobytes() - before, 32 * 1024) << "kilobytes";
  // A chunk that ends exactly at the file's end is whole.
  const std::string whole = head + chunk("tEXt", std::string("a\0b", 3)) + chunk("IDAT", deflated(std::string(4, '\0'))) +
                            chunk("IEND", "");
  const int32_t image = read_bytes(whole);
  ASSERT_NE(image, 0) << error();
  release_image_slot(image);
}

TEST_F(PngHostile, AnInflatingProfileIsLeftOutWithinTheCap) {
  // An iCCP chunk whose profile claims 200 MB and inflates to that many zeros from about 200 KB.
  std::string header = make_icc_profile(132, "GRAY");
  header[0] = char(0x0B), header[1] = char(0xEB), header[2] = char(0xC2), header[3] = 0;  // 200000000
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 9), Z_OK);
  std::string compressed;
  const std::string zeros(1 << 20, '\0');
  std::string out(1 << 16, '\0');
  auto pump = [&](const std::string& in, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = uInt(out.size());
      deflate(&z, flush);
      compressed.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  pump(header, Z_NO_FLUSH);
  for (int i = 0; i < 200; ++i) pump(zeros, Z_NO_FLUSH);
  pump("", Z_FINISH);
  deflateEnd(&z);
  const std::string file = signature + ihdr(2, 2, 8, 0) + chunk("iCCP", std::string("bomb\0\0", 6) + compressed) +
                           chunk("IDAT", deflated(std::string("\0\1\2\0\3\4", 6))) + chunk("IEND", "");
  const int64_t before = peak_kilobytes();
  const int32_t image = read_bytes(file);
  EXPECT_LT(peak_kilobytes() - before, 32 * 1024) << "kilobytes";
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(image_table[image].embedded_profile_size, 0);
  EXPECT_EQ(image_table[image].embedded_profile, nullptr);
  EXPECT_EQ(layer_bytes(image), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
  EXPECT_TRUE(check(file));
}

TEST_F(PngHostile, ACorruptStreamIsAMessage) {
  const std::string files[] = {
      signature + ihdr(4, 1, 8, 0) + chunk("IDAT", "not zlib at all") + chunk("IEND", ""),
      signature + ihdr(4, 1, 8, 3) + chunk("IDAT", deflated(std::string(5, '\0'))) + chunk("IEND", ""),  // no PLTE
      signature + ihdr(4, 1, 8, 0) + chunk("IDAT", deflated(std::string(5, '\7'))) + chunk("IEND", ""),  // filter 7
      "GIF89a" + std::string(40, '\0'),
  };
  for (const std::string& file : files) {
    EXPECT_EQ(read_bytes(file), 0);
    EXPECT_FALSE(error().empty());
    EXPECT_TRUE(check(file));
  }
}

}  // namespace
