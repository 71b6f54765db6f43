// Camera raw files through LibRaw: a small DNG made by the test's script decodes to the bytes of
// LibRaw's own developer (dcraw_emu with the camera's white balance); the information list; the
// embedded profile; a file LibRaw cannot open; the thumbnail hand-over; the PPM reader's 16-bit and
// grey files and its refusals; and no temporary file left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/hdr/hdr_fixture.h"
#include "formats/hdr/raw_library.h"
#include "os/tempfolder.h"
#include "support/ci_requirements.h"

namespace {

// Each test has a script write a small DNG into the temporary folder, drives the raw plug-in item
// through its main and poll entries by hand, and compares the image table record with LibRaw's own
// output or with fixed values. The window callbacks append to one shared log, raw_calls, which
// shows whether a progress window was opened, fed and closed. Set-up empties that log, because it
// outlives a single test. Reads go through one api record, so its results and the error text must
// be checked before the next read resets them.
std::vector<std::string> raw_calls;
// Flags become trailing words, so one string comparison checks them too: "open Decoding RAW
// file... picture" means picture was non-zero and cancel was zero.
void raw_wait_open(const char* text, int32_t picture, int32_t cancel) {
  raw_calls.push_back(std::string("open ") + text + (picture ? " picture" : "") + (cancel ? " cancel" : ""));
}
void raw_wait_text(const char* text) { raw_calls.push_back(std::string("text ") + text); }
// Both numbers are dropped, so a test can tell that a step was reported but not how far it went.
void raw_wait_step(int32_t, int32_t) { raw_calls.push_back("step"); }
void raw_wait_close() { raw_calls.push_back("close"); }

class RawFiles : public HdrTest {
 protected:
  void SetUp() override {
    HdrTest::SetUp();
    // A fatal failure in the base set-up only returns from the base function, so it has to be
    // asked for here.
    if (HasFatalFailure()) return;
    raw_calls.clear();
  }
  void make_dng(const std::string& name, int32_t width, int32_t height, const std::string& icc = "") {
    const std::string script = std::string(GAVRO_TEST_SOURCE_DIR) + "/tests/formats/hdr/make_dng.py";
    std::string command = "python3 " + quoted(script) + " " + quoted(path(name)) + " " + std::to_string(width) + " " +
                          std::to_string(height);
    // The script takes its arguments by position. Make and model stand before the profile's path,
    // so both must be spelled out as soon as a profile is passed.
    if (!icc.empty()) {
      write_file_bytes(path("profile.icc"), icc);
      command += " Gavro 'Test Camera' " + quoted(path("profile.icc"));
    }
    // This assertion leaves only the helper. The calling test runs on, and its next read then
    // fails on the absent file.
    ASSERT_TRUE(run_command(command).ok) << command;
  }
  // Runs a complete read and returns the filled slot, which then stays in use for the caller, or 0
  // after giving the slot back. Since 0 means failure, it relies on find_free_image handing out a
  // non-zero slot.
  int32_t read_raw(const std::string& name) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    // Item numbers start at 1 and the table at 0, hence the subtraction; main and poll still get
    // the number itself.
    item = &items[hdr_item_raw - 1];
    *item->cell = &api;
    // A test may read several files through the same record, so the options of the previous run
    // are released before the record is reset, and the fields below are filled only after that.
    free_plugin_options(api);
    reset_api(api);
    api.image = image;
    api.folder = dir.path;
    api.file_name = name;
    api.operation = pcmd_read;
    api.wait_open = raw_wait_open;
    api.wait_text = raw_wait_text;
    api.wait_step = raw_wait_step;
    api.wait_close = raw_wait_close;
    item->main(pcmd_prepare, hdr_item_raw);
    int32_t done = 0;
    // One poll has to finish the whole read. The done flag is not looked at; the outcome is judged
    // from the slot and api.ok.
    item->poll(&done, hdr_item_raw);
    if (image_table[image].in_use && api.ok) return image;
    // A read that reports failure but leaves the slot in use is recorded here as a test failure,
    // and the slot is released all the same.
    EXPECT_FALSE(image_table[image].in_use);
    release_image_slot(image);
    return 0;
  }
  // The plug-in's files left in the process's private folder (the store keeps its swap file there).
  static std::vector<std::string> private_files() {
    std::vector<std::string> names;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const auto& e : std::filesystem::directory_iterator(private_temp_folder()))
      if (e.path().filename().string().rfind("gvtmp", 0) == 0) names.push_back(e.path().filename());
    return names;
  }
};

