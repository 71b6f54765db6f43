// The native format's stream: a document of every pixel layout with every chunk comes back field by
// field, the stored forms of layers, maps and text records have their sizes, the version rules and
// messages, cut streams, write failures naming their part, and the plug-in's registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "gv_fixture.h"
#include "support/tempdir.h"

namespace {

// The model is an index from 1 to 4 into the names in layout_name; the depth counts bytes per
// channel, so 2 means 16 bits.
struct tlayoutcase {
  int32_t model, depth;
};

// The id of the last chunk that starts before the offset.
std::string last_chunk_before(const std::vector<uint8_t>& s, size_t offset) {
  // Ids are searched one after another, not in stream order, so last_at keeps the greatest offset
  // found over all of them. The result stays empty when no id starts before the offset, as for a
  // difference inside the header.
  std::string last;
  size_t last_at = 0;
  for (const char* id : {"imgd", "exif", "seld", "html", "layd", "mask", "effc", "text", "mapd", "slcd", "note", "fend"})
    for (size_t at = chunk_at(s, id); at != std::string::npos && at < offset; at = chunk_at(s, id, at + 1))
      if (at >= last_at) last = id, last_at = at;
  return last;
}

std::string layout_name(const ::testing::TestParamInfo<tlayoutcase>& info) {
  // Index 0 is a filler because the models count from 1. The case {3, 2} becomes "Cmyk16".
  // GoogleTest needs these names unique and made of letters, digits or underscores.
  static const char* const models[] = {"", "Rgb", "Lab", "Cmyk", "Grey"};
  return std::string(models[info.param.model]) + std::to_string(info.param.depth * 8);
}

class GvRoundTrip : public GvTest, public ::testing::WithParamInterface<tlayoutcase> {};

// The document goes from the image table to bytes in memory and back into a second slot, so source
// and copy exist side by side for the comparison.
TEST_P(GvRoundTrip, EveryChunkComesBackFieldByField) {
  const int32_t image = full_document(GetParam().model, GetParam().depth);
  const std::vector<uint8_t> bytes = write(image);
  const int32_t back = read(bytes);
  // Stops here on failure, because 0 means no image and the lines below use the result as a table
  // index.
  ASSERT_NE(back, 0) << error();
  EXPECT_TRUE(api.warning_text.empty());
  expect_same_document(image, back);
  // The replacement swaps five characters for five, so the expected name keeps its length: "Light"
  // and then 58 times n.
  EXPECT_EQ(image_table[back].layers[1].name.view(), std::string(63, 'n').replace(0, 5, "Light"))
      << "a 100-character name reads back as its first 63";
  EXPECT_EQ(image_table[back].layers[1].mask_enabled, 0) << "the mask stays disabled";
  EXPECT_EQ(image_table[back].layers[1].effects[1].enabled, 0) << "the switched-off effect stays off";
  EXPECT_EQ(image_table[back].layers[1].effects[2].setting_count, 0);
  EXPECT_EQ(image_table[back].slices[0].transparent_index, 0xFFFF);
  EXPECT_EQ(image_table[back].notes[1].text, nullptr) << "an empty annotation stores nothing";
  // Written again, what was read gives the same bytes but for the list handle it dropped.
  image_table[image].slices[0].options[1].values[1] = 0;
  // Both documents are written after the source's handle was set to 0, so that handle can no
  // longer make them differ.
  const std::vector<uint8_t> again = write(back), before = write(image);
  EXPECT_EQ(again.size(), before.size());
  // The overload with two end iterators stops at the shorter stream, so a difference in length
  // cannot run past an end. It also makes the size check above necessary: a stream that is only
  // the beginning of the other would have no mismatch.
  const auto differs = std::mismatch(again.begin(), again.end(), before.begin(), before.end());
  EXPECT_TRUE(differs.first == again.end()) << "what was read is written again byte for byte; first difference at "
                                            << (differs.first - again.begin()) << " after the chunk "
                                            << last_chunk_before(before, size_t(differs.first - again.begin()));
}

INSTANTIATE_TEST_SUITE_P(Layouts, GvRoundTrip,
                         ::testing::Values(tlayoutcase{1, 1}, tlayoutcase{1, 2}, tlayoutcase{2, 1}, tlayoutcase{2, 2},
                                           tlayoutcase{3, 1}, tlayoutcase{3, 2}, tlayoutcase{4, 1},
                                           tlayoutcase{4, 2}),
                         layout_name);

using GvStream = GvTest;

// Saving here goes through a folder and file name instead of memory. An external gzip then unpacks
// the result, so the check does not rest on the program's own reader.
TEST_F(GvStream, TheFileIsOneGzipStreamThatBeginsWithTheMagic) {
  ttempdir dir;
  const int32_t image = full_document(1, 1);
  image_table[image].modified = -1;
  reset_for(image);
  api.folder = dir.path;
  api.file_name = "doc.gv";
  write_gav(&api);
  ASSERT_TRUE(api.ok) << error();
  EXPECT_EQ(image_table[image].modified, 0) << "cleared after a clean close";
  // The quotes keep a folder name with spaces together as one shell argument.
  std::FILE* gzip = popen(("gzip -dc '" + dir.file("doc.gv") + "'").c_str(), "r");
  ASSERT_NE(gzip, nullptr);
  std::vector<uint8_t> plain;
  // The character is held in an int so that a byte 0xFF is not taken for EOF.
  for (int c; (c = std::fgetc(gzip)) != EOF;) plain.push_back(uint8_t(c));
  // An exit status of 0 means gzip accepted the whole stream, its checksum included.
  EXPECT_EQ(pclose(gzip), 0);
  ASSERT_GE(plain.size(), 4u);
  // Read as a little-endian number these bytes are 0x77122074, or 1997676660 in decimal, the
  // number that names this part when its write fails.
  EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 4), (std::vector<uint8_t>{0x74, 0x20, 0x12, 0x77}));
  EXPECT_EQ(plain, write(image));

  // And the file reads back through zlib.
  const int32_t back = find_free_image();
  // A free slot is prepared and the record pointed at it before the read, since read_gav is given
  // nothing but the record.
  prepare_image_slot(back);
  reset_for(back);
  api.folder = dir.path;
  api.file_name = "doc.gv";
  read_gav(&api);
  ASSERT_TRUE(image_table[back].in_use) << error();
  expect_same_document(image, back);
}

