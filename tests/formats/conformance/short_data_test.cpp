// Files whose image data ends early, opened as the user opens them (the host's open of a named file,
// with its window and the messages shown after it): every reader the program files is given a small
// whole file, which opens without a word, and the same file cut inside its image data, which either
// opens with the readers' shared warning that the picture is incomplete or is refused with the
// reader's own message. Then the two large cases, each read in little memory: a 16000 x 16000 LZW
// TIFF whose only strip holds 12 bytes, and a 16000 x 16000 GIF whose frame holds one pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/config/settings_plugins.h"
#include "formats/bmp/bmp_format.h"
#include "formats/gif/gif_fixture.h"
#include "formats/hdr/raw_library.h"
#include "formats/hostile_fixture.h"
#include "formats/misc/misc_format.h"
#include "formats/native/gv_format.h"
#include "formats/netpbm/netpbm_format.h"
#include "formats/png/png_format.h"
#include "formats/small/small_format.h"
#include "formats/tga/tga_format.h"
#include "formats/tiff/tiff_format.h"
#include "os/translation.h"
#include "plugins/files/files_fixture.h"
#include "plugins/files/image_open.h"
#include "program/composition_root.h"
#include "support/byte_fields.h"
#include "support/ci_requirements.h"

namespace {

// ---- Hand-made files ----

// Bytes of the seed's noise, all below 0x80 (a PCX file takes each as a literal byte).
std::string noise(size_t count, uint32_t seed) {
  std::string out(count, '\0');
  for (size_t i = 0; i < count; ++i) out[i] = char(test_byte(seed, int32_t(i / 61), int64_t(i % 61)) & 0x7F);
  return out;
}

// TIFF LZW codes of 9 bits, most significant bit first: Clear, each byte as itself, End. Short
// data keeps every code 9 bits wide.
std::string tiff_lzw(const std::string& bytes) {
  std::vector<uint32_t> codes{256};
  for (char c : bytes) codes.push_back(uint8_t(c));
  codes.push_back(257);
  std::string out;
  uint32_t held = 0;
  int32_t bits = 0;
  for (uint32_t code : codes) {
    held = held << 9 | code, bits += 9;
    for (; bits >= 8; bits -= 8) out += char(held >> (bits - 8) & 255);
  }
  if (bits) out += char(held << (8 - bits) & 255);
  return out;
}

// A little-endian grey TIFF of 8 bits with one strip of the given data and compression.
std::string tiff_grey(uint32_t width, uint32_t height, uint32_t compression, const std::string& strip) {
  struct tentry {
    uint16_t tag, type;
    uint32_t value;
  };
  const std::vector<tentry> entries = {{256, 4, width},       {257, 4, height}, {258, 3, 8},
                                       {259, 3, compression}, {262, 3, 1},      {273, 4, 0},
                                       {277, 3, 1},           {278, 4, height}, {279, 4, uint32_t(strip.size())}};
  const uint32_t data_at = uint32_t(8 + 2 + 12 * entries.size() + 4);
  std::string f = "II" + le16(42) + le32(8) + le16(uint32_t(entries.size()));
  for (const tentry& e : entries)
    f += le16(e.tag) + le16(e.type) + le32(1) +
         (e.type == 3 ? le16(e.value) + le16(0) : le32(e.tag == 273 ? data_at : e.value));
  return f + le32(0) + strip;
}

// PackBits of rows of width bytes (at most 128), each one literal run.
std::string packbits(const std::string& bytes, size_t width) {
  std::string out;
  for (size_t at = 0; at < bytes.size(); at += width) out += char(width - 1) + bytes.substr(at, width);
  return out;
}

std::string psd_rgb(uint32_t width, uint32_t height) {
  return "8BPS" + be16(1) + std::string(6, '\0') + be16(3) + be32(height) + be32(width) + be16(8) + be16(3) +
         be32({0, 0, 0}) + be16(0) + noise(size_t(width) * height * 3, 5);
}

std::string pcx_rgb(uint32_t width, uint32_t height) {
  std::string h(128, '\0');
  h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 8;
  h.replace(8, 4, le16(width - 1) + le16(height - 1));
  h[65] = 3;
  h.replace(66, 2, le16(width));
  // Bytes below 0xC0 stand for themselves.
  return h + noise(size_t(width) * height * 3, 6);
}

std::string xwd_rgb(uint32_t width, uint32_t height) {
  std::vector<uint32_t> fields(25, 0);
  fields[0] = 100, fields[1] = 7, fields[2] = 2, fields[3] = 24, fields[4] = width, fields[5] = height;
  fields[11] = 32, fields[12] = width * 4;
  std::string f;
  for (uint32_t v : fields) f += be32(v);
  return f + noise(size_t(width) * height * 4, 7);
}

std::string xcursor(uint32_t width, uint32_t height) {
  return "Xcur" + le32({16, 0x10000, 1}) + le32({0xFFFD0002, 1, 28}) +
         le32({36, 0xFFFD0002, 1, 1, width, height, 0, 0, 0}) + noise(size_t(width) * height * 4, 8);
}

std::string iff_ilbm(uint32_t width, uint32_t height) {
  const std::string header = be16(width) + be16(height) + be32(0) + std::string{8, 0, 0, 0} + be16(0) +
                             std::string{1, 1} + be16(width) + be16(height);
  const std::string body = noise(size_t((width + 15) / 16 * 2) * 8 * height, 9);
  const std::string chunks = "ILBM" + ("BMHD" + be32(20) + header) + ("CMAP" + be32(768) + noise(768, 10)) +
                             ("BODY" + be32(uint32_t(body.size())) + body);
  return "FORM" + be32(uint32_t(chunks.size())) + chunks;
}

// A PE32 file whose resources hold one icon of 4 x 4 pixels of 32 bits, the icon's bytes last.
std::string icon_library() {
  std::string icon = le32({40, 4, 8}) + le16(1) + le16(32) + std::string(24, '\0');
  icon += noise(64, 11) + std::string(16, '\0');
  std::string f(64, '\0');
  f[0] = 'M', f[1] = 'Z';
  f.replace(0x3C, 4, le32(64));
  f += "PE" + std::string(2, '\0') + le16(0x14C) + le16(1) + le32({0, 0, 0}) + le16(224) + le16(0);
  std::string optional = le16(0x10B) + std::string(90, '\0') + le32(16) + std::string(128, '\0');
  optional.replace(96 + 16, 8, le32({0x1000, 88}));
  f += optional;
  std::string section(40, '\0');
  section.replace(12, 12, le32({0x1000, uint32_t(88 + icon.size()), 512}));
  f += section;
  f.resize(512, '\0');
  const std::string directory_head = le32({0, 0, 0}) + le16(0) + le16(1);
  f += directory_head + le32({3, 0x80000000u | 24});
  f += directory_head + le32({1, 0x80000000u | 48});
  f += directory_head + le32({0x409, 72});
  f += le32({0x1000 + 88, uint32_t(icon.size()), 0, 0});
  return f + icon;
}

std::string gimp_pattern(uint32_t width, uint32_t height) {
  return be32({24 + 5, 1, width, height, 3}) + "GPAT" + std::string("cut\0\0", 5) +
         noise(size_t(width) * height * 3, 12);
}

std::string wireless_bitmap() { return std::string(2, '\0') + char(16) + char(6) + noise(12, 13); }

std::string colorix(uint32_t width, uint32_t height) {
  return "RIX3" + le16(width) + le16(height) + std::string{7, 0} + noise(768, 14) + noise(size_t(width) * height, 15);
}

// Flat scan lines: no pixel begins with 2, 2 (a run-length line) or 1, 1, 1 (a repeat).
std::string radiance(uint32_t width, uint32_t height) {
  std::string pixels;
  for (uint32_t i = 0; i < width * height; ++i)
    pixels += std::string{char(100 + i % 50), char(60), char(30), char(128)};
  return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " + std::to_string(width) + "\n" +
         pixels;
}

std::string floatmap(uint32_t width, uint32_t height) {
  std::string pixels;
  const float half = 0.5f;
  uint32_t bits;
  std::memcpy(&bits, &half, 4);
  for (uint32_t i = 0; i < width * height * 3; ++i) pixels += le32(bits);
  return "PF\n" + std::to_string(width) + " " + std::to_string(height) + "\n-1.0\n" + pixels;
}

std::string photo_cd() { return std::string(8192, '\0') + noise(size_t(64) * 192 * 3, 16); }

std::string x_pixmap() {
  return "/* XPM */\nstatic char *t[] = {\n\"4 3 2 1\",\n\"a c #FF0000\",\n\"b c #0000FF\",\n"
         "\"abab\",\n\"baba\",\n\"abab\"\n};\n";
}

// ---- The fixture ----

// How a case's file is cut inside its image data.
using tcutter = std::function<std::string(const std::string& whole)>;
tcutter keep_fraction(int32_t quarters) {
  return [quarters](const std::string& whole) { return whole.substr(0, whole.size() * size_t(quarters) / 4); };
}
tcutter keep_bytes(size_t count) {
  return [count](const std::string& whole) { return whole.substr(0, count); };
}
tcutter drop_bytes(size_t count) {
  return [count](const std::string& whole) { return whole.substr(0, whole.size() - count); };
}

class ShortData : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    if (HasFatalFailure()) return;
    hand_over_to_startup();
    register_plugins();
    autodetect_animation = 0;
  }
  void TearDown() override {
    set_translation_table({});
    FilesTest::TearDown();
  }

  static int32_t format_named(const std::string& name) {
    for (int32_t n = 1; n <= plugin_format_count; ++n)
      if (plugin_formats[n]->name == name) return n;
    return 0;
  }

  // The file written by the format's own writer from a picture of 32 x 24 pixels in the layout
  // (its defaults for the save options); empty when the writer refused.
  std::string written(const std::string& format, const std::string& name, int32_t model = color_model_rgb,
                      int32_t depth = 1) {
    const int32_t n = format_named(format);
    if (!n) return {};
    const int32_t image = make_image(32, 24, "picture", model, depth);
    batch_saving = -1;
    const bool ok = runfilter_write(image, *plugin_formats[n], dir.path, name, 32, 24);
    batch_saving = 0;
    release_all(image);
    forget_messages();
    return ok ? read_file_bytes(dir.file(name)) : std::string();
  }

  static void forget_messages() {
    for (tdeferredmessage& m : deferred_messages) m = tdeferredmessage{};
    deferred_message_count = 0;
    for (int32_t w = 1; w <= max_windows; ++w)
      if (window_in_use(w) && (window_table[w].title == "Message" || window_table[w].title == "Information"))
        close_window(w);
  }

  // Opens the file as a dropped file is opened, then shows what the main loop would show after it:
  // the image (0 when none was taken) and the texts of the messages shown.
  int32_t open_shown(const std::string& name, std::vector<std::string>& shown) {
    forget_messages();
    file_selector_dir = dir.path;
    chosen_file = name;
    int32_t image = image_open(false, true, false, 0);
    if (image && !image_table[image].in_use) image = 0;
    for (int32_t k = 0; k < max_deferred_messages && deferred_message_count > 0; ++k) show_deferred_message();
    shown = shown_messages();
    return image;
  }
};

