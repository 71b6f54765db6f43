// The print tests' desktop: images and windows of the canvas tests with the printing unit set up
// at its defaults, and the outside readers of the documents it makes (poppler's pdfinfo and
// pdfimages, ImageMagick's compare).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/config/settings_services.h"
#include "gui/controls/object_stream.h"
#include "gui/windows/window_table.h"
#include "render/overlays/overlay_fixture.h"
#include "services/print/print_dialog.h"
#include "services/print/print_setup.h"
#include "services/print/print_state.h"
#include "support/tempdir.h"
#include "support/window_objects.h"
#include "support/window_texts.h"

inline std::string print_test_run(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class PrintTest : public OverlayTest {
 protected:
  ttempdir files;

  void SetUp() override {
    OverlayTest::SetUp();
    if (HasFatalFailure()) return;
    free_printers();
    print_setup();
    disable_printing = 0;
    default_printer = "";
  }
  void TearDown() override {
    if (print_window) print_close();
    if (preview_window) close_window(preview_window);
    free_printers();
    disable_printing = 0;
    default_printer = "";
    OverlayTest::TearDown();
  }

  // The text of every label of every window, joined.
  static std::string all_labels() { return labels_of_every_window(" "); }
  static int32_t window_titled(const std::string& title) {
    for (int32_t w = 1; w <= max_windows; ++w)
      if (window_in_use(w) && window_table[w].title.view() == title) return w;
    return 0;
  }

  std::string save(const std::string& pdf, const std::string& name = "page.pdf") {
    write_file_bytes(files.file(name), pdf);
    return files.file(name);
  }
  // pdfinfo's "Page size:" line without the paper's name, e.g. "595.28 x 841.89 pts".
  std::string page_size(const std::string& pdf) {
    std::istringstream lines(print_test_run("pdfinfo '" + save(pdf) + "'"));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Page size:", 0) == 0) {
        std::string v = line.substr(10);
        v.erase(0, v.find_first_not_of(' '));
        return v.substr(0, v.find(" pts") + 4);
      }
    return "no page size";
  }
  // pdfimages -list's row of the page's one image: {width, height, color, x-ppi, y-ppi}.
  std::vector<std::string> image_row(const std::string& pdf) {
    std::istringstream lines(print_test_run("pdfimages -list '" + save(pdf) + "'"));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    if (rows.size() != 3) return {"not one image:", print_test_run("pdfimages -list '" + files.file("page.pdf") + "'")};
    std::istringstream words(rows[2]);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() < 14) return {"short row:", rows[2]};
    return {w[3], w[4], w[5], w[12], w[13]};
  }
  // The picture that pdfimages takes out, against a netpbm file of the expected pixels: ImageMagick's
  // count of differing pixels ("0" when equal).
  std::string differing_pixels(const std::string& pdf, const std::string& expected_pnm) {
    const std::string source = save(pdf);
    write_file_bytes(files.file("expected.pnm"), expected_pnm);
    print_test_run("rm -f '" + files.file("out") + "'-*; pdfimages '" + source + "' '" + files.file("out") + "'");
    const std::string taken = print_test_run("ls '" + files.file("out") + "'-000.*");
    const std::string file = taken.substr(0, taken.find('\n'));
    std::string ae = print_test_run("compare -metric AE '" + file + "' '" + files.file("expected.pnm") + "' null:");
    while (!ae.empty() && (ae.back() == '\n' || ae.back() == ' ')) ae.pop_back();
    return ae;
  }
  // A PPM (P6) of w x h RGB bytes.
  static std::string ppm(int32_t w, int32_t h, const std::vector<uint8_t>& rgb) {
    return "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + std::string(rgb.begin(), rgb.end());
  }
  static std::string pgm(int32_t w, int32_t h, const std::vector<uint8_t>& grey) {
    return "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + std::string(grey.begin(), grey.end());
  }
  // The page's placing of its picture: the numbers before "cm" in the content stream.
  static std::string placing(const std::string& pdf) {
    const size_t cm = pdf.find(" cm\n");
    if (cm == std::string::npos) return "no cm";
    const size_t start = pdf.rfind("q\n", cm);
    return pdf.substr(start + 2, cm - start - 2);
  }
  // An image of the layout whose one layer holds the pixels (rows from the top).
  int32_t picture(const ttestlayout& lay, int32_t w, int32_t h, const std::vector<uint8_t>& pixels, float dpi = 72) {
    const int32_t n = new_image(lay, w, h);
    const int32_t layer = top_layer(n, w, h);
    put_pixels(n, layer, pixels);
    image_table[n].horizontal_resolution = dpi;
    image_table[n].vertical_resolution = dpi;
    invalidate_image(n);
    waitwhilerender(n);
    return n;
  }
};
