// The binary library readers treat their files as hostile: a file cut at any byte, or claiming
// sizes and counts it does not hold, is refused (the library skips it) and leaves the record as it
// was; nothing is allocated for what the file does not hold.
#include <gtest/gtest.h>

#include <functional>

#include "app/resources/brushes.h"
#include "app/resources/font_cache.h"
#include "app/resources/mixers.h"
#include "app/resources/patterns.h"
#include "app/resources/resource_fixture.h"
#include "app/resources/styles.h"
#include "app/resources/swatches.h"

namespace {

// A reader as the tests drive it: true when it took the file; untouched() tells whether a refused
// read left its record alone.
struct treader {
  // Used as a label in failure messages.
  const char* format;
  std::string valid;
  std::function<bool(const tlibraryfile&, bool& untouched)> read;
};

// Makes a treader's read function from a reader, a marked record and a test for the mark. The mark
// shows in the name, so a reader that fills in fields before it has checked the file is noticed.
template <class R, class F>
std::function<bool(const tlibraryfile&, bool&)> reader(F read, R marked, std::function<bool(const R&)> still_marked) {
  return [=](const tlibraryfile& file, bool& untouched) {
    // A fresh copy for each call, so what one read does to its record cannot reach the next.
    R record = marked;
    const bool took = read(file, record);
    untouched = still_marked(record);
    return took;
  };
}

tbrushrecord marked_brush() {
  tbrushrecord b;
  b.name = "marked";
  return b;
}

// The order matters: the table of damaged sizes picks its reader by index, 0 for the brush, 1
// pattern, 2 mixer, 3 swatch set and 4 style.
std::vector<treader> readers() {
  tpatternrecord pattern;
  pattern.name = "marked";
  tmixerrecord mixer;
  mixer.name = "marked";
  tswatchset swatches;
  swatches.name = "marked";
  tstylerecord style;
  style.name = "marked";
  return {
      {"animated brush", gba_file(3, 2, 2, 32, "Brush"),
       [](const tlibraryfile& file, bool& untouched) {
         // The brush is made anew in each call instead of being copied from a captured one, so
         // this reader is written out without the helper.
         tbrushrecord b = marked_brush();
         const bool took = read_animated_brush(file, b);
         // The name alone is not enough: frames or pixels left behind by a refused read count as a
         // change as well.
         untouched = b.name.view() == "marked" && b.frames.empty() && !b.pixels;
         return took;
       }},
      {"pattern", gtx_file(2, 2, 3, 3, "P!"),
       reader<tpatternrecord>(read_pattern_header, pattern,
                              [](const tpatternrecord& p) { return p.name.view() == "marked" && p.preview_pixels.empty(); })},
      {"mixer", mix_file(128, 128, "M"),
       reader<tmixerrecord>(read_mixer_header, mixer, [](const tmixerrecord& m) { return m.name.view() == "marked"; })},
      {"swatch set", gsw_file(1, 1, 3, "S"),
       reader<tswatchset>(read_swatch_set, std::move(swatches),
                          [](const tswatchset& s) { return s.name.view() == "marked" && s.entries.empty(); })},
      {"style", sty_file(1, 2, {{16, {1, 2, 3}}, {3, {}}, {7, {4, 5}}}),
       reader<tstylerecord>(read_style, std::move(style),
                            [](const tstylerecord& s) { return s.name.view() == "marked" && s.effects.empty(); })},
  };
}

bool read_bytes(const treader& r, const std::string& bytes, bool& untouched) {
  const tlibraryfile file = library_memory(bytes.data(), bytes.size());
  return r.read(file, untouched);
}

// Writes four bytes in little-endian order over those already there; the string does not grow, so
// offset + 4 must not pass its end.
void put32_at(std::string& bytes, size_t offset, uint32_t v) { put_le32(reinterpret_cast<uint8_t*>(bytes.data()) + offset, v); }

}  // namespace

TEST(BinaryReaders, AFileCutAtAnyByteIsRefusedAndLeavesTheRecord) {
  for (const treader& r : readers()) {
    bool untouched = false;
    // The uncut file must be taken first, or the refusals below would prove nothing about the cut.
    ASSERT_TRUE(read_bytes(r, r.valid, untouched)) << r.format;
    for (size_t length = 0; length < r.valid.size(); ++length) {
      // Reset before each read, so a true from the read before cannot stand in for this one.
      untouched = false;
      EXPECT_FALSE(read_bytes(r, r.valid.substr(0, length), untouched)) << r.format << " cut to " << length;
      EXPECT_TRUE(untouched) << r.format << " cut to " << length;
    }
  }
}

