// Pictures of other programs turned into the packed DIB of the clipboard import: PNG files of
// every colour type into 32-bit bottom-up DIBs, BMP files into their DIB with the parts laid out
// as the import reads them, and the refusal of broken or oversized data; and the program's own
// RGBA pictures as the PNG and BMP files it offers, which libpng and the BMP reader read back.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/resource.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "os/bytes.h"
#include "os/clipboard_image.h"
#include "os/memory.h"
#include "support/png_fixture.h"

namespace {

// The block's bytes; the block is freed.
std::string take_block(uintptr_t handle) {
  // Stays empty when the lock gives no pointer, so the tests can write a refusal as an empty
  // string.
  std::string bytes;
  if (const char* p = static_cast<const char*>(global_lock(handle))) {
    // The length comes from the block, not from a terminator, because headers and pixels are full
    // of zero bytes.
    bytes.assign(p, static_cast<size_t>(global_size(handle)));
    global_unlock(handle);
  }
  // The free comes after the copy and runs whether or not the lock gave a pointer. A handle passed
  // in here must not be used again.
  global_free(handle);
  return bytes;
}

// Unsigned, so that a byte such as 0xff reads as 255 and not as -1. The pointer lives only as long
// as the string it was taken from.
const uint8_t* u8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Blue, green, red, fourth byte of pixel (x, y from the top) of a 32-bit bottom-up DIB.
std::vector<int> dib_pixel(const std::string& dib, int x, int y) {
  int32_t w = static_cast<int32_t>(get_le32(u8(dib) + 4));
  int32_t h = static_cast<int32_t>(get_le32(u8(dib) + 8));
  // Rows are stored bottom row first, and 4-byte pixels need no row padding. In a 3 x 2 picture
  // pixel (1, 0) is in the second stored row: 40 + (1 * 3 + 1) * 4 = 56. This holds for a 40-byte
  // header without table or masks and for a positive height. Nothing is checked against the size,
  // so callers assert on the DIB first.
  size_t at = 40 + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
  const uint8_t* p = u8(dib) + at;
  return {p[0], p[1], p[2], p[3]};
}

// A refused picture gives no block to read, so refusals are mostly tested on the handle itself,
// against 0.
std::string png_dib(const std::string& png) { return take_block(png_to_dib(png.data(), png.size())); }

TEST(PngToDib, RgbaPixelsBecomeA32BitBottomUpDib) {
  const std::vector<uint8_t> rgba = {
      255, 0, 0, 255,   0, 255, 0, 128,   0, 0, 255, 0,     // top row
      10, 20, 30, 255,  200, 100, 50, 255, 1, 2, 3, 4,      // bottom row
  };
  std::string dib = png_dib(make_png_rgba(3, 2, rgba));
  ASSERT_EQ(dib.size(), 40u + 3 * 2 * 4);
  EXPECT_EQ(get_le32(u8(dib) + 0), 40u);
  EXPECT_EQ(get_le32(u8(dib) + 4), 3u);
  EXPECT_EQ(get_le32(u8(dib) + 8), 2u) << "positive height: rows bottom-up";
  EXPECT_EQ(get_le16(u8(dib) + 12), 1);
  EXPECT_EQ(get_le16(u8(dib) + 14), 32);
  EXPECT_EQ(get_le32(u8(dib) + 16), 0u);
  EXPECT_EQ(get_le32(u8(dib) + 20), 24u);
  EXPECT_EQ(get_le32(u8(dib) + 24), 2835u);
  EXPECT_EQ(get_le32(u8(dib) + 32), 0u);
  // The first stored row is the picture's bottom row.
  const std::string rows = dib.substr(40);
  // The explicit length of 24 is needed because the literal contains zero bytes. The first pixel
  // shows the reordering: 10, 20, 30, 255 in the source is stored as 1e 14 0a ff, which is 30, 20,
  // 10, 255.
  const std::string expected(
      "\x1e\x14\x0a\xff\x32\x64\xc8\xff\x03\x02\x01\x04"
      "\x00\x00\xff\xff\x00\xff\x00\x80\xff\x00\x00\x00",
      24);
  EXPECT_EQ(rows, expected);
}

TEST(PngToDib, EveryColourTypeBecomesBlueGreenRedOpacity) {
  struct tcase {
    const char* what;
    std::string png;
    std::vector<std::vector<int>> pixels;  // the top row, blue green red opacity
  };
  // Samples narrower than a byte are packed from the high bits down. 0x24 is 00 10 01 00, so the
  // 2-bit row uses palette entries 0, 2, 1 and leaves the last two bits unused. 0xA0 starts with
  // 1, 0, 1: white, black, white. Of 16-bit samples the expected result is 8 bits, 0x8080 becoming
  // 128. The grey case names 9 as its transparent shade, so only the second pixel loses its
  // opacity.
  const tcase cases[] = {
      {"palette with transparency",
       make_png_raw(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}}, {10, 20, 30, 40, 50, 60}, {255, 0}),
       {{30, 20, 10, 255}, {60, 50, 40, 0}}},
      {"2-bit palette", make_png_raw(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0x24}}, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
       {{3, 2, 1, 255}, {9, 8, 7, 255}, {6, 5, 4, 255}}},
      {"16-bit grey", make_png_raw(2, 1, PNG_COLOR_TYPE_GRAY, 16, {{0xFF, 0xFF, 0x80, 0x80}}),
       {{255, 255, 255, 255}, {128, 128, 128, 255}}},
      {"1-bit grey", make_png_raw(3, 1, PNG_COLOR_TYPE_GRAY, 1, {{0xA0}}),
       {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"grey with a transparent shade", make_png_raw(2, 1, PNG_COLOR_TYPE_GRAY, 8, {{7, 9}}, {}, {9}),
       {{7, 7, 7, 255}, {9, 9, 9, 0}}},
      {"grey and alpha", make_png_raw(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{100, 50}}), {{100, 100, 100, 50}}},
      {"RGB", make_png_raw(1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}), {{3, 2, 1, 255}}},
      {"16-bit RGBA", make_png_raw(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {{0, 0, 0xFF, 0xFF, 0x80, 0x80, 0xFF, 0xFF}}),
       {{128, 255, 0, 255}}},
  };
  for (const tcase& c : cases) {
    std::string dib = png_dib(c.png);
    // Asserted before the header is read, since a refused picture leaves an empty string with
    // nothing at offset 8.
    ASSERT_GT(dib.size(), 40u) << c.what;
    int32_t h = static_cast<int32_t>(get_le32(u8(dib) + 8));
    ASSERT_EQ(h, 1) << c.what;
    for (size_t x = 0; x < c.pixels.size(); ++x)
      EXPECT_EQ(dib_pixel(dib, static_cast<int>(x), 0), c.pixels[x]) << c.what << ", pixel " << x;
  }
}

