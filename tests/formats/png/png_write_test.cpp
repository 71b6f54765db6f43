// Writing PNG files: every choice of the save options gives the colour type, depth and interlace
// ImageMagick finds in the file, with the samples and alpha (255 minus transparency) it reads; the
// image's alpha flag, not the button, decides about alpha; palettes come from the web slice and the
// index buffer; the profile goes into iCCP under a valid keyword; the memory stream is never
// interlaced.
#include <gtest/gtest.h>

#include "formats/codec_fixture.h"
#include "formats/png/png_format.h"

namespace {

// A test makes an image with picture, saves it with write, whose callback may change the option
// items first, and then lets ImageMagick judge the file: identify for the header, rgba for the
// samples. The samples are compared with expected_rgba, which works them out from the layer in
// memory. PngPalette adds a slice and an index buffer to such an image.
class PngWrite : public CodecCase<png_register, true> {
 protected:
  // The depth is in bytes a channel, 1 or 2. The painting is not told about alpha, so images with
  // and without the flag hold the same transparency bytes, and only bit 0 of flags tells the
  // writer whether they count.
  int32_t picture(int32_t model, int32_t depth, bool alpha, int32_t width = 11, int32_t height = 6) {
    const int32_t image = create_image_depth(width, height, "out.png", 72.0f, 2, model, depth);
    paint_test_picture(image, uint32_t(model * 10 + depth));
    if (alpha) image_table[image].flags |= 1;
    return image;
  }
  std::string identify(const std::string& name) {
    return run_command("identify -format '%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig] %[interlace]' " +
                       quoted(path(name)))
        .out;
  }
  // The depth is in bits here. ImageMagick gives four samples a pixel whatever the colour type,
  // which is why expected_rgba repeats grey three times.
  std::vector<uint8_t> rgba(const std::string& name, int depth) {
    return bytes_of(run_command("convert " + quoted(path(name)) + " -depth " + std::to_string(depth) +
                                " -endian LSB rgba:- 2>/dev/null")
                        .out);
  }
};

// What ImageMagick's rgba:- should give for the image: grey spread over red, green and blue, alpha
// 255 - T (times 257 at 16 bits), opaque without alpha.
std::vector<uint8_t> expected_rgba(int32_t image, bool alpha) {
  const timagerecord& r = image_table[image];
  const std::vector<uint8_t> px = layer_bytes(image);
  const int32_t bpc = r.bytes_per_channel, colours = r.color_model == color_model_gray ? 1 : 3;
  std::vector<uint8_t> out;
  // Stepping by the whole pixel size skips the padding byte that follows the transparency at 16
  // bits.
  for (size_t p = 0; p < px.size(); p += size_t(r.bytes_per_pixel)) {
    for (int32_t c = 0; c < 3; ++c)
      for (int32_t b = 0; b < bpc; ++b) out.push_back(px[p + size_t((colours == 1 ? 0 : c) * bpc + b)]);
    const uint8_t t = px[p + size_t(colours * bpc)];
    // Multiplying by 257 puts the same byte into both halves: transparency 55 gives 200, and 200 *
    // 257 = 51400 is 0xC8C8. Without alpha the transparency byte is ignored and the pixel is
    // opaque.
    const int32_t a = alpha ? (255 - t) * (bpc == 2 ? 257 : 1) : (bpc == 2 ? 65535 : 255);
    out.push_back(uint8_t(a));
    if (bpc == 2) out.push_back(uint8_t(a >> 8));
  }
  return out;
}

TEST_F(PngWrite, EveryChoiceIsReadBackByImageMagickAsWritten) {
  struct tcase {
    int32_t model, depth;
    bool alpha_flag;
    intptr_t button;  // colour button chosen in the dialog
    bool adam7;
    const char* identified;
  };
  // The identified text is colour type, depth and interlace as ImageMagick prints them. Grey
  // images keep button 1 in both cases, and the flag alone turns type 0 into 4; in the last four
  // RGB cases button and flag disagree.
  const tcase cases[] = {
      {color_model_gray, 1, false, 1, false, "0 8 None"},    {color_model_gray, 1, true, 1, true, "4 8 PNG"},
      {color_model_gray, 2, false, 1, true, "0 16 PNG"},     {color_model_gray, 2, true, 1, false, "4 16 None"},
      {color_model_rgb, 1, false, 3, false, "2 8 None"},     {color_model_rgb, 1, true, 4, true, "6 8 PNG"},
      {color_model_rgb, 2, false, 3, true, "2 16 PNG"},      {color_model_rgb, 2, true, 4, false, "6 16 None"},
      // The alpha flag decides, not the button.
      {color_model_rgb, 1, true, 3, false, "6 8 None"},      {color_model_rgb, 1, false, 4, false, "2 8 None"},
      {color_model_rgb, 2, true, 3, false, "6 16 None"},     {color_model_rgb, 2, false, 4, false, "2 16 None"},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.identified);
    const int32_t image = picture(c.model, c.depth, c.alpha_flag);
    ASSERT_TRUE(write(image, "out.png", [&](toptionitem* items, int32_t count) {
      // The indices below depend on this layout. A failing ASSERT leaves only the lambda, so the
      // save itself still runs.
      ASSERT_EQ(count, 11);
      // Items 2 to 5 are the colour buttons and items 7 and 8 the interlace buttons; select gets
      // the first item of a group and the button's number counted from 1.
      select(items, 2, c.button);
      select(items, 7, c.adam7 ? 2 : 1);
    })) << error();
    EXPECT_EQ(identify("out.png"), c.identified);
    EXPECT_EQ(rgba("out.png", c.depth * 8), expected_rgba(image, c.alpha_flag));
    // A successful save leaves the image marked as unmodified.
    EXPECT_EQ(image_table[image].modified, 0);
    release_image_slot(image);
  }
}