TEST_F(GvStream, StoredFormsHaveTheirSizes) {
  // A 3 x 2 RGB layer: each row R R R G G G B B B T T T, 24 bytes in all.
  const int32_t image = create_image(3, 2, "small", 72.0f, 2, color_model_rgb);
  std::vector<uint8_t> pixels;
  // Pixel i is (10 + i, 20 + i, 30 + i, i), so each stored byte tells its channel by its tens and
  // its pixel by its units. Memory holds the four channels of a pixel together, while the stored
  // row holds each channel's run of three.
  for (uint8_t i = 0; i < 6; ++i) pixels.insert(pixels.end(), {uint8_t(10 + i), uint8_t(20 + i), uint8_t(30 + i), i});
  fill_rows(image_table[image].layers[0].pixels, pixels);
  std::vector<uint8_t> s = write(image);
  EXPECT_EQ(chunk_at(s, "imgd"), size_t(gv_header_size));
  const size_t layd = chunk_at(s, "layd");
  ASSERT_EQ(layd, size_t(gv_header_size) + 981) << "a document without extras is imgd alone before its layers";
  // The field 8 bytes into the chunk is the size of the pixel data: 3 x 2 pixels x 4 channels x 1
  // byte.
  EXPECT_EQ(get_le32(&s[layd + 8]), 24u);
  // Pixel data start 121 bytes into the chunk, and 121 + 24 gives the end at 145.
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + long(layd) + 121, s.begin() + long(layd) + 145),
            (std::vector<uint8_t>{10, 11, 12, 20, 21, 22, 30, 31, 32, 0, 1, 2, 13, 14, 15, 23, 24, 25, 33, 34, 35, 3, 4, 5}));
  // The closing chunk is its id and a little-endian size of 8, which counts the id and the size
  // field too. The explicit length 8 is needed because the literal contains zero bytes. Nothing
  // stands between the pixels and this chunk for a plain layer.
  EXPECT_EQ(std::string(s.begin() + long(layd) + 145, s.end()), std::string("fend\x08\0\0\0", 8));

  // A rectangle map of 2 points and 11 texts: 20 + 16 + 2816 bytes; a text record of 2 fonts, 10
  // characters and thumbnails of 1200 bytes: 49 + 512 + 520 + 2400 bytes.
  s = write(full_document(1, 1));
  const size_t map = chunk_at(s, "mapd");
  ASSERT_NE(map, std::string::npos);
  // Searching from map + 4 steps over the id just found. The second map must start where the first
  // ends: 2 points of 8 bytes and 11 texts of 256 bytes after the 20 fixed bytes.
  EXPECT_EQ(chunk_at(s, "mapd", map + 4), map + 20 + 16 + 2816);
  const size_t text = chunk_at(s, "text");
  ASSERT_NE(text, std::string::npos);
  // Each font entry takes 256 bytes, each character 52 and each of the two thumbnails 1200, and
  // the next layer follows at once.
  EXPECT_EQ(chunk_at(s, "layd", text), text + 49 + 512 + 520 + 2400);
  // Font entries keep bytes 200 to 207 zero: the thumbnail and face of the writing run.
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + long(text) + 49 + 200, s.begin() + long(text) + 49 + 208),
            std::vector<uint8_t>(8, 0));
}

