// The profile list and the transform cache of the colour engine: look-up, reference-counted
// opening and closing, shared transforms and memory profiles (see color_engine.h).
#include "color/color_engine.h"
#include "color/lcms_binding.h"
#include "os/text_strings.h"


#include <cstring>

#include "os/memory.h"

// Keeps profiles and transforms in two global tables and counts the users of each entry. A caller
// finds a profile by its description, opens it by index, passes the handle to one of the transform
// getters and later gives both back. A closed profile stays in the list with a nil handle, so it
// can be opened again, whereas a transform's entry is erased at its last release. The cache
// compares profile handles as plain addresses, not by the profiles' content.
std::vector<tprofilerecord> profile_list;
std::vector<ttransformrecord> transform_cache;
void* lab_profile = nullptr;
void* srgb_profile = nullptr;

namespace {

// The built-in Lab entry is known by its device class, which no ICC class signature has.
constexpr int32_t builtin_lab_class = 2;

// Nil is refused first because closed entries also hold a nil handle and would match. The result
// points into the vector's storage, so it must not be kept across an append to the list.
tprofilerecord* entry_of_handle(void* handle) {
  if (!handle) return nullptr;
  for (tprofilerecord& p : profile_list)
    if (p.handle == handle) return &p;
  return nullptr;
}

void clean_text(const char* text, string255& out) {
  std::string s(text);
  if (s.size() > 255) s.resize(255);
  for (char& c : s)
    if (c == '\n') c = ' ';
  for (char& c : s)
    if (c == '\r') c = ' ';
  out = s;
}

std::string info_text(cmsHPROFILE h, cmsInfoType kind) {
  char text[1024];
  const cmsUInt32Number n = lcms_functions.cmsGetProfileInfoASCII(h, kind, "en", "US", text, sizeof text);
  if (n == 0) return "";
  // Ends the text even if the engine filled the whole buffer; at most 1023 characters are
  // returned.
  text[sizeof text - 1] = '\0';
  return text;
}

// Finds the cached entry of the whole key; the transform is made on a miss.
void* shared_transform(const ttransformrecord& key) {
  for (ttransformrecord& t : transform_cache) {
    // The flags are compared as the caller gave them. The high-resolution flag is added only in
    // the create call below, never to the stored key, so the next equal request still matches.
    if (t.proofing == key.proofing && t.input_profile == key.input_profile &&
        t.output_profile == key.output_profile && t.proof_profile == key.proof_profile &&
        t.input_format == key.input_format && t.output_format == key.output_format && t.intent == key.intent &&
        t.proofing_intent == key.proofing_intent && t.flags == key.flags) {
      ++t.references;
      return t.transform;
    }
  }
  ttransformrecord made = key;
  made.references = 1;
  if (key.proofing)
    made.transform = lcms_functions.cmsCreateProofingTransform(key.input_profile, key.input_format, key.output_profile,
                                                key.output_format, key.proof_profile, cmsUInt32Number(key.intent),
                                                cmsUInt32Number(key.proofing_intent), key.flags);
  else
    made.transform = lcms_functions.cmsCreateTransform(key.input_profile, key.input_format, key.output_profile, key.output_format,
                                        cmsUInt32Number(key.intent), key.flags | cmsFLAGS_HIGHRESPRECALC);
  // A failed key is not kept: its profile handles may be closed and their addresses given to
  // other profiles, whose transforms would then fail without being tried.
  if (made.transform) transform_cache.push_back(made);
  return made.transform;
}

}  // namespace

void profile_texts(void* handle, string255& product_name, string255& description) {
  const std::string maker = info_text(handle, cmsInfoManufacturer), model = info_text(handle, cmsInfoModel);
  // When only one of the two is known it stands alone, without a joining space.
  const std::string product = maker.empty() ? model : model.empty() ? maker : maker + " " + model;
  clean_text(product.c_str(), product_name);
  clean_text(info_text(handle, cmsInfoDescription).c_str(), description);
}

int32_t find_profile(std::string_view name) {
  if (name.empty()) return 0;
  for (size_t i = 0; i < profile_list.size(); ++i)
    if (same_text_nocase(profile_list[i].description.view(), name)) return static_cast<int32_t>(i + 1);
  return 0;
}

int32_t profile_index_by_handle(void* handle) {
  const tprofilerecord* p = entry_of_handle(handle);
  // The distance from the first record is 0-based, so the third entry gives 2 + 1 = 3.
  return p ? static_cast<int32_t>(p - profile_list.data()) + 1 : 0;
}

