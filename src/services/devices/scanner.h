// Scanners and cameras through SANE: the devices found at start-up, listed under File > Import >
// "Acquire from scanner"; choosing one asks for the mode and resolution and scans into a new image
// window. GUI thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "os/shortstr.h"

struct tscannersource {
  std::string device;  // SANE's name, which opens it
  string255 product;   // shown in the menu
};

// The devices, in SANE's order (the menu's item n is entry n - 1).
extern std::vector<tscannersource> twain_sources;

// Start-up (skipped while "DisableScanning" is on): loads the library and lists its devices.
void twain_init();
// Shutdown: forgets the devices and unloads the library.
void twain_done();
// Scans from source index (1-based) into a new image window after the scan dialog (its mode and
// resolution set on the device); Cancel or Esc there, or Esc during the transfer, cancels.
void twain_acquire(int32_t index);
int32_t scanner_source_count();
string255 scanner_source_name(int32_t source);
