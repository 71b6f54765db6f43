// What the colour-management tests stand on: profiles made with Little CMS into a temporary
// "System" folder, the engine started on it, the tiled memory and compositor of RenderTest, a
// software desktop whose event pump takes scripted keys (for the management question), and the
// colour-management settings at known values.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>
#include <lcms2.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_color.h"
#include "app/ui/message.h"
#include "color/color_engine.h"
#include "color/lcms_binding.h"
#include "color/color_setup.h"
#include "color/image_mgmt.h"
#include "gui/controls/object_painter.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "os/event_pump.h"
#include "os/memory.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "support/build_files.h"
#include "support/color_profiles.h"
#include "support/desktop_fixture.h"
#include "support/event_script.h"
#include "support/render_fixture.h"
#include "support/sdl_video.h"
#include "support/tempdir.h"

// The engine over a temporary "System" folder and a user folder, with the tests' profiles:
// "Test RGB" (sRGB), "Test Monitor" (sRGB of another maker), "Other RGB" (wide), "Test Gray" and
// the shipped "Gavro Generic CMYK".
class ColorEngineTest : public ::testing::Test {
 protected:
  ttempdir base;
  std::string system, user;

  void SetUp() override {
    system = base.file("System");
    user = base.file("User");
    std::filesystem::create_directories(system + "/ICM");
    std::filesystem::create_directories(user);
    lcms_library_file = "liblcms2.so.2";
    scan_desktop_profile_folders = false;
    color_management = -1;
    color_management_intent = 2;
    proof_intent = 2;
    color_proofing = 0;
    gamut_warning = 0;
    proof_highres = 0;
    working_rgb = "Test RGB";
    working_monitor = "Test Monitor";
    working_cmyk = "Gavro Generic CMYK";
    working_gray = "Test Gray";
    working_lab = "Gavro CIE Lab";
    working_printer.clear();
    working_separations.clear();
    for (int32_t& p : working_policies) p = 3;
    deferred_message_count = 0;
  }
  void TearDown() override { free_color_management(); }

  void write_profile(const std::string& path, const std::string& bytes) { write_file_bytes(path, bytes); }
  // The standard set of the fixture in System/ICM.
  void write_standard_profiles() {
    write_profile(system + "/ICM/test_rgb.icc", profile_bytes(make_srgb, "Test RGB"));
    write_profile(system + "/ICM/monitor.icm", profile_bytes(make_srgb, "Test Monitor", "Maker", "Screen"));
    write_profile(system + "/ICM/other.icc", profile_bytes(make_wide_rgb, "Other RGB"));
    write_profile(system + "/ICM/gray.icc", profile_bytes(make_gray, "Test Gray"));
    std::filesystem::copy_file(program_file("System/ICM/GenericCMYK.icc"), system + "/ICM/cmyk.icc");
  }
  void start_engine() {
    int32_t on = -1;
    init_color_management(system, user, on);
  }
  std::string profile_path(std::string_view description) {
    const int32_t i = find_profile(description);
    return i ? profile_list[size_t(i - 1)].file_path.str() : "";
  }
};

// The engine with the standard profiles, the tiled memory and compositor, and a desktop whose event
// pump takes the scripted keys; the colour-management hooks filled.
class ColorImageTest : public ColorEngineTest {
 protected:
  static constexpr int32_t screen_w = 640, screen_h = 480;
  ttempdir store;
  SDL_Surface* screen = nullptr;

  void SetUp() override {
    ColorEngineTest::SetUp();
    ASSERT_TRUE(start_render_store(store));
    ASSERT_NO_FATAL_FAILURE(start_sdl_video());
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, screen_w, screen_h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen, nullptr);
    use_screen_surface(screen);
    build_add_table();
    desktop_area = {0, 19, screen_w - 1, screen_h - 1 - 19};
    window_border_sizes = {0, 0, 0, 0};
    clear_window_table();
    active_window = 0;
    window_objects_setup();
    scripted_events.clear();
    tablet_reader_hook = feed_scripted_event;
    init_proc4();
    write_standard_profiles();
    start_engine();
    ASSERT_EQ(color_management_loaded, -1);
  }
  void TearDown() override {
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) free_image(i);
    tablet_reader_hook = nullptr;
    scripted_events.clear();
    ColorEngineTest::TearDown();
    clear_window_table();
    SDL_FreeSurface(screen);
    stop_sdl_video();
    stop_render_store();
  }

  // A w x h image of the model and depth with one layer of the bytes (random when empty).
  int32_t image_of(int32_t model, int32_t depth, int32_t w, int32_t h, std::vector<uint8_t> pixels = {}) {
    const int32_t image = create_image_depth(w, h, "test", 72.0f, 0, model, depth);
    EXPECT_NE(image, 0);
    const int32_t layer = add_layer(image, w, h, 255, 255, 255, 255);
    const timagerecord& r = image_table[image];
    if (pixels.empty()) {
      std::mt19937 rng(7);
      tpixellayout lay{};
      pixel_layout(model, depth, lay);
      pixels.resize(size_t(w) * h * r.bytes_per_pixel);
      for (auto& b : pixels) b = uint8_t(rng());
      if (model == color_model_hdr)
        for (size_t i = 0; i < pixels.size(); i += 16)
          for (int c = 0; c < 3; ++c) {
            const float f = float(rng() % 1536) / 1024.0f;
            std::memcpy(&pixels[i + 4 * c], &f, 4);
          }
    }
    const tlayerrecord* l = image_layer(image, layer);
    const int32_t row = w * r.bytes_per_pixel;
    for (int32_t y = 0; y < h; ++y) vbuffer_write_row(0, y, row - 1, l->pixels, pixels.data() + size_t(y) * row);
    return image;
  }
  static std::vector<uint8_t> layer_bytes(int32_t image, int32_t layer) {
    const tlayerrecord* l = image_layer(image, layer);
    const int32_t row = l->width * image_table[image].bytes_per_pixel;
    std::vector<uint8_t> bytes(size_t(row) * l->height);
    for (int32_t y = 0; y < l->height; ++y) vbuffer_read_row(0, y, row - 1, l->pixels, bytes.data() + size_t(y) * row);
    return bytes;
  }
  static std::string name_of(int32_t image) {
    const string255* n = image_table[image].profile_name;
    return n ? n->str() : "";
  }
  static void set_name(int32_t image, std::string_view name) {
    free_name(image_table[image].profile_name);
    const string255 n(name);
    image_table[image].profile_name = copy_name(&n);
  }
  static void embed(int32_t image, const std::string& bytes) {
    timagerecord& r = image_table[image];
    mem_alloc(r.embedded_profile, int64_t(bytes.size()));
    std::memcpy(r.embedded_profile, bytes.data(), bytes.size());
    r.embedded_profile_size = int32_t(bytes.size());
  }
  static std::vector<std::string> queued_messages() {
    std::vector<std::string> texts;
    for (int32_t i = 1; i <= deferred_message_count; ++i) texts.push_back(deferred_messages[i].text);
    return texts;
  }
};
