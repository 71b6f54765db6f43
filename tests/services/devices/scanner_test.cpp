// Scanning through SANE: the library's own test device (configured through SANE_CONFIG_DIR) read
// into the image layout and compared pixel for pixel with SANE's command-line scanner (scanimage
// --format=pnm), a hand scanner of unknown length, the refusal of 16-bit colour, and a stand-in
// library whose broken scans (short rows, no pixels, an endless hand scanner, rows lost, 16 bits a
// sample, refused before the scan starts) each give their message.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/records/images.h"
#include "services/devices/sane_library.h"
#include "services/devices/scan_frame.h"
#include "services/devices/scanner.h"
#include "sane_test_config.h"
#include "support/tempdir.h"

namespace {

struct tpnm {
  int width = 0, height = 0, channels = 0;  // channels 0: a bitmap (P4)
  std::vector<uint8_t> bytes;
};

// Reads the P4, P5 or P6 file scanimage writes (comment lines in its header skipped).
bool read_pnm(const std::string& bytes, tpnm& out) {
  size_t at = 0;
  auto next_word = [&]() {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        continue;
      }
      break;
    }
    const size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  const std::string kind = next_word();
  if (kind != "P4" && kind != "P5" && kind != "P6") return false;
  out.width = std::atoi(next_word().c_str());
  out.height = std::atoi(next_word().c_str());
  if (kind != "P4" && next_word() != "255") return false;
  ++at;  // the single white space before the pixels
  out.channels = kind == "P6" ? 3 : kind == "P5" ? 1 : 0;
  if (at > bytes.size()) return false;
  out.bytes.assign(bytes.begin() + static_cast<long>(at), bytes.end());
  return true;
}

class ScannerTestDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    sane_library_name = "libsane.so.1";
    write_file_bytes(config.file("dll.conf"), "test\n");
    setenv("SANE_CONFIG_DIR", config.path.c_str(), 1);
  }
  void TearDown() override {
    twain_done();
    unsetenv("SANE_CONFIG_DIR");
  }
  // The test device's settings (test.conf), then the library loaded anew so that it reads them.
  void configure(const std::string& settings) {
    twain_done();
    write_file_bytes(config.file("test.conf"),
                     "number_of_devices 1\nresolution 50.0\ntest-picture \"Color pattern\"\n"
                     "br_x 40.0\nbr_y 30.0\n" + settings);
    twain_init();
    EXPECT_TRUE(scanner_sources_listed()) << "the library loads when the list is asked for";
  }
  tscanresult scan() {
    SANE_Handle device = nullptr;
    EXPECT_EQ(sane.open("test:0", &device), SANE_STATUS_GOOD);
    tscanresult result = scan_read_frame(device, nullptr);
    sane.close(device);
    return result;
  }
  tpnm scanimage(const std::string& suffix) {
    const std::string file = config.file("scan" + suffix + ".pnm");
    const std::string command = "SANE_CONFIG_DIR='" + config.path + "' scanimage -d test:0 --format=pnm > '" + file + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    tpnm pnm;
    EXPECT_TRUE(read_pnm(read_file_bytes(file), pnm));
    return pnm;
  }
  const ttempdir& config = sane_test_config();
};

TEST_F(ScannerTestDevice, ListsTheDeviceAndReadsColourAsScanimageDoes) {
  struct tcase {
    const char* settings;
    int32_t model;
  } cases[] = {
      {"mode Color\ndepth 8\nhand-scanner false\n", color_model_rgb},
      {"mode Color\ndepth 8\nhand-scanner true\n", color_model_rgb},  // length unknown until its end
      {"mode Gray\ndepth 8\nhand-scanner false\n", color_model_gray},
      {"mode Gray\ndepth 1\nhand-scanner false\n", color_model_gray},  // a set bit is black
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.settings);
    configure(c.settings);
    ASSERT_EQ(scanner_source_count(), 1);
    EXPECT_NE(scanner_source_name(1).view().find("frontend-tester"), std::string::npos);
    const tscanresult mine = scan();
    ASSERT_EQ(mine.error, "");
    const tpnm theirs = scanimage("");
    ASSERT_EQ(mine.color_model, c.model);
    ASSERT_EQ(mine.width, theirs.width);
    ASSERT_EQ(mine.height, theirs.height);
    ASSERT_GT(mine.height, 10);
    int64_t differences = 0;
    const int32_t bytes = c.model == color_model_rgb ? 4 : 2;
    const int32_t bitmap_row = (theirs.width + 7) / 8;
    for (int32_t y = 0; y < mine.height; ++y)
      for (int32_t x = 0; x < mine.width; ++x) {
        const uint8_t* p = mine.pixels.data() + (static_cast<size_t>(y) * mine.width + x) * bytes;
        if (theirs.channels == 3) {
          const uint8_t* q = theirs.bytes.data() + (static_cast<size_t>(y) * theirs.width + x) * 3;
          differences += p[0] != q[0] || p[1] != q[1] || p[2] != q[2] || p[3] != 0;
        } else if (theirs.channels == 1) {
          differences += p[0] != theirs.bytes[static_cast<size_t>(y) * theirs.width + x] || p[1] != 0;
        } else {
          const bool black = (theirs.bytes[static_cast<size_t>(y) * bitmap_row + x / 8] >> (7 - x % 8)) & 1;
          differences += p[0] != (black ? 0 : 255);
        }
      }
    EXPECT_EQ(differences, 0);
  }
}

TEST_F(ScannerTestDevice, SixteenBitColourIsRefusedWithItsLayout) {
  configure("mode Color\ndepth 16\n");
  const tscanresult mine = scan();
  EXPECT_EQ(mine.error, "Unsupported color model of transferred image (2,3,48,[16,16,16,0]).");
  EXPECT_EQ(mine.height, 0);
  EXPECT_TRUE(mine.pixels.empty());
}