TEST_F(RawFiles, ADngDecodesToTheBytesOfLibRawsOwnDeveloper) {
  if (missing_tool("dcraw_emu")) GTEST_SKIP() << "LibRaw's tools (libraw-bin) are not installed";
  make_dng("cam.dng", 64, 48);
  // The tool writes its result beside the input, with .ppm added to the full name.
  ASSERT_TRUE(run_command("dcraw_emu -w " + quoted(path("cam.dng")) + " 2>&1").ok);
  const std::string ppm = read_file_bytes(path("cam.dng.ppm"));
  // Fixing the exact header also fixes where the samples start: 3 + 6 + 4 = 13 bytes, the offset
  // cut off in the comparison below.
  ASSERT_EQ(ppm.rfind("P6\n64 48\n255\n", 0), 0u) << ppm.substr(0, 20);
  const int32_t image = read_raw("cam.dng");
  ASSERT_NE(image, 0) << error();
  EXPECT_EQ(image_table[image].width, 64);
  EXPECT_EQ(image_table[image].height, 48);
  EXPECT_EQ(image_table[image].color_model, color_model_rgb);
  EXPECT_EQ(image_table[image].bytes_per_pixel, 4);
  // The file holds three bytes a pixel and the layer four, so the first three of each pixel are
  // picked out. The fourth is transparency, where 0 means opaque.
  EXPECT_EQ(pick(layer_bytes(image), 4, 3), bytes_of(ppm.substr(13)));
  EXPECT_EQ(channel(layer_bytes(image), 4, 3), std::vector<uint8_t>(64 * 48, 0));
  ASSERT_NE(image_table[image].profile_name, nullptr);
  EXPECT_EQ(image_table[image].profile_name->str(), "sRGB IEC61966-2.1");
  // The colour space is given by name alone; no profile bytes are stored for it.
  EXPECT_EQ(image_table[image].embedded_profile, nullptr);
  EXPECT_TRUE(private_files().empty()) << "the developed file is gone";
  // The progress window: opened with the picture and no Cancel, LibRaw's stages, the transfer.
  ASSERT_FALSE(raw_calls.empty());
  EXPECT_EQ(raw_calls.front(), "open Decoding RAW file... picture");
  EXPECT_EQ(raw_calls.back(), "close");
  EXPECT_NE(std::find(raw_calls.begin(), raw_calls.end(), "text Transferring image..."), raw_calls.end());
  // The opening entry ends in "picture" and is not counted, while the transfer text is. More than
  // 2 therefore needs stage texts from LibRaw as well. The length test keeps the subtraction from
  // wrapping on short entries.
  EXPECT_GT(std::count_if(raw_calls.begin(), raw_calls.end(),
                          [](const std::string& c) { return c.size() > 8 && c.compare(c.size() - 3, 3, "...") == 0; }),
            2);
}

