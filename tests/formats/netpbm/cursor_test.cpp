// Cursor files: xcursorgen's X cursors of 24 and 32 pixels read as two layers of an animation at
// zoom 6, their premultiplied pixels divided by alpha; hand-made X cursors show a skipped comment
// chunk and the refusals of damaged tables and chunks; our SDL cursors hold the two bit planes
// that SDL_CreateCursor takes.
#include <gtest/gtest.h>
#include <SDL/SDL.h>

#include "formats/netpbm/netpbm_fixture.h"
#include "os/bytes.h"
#include "support/byte_fields.h"
#include "support/sdl_video.h"

namespace {

using CursorFiles = NetpbmCase;


// One chunk of an X cursor file: an image (width x height premultiplied B, G, R, A pixels) or a
// comment.
struct tcursorchunk {
  bool image;
  uint32_t width, height;
  std::string body;  // the pixels, or the comment's text
};

// The file: header, table, then the chunks in order; each table entry points at its chunk, or at
// the position given in place (for damaged tables).
std::string cursor_file(const std::vector<tcursorchunk>& chunks, const std::vector<int64_t>& positions = {}) {
  std::string table, body;
  size_t at = 16 + 12 * chunks.size();
  for (size_t i = 0; i < chunks.size(); ++i) {
    const tcursorchunk& c = chunks[i];
    const uint32_t type = c.image ? 0xFFFD0002 : 0xFFFE0001;
    std::string chunk = c.image ? le32(36) + le32(type) + le32(c.width) + le32(1) +
                                      le32(c.width) + le32(c.height) + le32(0) +
                                      le32(0) + le32(50)
                                : le32(20) + le32(type) + le32(1) + le32(1) +
                                      le32(uint32_t(c.body.size()));
    chunk += c.body;
    const uint32_t position = i < positions.size() && positions[i] >= 0 ? uint32_t(positions[i]) : uint32_t(at);
    table += le32(type) + le32(c.image ? c.width : 1) + le32(position);
    body += chunk;
    at += chunk.size();
  }
  return "Xcur" + le32(16) + le32(0x10000) + le32(uint32_t(chunks.size())) + table + body;
}

// Premultiplied pixels of one colour.
std::string cursor_pixels(uint32_t count, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  std::string p;
  for (uint32_t i = 0; i < count; ++i) p += std::string{char(b), char(g), char(r), char(a)};
  return p;
}

TEST_F(CursorFiles, XcursorgenImagesOf24And32PixelsBecomeTwoLayersOfAnAnimation) {
  ASSERT_TRUE(have_tool("xcursorgen")) << "x11-apps is not installed";
  // A half-transparent pixel at (1, 1) of the smaller image, and opaque colours elsewhere.
  shell("convert -size 24x24 xc:'rgb(200,100,50)' -alpha set \\( -size 1x1 xc:'rgba(200,100,50,0.5)' \\) "
        "-geometry +1+1 -compose Copy -composite PNG32:{}",
        "small.png");
  shell("convert -size 32x32 gradient:'#3050ff-#ff8010' PNG32:{}", "large.png");
  write_file_bytes(path("cursor.cfg"), "24 3 4 " + path("small.png") + " 50\n32 5 6 " + path("large.png") + " 50\n");
  shell("xcursorgen {} " + quoted(path("cursor.xcur")), "cursor.cfg");
  const std::string f = read_file_bytes(path("cursor.xcur"));
  ASSERT_EQ(f.substr(0, 4), "Xcur");
  const int32_t image = read_item(xx_x_cursor, "cursor.xcur");
  ASSERT_NE(image, 0) << error();
  const timagerecord& r = image_table[image];
  ASSERT_EQ(r.layer_count, 2);
  EXPECT_EQ(r.layers[0].width, 24);
  EXPECT_EQ(r.layers[1].width, 32);
  EXPECT_EQ(r.width, 32) << "the size of the last image read";
  EXPECT_EQ(r.height, 32);
  EXPECT_TRUE(r.animation);
  EXPECT_EQ(r.zoom, 6);
  // The opaque pixels are the pictures' own; the half-transparent one is its premultiplied value
  // divided by its alpha.
  EXPECT_EQ(rgb_of(netpbm_layer_bytes(image, 2)), rgb_of(magick_rgba(path("large.png"))));
  const std::vector<uint8_t> small = netpbm_layer_bytes(image, 1);
  EXPECT_EQ(std::vector<uint8_t>(small.begin(), small.begin() + 4), (std::vector<uint8_t>{200, 100, 50, 0}));
  const uint8_t* half = &small[(24 + 1) * 4];
  EXPECT_NEAR(255 - half[3], 128, 1);
  EXPECT_NEAR(half[0], 200, 1);
  EXPECT_NEAR(half[1], 100, 1);
  EXPECT_NEAR(half[2], 50, 1);
}

TEST_F(CursorFiles, HandMadeCursorsSkipCommentsAndRefuseDamagedTables) {
  const tcursorchunk red{true, 2, 1, cursor_pixels(2, 0, 0, 255, 255)};
  const tcursorchunk half{true, 1, 1, std::string("\x20\x40\x60\x80", 4)};
  const tcursorchunk comment{false, 0, 0, "made by hand"};
  struct tcase {
    const char* name;
    std::string bytes;
    int32_t layers;  // 0: refused with the error
    const char* error;
  };
  std::string cut = cursor_file({red});
  cut.resize(cut.size() - 3);
  const tcase cases[] = {
      {"a comment between two images", cursor_file({red, comment, half}), 2, ""},
      {"an image chunk with its pixels cut short", cut, 0, "X cursor image data is incomplete, file corrupt."},
      {"two entries of one chunk", cursor_file({red, red}, {-1, 16 + 24}), 0,
       "X cursor image data is incomplete, file corrupt."},
      {"a chunk past the end", cursor_file({red}, {100000}), 0, "Failed seeking to next chunk."},
      {"a table longer than the file", "Xcur" + le32(16) + le32(0x10000) + le32(1000000), 0,
       "Failed to read table of contents."},
      {"only a comment", cursor_file({comment}), 0, "This X cursor file holds no image."},
      {"another magic", "Xcus" + cursor_file({red}).substr(4), 0, "This file is not an X cursor file."},
      {"a header cut short", std::string("Xcur\x10\x00", 6), 0, "Failed to read X cursor header, file corrupt."},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("hand.xcur"), c.bytes);
    const int32_t image = read_item(xx_x_cursor, "hand.xcur");
    if (!c.layers) {
      EXPECT_EQ(image, 0);
      EXPECT_EQ(error(), c.error);
      continue;
    }
    ASSERT_NE(image, 0) << error();
    ASSERT_EQ(image_table[image].layer_count, c.layers);
    EXPECT_EQ(netpbm_layer_bytes(image, 1), (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0}));
    // 0x60, 0x40, 0x20 at alpha 0x80: each x 255 / 128, rounded.
    EXPECT_EQ(netpbm_layer_bytes(image, 2), (std::vector<uint8_t>{191, 128, 64, 127}));
  }
  // Writing is registered but has no writer: it says so.
  const int32_t image = image_of(1, 1, {0, 0, 0, 255});
  EXPECT_FALSE(write_item(xx_x_cursor, image, "out.xcur"));
  EXPECT_EQ(error(), "X cursor files cannot be written.");
}

