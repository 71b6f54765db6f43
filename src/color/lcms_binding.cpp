// The run-time binding of the colour library (see lcms_binding.h).
#include "color/lcms_binding.h"

// Holds the table of colour library entry points and fills or empties it as a whole: load_lcms
// opens the library and looks up each name, and if one is missing it unloads everything again, so
// callers never keep a half-filled table.
tlcmsfunctions lcms_functions{};
tlibhandle lcms_handle = 0;
std::string lcms_library_file = "liblcms2.so.2";

namespace {

template <class F>
bool resolve(const char* name, F& entry) {
  entry = reinterpret_cast<F>(get_proc_address(lcms_handle, name));
  return entry != nullptr;
}

// Uses one name for both the symbol and the table field, so the two cannot drift apart; it expects
// the table as t.
#define LCMS_ENTRY(name) resolve(#name, t.name)

bool resolve_all() {
  tlcmsfunctions& t = lcms_functions;
  // The chain stops at the first missing name, leaving later fields unset.
  return LCMS_ENTRY(cmsOpenProfileFromFile) && LCMS_ENTRY(cmsOpenProfileFromMem) &&
         LCMS_ENTRY(cmsGetProfileInfoASCII) && LCMS_ENTRY(cmsCreateRGBProfile) && LCMS_ENTRY(cmsCreate_sRGBProfile) &&
         LCMS_ENTRY(cmsCreateLab2Profile) && LCMS_ENTRY(cmsCloseProfile) && LCMS_ENTRY(cmsGetColorSpace) &&
         LCMS_ENTRY(cmsGetDeviceClass) && LCMS_ENTRY(cmsCreateTransform) && LCMS_ENTRY(cmsCreateProofingTransform) &&
         LCMS_ENTRY(cmsDeleteTransform) && LCMS_ENTRY(cmsDoTransform) && LCMS_ENTRY(cmsGetTransformInputFormat) &&
         LCMS_ENTRY(cmsGetTransformOutputFormat) && LCMS_ENTRY(cmsSetAlarmCodes) &&
         LCMS_ENTRY(cmsSetLogErrorHandler) && LCMS_ENTRY(cmsLabEncoded2Float) && LCMS_ENTRY(cmsFloat2LabEncoded) &&
         LCMS_ENTRY(cmsNamedColorCount) && LCMS_ENTRY(cmsNamedColorInfo);
}

#undef LCMS_ENTRY

}  // namespace

int32_t load_lcms() {
  if (lcms_handle) return lcms_loaded;
  lcms_handle = load_library(lcms_library_file);
  if (!lcms_handle) return lcms_missing;
  if (resolve_all()) return lcms_loaded;
  // Also clears the entries resolved before the missing one.
  unload_lcms();
  return lcms_incomplete;
}

void unload_lcms() {
  free_library(lcms_handle);
  lcms_functions = tlcmsfunctions{};
}
