// Colour management of one image by policy, embedded profile and proofing setting (see
// image_mgmt.h).
#include "color/image_mgmt.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_color.h"
#include "app/ui/message.h"
#include "color/color_engine.h"
#include "color/color_formats.h"
#include "color/document_convert.h"
#include "color/lcms_binding.h"
#include "image/records/record_lists.h"
#include "os/bytes.h"
#include "os/md5.h"
#include "os/memory.h"
#include "os/translation.h"

int32_t mgmt_answer = mgmt_answer_working;
int32_t mgmt_custom_choice = 1;
int32_t mgmt_convert_flag = 0;
int32_t mgmt_expected_space = 0;
int32_t mgmt_asked_case = 0;

namespace {

// Each model's working space and policy (working_policies is kept in the order RGB, CMYK, grey, Lab).
struct tmodelsettings {
  int32_t model;
  string255* working;
  int32_t policy_index;
};
const tmodelsettings model_settings[] = {{color_model_rgb, &working_rgb, 0},
                                         {color_model_cmyk, &working_cmyk, 1},
                                         {color_model_gray, &working_gray, 2},
                                         {color_model_lab, &working_lab, 3}};

const tmodelsettings* settings_of(int32_t model) {
  for (const tmodelsettings& m : model_settings)
    if (m.model == model) return &m;
  return nullptr;
}

enum : int32_t {
  policy_unmanaged = 1,
  policy_preserve_embedded = 2,
  policy_working = 3,
  policy_ask = 4,
  policy_convert = 5,
};

constexpr const char* failed_transform_text = "Failed to create color transform for chosen ICC profiles.";
// More documents with other profiles of one description than anyone opens in a session.
constexpr int32_t embedded_name_tries = 1000;

void set_profile_name(string255*& name, std::string_view text) {
  free_name(name);
  if (text.empty()) return;
  const string255 value(text);
  name = copy_name(&value);
}

std::string_view name_of(const string255* name) { return name ? name->view() : std::string_view(); }

void hold(timagerecord& r, void* const* profiles, int32_t count) {
  mem_alloc(r.profiles, int64_t(count) * int64_t(sizeof(void*)));
  if (!r.profiles) return;
  for (int32_t i = 0; i < count; ++i) r.profiles[i] = profiles[i];
  r.profile_count = count;
}

void close_all(void* a, void* b, void* c = nullptr) {
  close_profile(a);
  close_profile(b);
  close_profile(c);
}

void* open_named(std::string_view name) { return open_profile(find_profile(name)); }

// The profile ID of an ICC profile's bytes as its header defines it: the MD5 digest of the whole
// profile (as long as the header says) with the flags (bytes 44-47), the rendering intent (64-67)
// and the ID itself (84-99) taken as zeros. It is computed from the bytes, never through the colour
// library: a profile the library has read a tag of is written back with that tag in the library's
// own encoding (a version 2 description changes), so its digest is no longer the file's. Empty when
// the bytes are no whole profile.
std::string icc_profile_id(const uint8_t* data, size_t size) {
  constexpr size_t header_size = 128;
  if (!data || size < header_size) return "";
  const size_t length = get_be32(data);
  if (length < header_size || length > size) return "";
  std::vector<uint8_t> bytes(data, data + length);
  for (const auto& [from, to] : {std::pair<size_t, size_t>{44, 48}, {64, 68}, {84, 100}})
    std::fill(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(to), uint8_t(0));
  tmd5 digest;
  digest.add(bytes.data(), bytes.size());
  return digest.hex();
}

// The bytes of a listed profile: its memory copy or its file's contents.
std::vector<uint8_t> listed_profile_bytes(const tprofilerecord& listed) {
  if (listed.from_memory) {
    const auto* p = static_cast<const uint8_t*>(listed.data);
    return p && listed.data_size > 0 ? std::vector<uint8_t>(p, p + listed.data_size) : std::vector<uint8_t>();
  }
  if (listed.file_path.empty()) return {};
  std::ifstream in(listed.file_path.str(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when the listed entry holds the same profile as the image's embedded bytes.
bool same_profile(const tprofilerecord& listed, const timagerecord& r) {
  const std::vector<uint8_t> bytes = listed_profile_bytes(listed);
  const std::string id = icc_profile_id(bytes.data(), bytes.size());
  return !id.empty() &&
         id == icc_profile_id(static_cast<const uint8_t*>(r.embedded_profile), size_t(r.embedded_profile_size));
}

// The name of the image's embedded data in the list: "Embedded " + the description, with " (2)",
// " (3)" ... when that name is taken by other bytes; the data is added as a memory profile unless
// an entry holds these very bytes. Empty when no name is free.
std::string embedded_entry(const timagerecord& r, const string255& description, cmsHPROFILE h) {
  const std::string base = "Embedded " + description.str();
  for (int32_t k = 1; k <= embedded_name_tries; ++k) {
    const std::string suffix = k == 1 ? "" : " (" + std::to_string(k) + ")";
    const std::string name = base.substr(0, 255 - suffix.size()) + suffix;
    const int32_t index = find_profile(name);
    if (index == 0) {
      add_memory_profile(name, r.embedded_profile, r.embedded_profile_size, int32_t(lcms_functions.cmsGetColorSpace(h)),
                         int32_t(lcms_functions.cmsGetDeviceClass(h)));
      return find_profile(name) ? name : std::string();
    }
    const tprofilerecord& p = profile_list[size_t(index - 1)];
    if (p.from_memory && p.data_size == r.embedded_profile_size &&
        std::memcmp(p.data, r.embedded_profile, size_t(p.data_size)) == 0)
      return name;
  }
  return "";
}

// Step 8 with embedded data: the listed profile when it is the same profile under that
// description (the image's copy is then freed), else the data's own memory entry; the working
// space when the data has no description.
std::string input_from_embedded(timagerecord& r) {
  cmsHPROFILE h = lcms_functions.cmsOpenProfileFromMem(r.embedded_profile, cmsUInt32Number(r.embedded_profile_size));
  string255 product, description;
  if (h) profile_texts(h, product, description);
  std::string name;
  if (!h || description.empty()) {
    name = working_space_of(r.color_model);
  } else if (const int32_t listed = find_profile(description.view());
             listed && same_profile(profile_list[size_t(listed - 1)], r)) {
    mem_free(r.embedded_profile);
    r.embedded_profile_size = 0;
    name = description.view();
  } else {
    name = embedded_entry(r, description, h);
  }
  if (h) lcms_functions.cmsCloseProfile(h);
  return name;
}

}  // namespace

std::string_view working_space_of(int32_t model) {
  const tmodelsettings* m = settings_of(model);
  return m ? m->working->view() : std::string_view();
}

int32_t working_policy_of(int32_t model) {
  const tmodelsettings* m = settings_of(model);
  return m ? working_policies[m->policy_index] : 0;
}

void image_mgmt_release(timagerecord& r) {
  release_transform(r.proofing_transform);
  release_transform(r.display_transform);
  for (int32_t i = r.profile_count - 1; r.profiles && i >= 0; --i) close_profile(r.profiles[i]);
  mem_free(r.profiles);
  r.profile_count = 0;
  r.color_management = mgmt_unmanaged;
}

bool image_mgmt_core(int32_t image, std::string_view profile_name, bool apply_policy, int32_t proof_mode) {
  timagerecord* rp = image_record(image);
  if (!rp || rp->color_model == color_model_hdr) return false;
  timagerecord& r = *rp;
  image_mgmt_release(r);
  if (!color_management || !color_management_loaded) return false;

  // Step 4: the defaults of the model.
  mgmt_answer = mgmt_answer_working;
  mgmt_convert_flag = 0;
  bool manage = true, use_embedded = false, convert = false;
  mgmt_expected_space = model_color_space(r.color_model);
  const std::string working(working_space_of(r.color_model));
  int32_t policy = working_policy_of(r.color_model);
  const uint32_t input_format = document_format(r.color_model, r.bytes_per_channel);
  const bool has_data = r.embedded_profile && r.embedded_profile_size >= 1;
  const bool has_name = r.profile_name && !r.profile_name->empty();

  // Step 5: a given name replaces the working space.
  std::string name = working;
  const bool named = !profile_name.empty();
  if (named) name = profile_name;

  // Step 6: the policy and the question.
  if (apply_policy) {
    bool ask = false;
    int32_t question = mgmt_ask_policy;
    if (named) {
      const int32_t index = find_profile(name);
      if (index && profile_list[size_t(index - 1)].color_space != mgmt_expected_space) {
        mgmt_answer = mgmt_answer_custom;
        ask = true;
        question = mgmt_ask_other_space;
      }
    } else {
      switch (policy) {
        case policy_unmanaged: manage = false; break;
        case policy_preserve_embedded:
          if (has_data || has_name) use_embedded = true;
          else ask = true;
          break;
        case policy_ask: ask = true; break;
        case policy_convert:
          if (has_data) use_embedded = convert = true;
          else ask = true;
          break;
        default: break;  // the working space
      }
    }
    if (ask) {
      image_mgmt_ask(image, question);
      switch (mgmt_answer) {
        case mgmt_answer_unmanaged: manage = false; break;
        case mgmt_answer_working:
          if (named) name = working;
          break;
        case mgmt_answer_embedded:
          if (!named) use_embedded = true;
          break;
        case mgmt_answer_custom: {
          string255 custom;
          customprofile(mgmt_custom_choice, custom);
          name = custom.view();
          convert = mgmt_convert_flag != 0;
          break;
        }
        default: break;
      }
    }
  }

  // Step 7.
  r.color_management = mgmt_unmanaged;
  if (!manage) return false;

  // Step 8: the input profile.
  if (use_embedded && has_data) name = input_from_embedded(r);
  else if (use_embedded && has_name) name = r.profile_name->view();
  void* input = open_named(name);
  // Step 9: the monitor.
  void* monitor = open_named(working_monitor.view());

  // Steps 10 and 11: the display or proofing transform.
  const int32_t proof = proof_mode == 0 ? color_proofing : proof_mode;
  bool ok = false;
  if (proof != 1 && proof != 2) {
    if (input && monitor) {
      r.display_transform = get_transform(input, input_format, monitor, display_format(),
                                          color_management_intent - 1, 0);
      if (r.display_transform) {
        r.color_management = input == monitor ? mgmt_same_as_monitor : mgmt_display;
        void* held[] = {input, monitor};
        hold(r, held, 2);
        ok = true;
      } else {
        queue_message("#" + std::string(tr(failed_transform_text)));
      }
    }
    if (!ok) close_all(input, monitor);
  } else {
    const std::string_view printer = proof == 1 ? working_printer.view() : working_separations.view();
    void* proof_profile = open_named(printer);
    if (input && monitor && proof_profile) {
      uint32_t flags = cmsFLAGS_SOFTPROOFING;
      if (gamut_warning) flags |= cmsFLAGS_GAMUTCHECK;
      if (proof_highres) flags |= cmsFLAGS_HIGHRESPRECALC;
      cmsUInt16Number alarm[cmsMAXCHANNELS] = {};
      alarm[0] = cmsUInt16Number(gamut_warning_color.red * 257);
      alarm[1] = cmsUInt16Number(gamut_warning_color.green * 257);
      alarm[2] = cmsUInt16Number(gamut_warning_color.blue * 257);
      lcms_functions.cmsSetAlarmCodes(alarm);
      r.proofing_transform = get_proofing_transform(input, input_format, monitor, display_format(), proof_profile,
                                                    color_management_intent - 1, proof_intent - 1, flags);
      if (r.proofing_transform) {
        r.color_management = proof == 1 ? mgmt_proof_printer : mgmt_proof_separations;
        set_profile_name(r.proofing_profile_name, printer);
        void* held[] = {input, monitor, proof_profile};
        hold(r, held, 3);
        ok = true;
      } else {
        queue_message("#" + std::string(tr(failed_transform_text)));
      }
    }
    if (!ok) close_all(input, monitor, proof_profile);
  }

  if (!ok) {
    queue_message(tr("There was an error while enabling color management for this image. Some of the;requested "
                     "color profiles may be missing, please check color management settings..."));
    return false;
  }
  // Step 12.
  string255 input_name;
  profile_name_by_handle(r.profiles[0], input_name);
  set_profile_name(r.profile_name, input_name.view());

  // Step 13.
  if (convert) {
    if (working.empty())
      queue_message("!" + std::string(tr("Unable to convert to working space profile. It is missing or undefined in "
                                         "your settings.")));
    else
      colormgmt_convert(image, r.color_model, r.bytes_per_channel, input_name.view(), working);
  }
  return true;
}

bool image_mgmt_apply(int32_t image, std::string_view profile_name) {
  return image_mgmt_core(image, profile_name, profile_name.empty(), 0);
}

void customprofile(int32_t position, string255& name) {
  name.clear();
  int32_t n = 0;
  for (const tprofilerecord& p : profile_list) {
    if (p.color_space != mgmt_expected_space) continue;
    if (++n == position) {
      name = p.description.view();
      return;
    }
  }
}

void undo_colormgmt(int32_t image, int32_t mode) {
  timagerecord* r = image_record(image);
  if (!r) return;
  image_mgmt_release(*r);
  const int32_t proof = mode == mgmt_proof_printer ? 1 : mode == mgmt_proof_separations ? 2 : 0;
  if (mode != mgmt_unmanaged) image_mgmt_core(image, name_of(r->profile_name), false, proof);
}
