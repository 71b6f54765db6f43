// The Print dialog and the page preview on a table filled by the test: the printer preselected by
// "DefaultPrinter" (or the first), the offsets and scale set afresh, the colour choice greyed for a
// black-only printer, "Printer setup" and "Advanced" greyed, the chosen name stored on closing; the
// preview window's controls; and the page painter: the sheet of the paper and orientation with its
// shadow and margins, the picture's place darkened, cut at the sheet's edge, or not drawn at all
// when it lies off the sheet.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "os/memory.h"
#include "services/print/print_fixture.h"

namespace {

class PrintDialog : public PrintTest {
 protected:
  void table(const std::vector<std::pair<std::string, int32_t>>& printers) {
    free_printers();
    mem_alloc(printer_list, int64_t(printers.size()) * int64_t(sizeof(tprinterrecord)));
    for (size_t k = 0; k < printers.size(); ++k) {
      new (&printer_list[k]) tprinterrecord{};
      printer_list[k].name = printers[k].first;
      printer_list[k].color = printers[k].second;
    }
    printer_count = static_cast<int32_t>(printers.size());
  }
  // The caption of a button (after its procedure) or a radio (after its value and variable).
  static std::string caption(const tobject& o) {
    const uint8_t* t = o.payload + (o.type == ot_radio ? 4 + sizeof(void*) : sizeof(void*));
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
  }
  static const tobject* find(const std::vector<tobject>& all, uint8_t type, const std::string& text) {
    for (const tobject& o : all)
      if (o.type == type && caption(o) == text) return &o;
    return nullptr;
  }
  // The blue channel of the screen pixel (the sheet and its marks are grey).
  int32_t at(int32_t x, int32_t y) const { return static_cast<int32_t>(raw(x, y) & 0xFF); }
};

}  // namespace

TEST_F(PrintDialog, TheDialogPreselectsTheRememberedPrinterAndStoresTheChosenOne) {
  open(10, 10);
  table({{"laser", 0}, {"photo", -1}});
  struct tcase {
    const char *remembered, *chosen;
  } cases[] = {{"photo", "photo"}, {"laser", "laser"}, {"long gone", "laser"}, {"", "laser"}};
  for (const tcase& c : cases) {
    default_printer = c.remembered;
    print_left = 300;
    print_top = 400;
    print_scale = 37;
    print_image(image);
    ASSERT_NE(print_window, 0);
    EXPECT_EQ(window_table[print_window].title.view(), "Print");
    EXPECT_NE(window_table[print_window].flags & wf_modal, 0);
    EXPECT_EQ(print_image_number, image);
    EXPECT_EQ(print_left, 12);
    EXPECT_EQ(print_top, 12);
    EXPECT_EQ(print_scale, 100.0f);
    ASSERT_NE(printer_menu, nullptr);
    EXPECT_EQ(printer_menu->count, 2);
    print_close();
    EXPECT_EQ(print_window, 0);
    EXPECT_EQ(printer_menu, nullptr);
    EXPECT_EQ(default_printer.view(), c.chosen) << c.remembered;
  }
}

TEST_F(PrintDialog, GreyedAreTheColourOfABlackOnlyPrinterAndTheTwoSetupButtons) {
  open(10, 10);
  table({{"laser", 0}, {"photo", -1}});
  default_printer = "photo";
  print_color_mode = 2;
  print_image(image);
  ASSERT_NE(print_window, 0);
  const std::vector<tobject> all = objects_of(print_window);
  for (const char* b : {"Printer setup", "Advanced"}) {
    const tobject* o = find(all, ot_button, b);
    ASSERT_NE(o, nullptr) << b;
    EXPECT_NE(o->flags & of_greyed, 0) << b;
  }
  for (const char* b : {"OK", "Cancel"}) {
    const tobject* o = find(all, ot_button, b);
    ASSERT_NE(o, nullptr) << b;
    EXPECT_EQ(o->flags & of_greyed, 0) << b;
  }
  // One colour page per printer: "Color (CMYK)" greyed on the black-only one only.
  std::vector<uint16_t> colour_flags;
  for (const tobject& o : all)
    if (o.type == ot_radio && caption(o) == "Color (CMYK)") colour_flags.push_back(o.flags & of_greyed);
  EXPECT_EQ(colour_flags, (std::vector<uint16_t>{of_greyed, 0}));
  EXPECT_EQ(print_color_mode, 2) << "the photo printer prints colour";
  print_close();
  default_printer = "laser";
  print_image(image);
  EXPECT_EQ(print_color_mode, 1) << "the laser prints black only";
}

