// Hostile files for the netpbm/X readers: every reader's file cut at every byte, sides and counts
// far beyond what the file holds, absurd characters per pixel and colour counts, and gzip bombs,
// each answered by a sound picture or a message with memory bounded; and the saved fuzz corpora
// replayed through the harnesses' check.
#include <gtest/gtest.h>

#include "formats/hostile_fixture.h"
#include "formats/netpbm/netpbm_fixture.h"
#include "netpbm_checks.h"
#include "os/bytes.h"
#include "support/corpus_replay.h"

namespace {

// Feeds damaged bytes to the readers along two routes and judges what comes back. One route,
// check, hands the bytes from memory to check_netpbm_reader, which also judges the saved corpora
// in the last test. The other, read_bytes, writes them to a file and reads it through the
// plug-in's item, which yields an image number, 0 for a refusal, and a message. The tests of huge
// counts and of gzip bombs note the peak memory before their loop and bound its growth after it,
// so one budget covers their cases together.
class NetpbmHostile : public NetpbmCase {
 protected:
  bool check(int32_t k, const std::string& bytes) {
    return check_netpbm_reader(k, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // Calls without a name overwrite the same file. That name has no extension, so the gzip'd pixmap
  // of the first test reads only if its compression is recognised from the bytes.
  int32_t read_bytes(int32_t k, const std::string& bytes, const std::string& name = "hostile") {
    write_file_bytes(path(name), bytes);
    return read_item(k, name);
  }
};

TEST_F(NetpbmHostile, EveryReaderCutAtEveryByteGivesAPictureOrAMessage) {
  ASSERT_TRUE(have_tool("xcursorgen"));
  shell("convert -size 5x3 gradient:red-blue -depth 8 ppm:- > {}", "a.ppm");
  shell("convert {} -depth 8 pgm:- | pamdepth 1000 > " + quoted(path("deep.pgm")), "a.ppm");
  shell("convert {} -depth 8 pgm:- | pgmtopbm > " + quoted(path("a.pbm")), "a.ppm");
  shell("convert {} -depth 8 pgm:- | pgmtopbm -plain > " + quoted(path("plain.pbm")), "a.ppm");
  shell("ppmtoxpm -hexonly {} > " + quoted(path("a.xpm")), "a.ppm");
  shell("gzip -c {} > " + quoted(path("a.xpm.gz")), "a.xpm");
  shell("convert -size 4x4 xc:'rgba(10,20,30,0.5)' PNG32:{}", "c.png");
  write_file_bytes(path("c.cfg"), "4 0 0 " + path("c.png") + "\n");
  shell("xcursorgen {} " + quoted(path("a.xcur")), "c.cfg");
  std::string xwd(100, '\0');
  // The last five fields stay 0. In the order that xwd_header of the window dump tests uses: a
  // header of 100 bytes, version 7, format 2, 3 x 2 pixels of 32 bits, 12 bytes per line and one
  // colour entry.
  const uint32_t fields[25] = {100, 7, 2, 24, 3, 2, 0, 0, 32, 0, 32, 32, 12, 4, 0, 0, 0, 8, 0, 1};
  for (int32_t i = 0; i < 25; ++i) put_be32(reinterpret_cast<uint8_t*>(&xwd[size_t(4 * i)]), fields[i]);
  // One colour entry of 12 bytes, then 2 rows of 12: 136 bytes with none to spare, so losing even
  // the last one must end in a refusal.
  xwd += std::string(12, 'e') + std::string(24, '\x7f');
  struct tcase {
    const char* name;
    int32_t item;
    std::string bytes;
  };
  const tcase cases[] = {
      {"P6", xx_portable_pixmap, read_file_bytes(path("a.ppm"))},
      {"16-bit P5", xx_portable_graymap, read_file_bytes(path("deep.pgm"))},
      {"P4", xx_portable_bitmap, read_file_bytes(path("a.pbm"))},
      {"P1", xx_portable_bitmap, read_file_bytes(path("plain.pbm"))},
      {"XPM", xx_x_pixmap, read_file_bytes(path("a.xpm"))},
      {"XPM gzip'd", xx_x_pixmap, read_file_bytes(path("a.xpm.gz"))},
      {"XWD", xx_x_window_dump, xwd},
      {"X cursor", xx_x_cursor, read_file_bytes(path("a.xcur"))},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 8u);
    EXPECT_TRUE(check(c.item, c.bytes)) << "the whole file";
    // The whole file must give a picture first, or the refusals of its cut copies would prove
    // nothing.
    ASSERT_NE(read_bytes(c.item, c.bytes), 0) << error();
    for (size_t n = 0; n < c.bytes.size(); ++n) {
      // The check passes for a refusal as well as for a picture, so it holds at each cut, also for
      // the bitmaps and pixmaps that the stricter test below leaves out.
      ASSERT_TRUE(check(c.item, c.bytes.substr(0, n))) << "cut at " << n;
      // Cut anywhere, a binary file gives no picture (a pixmap's text may end early by itself).
      if (c.item != xx_portable_bitmap && c.item != xx_x_pixmap) {
        EXPECT_EQ(read_bytes(c.item, c.bytes.substr(0, n)), 0) << "cut at " << n;
      }
    }
  }
}

TEST_F(NetpbmHostile, HugeSidesAndAbsurdCountsAreMessagesWithMemoryBounded) {
  const std::string xpm = "/* XPM */\nstatic char *t[] = {\n";
  // The pieces contain zero bytes, so each is built with its length; from the bare literal the
  // string would stop at the first zero. They add up to 64 bytes.
  std::string xcur = "Xcur" + std::string("\x10\0\0\0\0\0\1\0\1\0\0\0", 12);
  xcur += std::string("\x02\0\xfd\xff\x80\x3e\0\0\x1c\0\0\0", 12);
  xcur += std::string("\x24\0\0\0\x02\0\xfd\xff\x80\x3e\0\0\x01\0\0\0\x80\x3e\0\0\x80\x3e\0\0", 24) + std::string(12, '\0');
  struct tcase {
    const char* name;
    int32_t item;
    std::string bytes;
    const char* error;
  };
  const tcase cases[] = {
      {"a pixmap of 16000 x 16000 in a few bytes", xx_portable_pixmap, "P6\n16000 16000\n65535\n\x01\x02",
       "Error while reading binary data from file."},
      {"a pixmap beyond the side limit", xx_portable_pixmap, "P6\n16001 2\n255\n", "Image size is limited to 16000x16000 pixels."},
      {"sides with twenty digits", xx_portable_graymap, "P5\n99999999999999999999 1\n255\n",
       "Error while trying to open file and read header."},
      {"a bitmap of 16000 x 16000 in a few bytes", xx_portable_bitmap, "P4\n16000 16000\n\xff",
       "Error while reading binary data from file."},
      {"an X pixmap of 16000 x 16000 without rows", xx_x_pixmap, xpm + "\"16000 16000 1 1\",\n\"a c red\",\n",
       "File probably truncated, not all rows decoded."},
      {"a billion colours", xx_x_pixmap, xpm + "\"1 1 1000000000 1\",\n\"a c red\",\n\"a\"\n};\n",
       "Error while parsing file format (stage 2)."},
      {"a billion characters per pixel", xx_x_pixmap, xpm + "\"1 1 1 999999999\",\n\"a c red\",\n\"a\"\n};\n",
       "Error while parsing file format (stage 2)."},
      // The largest count of 32 bits: the colour line's length test adds one to it.
      {"2147483647 characters per pixel", xx_x_pixmap, "/* XPM */\n\"8 2 2 2147483647\n\"",
       "Error while parsing file format (stage 2)."},
      {"a window dump of 16000 x 16000 in a header", xx_x_window_dump,
       [] {
         std::string h(100, '\0');
         // 16000 pixels of 32 bits make the 64000 bytes per line, so the header agrees with itself
         // and the refusal is owed to the data: 16000 lines need 1,024,000,000 bytes and none
         // follow.
         const uint32_t f[25] = {100, 7, 2, 24, 16000, 16000, 0, 0, 32, 0, 32, 32, 64000};
         for (int32_t i = 0; i < 25; ++i) put_be32(reinterpret_cast<uint8_t*>(&h[size_t(4 * i)]), f[i]);
         return h;
       }(),
       "Unexpected end of file, file corrupt."},
      {"a cursor image of 16000 x 16000 in a few bytes", xx_x_cursor, xcur,
       "X cursor image data is incomplete, file corrupt."},
  };
  // A peak does not fall again, so the difference after the loop also shows memory that a reader
  // took and gave back.
  const int64_t before = peak_kilobytes();
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_bytes(c.item, c.bytes), 0);
    EXPECT_EQ(error(), c.error);
    EXPECT_TRUE(check(c.item, c.bytes));
  }
  // At 4 bytes per pixel a picture of 16000 x 16000 takes nearly four times this limit of 256 MiB,
  // so filling a buffer of the claimed size before the data is found to be there fails here.
  EXPECT_LT(peak_kilobytes() - before, 256 * 1024) << "kilobytes taken";
}

