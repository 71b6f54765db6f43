// The "New file" dialog: sizes kept in step between pixels and units, the memory estimate, the
// document's name, images, animations and template images with their windows, the Template page
// only with templates, colour management's refusals, and a picture of the dialog written to
// artifacts/new_image_dialog.png.
#include <cmath>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_color.h"
#include "app/resources/templates.h"
#include "image/documents/document_hooks.h"
#include "commands/newimage.h"
#include "commands_fixture.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/rows.h"
#include "render/canvas/image_window.h"
#include "support/screenshot.h"

namespace {

// The tests work the New file dialog through its global values instead of typing into it. SetUp
// gives those values a known start, open_dialog shows the dialog, a test then overwrites what it
// needs and calls app_new, app_newanimation or app_newtemplate, and newest_image finds the result
// in the image table. The order matters, because opening resets the name, frame count, timing and
// units, so values set earlier would be lost. The tests of sizes and units skip the dialog and
// call paint_image_memory, which does the conversion and the limiting.
class NewImage : public CommandsDesktop {
 protected:
  void SetUp() override {
    CommandsDesktop::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    newimage_width = 640;
    newimage_height = 480;
    newimage_dpi = 72;
    newimage_model = 2;
    newimage_content = 2;
    // Templates left in the table would add a page to the dialog, so each test starts with none.
    template_table.clear();
    template_count = 0;
  }
  void TearDown() override {
    // Some tests end with the dialog still open; it has to be closed while the desktop it stands
    // on still exists.
    if (window_in_use(newimage_window)) newimage_cancel();
    CommandsDesktop::TearDown();
  }

  // Opens the dialog; its name field takes the keyboard at once, and a Return ends that.
  void open_dialog() {
    // The key is queued before image_new because the name field reads the keyboard during that
    // call.
    script_key(SDLK_RETURN, '\r');
    image_new();
    ASSERT_TRUE(window_in_use(newimage_window));
  }

  // The image the dialog made last: the highest slot in use.
  static int32_t newest_image() {
    // Slots count from 1, which leaves 0 free to mean that no image exists. The tests here make at
    // most one image each, so the highest slot in use is the one just made.
    for (int32_t n = image_slot_count; n >= 1; --n)
      if (image_table[n].in_use) return n;
    return 0;
  }

  // The units here are indexes into the unit records, where 0 is pixels and 1 millimetres. The
  // dialog's unit items are one higher: item 1 is pixels and item 2 millimetres.
  static ttemplaterecord a4_template() {
    ttemplaterecord t;
    t.name = "A4 portrait";
    t.comment = "A sheet of paper";
    t.width = 210;
    t.height = 297;
    t.width_unit = 1;  // millimetres
    t.height_unit = 1;
    return t;
  }
};

}  // namespace

TEST_F(NewImage, TenCentimetresAt72DpiAre283PixelsAndTheOtherUnitsFollow) {
  newimage_widthunit = 3;  // unit record 2, centimetres
  // 10 cm is 100 mm, and 100 / 25.4 * 72 = 283.46, which is kept as 283 pixels.
  unit_at(2).width_in_unit = 10.0f;
  paint_image_memory(0, 0, 0, 0);
  EXPECT_EQ(newimage_width, 283);
  // The other units follow the rounded pixel count, so the millimetres read 99.84 and not 100.
  EXPECT_NEAR(unit_at(1).width_in_unit, 283 * 25.4 / 72, 1e-3) << "millimetres from the 283 pixels";
  EXPECT_NEAR(unit_at(3).width_in_unit, 283.0 / 72, 1e-5) << "inches from the 283 pixels";
  // Working back from 283 pixels would give 9.98 cm; the typed unit is left out of the update so
  // that the user's number does not change under them.
  EXPECT_FLOAT_EQ(unit_at(2).width_in_unit, 10.0f) << "the unit typed in keeps its value";
}

TEST_F(NewImage, PixelSizesAreKeptWithinOneTo16000) {
  // Each limit is tried on both sides: 1 and 16000 stay as they are, while 0 and 16001 are pulled
  // back to them.
  const struct {
    int32_t typed, kept;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {16000, 16000}, {16001, 16000}, {99999, 16000}};
  for (const auto& c : cases) {
    // With both units at item 1 the typed numbers are taken as pixels, without any conversion.
    newimage_widthunit = newimage_heightunit = 1;
    newimage_width = newimage_height = c.typed;
    paint_image_memory(0, 0, 0, 0);
    EXPECT_EQ(newimage_width, c.kept) << c.typed;
    EXPECT_EQ(newimage_height, c.kept) << c.typed;
  }
  // A unit value that would give more than 16000 pixels is kept at the limit as well.
  newimage_widthunit = 4;  // inches
  // 1000 inches at 72 dpi would be 72000 pixels, so the limit must also hold after the conversion.
  unit_at(3).width_in_unit = 1000.0f;
  paint_image_memory(0, 0, 0, 0);
  EXPECT_EQ(newimage_width, 16000);
}

