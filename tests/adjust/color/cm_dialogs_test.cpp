// The colour-management dialogs on the engine with the colour tests' profiles: the working-space,
// monitor and device lists (a memory profile marked only where it may be chosen as a working
// space), OK storing bare names and the empty text, Cancel keeping only what is bound directly,
// the refusal without profiles, the proof dialog's greyed radios and reset mode, the proof views of
// an image, HDR Preview re-rendering only HDR images, and the Assign and Convert dialogs. Buttons
// are clicked through the event pump.
#include <gtest/gtest.h>

#include "../../color/color_fixture.h"
#include "adjust/color/cm_dialogs.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "support/window_objects.h"

namespace {

// Opens the colour-management dialogs, changes their choices and presses their buttons, then looks
// at the stored settings and the images. Opening a dialog fills global lists and choice numbers;
// the tests write to those globals as a user's pick would, and click_and_run queues a click and
// pumps events until the window closes. Profiles must be added or dropped before opening, since
// the menus are built then. A choice is the item's number counted from 1, and some settings are
// bound directly while others wait in copies for OK.
class ColorDialogs : public ColorImageTest {
 protected:
  void TearDown() override {
    // A failed assertion can leave a dialog open, so whichever is still in use is closed before
    // the base class takes its state down.
    for (int32_t* w : {&cm_window, &proof_window, &hdr_window, &assign_window, &convert_window})
      if (window_in_use(*w)) window_table[*w].close_proc();
    ColorImageTest::TearDown();
  }