TEST_F(PngWrite, TheOptionsFollowTheImage) {
  struct tcase {
    int32_t model, depth;
    bool alpha_flag, palette;
    std::vector<std::string> labels;
    intptr_t selection;
    std::vector<intptr_t> states;  // of Grayscale, 256 colors, RGB, RGB+Alpha
  };
  const std::vector<std::string> eight = {"Grayscale", "256 colors", "RGB 8-bit", "RGB 8-bit+Alpha"};
  const std::vector<std::string> sixteen = {"Grayscale 16-bit", "256 colors", "RGB 16-bit", "RGB 16-bit+Alpha"};
  // A palette wins over everything and selects button 2, even for a grey image. Otherwise grey
  // selects 1, and RGB selects 4 with the alpha flag and 3 without it. The state is 0 for buttons
  // that suit the image and 0x8000 for the others. The depth changes the labels only, and "256
  // colors" not even there.
  const tcase cases[] = {
      {color_model_rgb, 1, false, false, eight, 3, {0x8000, 0x8000, 0, 0}},
      {color_model_rgb, 1, true, false, eight, 4, {0x8000, 0x8000, 0, 0}},
      {color_model_rgb, 2, true, false, sixteen, 4, {0x8000, 0x8000, 0, 0}},
      {color_model_gray, 1, true, false, eight, 1, {0, 0x8000, 0x8000, 0x8000}},
      {color_model_gray, 2, false, true, sixteen, 2, {0, 0, 0x8000, 0x8000}},
      {color_model_rgb, 1, false, true, eight, 2, {0x8000, 0, 0, 0}},
  };
  for (const tcase& c : cases) {
    const int32_t image = picture(c.model, c.depth, c.alpha_flag);
    if (c.palette) {
      timagerecord& r = image_table[image];
      // A slice with a palette is enough to make the 256 colours button available; no index buffer
      // is needed until the file is written.
      mem_alloc(r.slices, int64_t(sizeof(tslicerecord)));
      *r.slices = tslicerecord{};
      r.slices[0].palette_count = 2;
      r.slice_count = 1;
    }
    single(pcmd_options, image);
    ASSERT_EQ(api.option_count, 11);
    const toptionitem* items = api.options;
    EXPECT_EQ(items[0].name.view(), "Compression:");
    // The level comes first, then its lowest and highest value. TheCompressionLevelIsUsed changes
    // the first one.
    EXPECT_EQ(std::vector<intptr_t>(items[0].values, items[0].values + 3), (std::vector<intptr_t>{6, 0, 9}));
    for (int32_t i = 0; i < 4; ++i) {
      const toptionitem& b = items[2 + i];
      EXPECT_EQ(b.name.view(), c.labels[size_t(i)]);
      // The four buttons share the third value, the number of the selected button, so all of them
      // have to carry the same one.
      EXPECT_EQ(std::vector<intptr_t>(b.values, b.values + 4),
                (std::vector<intptr_t>{i + 1, 1, c.selection, c.states[size_t(i)]}))
          << b.name.str();
    }
    EXPECT_EQ(items[7].name.view(), "Not interlaced");
    EXPECT_EQ(items[8].name.view(), "Adam7 interlaced");
    EXPECT_EQ(items[10].name.view(), "Embed ICC color profile");
    EXPECT_EQ(items[10].values[0], 0);
    release_image_slot(image);
  }
  // The web options are asked for with image 0, so they must not depend on an open image.
  single(pcmd_web_options, 0);
  ASSERT_EQ(api.option_count, 3);
  EXPECT_EQ(api.options[0].name.view(), "Ratio:");
  EXPECT_EQ(api.options[1].name.view(), "Progress:");
  EXPECT_EQ(api.options[2].name.view(), "Colors:");
  EXPECT_EQ(api.options[2].kind, opt_dropdown);
}