TEST_F(NetpbmHostile, GzipBombsEndInAMessageWithMemoryBounded) {
  struct tcase {
    const char* name;
    int32_t item;
    std::string command;  // its output, gzip'd, is the file
    const char* error;
  };
  // The third case promises 99999999 colours, but 30000000 bytes of 11-byte lines hold only about
  // 2.7 million.
  const tcase cases[] = {
      {"an endless first line", xx_x_pixmap, "head -c 300000000 /dev/zero", "Error while parsing file format (stage 0)."},
      {"endless empty lines", xx_x_pixmap, "head -c 30000000 /dev/zero | tr '\\0' '\\n'",
       "Error while parsing file format (stage 0)."},
      {"endless colour lines", xx_x_pixmap,
       "(printf '/* XPM */\\n\"1 1 99999999 1\",\\n'; yes '\"a c red\",' | head -c 30000000)",
       "Error while parsing file format (stage 2)."},
      {"an endless comment in a header", xx_portable_pixmap,
       "(printf 'P6\\n1 1\\n#'; head -c 300000000 /dev/zero)", "Error while trying to open file and read header."},
  };
  const int64_t before = peak_kilobytes();
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    shell(c.command + " | gzip -9 > {}", "bomb.gz");
    // The file itself stays small, so the load comes from inflating it.
    EXPECT_LT(read_file_bytes(path("bomb.gz")).size(), 2000000u);
    EXPECT_EQ(read_item(c.item, "bomb.gz"), 0);
    EXPECT_EQ(error(), c.error);
  }
  // The streams of 300 MB are over four times this limit of 64 MiB, so gathering such a line or
  // comment whole before giving up fails here.
  EXPECT_LT(peak_kilobytes() - before, 64 * 1024) << "kilobytes taken";
}

TEST(NetpbmFuzzCorpus, EveryReadersSavedInputsPassTheirCheck) {
  const std::pair<const char*, int32_t> readers[] = {
      {"pbm", xx_portable_bitmap}, {"pnm", xx_portable_pixmap}, {"xpm", xx_x_pixmap},
      {"xwd", xx_x_window_dump},   {"xcursor", xx_x_cursor}};
  for (const auto& [folder, item] : readers) {
    // A static variable can be used in the lambda without a capture, so the lambda still converts
    // to a plain function pointer.
    static int32_t current;
    current = item;
    EXPECT_GT(replay_corpus(folder, [](const uint8_t* d, size_t n) { return check_netpbm_reader(current, d, n); }), 4)
        << folder;
  }
}

}  // namespace
