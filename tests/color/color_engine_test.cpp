// The colour engine: the profile list built from the folders, look-up, shared opening, shared
// transforms, the Lab sign flip of the runner, the missing library and the shut-down.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <filesystem>
#include <string>

#include "app/ui/startup_warnings.h"
#include "color/color_formats.h"
#include "color/color_transform.h"
#include "color/fixed_transforms.h"
#include "color/lab_float_transform.h"
#include "color_fixture.h"
#include "gui/draw/draw_helpers.h"

namespace {

// The stream pointer is null until the start-up warnings are set up, and that case reads as no
// text. The bytes are taken with their explicit length, so the text does not depend on a closing
// zero byte.
std::string warnings_text() {
  if (!startup_warnings) return "";
  return std::string(reinterpret_cast<const char*>(startup_warnings->bytes()), size_t(startup_warnings->length()));
}

// Compares the stored description exactly, case included, and counts each match. find_profile
// gives a single index and ignores case, so it could not show a profile that is listed twice.
int32_t listed_with(std::string_view description) {
  int32_t n = 0;
  for (const tprofilerecord& p : profile_list)
    if (p.description.view() == description) ++n;
  return n;
}

}  // namespace

// The same bytes lie in three places: directly in the system folder, directly in the user folder
// and in the user's ICM folder, with the endings .icc, .icm and .ICC. The single entry must carry
// the path in the system folder.
TEST_F(ColorEngineTest, AProfileInTwoFoldersIsListedOnceFromTheFirstFolder) {
  const std::string bytes = profile_bytes(make_srgb, "Twice", "Maker", "Model");
  write_profile(system + "/twice.icc", bytes);
  write_profile(user + "/ICM_copy.icm", bytes);
  std::filesystem::create_directories(user + "/ICM");
  write_profile(user + "/ICM/again.ICC", bytes);
  start_engine();
  ASSERT_EQ(color_management_loaded, -1);
  EXPECT_EQ(listed_with("Twice"), 1);
  EXPECT_EQ(profile_path("Twice"), system + "/twice.icc");
  // find_profile counts from 1 and keeps 0 for no match, so the place in profile_list is one less.
  const tprofilerecord& p = profile_list[size_t(find_profile("Twice") - 1)];
  EXPECT_EQ(p.product_name.view(), "Maker Model");
  EXPECT_EQ(p.color_space, int32_t(cmsSigRgbData));
}

TEST_F(ColorEngineTest, LineBreaksInADescriptionBecomeSpacesAndFindIgnoresCase) {
  write_profile(system + "/ICM/broken.icc", profile_bytes(make_srgb, "Two\nlines\rhere"));
  start_engine();
  const int32_t i = find_profile("two LINES HERE");
  // This must stop the test on failure: with i at 0 the index below would wrap round to a huge
  // size_t.
  ASSERT_GT(i, 0);
  EXPECT_EQ(profile_list[size_t(i - 1)].description.view(), "Two lines here");
  EXPECT_EQ(find_profile(""), 0) << "an empty name is no profile";
  // One letter short of the stored description finds nothing, so the look-up needs the whole name
  // and not just its beginning.
  EXPECT_EQ(find_profile("Two lines her"), 0);
}

TEST_F(ColorEngineTest, TheListIsSortedByClassThenDescriptionWithTheBuiltInLabFirst) {
  write_profile(system + "/ICM/b.icc", profile_bytes(make_srgb, "b screen"));
  write_profile(system + "/ICM/a.icc", profile_bytes(make_srgb, "a screen"));
  write_profile(system + "/ICM/g.icc", profile_bytes(make_gray, "A grey"));
  // Plain text with a profile's file ending. It must be passed over without stopping the scan, so
  // five files here give four entries beside the built-in Lab.
  write_profile(system + "/ICM/broken.icc", "not a profile at all");
  std::filesystem::copy_file(program_file("System/ICM/GenericCMYK.icc"), system + "/ICM/cmyk.icc");
  start_engine();
  std::vector<std::string> order;
  for (const tprofilerecord& p : profile_list) order.push_back(p.description.str());
  // By description alone "A grey" would stand before "Gavro CIE Lab", so the Lab entry does not
  // owe its first place to its name.
  EXPECT_EQ(order, (std::vector<std::string>{"Gavro CIE Lab", "A grey", "a screen", "b screen", "Gavro Generic CMYK"}));
  EXPECT_EQ(profile_list[0].device_class, 2);
  EXPECT_EQ(profile_list[0].color_space, int32_t(cmsSigLabData));
  EXPECT_TRUE(profile_list[0].file_path.empty());
}