class PngPalette : public PngWrite {
 protected:
  // A 6 x 3 RGB image with a three-colour slice and, when asked, the optimiser's index buffer.
  int32_t paletted(bool indices) {
    // The painted pixels have nothing to do with the slice's three colours. A file that shows
    // those colours can only have come from the palette and the indices.
    const int32_t image = picture(color_model_rgb, 1, false, 6, 3);
    timagerecord& r = image_table[image];
    mem_alloc(r.slices, int64_t(sizeof(tslicerecord)));
    *r.slices = tslicerecord{};
    r.slice_count = 1;
    const uint8_t colours[3][3] = {{255, 0, 0}, {0, 128, 0}, {1, 2, 250}};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) r.slices[0].palette[i][k] = colours[i][k];
    r.slices[0].palette_count = 3;
    if (indices) {
      // One byte for each of the 6 * 3 pixels, in rows of 6.
      EXPECT_TRUE(vbuffer_alloc(r.web_data_buffer, 18, 6));
      for (int32_t y = 0; y < 3; ++y) {
        // The rows differ only in their fourth pixel, which is 0, 1 and 2 in turn, so swapped or
        // repeated rows show up in the comparison.
        const uint8_t row[6] = {0, 1, 2, uint8_t(y % 3), 1, 0};
        vbuffer_write(row, 6, r.web_data_buffer, y * 6);
      }
    }
    return image;
  }
};

TEST_F(PngPalette, TwoHundredFiftySixColoursWriteTheIndexBuffer) {
  const int32_t image = paletted(true);
  ASSERT_TRUE(write(image, "indexed.png", [](toptionitem* items, int32_t) { select(items, 2, 2); })) << error();
  EXPECT_EQ(identify("indexed.png"), "3 8 None");
  const std::vector<uint8_t> got = bytes_of(run_command("convert " + quoted(path("indexed.png")) + " rgb:-").out);
  // Each index is looked up in the slice's palette: row 0 is 0, 1, 2, 0, 1, 0, hence red, green,
  // blue, red, green, red.
  const std::vector<uint8_t> expected = {255, 0, 0, 0, 128, 0, 1, 2, 250, 255, 0,   0, 0, 128, 0, 255, 0, 0,
                                         255, 0, 0, 0, 128, 0, 1, 2, 250, 0,   128, 0, 0, 128, 0, 255, 0, 0,
                                         255, 0, 0, 0, 128, 0, 1, 2, 250, 1,   2,   250, 0, 128, 0, 255, 0, 0};
  EXPECT_EQ(got, expected);
}

TEST_F(PngPalette, WithoutTheIndexBufferNoFileIsWritten) {
  const int32_t image = paletted(false);
  // The slice still has its palette here, so the missing index buffer alone must stop the save,
  // and before a file is created.
  EXPECT_FALSE(write(image, "indexed.png", [](toptionitem* items, int32_t) { select(items, 2, 2); }));
  EXPECT_EQ(error(), png_no_indices_text);
  EXPECT_FALSE(file_exists_at(path("indexed.png")));
}

TEST_F(PngPalette, TheWebOptimiserWritesTheSliceIntoTheMemoryStreamNeverInterlaced) {
  const int32_t image = paletted(true);
  memstream_open();
  // The reset has to come before the fields are filled in, or it would wipe them.
  reset_api(api);
  api.image = image;
  api.operation = pcmd_write_stream;
  api.slice = 1;
  // The corners are inclusive: columns 1 to 4 and rows 1 to 2 make the 4 x 2 picture checked
  // below. The slice number counts from 1 and means slices[0].
  api.x1 = 1, api.y1 = 1, api.x2 = 4, api.y2 = 2;
  item->main(pcmd_prepare, 1);
  int32_t done = 0;
  // api.ok is looked at after a single poll, so the write has to be finished by then.
  item->poll(&done, 1);
  ASSERT_TRUE(api.ok) << error();
  const std::string file(reinterpret_cast<const char*>(memstream_buffer), size_t(memstream_size));
  write_file_bytes(path("slice.png"), file);
  EXPECT_EQ(identify("slice.png"), "3 8 None");
  EXPECT_EQ(run_command("identify -format %wx%h " + quoted(path("slice.png"))).out, "4x2");

  // The same stream reads back (command 128) into a new image.
  memstream_seek(0);
  // The empty name goes with reading from the stream, which must first be wound back to its start
  // because the write left its position behind the data.
  const int32_t back = read("", pcmd_read_stream);
  ASSERT_NE(back, 0) << error();
  // Columns 1 to 4 of the index rows are 1, 2, 1, 1 and 1, 2, 2, 1, with 1 green and 2 blue. The
  // transparency is 0 throughout.
  EXPECT_EQ(layer_bytes(back), (std::vector<uint8_t>{0, 128, 0, 0, 1, 2, 250, 0, 0, 128, 0, 0, 0, 128, 0, 0,
                                                      0, 128, 0, 0, 1, 2, 250, 0, 1, 2, 250, 0, 0, 128, 0, 0}));
}

