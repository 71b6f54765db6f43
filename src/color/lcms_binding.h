// The colour library, loaded at run time: liblcms2.so.2 opened by its soname and the entry points
// the engine uses resolved by name into lcms_functions, each under the library's own name. Without
// the library (or with one that lacks an entry point) the program runs without colour management.
// Types, constants and the pixel-format macros come from the library's header; nothing else of it
// is called directly.
#pragma once
#include <lcms2.h>

#include <cstdint>
#include <string>

#include "os/library.h"

struct tlcmsfunctions {
  decltype(&::cmsOpenProfileFromFile) cmsOpenProfileFromFile;
  decltype(&::cmsOpenProfileFromMem) cmsOpenProfileFromMem;
  decltype(&::cmsGetProfileInfoASCII) cmsGetProfileInfoASCII;
  decltype(&::cmsCreateRGBProfile) cmsCreateRGBProfile;
  decltype(&::cmsCreate_sRGBProfile) cmsCreate_sRGBProfile;
  decltype(&::cmsCreateLab2Profile) cmsCreateLab2Profile;
  decltype(&::cmsCloseProfile) cmsCloseProfile;
  decltype(&::cmsGetColorSpace) cmsGetColorSpace;
  decltype(&::cmsGetDeviceClass) cmsGetDeviceClass;
  decltype(&::cmsCreateTransform) cmsCreateTransform;
  decltype(&::cmsCreateProofingTransform) cmsCreateProofingTransform;
  decltype(&::cmsDeleteTransform) cmsDeleteTransform;
  decltype(&::cmsDoTransform) cmsDoTransform;
  decltype(&::cmsGetTransformInputFormat) cmsGetTransformInputFormat;
  decltype(&::cmsGetTransformOutputFormat) cmsGetTransformOutputFormat;
  decltype(&::cmsSetAlarmCodes) cmsSetAlarmCodes;
  decltype(&::cmsSetLogErrorHandler) cmsSetLogErrorHandler;
  decltype(&::cmsLabEncoded2Float) cmsLabEncoded2Float;
  decltype(&::cmsFloat2LabEncoded) cmsFloat2LabEncoded;
  decltype(&::cmsNamedColorCount) cmsNamedColorCount;
  decltype(&::cmsNamedColorInfo) cmsNamedColorInfo;
};

extern tlcmsfunctions lcms_functions;
extern tlibhandle lcms_handle;
// The file loaded: "liblcms2.so.2" (tests name a missing one).
extern std::string lcms_library_file;

enum : int32_t {
  lcms_loaded = 0,
  lcms_missing = 1,     // the library could not be loaded
  lcms_incomplete = 2,  // loaded, but an entry point is missing (unloaded again)
};
// Loads the library and resolves every entry point; loading again while loaded is lcms_loaded.
int32_t load_lcms();
// Unloads the library and empties the table.
void unload_lcms();