TEST(ScannerFakeLibrary, BrokenScansGiveTheirMessages) {
  struct tcase {
    const char* scan;
    std::string error;
    int32_t height;
    int32_t starts;  // a colour layout that is refused is refused before the scan starts
  } cases[] = {
      {"", "", 5, 1},
      {"short", "Failed to retrieve information about transfered image.", 0, 1},
      {"empty", "Transferred image is too big for processing.", 0, 1},
      {"endless", "Transferred image is too big for processing.", scan_size_limit, 1},
      {"lost", "Failed to transfer image from device using native transfer mode.", 0, 1},
      {"deep", "Unsupported color model of transferred image (2,3,48,[16,16,16,0]).", 0, 0},
  };
  sane_library_name = GAVRO_FAKE_SANE;
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.scan);
    setenv("FAKE_SANE_SCAN", c.scan, 1);
    twain_init();
    ASSERT_EQ(scanner_source_count(), 1);
    EXPECT_EQ(scanner_source_name(1).view(), "Fake Scanner");
    // The stand-in the scanner input loaded, for its count of started scans.
    void* library = dlopen(GAVRO_FAKE_SANE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    int* starts = static_cast<int*>(dlsym(library, "fake_sane_starts"));
    ASSERT_NE(starts, nullptr);
    const int starts_before = *starts;
    SANE_Handle device = nullptr;
    ASSERT_EQ(sane.open("fake:0", &device), SANE_STATUS_GOOD);
    const tscanresult mine = scan_read_frame(device, nullptr);
    EXPECT_EQ(*starts - starts_before, c.starts);
    dlclose(library);
    EXPECT_EQ(mine.error, c.error);
    EXPECT_EQ(mine.height, c.height);
    EXPECT_EQ(mine.pixels.size(), static_cast<size_t>(mine.height) * 10 * 4);
    if (mine.height > 0) { EXPECT_EQ(mine.pixels[4 * 10 * (mine.height - 1)], 100 + (mine.height - 1) % 100); }
    twain_done();
  }
  unsetenv("FAKE_SANE_SCAN");
  sane_library_name = "libsane.so.1";
}

TEST(ScannerFakeLibrary, EscDuringTheTransferCancelsWithoutAMessage) {
  sane_library_name = GAVRO_FAKE_SANE;
  setenv("FAKE_SANE_SCAN", "endless", 1);
  twain_init();
  ASSERT_TRUE(scanner_sources_listed());
  SANE_Handle device = nullptr;
  ASSERT_EQ(sane.open("fake:0", &device), SANE_STATUS_GOOD);
  // The row callback answers what Esc among the waiting keys makes it answer: stop.
  static int32_t rows_seen = 0;
  rows_seen = 0;
  const tscanresult mine = scan_read_frame(device, [](int32_t done, int32_t total) {
    rows_seen = done;
    EXPECT_EQ(total, 0) << "a hand scanner's length is unknown";
    return done == 3;
  });
  EXPECT_TRUE(mine.cancelled);
  EXPECT_EQ(mine.error, "");
  EXPECT_EQ(rows_seen, 3) << "no row is read after the cancel";
  twain_done();
  unsetenv("FAKE_SANE_SCAN");
  sane_library_name = "libsane.so.1";
}

// The start-up's step only announces the scanners: the library loads and lists its devices on a
// worker that the start-up starts after its first frame, and whoever asks for the list waits for
// that worker; without a worker the list is made by whoever asks first.
TEST(ScannerFakeLibrary, TheStartUpLoadsNothingAndTheListComesFromTheWorker) {
  sane_library_name = GAVRO_FAKE_SANE;
  setenv("FAKE_SANE_SCAN", "", 1);
  // The library stays mapped once it has been loaded in this process: then its own count of starts
  // shows whether the step started it; before that, it must not even be loaded (-1).
  auto library_starts = [] {
    void* library = dlopen(GAVRO_FAKE_SANE, RTLD_NOW | RTLD_NOLOAD);
    if (!library) return -1;
    const int* starts = static_cast<const int*>(dlsym(library, "fake_sane_inits"));
    const int count = starts ? *starts : -2;
    dlclose(library);
    return count;
  };
  for (const bool worker : {true, false}) {
    SCOPED_TRACE(worker ? "listed by the worker" : "listed when asked for");
    const int starts_before = library_starts();
    twain_init();
    EXPECT_EQ(sane.open, nullptr) << "nothing of the library runs in the start-up's step";
    EXPECT_EQ(library_starts(), starts_before) << "the library is neither loaded nor started";
    if (worker) twain_list_devices();
    ASSERT_EQ(scanner_source_count(), 1);
    EXPECT_EQ(scanner_source_name(1).view(), "Fake Scanner");
    void* library = dlopen(GAVRO_FAKE_SANE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    const pid_t* lister = static_cast<const pid_t*>(dlsym(library, "fake_sane_lister"));
    ASSERT_NE(lister, nullptr);
    if (worker) {
      EXPECT_NE(*lister, gettid()) << "listed on a thread of its own";
    } else {
      EXPECT_EQ(*lister, gettid());
    }
    dlclose(library);
    twain_done();
  }
  unsetenv("FAKE_SANE_SCAN");
  sane_library_name = "libsane.so.1";
}

TEST(ScannerMissingLibrary, NoLibraryMeansNoSources) {
  sane_library_name = "libsane-that-is-not-there.so.1";
  twain_init();
  EXPECT_EQ(scanner_source_count(), 0);
  EXPECT_EQ(scanner_source_name(1).view(), "");
  twain_done();
  sane_library_name = "libsane.so.1";
}

}  // namespace
