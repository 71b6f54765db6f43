// Scanners and cameras through SANE: the devices listed under File > Import > "Acquire from
// scanner"; choosing one asks for the mode and resolution and scans into a new image window. The
// library is loaded and its devices listed on a worker thread once the first frame is drawn
// (loading every backend and probing the buses took a quarter of the start-up); whoever asks for
// the list before that ends waits for it. GUI thread, but for that worker.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "os/shortstr.h"

struct tscannersource {
  std::string device;  // SANE's name, which opens it
  string255 product;   // shown in the menu
};

// The devices, in SANE's order (the menu's item n is entry n - 1), once listed
// (scanner_sources_listed).
extern std::vector<tscannersource> twain_sources;

// Start-up (skipped while "DisableScanning" is on): announces the scanner interface on the splash
// and forgets an earlier list; the library is not touched yet.
void twain_init();
// After the first frame: loads the library and lists its devices on a worker thread. Nothing when
// a list is being made or was made since twain_init, or when twain_init did not run.
void twain_list_devices();
// The list, made now on this thread when no worker made it, or waited for while the worker runs;
// true when the library is loaded. Every reader of the list and of the library calls it first.
bool scanner_sources_listed();
// Shutdown: waits for a running listing, forgets the devices and unloads the library.
void twain_done();
// Scans from source index (1-based) into a new image window after the scan dialog (its mode and
// resolution set on the device); Cancel or Esc there, or Esc during the transfer, cancels.
void twain_acquire(int32_t index);
// The count and names of the listed devices (waiting for the list as scanner_sources_listed does).
int32_t scanner_source_count();
string255 scanner_source_name(int32_t source);
