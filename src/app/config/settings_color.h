// Settings of colour management and of the display of high-dynamic-range images that the
// configuration file keeps. Colour management reads them when it starts and while images are
// converted and proofed. Flags are -1 (on) and 0 (off).
#pragma once
#include <cstdint>

#include "gui/surface/gui_settings.h"
#include "os/shortstr.h"

// "ColorManagement", "ColorManagementIntent" (1-based: perceptual, relative colorimetric,
// saturation, absolute colorimetric).
extern int32_t color_management;
extern int32_t color_management_intent;
// Proofing: "ColorProofing" (0 monitor compensation, 1 desktop printer, 2 separations printer),
// "ProofHighres", "GamutWarning", "GamutWarningColor", "ProofIntent".
extern int32_t color_proofing;
extern int32_t proof_highres;
extern int32_t gamut_warning;
extern tcolorsetting gamut_warning_color;
extern int32_t proof_intent;
// "ProofSoft": kept with the configuration; nothing reads it.
extern int32_t proof_soft;
// Working-space profiles per colour model and device profiles ("WorkingRGB" ... "WorkingWebOutput").
extern string255 working_rgb, working_cmyk, working_gray, working_lab;
extern string255 working_monitor, working_scanner, working_clipboard, working_printer, working_separations,
    working_weboutput;
// The policy of each model, in the order RGB, CMYK, grey, Lab ("WorkingRGBpolicy" ...).
extern int32_t working_policies[4];
// High-dynamic-range display: "HDRPreview" (1..2), "HDRExposure", "HDRGamma".
extern int32_t hdr_preview;
extern int32_t hdr_exposure;
extern float hdr_gamma;