 public:
  // A null menu gives an empty list, so a dialog without a menu fails a comparison and not the
  // whole run.
  static std::vector<std::string> captions(const tmenurecord* m) {
    std::vector<std::string> out;
    for (int32_t i = 0; m && i < m->count; ++i) out.push_back(m->items[i].caption.str());
    return out;
  }
  // Names are held bare, without the "* " of the captions, so a marked profile is found by its
  // plain name. The result counts from 1 like the dialogs' choices, and 0 means not listed.
  static int32_t item_of(const tcmlist& l, const std::string& name) {
    for (size_t i = 0; i < l.names.size(); ++i)
      if (l.names[i] == name) return int32_t(i) + 1;
    return 0;
  }
  // A click at an object corner of the window (negative: from the right or bottom), then the
  // window's loop until it closes.
  static void click_and_run(int32_t window, int32_t x, int32_t y) {
    const tpixelrect a = object_area(window);
    // Negative offsets count back from the far edge, with -1 as the last pixel: x2 - 1 + 1 is x2.
    // The sums at the calls, such as -143 + 5, are a button's corner plus five pixels to land
    // inside it.
    script_click(x >= 0 ? a.x1 + x : a.x2 + x + 1, y >= 0 ? a.y1 + y : a.y2 + y + 1);
    run_window(window);
    EXPECT_FALSE(window_in_use(window));
  }
  static void add_embedded_profile() {
    const std::string bytes = profile_bytes(make_srgb, "Embedded Camera");
    add_memory_profile("Embedded Camera", bytes.data(), int32_t(bytes.size()), 0x52474220, 0x6D6E7472);
  }
  // Drops the listed profiles of a colour space (none of them open).
  static void drop_space(int32_t space) {
    // An entry with a handle is open and stays listed, because erasing it would lose the handle.
    std::erase_if(profile_list, [&](const tprofilerecord& p) { return p.color_space == space && !p.handle; });
  }
};

TEST_F(ColorDialogs, MemoryProfileIsMarkedInWorkingListsOnlyAndStoredBare) {
  add_embedded_profile();
  colormgmt_setup();
  ASSERT_TRUE(window_in_use(cm_window));
  const std::vector<std::string> rgb = captions(cm_lists[cm_rgb].menu);
  EXPECT_NE(std::find(rgb.begin(), rgb.end(), "* Embedded Camera"), rgb.end());
  // List 5 serves the printer choice; here the same profile must appear without the mark that it
  // carries in the RGB working list.
  const std::vector<std::string> devices = captions(cm_lists[5].menu);
  EXPECT_NE(std::find(devices.begin(), devices.end(), "Embedded Camera"), devices.end());
  EXPECT_EQ(std::find(devices.begin(), devices.end(), "* Embedded Camera"), devices.end());
  EXPECT_EQ(devices.front(), "Do not manage colors...");
  for (const std::string& c : captions(cm_lists[4].menu)) EXPECT_NE(c.rfind("* ", 0), 0u) << c;
  EXPECT_EQ(cm_choices[cm_rgb], item_of(cm_lists[cm_rgb], "Test RGB")) << "the working space is chosen";
  EXPECT_EQ(cm_choices[cm_printer], 1) << "no printer: Do not manage colors...";
  cm_choices[cm_rgb] = item_of(cm_lists[cm_rgb], "Embedded Camera");
  // The position comes from list 5 but goes into the printer's choice, so the device list's names
  // have to line up with its menu, "Do not manage colors..." included as item 1.
  cm_choices[cm_printer] = item_of(cm_lists[5], "Gavro Generic CMYK");
  click_and_run(cm_window, -143 + 5, -21 + 5);  // OK
  EXPECT_EQ(working_rgb.str(), "Embedded Camera");
  EXPECT_EQ(working_printer.str(), "Gavro Generic CMYK");
  EXPECT_EQ(working_scanner.str(), "") << "Do not manage colors... stores the empty text";
  // Closing has freed the lists, so whatever a test needs from them must be read before the click.
  EXPECT_EQ(cm_lists[0].menu, nullptr) << "the lists are freed";
}

TEST_F(ColorDialogs, CancelKeepsTheBoundSettingsAndDropsProfileChoices) {
  colormgmt_setup();
  ASSERT_TRUE(window_in_use(cm_window));
  // These three are the live settings themselves, which the dialog edits in place, so Cancel has
  // nothing to roll back.
  color_management_intent = 4;
  working_policies[1] = 5;
  color_management = 0;
  // Profile picks are mere item numbers until OK turns them into names, so Cancel leaves the
  // working names as they were.
  cm_choices[cm_rgb] = item_of(cm_lists[cm_rgb], "Other RGB");
  cm_choices[cm_monitor] = 1;
  click_and_run(cm_window, -78 + 5, -21 + 5);  // Cancel
  EXPECT_EQ(color_management_intent, 4);
  EXPECT_EQ(working_policies[1], 5);
  EXPECT_EQ(color_management, 0);
  EXPECT_EQ(working_rgb.str(), "Test RGB");
  EXPECT_EQ(working_monitor.str(), "Test Monitor");
}

TEST_F(ColorDialogs, MissingWorkingSpaceStoresItemOneAndAnEmptyListTheEmptyText) {
  working_rgb = "No such profile";
  drop_space(0x47524159);  // no grey profile
  colormgmt_setup();
  ASSERT_TRUE(window_in_use(cm_window));
  // A stored name that is not in the list falls back to the first item, and pressing OK then
  // replaces the missing name with that item's.
  EXPECT_EQ(cm_choices[cm_rgb], 1);
  EXPECT_EQ(captions(cm_lists[cm_gray].menu), std::vector<std::string>({"none"}));
  EXPECT_TRUE(cm_lists[cm_gray].menu->items[0].flags & mi_greyed);
  // Copied now, because the list is gone once OK has closed the window.
  const std::string first_rgb = cm_lists[cm_rgb].names[0];
  click_and_run(cm_window, -143 + 5, -21 + 5);
  EXPECT_EQ(working_rgb.str(), first_rgb);
  EXPECT_FALSE(first_rgb.empty());
  // "none" is a greyed placeholder in the menu, not a profile, so its caption must not reach the
  // setting.
  EXPECT_EQ(working_gray.str(), "") << "not \"none\"";
}

TEST_F(ColorDialogs, NoProfilesRefuse) {
  const std::vector<tprofilerecord> saved = profile_list;
  profile_list.clear();
  colormgmt_setup();
  // Put back straight after the call, so the checks and the teardown work with the full list
  // again.
  profile_list = saved;
  EXPECT_FALSE(window_in_use(cm_window));
  bool shown = false;
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].close_proc == message_ok)
      for (const tobject& o : objects_of_type(w, ot_label))
        shown = shown || label_text(o) == "Cannot setup color management as there are no color profiles installed.";
  EXPECT_TRUE(shown);
}