TEST_F(RawFiles, TheInformationListHoldsTheSixteenEntries) {
  make_dng("cam.dng", 64, 48);
  const int32_t image = read_raw("cam.dng");
  ASSERT_NE(image, 0) << error();
  const texiflist* list = image_table[image].exif;
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->entry_count, 16);
  // A null value marks an entry whose text is not fixed here. Only its name and kind are compared
  // in the loop, and its form is checked afterwards.
  const std::pair<const char*, const char*> expected[] = {
      {"Filename", "cam.dng"}, {"Make", "Gavro"}, {"Model", "Test Camera"}, {"Owner", "Gavro Tester"},
      {"ISO speed", "0.0"}, {"Shutter", "1/0.0 sec"}, {"Aperture", "f/0.0"}, {"Focal length", "0.0 mm"},
      {"RAW size", "64x48"}, {"Output size", "64x48"}, {"Thumbnail", "16x12"}, {"RAW colors", "3"},
      {"Number of images", "1"}, {"Flash used", "0.0"}, {"Daylight multipliers", nullptr},
      {"Camera multipliers", "2, 1, 1.5, 0"}};
  for (int32_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(list->entries[i].kind, 3);
    EXPECT_EQ(list->entries[i].name.str(), expected[i].first);
    if (expected[i].second) {
      EXPECT_EQ(list->entries[i].value.str(), expected[i].second);
    }
  }
  // The daylight multipliers are LibRaw's own (derived from the colour matrix): three numbers.
  const std::string daylight = list->entries[14].value.str();
  // Two commas separate three numbers, whereas the camera multipliers above list four.
  EXPECT_EQ(std::count(daylight.begin(), daylight.end(), ','), 2) << daylight;
  EXPECT_EQ(daylight.find(".000000"), std::string::npos) << "no trailing zeros";
}

TEST_F(RawFiles, AnEmbeddedProfileIsKept) {
  const std::string icc = make_icc_profile(300);
  make_dng("icc.dng", 32, 24, icc);
  const int32_t image = read_raw("icc.dng");
  ASSERT_NE(image, 0) << error();
  const timagerecord& r = image_table[image];
  // This must stop the test on a wrong size, because the next line reads exactly 300 bytes from
  // the profile's pointer.
  ASSERT_EQ(r.embedded_profile_size, 300);
  EXPECT_EQ(std::string(static_cast<const char*>(r.embedded_profile), 300), icc);
  EXPECT_EQ(r.profile_name, nullptr) << "no sRGB tag over the camera's own profile";
}

TEST_F(RawFiles, AFileLibRawCannotOpenGivesEveryStepsTextAndNoImage) {
  write_file_bytes(path("bad.dng"), "this is no camera file at all");
  EXPECT_EQ(read_raw("bad.dng"), 0);
  // LibRaw's own answers to the same calls on a handle of the test's.
  ASSERT_TRUE(libraw_load());
  // The test makes the same four calls in the same order and carries on after each failure, so
  // every step yields its own error text. Each text is copied into a string before the next call
  // is made.
  libraw_data_t* own = libraw.init(0);
  const std::string open = libraw.strerror(libraw.open_file(own, path("bad.dng").c_str()));
  const std::string unpack = libraw.strerror(libraw.unpack(own));
  const std::string process = libraw.strerror(libraw.dcraw_process(own));
  const std::string save = libraw.strerror(libraw.dcraw_ppm_tiff_writer(own, path("out.ppm").c_str()));
  libraw.close(own);
  // The error setter puts each later text first.
  EXPECT_EQ(error(), std::string(ppm_header_text) + ";Export: " + save + ";Process: " + process + ";Unpack: " + unpack +
                         ";Open file: " + open);
  EXPECT_TRUE(private_files().empty());
  EXPECT_TRUE(raw_calls.size() >= 2 && raw_calls.back() == "close") << "the progress window closes";
  // The handle kept for the run serves the next file as if nothing had happened.
  make_dng("cam.dng", 32, 24);
  EXPECT_NE(read_raw("cam.dng"), 0) << error();
}

