// Hostile files for the small plug-ins' readers: every reader's file cut at every byte, sides of 0,
// -1 and 2^31 and sizes far beyond the file, each answered by a picture or a message with memory
// bounded; and the saved fuzz corpora replayed through the harnesses' check.
#include <gtest/gtest.h>

#include "formats/hostile_fixture.h"
#include "formats/small/small_fixture.h"
#include "small_checks.h"
#include "support/byte_fields.h"
#include "support/corpus_replay.h"

namespace {

// Hands the same bytes to a reader by two routes. check passes them from memory to the harness
// check, with no file involved, while read_bytes goes through the registered plug-in as a host
// would.
class SmallHostile : public SmallCase {
 protected:
  bool check(const tsmallreader& reader, const std::string& bytes) {
    return check_small_reader(reader, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // Each call overwrites the same file, so one test can try many inputs in turn. The result is 0
  // for a refusal, otherwise an image slot that the caller has to release.
  int32_t read_bytes(tplugin_registerproc registration, const std::string& bytes) {
    write_file_bytes(path("hostile"), bytes);
    return read_with(registration, "hostile");
  }
};

// The first field, 26, is the header's own length: five 4-byte fields, the four letters GPAT and
// the two bytes of the name "n". At most 4 pixels of 3 bytes follow, so 2 x 2 is a complete file,
// while 16000 x 16000 claims 256 million pixels and brings 12 bytes. The product is taken in 64
// bits because two 32-bit sides can overflow 32.
std::string pat_bytes(uint32_t width, uint32_t height) {
  return be32({26, 1, width, height, 3}) + std::string("GPATn\0", 6) + std::string(size_t(std::min<uint64_t>(uint64_t(width) * height, 4)) * 3, 'p');
}
// The two 1s before width and height are the sides of a preview, whose single pixel is "ppp". The
// six bytes at the end are two pixels, so the file is complete only up to 2 x 1.
std::string gtx_bytes(uint32_t width, uint32_t height) {
  return "GTX\x1a" + le32({1, 1, width, height}) + std::string("\x01n", 2) + "ppp" + std::string(6, 'q');
}
// Six data bytes are exactly one 24-bit row of two pixels, an even length that needs no padding,
// so 2 x 1 is complete and anything larger is short.
std::string ras_bytes(uint32_t width, uint32_t height) {
  return be32({0x59A66A95, width, height, 24, 0, 1, 0, 0}) + std::string(6, 'r');
}
// Sides are stored in 16 bits, low byte first, so 65535 is the largest that can be asked for and
// higher bits are dropped. The four bytes after the 768 are the pixels of a 2 x 2 picture, one
// byte each.
std::string scx_bytes(uint32_t width, uint32_t height) {
  std::string h = "RIX3";
  h += char(width), h += char(width >> 8), h += char(height), h += char(height >> 8);
  return h + "\xaf" + std::string(1, '\0') + std::string(768, '\x11') + std::string(4, '\x05');
}

// The files in the table have no spare byte at the end, so every shorter prefix, from empty to one
// byte missing, has to be refused by the plug-in as well as pass the check.
TEST_F(SmallHostile, EveryReaderCutAtEveryByteGivesAPictureOrAMessage) {
  std::string pcd = std::string(8192, '\x80') + std::string(36864, '\x40');
  struct tcase {
    const char* name;
    tsmallreader reader;
    std::string bytes;
  };
  const tcase cases[] = {
      {"GIMP pattern", small_pat, pat_bytes(2, 2)},
      {"gtx", small_gtx, gtx_bytes(2, 1)},
      {"Sun raster", small_ras, ras_bytes(2, 1) },
      {"WBMP", small_wbmp, std::string("\x00\x00\x0a\x02\x00\x40\xff\xc0", 8)},
      {"WBMP stream", small_wbmp_stream, std::string("\x00\x00\x0a\x02\x00\x40\xff\xc0", 8)},
      {"ColoRIX", small_scx, scx_bytes(2, 2)},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(check(c.reader, c.bytes)) << "the whole file";
    // The stream reader is given its bytes through check only. For the others the whole file must
    // read first, or the refusals of its cuts below would prove nothing.
    if (!c.reader.stream) {
      ASSERT_NE(read_bytes(c.reader.registration, c.bytes), 0) << error();
    }
    for (size_t n = 0; n < c.bytes.size(); ++n) {
      ASSERT_TRUE(check(c.reader, c.bytes.substr(0, n))) << "cut at " << n;
      if (!c.reader.stream) {
        EXPECT_EQ(read_bytes(c.reader.registration, c.bytes.substr(0, n)), 0) << "cut at " << n;
      }
    }
  }
  // A Photo CD file shorter than its first level is an empty picture; every cut of it checks too.
  EXPECT_TRUE(check(small_pcd, pcd));
  // Five lengths stand for all cuts: nothing, one byte, either side of the 8192-byte boundary
  // between the two fills, and one byte short of the end. Unlike the other formats, each must
  // still give a picture 96 wide.
  for (size_t n : {size_t(0), size_t(1), size_t(8191), size_t(8192), pcd.size() - 1}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(check(small_pcd, pcd.substr(0, n)));
    const int32_t image = read_bytes(pcd_register, pcd.substr(0, n));
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(image_table[image].width, 96);
    release_image_slot(image);
  }
}

TEST_F(SmallHostile, SidesOfZeroMinusOneAndTwoToThe31AreMessagesWithMemoryBounded) {
  struct tcase {
    const char* name;
    tsmallreader reader;
    std::string bytes;
    const char* error;
  };
  const char* limit = "Image size is limited to 16000x16000 pixels.";
  // 0xFFFFFFFF and 0x80000000 are -1 and the sign bit alone once read as signed 32-bit numbers.
  // 16000 x 16000 is exactly at the limit, so it passes the size check and fails only for want of
  // data, whereas 16001 gets the limit's message. In the WBMP rows, fd 00 is 125 x 128 = 16000 and
  // ff 7f is 127 x 128 + 127 = 16383.
  const tcase cases[] = {
      {"GIMP width 0", small_pat, pat_bytes(0, 1), "Error reading file header."},
      {"GIMP width -1", small_pat, pat_bytes(0xFFFFFFFF, 1), "Error reading file header."},
      {"GIMP width 2^31", small_pat, pat_bytes(0x80000000, 1), "Error reading file header."},
      {"GIMP 16000 x 16000 in a few bytes", small_pat, pat_bytes(16000, 16000), "Error reading from file."},
      {"GIMP beyond the limit", small_pat, pat_bytes(16001, 1), limit},
      {"gtx height 0", small_gtx, gtx_bytes(1, 0), "Error reading from file."},
      {"gtx height -1", small_gtx, gtx_bytes(1, 0xFFFFFFFF), "Error reading from file."},
      {"gtx height 2^31", small_gtx, gtx_bytes(1, 0x80000000), "Error reading from file."},
      {"gtx 16000 x 16000 in a few bytes", small_gtx, gtx_bytes(16000, 16000), "Error reading data from file."},
      {"gtx preview of 2^31 - 1 squared", small_gtx,
       "GTX\x1a" + le32({0x7FFFFFFF, 0x7FFFFFFF, 1, 1}) + std::string(1, '\0') + "abc", "Error reading from file."},
      {"Sun width 0", small_ras, ras_bytes(0, 1), "Error while reading image header."},
      {"Sun width -1", small_ras, ras_bytes(0xFFFFFFFF, 1), "Error while reading image header."},
      {"Sun width 2^31", small_ras, ras_bytes(0x80000000, 1), "Error while reading image header."},
      {"Sun 16000 x 16000 in a few bytes", small_ras, ras_bytes(16000, 16000), "Error reading image data, file is corrupted."},
      {"WBMP 16000 x 16000 in a few bytes", small_wbmp, std::string("\x00\x00\xfd\x00\xfd\x00\xff", 7),
       "Error while reading image data."},
      {"WBMP stream of 16000 x 16000 in a few bytes", small_wbmp_stream, std::string("\x00\x00\xfd\x00\xfd\x00\xff", 7),
       "Error while reading image data."},
      {"WBMP beyond the limit", small_wbmp, std::string("\x00\x00\xff\x7f\x01\xff\xff", 7), limit},
      {"ColoRIX width 0", small_scx, scx_bytes(0, 1), "Cannot open file, it is probably corrupted."},
      {"ColoRIX 16000 x 16000 in a few bytes", small_scx, scx_bytes(16000, 16000), "Error reading data from file."},
      {"ColoRIX beyond the limit", small_scx, scx_bytes(65535, 1), limit},
  };
  // Taken before the first case, so the one comparison after the loop covers all of them together.
  const int64_t before = peak_kilobytes();
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(check(c.reader, c.bytes));
    if (!c.reader.stream) {
      EXPECT_EQ(read_bytes(c.reader.registration, c.bytes), 0);
      EXPECT_EQ(error(), c.error);
      continue;
    }
    static tpluginapi probe;
    const int32_t result = small_read_bytes(c.reader, probe, dir.path, "unused",
                                            reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_LT(result, 0);
    // A failed read still names a slot, as a negative number: -3 means slot 3. The sign is removed
    // so the slot is released on either outcome.
    release_image_slot(result < 0 ? -result : result);
    EXPECT_EQ(probe.error_text.str(), c.error);
  }
  // A 16000 x 16000 picture at 4 bytes a pixel takes about 1,000,000 kilobytes, so a reader that
  // filled such a buffer before finding the data missing would break this 262,144 bound.
  EXPECT_LT(peak_kilobytes() - before, 256 * 1024) << "kilobytes taken";
}

TEST_F(SmallHostile, SavedCorporaReplayThroughTheHarnessChecks) {
  struct tcase {
    const char* folder;
    tsmallreader reader;
  };
  const tcase cases[] = {{"pat", small_pat}, {"pcd", small_pcd}, {"gtx", small_gtx}, {"ras", small_ras},
                         {"wbmp", small_wbmp}, {"wbmp_stream", small_wbmp_stream}, {"scx", small_scx}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.folder);
    const tsmallreader reader = c.reader;
    // The result must be above 0, so a replay that ran nothing does not count as a pass.
    EXPECT_GT(replay_corpus(c.folder, [&](const uint8_t* data, size_t size) { return check_small_reader(reader, data, size); }), 0);
  }
}

}  // namespace
