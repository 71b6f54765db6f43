// Reading JPEG files: files ImageMagick makes in every layout read to the samples ImageMagick's own
// float-DCT decoding gives; the ICC profile joins from its APP2 pieces in sequence order and a
// damaged set gives none; thumbnails decode scaled and report the full size; the EXIF list comes
// from the same file.
#include <gtest/gtest.h>

#include "formats/codec_fixture.h"
#include "formats/jpeg/jpeg_format.h"
#include "support/ci_requirements.h"

namespace {

// A JPEG file as its segments up to SOS (each with its FF, code and length) and the rest.
struct tjpegparts {
  std::vector<std::string> segments;
  // Starts with the SOS marker itself, so putting a file together again needs only the two opening
  // bytes and the segments in front of it.
  std::string rest;
};
// Starts after the two-byte SOI marker. A stored length counts its own two bytes but not the
// marker's, so a length of 16 makes a segment of 18 bytes. The input must be well formed: a length
// running past the end would make the last substr throw.
tjpegparts split_jpeg(const std::string& file) {
  tjpegparts p;
  size_t at = 2;
  // Four bytes must remain, because the body reads the marker and its length together.
  while (at + 4 <= file.size() && uint8_t(file[at + 1]) != 0xDA) {
    const size_t length = (uint8_t(file[at + 2]) << 8) | uint8_t(file[at + 3]);
    p.segments.push_back(file.substr(at, length + 2));
    at += length + 2;
  }
  p.rest = file.substr(at);
  return p;
}
// Undoes split_jpeg: with the segments unchanged it gives back the same file, since only the SOI
// marker was dropped.
std::string join_jpeg(const std::vector<std::string>& segments, const std::string& rest) {
  std::string out = "\xFF\xD8";
  for (const std::string& s : segments) out += s;
  return out + rest;
}
bool is_icc(const std::string& segment) {
  // The name follows four bytes of marker and length. Its closing zero byte belongs to it, so the
  // string is built with an explicit length of 12; otherwise it would end at 11.
  return uint8_t(segment[1]) == 0xE2 && segment.compare(4, 12, std::string("ICC_PROFILE\0", 12)) == 0;
}

class JpegRead : public CodecCase<jpeg_register, true> {
 protected:
  // The arguments go to the shell as they are, so callers quote whatever the shell would
  // interpret.
  void magick_make(const std::string& arguments, const std::string& name) {
    ASSERT_TRUE(run_command("convert " + arguments + " " + quoted(path(name)) + " 2>/dev/null").ok) << arguments;
  }
  // The raw argument names both the sample layout and standard output, as in "rgb:-". The
  // floating-point transform is requested so that the samples can be compared for equality,
  // without a tolerance.
  std::vector<uint8_t> magick_read(const std::string& name, const std::string& raw) {
    const tcommandresult r =
        run_command("convert -define jpeg:dct-method=float " + quoted(path(name)) + " -depth 8 " + raw + " 2>/dev/null");
    EXPECT_TRUE(r.ok);
    return bytes_of(r.out);
  }
};

TEST_F(JpegRead, EveryLayoutReadsAsImageMagickDecodesIt) {
  const std::string picture = "-size 37x23 gradient:'#ff3000-#1040e0' -swirl 90";
  struct tcase {
    const char* name;
    std::string arguments;
    const char* raw;
    int32_t model, bpp, colours;
  };
  // The last number is how many colour samples lead each pixel, and so also the position of the
  // transparency byte behind them. CMYK takes 8 bytes: four colours, transparency and three spare
  // channels.
  const tcase cases[] = {
      {"444.jpg", picture + " -sampling-factor 4:4:4", "rgb:-", color_model_rgb, 4, 3},
      {"420.jpg", picture + " -sampling-factor 4:2:0", "rgb:-", color_model_rgb, 4, 3},
      {"grey.jpg", picture + " -colorspace Gray", "gray:-", color_model_gray, 2, 1},
      {"cmyk.jpg", picture + " -colorspace CMYK", "cmyk:-", color_model_cmyk, 8, 4},
      {"progressive.jpg", picture + " -interlace JPEG", "rgb:-", color_model_rgb, 4, 3},
      {"one.jpg", "-size 1x1 xc:'#80c020'", "rgb:-", color_model_rgb, 4, 3},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    magick_make(c.arguments, c.name);
    const int32_t image = read(c.name);
    ASSERT_NE(image, 0) << error();
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.color_model, c.model);
    EXPECT_EQ(r.bytes_per_pixel, c.bpp);
    EXPECT_EQ(r.spare_channels, c.model == color_model_cmyk ? 3 : 0);
    const std::vector<uint8_t> ours = layer_bytes(image);
    EXPECT_EQ(pick(ours, c.bpp, c.colours), magick_read(c.name, c.raw));
    for (uint8_t t : channel(ours, c.bpp, c.colours)) ASSERT_EQ(t, 0) << "opaque";
    // Every case fills a slot, so it is given back before the next one.
    release_image_slot(image);
  }
}

