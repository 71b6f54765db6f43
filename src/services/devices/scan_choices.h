// The settings a scanner offers for one scan, read from its own SANE options: its scan modes (the
// string list of "mode") and its resolutions (the word list of "resolution", or the usual steps
// of its range), shown by the scan dialog and set with sane_control_option before sane_start.
// GUI thread.
#pragma once
#include <sane/sane.h>

#include <cstdint>
#include <string>
#include <vector>

// An option's entries are capped: a device's list is outside data and becomes a menu.
constexpr int32_t scan_choice_limit = 64;

struct tscanchoice {
  SANE_Int option = 0;           // the option's number; 0 when the device offers no settable one
  SANE_Value_Type type = SANE_TYPE_STRING;
  std::vector<std::string> captions;  // what the menu shows, one per entry
  std::vector<std::string> texts;     // string options: the values
  std::vector<SANE_Word> words;       // integer and fixed-point options: the values as stored
  int32_t chosen = 0;                 // 1-based entry; the device's current value when read
};

struct tscanchoices {
  tscanchoice mode;
  tscanchoice resolution;
};

// The device's modes and resolutions with their current values chosen.
tscanchoices scan_read_choices(SANE_Handle device);
// Sets the chosen mode, then the chosen resolution (a mode may change which resolutions apply:
// an option that became inactive is left). False when the device refuses a value.
bool scan_apply_choices(SANE_Handle device, const tscanchoices& choices);