TEST_F(NewImage, AUnitItemBeyondTheTableReadsAsPixels) {
  newimage_width = 300;
  // Valid items run from 1 to 4, pixels and three units. One value lies above that range and one
  // below it, and both must become 1 before they are used to index the records.
  newimage_widthunit = 9;
  newimage_heightunit = -2;
  paint_image_memory(0, 0, 0, 0);
  EXPECT_EQ(newimage_widthunit, 1);
  EXPECT_EQ(newimage_heightunit, 1);
  EXPECT_EQ(newimage_width, 300);
  // 4 is the last item the table holds and 5 the first one past it.
  EXPECT_EQ(valid_unit_item(4), 4);
  EXPECT_EQ(valid_unit_item(5), 1);
}

TEST_F(NewImage, TheMemoryEstimateIsCountedIn64Bits) {
  // The size is width * height * bytes per pixel * frames. For 100 x 100 in model 2 that is 100 *
  // 100 * 4 = 40000 bytes, and 40000 / 1024 gives 39.1kB. Sizes below 1024 are shown in bytes, and
  // Mb is the largest unit, even for the huge last case. No frames give 0 bytes.
  const struct {
    int32_t width, height, model, frames;
    const char* text;
  } cases[] = {{100, 100, 2, 1, "39.1kB"},      {1, 1, 1, 1, "2b"},         {16, 16, 2, 4, "4.0kB"},
               {1023, 1, 1, 0, "0b"},           {512, 1, 1, 1, "1.0kB"},    {1024, 1024, 2, 1, "4.0Mb"},
               {16000, 16000, 5, 100, "390625.0Mb"}, {16000, 16000, 3, 32767, "63998046.9Mb"}};
  for (const auto& c : cases) {
    const int64_t size = newimage_memory_size(c.width, c.height, c.model, c.frames);
    EXPECT_EQ(memory_size_text(size), c.text) << c.width << " x " << c.height << " model " << c.model;
  }
  // One such frame is 16000 * 16000 * 16 = 4096000000 bytes, already beyond a signed 32-bit
  // number. The exact count is checked here because the text is rounded to one decimal.
  EXPECT_EQ(newimage_memory_size(16000, 16000, 5, 100), int64_t{409600000000});
}

TEST_F(NewImage, ANameWithoutAPointGetsTheNativeExtension) {
  EXPECT_EQ(newimage_document_name("photo"), "photo.gv");
  EXPECT_EQ(newimage_document_name("photo.png"), "photo.png");
  // A point anywhere in the name counts, even when what follows it is no file extension, so
  // nothing is added.
  EXPECT_EQ(newimage_document_name("v1.2 draft"), "v1.2 draft");
}

TEST_F(NewImage, OpeningCountsUntitledDocumentsAndResetsThePerOpeningValues) {
  // The count is of documents named so far, so 4 leads to "untitled5". The values below are set to
  // something other than their defaults, so that the reset on opening can be seen.
  untitled_count = 4;
  newimage_frames = 9;
  newimage_timing = 3;
  newimage_widthunit = 2;
  open_dialog();
  EXPECT_EQ(newimage_name.view(), "untitled5");
  EXPECT_EQ(newimage_frames, 1);
  EXPECT_EQ(newimage_timing, 30);
  EXPECT_EQ(newimage_widthunit, 1);
  EXPECT_EQ(newimage_page, 1);
  const twinrecord& w = window_table[newimage_window];
  EXPECT_EQ(w.title.view(), "New file");
  EXPECT_EQ(w.flags, wf_close | wf_modal);
  ASSERT_NE(model_menu, nullptr);
  ASSERT_EQ(model_menu->count, 5);
  // Menu items count from 0 and colour models from 1, so items[3] is model 4, the one that makes a
  // Lab image.
  EXPECT_TRUE(model_menu->items[3].flags & mi_greyed) << "CIE Lab Color without colour management";
  EXPECT_FALSE(model_menu->items[1].flags & mi_greyed);
  // The picture has to be taken before Cancel, while the dialog is still on the screen.
  EXPECT_TRUE(write_surface_png(screen, artifact_path("new_image_dialog.png")));
  newimage_cancel();
  EXPECT_FALSE(window_in_use(newimage_window));
  // The menus' pointers must be null after closing, since that is what shows that they are gone.
  EXPECT_EQ(model_menu, nullptr);
  EXPECT_EQ(content_menu, nullptr);
  newimage_cancel();  // a second Cancel finds nothing to free
}