// Seven by nine pixels are enough for each of the seven interlacing passes to hold at least one
// pixel.
TEST(PngToDib, InterlacedGivesTheSamePixels) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 7; ++x) rgba.insert(rgba.end(), {uint8_t(x * 30), uint8_t(y * 25), uint8_t(x + y), uint8_t(255 - x)});
  std::string plain = png_dib(make_png_rgba(7, 9, rgba, false));
  std::string interlaced = png_dib(make_png_rgba(7, 9, rgba, true));
  ASSERT_EQ(plain.size(), 40u + 7 * 9 * 4);
  EXPECT_EQ(interlaced, plain);
  // Pins one pixel to known numbers, because two equally wrong DIBs would also compare equal. At x
  // = 6, y = 8 red is 6 * 30 = 180, green 8 * 25 = 200, blue 6 + 8 = 14 and opacity 255 - 6 = 249.
  EXPECT_EQ(dib_pixel(plain, 6, 8), (std::vector<int>{14, 200, 180, 249}));
}

TEST(PngToDib, BrokenOrOversizedDataIsRefused) {
  std::vector<uint8_t> rgba(4 * 4 * 4, 77);
  std::string good = make_png_rgba(4, 4, rgba);
  std::string bad_crc = good;
  size_t idat = bad_crc.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // find gives the start of the four-letter chunk type, so + 4 is the first data byte and + 6 the
  // third, just behind the two-byte zlib header. The chunk's checksum is left as it was and no
  // longer matches.
  bad_crc[idat + 6] = static_cast<char>(bad_crc[idat + 6] ^ 0x55);
  std::vector<uint8_t> wide_row(16001, 0);
  std::vector<uint8_t> widest_row(16000, 0);
  struct tcase {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"not a PNG", "GIF89a and some more bytes"},
      {"only the signature", good.substr(0, 8)},
      {"cut in the pixel data", good.substr(0, good.size() - 20)},
      {"damaged pixel data", bad_crc},
      {"16001 pixels wide", make_png_raw(16001, 1, PNG_COLOR_TYPE_GRAY, 8, {wide_row})},
      {"16001 pixels high", make_png_raw(1, 16001, PNG_COLOR_TYPE_GRAY, 8,
                                          std::vector<std::vector<uint8_t>>(16001, std::vector<uint8_t>{0}))},
  };
  for (const tcase& c : cases) EXPECT_EQ(png_to_dib(c.data.data(), c.data.size()), 0u) << c.what;
  // The other side of the limit: the same kind of picture one pixel narrower must pass, so the
  // refusal above comes from the width and not from the way the file is made.
  std::string edge = png_dib(make_png_raw(16000, 1, PNG_COLOR_TYPE_GRAY, 8, {widest_row}));
  EXPECT_EQ(edge.size(), 40u + 16000 * 4) << "16000 pixels is still allowed";
  EXPECT_EQ(png_to_dib(nullptr, 100), 0u);
}

