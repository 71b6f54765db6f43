// GIMP patterns (files made by python3), the program's ".gtx" patterns and ".gba" animated brushes:
// names cut to their fields, header sizes, refusals, the written layouts byte by byte, and the
// pattern and brush libraries reading what the plug-ins write.
#include <gtest/gtest.h>

#include "app/resources/brushes.h"
#include "app/resources/library_files.h"
#include "app/resources/patterns.h"
#include "formats/small/small_fixture.h"

// Builds an animated image with one plain colour a frame, each given as red, green, blue and
// alpha. The first frame is the image's own layer and the others are added on top. At least one
// frame of four values is needed, since frames[0] is read unchecked. Layers take transparency, so
// an alpha of 200 is passed on as 55. Returns 0 if the image could not be made, and then touches
// no slot.
int32_t small_animation(int32_t width, int32_t height, const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> first;
  for (int32_t i = 0; i < width * height; ++i) first.insert(first.end(), frames[0].begin(), frames[0].end());
  const int32_t image = image_of(width, height, first, "brush");
  for (size_t f = 1; f < frames.size() && image; ++f)
    add_layer(image, width, height, frames[f][0], frames[f][1], frames[f][2], 255 - frames[f][3]);
  if (image) image_table[image].animation = -1;
  return image;
}