TEST_F(NewImage, TheTemplatePageIsThereOnlyWithTemplates) {
  open_dialog();
  EXPECT_EQ(count_type(newimage_window, ot_title_tab), 2) << "Image and Animation";
  // The pages are chosen when the dialog opens, so it is closed and opened again for the new
  // template to count.
  newimage_cancel();
  template_table = {a4_template()};
  // The count is kept apart from the table's own size, and the two have to be set together.
  template_count = 1;
  open_dialog();
  EXPECT_EQ(count_type(newimage_window, ot_title_tab), 3);
  EXPECT_EQ(count_type(newimage_window, ot_listbox), 1);
}

TEST_F(NewImage, OkMakesAnUnmodifiedImageInAWindowOfItsOwn) {
  open_dialog();
  // The name is set after opening, which would otherwise replace it with an untitled one.
  newimage_name = "photo";
  newimage_width = 120;
  newimage_height = 90;
  newimage_dpi = 150;
  newimage_model = 1;  // Grayscale
  newimage_content = 3;
  app_new();
  EXPECT_FALSE(window_in_use(newimage_window)) << "OK closes the dialog first";
  EXPECT_EQ(model_menu, nullptr);
  const int32_t image = newest_image();
  // The slot number is used as an index below, so the test stops here if no image was made.
  ASSERT_NE(image, 0);
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.name.view(), "photo.gv");
  EXPECT_EQ(r.width, 120);
  EXPECT_EQ(r.height, 90);
  EXPECT_FLOAT_EQ(r.horizontal_resolution, 150.0f);
  EXPECT_EQ(r.color_model, color_model_gray);
  EXPECT_EQ(r.modified, 0);
  EXPECT_EQ(r.color_management, 0);
  // The image has a name but no path, as it has not been saved to a file.
  EXPECT_TRUE(image_file_path[image].empty());
  ASSERT_TRUE(window_shown(r.window));
  const twinrecord& w = window_table[r.window];
  EXPECT_EQ(w.image, image);
  EXPECT_EQ(w.doc_kind, 1);
  EXPECT_EQ(w.min_width, 220);
  EXPECT_EQ(active_window, r.window);
  EXPECT_EQ(render_state[image].done, -1) << "rendered before the window showed";
}

TEST_F(NewImage, WithoutTheColourLibraryImagesAreMadeUnmanaged) {
  // Colour management is switched on and its policy says manage; the library that is not loaded is
  // the one thing that stands in the way.
  color_management = -1;
  working_policies[0] = 2;  // RGB: manage
  color_management_loaded = 0;
  static int32_t asked = 0;
  // A static is initialised once per process, so the count is cleared by hand for the case that
  // the test is repeated in one run.
  asked = 0;
  find_profile_hook = [](std::string_view) {
    ++asked;
    return int32_t{1};
  };
  open_dialog();
  app_new();
  const int32_t image = newest_image();
  ASSERT_NE(image, 0);
  EXPECT_EQ(image_table[image].color_management, 0);
  EXPECT_EQ(asked, 0) << "no profile is looked up";
}

TEST_F(NewImage, AMissingMonitorProfileIsReportedAndNothingIsMade) {
  color_management = -1;
  color_management_loaded = -1;
  working_policies[0] = 2;
  working_rgb = "sRGB";
  working_monitor = "Monitor";
  // The working profile is found as number 3, while any other name gives 0, which means not found.
  // The monitor's profile is therefore the one that fails.
  find_profile_hook = [](std::string_view name) { return name == "sRGB" ? int32_t{3} : int32_t{0}; };
  static int32_t handle = 7;
  // Opening a profile succeeds, so the message can come from the lookup alone.
  open_profile_hook = [](int32_t) -> void* { return &handle; };
  open_dialog();
  app_new();
  EXPECT_NE(window_saying("Cannot locate monitor color profile."), 0);
  EXPECT_TRUE(window_in_use(newimage_window)) << "the dialog stays open";
  EXPECT_EQ(newest_image(), 0);
}