TEST(PngToDib, AChunkLongerThanTheDataIsRefusedBeforeItIsAllocated) {
  // A 1 x 1 picture whose tEXt chunk claims 2^31 - 1 bytes and ends three bytes later: libpng
  // would allocate and clear a buffer of the claimed size before it found the data missing.
  const std::string good = make_png_raw(1, 1, PNG_COLOR_TYPE_GRAY, 8, {{0}});
  // An IHDR chunk takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of checksum. Its type
  // therefore stands at 8 + 4 = 12, which the next line confirms before the header is reused.
  const std::string head = good.substr(0, 8 + 25);  // the signature and the IHDR chunk
  ASSERT_EQ(head.substr(12, 4), "IHDR");
  // Eleven bytes: the length 0x7fffffff with its high byte first, the type tEXt, then a, zero, b.
  // The last hex escape ends at the t, which is no hex digit. The count is passed because of the
  // zero byte.
  const std::string data = head + std::string("\x7f\xff\xff\xfftEXta\0b", 11);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(png_to_dib(data.data(), data.size()), 0u);
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is the peak of the process, so it can grow but not fall back after a free. Clearing
  // a buffer of the claimed size would touch about two million kilobytes, far beyond the 32768
  // allowed here.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "kilobytes";
  EXPECT_NE(png_dib(good), "") << "the sound picture still reads";
}

// ---- BMP ----

struct tbmplayout {
  // The defaults describe a 2 x 2 picture of 24 bits. A row is 2 * 3 = 6 bytes, padded to 8, so
  // matching pixels are 16 bytes long.
  uint32_t header_size = 40;
  int32_t width = 2;
  int32_t height = 2;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t colors_used = 0;
  std::string table;        // colour table bytes
  std::string masks;        // bit-field masks (inside a long header, or after a 40-byte one)
  std::string gap;          // bytes between the table and the rows
  std::string pixels;
  // Signed and wider than the file's 32-bit field, so that -1 cannot be mistaken for a real
  // offset.
  int64_t offset = -1;      // the file's pixel offset; -1: where the rows really are
};