TEST_F(ColorEngineTest, OpeningIsCountedAndTheLastCloseClosesTheProfile) {
  write_profile(system + "/ICM/a.icc", profile_bytes(make_srgb, "Counted"));
  start_engine();
  const int32_t i = find_profile("Counted");
  void* first = open_profile(i);
  void* second = open_profile(i);
  ASSERT_NE(first, nullptr);
  // Both calls give the one open handle, so the entry's reference count, and not the handle, tells
  // how many users there are.
  EXPECT_EQ(first, second);
  // A reference into the list and not a copy, so the checks below see the count and the handle
  // change with each close. Nothing may add to or rebuild the list while it is in use.
  const tprofilerecord& p = profile_list[size_t(i - 1)];
  EXPECT_EQ(p.references, 2);
  EXPECT_EQ(profile_index_by_handle(first), i);
  // close_profile takes the variable by reference and clears it. Only this caller's copy becomes
  // null; first still holds the open handle, and the count goes from 2 to 1.
  close_profile(second);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(p.references, 1);
  EXPECT_EQ(p.handle, first);
  close_profile(first);
  EXPECT_EQ(p.references, 0);
  EXPECT_EQ(p.handle, nullptr);
  // Indexes run from 1 to profile_count(), and these two are the nearest values outside. As 0 is
  // also the answer of find_profile for an unknown name, the two calls can be chained without a
  // check in between.
  EXPECT_EQ(open_profile(0), nullptr);
  EXPECT_EQ(open_profile(profile_count() + 1), nullptr);
  // The built-in Lab entry opens without a file.
  void* lab = open_profile(find_profile("Gavro CIE Lab"));
  EXPECT_NE(lab, nullptr);
  close_profile(lab);
}

TEST_F(ColorEngineTest, OneTransformPerKeyDeletedAtItsLastRelease) {
  write_profile(system + "/ICM/a.icc", profile_bytes(make_srgb, "In"));
  write_profile(system + "/ICM/b.icc", profile_bytes(make_wide_rgb, "Out"));
  start_engine();
  void* in = open_profile(find_profile("In"));
  void* out = open_profile(find_profile("Out"));
  const uint32_t rgba = document_format(color_model_rgb, 1);
  void* t1 = get_transform(in, rgba, out, display_format(), 0, 0);
  void* t2 = get_transform(in, rgba, out, display_format(), 0, 0);
  // Differs from the first two requests only in the fifth argument, 1 in place of 0, which is
  // enough for an entry of its own.
  void* other = get_transform(in, rgba, out, display_format(), 1, 0);
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1, t2);
  EXPECT_NE(other, t1);
  EXPECT_EQ(transform_count(), 2);
  // The cache was empty before t1 was made, so its entry is the first one, and the second equal
  // request raised its count to 2.
  EXPECT_EQ(transform_cache[0].references, 2);
  EXPECT_EQ(transform_cache[0].flags, 0u) << "the flags as the caller gave them";
  // Clears the caller's variable and takes the count from 2 to 1. The entry stays because t1 still
  // uses it, which is why transform_count() is still 2 afterwards.
  release_transform(t2);
  EXPECT_EQ(t2, nullptr);
  EXPECT_EQ(transform_count(), 2);
  release_transform(t1);
  EXPECT_EQ(transform_count(), 1);
  release_transform(other);
  EXPECT_EQ(transform_count(), 0);
  // A request the engine refuses (an RGB profile for grey pixels) leaves no entry behind.
  EXPECT_EQ(get_transform(in, document_format(color_model_gray, 1), out, display_format(), 0, 0), nullptr);
  EXPECT_EQ(transform_count(), 0);
  close_profile(in);
  close_profile(out);
}