TEST_F(NewImage, AManagedImageKeepsItsProfilesAndTransform) {
  color_management = -1;
  color_management_loaded = -1;
  color_management_intent = 2;
  working_policies[3] = 2;  // Lab
  working_lab = "Lab D50";
  working_monitor = "Screen";
  // Three separate variables give three different addresses, which shows below which handle ended
  // up in which field.
  static int32_t working = 1, monitor = 2, transform = 3;
  static uint32_t input_format = 0, output_format = 0;
  static int32_t intent = -1;
  find_profile_hook = [](std::string_view name) { return name == "Lab D50" ? int32_t{1} : int32_t{2}; };
  open_profile_hook = [](int32_t index) -> void* { return index == 1 ? &working : &monitor; };
  get_transform_hook = [](void*, uint32_t in, void*, uint32_t out, int32_t i, uint32_t) -> void* {
    input_format = in;
    output_format = out;
    intent = i;
    return &transform;
  };
  open_dialog();
  newimage_model = 4;
  app_new();
  const int32_t image = newest_image();
  ASSERT_NE(image, 0);
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.color_model, color_model_lab);
  EXPECT_EQ(r.color_management, 1);
  ASSERT_NE(r.profile_name, nullptr);
  EXPECT_EQ(r.profile_name->view(), "Lab D50");
  EXPECT_EQ(r.display_transform, &transform);
  ASSERT_EQ(r.profile_count, 2);
  // The working profile comes first and the monitor's second, the direction in which the transform
  // runs.
  EXPECT_EQ(r.profiles[0], &working);
  EXPECT_EQ(r.profiles[1], &monitor);
  EXPECT_EQ(input_format, 0xA0099u);
  EXPECT_EQ(output_format, 0x44499u);
  // The setting of 2 reaches the transform as 1, one less.
  EXPECT_EQ(intent, 1);
}

TEST_F(NewImage, FiveTransparentFramesMakeAFiveFrameAnimation) {
  open_dialog();
  newimage_name = "clip";
  newimage_width = 40;
  newimage_height = 30;
  newimage_content = 3;
  newimage_frames = 5;
  // An animation must ignore both the 300 dpi and the model set here.
  newimage_dpi = 300;
  newimage_model = 3;
  app_newanimation();
  const int32_t image = newest_image();
  ASSERT_NE(image, 0);
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.name.view(), "clip.gv");
  // Each frame is a layer of the image.
  EXPECT_EQ(r.layer_count, 5);
  EXPECT_EQ(r.current_layer, 1);
  EXPECT_TRUE(r.animation);
  EXPECT_EQ(r.color_model, color_model_rgb) << "always RGB";
  EXPECT_FLOAT_EQ(r.horizontal_resolution, 72.0f) << "always 72 dpi";
  EXPECT_NE(r.display_composite, 0);
  EXPECT_EQ(window_table[r.window].doc_kind, 2);
  for (int32_t frame = 2; frame <= 5; ++frame) {
    // Byte 3 is the transparency, 0 for opaque and 255 for fully transparent. Starting from 0
    // means that a read which writes nothing fails the test.
    uint8_t pixel[4] = {0, 0, 0, 0};
    layer_get_pixel(image, frame, 20, 15, pixel);
    EXPECT_EQ(pixel[3], 255) << "frame " << frame << " is fully transparent";
  }
}

TEST_F(NewImage, WithoutAFreeWindowTheNewAnimationIsGivenBackWhole) {
  // Run without the dialog, whose closing would free a window slot.
  newimage_frames = 3;
  newimage_width = newimage_height = 16;
  auto buffers_in_use = [] {
    int32_t n = 0;
    for (int32_t h = 1; h <= vbuffer_handle_count; ++h) n += vbuffer_table[h] != nullptr;
    return n;
  };
  // The buffers are counted before the attempt, so any frame or composite that is not given back
  // shows as a difference.
  const int32_t buffers_before = buffers_in_use();
  std::vector<int32_t> fillers;
  // Windows are opened until create_window returns 0, which leaves no slot for the animation's own
  // window.
  for (int32_t w = create_window(0, 20, 50, 70, "filler", 0); w != 0; w = create_window(0, 20, 50, 70, "filler", 0))
    fillers.push_back(w);
  app_newanimation();
  EXPECT_EQ(newest_image(), 0) << "the image's slot is free again";
  EXPECT_EQ(buffers_in_use(), buffers_before) << "its frames and display composite are freed";
  for (int32_t w : fillers) close_window(w);
}

TEST_F(NewImage, AOneFrameAnimationAddsNoLayers) {
  open_dialog();
  newimage_frames = 1;
  app_newanimation();
  const int32_t image = newest_image();
  ASSERT_NE(image, 0);
  // The first frame is the layer the image is made with, so a count of 1 adds nothing to it.
  EXPECT_EQ(image_table[image].layer_count, 1);
  EXPECT_TRUE(image_table[image].animation);
}

