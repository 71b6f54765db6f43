// Image colour management: the policy matrix with the question's case and preselected answer, the
// embedded profiles, the monitor as input profile, proofing, failures and HDR images.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "color/color_formats.h"
#include "color_fixture.h"
#include "image/undo/undo_store.h"

namespace {

enum class tsource { embedded, name, none };

struct tpolicycase {
  int32_t policy;
  tsource source;
  int32_t asked_case;      // 0: no question
  int32_t preselected;     // the answer Enter takes (when asked)
  int32_t mode;            // management mode afterwards
  const char* profile;     // the image's profile name afterwards
  bool converted;          // an undo step "color mode" was recorded
};

// Embedded: the bytes of "Camera RGB", listed by no file. Name: "Other RGB". The working space is
// "Test RGB", the monitor "Test Monitor".
const tpolicycase policy_cases[] = {
    {1, tsource::embedded, 0, 0, 0, "", false},
    {1, tsource::name, 0, 0, 0, "Other RGB", false},
    {1, tsource::none, 0, 0, 0, "", false},
    {2, tsource::embedded, 0, 0, 1, "Embedded Camera RGB", false},
    {2, tsource::name, 0, 0, 1, "Other RGB", false},
    {2, tsource::none, 1, 2, 1, "Test RGB", false},
    {3, tsource::embedded, 0, 0, 1, "Test RGB", false},
    {3, tsource::name, 0, 0, 1, "Test RGB", false},
    {3, tsource::none, 0, 0, 1, "Test RGB", false},
    {4, tsource::embedded, 1, 3, 1, "Embedded Camera RGB", false},
    {4, tsource::name, 1, 2, 1, "Test RGB", false},
    {4, tsource::none, 1, 2, 1, "Test RGB", false},
    {5, tsource::embedded, 0, 0, 1, "Test RGB", true},
    {5, tsource::name, 1, 2, 1, "Test RGB", false},
    {5, tsource::none, 1, 2, 1, "Test RGB", false},
};

// A version 2 display profile written byte by byte, as a profile maker other than Little CMS
// writes one: the description's Unicode and ScriptCode parts are empty (the library writes its
// own), the primaries are sRGB's adapted to D50, one gamma curve serves the three channels.
std::string hand_written_v2_profile(const std::string& description) {
  std::string tags;
  std::vector<std::tuple<std::string, uint32_t, uint32_t>> table;  // signature, offset from the tags, size
  const auto be32 = [](std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
  };
  const auto fixed = [&](std::string& out, double v) { be32(out, uint32_t(int32_t(v * 65536.0 + (v < 0 ? -0.5 : 0.5)))); };
  const auto add = [&](std::vector<std::string> signatures, const std::string& body) {
    for (const std::string& sig : signatures) table.emplace_back(sig, uint32_t(tags.size()), uint32_t(body.size()));
    tags += body;
    while (tags.size() % 4) tags += '\0';
  };
  std::string desc = "desc" + std::string(4, '\0');
  be32(desc, uint32_t(description.size() + 1));
  desc += description + '\0';
  be32(desc, 0);  // Unicode language
  be32(desc, 0);  // Unicode count
  desc += std::string(2 + 1 + 67, '\0');  // ScriptCode code, count and its fixed room
  add({"desc"}, desc);
  const auto xyz = [&](double x, double y, double z) {
    std::string body = "XYZ " + std::string(4, '\0');
    fixed(body, x), fixed(body, y), fixed(body, z);
    return body;
  };
  add({"wtpt"}, xyz(0.9642, 1.0, 0.8249));
  add({"rXYZ"}, xyz(0.4361, 0.2225, 0.0139));
  add({"gXYZ"}, xyz(0.3851, 0.7169, 0.0971));
  add({"bXYZ"}, xyz(0.1431, 0.0606, 0.7141));
  std::string curve = "curv" + std::string(4, '\0');
  be32(curve, 1);
  curve += "\x02\x33";  // gamma 2.2 as u8.8
  add({"rTRC", "gTRC", "bTRC"}, curve);
  add({"cprt"}, "text" + std::string(4, '\0') + "No copyright, written by hand" + '\0');
  const uint32_t tag_start = 128 + 4 + 12 * uint32_t(table.size());
  std::string bytes;
  be32(bytes, tag_start + uint32_t(tags.size()));
  bytes += "hand";
  be32(bytes, 0x02100000);
  bytes += "mntrRGB XYZ ";
  for (uint16_t part : {2001, 4, 1, 12, 0, 0}) bytes += char(part >> 8), bytes += char(part & 0xFF);
  bytes += "acsp";
  bytes += std::string(64 - bytes.size(), '\0');  // platform, flags, maker, model, attributes
  be32(bytes, 0);                                  // rendering intent
  fixed(bytes, 0.9642), fixed(bytes, 1.0), fixed(bytes, 0.8249);
  bytes += "hand";
  bytes += std::string(128 - bytes.size(), '\0');  // ID (none) and reserved
  be32(bytes, uint32_t(table.size()));
  for (const auto& [sig, offset, size] : table) {
    bytes += sig;
    be32(bytes, tag_start + offset);
    be32(bytes, size);
  }
  return bytes + tags;
}

class ImageManagement : public ColorImageTest {
 protected:
  std::string camera = profile_bytes(make_wide_rgb, "Camera RGB");
};

}  // namespace