class JpegProfile : public JpegRead {
 protected:
  std::string profile;
  std::vector<std::string> others, pieces;
  std::string rest;
  void SetUp() override {
    JpegRead::SetUp();
    // The base set-up can skip as well as fail, and either way only returns from itself. Without
    // this test the profile would be built for a test that is not going to run.
    if (IsSkipped() || HasFatalFailure()) return;
    // A marker holds at most 65535 - 2 - 14 = 65519 profile bytes. These 191488 bytes do not fit
    // in two markers but do fit in three, which gives the tests a middle piece to move or damage.
    profile = make_icc_profile(187 * 1024);
    write_file_bytes(path("big.icc"), profile);
    magick_make("-size 16x8 gradient:red-blue -profile " + quoted(path("big.icc")), "profiled.jpg");
    const tjpegparts parts = split_jpeg(read_file_bytes(path("profiled.jpg")));
    for (const std::string& s : parts.segments) (is_icc(s) ? pieces : others).push_back(s);
    rest = parts.rest;
    ASSERT_EQ(pieces.size(), 3u) << "ImageMagick splits the profile over three markers";
  }
  // The file with the ICC pieces given, after the other header segments.
  std::vector<uint8_t> profile_of(const std::vector<std::string>& icc) {
    std::vector<std::string> segments = others;
    // The first of the other segments keeps its place directly after SOI, and the pieces go in
    // behind it in the order given.
    segments.insert(segments.begin() + 1, icc.begin(), icc.end());
    write_file_bytes(path("variant.jpg"), join_jpeg(segments, rest));
    const int32_t image = read("variant.jpg");
    EXPECT_NE(image, 0) << error();
    // The expectation above does not stop the function, so a failed read has to leave before slot
    // 0 is used.
    if (!image) return {};
    const timagerecord& r = image_table[image];
    // An image without a profile has size 0, which makes the copy empty; the damaged cases look
    // for exactly that.
    std::vector<uint8_t> out(static_cast<const uint8_t*>(r.embedded_profile),
                             static_cast<const uint8_t*>(r.embedded_profile) + r.embedded_profile_size);
    release_image_slot(image);
    return out;
  }
};

TEST_F(JpegProfile, PiecesJoinInSequenceOrder) {
  const std::vector<uint8_t> whole = bytes_of(profile);
  EXPECT_EQ(profile_of(pieces), whole) << "as ImageMagick wrote them";
  EXPECT_EQ(profile_of({pieces[1], pieces[0], pieces[2]}), whole) << "stored 2, 1, 3";
  EXPECT_EQ(profile_of({pieces[2], pieces[1], pieces[0]}), whole) << "stored 3, 2, 1";
}

