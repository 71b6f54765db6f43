// A desktop for the image commands' tests: the image-window desktop with the tiled memory and the
// compositor (render/canvas/image_window_fixture.h), the interface font, and a units table of
// 1 millimetre, 2 centimetre, 3 inch as the shipped file holds them; with helpers that find the
// texts and objects of the dialogs.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resources/units.h"
#include "gui/controls/object_reader.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/text/font.h"
#include "render/canvas/image_window_fixture.h"
#include "support/build_files.h"

inline tunitrecord test_unit(const char* name, float factor, const char* sign) {
  tunitrecord u{};
  u.name = name;
  u.singular = name;
  u.plural = std::string(name) + "s";
  u.sign1 = sign;
  u.sign2 = sign;
  u.factor = factor;
  u.digits = 2;
  return u;
}

class CommandsDesktop : public ImageWindowTest {
 protected:
  void SetUp() override {
    ImageWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    gui_setup();
    units_table = {test_unit("millimeter", 25.4f, "mm"), test_unit("centimeter", 2.54f, "cm"),
                   test_unit("inch", 1.0f, "in")};
    units_count = 3;
    build_unit_lists();
  }

  // Every object of the window's stream, shown or not.
  static std::vector<tobjectheader> all_objects(int32_t window) {
    std::vector<tobjectheader> list;
    const twinrecord& w = window_table[window];
    const uint8_t* end = w.objects + w.object_length;
    const tpixelrect area = object_area(window);
    object_seek(w.objects);
    tobjectheader h;
    while (object_read_header(window, area, end, h)) {
      list.push_back(h);
      object_seek(h.next);
    }
    return list;
  }
  static int32_t count_type(int32_t window, uint8_t type) {
    int32_t n = 0;
    for (const tobjectheader& h : all_objects(window)) n += h.type == type;
    return n;
  }
  // The captions of the shown labels of a window.
  static std::vector<std::string> labels(int32_t window) {
    std::vector<std::string> list;
    walk_shown_objects(window, [&](const tobjectheader& h) {
      if (h.type == ot_label) {
        object_read_int();
        list.push_back(object_read_text().str());
      }
      return true;
    });
    return list;
  }
  // The shown window whose labels hold the text somewhere; 0 when none.
  static int32_t window_saying(const std::string& text) {
    for (int32_t w = 1; w <= max_windows; ++w) {
      if (!window_in_use(w) || !window_table[w].objects) continue;
      for (const std::string& l : labels(w))
        if (l.find(text) != std::string::npos) return w;
    }
    return 0;
  }
};