TEST_F(ColorEngineTest, SignedLabReachesTheEngineOffsetAndComesBackSigned) {
  start_engine();
  cmsHPROFILE lab = cmsCreateLab2Profile(nullptr), srgb = cmsCreate_sRGBProfile();
  // The engine's own transforms of the same profiles, formats, intent and flags.
  const cmsUInt32Number flags = cmsFLAGS_HIGHRESPRECALC | cmsFLAGS_NOCACHE;
  cmsHTRANSFORM to_rgb = cmsCreateTransform(lab, TYPE_Lab_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, flags);
  cmsHTRANSFORM to_lab =
      cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_LabV2_16, INTENT_RELATIVE_COLORIMETRIC, flags);
  // 8 bits: a = -56 is the byte 0xC8 here and 72 (0x48) to the engine.
  const uint8_t signed_lab[3] = {150, 0xC8, 40}, offset_lab[3] = {150, 0x48, 40 + 128};
  uint8_t ours[3], theirs[3];
  color_transform(transform_lab8_to_rgb8, signed_lab, ours);
  cmsDoTransform(to_rgb, offset_lab, theirs, 1);
  // The arrays are copied into vectors because comparing the bare arrays would compare their
  // addresses.
  EXPECT_EQ(std::vector<uint8_t>(ours, ours + 3), std::vector<uint8_t>(theirs, theirs + 3));
  // 16 bits out: the engine's word 0x8000 + v is the signed word v.
  const uint16_t rgb16[3] = {60000, 20000, 1000};
  uint16_t lab_ours[3], lab_theirs[3];
  color_transform(transform_rgb16_to_lab16, rgb16, lab_ours);
  cmsDoTransform(to_lab, rgb16, lab_theirs, 1);
  EXPECT_EQ(lab_ours[0], lab_theirs[0]);
  // Flipping the top bit equals adding 0x8000 modulo 65536. The engine's 0x8000, a neutral a,
  // becomes 0, and 0x7F00 becomes 0xFF00, which is -256 as a signed word. L has no sign and is
  // compared as it is.
  EXPECT_EQ(lab_ours[1], uint16_t(lab_theirs[1] ^ 0x8000));
  EXPECT_EQ(lab_ours[2], uint16_t(lab_theirs[2] ^ 0x8000));
  // The double kind: L 50, a 0, b 0 is a middle grey.
  init_lab_float_transform();
  const double lab_d[3] = {50.0, 0.0, 0.0};
  // Starts at -1, which no correct result here comes near, so a channel left unwritten shows up.
  double rgb_d[3] = {-1, -1, -1};
  color_transform(transform_labdouble_to_rgbdouble, lab_d, rgb_d);
  // L 50 is a luminance of about 0.184, and the sRGB curve encodes that as about 0.466. The next
  // check compares red with blue, as a grey must have them nearly equal.
  EXPECT_NEAR(rgb_d[0], 0.466, 0.01);
  EXPECT_NEAR(rgb_d[0], rgb_d[2], 0.002);
  cmsDeleteTransform(to_rgb);
  cmsDeleteTransform(to_lab);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
}

