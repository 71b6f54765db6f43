// The colour-management engine: the program's binding to Little CMS 2, the list of known ICC
// profiles (profile_list) and the cache of colour transforms shared by everything that converts
// colours (transform_cache), and the built-in Lab and sRGB profiles with the four fixed Lab/sRGB
// transforms of single colours. Everything else reaches profiles by their display name (the
// profile's description) through find_profile, opens them with open_profile and gets transforms
// with get_transform or get_proofing_transform; each open is given back with close_profile and
// each transform with release_transform. GUI thread only: the tables have no lock.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

// One known profile. Entry n (1-based) is profile_list[n - 1]; after start-up the list is sorted
// by device class, then description, and only grows (memory profiles), so indices stay valid.
struct tprofilerecord {
  string255 product_name;  // maker and model; for memory profiles the given name
  string255 description;   // the display name everywhere in the program
  string255 file_path;     // empty for the built-in Lab entry and memory profiles
  int32_t color_space;     // ICC colour-space signature ('RGB ', 'CMYK', 'GRAY', 'Lab ' ...)
  int32_t device_class;    // ICC device-class signature; 2 for the built-in Lab entry
  void* handle;            // the engine's profile while open, else nil
  int32_t references;      // open users of the handle
  int32_t from_memory;     // -1 for a profile held in memory (an image's embedded profile)
  void* data;              // a memory profile's own copy of its bytes
  int32_t data_size;
};

// One cached transform, shared by its whole key.
struct ttransformrecord {
  int32_t proofing;  // 0 plain, -1 proofing
  void* input_profile;
  void* output_profile;
  void* proof_profile;  // proofing transforms only
  uint32_t input_format;
  uint32_t output_format;
  int32_t intent;
  int32_t proofing_intent;
  uint32_t flags;  // as the caller gave them
  void* transform;
  int32_t references;
};

extern std::vector<tprofilerecord> profile_list;
extern std::vector<ttransformrecord> transform_cache;
inline int32_t profile_count() { return static_cast<int32_t>(profile_list.size()); }
inline int32_t transform_count() { return static_cast<int32_t>(transform_cache.size()); }

// The engine's own Lab (D50) and sRGB profiles, from which the fixed single-colour transforms are
// made (fixed_transforms.h); nil until start-up made them. Never released by users.
extern void* lab_profile;
extern void* srgb_profile;

// False keeps the scan to the program's and user's own folders (tests); true also reads the
// desktop's shared profile folders.
extern bool scan_desktop_profile_folders;

// Start-up: loads the colour library (lcms_binding.h); when it is missing, a start-up warning and
// the switch cleared; when it lacks an entry point, the switch cleared without a word. Otherwise
// builds the list from the profile folders of system_folder and user_folder and the desktop's,
// makes the Lab and sRGB profiles, sets color_management_loaded, sorts the list and starts making
// the fixed transforms on their worker.
void init_color_management(std::string_view system_folder, std::string_view user_folder,
                           int32_t& color_management_switch);
// The start-up's early step, before the configuration is read: loads the library without a word
// and, when it loads, makes the Lab and sRGB profiles and starts making the fixed transforms, which
// are then ready when the start-up's active colours need them. The next init_color_management
// keeps them and goes on from there (it still gives the warning of a missing library).
void prepare_color_engine();
// Shut-down: deletes every cached and fixed transform, closes every open profile, frees the memory
// profiles' data, empties both tables and unloads the library; color_management_loaded becomes 0.
void free_color_management();

// 1-based index of the first entry whose description equals the name ignoring the case of ASCII
// letters; 0 when none (and for an empty name, which means no profile everywhere).
int32_t find_profile(std::string_view name);
// Index of the entry holding that open handle; 0 for nil or none.
int32_t profile_index_by_handle(void* handle);
// The description of the entry holding the handle; empty for nil or none.
void profile_name_by_handle(void* handle, string255& name);

// The entry's handle, opened on first use and counted; 0 for a bad index or a failed open.
void* open_profile(int32_t index);
// Gives one use back (closing the profile at the last one); a handle no entry holds is closed at
// once. handle := nil.
void close_profile(void*& handle);

// A transform shared by its whole key (profiles, formats, intent, flags); made with the engine's
// high-resolution precalculation added to the flags. Nil when the engine cannot make it; nothing
// is cached then (the key's profiles may close and their handles be reused by others).
void* get_transform(void* input, uint32_t input_format, void* output, uint32_t output_format, int32_t intent,
                    uint32_t flags);
// The same for a proofing transform through proof (both intents in the key); flags as given.
void* get_proofing_transform(void* input, uint32_t input_format, void* output, uint32_t output_format, void* proof,
                             int32_t intent, int32_t proofing_intent, uint32_t flags);
// One use back; the transform is deleted at the last one. transform := nil.
void release_transform(void*& transform);

// Appends a profile held in memory (an own copy of the bytes) under the name, unless an entry with
// exactly that description exists.
void add_memory_profile(std::string_view name, const void* data, int32_t size, int32_t color_space,
                        int32_t device_class);

// The file of the profile whose handle that is; empty for nil, a profile not listed, the built-in
// Lab entry and memory profiles (what file-format plug-ins embed).
void profile_file_by_handle(void* handle, string255& path);

// Text of a profile the engine opened, as the list keeps it: at most 255 characters, line feeds
// and carriage returns turned into spaces. product_name is maker and model joined by a space
// (empty when the profile names neither).
void profile_texts(void* handle, string255& product_name, string255& description);