TEST_F(CursorFiles, SdlCursorsHoldTheDataPlaneThenTheMaskPlaneThatSdlTakes) {
  // 16 x 16: white opaque, black opaque, a transparent pixel and a grey opaque one, repeated.
  const uint8_t kinds[4][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 0}, {90, 90, 90, 255}};
  std::vector<uint8_t> rgba;
  for (int32_t i = 0; i < 256; ++i) rgba.insert(rgba.end(), kinds[i % 4], kinds[i % 4] + 4);
  const int32_t image = image_of(16, 16, rgba);
  ASSERT_TRUE(write_item(xx_sdl_cursor, image, "ours.sdl")) << error();
  const std::string f = read_file_bytes(path("ours.sdl"));
  ASSERT_EQ(f.size(), 64u);
  // Data bits 0 1 0 1 per four pixels, mask bits 1 1 0 1.
  EXPECT_EQ(f.substr(0, 32), std::string(32, '\x55'));
  EXPECT_EQ(f.substr(32), std::string(32, '\xdd'));
  ASSERT_NO_FATAL_FAILURE(start_sdl_video());
  std::vector<uint8_t> data(f.begin(), f.begin() + 32), mask(f.begin() + 32, f.end());
  SDL_Cursor* cursor = SDL_CreateCursor(data.data(), mask.data(), 16, 16, 0, 0);
  EXPECT_NE(cursor, nullptr) << SDL_GetError();
  if (cursor) SDL_FreeCursor(cursor);
  stop_sdl_video();

  // 3 x 3 pixels make 18 bits: the stream runs on from plane to plane and the last byte is padded.
  const int32_t odd = image_of(3, 3, std::vector<uint8_t>(36, 0));
  ASSERT_TRUE(write_item(xx_sdl_cursor, odd, "odd.sdl")) << error();
  EXPECT_EQ(read_file_bytes(path("odd.sdl")).size(), 3u);
  std::vector<uint8_t> black(36, 0);
  for (size_t i = 3; i < 36; i += 4) black[i] = 255;
  const int32_t dark = image_of(3, 3, black);
  ASSERT_TRUE(write_item(xx_sdl_cursor, dark, "dark.sdl")) << error();
  EXPECT_EQ(read_file_bytes(path("dark.sdl")), std::string("\xff\xff\xc0", 3));
}

}  // namespace