TEST_F(ColorEngineTest, ARowLongerThanTheScratchChunkIsFlippedWhole) {
  start_engine();
  void* lab = open_profile(find_profile("Gavro CIE Lab"));
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  void* t = get_transform(lab, document_format(color_model_lab, 1), srgb, display_format(), 1, 0);
  ASSERT_NE(t, nullptr);
  // The row has to be longer than one scratch chunk so that the joins between chunks are compared
  // as well as the first part.
  constexpr int32_t n = 5000;
  std::vector<uint8_t> row(n * 4), out(n * 4), expected(n * 4), offset(n * 4);
  for (int32_t i = 0; i < n; ++i) {
    // The factors 7, 13 and 3 are odd, so each channel runs through all 256 byte values before it
    // repeats, and a chunk read from the wrong place gives other colours.
    row[4 * i] = uint8_t(i * 7), row[4 * i + 1] = uint8_t(i * 13), row[4 * i + 2] = uint8_t(i * 3);
    offset[4 * i] = row[4 * i], offset[4 * i + 1] = row[4 * i + 1] ^ 0x80, offset[4 * i + 2] = row[4 * i + 2] ^ 0x80;
  }
  // The same transform handle serves both calls. do_transform gets signed a and b and must flip
  // them itself, while the engine gets the bytes flipped beforehand, so a difference can only come
  // from the flip or the chunking.
  do_transform(t, row.data(), out.data(), n);
  cmsDoTransform(t, offset.data(), expected.data(), n);
  for (int32_t i = 0; i < n; ++i) out[4 * i + 3] = expected[4 * i + 3] = 0;  // the spare byte is not written
  EXPECT_EQ(out, expected);
  release_transform(t);
  close_profile(lab);
  cmsCloseProfile(srgb);
}

TEST_F(ColorEngineTest, WithoutTheLibraryOrItsEntryPointsManagementIsOff) {
  write_profile(system + "/ICM/a.icc", profile_bytes(make_srgb, "In"));
  struct {
    const char* file;
    bool warned;
  } const cases[] = {
      {"liblcms2-missing.so.2", true},  // no such library: the start-up says so
      {"libz.so.1", false},             // a library without the entry points: silently off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    lcms_library_file = c.file;
    startup_warnings_init();
    // Starts at -1, so the 0 expected below must have been written by init_color_management.
    int32_t on = -1;
    init_color_management(system, user, on);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(color_management_loaded, 0);
    EXPECT_EQ(profile_count(), 0);
    EXPECT_EQ(lcms_handle, 0u);
    const std::string text = warnings_text();
    // Compares two truth values, so the text must be present in the first case and absent in the
    // second.
    EXPECT_EQ(text.find("Cannot find library " + std::string(c.file)) != std::string::npos, c.warned) << text;
    if (c.warned) {
      EXPECT_NE(text.find("Color management"), std::string::npos) << text;
      EXPECT_NE(text.find("color profiles and color manage output on your monitor, printer or\r\n"), std::string::npos)
          << text;
    }
    // Nothing that reaches the engine fails: no profile, no transform, single colours come out 0.
    EXPECT_EQ(open_profile(find_profile("In")), nullptr);
    const uint8_t rgb[3] = {200, 10, 10};
    // Starts at 1 in each byte. The bytes add up as unsigned values and cannot cancel out, so a
    // sum of 0 means that all three were set to 0.
    uint8_t lab[3] = {1, 1, 1};
    color_transform(transform_rgb8_to_lab8, rgb, lab);
    EXPECT_EQ(lab[0] + lab[1] + lab[2], 0);
    void* stranger = nullptr;
    close_profile(stranger);
  }
  // The library name is a global that outlives this test, and SetUp resets it only for tests built
  // on this fixture.
  lcms_library_file = "liblcms2.so.2";
}

