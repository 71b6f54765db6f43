// Colour profiles made with Little CMS for the tests of colour management and of the units that
// convert through it: the bytes of a profile with a description (and maker and model), and the
// makers of a few spaces. Header only: the tests that use it link colour management, which brings
// the library.
#pragma once
#include <lcms2.h>

#include <string>
#include <utility>

// The bytes of a profile made by make, with the description (and maker and model when given).
template <class F>
std::string profile_bytes(F make, const char* description, const char* maker = nullptr, const char* model = nullptr) {
  cmsHPROFILE h = make();
  for (auto [tag, text] : {std::pair{cmsSigProfileDescriptionTag, description}, {cmsSigDeviceMfgDescTag, maker},
                           {cmsSigDeviceModelDescTag, model}}) {
    if (!text) continue;
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", text);
    cmsWriteTag(h, tag, mlu);
    cmsMLUfree(mlu);
  }
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(h, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(h, bytes.data(), &size);
  cmsCloseProfile(h);
  return bytes;
}

inline cmsHPROFILE make_srgb() { return cmsCreate_sRGBProfile(); }
// An RGB space other than sRGB: wide primaries, gamma 1.8.
inline cmsHPROFILE make_wide_rgb() {
  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE wide = {{0.70, 0.29, 1.0}, {0.17, 0.79, 1.0}, {0.13, 0.05, 1.0}};
  cmsToneCurve* g = cmsBuildGamma(nullptr, 1.8);
  cmsToneCurve* curves[3] = {g, g, g};
  cmsHPROFILE h = cmsCreateRGBProfile(&d65, &wide, curves);
  cmsFreeToneCurve(g);
  return h;
}
inline cmsHPROFILE make_gray() {
  cmsToneCurve* g = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE h = cmsCreateGrayProfile(cmsD50_xyY(), g);
  cmsFreeToneCurve(g);
  return h;
}

