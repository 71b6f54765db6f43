// The plug-in's frame: its five items in order, the OpenEXR save options, the About box, the gamma
// step both ways, and the start-up warning of a missing or incomplete OpenEXR library, given once
// per run with the OpenEXR item still listed.
#include <gtest/gtest.h>

#include "formats/hdr/hdr_fixture.h"

namespace {

// Checks what the plug-in offers apart from decoding pictures: its item table, the save options,
// the About call, the gamma functions and the state of the OpenEXR library. The fixture has
// registered the items before each test starts; most requests go through run_item, and the About
// test fills the record itself. Start-up warnings come in through a hook that appends to a list at
// file scope. The hook and the library names outlast a single test, so the tests that change them
// set both back before they end.
class HdrFrame : public HdrTest {};

// At file scope so that the hook lambdas reach it without a capture; a test clears it before
// setting its hook, or counts from an earlier test would add up.
std::vector<std::string> hdr_frame_warnings;

TEST_F(HdrFrame, TheFiveItemsAreListedInOrderWithTheirExtensionsAndFlags) {
  struct tcase {
    const char* name;
    const char* extensions;
    uint32_t flags;
  };
  const tcase expected[] = {
      {"Radiance HDR", "*.hdr", 0x20001},
      {"Portable Floatmap", "*.pfm,pfm.gz", 0x20001},
      {"Kodak Cineon", "*.cin", 0x1},
      {"ILM OpenEXR", "*.exr", 0x42000B},
      {"Digital Camera RAW (dcraw)",
       "*.raw,dng,crw,mrw,arw,nef,bay,bmq,cr2,cs1,dc2,dcr,erf,fff,k25,kdc,mdc,mos,orf,pef,pxn,raf,rdc,sr2,srf,sti,x3f,"
       "3fr,mef,nrw",
       0x1}};
  for (int32_t k = 0; k < hdr_item_count; ++k) {
    SCOPED_TRACE(expected[k].name);
    EXPECT_EQ(items[k].kind, pk_format);
    EXPECT_EQ(items[k].name.str(), expected[k].name);
    EXPECT_EQ(items[k].extensions.str(), expected[k].extensions);
    EXPECT_EQ(items[k].flags, expected[k].flags);
    // Item numbers start at 1 while the table index starts at 0; run_item takes the number and
    // subtracts the one again.
    EXPECT_EQ(items[k].item, k + 1);
    EXPECT_EQ(items[k].finish, nullptr);
    // run_item hands an item its record through cell, so two items sharing one would see each
    // other's record. Comparing with the earlier items covers all ten pairs of the five.
    for (int32_t j = 0; j < k; ++j) EXPECT_NE(items[k].cell, items[j].cell) << "each item has its own slot";
  }
}

TEST_F(HdrFrame, TheOpenExrOptionsOpenWithPizChosen) {
  const int32_t image = find_free_image();
  prepare_image_slot(image);
  run_item(hdr_item_exr, pcmd_options, image, "x.exr");
  ASSERT_EQ(api.option_count, 5);
  const char* texts[] = {"Uncompressed", "PIZ Compression (photo)", "ZIP Compression (texture)",
                         "RLE Compression (drawing)", "PXR24 Compression (lossy)"};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(api.options[i].kind, opt_radio);
    EXPECT_EQ(api.options[i].name.str(), texts[i]);
    ASSERT_EQ(api.options[i].value_count, 4);
    // The first value is the button's own number and the third is the number of the chosen one,
    // alike in all five records: 2 stands for the second text, PIZ.
    EXPECT_EQ(api.options[i].values[0], i + 1);
    EXPECT_EQ(api.options[i].values[1], 1);
    EXPECT_EQ(api.options[i].values[2], 2);
  }
  EXPECT_EQ(hdr_exr_compression(&api), 4) << "PIZ";
  const std::pair<int32_t, int32_t> codes[] = {{1, 0}, {2, 4}, {3, 3}, {4, 1}, {5, 5}};
  for (const auto& [choice, code] : codes) {
    // Changing the first record alone must move the choice. The codes do not follow the list:
    // choice 3 (ZIP) gives 3, but choice 4 (RLE) gives 1.
    api.options[0].values[2] = choice;
    EXPECT_EQ(hdr_exr_compression(&api), code) << choice;
  }
  // The other items offer no options.
  run_item(hdr_item_radiance, pcmd_options, image, "x.hdr");
  EXPECT_EQ(api.option_count, 0);
  release_image_slot(image);
}

std::string hdr_frame_about;
void hdr_frame_about_box(const char* a, const char*, const char*, const char*, const char*) { hdr_frame_about = a; }

TEST_F(HdrFrame, TheAboutBoxIsTitledWithTheItemAndItsExtensions) {
  // The record is filled by hand because run_item leaves no place to set the callback between its
  // reset and the call; the callback goes in after the reset.
  item = &items[hdr_item_pfm - 1];
  *item->cell = &api;
  reset_api(api);
  api.about = hdr_frame_about_box;
  item->main(pcmd_about, hdr_item_pfm);
  EXPECT_EQ(hdr_frame_about, "Portable Floatmap (*.pfm,pfm.gz)");
}