TEST_F(GvStream, VersionsUnknownChunksAndTrailingBytes) {
  const int32_t image = full_document(1, 1);
  const std::vector<uint8_t> good = write(image);
  // Each call patches a fresh copy, with the major number at byte 8 and the minor at byte 10, so
  // no case inherits another's change.
  auto with_version = [&](uint16_t major, uint16_t minor) {
    std::vector<uint8_t> s = good;
    put_le16(&s[8], major);
    put_le16(&s[10], minor);
    return s;
  };
  int32_t back = read(with_version(1, 3));
  ASSERT_NE(back, 0) << error();
  EXPECT_EQ(api.warning_text.view(), gv_newer_minor_text);
  expect_same_document(image, back);
  EXPECT_EQ(read(with_version(2, 0)), 0);
  EXPECT_EQ(error(), gv_newer_major_text);
  // Minor 7 is above the 3 that gave a warning with major 1, yet no warning comes here: the minor
  // number counts only together with the major.
  back = read(with_version(0, 7));
  ASSERT_NE(back, 0) << "0.x reads like 1.0";
  EXPECT_TRUE(api.warning_text.empty());

  std::vector<uint8_t> s = good;
  put_le32(&s[0], 0x12345678);
  EXPECT_EQ(read(s), 0);
  EXPECT_EQ(error(), gv_unknown_format_text);

  // An unknown chunk after "imgd" stops there: nothing after it is read.
  s = good;
  const size_t layd = chunk_at(s, "layd");
  // The inserted chunk is well formed, with a size of 8 that covers just its own id and size. It
  // is therefore the id that stops the read; the reader does not use the size to skip ahead.
  s.insert(s.begin() + long(layd), {'a', 'b', 'c', 'd', 8, 0, 0, 0});
  EXPECT_EQ(read(s), 0);
  EXPECT_EQ(error(), "Unknown subdata identifier \"abcd\", cannot parse file.");

  s = good;
  for (int i = 0; i < 100; ++i) s.push_back(uint8_t(i * 7));
  back = read(s);
  ASSERT_NE(back, 0) << "bytes after fend are not read";
  expect_same_document(image, back);

  // The stored counts do not matter: 9 layers announced, 4 carried.
  s = good;
  // The layer count is a 16-bit field 412 bytes into "imgd". The reader counts the "layd" chunks
  // it meets instead of relying on it.
  put_le16(&s[gv_header_size + 412], 9);
  back = read(s);
  ASSERT_NE(back, 0);
  EXPECT_EQ(image_table[back].layer_count, 4);
}

