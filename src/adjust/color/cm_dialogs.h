// The colour-management dialogs: "Color management..." (working spaces, policies, device
// profiles), "Proof colors...", the colour-management wizard, "HDR Preview", the proof views of
// an image, and the Assign profile and Convert to profile dialogs. They edit the settings of
// app/config/settings_color.h. Only proofing, the HDR preview and the two profile dialogs show open
// images anew; "Color management..." and the wizard change the settings for what is opened next.
// GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/surface/bitmap.h"

struct tmenurecord;

// ---- "Color management..." ----
// The ten drop-down choices: the four working spaces (RGB, CMYK, grey, Lab), the monitor, the
// four devices (scanner, clipboard, printer, separations) and the web output.
enum : int32_t {
  cm_rgb, cm_cmyk, cm_gray, cm_lab, cm_monitor, cm_scanner, cm_clipboard, cm_printer, cm_separations, cm_weboutput,
  cm_choice_count
};
extern int32_t cm_window;
extern int32_t cm_choices[cm_choice_count];
// Each list's menu and the display name behind each item (empty for separators, "none" and
// "Do not manage colors...").
struct tcmlist {
  tmenurecord* menu = nullptr;
  std::vector<std::string> names;
};
// Lists 0..3 the working spaces, 4 the monitor, 5 the devices.
extern tcmlist cm_lists[6];

void colormgmt_setup();
void colormgmt_ok();
void colormgmt_cancel();

// ---- "Proof colors..." and "HDR Preview" ----
extern int32_t proof_window;
extern int32_t hdr_window;
extern int32_t hdr_method, hdr_exposure_copy;
extern float hdr_gamma_copy;
void proof_setup();
void hdr_preview_setup();
void hdr_preview_ok();
void hdr_preview_cancel();
// Mode 1 monitor compensation (the proofing setting), 2 the desktop printer, 3 the separations
// printer; the image is shown anew in every case.
void set_proof_mode(int32_t image, int32_t mode);

// ---- The wizard ----
// Its pictures: entry 0 the background, 1..9 the toggles, each placed relative to the picture
// area's origin; the bitmap is a 32-bit BMP image (B, G, R, A, rows bottom-up).
struct wizard_picture {
  int32_t x, y, width, height;
  const tbmpimage* bitmap;
};
struct twizardtoggle {
  int32_t on, hovered;
};
extern int32_t wizard_window;
extern twizardtoggle wizard_toggles[10];  // 1..9
extern int32_t wizard_preset;
extern wizard_picture wizard_pictures[10];
// The folder the pictures are read from (the program's "System" folder by default).
extern std::string wizard_picture_folder;

void colormgmt_wizard();
// Reads the ten pictures and their index; 0 done, 1 a file missing, 2 a file damaged.
int32_t load_wizard_pictures();
void free_wizard_pictures();
// True when (x, y), relative to the pictures' origin, lies on a visible pixel of picture n.
bool wizard_check(int32_t n, int32_t x, int32_t y);
// Flips toggle n with the toggles it sets or clears, and puts the preset back to 1.
void wizard_flip(int32_t n);
// The wizard's hover step for a point relative to the window.
void wizard_hover(int32_t x, int32_t y);

// ---- Assign profile and Convert to profile ----
extern int32_t assign_window, convert_window;
extern int32_t assign_choice, convert_space, convert_depth;
extern int32_t convert_choices[4];
extern tcmlist assign_list;
extern tcmlist convert_lists[4];
void image_mgmt_assign(int32_t image);
void image_mgmt_convert(int32_t image);
void assign_ok();
void convert_ok();

// Shared by the dialogs: the profiles of a colour space in list order ("* " before memory
// profiles' captions when marked), the chosen item's name.
void cm_space_list(tcmlist& list, int32_t color_space, bool marked);
void cm_free_list(tcmlist& list);
std::string cm_chosen(const tcmlist& list, int32_t item);