TEST_F(ImageManagement, EveryPolicyWithEmbeddedDataANameOrNothing) {
  for (const tpolicycase& c : policy_cases) {
    SCOPED_TRACE("policy " + std::to_string(c.policy) + " source " + std::to_string(int(c.source)));
    working_policies[0] = c.policy;
    const int32_t image = image_of(color_model_rgb, 1, 8, 4);
    if (c.source == tsource::embedded) embed(image, camera);
    if (c.source == tsource::name) set_name(image, "Other RGB");
    scripted_events.clear();
    script_key(SDLK_RETURN);
    mgmt_asked_case = 0;
    deferred_message_count = 0;

    const bool managed = image_mgmt_apply(image, "");

    EXPECT_EQ(mgmt_asked_case, c.asked_case);
    if (c.asked_case) {
      EXPECT_EQ(mgmt_answer, c.preselected);
      EXPECT_TRUE(scripted_events.empty()) << "the question took the Enter key";
    } else {
      EXPECT_EQ(scripted_events.size(), 1u) << "no question was asked";
    }
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.color_management, c.mode);
    EXPECT_EQ(managed, c.mode != 0);
    EXPECT_EQ(name_of(image), c.profile);
    EXPECT_EQ(r.display_transform != nullptr, c.mode != 0);
    EXPECT_EQ(r.profile_count, c.mode ? 2 : 0);
    EXPECT_EQ(undo_history[image].step_count, c.converted ? 1 : 0);
    EXPECT_EQ(queued_messages(), std::vector<std::string>{});
    free_image(image);
  }
}

TEST_F(ImageManagement, AnEmbeddedProfileOfAListedDescriptionIsTheListedOneOnlyWhenTheBytesAgree) {
  working_policies[0] = 2;
  // The very bytes of the listed "Other RGB": the listed entry is used and the copy freed.
  const int32_t same = image_of(color_model_rgb, 1, 4, 4);
  embed(same, read_file_bytes(profile_path("Other RGB")));
  EXPECT_TRUE(image_mgmt_apply(same, ""));
  EXPECT_EQ(name_of(same), "Other RGB");
  EXPECT_EQ(image_table[same].embedded_profile, nullptr);
  EXPECT_EQ(image_table[same].embedded_profile_size, 0);
  // Other bytes under the same description stay the image's own.
  const int32_t other = image_of(color_model_rgb, 1, 4, 4);
  embed(other, profile_bytes(make_srgb, "Other RGB"));
  EXPECT_TRUE(image_mgmt_apply(other, ""));
  EXPECT_EQ(name_of(other), "Embedded Other RGB");
  EXPECT_NE(image_table[other].embedded_profile, nullptr);
  // A third set of bytes of that description gets a name of its own; the second's bytes again
  // find their entry.
  const int32_t third = image_of(color_model_rgb, 1, 4, 4);
  embed(third, profile_bytes(make_wide_rgb, "Other RGB", "Someone"));
  EXPECT_TRUE(image_mgmt_apply(third, ""));
  EXPECT_EQ(name_of(third), "Embedded Other RGB (2)");
  const int32_t again = image_of(color_model_rgb, 1, 4, 4);
  embed(again, profile_bytes(make_srgb, "Other RGB"));
  EXPECT_TRUE(image_mgmt_apply(again, ""));
  EXPECT_EQ(name_of(again), "Embedded Other RGB");
}