TEST_F(ColorDialogs, ProofDialogGreysRadiosWithoutPrinterProfilesAndResetsTheMode) {
  // Opening resets the mode to 0 unless both profiles are set: in the second row the missing
  // separations profile alone turns mode 1 into 0, while the printer radio stays usable. With both
  // present, mode 2 is kept.
  const struct {
    const char* printer;
    const char* separations;
    int32_t mode, mode_after;
    bool printer_greyed, separations_greyed;
  } cases[] = {{"", "", 2, 0, true, true},
               {"Gavro Generic CMYK", "", 1, 0, false, true},
               {"Gavro Generic CMYK", "Gavro Generic CMYK", 2, 2, false, false}};
  for (const auto& c : cases) {
    working_printer = c.printer;
    working_separations = c.separations;
    color_proofing = c.mode;
    proof_setup();
    ASSERT_TRUE(window_in_use(proof_window));
    // Checked before any click, since the reset happens on opening and not on Close.
    EXPECT_EQ(color_proofing, c.mode_after) << c.printer << "/" << c.separations;
    const std::vector<tobject> radios = objects_of_type(proof_window, ot_radio);
    ASSERT_EQ(radios.size(), 3u);
    EXPECT_FALSE(radios[0].flags & of_greyed);
    EXPECT_EQ(bool(radios[1].flags & of_greyed), c.printer_greyed);
    EXPECT_EQ(bool(radios[2].flags & of_greyed), c.separations_greyed);
    click_and_run(proof_window, -78 + 5, -21 + 5);  // Close
  }
}

TEST_F(ColorDialogs, ProofModesManageTheImageAndRenderIt) {
  working_printer = "Gavro Generic CMYK";
  working_separations = "Gavro Generic CMYK";
  color_proofing = 0;
  const int32_t image = image_of(color_model_rgb, 1, 8, 8);
  // Modes 2 and 3 select the two proofs; 1 and the unlisted 7 both end in plain display
  // management.
  const struct {
    int32_t mode, managed;
  } cases[] = {{2, mgmt_proof_printer}, {3, mgmt_proof_separations}, {1, mgmt_display}, {7, mgmt_display}};
  for (const auto& c : cases) {
    // Cleared in each round, so the -1 afterwards proves that this very call rendered the image
    // and not an earlier one.
    render_state[image].composite_ready = 0;
    set_proof_mode(image, c.mode);
    EXPECT_EQ(image_table[image].color_management, c.managed) << "mode " << c.mode;
    EXPECT_EQ(render_state[image].composite_ready, -1) << "mode " << c.mode << " renders";
  }
}