// Writes the fields as they are given and does not check that they agree, which lets the refusal
// tests describe broken files. header_size must be at least 36, because the colour count is
// written at bytes 32 to 35.
std::string make_bmp(const tbmplayout& b) {
  std::string dib(b.header_size, '\0');
  // This pointer is good only until dib grows. All header fields are written before the masks,
  // table and gap are appended, since an append may move the string's buffer.
  uint8_t* h = reinterpret_cast<uint8_t*>(dib.data());
  put_le32(h, b.header_size);
  put_le32(h + 4, static_cast<uint32_t>(b.width));
  put_le32(h + 8, static_cast<uint32_t>(b.height));
  put_le16(h + 12, 1);
  put_le16(h + 14, b.bits);
  put_le32(h + 16, b.compression);
  put_le32(h + 20, static_cast<uint32_t>(b.pixels.size()));
  put_le32(h + 32, b.colors_used);
  // In a long header the masks overwrite the same number of bytes from 40 on, so the header keeps
  // its size. Behind a 40-byte header they are added and push the table and rows back.
  if (b.header_size > 40 && !b.masks.empty()) dib.replace(40, b.masks.size(), b.masks);
  else dib += b.masks;
  dib += b.table;
  dib += b.gap;
  // Taken while dib ends where the rows will start. With a 40-byte header, an 8-byte table and a
  // 6-byte gap this is 14 + 40 + 8 + 6 = 68.
  uint32_t offset = b.offset >= 0 ? static_cast<uint32_t>(b.offset) : static_cast<uint32_t>(14 + dib.size());
  std::string file = "BM" + std::string(12, '\0');
  uint8_t* f = reinterpret_cast<uint8_t*>(file.data());
  put_le32(f + 2, static_cast<uint32_t>(14 + dib.size() + b.pixels.size()));
  put_le32(f + 10, offset);
  return file + dib + b.pixels;
}

std::string bmp_dib(const std::string& file) { return take_block(bmp_to_dib(file.data(), file.size())); }

TEST(BmpToDib, PartsAreLaidOutAsTheImportReadsThem) {
  const std::string rows24 = std::string("\x01\x02\x03\x04\x05\x06\0\0\x07\x08\x09\x0a\x0b\x0c\0\0", 16);
  {
    SCOPED_TRACE("24 bits, nothing to move: the DIB is the file without its file header");
    tbmplayout b;
    b.pixels = rows24;
    std::string file = make_bmp(b);
    EXPECT_EQ(bmp_dib(file), file.substr(14));
  }
  {
    SCOPED_TRACE("8 bits, two colours, rows after a gap: moved behind the table");
    tbmplayout b;
    b.bits = 8;
    b.colors_used = 2;
    b.table = std::string("\x10\x20\x30\0\x40\x50\x60\0", 8);
    b.gap = "GAPGAP";
    b.pixels = std::string("\x00\x01\0\0\x01\x00\0\0", 8);
    // The file has 6 gap bytes between table and rows, but the DIB has no field that could tell
    // where its rows start. They must follow the table directly, at 40 + 2 * 4 = 48.
    std::string dib = bmp_dib(make_bmp(b));
    ASSERT_EQ(dib.size(), 40u + 8 + 8);
    EXPECT_EQ(get_le32(u8(dib) + 32), 2u);
    EXPECT_EQ(dib.substr(40, 8), b.table);
    EXPECT_EQ(dib.substr(48), b.pixels);
  }
  {
    SCOPED_TRACE("8 bits without a colour count: a table of 256 entries");
    tbmplayout b;
    b.bits = 8;
    b.width = 1;
    b.height = 1;
    b.table = std::string(256 * 4, '\x11');
    b.pixels = std::string("\x05\0\0\0", 4);
    std::string dib = bmp_dib(make_bmp(b));
    ASSERT_EQ(dib.size(), 40u + 1024 + 4);
    // The file says 0, which stands for the full table of 8-bit pixels. The converted header
    // carries the number written out.
    EXPECT_EQ(get_le32(u8(dib) + 32), 256u);
  }
  {
    SCOPED_TRACE("124-byte header with bit fields: 40-byte header, the masks, the rows");
    tbmplayout b;
    b.header_size = 124;
    b.bits = 32;
    b.compression = 3;
    b.width = 1;
    b.height = -2;  // top-down stays top-down
    b.masks = std::string("\0\0\xff\0\0\xff\0\0\xff\0\0\0", 12);
    b.pixels = "ABCDEFGH";
    // The masks sit inside the long header at byte 40. The result has a short header, so they move
    // behind it as 12 bytes and the rows begin at 52.
    std::string dib = bmp_dib(make_bmp(b));
    ASSERT_EQ(dib.size(), 40u + 12 + 8);
    EXPECT_EQ(get_le32(u8(dib)), 40u);
    EXPECT_EQ(static_cast<int32_t>(get_le32(u8(dib) + 8)), -2);
    EXPECT_EQ(get_le32(u8(dib) + 16), 3u);
    EXPECT_EQ(dib.substr(40, 12), b.masks);
    EXPECT_EQ(dib.substr(52), "ABCDEFGH");
  }
  {
    SCOPED_TRACE("40-byte header with bit fields: the masks that follow it are kept");
    tbmplayout b;
    b.bits = 16;
    b.compression = 3;
    b.width = 2;
    b.height = 1;
    b.masks = std::string("\0\xf8\0\0\xe0\x07\0\0\x1f\0\0\0", 12);
    b.pixels = "abcd";
    std::string dib = bmp_dib(make_bmp(b));
    ASSERT_EQ(dib.size(), 40u + 12 + 4);
    EXPECT_EQ(dib.substr(40, 12), b.masks);
    EXPECT_EQ(dib.substr(52), "abcd");
  }
  {
    SCOPED_TRACE("1 and 4 bits: every index spread to a byte of an 8-bit DIB with the same table");
    struct tcase {
      uint16_t bits;
      std::string row, spread;
    } cases[] = {{1, std::string("\xa0\0\0\0", 4), std::string("\x01\x00\x01\0", 4)},
                 {4, std::string("\x21\x30\0\0", 4), std::string("\x02\x01\x03\0", 4)}};
    // Indexes are packed from the high bits down: 0xa0 gives 1, 0, 1 and the bytes 0x21 0x30 give
    // 2, 1, 3. Three one-byte indexes are padded to a row of 4. The table keeps all four entries,
    // even for 1-bit pixels, which can only reach two, so the rows start at 40 + 16 = 56.
    for (const tcase& c : cases) {
      tbmplayout b;
      b.bits = c.bits;
      b.width = 3;
      b.height = 1;
      b.colors_used = 4;
      b.table = std::string(16, '\x44');
      b.pixels = c.row;
      std::string dib = bmp_dib(make_bmp(b));
      ASSERT_EQ(dib.size(), 40u + 16 + 4) << c.bits;
      EXPECT_EQ(get_le16(u8(dib) + 14), 8) << c.bits;
      EXPECT_EQ(get_le32(u8(dib) + 32), 4u) << c.bits;
      EXPECT_EQ(dib.substr(56), c.spread) << c.bits;
    }
  }
}