// A profile another maker wrote, copied into the user's ICM folder and embedded byte for byte, is
// that listed profile, whatever the colour library makes of its description when it reads it.
TEST_F(ImageManagement, AListedVersion2ProfileOfAnotherMakerIsKnownByItsBytes) {
  const std::string bytes = hand_written_v2_profile("Hand sRGB");
  free_color_management();
  std::filesystem::create_directories(user + "/ICM");
  write_profile(user + "/ICM/hand.icc", bytes);
  start_engine();
  ASSERT_NE(find_profile("Hand sRGB"), 0) << "the colour library reads the hand-written profile";
  working_policies[0] = 2;
  const int32_t image = image_of(color_model_rgb, 1, 4, 4);
  embed(image, bytes);
  EXPECT_TRUE(image_mgmt_apply(image, ""));
  EXPECT_EQ(name_of(image), "Hand sRGB");
  EXPECT_EQ(image_table[image].embedded_profile, nullptr) << "the listed profile serves; the copy is freed";
  EXPECT_EQ(find_profile("Embedded Hand sRGB"), 0) << "no memory profile is added";
  // The same profile with other flags, intent and ID bytes in its header is still the same.
  std::string marked = bytes;
  marked[47] = 1, marked[67] = 3, marked[90] = 7;
  const int32_t again = image_of(color_model_rgb, 1, 4, 4);
  embed(again, marked);
  EXPECT_TRUE(image_mgmt_apply(again, ""));
  EXPECT_EQ(name_of(again), "Hand sRGB");
  // One other byte makes it another profile.
  std::string other = bytes;
  other[other.find("written by hand")] = 'W';
  const int32_t third = image_of(color_model_rgb, 1, 4, 4);
  embed(third, other);
  EXPECT_TRUE(image_mgmt_apply(third, ""));
  EXPECT_EQ(name_of(third), "Embedded Hand sRGB");
}

TEST_F(ImageManagement, TheQuestionOffersAnEmbeddedProfileWithoutADescriptionByItsSize) {
  working_policies[0] = 4;
  const int32_t image = image_of(color_model_rgb, 1, 4, 4);
  const std::string bytes = profile_bytes(make_srgb, "");
  embed(image, bytes);
  script_key(SDLK_RETURN);
  EXPECT_TRUE(image_mgmt_apply(image, ""));
  EXPECT_EQ(mgmt_answer, mgmt_answer_embedded) << "the embedded choice is preselected";
  EXPECT_EQ(name_of(image), "Test RGB") << "data without a description falls back to the working space";
}

namespace {

// Once the question is open: a click on "Leave as it is", then the key.
int32_t key_after_click = SDLK_RETURN;
int32_t clicked_in = 0;
bool click_leave_then_key(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
  for (int32_t w = 1; w <= max_windows; ++w) {
    if (!window_in_use(w) || window_table[w].title.view() != "Color management" || clicked_in == w) continue;
    const tpixelrect area = object_area(w);
    script_click(area.x1 + 24, area.y1 + 89);
    script_key(key_after_click);
    clicked_in = w;
  }
  return feed_scripted_event(x, y, buttons, pressure);
}

}  // namespace