TEST_F(JpegProfile, ADamagedSetGivesNoProfile) {
  std::string other_count = pieces[1];
  // The first 4 bytes are marker and length and the next 12 the name. Byte 12 after the length is
  // then the piece's number and byte 13 the count of pieces, here changed from 3 to 4.
  other_count[4 + 13] = 4;
  std::string number_zero = pieces[1];
  number_zero[4 + 12] = 0;
  std::string number_past = pieces[1];
  // Piece 4 of 3 lies outside the set, just as number 0 does, because numbering starts at 1.
  number_past[4 + 12] = 4;
  const std::vector<std::vector<std::string>> damaged = {
      {pieces[0], pieces[2]},                        // a gap
      {pieces[0], pieces[1], pieces[1], pieces[2]},  // a repeat
      {pieces[0], other_count, pieces[2]},           // counts differ
      {pieces[0], number_zero, pieces[2]},
      {pieces[0], number_past, pieces[2]},
  };
  // profile_of also expects the picture itself to read, so a damaged set may cost the profile but
  // not the image.
  for (size_t i = 0; i < damaged.size(); ++i) EXPECT_TRUE(profile_of(damaged[i]).empty()) << "case " << i;
}

TEST_F(JpegRead, ThumbnailsDecodeScaledAndReportTheFullSize) {
  magick_make("-size 4000x3000 gradient:white-navy -quality 40", "large.jpg");
  struct tcase {
    int32_t want_w, want_h, got_w, got_h;
  };
  // The decoded size may be larger than the one asked for but not smaller. For 1500 x 1000 a
  // quarter would give only 1000 x 750, so half is used.
  for (const tcase& c : {tcase{160, 120, 500, 375}, tcase{1000, 750, 1000, 750}, tcase{1500, 1000, 2000, 1500}}) {
    const int32_t image = read_thumbnail("large.jpg", c.want_w, c.want_h);
    ASSERT_TRUE(api.ok) << error();
    EXPECT_EQ(image_table[image].width, c.got_w);
    EXPECT_EQ(image_table[image].height, c.got_h);
    EXPECT_EQ(api.full_width, 4000);
    EXPECT_EQ(api.full_height, 3000);
    release_image_slot(image);
  }
}

TEST(JpegThumbnail, TheDenominatorGrowsWhileBothSidesStillReach) {
  struct tcase {
    int32_t w, h, want_w, want_h, d;
  };
  // The smaller ratio decides: 100 x 10 for 10 x 10 could shrink tenfold in width but not at all
  // in height, so it stays at 1. A wanted side of 0 gives 1 as well.
  const tcase cases[] = {
      {4000, 3000, 160, 120, 8},  // 25 would do; the codec stops at 8
      {4000, 3000, 1000, 750, 4},  {4000, 3000, 1500, 1000, 2}, {4000, 3000, 4000, 3000, 1},
      {4000, 3000, 0, 0, 1},       {4000, 3000, 0, 100, 1},     {100, 10, 10, 10, 1},
  };
  for (const tcase& c : cases)
    EXPECT_EQ(jpeg_thumbnail_denominator(c.w, c.h, c.want_w, c.want_h), c.d) << c.want_w << " x " << c.want_h;
}

TEST_F(JpegRead, TheExifListComesFromTheFile) {
  if (missing_tool("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  magick_make("-size 8x8 xc:gray", "camera.jpg");
  ASSERT_TRUE(run_command("exiftool -q -overwrite_original -Make=Gavrocam -Model='A very long camera model name here' " +
                          quoted(path("camera.jpg")))
                  .ok);
  const int32_t image = read("camera.jpg");
  ASSERT_NE(image, 0) << error();
  const texiflist* list = image_table[image].exif;
  ASSERT_NE(list, nullptr);
  std::string make, model;
  for (int32_t i = 0; i < list->entry_count; ++i) {
    EXPECT_EQ(list->entries[i].kind, 3);
    if (list->entries[i].name.view() == "Make") make = list->entries[i].value.str();
    if (list->entries[i].name.view() == "Model") model = list->entries[i].value.str();
  }
  EXPECT_EQ(make, "Gavrocam");
  // The name has 34 characters and the list keeps 31 of them, so the value ends in "name h".
  EXPECT_EQ(model, std::string("A very long camera model name here").substr(0, 31));
}

}  // namespace