TEST(BmpToDib, BrokenOrOversizedFilesAreRefused) {
  tbmplayout good;
  good.pixels = std::string(16, '\x33');
  // The unchanged layout must convert, otherwise the refusals below would prove nothing about the
  // changes made to it.
  ASSERT_NE(bmp_dib(make_bmp(good)), "");
  struct tcase {
    const char* what;
    std::string file;
  };
  // Works on a copy of good, so that no case carries over the change of another.
  auto with = [&](auto change) {
    tbmplayout b = good;
    change(b);
    return make_bmp(b);
  };
  std::string not_bm = make_bmp(good);
  not_bm[0] = 'X';
  std::string core = make_bmp(good);
  // The size field is patched in a finished file, because make_bmp needs room for a longer header
  // than the 12 bytes claimed here.
  put_le32(reinterpret_cast<uint8_t*>(core.data()) + 14, 12);
  // Several cases sit at an edge. The cut row lacks only its last padding byte and is still
  // refused. INT32_MIN has no positive counterpart in 32 bits, so it cannot simply be negated to
  // count top-down rows. The 300 colours come with all 1200 table bytes, which leaves the count
  // itself as the reason. Offset 20 lies before 14 + 40 = 54, where the header ends.
  const tcase cases[] = {
      {"empty", ""},
      {"not BM", not_bm},
      {"OS/2 core header", core},
      {"rows cut short", make_bmp(good).substr(0, make_bmp(good).size() - 1)},
      {"16001 pixels wide", with([](tbmplayout& b) { b.width = 16001; })},
      {"no rows", with([](tbmplayout& b) { b.height = 0; })},
      {"16001 rows top-down", with([](tbmplayout& b) { b.height = -16001; })},
      {"most negative height", with([](tbmplayout& b) { b.height = INT32_MIN; })},
      {"run-length compression", with([](tbmplayout& b) { b.compression = 1; b.bits = 8; })},
      {"7 bits a pixel", with([](tbmplayout& b) { b.bits = 7; })},
      {"300 colours", with([](tbmplayout& b) { b.bits = 8; b.colors_used = 300; b.table = std::string(1200, 0); })},
      {"table missing", with([](tbmplayout& b) { b.bits = 8; b.colors_used = 2; b.pixels = ""; })},
      {"pixel offset inside the header", with([](tbmplayout& b) { b.offset = 20; })},
      {"pixel offset past the end", with([](tbmplayout& b) { b.offset = 0x7fffffff; })},
  };
  // Tested on the handle, since 0 is the refusal itself, while an empty string could also come
  // from a block that could not be read.
  for (const tcase& c : cases) EXPECT_EQ(bmp_to_dib(c.file.data(), c.file.size()), 0u) << c.what;
}