// One reader's case: the format as the program files it, its files' extension, the whole file, how
// it is cut inside its image data, and what the cut file gives: the shared warning (refusal empty)
// or the reader's own refusal, whose message holds the text given. A reader that opens no file by
// definition refuses the whole file too; a whole file that cannot be made here names what is
// missing (a library, a tool).
struct tshortcase {
  std::string format, extension;
  std::function<std::string()> whole;
  tcutter cut;
  std::string refusal;
  bool opens_nothing = false;
  const char* requirement = nullptr;
};

TEST_F(ShortData, EveryReaderWarnsOfACutFileOrRefusesItAndOpensAWholeOneWithoutAWord) {
  const std::string warning = sdk_data_ended_text;
  // A DNG of the hdr tests' maker, which puts its directories last: the cut file's mosaic strip is
  // moved to run past the file's end. LibRaw answers with an input/output error of its own.
  const bool raw_tools = have_tool("python3") && libraw_load();
  const std::string raw_refusal = raw_tools ? libraw.strerror(LIBRAW_IO_ERROR) : "";
  auto camera_raw = [&]() -> std::string {
    const std::string script = std::string(GAVRO_TEST_SOURCE_DIR) + "/tests/formats/hdr/make_dng.py";
    if (!raw_tools || !run_command("python3 " + quoted(script) + " " + quoted(dir.file("made.dng")) + " 64 48").ok)
      return {};
    return read_file_bytes(dir.file("made.dng"));
  };
  auto camera_raw_cut = [](const std::string& whole) {
    const uint32_t mosaic_at = 8 + 16 * 12 * 3;
    std::string cut = whole;
    const size_t entry = cut.rfind(le16(273) + le16(4) + le32(1) + le32(mosaic_at));
    if (entry != std::string::npos) cut.replace(entry + 8, 4, le32(uint32_t(whole.size()) - 64 * 2 * 10));
    return cut;
  };
  const std::string gif_colours = gif_screen(4, 3, {250, 10, 20, 30, 40, 50});
  const std::vector<uint8_t> twelve = {0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0};
  const std::vector<tshortcase> cases = {
      {"Gavro Image", "gv", [&] { return written("Gavro Image", "whole.gv"); }, keep_fraction(3), gv_corrupt_text},
      {"Portable Network Graphics", "png", [&] { return written("Portable Network Graphics", "whole.png"); },
       keep_fraction(3), png_cut_text},
      {"JPEG", "jpg", [&] { return written("JPEG", "whole.jpg"); }, keep_fraction(3), "Premature end of"},
      // A cut file closed with an end marker, as tools that repair cut files leave it.
      {"JPEG", "jpg", [&] { return written("JPEG", "whole.jpg"); },
       [](const std::string& whole) { return whole.substr(0, whole.size() * 3 / 4) + "\xFF\xD9"; }, ""},
      {"Tagged Interchange Format", "tif", [&] { return written("Tagged Interchange Format", "whole.tif"); },
       keep_fraction(3), tiff_data_text},
      {"Tagged Interchange Format", "tif", [] { return tiff_grey(8, 6, 5, tiff_lzw(noise(48, 1))); }, drop_bytes(20),
       ""},
      {"Tagged Interchange Format", "tif", [] { return tiff_grey(8, 6, 32773, packbits(noise(48, 2), 8)); },
       drop_bytes(20), ""},
      {"Adobe Photoshop", "psd", [] { return psd_rgb(8, 6); }, keep_bytes(26 + 12 + 2 + 48 + 20), ""},
      {"Microsoft Bitmap", "bmp", [&] { return written("Microsoft Bitmap", "whole.bmp"); }, keep_fraction(3),
       bmp_data_text},
      {"CompuServe GIF", "gif", [&] { return gif_colours + gif_image(0, 0, 4, 3, twelve) + ";"; },
       [&](const std::string&) {
         return gif_colours + gif_image(0, 0, 4, 3, std::vector<uint8_t>(twelve.begin(), twelve.begin() + 5)) + ";";
       },
       ""},
      {"CompuServe GIF", "gif", [&] { return gif_colours + gif_image(0, 0, 4, 3, twelve) + ";"; },
       [&](const std::string& whole) { return whole.substr(0, gif_colours.size() + 10 + 3); }, "Unexpected End"},
      {"ZSoft Paintbrush", "pcx", [] { return pcx_rgb(8, 4); }, keep_bytes(128 + 40), ""},
      {"TrueVision Targa", "tga", [&] { return written("TrueVision Targa", "whole.tga"); }, keep_fraction(3),
       tga_read_text},
      {"Radiance HDR", "hdr", [] { return radiance(4, 3); }, drop_bytes(10), ""},
      {"Portable Floatmap", "pfm", [] { return floatmap(4, 3); }, drop_bytes(30), ""},
      {"Kodak Cineon", "cin", [] { return std::string("\x80\x2A\x5F\xD7", 4) + noise(400, 17); }, keep_bytes(300),
       "Error opening image from specified file.", true},
      {"ILM OpenEXR", "exr", [&] { return written("ILM OpenEXR", "whole.exr", color_model_hdr, 4); }, keep_fraction(3),
       "Failed to read OpenEXR file", false, "the OpenEXR library"},
      {"Icon", "ico", [&] { return written("Icon", "whole.ico"); }, keep_fraction(3), ico_maps_text},
      {"Cursor", "cur", [&] { return written("Cursor", "whole.cur"); }, keep_fraction(3), ico_maps_text},
      {"Animated cursor", "ani", [] { return std::string("RIFF") + noise(100, 18); }, keep_bytes(50), ani_text, true},
      {"IFF Interleaved Bitmap", "iff", [] { return iff_ilbm(16, 4); }, drop_bytes(20), iff_body_text},
      {"Icon library", "dll", [] { return icon_library(); }, drop_bytes(50), ""},
      {"Portable Bitmap", "pbm", [] { return "P4\n16 3\n" + noise(6, 19); }, keep_bytes(10), pnm_data_text},
      {"Portable Pixmap", "ppm", [&] { return written("Portable Pixmap", "whole.ppm"); }, keep_fraction(3),
       pnm_data_text},
      {"Portable Graymap", "pgm", [] { return "P5\n8 3\n255\n" + noise(24, 20); }, keep_bytes(20), pnm_data_text},
      {"X Bitmap", "xbm", [] { return std::string("#define t_width 8\n"); }, keep_bytes(10), xbm_unsupported_text,
       true},
      {"X Pixmap", "xpm", [] { return x_pixmap(); },
       [](const std::string& w) { return w.substr(0, w.find("\"baba\"") + 7); }, xpm_truncated_text},
      {"X Window Dump", "xwd", [] { return xwd_rgb(4, 3); }, keep_fraction(3), xwd_eof_text},
      {"X Cursor", "xcur", [] { return xcursor(4, 3); }, keep_fraction(3), xcur_pixels_text},
      {"Gimp Pattern", "pat", [] { return gimp_pattern(4, 3); }, keep_fraction(3), pat_read_text},
      {"Digital Camera RAW (dcraw)", "dng", [&] { return camera_raw(); }, camera_raw_cut, raw_refusal, false,
       "python3 and LibRaw"},
      {"Kodak PCD", "pcd", [] { return photo_cd(); }, keep_bytes(30000), ""},
      {"Gavro32 Pattern", "gtx", [&] { return written("Gavro32 Pattern", "whole.gtx"); }, keep_fraction(3),
       gtx_data_read_text},
      {"Sun RasterFile Format", "ras", [&] { return written("Sun RasterFile Format", "whole.ras"); }, keep_fraction(3),
       ras_data_text},
      {"Wireless Bitmap", "wbmp", [] { return wireless_bitmap(); }, keep_bytes(8), wbmp_read_text},
      {"ColoRIX", "scx", [] { return colorix(4, 3); }, drop_bytes(5), scx_read_text},
  };

  // Every reader the program files has its case, so a new reader must say what a cut file gives.
  std::set<std::string> readers, covered;
  for (int32_t n = 1; n <= plugin_format_count; ++n)
    if (plugin_formats[n]->flags & ff_read) readers.insert(plugin_formats[n]->name.str());
  for (const tshortcase& c : cases) covered.insert(c.format);
  EXPECT_EQ(covered, readers);

  for (const tshortcase& c : cases) {
    SCOPED_TRACE(c.format + (c.refusal.empty() ? std::string(" warned") : " refused: " + c.refusal));
    const std::string whole = c.whole();
    if (whole.empty()) {
      ASSERT_TRUE(c.requirement) << "the whole file was not made";
      missing_requirement(true, c.requirement);
      continue;
    }
    write_file_bytes(dir.file("whole." + c.extension), whole);
    write_file_bytes(dir.file("cut." + c.extension), c.cut(whole));
    std::vector<std::string> shown;
    int32_t image = open_shown("whole." + c.extension, shown);
    if (c.opens_nothing) {
      EXPECT_EQ(image, 0);
    } else {
      EXPECT_NE(image, 0);
      EXPECT_TRUE(shown.empty()) << shown.front();
    }
    if (image) release_all(image);

    image = open_shown("cut." + c.extension, shown);
    bool warned = false, refusal_shown = false;
    for (const std::string& text : shown) {
      warned = warned || text == warning;
      refusal_shown = refusal_shown || (!c.refusal.empty() && text.find(c.refusal) != std::string::npos);
    }
    if (!c.refusal.empty()) {
      EXPECT_EQ(image, 0);
      EXPECT_TRUE(refusal_shown) << (shown.empty() ? "nothing shown" : shown.front());
      EXPECT_FALSE(warned);
    } else {
      EXPECT_NE(image, 0);
      EXPECT_TRUE(warned) << (shown.empty() ? "nothing shown" : shown.front());
      EXPECT_EQ(shown.size(), 1u);
    }
    if (image) release_all(image);
  }
}

