// One scan read from an open scanner into pixels of the image layout: 8-bit grey (value,
// transparency) or 8-bit RGB (red, green, blue, transparency). Only GRAY at 1 bit (a set bit is
// black), GRAY at 8 bits and RGB at 8 bits are taken; anything else is refused with its reason.
// A scan of unknown length (a hand scanner) is read to its end. GUI thread.
#pragma once
#include <sane/sane.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t scan_size_limit = 16000;

struct tscanresult {
  int32_t width = 0;
  int32_t height = 0;
  int32_t color_model = 0;  // color_model_gray or color_model_rgb
  std::vector<uint8_t> pixels;  // height rows of width pixels, 2 or 4 bytes each
  std::string error;            // the message when the scan was refused or failed; empty when not
  bool cancelled = false;       // Esc during the transfer: nothing to show
};

// Bytes one row of the layout needs before any padding; 0 for a layout that is not taken.
int32_t scan_row_bytes(const SANE_Parameters& p);
// The refusal of a layout (the translated message), empty when it is taken.
std::string scan_layout_error(const SANE_Parameters& p);
// Starts the scan on the open device and reads it whole. row_done (may be nil) is told each row
// (done, total; total is 0 while the length is unknown) and answers true to cancel.
tscanresult scan_read_frame(SANE_Handle device, bool (*row_done)(int32_t done, int32_t total));