// The start-up's early step loads the library quietly and starts making the fixed transforms; the
// engine's own step keeps them, lists the profiles and gives the warning of a missing library at
// its own place among the start-up warnings. Each fixed transform gives what the engine's own
// transform of the same profiles, formats and flags gives.
TEST_F(ColorEngineTest, TheEarlyStepMakesTheFixedTransformsAndTheEngineStepKeepsThem) {
  // The files are on disk before the early step runs, so an empty list after it means that it did
  // not list them, not that there was nothing to find.
  write_standard_profiles();
  startup_warnings_init();
  prepare_color_engine();
  ASSERT_NE(lcms_handle, 0u);
  EXPECT_EQ(profile_count(), 0) << "the profiles are listed at the engine's own step";
  void* early = fixed_transform(transform_rgb8_to_lab8);
  ASSERT_NE(early, nullptr);
  start_engine();
  EXPECT_EQ(color_management_loaded, -1);
  EXPECT_EQ(listed_with("Test Monitor"), 1);
  EXPECT_EQ(fixed_transform(transform_rgb8_to_lab8), early) << "made once";
  // The loop relies on the kinds being consecutive numbers. It asks for each kind before the count
  // of 5 is read.
  for (int32_t kind = transform_rgb8_to_lab8; kind <= transform_labdouble_to_rgbdouble; ++kind)
    EXPECT_NE(fixed_transform(kind), nullptr) << kind;
  EXPECT_EQ(fixed_transforms_made(), 5);
  cmsHPROFILE lab = cmsCreateLab2Profile(nullptr), srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM theirs = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_8, INTENT_RELATIVE_COLORIMETRIC,
                                            cmsFLAGS_HIGHRESPRECALC | cmsFLAGS_NOCACHE);
  for (const uint8_t rgb : {0, 37, 128, 201, 255}) {
    // The three channels differ, which moves a and b away from zero: 0 gives the green (0, 255, 0)
    // with a negative a, and 255 gives (255, 0, 127) with a positive one.
    const uint8_t in[3] = {rgb, uint8_t(255 - rgb), uint8_t(rgb / 2)};
    uint8_t ours[3], engine[3];
    color_transform(transform_rgb8_to_lab8, in, ours);
    cmsDoTransform(theirs, in, engine, 1);
    EXPECT_EQ(ours[0], engine[0]) << int(rgb);
    EXPECT_EQ(ours[1], uint8_t(engine[1] ^ 0x80)) << int(rgb);
    EXPECT_EQ(ours[2], uint8_t(engine[2] ^ 0x80)) << int(rgb);
  }
  cmsDeleteTransform(theirs);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  EXPECT_EQ(warnings_text(), "");

  // Without the library the early step says nothing; the engine's step gives the warning.
  free_color_management();
  lcms_library_file = "liblcms2-missing.so.2";
  prepare_color_engine();
  EXPECT_EQ(lcms_handle, 0u);
  EXPECT_EQ(warnings_text(), "");
  int32_t on = -1;
  init_color_management(system, user, on);
  EXPECT_EQ(on, 0);
  EXPECT_NE(warnings_text().find("Cannot find library liblcms2-missing.so.2"), std::string::npos);
  lcms_library_file = "liblcms2.so.2";
}

TEST_F(ColorEngineTest, MemoryProfilesAreAddedOnceAndShutDownEmptiesEverything) {
  start_engine();
  const std::string bytes = profile_bytes(make_srgb, "In memory");
  add_memory_profile("Embedded In memory", bytes.data(), int32_t(bytes.size()), int32_t(cmsSigRgbData),
                     int32_t(cmsSigDisplayClass));
  add_memory_profile("Embedded In memory", bytes.data(), int32_t(bytes.size()), int32_t(cmsSigRgbData),
                     int32_t(cmsSigDisplayClass));
  EXPECT_EQ(listed_with("Embedded In memory"), 1);
  void* h = open_profile(find_profile("embedded in memory"));
  ASSERT_NE(h, nullptr);
  string255 file;
  profile_file_by_handle(h, file);
  EXPECT_TRUE(file.empty()) << "nothing to embed from a file";
  // One handle serves as source and as target, so the transform and the profile are both still
  // held when the engine is shut down.
  void* t = get_transform(h, document_format(color_model_rgb, 1), h, display_format(), 0, 0);
  EXPECT_NE(t, nullptr);
  // Shut-down with the profile and the transform still held: everything is given back.
  free_color_management();
  EXPECT_EQ(profile_count(), 0);
  EXPECT_EQ(transform_count(), 0);
  EXPECT_EQ(color_management_loaded, 0);
  EXPECT_EQ(fixed_transforms_made(), 0);
}