TEST_F(ColorDialogs, HdrPreviewOkRendersEveryHdrImageAndNothingElse) {
  const int32_t hdr1 = image_of(color_model_hdr, 4, 4, 3), hdr2 = image_of(color_model_hdr, 4, 3, 2);
  const int32_t rgb = image_of(color_model_rgb, 1, 3, 3);
  // All three start as not rendered, so the RGB image still at 0 after OK shows that it was passed
  // over.
  for (const int32_t i : {hdr1, hdr2, rgb}) render_state[i].composite_ready = 0;
  hdr_exposure = 0;
  hdr_gamma = 1.0f;
  hdr_preview_setup();
  ASSERT_TRUE(window_in_use(hdr_window));
  // The dialog works on copies, which OK moves into the live exposure and gamma before it renders.
  hdr_exposure_copy = 35;
  hdr_gamma_copy = 2.2f;
  click_and_run(hdr_window, -135 + 5, -27 + 5);  // OK
  EXPECT_EQ(hdr_exposure, 35);
  EXPECT_FLOAT_EQ(hdr_gamma, 2.2f);
  EXPECT_EQ(render_state[hdr1].composite_ready, -1);
  EXPECT_EQ(render_state[hdr2].composite_ready, -1);
  EXPECT_EQ(render_state[rgb].composite_ready, 0) << "not an HDR image";

  hdr_preview_setup();
  // The new copy is thrown away by Cancel, so the exposure stays at the 35 stored by the earlier
  // OK.
  hdr_exposure_copy = -50;
  click_and_run(hdr_window, -70 + 5, -27 + 5);  // Cancel
  EXPECT_EQ(hdr_exposure, 35);
}

TEST_F(ColorDialogs, AssignGreysWithAnEmptyListAndAssignsAMemoryProfile) {
  drop_space(0x47524159);
  const int32_t gray = image_of(color_model_gray, 1, 2, 2);
  image_mgmt_assign(gray);
  ASSERT_TRUE(window_in_use(assign_window));
  bool greyed = false;
  // Looks for any greyed button, without telling which one it is.
  for (const tobject& o : objects_of_type(assign_window, ot_button)) greyed = greyed || (o.flags & of_greyed);
  EXPECT_TRUE(greyed) << "Assign is greyed";
  // The window is closed through its own procedure before the next call opens the dialog for
  // another image.
  window_table[assign_window].close_proc();

  add_embedded_profile();
  const int32_t image = image_of(color_model_rgb, 1, 2, 2);
  image_mgmt_assign(image);
  ASSERT_TRUE(window_in_use(assign_window));
  const std::vector<std::string> shown = captions(assign_list.menu);
  // The assign list marks memory profiles as the working lists do, while the stored name further
  // down is bare again.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "* Embedded Camera"), shown.end());
  assign_choice = item_of(assign_list, "Embedded Camera");
  click_and_run(assign_window, -135 + 5, -27 + 5);
  ASSERT_NE(image_table[image].profile_name, nullptr);
  EXPECT_EQ(image_table[image].profile_name->str(), "Embedded Camera");
}

TEST_F(ColorDialogs, ConvertToCmyk16UsesTheChosenDescription) {
  const int32_t image = image_of(color_model_rgb, 1, 4, 4);
  // The image needs a profile first, as the dialog is expected to open with that profile chosen in
  // its RGB list.
  ASSERT_TRUE(image_mgmt_apply(image, "Test RGB"));
  image_mgmt_convert(image);
  ASSERT_TRUE(window_in_use(convert_window));
  EXPECT_EQ(convert_depth, 1);
  EXPECT_EQ(convert_space, 1);
  EXPECT_EQ(convert_choices[0], item_of(convert_lists[0], "Test RGB"));
  convert_space = 2;
  convert_depth = 2;
  // Spaces count from 1 but their lists and choices from 0, so space 2, CMYK, uses index 1.
  convert_choices[1] = item_of(convert_lists[1], "Gavro Generic CMYK");
  click_and_run(convert_window, -135 + 5, -27 + 5);
  EXPECT_EQ(image_table[image].color_model, color_model_cmyk);
  EXPECT_EQ(image_table[image].bytes_per_channel, 2);
  // Stops the test on a null name, which the next line would otherwise dereference.
  ASSERT_NE(image_table[image].profile_name, nullptr);
  EXPECT_EQ(image_table[image].profile_name->str(), "Gavro Generic CMYK");
}

}  // namespace