TEST(BinaryReaders, SizesAndCountsBeyondTheFileAreRefused) {
  const std::vector<treader> all = readers();
  // Both conditions count: a reader that refuses the file but has already changed its record fails
  // too.
  auto refused = [&](size_t which, const std::string& bytes) {
    bool untouched = false;
    const bool took = read_bytes(all[which], bytes, untouched);
    return !took && untouched;
  };
  // Each row names a reader by index, a byte offset in its valid file and the number to put there.
  // Numbers such as 0xFFFFFFFF and 0x80000000 are negative when read as signed 32-bit values: -1
  // and the smallest one.
  const struct {
    size_t reader;
    size_t offset;
    uint32_t value;
    const char* what;
  } cases[] = {
      {0, 16, 0x7FFFFFFF, "brush width"},    {0, 16, 0xFFFFFFFF, "negative brush width"},
      {0, 20, 16001, "brush height over the side limit"},
      {0, 24, 0x7FFFFFFF, "frame count"},    {0, 24, 0, "no frame"},
      {0, 24, 0x80000000, "negative frame count"},
      {1, 4, 0x7FFFFFFF, "preview width"},   {1, 8, 0xFFFFFFFF, "negative preview height"},
      {1, 12, 769, "pattern width"},         {1, 16, 0, "pattern height 0"},
      {1, 16, 0xFFFFFFFF, "negative pattern height"},
      {2, 4, 64, "mixer of 64"},             {2, 12, 1, "mixer's zero word"},
      {3, 12, 0x7FFFFFFF, "swatch entries"}, {3, 12, 0xFFFFFFFF, "negative swatch entries"},
      {3, 4, 2, "swatch version 2"},
      {4, 8, 0xFFFFFFFF, "effect count"},    {4, 12, 0x7FFFFFFF, "style preview width"},
      {4, 16, 0, "style preview height 0"},  {4, 4 + 2, 4, "style minor version 4"},
      {4, 44 + 8, 0x7FFFFFFF, "setting count"}, {4, 44 + 8, 0xFFFFFFFF, "negative setting count"},
  };
  for (const auto& c : cases) {
    // Starts from the valid file each time, so the one changed field is the sole reason for a
    // refusal.
    std::string bytes = all[c.reader].valid;
    // The style's minor version is a single byte. Four bytes written at offset 6 would reach 9 and
    // also change the effect count at offset 8, and the refusal could then come from that.
    if (c.offset == 6 && c.reader == 4) {
      bytes[6] = static_cast<char>(c.value);
    } else {
      put32_at(bytes, c.offset, c.value);
    }
    EXPECT_TRUE(refused(c.reader, bytes)) << c.what;
  }
}

TEST(BinaryReaders, FontPreviewsOutsideTheCacheFileStayNil) {
  ttempdir dir;
  // Four bytes of head and 704 of preview make a file of 708 bytes.
  std::string fnp = "\xEF\x33\x01\xF0" + std::string(704, 'x');
  write_file_bytes(dir.file("cache.fnp"), fnp);
  font_families.assign(4, tfontfamily{});
  // 4 + 704 = 708 ends exactly at the file's end, so this preview is the one that can be loaded;
  // starting at 5 it would need 709.
  font_families[0].preview_offset = 4;
  font_families[1].preview_offset = 5;           // runs one byte past the end
  // Adding 704 to this offset overflows 32 bits, so a check on the sum must not be made in that
  // width.
  font_families[2].preview_offset = 0x7FFFFFFF;  // far beyond
  font_families[3].preview_offset = -8;
  load_font_previews(dir.file("cache.fnp"));
  EXPECT_EQ(font_families[0].preview, std::vector<uint8_t>(704, 'x'));
  EXPECT_TRUE(font_families[1].preview.empty());
  EXPECT_TRUE(font_families[2].preview.empty());
  EXPECT_TRUE(font_families[3].preview.empty());
}

TEST(BinaryReaders, FontCacheCountsPromiseNothing) {
  ttempdir dir;
  // The family claims 2147483647 faces and its one face as many codes, but a single code follows.
  // Space reserved by either count would be far more than the file can fill.
  write_file_bytes(dir.file("cache.fnt"), "[Huge]\r\n2147483647\r\nRegular\r\n/f.ttf\r\n2147483647\r\n0041\r\n");
  const std::vector<tfontfamily> cache = read_font_cache(dir.file("cache.fnt"));
  // The family itself is kept under its name, and just the face that ended early is dropped.
  ASSERT_EQ(cache.size(), 1u);
  EXPECT_TRUE(cache[0].faces.empty()) << "the face's codes ran out before its count";
}
