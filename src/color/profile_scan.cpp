// The colour engine's start-up and shut-down: the missing-library warning, the scan of the profile
// folders into profile_list, the built-in Lab entry, the Lab and sRGB profiles of the fixed
// transforms and the sorting of the list; and the release of everything at exit (see
// color_engine.h).

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "app/config/active_colors.h"
#include "app/ui/startup_warnings.h"
#include "color/color_engine.h"
#include "color/fixed_transforms.h"
#include "color/lcms_binding.h"
#include "os/folders.h"
#include "os/memory.h"
#include "os/text_strings.h"
#include "os/translation.h"

bool scan_desktop_profile_folders = true;

namespace {

constexpr int32_t builtin_lab_class = 2;
constexpr const char* builtin_lab_name = "Gavro CIE Lab";
// The extensions a profile file may carry, in the order they are looked for.
constexpr const char* profile_extensions[] = {"icm", "icc", "cc", "pf"};

// Library errors are not shown: a profile that cannot be read is simply not listed and a failed
// transform is nil, which the callers report.
void quiet_errors(cmsContext, cmsUInt32Number, const char*) {}

void warn_library_missing() {
  add_startup_warning(std::string("\x07") + std::string(tr("Color management")) + "\x06");
  add_startup_warning(format_ansi(tr("Cannot find library %s"), lcms_library_file.c_str()));
  const std::string text(tr("Color management will be disabled and you will be unable to use;color profiles and color "
                            "manage output on your monitor, printer or;input from your scanner or digital camera..."));
  std::string_view rest = text;
  for (;;) {
    const size_t cut = rest.find(';');
    add_startup_warning(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  add_startup_warning("");
}

// The folders searched, in order: the program's "System" folder and its "ICM", the user's folder
// and its "ICM" when it is another folder, then the desktop's shared profile folders.
std::vector<std::string> profile_folders(std::string_view system_folder, std::string_view user_folder) {
  std::vector<std::string> folders;
  const std::string system(system_folder), user(user_folder);
  folders.push_back(system);
  folders.push_back(system + "/ICM");
  if (user != system) {
    folders.push_back(user);
    folders.push_back(user + "/ICM");
  }
  if (!scan_desktop_profile_folders) return folders;
  if (const std::string data = xdg_data_home(); !data.empty()) folders.push_back(data + "/icc");
  if (const std::string home = home_folder(); !home.empty()) folders.push_back(home + "/.color/icc");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view rest = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  while (!rest.empty()) {
    const size_t cut = std::min(rest.find(':'), rest.size());
    const std::string_view dir = rest.substr(0, cut);
    if (!dir.empty() && dir.front() == '/') folders.push_back(std::string(dir) + "/color/icc");
    rest.remove_prefix(std::min(cut + 1, rest.size()));
  }
  folders.push_back("/var/lib/colord/icc");
  return folders;
}

// The plain files of a folder carrying a profile extension, in the order they are met: per
// extension, first the names whose extension is written in capitals, then the others; names in
// byte order within each group. Every file is met once.
std::vector<std::string> profile_files(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind_error;
    if (it->is_regular_file(kind_error)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> files;
  for (const char* extension : profile_extensions) {
    const std::string lower = extension;
    const std::string upper = upper_text(lower);
    for (const bool capitals : {true, false}) {
      for (const std::string& name : names) {
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos) continue;
        const std::string ext = name.substr(dot + 1);
        if (lower_text(ext) != lower || (ext == upper) != capitals) continue;
        files.push_back(folder + "/" + name);
      }
    }
  }
  return files;
}

bool listed(const string255& product_name, const string255& description) {
  for (const tprofilerecord& p : profile_list)
    if (p.product_name == product_name && p.description == description) return true;
  return false;
}

void list_file(const std::string& path) {
  cmsHPROFILE h = lcms_functions.cmsOpenProfileFromFile(path.c_str(), "r");
  if (!h) return;
  tprofilerecord p{};
  profile_texts(h, p.product_name, p.description);
  const int32_t device_class = static_cast<int32_t>(lcms_functions.cmsGetDeviceClass(h));
  if (!listed(p.product_name, p.description) && device_class != static_cast<int32_t>(cmsSigNamedColorClass) &&
      path.size() <= 255) {
    p.file_path = path;
    p.color_space = static_cast<int32_t>(lcms_functions.cmsGetColorSpace(h));
    p.device_class = device_class;
    profile_list.push_back(p);
  }
  lcms_functions.cmsCloseProfile(h);
}

void add_builtin_lab() {
  tprofilerecord p{};
  p.product_name = builtin_lab_name;
  p.description = builtin_lab_name;
  p.color_space = static_cast<int32_t>(cmsSigLabData);
  p.device_class = builtin_lab_class;
  profile_list.push_back(p);
}

void delete_transform(void*& transform) {
  if (transform) lcms_functions.cmsDeleteTransform(transform);
  transform = nullptr;
}

void close_engine_profile(void*& profile) {
  if (profile) lcms_functions.cmsCloseProfile(profile);
  profile = nullptr;
}

// Set by prepare_color_engine and taken by the next init_color_management: the library, the two
// profiles and the fixed transforms' worker are there already.
bool profile_scan_prepared = false;

void make_engine_profiles() {
  if (!lab_profile) lab_profile = lcms_functions.cmsCreateLab2Profile(nullptr);
  if (!srgb_profile) srgb_profile = lcms_functions.cmsCreate_sRGBProfile();
}

void free_profile_tables() {
  for (ttransformrecord& t : transform_cache) delete_transform(t.transform);
  transform_cache.clear();
  for (tprofilerecord& p : profile_list) {
    close_engine_profile(p.handle);
    mem_free(p.data);
  }
  profile_list.clear();
}

}  // namespace

void prepare_color_engine() {
  free_color_management();
  if (load_lcms() != lcms_loaded) {
    unload_lcms();
    return;
  }
  lcms_functions.cmsSetLogErrorHandler(quiet_errors);
  make_engine_profiles();
  start_fixed_transforms();
  profile_scan_prepared = true;
}

void init_color_management(std::string_view system_folder, std::string_view user_folder,
                           int32_t& color_management_switch) {
  color_management_loaded = 0;
  // The early step's library, profiles and fixed transforms stay; otherwise everything starts anew.
  const bool prepared = std::exchange(profile_scan_prepared, false);
  if (prepared) free_profile_tables();
  else free_color_management();
  const int32_t loaded = load_lcms();
  if (loaded != lcms_loaded) {
    if (loaded == lcms_missing) warn_library_missing();
    color_management_switch = 0;
    return;
  }
  // Set before any transform is made (the early step's worker may be making them now).
  if (!prepared) lcms_functions.cmsSetLogErrorHandler(quiet_errors);
  add_builtin_lab();
  std::set<std::string> seen;
  for (const std::string& folder : profile_folders(system_folder, user_folder)) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_directory(real, error) || !seen.insert(real.string()).second) continue;
    for (const std::string& file : profile_files(folder)) list_file(file);
  }
  make_engine_profiles();
  if (profile_list.empty()) return;
  color_management_loaded = -1;
  // By device class (as signed numbers, so the built-in Lab entry comes first), then by
  // description in byte order; equal entries keep the order they were found in.
  std::stable_sort(profile_list.begin(), profile_list.end(), [](const tprofilerecord& a, const tprofilerecord& b) {
    if (a.device_class != b.device_class) return a.device_class < b.device_class;
    return a.description.view() < b.description.view();
  });
  if (!prepared) start_fixed_transforms();
}

void free_color_management() {
  profile_scan_prepared = false;
  free_profile_tables();
  free_fixed_transforms();
  close_engine_profile(lab_profile);
  close_engine_profile(srgb_profile);
  color_management_loaded = 0;
  unload_lcms();
}
