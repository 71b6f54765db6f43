// The colour-management settings (see settings_color.h).
#include "app/config/settings_color.h"

// Plain storage for the colour-management and high-dynamic-range values: nothing here has an
// initialiser, so the integers and hdr_gamma are zero until other code assigns them.
int32_t color_management, color_management_intent;
int32_t color_proofing, proof_highres, gamut_warning;
tcolorsetting gamut_warning_color;
int32_t proof_intent;
int32_t proof_soft;
string255 working_rgb, working_cmyk, working_gray, working_lab;
string255 working_monitor, working_scanner, working_clipboard, working_printer, working_separations,
    working_weboutput;
int32_t working_policies[4];
int32_t hdr_preview, hdr_exposure;
float hdr_gamma;
