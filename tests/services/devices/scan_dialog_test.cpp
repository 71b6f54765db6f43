// The scan dialog that stands where a scanner's own dialog would come up: the modes and
// resolutions of SANE's test device read from its options; a mode and a resolution chosen in the
// dialog's drop-downs (through the event pump) give the new image that SANE's command-line scanner
// (scanimage --mode ... --resolution ... --format=pnm) gives; Cancel and Esc give no image and no
// message; a device without those options scans with a dialog of buttons alone.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/message.h"
#include "gui/interaction/popup_menu.h"
#include "gui/text/font.h"
#include "image/records/rows.h"
#include "render/canvas/image_window_fixture.h"
#include "services/devices/sane_library.h"
#include "services/devices/scan_choices.h"
#include "services/devices/scan_dialog.h"
#include "services/devices/scanner.h"
#include "support/build_files.h"
#include "support/event_script.h"
#include "sane_test_config.h"
#include "support/tempdir.h"

namespace {

struct tscanpnm {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> bytes;
};

// The P5 or P6 file scanimage writes (comment lines in its header skipped).
bool scan_dialog_read_pnm(const std::string& bytes, tscanpnm& out) {
  size_t at = 0;
  auto word = [&]() {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      if (at >= bytes.size() || bytes[at] != '#') break;
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    }
    const size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  const std::string kind = word();
  if (kind != "P5" && kind != "P6") return false;
  out.channels = kind == "P6" ? 3 : 1;
  out.width = std::atoi(word().c_str());
  out.height = std::atoi(word().c_str());
  if (word() != "255") return false;
  ++at;
  if (at + static_cast<size_t>(out.width) * out.height * out.channels != bytes.size()) return false;
  out.bytes.assign(bytes.begin() + static_cast<long>(at), bytes.end());
  return true;
}

class ScanDialog : public ImageWindowTest {
 protected:
  void SetUp() override {
    ImageWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    menus_setup();
    redraw_busy = -1;  // messages wait in the deferred queue, where the test reads them
    deferred_message_count = 0;
    sane_library_name = "libsane.so.1";
    write_file_bytes(config.file("dll.conf"), "test\n");
    // A colour scan at 50 dpi unless the dialog changes it.
    write_file_bytes(config.file("test.conf"),
                     "number_of_devices 1\nmode Color\ndepth 8\nresolution 50.0\n"
                     "test-picture \"Color pattern\"\nbr_x 40.0\nbr_y 30.0\n");
    setenv("SANE_CONFIG_DIR", config.path.c_str(), 1);
    twain_init();
    ASSERT_EQ(scanner_source_count(), 1);
  }
  void TearDown() override {
    twain_done();
    unsetenv("SANE_CONFIG_DIR");
    sane_library_name = "libsane.so.1";
    redraw_busy = 0;
    deferred_message_count = 0;
    scripted_events.clear();
    ImageWindowTest::TearDown();
  }
  // The device's choices as the dialog will read them.
  static tscanchoices device_choices(const char* device) {
    SANE_Handle handle = nullptr;
    EXPECT_EQ(sane.open(device, &handle), SANE_STATUS_GOOD);
    tscanchoices choices = scan_read_choices(handle);
    sane.close(handle);
    return choices;
  }
  // Where the dialog's object area (x1, y1)-(x2, y2) will lie: the frame is 3 pixels with an
  // 18-pixel title (the test desktop's borders are 0).
  static void dialog_area(const tscanchoices& choices, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    scan_dialog_rect(choices, x1, y1, x2, y2);
    x1 += 3, y1 += 18, x2 -= 3, y2 -= 3;
  }
  // Picks entry n of the drop-down of row (0 the first) as a user does: a click on it opens its
  // menu, Down n times and Return choose.
  static void script_choice(int32_t x1, int32_t y1, int32_t row, int32_t n) {
    script_click(x1 + 150, y1 + 16 + 24 * row);
    for (int32_t i = 0; i < n; ++i) script_key(SDLK_DOWN);
    script_key(SDLK_RETURN);
  }
  static int32_t images_open() {
    int32_t n = 0;
    for (int32_t i = 1; i <= image_slot_count; ++i) n += image_table[i].in_use ? 1 : 0;
    return n;
  }
  static int32_t newest_image() {
    for (int32_t i = image_slot_count; i >= 1; --i)
      if (image_table[i].in_use) return i;
    return 0;
  }
  tscanpnm scanimage(const std::string& options) {
    const std::string file = config.file("scan.pnm");
    const std::string command = "SANE_CONFIG_DIR='" + config.path + "' scanimage -d test:0 " + options +
                                " --format=pnm > '" + file + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    tscanpnm pnm;
    EXPECT_TRUE(scan_dialog_read_pnm(read_file_bytes(file), pnm)) << command;
    return pnm;
  }
  const ttempdir& config = sane_test_config();
};

TEST_F(ScanDialog, OffersTheDevicesModesAndResolutionsWithTheCurrentChosen) {
  const tscanchoices c = device_choices("test:0");
  EXPECT_GT(c.mode.option, 0);
  EXPECT_EQ(c.mode.captions, (std::vector<std::string>{"Gray", "Color"}));
  EXPECT_EQ(c.mode.chosen, 2);
  // The test device's resolution is a range of 1..1200 dpi: the usual steps inside it.
  EXPECT_EQ(c.resolution.type, SANE_TYPE_FIXED);
  EXPECT_EQ(c.resolution.captions, (std::vector<std::string>{"50 dpi", "75 dpi", "100 dpi", "150 dpi", "200 dpi",
                                                              "300 dpi", "400 dpi", "600 dpi", "1200 dpi"}));
  EXPECT_EQ(c.resolution.chosen, 1);
  EXPECT_EQ(c.resolution.words[2], SANE_FIX(100));
}

TEST_F(ScanDialog, TheChosenModeAndResolutionScanAsScanimageDoes) {
  const tscanchoices choices = device_choices("test:0");
  int32_t x1, y1, x2, y2;
  dialog_area(choices, x1, y1, x2, y2);
  struct tcase {
    int32_t mode_downs, resolution_downs;  // Down presses in each menu
    const char* mode;
    int32_t dpi;
    int32_t model;
  } cases[] = {
      {1, 1, "Gray", 50, color_model_gray},
      {1, 3, "Gray", 100, color_model_gray},
      {2, 2, "Color", 75, color_model_rgb},
  };
  std::vector<int32_t> widths, heights;
  for (const tcase& c : cases) {
    const std::string options = std::string("--mode ") + c.mode + " --resolution " + std::to_string(c.dpi);
    SCOPED_TRACE(options);
    const int32_t before = images_open();
    script_choice(x1, y1, 0, c.mode_downs);
    script_choice(x1, y1, 1, c.resolution_downs);
    script_click(x2 - 100, y2 - 13);  // Scan
    twain_acquire(1);
    EXPECT_EQ(deferred_message_count, 0) << (deferred_message_count ? deferred_messages[1].text : "");
    ASSERT_EQ(images_open(), before + 1);
    const int32_t image = newest_image();
    const timagerecord& rec = image_table[image];
    const tscanpnm theirs = scanimage(options);
    ASSERT_EQ(rec.color_model, c.model);
    ASSERT_EQ(rec.width, theirs.width);
    ASSERT_EQ(rec.height, theirs.height);
    EXPECT_EQ(rec.horizontal_resolution, static_cast<float>(c.dpi));
    widths.push_back(rec.width);
    heights.push_back(rec.height);
    const int32_t bytes = c.model == color_model_rgb ? 4 : 2;
    std::vector<uint8_t> row(static_cast<size_t>(rec.width) * bytes);
    int64_t differences = 0;
    for (int32_t y = 0; y < rec.height; ++y) {
      layer_get_row_all_channels(image, 1, 0, y, rec.width - 1, row.data());
      for (int32_t x = 0; x < rec.width; ++x) {
        const uint8_t* q = theirs.bytes.data() + (static_cast<size_t>(y) * theirs.width + x) * theirs.channels;
        for (int32_t k = 0; k < theirs.channels; ++k) differences += row[static_cast<size_t>(x) * bytes + k] != q[k];
        differences += row[static_cast<size_t>(x) * bytes + bytes - 1] != 0;  // opaque
      }
    }
    EXPECT_EQ(differences, 0);
  }
  ASSERT_EQ(widths.size(), 3u);
  // 40 x 30 mm: twice the resolution, about twice the pixels each way.
  EXPECT_NEAR(widths[1], 2 * widths[0], 2);
  EXPECT_NEAR(heights[1], 2 * heights[0], 2);
}

TEST_F(ScanDialog, CancelAndEscGiveNoImageAndNoMessage) {
  const tscanchoices choices = device_choices("test:0");
  int32_t x1, y1, x2, y2;
  dialog_area(choices, x1, y1, x2, y2);
  struct tcase {
    const char* name;
    void (*answer)(int32_t x2, int32_t y2);
  } cases[] = {
      {"Cancel", [](int32_t x2, int32_t y2) { script_click(x2 - 35, y2 - 13); }},
      {"Esc", [](int32_t, int32_t) { script_key(SDLK_ESCAPE); }},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t before = images_open();
    // A choice made first is given up with the rest.
    script_choice(x1, y1, 0, 1);
    c.answer(x2, y2);
    twain_acquire(1);
    EXPECT_EQ(images_open(), before);
    EXPECT_EQ(deferred_message_count, 0) << (deferred_message_count ? deferred_messages[1].text : "");
    EXPECT_EQ(active_window, 0) << "the dialog is closed";
    EXPECT_TRUE(scripted_events.empty());
    // The device was closed: it opens again, its mode untouched by the choice given up.
    EXPECT_EQ(device_choices("test:0").mode.chosen, 2);
  }
}

TEST_F(ScanDialog, ADeviceWithoutModesOrResolutionsScansFromButtonsAlone) {
  twain_done();
  sane_library_name = GAVRO_FAKE_SANE;
  setenv("FAKE_SANE_SCAN", "", 1);
  twain_init();
  ASSERT_EQ(scanner_source_count(), 1);
  const tscanchoices choices = device_choices("fake:0");
  EXPECT_EQ(choices.mode.option, 0);
  EXPECT_EQ(choices.resolution.option, 0);
  int32_t x1, y1, x2, y2;
  dialog_area(choices, x1, y1, x2, y2);
  EXPECT_LT(y2 - y1, 60) << "no rows above the buttons";
  const int32_t before = images_open();
  script_click(x2 - 100, y2 - 13);
  twain_acquire(1);
  ASSERT_EQ(images_open(), before + 1);
  const timagerecord& rec = image_table[newest_image()];
  EXPECT_EQ(rec.width, 10);
  EXPECT_EQ(rec.height, 5);
  EXPECT_EQ(rec.horizontal_resolution, 72.0f) << "a device without a resolution";
  unsetenv("FAKE_SANE_SCAN");
}

}  // namespace
