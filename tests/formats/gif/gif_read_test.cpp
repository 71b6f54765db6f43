// Reading GIF files: ImageMagick's still pictures, their interlaced twins and animations (frames
// disposed of "none", partial, with a transparent index) read as ImageMagick coalesces them, frame
// by frame; hand-made files show the graphic control extension's reach, the global table's use, the
// slice the reader leaves and the refusals.
#include <gtest/gtest.h>

#include <utility>

#include "formats/gif/gif_fixture.h"
#include "formats/palette_formats_fixture.h"

namespace {

using GifRead = CodecCase<gif_register, true>;

TEST_F(GifRead, StillPicturesAndTheirInterlacedTwinsReadAsImageMagickReadsThem) {
  const std::string plain = path("plain.gif"), twin = path("twin.gif");
  run_command("convert -size 37x23 gradient:'#ff2000-#0030f0' -colors 60 " + quoted(plain));
  run_command("convert " + quoted(plain) + " -interlace GIF " + quoted(twin));
  ASSERT_NE(read_file_bytes(plain), read_file_bytes(twin));
  const int32_t a = read("plain.gif");
  ASSERT_NE(a, 0) << error();
  const int32_t b = read("twin.gif");
  ASSERT_NE(b, 0) << error();
  EXPECT_EQ(layer_rgba(a), magick_rgba(plain));
  EXPECT_EQ(layer_rgba(b), layer_rgba(a));
  const timagerecord& r = image_table[a];
  EXPECT_EQ(r.layer_count, 1);
  EXPECT_FALSE(r.animation);
  ASSERT_EQ(r.slice_count, 1);
  EXPECT_EQ(r.slices[0].palette_choice, 9);
  EXPECT_EQ(r.slices[0].x2, 36);
  EXPECT_EQ(r.slices[0].y2, 22);
  EXPECT_EQ(r.slices[0].transparent_index, 0xFFFF);
  const std::string f = read_file_bytes(plain);
  EXPECT_EQ(r.slices[0].palette_count, 2 << (f[10] & 7)) << "the global table's entries";
}

TEST_F(GifRead, AnimationsReadAsImageMagickCoalescesThem) {
  const std::string file = path("anim.gif");
  run_command("convert -dispose none -delay 10 -size 20x16 gradient:'#3366ff-#ffcc00' "
              "\\( -size 8x6 xc:'#ff0000' -repage +3+4 \\) "
              "\\( -size 12x10 xc:none -fill '#00ff00' -draw 'rectangle 0,0 5,9' -repage +7+5 \\) "
              "\\( -size 4x4 xc:'#0000ff' -repage +16+12 \\) -loop 0 " + quoted(file));
  const std::vector<uint8_t> frames = bytes_of(
      run_command("convert " + quoted(file) + " -coalesce -depth 8 rgba:- 2>/dev/null").out);
  ASSERT_EQ(frames.size(), size_t(4 * 20 * 16 * 4));
  const int32_t image = read("anim.gif");
  ASSERT_NE(image, 0) << error();
  const timagerecord& r = image_table[image];
  ASSERT_EQ(r.layer_count, 4);
  EXPECT_TRUE(r.animation);
  EXPECT_EQ(r.current_layer, 1);
  for (int32_t f = 0; f < 4; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    const std::vector<uint8_t> want(frames.begin() + f * 1280, frames.begin() + (f + 1) * 1280);
    EXPECT_EQ(visible(layer_rgba(image, f + 1)), visible(want));
  }
}

TEST_F(GifRead, AControlExtensionReachesTheNextImageOnly) {
  // Global: red, green. Image 1 (local table: blue, white) with index 0 transparent; image 2 without
  // an extension and without a local table.
  const std::string file = gif_screen(2, 1, {255, 0, 0, 0, 255, 0}) + gif_control(true, 0) +
                           gif_image(0, 0, 2, 1, {0, 1}, {0, 0, 255, 255, 255, 255}) + gif_image(0, 0, 2, 1, {0, 0}) +
                           ";";
  write_file_bytes(path("control.gif"), file);
  const int32_t image = read("control.gif");
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(visible(layer_rgba(image, 1)), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 255}));
  EXPECT_EQ(layer_rgba(image, 2), (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255}));
  EXPECT_EQ(image_table[image].slices[0].transparent_index, 0xFFFF) << "the last image has no transparency";
}