// LibRaw is loaded by its soname at the first raw read: the program maps nothing of it before.
// Without it a raw file opens nothing and names the library, in both read and thumbnail mode,
// nothing is left in the private folder, and once the library is there again the same file opens.
TEST_F(RawFiles, WithoutLibRawARawFileNamesTheMissingLibraryAndTheNextReadLoadsIt) {
  make_dng("cam.dng", 32, 24);
  // Kept so that the real name can be put back before the last read.
  const std::string soname = libraw_library_name;
  EXPECT_EQ(soname, "libraw.so." + std::to_string(LIBRAW_SHLIB_CURRENT));
  // A library that is already loaded would serve the read whatever the name says, so it is dropped
  // before the name is changed.
  libraw_forget();
  libraw_library_name = "libraw-that-is-not-there.so.1";
  EXPECT_EQ(read_raw("cam.dng"), 0);
  EXPECT_EQ(error(), "Cannot open library libraw-that-is-not-there.so.1");
  EXPECT_TRUE(raw_calls.empty()) << "no progress window for a read that cannot start";
  // The failed read gave its slot back, so thumbnail mode needs one of its own.
  const int32_t image = find_free_image();
  prepare_image_slot(image);
  run_item(hdr_item_raw, pcmd_read, image, "cam.dng", true);
  EXPECT_EQ(api.ok, 0);
  EXPECT_EQ(api.redirect, 0);
  EXPECT_EQ(error(), "Cannot open library libraw-that-is-not-there.so.1");
  release_image_slot(image);
  EXPECT_TRUE(private_files().empty());
  // A failed load must leave the function table empty rather than holding stale pointers.
  EXPECT_EQ(libraw.init, nullptr);
  // The checks since the name was changed are all non-fatal, so this line is reached even when one
  // fails, and later tests get the real name.
  libraw_library_name = soname;
  const int32_t opened = read_raw("cam.dng");
  EXPECT_NE(opened, 0) << error();
  EXPECT_NE(libraw_handle(), nullptr);
}

TEST_F(RawFiles, ThumbnailModeHandsTheCamerasPreviewOverAsAFile) {
  make_dng("cam.dng", 64, 48);
  const int32_t image = find_free_image();
  prepare_image_slot(image);
  run_item(hdr_item_raw, pcmd_read, image, "cam.dng", true);
  EXPECT_NE(api.ok, 0) << error();
  // Thumbnail mode makes no image itself. It names a file for the caller to open and asks for it
  // to be deleted afterwards.
  EXPECT_FALSE(image_table[image].in_use);
  ASSERT_NE(api.redirect, 0);
  EXPECT_NE(api.delete_after_redirect, 0);
  EXPECT_EQ(api.redirect_folder.str(), private_temp_folder());
  const std::string name = api.redirect_name.str();
  EXPECT_EQ(name.rfind("gvtmp", 0), 0u) << name;
  // Taking the last four characters of a shorter name would wrap the subtraction and throw.
  ASSERT_GE(name.size(), 4u);
  EXPECT_EQ(name.substr(name.size() - 4), ".ppm") << "the preview is a bitmap";
  const std::string handed = api.redirect_folder.str() + "/" + name;
  EXPECT_TRUE(inside_private_folder(handed));
  const std::string bytes = read_file_bytes(handed);
  ASSERT_EQ(bytes.rfind("P6\n16 12\n255\n", 0), 0u) << bytes.substr(0, 16);
  // The header takes 13 bytes and the samples 16 x 12 x 3 = 576, so the file is 589 bytes long.
  EXPECT_EQ(bytes.size(), 13u + 16 * 12 * 3);
  // Offset 13 + 45 is the red sample of the sixteenth and last pixel in the first row.
  EXPECT_EQ(uint8_t(bytes[13 + 3 * 15]), 255) << "the preview's red ramp ends at 255";
  EXPECT_TRUE(raw_calls.empty()) << "a preview opens no window";
  EXPECT_EQ(private_files(), std::vector<std::string>{name}) << "only the handed-over file";
  // The slot was prepared but never filled, and still has to be given back.
  release_image_slot(image);
}

