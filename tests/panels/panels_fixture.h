// The tool panels' tests stand on the window-object desktop (a software screen, the event script)
// with the image store started in a private temporary folder, so that images can be made, and the
// panels' built-in pictures decoded.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/controls/object_fixture.h"
#include "gui/surface/lookup_tables.h"
#include "image/documents/image_close.h"
#include "image/documents/image_setup.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "os/tempfolder.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tool_menus.h"
#include "support/tempdir.h"

class PanelDesktop : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    setenv("XDG_RUNTIME_DIR", temp.path.c_str(), 1);
    init_lookup_tables();
    vbuffer_defaults();
    ASSERT_TRUE(vbuffer_init());
    image_init();
    load_panel_pictures();
    current_image = 0;
  }
  void TearDown() override {
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) free_image(i);
    current_image = 0;
    free_tool_menus();
    free_panel_pictures();
    vbuffer_done();
    remove_private_temp_folder();
    ObjectDesktop::TearDown();
  }

  // A white RGB image of the size, made current.
  int32_t make_image(int32_t width = 20, int32_t height = 10) {
    const int32_t image = create_image(width, height, "test", 72, 2, color_model_rgb);
    EXPECT_NE(image, 0);
    current_image = image;
    return image;
  }

  ttempdir temp;
};