TEST_F(GvStream, AStreamCutAnywhereIsCorruptAndOpensNothing) {
  // A 3 x 2 image keeps the stream short, which matters because the loop reads it once for every
  // byte of its length.
  const int32_t source = full_document(1, 2, 3, 2);
  const std::vector<uint8_t> good = write(source);
  // The full length is left out, as that stream is valid. Cuts on a chunk border are included, so
  // a stream that ends neatly just before "fend" is refused as well.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(good.size()));
    const std::vector<uint8_t> s(good.begin(), good.begin() + long(cut));
    ASSERT_EQ(read(s), 0);
    ASSERT_EQ(error(), gv_corrupt_text);
  }
  // Slots are numbered from 1 to image_slot_count. Only the source may be in use, which shows that
  // a failed read gives its slot back however far it got.
  for (int32_t i = 1; i <= image_slot_count; ++i) EXPECT_EQ(image_table[i].in_use != 0, i == source) << i;
}

TEST_F(GvStream, AFailedWriteNamesThePartItStoppedAt) {
  const int32_t image = full_document(1, 1);
  // A sink that refuses its k-th write; every k of the whole document in turn.
  struct tfailing {
    int32_t calls = 0, fail_at = 0;
  };
  std::set<std::string> suffixes;
  // There is no upper bound because the number of writes is not known beforehand. Once k is one
  // more than that number the sink refuses nothing, the write succeeds and the loop ends.
  for (int32_t k = 1;; ++k) {
    tfailing f{0, k};
    // The lambda captures nothing so that it can serve as a plain function pointer; its counter
    // comes in through the context pointer. Only call number k returns false.
    tgvsink sink{&f, [](void* c, const void*, int64_t) {
                   auto& s = *static_cast<tfailing*>(c);
                   return ++s.calls != s.fail_at;
                 }};
    reset_for(image);
    if (gv_write_stream(&api, sink)) break;
    const std::string text = error();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(text.rfind(gv_write_error_text, 0), 0u) << text;
    suffixes.insert(text.substr(std::string(gv_write_error_text).size()));
  }
  // The first entry is the magic number in decimal, as that part has no four-letter id. Parts
  // missing from this list would not fail the test, so a new chunk needs its own entry here.
  for (const char* part : {" (1997676660)", " (imgd)", " (profile)", " (exif)", " (exif/tagname)", " (exif/tagvalue)",
                           " (seld)", " (html)", " (layd)", " (mask)", " (effc)", " (effc/params)", " (text)",
                           " (text/fontdata)", " (text/textdata)", " (text/fontthumb 1200 bytes)", " (mapd)", " (slcd)",
                           " (slcd/optparam)", " (slcd/optvalue)", " (note)", " (note/data)", " (note/extradata)",
                           " (fend)"})
    EXPECT_TRUE(suffixes.count(part)) << part;
}

TEST_F(GvStream, ATextLayerWithoutAThumbnailIsNotSaved) {
  const int32_t image = full_document(1, 1);
  // Array indexes count from 0 and the message from 1, so layers[2] and fonts[1] are reported as
  // layer 3 and font 2.
  image_table[image].layers[2].text_record->fonts[1].thumbnail = nullptr;
  std::vector<uint8_t> out;
  reset_for(image);
  tgvsink sink{&out, memory_write};
  EXPECT_FALSE(gv_write_stream(&api, sink));
  EXPECT_EQ(error(), "Font 2 (DejaVu Serif) in layer 3 is missing font thumbnail.");
  // A thumbnail shorter than the record's size counts as missing (it could not be written whole).
  image_table[image].layers[2].text_record->fonts[1].thumbnail = image_table[image].layers[2].text_record->fonts[0].thumbnail;
  // The thumbnails hold 1200 bytes, one fewer than is now asked for. Font 1 is named this time
  // because fonts are checked in order and it is the first to fall short.
  image_table[image].layers[2].text_record->thumb_size = 1201;
  reset_for(image);
  EXPECT_FALSE(gv_write_stream(&api, sink));
  EXPECT_EQ(error(), "Font 1 (DejaVu Sans) in layer 3 is missing font thumbnail.");
}