TEST_F(RawFiles, ThePpmReaderStretchesTwelveBitsAndReadsGreyAndRefusesWhatItCannotTake) {
  // Calls the reader directly, without main and poll, and returns the slot or 0. The reader's
  // result must agree with whether the slot is in use.
  auto read_ppm = [&](const std::string& bytes) {
    write_file_bytes(path("t.ppm"), bytes);
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    item = &items[hdr_item_raw - 1];
    *item->cell = &api;
    reset_api(api);
    api.image = image;
    const bool read = hdr_read_ppm(&api, path("t.ppm"), false);
    EXPECT_EQ(read, image_table[image].in_use != 0);
    if (read) return image;
    release_image_slot(image);
    return 0;
  };
  // 16-bit RGB whose largest sample is 4095: stretched so that 4095 becomes 65535.
  const int32_t wide = read_ppm("P6\n2 1\n65535\n" + be16(4095) + be16(0) + be16(1000) + be16(2048) + be16(1) + be16(7));
  ASSERT_NE(wide, 0) << error();
  EXPECT_EQ(image_table[wide].bytes_per_pixel, 8);
  EXPECT_EQ(image_table[wide].bytes_per_channel, 2);
  const std::vector<uint8_t> w = layer_bytes(wide);
  // Layers hold samples low byte first, while the file stores them high byte first.
  auto word = [&](const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; };
  EXPECT_EQ(word(w, 0), 65535u);
  EXPECT_EQ(word(w, 2), 0u);
  // A pixel takes four 2-byte samples, so offset 4 is the first pixel's blue and offset 8 the
  // second pixel's red. 1000 becomes 16003.66, rounded to 16004, and 2048 becomes 32775.50,
  // rounded to 32776.
  EXPECT_EQ(word(w, 4), uint32_t(std::nearbyint(1000 * 65535.0 / 4095)));
  EXPECT_EQ(word(w, 8), uint32_t(std::nearbyint(2048 * 65535.0 / 4095)));
  EXPECT_EQ(w[6], 0);
  // Grey: 8 bits and 16 bits (two bytes a pixel, big-endian), with comments before the maximum.
  const int32_t grey = read_ppm("P5\n3 1\n# note\n\n255\n\x10\x80\xff");
  ASSERT_NE(grey, 0) << error();
  EXPECT_EQ(image_table[grey].color_model, color_model_gray);
  EXPECT_EQ(layer_bytes(grey), (std::vector<uint8_t>{0x10, 0, 0x80, 0, 0xff, 0}));
  // The header mixes carriage returns, doubled spaces and a tab. Both characters after the maximum
  // must be skipped, or the first sample would start at the line feed.
  const int32_t grey16 = read_ppm("P5\r\n 2  1 \t\r\n65535\r\n" + be16(0x1234) + be16(0xFFFF));
  ASSERT_NE(grey16, 0) << error();
  EXPECT_EQ(image_table[grey16].color_model, color_model_gray);
  EXPECT_EQ(image_table[grey16].bytes_per_pixel, 4);
  EXPECT_EQ(layer_bytes(grey16), (std::vector<uint8_t>{0x34, 0x12, 0, 0, 0xff, 0xff, 0, 0}));
  struct tcase {
    std::string bytes;
    std::string text;
  };
  // One case for each way out: a text format, a maximum above 65535, a zero side, a missing number
  // (1 and 255 are taken as the sides, leaving no maximum), a cut signature, a side over the
  // limit, and 11 bytes where 2 x 2 pixels need 12.
  const tcase refused[] = {{"P3\n1 1\n255\n1 2 3\n", ppm_binary_text},
                           {"P6\n1 1\n70000\n", "Only 8/16-bit PPM images supported (70000)."},
                           {"P6\n0 1\n255\n", ppm_header_text},
                           {"P6\n1\n255\n", ppm_header_text},
                           {"P", ppm_header_text},
                           {"P6\n20000 1\n255\n", sdk_size_limit_text},
                           {"P6\n2 2\n255\n" + std::string(11, 'x'), ppm_data_text}};
  for (const tcase& c : refused) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(read_ppm(c.bytes), 0);
    EXPECT_EQ(error(), c.text);
  }
}

}  // namespace