// The two files of the report, whose sides of 16000 pixels hold a few bytes of data, read by the
// host's open of a named file (a window would render a composite of a gigabyte): each opens at its
// full size with the warning queued, and the rows its data does not reach take no memory.
TEST_F(ShortData, HugePicturesWithAlmostNoDataOpenWithTheWarningInLittleMemory) {
  const std::string strip = tiff_lzw(noise(8, 3));
  ASSERT_EQ(strip.size(), 12u);
  struct tcase {
    const char* name;
    std::string bytes;
  };
  const tcase cases[] = {
      {"lzw.tif", tiff_grey(16000, 16000, 5, strip)},
      {"frame.gif", gif_screen(16000, 16000, {250, 10, 20, 30, 40, 50}) + gif_image(0, 0, 16000, 16000, {1}) + ";"},
  };
  const int64_t before = peak_kilobytes();
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(dir.file(c.name), c.bytes);
    forget_messages();
    const int32_t image = image_open_path(dir.path, c.name);
    ASSERT_NE(image, 0);
    EXPECT_EQ(image_table[image].width, 16000);
    EXPECT_EQ(image_table[image].height, 16000);
    EXPECT_EQ(deferred_message_count, 1);
    EXPECT_EQ(deferred_messages[1].text, sdk_data_ended_text);
    release_image_slot(image);
  }
  EXPECT_LT(peak_kilobytes() - before, 64 * 1024) << "kilobytes";
}

