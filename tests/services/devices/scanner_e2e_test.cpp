// Scanning in the real program on the test display, from SANE's test device (SANE_CONFIG_DIR in the
// program's environment): File > Import > "Acquire from scanner" lists the device; choosing it
// opens the scan dialog, whose Mode list is set to Gray before Scan; the new image window shows a
// picture without colour. Writes artifacts/scan_dialog_e2e.png (the dialog) and
// artifacts/scan_e2e.png (the scanned image) for people to judge. With the machine's own scanner
// configuration, whose backends the library loads and unloads, the sanitizer build's program ends
// without a leak report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ci_requirements.h"
#include "support/leak_check.h"
#include "support/program_session.h"

namespace {

class ScannerProgram : public ProgramTest {
 protected:
  ttempdir sane_config;
};

TEST_F(ScannerProgram, TheDeviceScansInTheModeChosenInTheDialog) {
  write_file_bytes(sane_config.file("dll.conf"), "test\n");
  write_file_bytes(sane_config.file("test.conf"),
                   "number_of_devices 1\nmode Color\ndepth 8\nresolution 50.0\n"
                   "test-picture \"Color pattern\"\nbr_x 60.0\nbr_y 40.0\n");
  write_user_settings({});  // the Layers and Colors windows closed: dialogs open where the test looks
  tprogramrun run;
  ASSERT_NE(start_program_and_wait(run, session.display, program, home, {"SANE_CONFIG_DIR=" + sane_config.path}), 0u);
  XWindowAttributes a{};
  XGetWindowAttributes(session.display, run.window, &a);
  // The dialog has the Mode and Resolution rows: 260 x 126 pixels with its frame.
  int x = 0, y = 0;
  dialog_origin(a.width, a.height, 260, 126, x, y);
  // Alt+F, Import (M), Acquire from scanner (Q), the device (N, "Noname frontend-tester").
  ASSERT_TRUE(run.key(XK_f, {XK_Alt_L}));
  ASSERT_TRUE(run.key(XK_m));
  ASSERT_TRUE(run.key(XK_q));
  ASSERT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.key(XK_n));
  ASSERT_EQ(run.report().loop, "scanner") << "the scan dialog waits; the program reported " << run.report();
  EXPECT_TRUE(focused_window_is(run.report(), "Noname frontend-tester"));
  // The Mode list: a click opens it, Down and Return choose its first entry, Gray.
  ASSERT_TRUE(run.click(x + 150, y + 16));
  EXPECT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.key(XK_Down));
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(run.park_pointer());
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_picture(session.display, run.window, width, height, rgb, "scan_dialog_e2e.png"));
  // Scan, the left of the two buttons at the bottom right.
  ASSERT_TRUE(run.click(x + 154, y + 91));
  ASSERT_TRUE(run.wait_for([](const treadyreport& r) { return !r.modal && r.image != 0; }, "the scanned image"));
  ASSERT_TRUE(run.park_pointer());
  // The test picture at 50 dpi is 118 x 78 pixels. In the image window (title bar about 220
  // pixels wide) its black lines span the picture; inside that box no pixel has colour.
  ASSERT_TRUE(window_picture(session.display, run.window, width, height, rgb, "scan_e2e.png"));
  ttitlebar bar;
  ASSERT_TRUE(find_title_bar(rgb, width, height, 150, 300, bar)) << "the image window; see artifacts/scan_e2e.png";
  int x1 = width, y1 = height, x2 = -1, y2 = -1;
  for (int row = bar.top + 18; row < std::min(height, bar.top + 140); ++row)
    for (int col = bar.left; col <= bar.right - 20; ++col) {
      const uint8_t* p = &rgb[(static_cast<size_t>(row) * width + col) * 3];
      if (p[0] != 0 || p[1] != 0 || p[2] != 0) continue;
      x1 = std::min(x1, col), y1 = std::min(y1, row), x2 = std::max(x2, col), y2 = std::max(y2, row);
    }
  EXPECT_NEAR(x2 - x1 + 1, 118, 2) << "see artifacts/scan_e2e.png";
  EXPECT_NEAR(y2 - y1 + 1, 78, 2);
  int coloured = 0;
  for (int row = std::max(y1, 0); row <= y2; ++row)
    for (int col = std::max(x1, 0); col <= x2; ++col) {
      const uint8_t* p = &rgb[(static_cast<size_t>(row) * width + col) * 3];
      coloured += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 2;
    }
  EXPECT_EQ(coloured, 0) << "a grey scan; see artifacts/scan_e2e.png";
}

TEST_F(ScannerProgram, WithTheMachinesScannerConfigurationTheProgramEndsWithoutALeakReport) {
  if (!leak_checker_present()) GTEST_SKIP() << "needs LeakSanitizer: the sanitizer build";
  if (missing_requirement(!std::filesystem::exists("/etc/sane.d/dll.conf"),
                          "the scanner library's configuration /etc/sane.d (scripts/install-deps.sh)"))
    return;
  tprogramrun run;
  // As a developer starts it: SANE_CONFIG_DIR unset, so the library reads the machine's
  // configuration, and no suppression file of the tests.
  ASSERT_NE(start_program_and_wait(run, session.display, program, home, {"SANE_CONFIG_DIR", "LSAN_OPTIONS"}), 0u);
  // File > Import lists the scanners, so every configured backend was loaded (and unloads at the
  // end) whether or not the listing after the first frame had begun.
  ASSERT_TRUE(run.key(XK_f, {XK_Alt_L}));
  ASSERT_TRUE(run.key(XK_m));
  ASSERT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.key(XK_Escape));
  ASSERT_TRUE(run.key(XK_Escape));
  ASSERT_EQ(run.report().loop, "main") << run.report();
  EXPECT_TRUE(run.quit_with_ctrl_q()) << "a leak report ends the sanitizer build's program with exit code 1";
}

}  // namespace
