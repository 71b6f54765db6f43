// The wallpaper: the BMP's header and row sizes, its pixels against the source through
// ImageMagick, the desktop tool called with the file, a failed write keeping the old file, and the
// import opening the desktop's file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "app/config/config.h"
#include "gui/controls/object_stream.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "services/web/wallpaper.h"
#include "services/web/web_fixture.h"
#include "support/tempdir.h"
#include "support/window_objects.h"
#include "support/window_texts.h"

namespace {

// Checks the wallpaper export from the bytes built in memory to the file on disk and the arguments
// the desktop tool receives, then the message an import gives when nothing is set. The fixture
// points user_folder at a temporary folder, so exported files land there, and restores it and PATH
// afterwards. Shell commands run through one helper that returns their standard output, or an
// empty string if the shell cannot be started. ImageMagick's identify, convert and compare must be
// installed for the export test.
std::string wallpaper_test_run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// Reads four bytes, lowest first, as BMP stores its numbers. Each goes through uint8_t because a
// plain char may be signed, and a byte of 0x80 or more would then spread ones into the higher
// bytes. The string must reach at least to at + 3.
uint32_t wallpaper_test_u32(const std::string& b, size_t at) {
  return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

class Wallpaper : public WebTest {
 protected:
  ttempdir dir;
  std::string kept_path;
  string255 kept_user_folder;
  void SetUp() override {
    WebTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
    // tested for here.
    if (HasFatalFailure()) return;
    kept_user_folder = user_folder;
    user_folder = dir.path;
    const char* p = std::getenv("PATH");
    kept_path = p ? p : "";
  }
  void TearDown() override {
    user_folder = kept_user_folder;
    // PATH belongs to the whole process; later tests would otherwise still search this test's
    // folder.
    setenv("PATH", kept_path.c_str(), 1);
    WebTest::TearDown();
  }
  // The labels of every window, joined.
  static std::string all_labels() { return labels_of_every_window(" "); }
  // A fake desktop tool on PATH that writes its arguments, one a line, to name.txt.
  void fake_tool(const std::string& name, const std::string& answer) {
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                               dir.file(name + ".txt") + "'\nprintf '%s\\n' \"" + answer + "\"\n";
    write_file_bytes(dir.file(name), script);
    chmod(dir.file(name).c_str(), 0755);
    // The folder goes first so that the fake is found before a real tool. Building on kept_path
    // keeps a second call from adding the folder twice.
    setenv("PATH", (dir.path + ":" + kept_path).c_str(), 1);
  }
};

}  // namespace

TEST_F(Wallpaper, HeaderAndRowSizes) {
  // A row is three bytes a pixel, padded to a multiple of four: width 5 gives 15, padded to 16,
  // and three rows after the 54 header bytes make 54 + 48 = 102.
  struct tcase {
    int32_t width, height;
    uint32_t row, size;
  } cases[] = {{1, 1, 4, 58}, {3, 2, 12, 78}, {4, 1, 12, 66}, {5, 3, 16, 102}};
  for (const tcase& c : cases) {
    open(c.width, c.height);
    std::string bmp;
    ASSERT_TRUE(wallpaper_bmp(image, bmp));
    EXPECT_EQ(bmp.size(), c.size) << c.width;
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(wallpaper_test_u32(bmp, 2), c.size);
    // The pixels follow a 14-byte file header and the 40-byte info header whose size is checked
    // next.
    EXPECT_EQ(wallpaper_test_u32(bmp, 10), 54u);
    EXPECT_EQ(wallpaper_test_u32(bmp, 14), 40u);
    EXPECT_EQ(wallpaper_test_u32(bmp, 18), uint32_t(c.width));
    EXPECT_EQ(wallpaper_test_u32(bmp, 22), uint32_t(c.height));
    EXPECT_EQ(uint8_t(bmp[28]), 24);
    EXPECT_EQ(wallpaper_test_u32(bmp, 34), c.row * c.height);
    // The first stored row is the image's last, blue first.
    uint8_t px[4];
    // The source holds four bytes a pixel without row padding, so for 3 x 2 the last row starts at
    // byte 12.
    ASSERT_TRUE(vbuffer_read(rec().layers[0].pixels, int64_t(c.height - 1) * c.width * 4, px, 4));
    EXPECT_EQ(uint8_t(bmp[54]), px[2]);
    EXPECT_EQ(uint8_t(bmp[56]), px[0]);
  }
}

TEST_F(Wallpaper, ExportWritesABmpTheDesktopToolGets) {
  fake_tool("gsettings", "''");
  open(7, 5);
  export_wallpaper();
  const std::string file = wallpaper_file_name();
  EXPECT_EQ(file, dir.path + "/Gavro Atelier_Wallpaper.bmp");
  EXPECT_EQ(read_file_bytes(dir.file("gsettings.txt")),
            "set\norg.gnome.desktop.background\npicture-uri\nfile://" + dir.path + "/Gavro%20Atelier_Wallpaper.bmp\n");
  EXPECT_EQ(wallpaper_test_run("identify -format '%m %w %h' '" + file + "'"), "BMP3 7 5");
  std::string raw;
  for (int32_t y = 0; y < 5; ++y) {
    uint8_t row[28];
    ASSERT_TRUE(vbuffer_read(rec().layers[0].pixels, int64_t(y) * 28, row, 28));
    // Keeps three of the four bytes, as the rgb: reader of convert expects.
    for (int x = 0; x < 7; ++x) raw.append(reinterpret_cast<const char*>(row + 4 * x), 3);
  }
  write_file_bytes(dir.file("source.rgb"), raw);
  wallpaper_test_run("convert -size 7x5 -depth 8 rgb:'" + dir.file("source.rgb") + "' '" + dir.file("source.png") + "'");
  // AE counts the differing pixels. compare prints it on standard error, hence the redirection,
  // and null: discards the difference picture.
  EXPECT_EQ(wallpaper_test_run("compare -metric AE '" + file + "' '" + dir.file("source.png") + "' null: 2>&1"), "0");
}

TEST_F(Wallpaper, AFailedWriteKeepsTheOldFile) {
  open(60, 40);
  write_file_bytes(wallpaper_file_name(), "old");
  // Root writes into any folder, so the write is made to fail by the file size limit instead.
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  // The 60 x 40 picture needs 54 + 40 * 180 = 7254 bytes, so the write must break off partway.
  small.rlim_cur = 1000;
  // By default this signal ends the process; ignored, it lets the write return an error instead.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  export_wallpaper();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(read_file_bytes(wallpaper_file_name()), "old");
  EXPECT_NE(all_labels().find("Error exporting desktop wallpaper."), std::string::npos) << all_labels();
}

TEST_F(Wallpaper, ImportWithoutAWallpaperSaysSo) {
  fake_tool("gsettings", "''");
  import_wallpaper();
  EXPECT_NE(all_labels().find("There is no desktop wallpaper installed."), std::string::npos) << all_labels();
}