// ---- The program's own pictures ----

// 3 x 2 pixels, R, G, B, opacity, top row first.
const std::string own_rgba = {'\xfa', '\x0a', '\x14', '\xff', '\x1e', '\xf0', '\x28', '\x00', '\x32', '\x3c', '\xe6', '\x80',
                              '\x80', '\x80', '\x00', '\xff', '\x00', '\xff', '\xff', '\x40', '\x11', '\x22', '\x33', '\x01'};

TEST(RgbaToPng, LibpngReadsBackTheSameRgbaPixels) {
  const std::string png = rgba_to_png(own_rgba, 3, 2);
  ASSERT_FALSE(png.empty());
  png_image image{};
  // libpng's simplified reader wants the structure cleared and the version set before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, PNG_FORMAT_FLAG_ALPHA) << "stored with alpha";
  // Until here format described the stored file, so the alpha check has to come first. From here
  // on it selects the output, and PNG_IMAGE_SIZE depends on it: 3 * 2 * 4 = 24 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(pixels, own_rgba);
}

// The first bytes of the zlib stream in the file's first IDAT chunk; empty without one.
std::string first_idat_bytes(const std::string& png, size_t count) {
  // Starts behind the 8-byte signature. A chunk is its data plus 12 bytes of length, type and
  // checksum, so the condition keeps the length and type reads inside the string. A 13-byte IHDR
  // moves at from 8 to 33.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = uint32_t(u8(png)[at]) << 24 | uint32_t(u8(png)[at + 1]) << 16 |
                            uint32_t(u8(png)[at + 2]) << 8 | u8(png)[at + 3];
    if (png.compare(at + 4, 4, "IDAT") == 0) return png.substr(at + 8, count);
    // Widened before the sum, so that a length near the 32-bit maximum does not wrap around where
    // size_t is 64 bits and send the loop backwards.
    at += 12 + size_t(length);
  }
  return {};
}

TEST(RgbaToPng, ALargerPictureIsMadeAtTheFastestLevelAndReadBackUnchanged) {
  // Rows whose neighbours differ, so that every filter has work, and every opacity.
  constexpr int32_t width = 301, height = 67;
  std::string rgba(size_t(width) * height * 4, '\0');
  uint32_t seed = 3;
  // Every fourth byte is the opacity, the pixel's number modulo 256, and 301 * 67 = 20167 pixels
  // go through all 256 values. The colour bytes are six pseudo-random bits joined with i % 7 and
  // stay below 64. The fixed seed gives the same picture in every run.
  for (size_t i = 0; i < rgba.size(); ++i)
    rgba[i] = static_cast<char>(i % 4 == 3 ? i / 4 % 256 : ((seed = seed * 1103515245u + 12345u) >> 24 & 0x3f) | i % 7);
  const std::string png = rgba_to_png(rgba, width, height);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  image.format = PNG_FORMAT_RGBA;
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(pixels, rgba);
  // A zlib header's level field (the top two bits of its second byte) is 0 for the fastest
  // compression; the default level writes 2.
  const std::string zlib = first_idat_bytes(png, 2);
  // Stops the test before the second byte is read, as the helper returns less than asked for when
  // there is no IDAT chunk.
  ASSERT_EQ(zlib.size(), 2u);
  EXPECT_EQ(u8(zlib)[1] >> 6, 0) << "made at the fastest level";
}