TEST_F(GifRead, PartsOutsideTheScreenAreDroppedAndTheEndOfTheFileEndsTheReading) {
  const std::string screen = gif_screen(3, 2, {10, 20, 30, 40, 50, 60, 70, 80, 90});
  // An image of 3 x 3 at 2, 1: one pixel of it lies on the screen.
  const std::string partial = gif_image(2, 1, 3, 3, {1, 2, 2, 2, 2, 2, 2, 2, 2});
  struct tcase {
    const char* name;
    std::string bytes;
    int32_t layers;
  };
  const tcase cases[] = {
      {"with its trailer", screen + partial + ";", 1},
      {"without a trailer", screen + partial, 1},
      {"ending inside an extension", screen + partial + std::string("!\xFE\x05" "ab", 5), 1},
      {"ending between two images", screen + partial + gif_control(false, 0), 1},
      {"a GIF87a", "GIF87a" + screen.substr(6) + partial + ";", 1},
      {"two frames", screen + partial + partial + ";", 2},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("part.gif"), c.bytes);
    const int32_t image = read("part.gif");
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(image_table[image].layer_count, c.layers);
    std::vector<uint8_t> expected(3 * 2 * 4, 0);
    expected[(1 * 3 + 2) * 4 + 0] = 40, expected[(1 * 3 + 2) * 4 + 1] = 50, expected[(1 * 3 + 2) * 4 + 2] = 60;
    expected[(1 * 3 + 2) * 4 + 3] = 255;
    EXPECT_EQ(visible(layer_rgba(image, c.layers)), expected);
  }
}

TEST_F(GifRead, FramesOnALargeScreenMakeOnlyThePagesTheyDrawOn) {
  // 40,000 frames of one pixel each on a screen of 16000 x 16000: four frames of the screen's
  // size fit the cap on frame pixels, the fifth is refused before anything is made for it. A frame
  // begins as the frame before it, which must not mean a gigabyte of copied transparency a frame.
  const int32_t side = 16000, frames = 40000;
  std::string file = gif_screen(side, side, {250, 10, 20, 30, 40, 50});
  auto place = [](int32_t k) { return std::pair{(k * 3989 + 7) % side, (k * 7919 + 11) % side}; };
  for (int32_t k = 0; k < frames; ++k) file += gif_image(place(k).first, place(k).second, 1, 1, {uint8_t(k % 2)});
  file += ";";
  write_file_bytes(path("many.gif"), file);
  const int64_t writes_before = vbuffer_swap_writes;
  const int32_t image = read("many.gif");
  ASSERT_NE(image, 0) << error();
  const timagerecord& r = image_table[image];
  ASSERT_EQ(r.layer_count, 4);
  ASSERT_LE(uint64_t(r.layer_count) * side * side * 4, gif_max_decoded);
  ASSERT_GT(uint64_t(r.layer_count + 1) * side * side * 4, gif_max_decoded);
  EXPECT_LT((vbuffer_swap_writes - writes_before) * vbuffer_page_size, int64_t(16) << 20)
      << "pages sent to the swap file while reading";
  EXPECT_LT(pages_in_memory(), 32) << "pages made: each frame's own pixels and the ones it inherits";
  // The last frame shows the pixel of every frame so far, and transparency elsewhere.
  auto pixel = [&](int32_t layer, int32_t x, int32_t y) {
    uint8_t p[4] = {};
    vbuffer_read(r.layers[layer - 1].pixels, (int64_t(y) * side + x) * 4, p, 4);
    return std::vector<uint8_t>(p, p + 4);
  };
  for (int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto [x, y] = place(k);
    EXPECT_EQ(pixel(4, x, y), (k % 2 ? std::vector<uint8_t>{30, 40, 50, 0} : std::vector<uint8_t>{250, 10, 20, 0}));
    EXPECT_EQ(pixel(k + 1, x, y)[3], 0) << "the frame's own pixel";
    if (k < 3) {
      EXPECT_EQ(pixel(k + 1, place(k + 1).first, place(k + 1).second)[3], 255) << "a later frame's pixel";
    }
  }
  EXPECT_EQ(pixel(4, 1, 1)[3], 255);
}

