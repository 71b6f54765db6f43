// Replays the saved fuzz corpora of the native format's reader (fuzz/corpus/native), the EXIF
// reader (fuzz/corpus/exif) and the format plug-ins' readers (fuzz/corpus/png, jpeg, tiff, bmp, gif,
// pcx, tga; icon, iff and library of the miscellaneous formats) and the Photoshop reader
// (fuzz/corpus/psd): every input passes its harness's check, without a crash.
#include <gtest/gtest.h>

#include "codec_checks.h"
#include "format_checks.h"
#include "psd_checks.h"
#include "formats/bmp/bmp_format.h"
#include "formats/gif/gif_format.h"
#include "formats/jpeg/jpeg_format.h"
#include "formats/misc/misc_format.h"
#include "formats/pcx/pcx_format.h"
#include "formats/png/png_format.h"
#include "formats/tga/tga_format.h"
#include "formats/tiff/tiff_format.h"
#include "support/corpus_replay.h"

TEST(FuzzCorpus, NativeFormat) { EXPECT_GT(replay_corpus("native", check_native_reader), 4); }

TEST(FuzzCorpus, Exif) { EXPECT_GT(replay_corpus("exif", check_exif_reader), 4); }

TEST(FuzzCorpus, Png) {
  EXPECT_GT(replay_corpus("png", [](const uint8_t* d, size_t n) { return check_codec_reader(png_register, d, n); }), 4);
}

TEST(FuzzCorpus, Jpeg) {
  EXPECT_GT(replay_corpus("jpeg", [](const uint8_t* d, size_t n) { return check_codec_reader(jpeg_register, d, n); }), 4);
}

TEST(FuzzCorpus, Tiff) {
  EXPECT_GT(replay_corpus("tiff", [](const uint8_t* d, size_t n) { return check_codec_reader(tiff_register, d, n); }), 4);
}

TEST(FuzzCorpus, Photoshop) { EXPECT_GT(replay_corpus("psd", check_psd_reader), 4); }

TEST(FuzzCorpus, PaletteFormats) {
  const std::pair<const char*, tplugin_registerproc> formats[] = {
      {"bmp", bmp_register}, {"gif", gif_register}, {"pcx", pcx_register}, {"tga", tga_register}};
  for (const auto& [folder, registration] : formats) {
    static tplugin_registerproc current;
    current = registration;
    EXPECT_GT(replay_corpus(folder, [](const uint8_t* d, size_t n) { return check_codec_reader(current, d, n); }), 4)
        << folder;
  }
}

TEST(FuzzCorpus, MiscellaneousFormats) {
  const std::pair<const char*, int32_t> readers[] = {
      {"icon", misc_item_icon}, {"iff", misc_item_iff}, {"library", misc_item_library}};
  for (const auto& [folder, item] : readers) {
    static int32_t current;
    current = item;
    EXPECT_GT(replay_corpus(folder, [](const uint8_t* d, size_t n) { return check_codec_reader(misc_register, d, n, current); }), 4)
        << folder;
  }
}