TEST(RgbaToPng, ACancelledEncodingGivesNothing) {
  const std::string pixels(size_t(64) * 64 * 4, '\x55');
  std::atomic<bool> cancel{false};
  EXPECT_EQ(rgba_to_png(pixels, 64, 64, &cancel), rgba_to_png(pixels, 64, 64)) << "a flag not raised changes nothing";
  // Raised before the call, so the outcome does not depend on how far an encoding gets. The result
  // is the same empty string that unusable sizes give.
  cancel.store(true);
  EXPECT_EQ(rgba_to_png(pixels, 64, 64, &cancel), "");
}

TEST(RgbaToBmp, A32BitBottomUpV5FileWithAnOpacityMask) {
  const std::string bmp = rgba_to_bmp(own_rgba, 3, 2);
  ASSERT_EQ(bmp.size(), 14u + 124 + 24);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(get_le32(u8(bmp) + 2), bmp.size());
  EXPECT_EQ(get_le32(u8(bmp) + 10), 14u + 124) << "the rows follow the header";
  const uint8_t* h = u8(bmp) + 14;
  EXPECT_EQ(get_le32(h), 124u);
  EXPECT_EQ(get_le32(h + 4), 3u);
  EXPECT_EQ(get_le32(h + 8), 2u) << "positive height: rows bottom-up";
  EXPECT_EQ(get_le16(h + 14), 32);
  EXPECT_EQ(get_le32(h + 16), 3u) << "bit fields";
  // The masks apply to the pixel as a little-endian 32-bit number. Red in bits 16 to 23 is
  // therefore the third byte in the file and opacity the fourth, which matches the rows compared
  // below.
  EXPECT_EQ(get_le32(h + 40), 0x00FF0000u);
  EXPECT_EQ(get_le32(h + 44), 0x0000FF00u);
  EXPECT_EQ(get_le32(h + 48), 0x000000FFu);
  EXPECT_EQ(get_le32(h + 52), 0xFF000000u);
  EXPECT_EQ(get_le32(h + 56), 0x73524742u) << "sRGB";
  // Bottom row first, each pixel blue, green, red, opacity.
  const std::string want = {'\x00', '\x80', '\x80', '\xff', '\xff', '\xff', '\x00', '\x40', '\x33', '\x22', '\x11', '\x01',
                            '\x14', '\x0a', '\xfa', '\xff', '\x28', '\xf0', '\x1e', '\x00', '\xe6', '\x3c', '\x32', '\x80'};
  EXPECT_EQ(bmp.substr(14 + 124), want);
  // The reader of other programs' BMPs takes it whole.
  const std::string dib = take_block(bmp_to_dib(bmp.data(), bmp.size()));
  // The 124-byte header comes back as 40 bytes plus three masks of 4, so the opacity mask is not
  // carried over. The opacity bytes themselves remain in the rows, which start at 52.
  ASSERT_EQ(dib.size(), 40u + 12 + 24);
  EXPECT_EQ(dib.substr(52), want);
}

TEST(RgbaToPngAndBmp, SidesOutsideTheLimitOrPixelsOfAnotherLengthGiveNothing) {
  const struct {
    int32_t width, height;
    size_t bytes;
  } cases[] = {{3, 2, 23}, {3, 2, 25}, {0, 2, 0}, {3, -2, 24}, {16001, 1, 16001 * 4}};
  // A 3 x 2 picture needs 24 bytes, so 23 and 25 fail by length alone. The cases with 0 rows of
  // pixels to hold and with 16001 pixels have the length that fits their sides, so there the side
  // must be the reason.
  for (const auto& c : cases) {
    const std::string pixels(c.bytes, '\x7f');
    EXPECT_EQ(rgba_to_png(pixels, c.width, c.height), "") << c.width << "x" << c.height << " " << c.bytes;
    EXPECT_EQ(rgba_to_bmp(pixels, c.width, c.height), "") << c.width << "x" << c.height << " " << c.bytes;
  }
}

}  // namespace
