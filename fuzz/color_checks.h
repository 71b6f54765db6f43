// The check of colour management's handling of embedded profiles, shared by its fuzz harness and
// the test that replays the saved corpus: an RGB image carrying the bytes as its embedded profile
// is managed by the policy "Preserve embedded profile". Whatever the bytes, the image must end
// either managed (a display transform, the input and monitor profiles held, a profile name) or
// unmanaged with nothing held, every profile it opened given back, and a row of its pixels must go
// through its display transform. A crash or a sanitizer report is the other failure.
#pragma once
#include <lcms2.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/config/active_colors.h"
#include "app/config/settings_color.h"
#include "app/ui/message.h"
#include "color/color_engine.h"
#include "color/color_setup.h"
#include "color/color_transform.h"
#include "color/image_mgmt.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "os/memory.h"
#include "store_checks.h"

// The engine over a folder holding one sRGB monitor profile; started again every so many inputs,
// so that the memory profiles of earlier inputs do not pile up.
inline void start_fuzz_color() {
  static int32_t inputs = 0;
  static std::string folder;
  if (inputs++ % 256 != 0) return;
  start_fuzz_store();
  if (folder.empty()) {
    folder = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/profiles";
    ::mkdir(folder.c_str(), 0700);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", "Fuzz Monitor");
    cmsWriteTag(srgb, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    cmsSaveProfileToFile(srgb, (folder + "/monitor.icc").c_str());
    cmsCloseProfile(srgb);
    init_proc4();
    // The engine's tables end with the process: freed before the leak check at exit, which would
    // otherwise count every profile handle of the list as lost (and fail every time-bounded run).
    std::atexit(free_color_management);
  }
  scan_desktop_profile_folders = false;
  int32_t on = -1;
  init_color_management(folder, folder, on);
  color_management = -1;
  color_management_intent = 1;
  working_rgb = "Fuzz Monitor";
  working_monitor = "Fuzz Monitor";
  working_policies[0] = 2;
}

inline bool check_embedded_profile(const uint8_t* data, size_t size) {
  // Without bytes there is no embedded profile: the policy would ask its question, which no one
  // answers here.
  if (size == 0) return true;
  start_fuzz_color();
  deferred_message_count = 0;
  const int32_t image = create_image(4, 2, "fuzz", 72.0f, 2, color_model_rgb);
  if (!image) return false;
  timagerecord& r = image_table[image];
  if (size > 0 && size < (size_t(1) << 30)) {
    mem_alloc(r.embedded_profile, int64_t(size));
    std::memcpy(r.embedded_profile, data, size);
    r.embedded_profile_size = int32_t(size);
  }
  const bool managed = image_mgmt_apply(image, "");
  bool ok;
  if (managed) {
    ok = (r.color_management == mgmt_display || r.color_management == mgmt_same_as_monitor) &&
         r.display_transform && r.profile_count == 2 && r.profiles && r.profiles[0] && r.profiles[1] &&
         r.profile_name && !r.profile_name->empty();
    uint8_t row[4 * 4] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 90, 90, 90, 0}, shown[4 * 4] = {};
    do_transform(r.display_transform, row, shown, 4);
  } else {
    ok = r.color_management == mgmt_unmanaged && !r.display_transform && r.profile_count == 0 && !r.profiles;
  }
  free_image(image);
  int32_t held = 0;
  for (const tprofilerecord& p : profile_list) held += p.references;
  return ok && held == 0 && transform_count() == 0;
}