// A plain function pointer cannot carry the test's path, so it travels through the environment.
// The variable must be set before the hook runs, since a std::string cannot be built from a null
// pointer.
void profile_file_name(void*, string255& name) { name = std::string(getenv("GAVRO_TEST_ICC")); }

TEST_F(PngWrite, TheProfileIsEmbeddedUnderAValidKeyword) {
  const std::string profile = make_icc_profile(1500);
  write_file_bytes(path("display.icc"), profile);
  setenv("GAVRO_TEST_ICC", path("display.icc").c_str(), 1);
  plugin_profile_name_hook = profile_file_name;
  const int32_t image = picture(color_model_rgb, 1, false);
  timagerecord& r = image_table[image];
  mem_alloc(r.profile_name, int64_t(sizeof(string255)));
  // A name no PNG keyword may hold: too long, control characters, doubled and leading spaces.
  *r.profile_name = "  My\x01  monitor " + std::string(120, 'x');
  mem_alloc(r.profiles, int64_t(sizeof(void*)));
  // The hook ignores its first argument, so any address can stand as the profile's handle; the
  // record's own is at hand.
  r.profiles[0] = &r;
  r.profile_count = 1;
  // Item 10 is the profile box: -1 ticks it, and 0, its initial value, leaves it off.
  ASSERT_TRUE(write(image, "profiled.png", [](toptionitem* items, int32_t) { items[10].values[0] = -1; })) << error();
  EXPECT_EQ(run_command("convert " + quoted(path("profiled.png")) + " icc:-").out, profile);
  ASSERT_TRUE(write(image, "plain.png")) << error();
  // Extracting a profile from a file that has none makes convert fail, so the failed command is
  // the proof.
  EXPECT_FALSE(run_command("convert " + quoted(path("plain.png")) + " icc:- 2>/dev/null").ok)
      << "no profile unless asked";
  // With no hook there is nothing to name the profile's file. The save must still succeed with the
  // box ticked, only without a profile.
  plugin_profile_name_hook = nullptr;
  ASSERT_TRUE(write(image, "unmanaged.png", [](toptionitem* items, int32_t) { items[10].values[0] = -1; }))
      << "without colour management the box is ignored";
  EXPECT_FALSE(run_command("convert " + quoted(path("unmanaged.png")) + " icc:- 2>/dev/null").ok);
}

TEST(PngKeyword, ProfileNamesBecomeValidKeywords) {
  // Spaces at the ends go and inner runs shrink to one. Control characters are dropped and not
  // replaced, so a tab joins its neighbours. A name with nothing left becomes "ICC profile", and
  // 79 bytes is the longest keyword PNG allows. The byte 0xE9 stays, as it is a printable Latin-1
  // character.
  const std::pair<std::string, std::string> cases[] = {
      {"sRGB IEC61966-2.1", "sRGB IEC61966-2.1"},
      {"  two  spaces  ", "two spaces"},
      {"tab\there", "tabhere"},
      {"", "ICC profile"},
      {"\x01\x02", "ICC profile"},
      {std::string(100, 'k'), std::string(79, 'k')},
      {"caf\xE9", "caf\xE9"},
  };
  for (const auto& [name, keyword] : cases) EXPECT_EQ(png_profile_keyword(name), keyword) << name;
}

TEST_F(PngWrite, TheCompressionLevelIsUsed) {
  const int32_t image = picture(color_model_rgb, 1, false, 200, 100);
  ASSERT_TRUE(write(image, "zero.png", [](toptionitem* items, int32_t) { items[0].values[0] = 0; }));
  ASSERT_TRUE(write(image, "nine.png", [](toptionitem* items, int32_t) { items[0].values[0] = 9; }));
  // Level 0 stores the 200 * 100 * 3 = 60000 sample bytes uncompressed. The margin of 1000 bytes
  // keeps a chance difference of a few bytes from passing as compression.
  EXPECT_GT(read_file_bytes(path("zero.png")).size(), read_file_bytes(path("nine.png")).size() + 1000);
  // The level may change only the size, so both files must decode to the same pixels.
  EXPECT_EQ(rgba("zero.png", 8), rgba("nine.png", 8));
}

}  // namespace
