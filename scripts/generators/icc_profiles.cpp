// Writes the colour profiles the program ships in System/ICM, made with Little CMS:
//   sRGB.icc         monitor profile "sRGB IEC61966-2.1"
//   GrayGamma22.icc  "Gavro Gray Gamma 2.2" (D50, gamma 2.2)
//   WideRGB.icc      "Gavro Wide RGB" (a wider RGB space: D65, gamma 2.2, wide primaries)
//   GenericCMYK.icc  printer profile "Gavro Generic CMYK": simple inks with full black generation,
//                    sampled into lookup tables both ways
// Usage: gen_icc_profiles <program folder>
#include <lcms2.h>

#include <algorithm>
#include <string>

#include "library_files_out.h"

namespace {

constexpr const char* copyright = "No copyright, use freely";

bool describe(cmsHPROFILE h, const char* description) {
  bool ok = true;
  for (auto [tag, text] : {std::pair{cmsSigProfileDescriptionTag, description}, {cmsSigCopyrightTag, copyright}}) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    ok = ok && mlu && cmsMLUsetASCII(mlu, "en", "US", text) && cmsWriteTag(h, tag, mlu);
    if (mlu) cmsMLUfree(mlu);
  }
  return ok;
}

bool save(cmsHPROFILE h, const std::string& path) {
  const bool ok = h && cmsSaveProfileToFile(h, path.c_str());
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  if (h) cmsCloseProfile(h);
  return ok;
}

cmsHPROFILE gamma_rgb(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries) {
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE h = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(gamma);
  return h;
}

// ---- The CMYK printer profile ----

// sRGB and Lab (D50) for the samplers, in doubles.
cmsHTRANSFORM rgb_to_lab = nullptr, lab_to_rgb = nullptr;

// Inks to Lab: the inks cover white paper, black multiplying the others.
int inks_to_lab(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  double rgb[3];
  const double k = in[3] / 65535.0;
  for (int i = 0; i < 3; ++i) rgb[i] = (1.0 - in[i] / 65535.0) * (1.0 - k);
  cmsCIELab lab;
  cmsDoTransform(rgb_to_lab, rgb, &lab, 1);
  cmsFloat2LabEncoded(out, &lab);
  return 1;
}

// Lab to inks: the colour clipped into sRGB, then all grey taken by black.
int lab_to_inks(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  double rgb[3];
  cmsDoTransform(lab_to_rgb, &lab, rgb, 1);
  for (double& v : rgb) v = std::clamp(v, 0.0, 1.0);
  const double k = 1.0 - std::max({rgb[0], rgb[1], rgb[2]});
  for (int i = 0; i < 3; ++i) {
    const double ink = k >= 1.0 ? 0.0 : (1.0 - rgb[i] - k) / (1.0 - k);
    out[i] = cmsUInt16Number(std::clamp(ink, 0.0, 1.0) * 65535.0 + 0.5);
  }
  out[3] = cmsUInt16Number(k * 65535.0 + 0.5);
  return 1;
}

// A lookup table between identity curves on both sides, the form both table tags can hold.
bool add_table(cmsHPROFILE h, cmsTagSignature tag, int grid, int inputs, int outputs, cmsSAMPLER16 sampler) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, cmsUInt32Number(inputs), cmsUInt32Number(outputs));
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(grid), cmsUInt32Number(inputs),
                                           cmsUInt32Number(outputs), nullptr);
  bool ok = pipeline && table && cmsStageSampleCLut16bit(table, sampler, nullptr, 0) &&
            cmsPipelineInsertStage(pipeline, cmsAT_END,
                                   cmsStageAllocToneCurves(nullptr, cmsUInt32Number(inputs), nullptr)) &&
            cmsPipelineInsertStage(pipeline, cmsAT_END, table) &&
            cmsPipelineInsertStage(pipeline, cmsAT_END,
                                   cmsStageAllocToneCurves(nullptr, cmsUInt32Number(outputs), nullptr));
  if (!ok && table && !pipeline) cmsStageFree(table);
  ok = ok && cmsWriteTag(h, tag, pipeline);
  if (pipeline) cmsPipelineFree(pipeline);
  return ok;
}

cmsHPROFILE generic_cmyk() {
  cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
  if (!h) return nullptr;
  cmsSetProfileVersion(h, 4.3);
  cmsSetDeviceClass(h, cmsSigOutputClass);
  cmsSetColorSpace(h, cmsSigCmykData);
  cmsSetPCS(h, cmsSigLabData);
  cmsHPROFILE srgb = cmsCreate_sRGBProfile(), lab = cmsCreateLab4Profile(nullptr);
  rgb_to_lab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  lab_to_rgb = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  const bool ok = rgb_to_lab && lab_to_rgb && cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ()) &&
                  add_table(h, cmsSigAToB0Tag, 9, 4, 3, inks_to_lab) &&
                  add_table(h, cmsSigBToA0Tag, 33, 3, 4, lab_to_inks) && describe(h, "Gavro Generic CMYK");
  if (rgb_to_lab) cmsDeleteTransform(rgb_to_lab);
  if (lab_to_rgb) cmsDeleteTransform(lab_to_rgb);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  if (ok) return h;
  cmsCloseProfile(h);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  if (!folder_argument(argc, argv, "program folder", root)) return 2;
  make_folders(root, {"System"});
  make_folders(root + "/System", {"ICM"});
  const std::string icm = root + "/System/ICM/";

  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsSetDeviceClass(srgb, cmsSigDisplayClass);
  bool ok = describe(srgb, "sRGB IEC61966-2.1") && save(srgb, icm + "sRGB.icc");

  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
  cmsFreeToneCurve(gamma);
  ok = ok && describe(gray, "Gavro Gray Gamma 2.2") && save(gray, icm + "GrayGamma22.icc");

  const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE wide = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  cmsHPROFILE wide_rgb = gamma_rgb(d65, wide);
  ok = ok && describe(wide_rgb, "Gavro Wide RGB") && save(wide_rgb, icm + "WideRGB.icc");

  cmsHPROFILE cmyk = generic_cmyk();
  ok = ok && cmyk && save(cmyk, icm + "GenericCMYK.icc");
  return ok ? 0 : 1;
}