namespace {

using PatternFiles = SmallCase;

// A GIMP pattern of 2 x 1 pixels (10 20 30, 40 50 60) with the header size, depth and name given.
std::string pat_script(int32_t header, int32_t depth, const std::string& name, const char* magic = "GPAT") {
  // The five big-endian numbers and the magic take 24 bytes, and the name follows. The header is
  // then padded with 0x77, or cut, to the size given; the padding is not zero, so a reader that
  // runs past the name's end shows it. The pixels are the first 2 x depth of eight bytes: six for
  // depth 3, all eight for depth 4. The name goes into a Python literal unescaped, so it must hold
  // no quote or backslash.
  return "name = b'" + name + "'\nhead = struct.pack('>5I', " + std::to_string(header) + ", 1, 2, 1, " +
         std::to_string(depth) + ") + b'" + magic + "' + name + b'\\0'\n" + "head = head.ljust(" +
         std::to_string(header) + ", b'\\x77')[:" + std::to_string(header) +
         "]\nout.write(head + bytes([10, 20, 30, 40, 50, 60, 70, 80][:2 * " + std::to_string(depth) + "]))";
}

TEST_F(PatternFiles, GimpPatternsReadTheirNameAndPixelsFromTheHeaderSize) {
  const std::string forty(40, 'n');
  struct tcase {
    const char* name;
    std::string script;
    const char* image_name;
  };
  // The first header has room for all 40 characters and the zero, so the cut to 32 comes from the
  // reader's own limit. "bricks" fills bytes 24 to 29 of a 30-byte header exactly, and "stone" has
  // only four bytes left in one of 28; neither keeps its closing zero, and the name must stop
  // where the pixels begin.
  const tcase cases[] = {
      {"a name of 40 characters keeps 32", pat_script(24 + 41, 3, forty), "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
      {"a header of 30 bytes: pixels from byte 30", pat_script(30, 3, "bricks"), "bricks"},
      {"a name without its zero ends at the header", pat_script(28, 3, "stone"), "ston"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    python(c.script, "a.pat");
    const int32_t image = read_with(pat_register, "a.pat");
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(image_table[image].name.view(), c.image_name);
    EXPECT_EQ(image_table[image].width, 2);
    // The file has three bytes a pixel, so the reader has to supply the alpha of 255. Any error in
    // the pixel offset would bring name or padding bytes into the colours.
    EXPECT_EQ(layer_rgba(image), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    release_image_slot(image);
  }
}

TEST_F(PatternFiles, GimpPatternsOfOtherDepthsBadMagicOrHeadersAreRefused) {
  struct tcase {
    const char* name;
    std::string script;
    const char* error;
  };
  // Each case spoils one thing in an otherwise good file. The two header cases go back to the
  // start and overwrite just the first number, leaving the file's real layout as it was. The last
  // one keeps 33 of 36 bytes, that is the header and one of the two pixels.
  const tcase cases[] = {
      {"grey", pat_script(30, 1, "g"), "Unsupported color depth."},
      {"grey and alpha", pat_script(30, 2, "g"), "Unsupported color depth."},
      {"RGB and alpha", pat_script(30, 4, "g"), "Unsupported color depth."},
      {"a bad magic", pat_script(30, 3, "g", "GPAX"), "File is corrupt or not correct format."},
      {"a header size below 24", pat_script(30, 3, "g") + "\nout.seek(0)\nout.write(struct.pack('>I', 20))",
       "Error reading file header."},
      {"a header size past the end", pat_script(30, 3, "g") + "\nout.seek(0)\nout.write(struct.pack('>I', 4000))",
       "Error reading file header."},
      {"rows cut short", pat_script(30, 3, "g") + "\nout.truncate(33)", "Error reading from file."},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    python(c.script, "b.pat");
    EXPECT_EQ(read_with(pat_register, "b.pat"), 0);
    EXPECT_EQ(error(), c.error);
  }
}

TEST_F(PatternFiles, GtxWritesTheLayoutTheLibraryListsAndReadsBack) {
  std::vector<uint8_t> rgba = photo_rgba(64, 32, 5);
  const int32_t image = image_of(64, 32, rgba, "bricks");
  const std::string f = written(gtx_register, image, "bricks.gtx");
  const std::string name = "bricks (64x32)";
  // Twenty bytes of tag and numbers, one length byte, the name, a preview of 23 x 23 x 3 = 1587
  // bytes, then the pixels. With the 14 characters of the name that is 21 + 14 + 1587 + 6144 =
  // 7766.
  ASSERT_EQ(f.size(), 21 + name.size() + 1587 + 64 * 32 * 3);
  EXPECT_EQ(f.substr(0, 4), "GTX\x1a");
  EXPECT_EQ(file_le32(f, 4), 23u);
  EXPECT_EQ(file_le32(f, 8), 23u);
  EXPECT_EQ(file_le32(f, 12), 64u);
  EXPECT_EQ(file_le32(f, 16), 32u);
  EXPECT_EQ(uint8_t(f[20]), name.size());
  EXPECT_EQ(f.substr(21, name.size()), name);
  // Preview pixel (row 22, column 22): the layer's pixel at round(22 x 64 / 23) = 61, round(22 x 32 / 23) = 31.
  const size_t preview = 21 + name.size(), last = preview + (22 * 23 + 22) * 3;
  EXPECT_EQ(bytes_of(f.substr(last, 3)), std::vector<uint8_t>(&rgba[(31 * 64 + 61) * 4], &rgba[(31 * 64 + 61) * 4 + 3]));
  EXPECT_EQ(bytes_of(f.substr(preview + 1587)), rgb_of(rgba));
  // Saving clears the image's modified mark.
  EXPECT_EQ(image_table[image].modified, 0);

  tlibraryfile file;
  // The library has its own reader for this header, so it is run on the plug-in's file to keep the
  // two in step: it must find the pixels at 21 + 14 + 1587 = 1622. The name it lists is one
  // character shorter than the one in the file.
  ASSERT_TRUE(library_open(path("bricks.gtx"), file));
  tpatternrecord listed;
  EXPECT_TRUE(read_pattern_header(file, listed));
  library_close(file);
  EXPECT_EQ(listed.name.view(), "bricks (64x32");
  EXPECT_EQ(listed.data_offset, int64_t(preview + 1587));

  // Any first four bytes open.
  std::string tagless = f;
  tagless.replace(0, 4, "\x01\x02\x03\x04");
  write_file_bytes(path("tagless.gtx"), tagless);
  const int32_t back = read_with(gtx_register, "tagless.gtx");
  ASSERT_NE(back, 0) << error();
  // Alpha is not stored, so this comparison also relies on photo_rgba giving the alpha that the
  // reader fills in.
  EXPECT_EQ(layer_rgba(back), rgba);
}

TEST_F(PatternFiles, GtxTakesUpTo768x512AndRefusesCutFiles) {
  const int32_t largest = create_image_depth(768, 512, "l", 72.0f, 3, color_model_rgb, 1);
  // The 11 is the length of "l (768x512)": the size is part of the stored name and so of the
  // file's length.
  EXPECT_EQ(written(gtx_register, largest, "l.gtx").size(), 21u + 11 + 1587 + 768 * 512 * 3);
  // Each size is one point over in one direction only, so both limits are tested on their own.
  for (auto [w, h] : {std::pair{769, 512}, std::pair{768, 513}}) {
    const int32_t image = create_image_depth(w, h, "w", 72.0f, 3, color_model_rgb, 1);
    plugin(gtx_register);
    EXPECT_FALSE(write(image, "w.gtx"));
    EXPECT_EQ(error(), "Gavro texture cannot be larger than 768x512 points.");
    release_image_slot(image);
  }
  const std::vector<uint8_t> tiny = photo_rgba(3, 2, 1);
  // The row is held back like the column: round(22 x 2 / 23) is 2, while the last row is 1. The
  // last of the six pixels starts at byte 5 x 4 = 20. The 7 is the length of "s (3x2)".
  const std::string f = written(gtx_register, image_of(3, 2, tiny, "s"), "s.gtx");
  // round(22 x 3 / 23) is 3, past the last column: the preview's last pixel is the picture's last.
  EXPECT_EQ(bytes_of(f.substr(21 + 7 + (22 * 23 + 22) * 3, 3)), std::vector<uint8_t>(&tiny[20], &tiny[23]));
  write_file_bytes(path("cut.gtx"), f.substr(0, f.size() - 1));
  EXPECT_EQ(read_with(gtx_register, "cut.gtx"), 0);
  EXPECT_EQ(error(), "Error reading data from file.");
  // The header and name end at byte 28, so 30 bytes stop inside the preview, which has another
  // message than pixels that are cut short.
  write_file_bytes(path("cut.gtx"), f.substr(0, 30));
  EXPECT_EQ(read_with(gtx_register, "cut.gtx"), 0);
  EXPECT_EQ(error(), "Error reading from file.");
}

TEST_F(PatternFiles, GbaFramesAreGreyOrColourAfterTheRecord) {
  const std::vector<std::vector<uint8_t>> frames = {{255, 255, 255, 255}, {0, 0, 0, 255}, {30, 60, 90, 200}};
  struct tcase {
    int32_t colours;
    size_t size;
  };
  // The record is 100 bytes and a frame has 80 pixels. Grey takes one byte a pixel, 100 + 3 x 80 =
  // 340; colour takes four, 100 + 3 x 320 = 1060.
  for (const tcase c : {tcase{1, 340}, tcase{2, 1060}}) {
    SCOPED_TRACE(c.colours);
    const int32_t image = small_animation(10, 8, frames);
    plugin(anibrush_register);
    // The function passed to write stands in for the user in the options dialog. The first item's
    // value is a pointer to the name's string, the others are plain numbers. Item 2 keeps its
    // default.
    ASSERT_TRUE(write(image, "b.gba", [&](toptionitem* items, int32_t count) {
      ASSERT_EQ(count, 5);
      EXPECT_EQ(items[0].name.view(), "Brush name:");
      EXPECT_EQ(reinterpret_cast<string255*>(items[0].values[0])->view(), "Untitled");
      *reinterpret_cast<string255*>(items[0].values[0]) = std::string(70, 'q');
      items[1].values[0] = 12;
      items[3].values[0] = 3;
      items[4].values[0] = c.colours;
    })) << error();
    const std::string f = read_file_bytes(path("b.gba"));
    ASSERT_EQ(f.size(), c.size);
    EXPECT_EQ(f.substr(0, 16), std::string("Gav32_AnimBrush\0", 16));
    EXPECT_EQ(file_le32(f, 16), 10u);
    EXPECT_EQ(file_le32(f, 20), 8u);
    EXPECT_EQ(file_le32(f, 24), 3u);
    EXPECT_EQ(file_le32(f, 28), 12u);
    EXPECT_EQ(file_le32(f, 32), 3u);
    // The 70 characters are cut to 62, which fill bytes 37 to 98; the bit depth follows at 99. A
    // longer name would run into it.
    EXPECT_EQ(uint8_t(f[36]), 62);
    EXPECT_EQ(f.substr(37, 62), std::string(62, 'q'));
    EXPECT_EQ(uint8_t(f[99]), c.colours == 1 ? 8 : 32);
    if (c.colours == 1) {
      EXPECT_EQ(f.substr(100, 80), std::string(80, '\0')) << "white is no paint";
      EXPECT_EQ(f.substr(180, 80), std::string(80, '\xff')) << "black is all paint";
      // Grey is stored as the amount of paint, 255 less the mean of the colours: 255 - 60 = 195.
      // The frame's alpha of 200 does not enter into it.
      EXPECT_EQ(uint8_t(f[260]), 255 - (30 + 60 + 90) / 3);
    } else {
      // Colour frames keep their colours as they are, but the fourth byte is transparency: 255 -
      // 200 = 55.
      EXPECT_EQ(bytes_of(f.substr(100 + 640, 4)), (std::vector<uint8_t>{30, 60, 90, 55}));
    }
    tlibraryfile file;
    ASSERT_TRUE(library_open(path("b.gba"), file));
    tbrushrecord brush;
    EXPECT_TRUE(read_animated_brush(file, brush));
    library_close(file);
    EXPECT_EQ(brush.frame_count, 3);
    EXPECT_EQ(brush.spacing, 12);
    EXPECT_EQ(brush.appearance, 3);
    EXPECT_EQ(brush.colour, c.colours == 2 ? -1 : 0);
    release_image_slot(image);
  }
}

TEST_F(PatternFiles, GbaRefusesStillAndLargeImagesAndPadsSmallFrames) {
  const int32_t still = image_of(10, 10, photo_rgba(10, 10, 2));
  plugin(anibrush_register);
  EXPECT_FALSE(write(still, "s.gba"));
  EXPECT_EQ(error(), "You cannot save image as animated brush.");
  // 200 is still accepted, and each refused size is one over in one direction.
  for (auto [w, h, ok] : {std::tuple{200, 200, true}, std::tuple{201, 10, false}, std::tuple{10, 201, false}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const int32_t image = small_animation(w, h, {{0, 0, 0, 255}, {9, 9, 9, 255}});
    plugin(anibrush_register);
    EXPECT_EQ(write(image, "l.gba"), ok);
    if (!ok) {
      EXPECT_EQ(error(), "Image is too big, brush size is limited to 200x200 pixels.");
    }
    release_image_slot(image);
  }
  // A second frame of 2 x 2 black pixels at 1, 1: the rest of its frame is no paint.
  const int32_t image = small_animation(4, 3, {{0, 0, 0, 255}});
  const int32_t layer = add_layer(image, 2, 2, 0, 0, 0, 0);
  // add_layer returns a number counted from 1, while the layers array is indexed from 0. The
  // offset is set before the write, which has to place the small layer inside the full frame.
  image_table[image].layers[layer - 1].x = 1, image_table[image].layers[layer - 1].y = 1;
  const std::string f = written(anibrush_register, image, "o.gba");
  ASSERT_EQ(f.size(), 100u + 2 * 12);
  // The length is given because the text holds zeros. Its rows of four are: empty, then twice one
  // empty, two painted and one empty pixel.
  EXPECT_EQ(f.substr(112), std::string("\0\0\0\0\0\xff\xff\0\0\xff\xff\0", 12));
}

}  // namespace