TEST_F(ImageManagement, EnterTakesTheChoiceMadeAndEscapeThePreselectedOne) {
  working_policies[0] = 4;
  tablet_reader_hook = click_leave_then_key;
  struct {
    int32_t key, answer, mode;
  } const keys[] = {{SDLK_RETURN, mgmt_answer_unmanaged, mgmt_unmanaged}, {SDLK_ESCAPE, mgmt_answer_working, mgmt_display}};
  for (const auto& k : keys) {
    key_after_click = k.key;
    clicked_in = 0;
    const int32_t image = image_of(color_model_rgb, 1, 4, 4);
    mgmt_asked_case = 0;
    image_mgmt_apply(image, "");
    EXPECT_EQ(mgmt_asked_case, mgmt_ask_policy);
    EXPECT_EQ(mgmt_answer, k.answer);
    EXPECT_EQ(image_table[image].color_management, k.mode);
    for (int32_t w = 1; w <= max_windows; ++w)
      EXPECT_FALSE(window_in_use(w) && window_table[w].title.view() == "Color management");
    free_image(image);
  }
}

TEST_F(ImageManagement, ANameOfAnotherColourSpaceAsksWithAssignCustomPreselected) {
  working_policies[0] = 3;
  const int32_t image = image_of(color_model_rgb, 1, 4, 4);
  script_key(SDLK_RETURN);
  mgmt_asked_case = 0;
  // A scan delivered as RGB while the scanner profile is grey.
  EXPECT_TRUE(image_mgmt_core(image, "Test Gray", true, 0));
  EXPECT_EQ(mgmt_asked_case, mgmt_ask_other_space);
  EXPECT_EQ(mgmt_answer, mgmt_answer_custom);
  // Custom choice 1 among the RGB profiles in list order.
  string255 first;
  customprofile(1, first);
  EXPECT_EQ(name_of(image), first.str());
  // Assigning by name never asks.
  mgmt_asked_case = 0;
  script_key(SDLK_RETURN);
  EXPECT_TRUE(image_mgmt_apply(image, "Other RGB"));
  EXPECT_EQ(mgmt_asked_case, 0);
  EXPECT_EQ(name_of(image), "Other RGB");
  scripted_events.clear();
}

TEST_F(ImageManagement, TheMonitorAsInputProfileIsManagedWithoutConversion) {
  working_rgb = "Test Monitor";
  const int32_t image = image_of(color_model_rgb, 1, 4, 4);
  EXPECT_TRUE(image_mgmt_apply(image, ""));
  EXPECT_EQ(image_table[image].color_management, mgmt_same_as_monitor);
  EXPECT_EQ(image_table[image].profiles[0], image_table[image].profiles[1]);
}

TEST_F(ImageManagement, ProofingHoldsThreeProfilesAndNamesThePrinter) {
  working_printer = "Gavro Generic CMYK";
  gamut_warning = -1;
  gamut_warning_color = {255, 0, 255};
  const int32_t image = image_of(color_model_rgb, 1, 4, 4);
  EXPECT_TRUE(image_mgmt_core(image, "", false, 1));
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.color_management, mgmt_proof_printer);
  EXPECT_NE(r.proofing_transform, nullptr);
  EXPECT_EQ(r.display_transform, nullptr);
  EXPECT_EQ(r.profile_count, 3);
  ASSERT_NE(r.proofing_profile_name, nullptr);
  EXPECT_EQ(r.proofing_profile_name->view(), "Gavro Generic CMYK");
  EXPECT_EQ(transform_cache.back().flags, uint32_t(cmsFLAGS_SOFTPROOFING | cmsFLAGS_GAMUTCHECK));
  // A missing separations printer: unmanaged, with the message queued.
  EXPECT_FALSE(image_mgmt_core(image, "", false, 2));
  EXPECT_EQ(r.color_management, 0);
  EXPECT_EQ(r.profile_count, 0);
  EXPECT_EQ(queued_messages().size(), 1u);
}