TEST_F(NewImage, FramesOnTheBackgroundColourAreOpaqueInThatColour) {
  // Colour 2 is the background colour, and content 1 below asks for it.
  set_active_color_rgb(2, 10, 20, 30);
  open_dialog();
  newimage_width = newimage_height = 8;
  newimage_content = 1;
  newimage_frames = 2;
  app_newanimation();
  const int32_t image = newest_image();
  ASSERT_NE(image, 0);
  uint8_t pixel[4] = {};
  // Layer 2 is read because it is a frame added after the first.
  layer_get_pixel(image, 2, 1, 1, pixel);
  EXPECT_EQ(pixel[0], 10);
  EXPECT_EQ(pixel[1], 20);
  EXPECT_EQ(pixel[2], 30);
  EXPECT_EQ(pixel[3], 0);
}

TEST_F(NewImage, TemplatesNeedASelectionFirst) {
  template_table = {a4_template()};
  template_count = 1;
  open_dialog();
  // 0 means no template is selected; it is set after opening so that nothing done there can change
  // it.
  template_selected = 0;
  app_newtemplate();
  EXPECT_NE(window_saying("First select template to create image from."), 0);
  EXPECT_TRUE(window_in_use(newimage_window));
  EXPECT_EQ(newest_image(), 0);
}

TEST_F(NewImage, ATemplateImageTakesItsSizeInUnitsAndItsGuides) {
  ttemplaterecord t = a4_template();
  // The guides cover three cases: position 0 in pixels, 10 mm, and unit 9, which is not in the
  // table.
  t.guides = {{guide_vertical, 0, 0.0f}, {guide_horizontal, 1, 10.0f}, {guide_vertical, 9, 30.0f}};
  t.guide_count = 3;
  template_table = {t};
  template_count = 1;
  open_dialog();
  template_selected = 1;
  // This width must not show in the result, which takes its size from the template.
  newimage_width = 500;
  app_newtemplate();
  const int32_t image = newest_image();
  ASSERT_NE(image, 0);
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.name.view(), "A4 portrait.gv");
  // 210 / 25.4 * 72 = 595.28 becomes 595, and 297 / 25.4 * 72 = 841.89 becomes 842, so sizes are
  // rounded to the nearest pixel.
  EXPECT_EQ(r.width, 595) << "210 mm at 72 dpi";
  EXPECT_EQ(r.height, 842) << "297 mm at 72 dpi";
  ASSERT_EQ(r.guide_count, 3);
  EXPECT_EQ(r.guides[0].kind, guide_vertical);
  EXPECT_EQ(r.guides[0].position, 1) << "a guide at 0 lands at 1, like a width";
  EXPECT_EQ(r.guides[1].kind, guide_horizontal);
  EXPECT_EQ(r.guides[1].position, 28) << "10 mm at 72 dpi";
  EXPECT_EQ(r.guides[2].position, 30) << "a unit the table does not hold is pixels";
  EXPECT_EQ(newimage_width, 595) << "the width before the guides comes back";
  // The last guide's unit 9 is not in the table and reads as pixels, which is item 1.
  EXPECT_EQ(newimage_widthunit, 1) << "the last guide's unit stays";
}

TEST_F(NewImage, TheTemplateSizeShowsEachUnitsOwnSign) {
  EXPECT_EQ(template_size_text(210, 1), "210mm");
  EXPECT_EQ(template_size_text(21, 2), "21cm");
  EXPECT_EQ(template_size_text(8, 3), "8in");
  // Record 0 is pixels and has no sign, so the number stands alone, as it does for an index past
  // the last record.
  EXPECT_EQ(template_size_text(640, 0), "640");
  EXPECT_EQ(template_size_text(640, 4), "640") << "beyond the table";
}

TEST_F(NewImage, OkClickedInTheDialogMakesTheImage) {
  untitled_count = 0;
  open_dialog();
  newimage_width = 64;
  newimage_height = 48;
  const tpixelrect area = object_area(newimage_window);
  // The point is measured from the dialog's object area, so the click lands on OK wherever the
  // dialog is placed.
  press_now(area.x1 + 200, area.y1 + 38);
  script_release(area.x1 + 200, area.y1 + 38);
  click_window(newimage_window);
  EXPECT_FALSE(window_in_use(newimage_window));
  const int32_t image = newest_image();
  ASSERT_NE(image, 0);
  // With no untitled documents before it the name is untitled1, and it gets the native extension
  // as it has no point.
  EXPECT_EQ(image_table[image].name.view(), "untitled1.gv");
}