TEST_F(GvStream, AFullDiskIsReportedAndTheImageStaysModified) {
  const int32_t image = create_image(600, 600, "noise", 72.0f, 2, color_model_rgb);
  // The layer has 600 x 600 x 4 = 1,440,000 bytes. The checks below expect a part name in
  // brackets, so the disk has to fail while a chunk is being written and not just when the file is
  // closed.
  fill_buffer(image_table[image].layers[0].pixels, 600 * 600 * 4, 9);
  image_table[image].modified = -1;
  reset_for(image);
  // On Linux every write to /dev/full fails with "no space left on device".
  api.folder = "/dev";
  api.file_name = "full";
  write_gav(&api);
  const std::string text = error();
  EXPECT_FALSE(api.ok);
  EXPECT_EQ(text.rfind(std::string(gv_write_error_text) + " (", 0), 0u) << text;
  EXPECT_EQ(text.back(), ')');
  EXPECT_EQ(image_table[image].modified, -1);
}

TEST_F(GvStream, TextsAreScrambledWithOneKeyAndBlendModesStoredAsTags) {
  // The 10 bytes span two rounds of the 5-byte key and include values outside printable ASCII.
  const std::string name = "Holiday \xFF\x01";
  const std::string scrambled = gv_scramble_text(name);
  EXPECT_EQ(scrambled.size(), name.size());
  EXPECT_NE(scrambled, name);
  EXPECT_EQ(gv_unscramble_text(scrambled), name);
  // The sixth letter, at index 5, meets the first key byte again and so matches a lone "a".
  EXPECT_EQ(gv_scramble_text("aaaaaa").substr(5, 1), gv_scramble_text("a")) << "the key starts again after 5 bytes";
  const std::vector<uint8_t> s = write(create_image(2, 2, "Holiday", 72.0f, 2, color_model_rgb));
  // The document's name is 273 bytes into "imgd", and its 7 letters end at 280.
  EXPECT_EQ(std::string(s.begin() + gv_header_size + 273, s.begin() + gv_header_size + 280), gv_scramble_text("Holiday"));

  for (int32_t code = 1; code <= 31; ++code) {
    const std::string_view tag = gv_blend_tag(code);
    // These four codes have no tag; each of the others must lead from code to tag and back to the
    // same code.
    if (code == 2 || code == 12 || code == 19 || code == 28) {
      EXPECT_TRUE(tag.empty()) << code;
      continue;
    }
    ASSERT_EQ(tag.size(), 4u) << code;
    EXPECT_EQ(gv_blend_mode(tag), code);
  }
  // The trailing space fills the tag up to its four bytes.
  EXPECT_EQ(gv_blend_tag(29), "hue ");
  // The length is given because a view made from the bare literal would end at the first zero byte
  // and be empty.
  EXPECT_EQ(gv_blend_mode(std::string_view("\0\0\0\0", 4)), 1) << "an unknown tag is Normal";
  EXPECT_EQ(gv_blend_mode("zzzz"), 1);
}

TEST_F(GvStream, ThePlugInRegistersOneFormatAndAnswersAbout) {
  int32_t count = 0;
  tpluginitem* items = nullptr;
  gv_register(&count, &items);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(items[0].kind, pk_format);
  EXPECT_EQ(items[0].name.view(), "Gavro Image");
  EXPECT_EQ(items[0].extensions.view(), "*.gv");
  EXPECT_EQ(items[0].flags, 0x5F973u);
  EXPECT_EQ(items[0].finish, nullptr);
  // The callback is a plain function pointer and cannot capture, so the title has to live in
  // static storage.
  static std::string title;
  reset_api(api);
  api.about = [](const char* t, const char*, const char*, const char*, const char*) { title = t; };
  *items[0].cell = &api;
  // The plug-in gets its record through the cell, which must be set before main is called.
  items[0].main(pcmd_about, 1);
  EXPECT_EQ(title, "Gavro Image (*.gv)");
  // A record the SDK refuses makes the plug-in do nothing but report it.
  api.version = 1000;
  items[0].main(pcmd_read, 1);
  EXPECT_FALSE(api.ok);
  *items[0].cell = nullptr;
}

}  // namespace
