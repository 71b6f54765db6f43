// Printing through a printing server of the test's own (private_cupsd.h): every queue listed with
// its device and colour bits, the job arriving as a PDF of the page with the picture, in portrait
// and landscape; "DisablePrinting" and a missing server leaving no printers, and the Print dialog
// then saying so.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "services/print/cups_library.h"
#include "services/print/print_fixture.h"
#include "services/print/private_cupsd.h"

namespace {

class PrintServer : public PrintTest {
 protected:
  tprivatecupsd cupsd;
  std::string kept_server;
  bool had_server = false;

  void SetUp() override {
    PrintTest::SetUp();
    if (HasFatalFailure()) return;
    if (const char* s = std::getenv("CUPS_SERVER")) kept_server = s, had_server = true;
    ASSERT_TRUE(cups_load()) << "libcups.so.2";
  }
  void TearDown() override {
    cupsd.stop();
    if (had_server) setenv("CUPS_SERVER", kept_server.c_str(), 1);
    else unsetenv("CUPS_SERVER");
    cups.set_server(nullptr);
    PrintTest::TearDown();
  }
  // Starts the server with the queues; the client library asks the environment again.
  void serve(const std::vector<std::string>& queues) {
    ASSERT_TRUE(cupsd.start(queues));
    cups.set_server(nullptr);
  }
  int32_t index_of(const std::string& name) {
    for (int32_t k = 1; k <= printer_count; ++k)
      if (printer_list[k - 1].name.view() == name) return k;
    return 0;
  }
  int32_t rgb_picture(int32_t w, int32_t h, std::vector<uint8_t>& rgb) {
    std::mt19937 rng(11);
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    rgb.clear();
    for (size_t i = 0; i < p.size(); ++i) {
      p[i] = i % 4 == 3 ? 0 : static_cast<uint8_t>(rng());
      if (i % 4 != 3) rgb.push_back(p[i]);
    }
    return picture(test_layouts[0], w, h, p);
  }
};

}  // namespace

TEST_F(PrintServer, EveryQueueIsListedWithItsDeviceAndColour) {
  // Long names, so that the table is far beyond what a fixed answer buffer of 16 KB held.
  std::vector<std::string> queues = {"gavro_test"};
  for (int i = 0; i < 150; ++i) queues.push_back("queue_" + std::to_string(i) + "_" + std::string(100, 'q'));
  serve(queues);
  EXPECT_EQ(enum_printers(), -1);
  ASSERT_EQ(printer_count, 151);
  for (const std::string& q : queues) EXPECT_NE(index_of(q), 0) << q;
  const tprinterrecord& p = printer_list[index_of("gavro_test") - 1];
  EXPECT_EQ(p.port.view(), "copyjob:" + cupsd.pipe_of("gavro_test"));
  EXPECT_TRUE(p.unused.empty());
  // A raw queue reports itself black-only.
  EXPECT_EQ(p.attributes & CUPS_PRINTER_BW, uint32_t(CUPS_PRINTER_BW));
  EXPECT_EQ(p.color, 0);
  // System information's view: the same table, by number.
  EXPECT_EQ(printer_table_count(), 151);
  EXPECT_EQ(printer_table_name(index_of("gavro_test")).view(), "gavro_test");
  EXPECT_TRUE(printer_table_name(152).empty());
}

TEST_F(PrintServer, TheJobIsAPdfOfThePageWithThePicture) {
  serve({"gavro_test"});
  enum_printers();
  const int32_t q = index_of("gavro_test");
  ASSERT_NE(q, 0);
  std::vector<uint8_t> rgb;
  const int32_t n = rgb_picture(33, 21, rgb);
  struct tcase {
    int32_t orientation;
    const char *size, *placing;
  } cases[] = {{1, "595.28 x 841.89 pts", "33 0 0 21 12 808.89"}, {2, "841.89 x 595.28 pts", "33 0 0 21 12 562.28"}};
  for (const tcase& c : cases) {
    print_orientation = c.orientation;
    print_color_mode = 2;
    ASSERT_TRUE(print_job(q, n));
    const std::string pdf = cupsd.job("gavro_test");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u) << pdf.substr(0, 64);
    EXPECT_EQ(page_size(pdf), c.size);
    EXPECT_EQ(placing(pdf), c.placing);
    EXPECT_EQ(image_row(pdf), (std::vector<std::string>{"33", "21", "rgb", "72", "72"}));
    EXPECT_EQ(differing_pixels(pdf, ppm(33, 21, rgb)), "0");
  }
}

TEST_F(PrintServer, OkSendsTheDialogsImageToTheChosenPrinter) {
  serve({"first", "second"});
  std::vector<uint8_t> rgb;
  const int32_t n = rgb_picture(8, 6, rgb);
  default_printer = "second";
  print_image(n);
  ASSERT_NE(print_window, 0);
  EXPECT_EQ(printer_list[printer_choice - 1].name.view(), "second");
  print_ok();
  EXPECT_EQ(print_window, 0);
  const std::string pdf = cupsd.job("second");
  EXPECT_EQ(page_size(pdf), "595.28 x 841.89 pts");
  // The queue prints black only, so the job is grey.
  EXPECT_EQ(image_row(pdf)[2], "gray");
  EXPECT_EQ(default_printer.view(), "second");
}

TEST_F(PrintServer, DisabledPrintingOrNoServerLeavesNoPrinters) {
  const std::string none = "There are no printers installed on this computer.";
  open(10, 10);
  // A server with a queue, but printing is off: the table is not asked for.
  serve({"gavro_test"});
  disable_printing = -1;
  print_image(image);
  EXPECT_EQ(print_window, 0);
  EXPECT_EQ(printer_count, 0);
  EXPECT_NE(all_labels().find(none), std::string::npos) << all_labels();
  EXPECT_EQ(printer_table_count(), 0);
  cupsd.stop();
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && w != window) close_window(w);
  // No server where CUPS_SERVER points.
  disable_printing = 0;
  setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(closed_loopback_port())).c_str(), 1);
  cups.set_server(nullptr);
  print_image(image);
  EXPECT_EQ(print_window, 0);
  EXPECT_EQ(printer_count, 0);
  EXPECT_NE(all_labels().find(none), std::string::npos) << all_labels();
}

TEST_F(PrintServer, AJobThePrinterRefusesSaysSoAndSendsNothing) {
  serve({"gavro_test"});
  enum_printers();
  open(10, 10);
  // The table still names a queue the server no longer has.
  printer_list[0].name = "gone_away";
  EXPECT_FALSE(print_job(1, image));
  EXPECT_NE(all_labels().find("Failed to initialize printer."), std::string::npos) << all_labels();
}