TEST_F(ImageManagement, FailuresLeaveTheImageUnmanagedWithItsNameAndQueueTheirMessages) {
  const int32_t image = image_of(color_model_rgb, 1, 4, 4);
  set_name(image, "Other RGB");
  // The monitor is missing.
  working_monitor = "Nowhere";
  EXPECT_FALSE(image_mgmt_apply(image, "Other RGB"));
  EXPECT_EQ(image_table[image].color_management, 0);
  EXPECT_EQ(name_of(image), "Other RGB");
  ASSERT_EQ(queued_messages().size(), 1u);
  EXPECT_EQ(queued_messages()[0].rfind("There was an error while enabling color management", 0), 0u);
  // A monitor of another colour space: no transform to the display.
  deferred_message_count = 0;
  working_monitor = "Gavro Generic CMYK";
  EXPECT_FALSE(image_mgmt_apply(image, "Other RGB"));
  EXPECT_EQ(queued_messages(), (std::vector<std::string>{
                                   "#Failed to create color transform for chosen ICC profiles.",
                                   queued_messages().back()}));
  EXPECT_EQ(find_profile("Other RGB") ? profile_list[size_t(find_profile("Other RGB") - 1)].references : -1, 0)
      << "every profile opened was closed";
  // Management switched off: nothing happens.
  deferred_message_count = 0;
  color_management = 0;
  EXPECT_FALSE(image_mgmt_apply(image, ""));
  EXPECT_EQ(queued_messages().size(), 0u);
}

TEST_F(ImageManagement, HdrImagesAreLeftAlone) {
  const int32_t image = image_of(color_model_hdr, 4, 4, 4);
  working_policies[0] = 4;
  EXPECT_FALSE(image_mgmt_apply(image, ""));
  EXPECT_EQ(mgmt_asked_case, 0);
  EXPECT_EQ(image_table[image].color_management, 0);
  EXPECT_EQ(image_table[image].profile_name, nullptr);
}

TEST_F(ImageManagement, AnImageIsShownThroughItsDisplayTransform) {
  // "Other RGB" to the sRGB monitor: the display composite holds what the engine makes of the
  // layer's pixels on a white-free, opaque image.
  std::vector<uint8_t> pixels(16 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + 11);
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
  const int32_t image = image_of(color_model_rgb, 1, 16, 1, pixels);
  ASSERT_TRUE(image_mgmt_apply(image, "Other RGB"));
  invalidate_image(image);
  waitwhilerender(image);
  const timagerecord& r = image_table[image];
  std::vector<uint8_t> shown(16 * 4);
  ASSERT_TRUE(vbuffer_read_row(0, 0, 16 * 4 - 1, r.display_composite, shown.data()));
  cmsHPROFILE in = cmsOpenProfileFromFile(profile_path("Other RGB").c_str(), "r");
  cmsHPROFILE out = cmsOpenProfileFromFile(profile_path("Test Monitor").c_str(), "r");
  cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGBA_8, out, TYPE_BGRA_8, color_management_intent - 1,
                                       cmsFLAGS_HIGHRESPRECALC);
  std::vector<uint8_t> expected(16 * 4, 0);
  cmsDoTransform(t, pixels.data(), expected.data(), 16);
  for (size_t i = 0; i < 16; ++i)
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(shown[4 * i + k], expected[4 * i + k]) << "pixel " << i;
  cmsDeleteTransform(t);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
}

TEST_F(ImageManagement, WithoutTheLibraryOpenedImagesStayUnmanagedWithoutAQuestion) {
  mgmt_asked_case = 0;
  lcms_library_file = "liblcms2-missing.so.2";
  start_engine();
  color_management = -1;  // the user's setting, whatever the start-up made of it
  working_policies[0] = 4;
  const int32_t image = image_of(color_model_rgb, 1, 4, 4);
  embed(image, camera);
  EXPECT_FALSE(image_mgmt_apply(image, ""));
  EXPECT_FALSE(image_mgmt_apply(image, "Test RGB"));
  EXPECT_EQ(mgmt_asked_case, 0);
  EXPECT_EQ(image_table[image].color_management, 0);
  EXPECT_EQ(image_table[image].display_transform, nullptr);
  lcms_library_file = "liblcms2.so.2";
}