// The warning reaches the user in the interface language, each of its lines through the string
// table; with an earlier warning of the same run (a GIF past the frame cap) both are shown.
TEST_F(ShortData, TheWarningIsShownInTheInterfaceLanguageBeforeTheRunsOtherWarning) {
  const std::string text = sdk_data_ended_text;
  const size_t semicolon = text.find(';');
  ASSERT_NE(semicolon, std::string::npos);
  set_translation_table({{text.substr(0, semicolon), "Die Bilddaten enden zu früh."},
                         {text.substr(semicolon + 1), "Unter anderem Namen speichern."}});
  write_file_bytes(dir.file("cut.pcx"), pcx_rgb(8, 4).substr(0, 128 + 40));
  std::vector<std::string> shown;
  int32_t image = open_shown("cut.pcx", shown);
  ASSERT_NE(image, 0);
  EXPECT_EQ(shown, std::vector<std::string>{"Die Bilddaten enden zu früh.;Unter anderem Namen speichern."});
  release_all(image);

  // Six frames of a 16000 x 16000 screen pass the cap on frame pixels; the first frame's data
  // ends after one of its two pixels.
  std::string file = gif_screen(16000, 16000, {250, 10, 20, 30, 40, 50}) + gif_image(0, 0, 2, 1, {1});
  for (int32_t k = 1; k < 6; ++k) file += gif_image(k * 10, k * 10, 1, 1, {uint8_t(k % 2)});
  write_file_bytes(dir.file("cap.gif"), file + ";");
  forget_messages();
  image = image_open_path(dir.path, "cap.gif");
  ASSERT_NE(image, 0);
  ASSERT_EQ(deferred_message_count, 1);
  EXPECT_EQ(deferred_messages[1].text, "Die Bilddaten enden zu früh.;Unter anderem Namen speichern.;" +
                                           sdk_format1(gif_frames_cut_text, "4").str());
  release_image_slot(image);
}

}  // namespace