// Frames past the cap on frame pixels are left out, and the run's warning says how many frames were
// opened; a file within the cap opens without a word.
TEST_F(GifRead, FramesLeftOutAtTheCapAreToldInTheWarning) {
  const int32_t side = 16000;
  struct tcase {
    int32_t frames, layers;
    const char* warning;
  };
  const std::string cut = sdk_format1(gif_frames_cut_text, "4").str();
  for (const tcase& c : {tcase{6, 4, cut.c_str()}, tcase{4, 4, ""}, tcase{2, 2, ""}}) {
    SCOPED_TRACE(c.frames);
    std::string file = gif_screen(side, side, {250, 10, 20, 30, 40, 50});
    for (int32_t k = 0; k < c.frames; ++k) file += gif_image(k * 10, k * 10, 1, 1, {uint8_t(k % 2)});
    write_file_bytes(path("cap.gif"), file + ";");
    const int32_t image = read("cap.gif");
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(image_table[image].layer_count, c.layers);
    EXPECT_EQ(api.warning_text.str(), c.warning);
    EXPECT_EQ(error(), "");
    release_image_slot(image);
  }
}

// An animation of three frames cut before its trailer: wherever the cut lies between the frames'
// blocks, also right after a whole frame's data or its terminator, it opens with the frames read
// and the warning that its image data ends early; cut inside a sub-block the frame's lines still
// need, it is refused; whole, it opens without a word.
TEST_F(GifRead, AnAnimationCutBeforeItsTrailerOpensWithTheWarning) {
  const std::string screen = gif_screen(2, 2, {10, 20, 30, 40, 50, 60});
  const std::string first = gif_image(0, 0, 2, 2, {0, 1, 1, 0}), second = gif_image(0, 0, 2, 2, {1, 1, 1, 1}),
                    third = gif_image(0, 0, 2, 2, {0, 0, 0, 0});
  const std::string whole = screen + first + second + third + ";";
  ASSERT_EQ(first.back(), '\0') << "the data ends with its terminator";
  const size_t after_first = screen.size() + first.size();
  const std::string warning = sdk_data_ended_text;
  struct tcase {
    const char* name;
    std::string bytes;
    int32_t layers;  // 0: refused
    const char* error;
  };
  const tcase cases[] = {
      {"whole", whole, 3, ""},
      {"without its trailer only", whole.substr(0, whole.size() - 1), 3, ""},
      {"right after the first frame's terminator", whole.substr(0, after_first), 1, ""},
      {"after the first frame's data, before its terminator", whole.substr(0, after_first - 1), 1, ""},
      {"inside an extension after the first frame", whole.substr(0, after_first) + gif_control(true, 0).substr(0, 4), 1,
       ""},
      {"inside the second frame's sub-block", whole.substr(0, after_first + 10 + 3), 0, "Unexpected End"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("cut.gif"), c.bytes);
    const int32_t image = read("cut.gif");
    EXPECT_EQ(error(), c.error);
    if (c.layers == 0) {
      EXPECT_EQ(image, 0);
      continue;
    }
    ASSERT_NE(image, 0);
    EXPECT_EQ(image_table[image].layer_count, c.layers);
    EXPECT_EQ(api.warning_text.str(), c.bytes == whole ? "" : warning);
    release_image_slot(image);
  }
}

TEST_F(GifRead, BrokenFilesGiveTheCodecsText) {
  const std::string screen = gif_screen(2, 2, {1, 2, 3, 4, 5, 6});
  const std::string image = gif_image(0, 0, 2, 2, {0, 1, 1, 0});
  struct tcase {
    const char* name;
    std::string bytes;
    const char* text;
  };
  const tcase cases[] = {
      {"not a GIF", "PNG89a" + screen.substr(6) + image + ";", "Bad File"},
      {"a short header", screen.substr(0, 10), "Bad File"},
      {"a screen of 0 x 0", gif_screen(0, 0, {1, 2, 3, 4, 5, 6}) + image + ";", "Bad File"},
      {"no image", screen + ";", "Bad File"},
      {"a short colour table", screen.substr(0, 16), "Bad Read"},
      {"a short descriptor", screen + image.substr(0, 6), "Bad Read"},
      {"the end after the descriptor", screen + image.substr(0, 10), "Bad File"},
      {"a minimum code size of 11", screen + image.substr(0, 10) + "\x0b\x01\x00\x00;", "Bad Symbol Size"},
      {"data cut short", screen + image.substr(0, 12), "Unexpected End"},
      {"a screen beyond the limit", gif_screen(16001, 2, {1, 2, 3}) + ";", sdk_size_limit_text},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("bad.gif"), c.bytes);
    EXPECT_EQ(read("bad.gif"), 0);
    EXPECT_EQ(error(), c.text);
  }
  api.folder = dir.path;
  EXPECT_EQ(read("no such file.gif"), 0);
  EXPECT_EQ(error(), "File Not Found");
}

}  // namespace