TEST_F(HdrFrame, TheGammaStepTurnsNothingIntoNumbersAndGoesBothWays) {
  EXPECT_EQ(hdr_gamma_in(-0.5f), 0.0f);
  EXPECT_EQ(hdr_gamma_in(0.0f), 0.0f);
  EXPECT_EQ(hdr_gamma_in(std::nanf("")), 0.0f);
  EXPECT_EQ(hdr_gamma_in(INFINITY), 0.0f);
  EXPECT_FLOAT_EQ(hdr_gamma_in(0.25f), std::pow(0.25f, 0.45454545f));
  EXPECT_FLOAT_EQ(hdr_gamma_out(0.5f), std::pow(0.5f, 2.2f));
  EXPECT_EQ(hdr_gamma_out(-1.0f), 0.0f);
  EXPECT_EQ(hdr_gamma_out(std::nanf("")), 0.0f);
  // A value above 1 has to survive the round trip, so neither step may clamp to the display range;
  // the tolerance takes up float rounding.
  EXPECT_NEAR(hdr_gamma_out(hdr_gamma_in(3.0f)), 3.0f, 1e-5f);
}

TEST_F(HdrFrame, AMissingOrIncompleteLibraryGivesOneWarningPerRunAndTheItemStays) {
  const std::string stub = GAVRO_EXR_STUB;
  const std::string nowhere = dir.file("libnothing.so");
  const char* stub_names[] = {stub.c_str()};
  const char* missing_names[] = {nowhere.c_str()};
  for (const char* const* names : {stub_names, missing_names}) {
    SCOPED_TRACE(names[0]);
    hdr_frame_warnings.clear();
    set_hdr_warning_hook([](std::string_view text) { hdr_frame_warnings.emplace_back(text); });
    // SetUp has already registered once, so the earlier load result must be dropped, and the one
    // name to try replaced, before a registration can load afresh.
    openexr_forget(names, 1);
    for (int32_t run = 0; run < 2; ++run) {
      int32_t count = 0;
      tpluginitem* again = nullptr;
      hdr_register(&count, &again);
      ASSERT_EQ(count, 5);
      EXPECT_EQ(again[hdr_item_exr - 1].name.str(), "ILM OpenEXR");
    }
    EXPECT_FALSE(openexr_loaded());
    ASSERT_EQ(hdr_frame_warnings.size(), 1u) << "the second registration repeats no warning";
    // The text names the usual soname, although the name tried here was another one.
    EXPECT_EQ(hdr_frame_warnings[0],
              "\x07OpenEXR\x06\r\nCannot open library libOpenEXR-3_1.so.30\r\nSince ILM OpenEXR package is not "
              "installed you will not be able\r\nto open or save HDR images in OpenEXR format.\r\n");
    // Without the library an OpenEXR file opens nothing (and says nothing), and saving fails.
    write_file_bytes(path("x.exr"), "v/1\x01");
    EXPECT_EQ(read_item(hdr_item_exr, "x.exr"), 0);
    EXPECT_EQ(error(), "");
    // Twelve zero bytes are one pixel of three floats, the smallest picture that gives the writer
    // something to save.
    const int32_t image = read_bytes(hdr_item_pfm, "x.pfm", "PF\n1 1\n-1\n" + std::string(12, '\0'));
    ASSERT_NE(image, 0) << error();
    run_item(hdr_item_exr, pcmd_write, image, "x.exr");
    EXPECT_EQ(error(), "Failed to write OpenEXR file: " + path("x.exr"));
    release_image_slot(image);
  }
  set_hdr_warning_hook(nullptr);
  openexr_forget(nullptr, 0);
  int32_t count = 0;
  tpluginitem* again = nullptr;
  hdr_register(&count, &again);
  EXPECT_TRUE(openexr_loaded()) << "the real library loads again by its soname";
}

// The start-up loads the library ahead on a worker and the registration takes that result: the
// warning of a missing library still comes once, from the registration, and a library found ahead
// is there before any registration.
TEST_F(HdrFrame, TheLibraryLoadedAheadIsTakenByTheRegistration) {
  const std::string nowhere = dir.file("libnothing.so");
  const char* missing_names[] = {nowhere.c_str()};
  hdr_frame_warnings.clear();
  set_hdr_warning_hook([](std::string_view text) { hdr_frame_warnings.emplace_back(text); });
  openexr_forget(missing_names, 1);
  // The hook and the name are in place before the worker starts, so a warning given by the worker
  // would be counted as well and break the count of one.
  start_openexr_load();
  int32_t count = 0;
  // This local hides the fixture's member, so the pointer TearDown uses stays the one SetUp
  // stored.
  tpluginitem* items = nullptr;
  hdr_register(&count, &items);
  EXPECT_EQ(count, 5);
  EXPECT_FALSE(openexr_loaded());
  EXPECT_EQ(hdr_frame_warnings.size(), 1u);
  set_hdr_warning_hook(nullptr);
  openexr_forget(nullptr, 0);
  start_openexr_load();
  // Nothing waits for the worker between the start and this question, so openexr_loaded itself has
  // to take up the worker's result.
  EXPECT_TRUE(openexr_loaded()) << "loaded by the worker, before any registration";
  hdr_register(&count, &items);
  EXPECT_TRUE(openexr_loaded());
  EXPECT_NE(openexr.open_input_file, nullptr);
}

}  // namespace