TEST_F(PrintDialog, ThePreviewWindowHasItsPageAndButtons) {
  open(10, 10);
  print_preview(image);
  ASSERT_NE(preview_window, 0);
  EXPECT_EQ(window_table[preview_window].title.view(), "Page preview");
  int32_t w = 0, h = 0;
  client_size(preview_window, w, h);
  EXPECT_EQ(w, 280);
  EXPECT_EQ(h, 350);
  const std::vector<tobject> all = objects_of(preview_window);
  ASSERT_NE(find(all, ot_button, "Print"), nullptr);
  ASSERT_NE(find(all, ot_button, "Cancel"), nullptr);
  EXPECT_EQ(objects_of_type(preview_window, ot_paint_area).size(), 1u);
}

TEST_F(PrintDialog, ThePainterDarkensThePicturesPlaceCutToTheSheet) {
  bevel_amounts[1] = 30;
  const int32_t paper = 255, mark = 255 - 30, ground = 0x5A;
  // The dialog's area: 144 x 198; less the shadow, an A4 sheet of 138 x 195 at (11, 10)-(148, 204),
  // its inside (12, 11)-(147, 203), so 136 x 193 pixels for 595.28 x 841.89 points.
  struct tcase {
    const char* what;
    int32_t w, h, left, top;
    float scale;
    std::vector<std::array<int32_t, 3>> pixels;  // x, y, blue
  } cases[] = {
      {"100 points at 12, 12: (15, 14)-(38, 37)", 100, 100, 12, 12, 100,
       {{15, 14, mark}, {38, 37, mark}, {20, 20, mark}, {14, 20, paper}, {39, 20, paper}, {20, 38, paper},
        {11, 20, 0}, {149, 20, ground - 30}, {152, 20, ground}}},
      {"1200 points: cut at the sheet's right and bottom edges", 600, 600, 12, 12, 200,
       {{147, 100, mark}, {100, 203, mark}, {148, 100, 0}, {150, 100, ground - 30}, {152, 100, ground},
        {100, 206, ground - 30}, {100, 208, ground}}},
      {"at 600, 900 points: off the sheet, nothing darkened", 100, 100, 600, 900, 100,
       {{140, 200, paper}, {100, 100, paper}, {146, 202, paper}}},
  };
  for (const auto& c : cases) {
    open(c.w, c.h);
    print_image_number = image;
    print_left = c.left;
    print_top = c.top;
    print_scale = c.scale;
    fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(ground, ground, ground));
    update_print_preview(10, 10, 153, 207);
    for (const auto& p : c.pixels) EXPECT_EQ(at(p[0], p[1]), p[2]) << c.what << " at " << p[0] << ", " << p[1];
    // The margin lines 15 pixels inside the sheet.
    EXPECT_EQ(at(27, 120), c.w == 600 ? mark - 30 : mark) << c.what;
    EXPECT_EQ(at(90, 26), c.w == 600 ? mark - 30 : mark) << c.what;
  }
}

TEST_F(PrintDialog, TheSheetFollowsThePaperAndTheOrientation) {
  open(10, 10);
  print_image_number = image;
  const int32_t ground = 0x5A;
  struct tcase {
    int32_t paper, orientation;
    int32_t x1, y1, x2, y2;  // the black outline's corners
  } cases[] = {{1, 1, 11, 10, 148, 204}, {1, 2, 10, 57, 150, 156}, {2, 1, 12, 10, 148, 204}};
  for (const auto& c : cases) {
    print_paper = c.paper;
    print_orientation = c.orientation;
    fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(ground, ground, ground));
    update_print_preview(10, 10, 153, 207);
    EXPECT_EQ(at(c.x1, (c.y1 + c.y2) / 2), 0) << c.paper << " " << c.orientation;
    EXPECT_EQ(at(c.x2, (c.y1 + c.y2) / 2), 0) << c.paper << " " << c.orientation;
    EXPECT_EQ(at((c.x1 + c.x2) / 2, c.y1), 0) << c.paper << " " << c.orientation;
    EXPECT_EQ(at((c.x1 + c.x2) / 2, c.y2), 0) << c.paper << " " << c.orientation;
    EXPECT_EQ(at(c.x1 - 1, (c.y1 + c.y2) / 2), ground) << c.paper << " " << c.orientation;
  }
}

TEST_F(PrintDialog, ATableOfHundredsOfPrintersStillOpensTheDialog) {
  // One colour page per printer would outgrow the window's object stream (a run-time error that
  // ends the program): the pages stop where the stream's room does, every printer stays listed.
  open(10, 10);
  std::vector<std::pair<std::string, int32_t>> printers;
  for (int i = 0; i < 600; ++i) printers.push_back({"printer " + std::to_string(i), i % 2 ? -1 : 0});
  table(printers);
  default_printer = "printer 599";
  print_image(image);
  ASSERT_NE(print_window, 0);
  ASSERT_NE(printer_menu, nullptr);
  EXPECT_EQ(printer_menu->count, 600);
  EXPECT_EQ(printer_choice, 600);
  EXPECT_LE(window_table[print_window].object_length, 2 * object_stream_limit);
  const std::vector<tobject> all = objects_of(print_window);
  EXPECT_NE(find(all, ot_button, "Advanced"), nullptr) << "the controls after the colour pages are there";
}