void profile_name_by_handle(void* handle, string255& name) {
  const tprofilerecord* p = entry_of_handle(handle);
  if (p) name = p->description.view();
  else name.clear();
}

void profile_file_by_handle(void* handle, string255& path) {
  const tprofilerecord* p = entry_of_handle(handle);
  if (p) path = p->file_path.view();
  else path.clear();
}

void* open_profile(int32_t index) {
  if (index < 1 || index > profile_count()) return nullptr;
  tprofilerecord& p = profile_list[static_cast<size_t>(index - 1)];
  // Only a closed entry is opened; an open one just gains a user. A failed open leaves the handle
  // nil and the count 0, so the next call tries again.
  if (!p.handle) {
    if (p.from_memory) p.handle = lcms_functions.cmsOpenProfileFromMem(p.data, cmsUInt32Number(p.data_size));
    else if (p.device_class == builtin_lab_class) p.handle = lcms_functions.cmsCreateLab2Profile(nullptr);
    else p.handle = lcms_functions.cmsOpenProfileFromFile(p.file_path.str().c_str(), "r");
    p.references = 0;
  }
  if (!p.handle) return nullptr;
  ++p.references;
  return p.handle;
}

void close_profile(void*& handle) {
  if (!handle) return;
  // A listed profile is closed when its count reaches 0: with two users the first call goes from 2
  // to 1 and keeps it open. A handle outside the list has no count and is closed directly,
  // provided lcms_handle is set.
  if (tprofilerecord* p = entry_of_handle(handle)) {
    if (p->references > 0) --p->references;
    if (p->references == 0) {
      lcms_functions.cmsCloseProfile(p->handle);
      p->handle = nullptr;
    }
  } else if (lcms_handle) {
    lcms_functions.cmsCloseProfile(handle);
  }
  // Clears the caller's variable even when other users keep the profile open.
  handle = nullptr;
}

void* get_transform(void* input, uint32_t input_format, void* output, uint32_t output_format, int32_t intent,
                    uint32_t flags) {
  // The zeroed fields make proofing, proof_profile and proofing_intent equal in all plain keys, so
  // they cannot cause a miss.
  ttransformrecord key{};
  key.input_profile = input;
  key.output_profile = output;
  key.input_format = input_format;
  key.output_format = output_format;
  key.intent = intent;
  key.flags = flags;
  return shared_transform(key);
}

void* get_proofing_transform(void* input, uint32_t input_format, void* output, uint32_t output_format, void* proof,
                             int32_t intent, int32_t proofing_intent, uint32_t flags) {
  ttransformrecord key{};
  // Separates this key from a plain one with the same values and selects the proofing call in
  // shared_transform.
  key.proofing = -1;
  key.input_profile = input;
  key.output_profile = output;
  key.proof_profile = proof;
  key.input_format = input_format;
  key.output_format = output_format;
  key.intent = intent;
  key.proofing_intent = proofing_intent;
  key.flags = flags;
  return shared_transform(key);
}

void release_transform(void*& transform) {
  if (!transform) return;
  for (size_t i = 0; i < transform_cache.size(); ++i) {
    ttransformrecord& t = transform_cache[i];
    if (t.transform != transform) continue;
    if (--t.references <= 0) {
      lcms_functions.cmsDeleteTransform(t.transform);
      transform_cache.erase(transform_cache.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The erase shifts later entries down and t no longer names the released one, so the search
    // must end here.
    break;
  }
  transform = nullptr;
}

void add_memory_profile(std::string_view name, const void* data, int32_t size, int32_t color_space,
                        int32_t device_class) {
  if (!data || size < 1) return;
  // The case counts here, unlike in find_profile: names differing only in case both enter the
  // list, and find_profile returns the earlier one.
  for (const tprofilerecord& p : profile_list)
    if (p.description.view() == name) return;
  // Starts with a nil handle and no references, so the first open_profile opens it from the copied
  // bytes.
  tprofilerecord p{};
  p.product_name = name;
  p.description = name;
  p.color_space = color_space;
  p.device_class = device_class;
  p.from_memory = -1;
  mem_alloc(p.data, size);
  if (!p.data) return;
  std::memcpy(p.data, data, static_cast<size_t>(size));
  p.data_size = size;
  // The entry takes over the data pointer. Appending keeps earlier indices valid, but may move the
  // records in memory.
  profile_list.push_back(p);
}
