// The repeat list: the last operations that can be repeated on an image, newest last, for the Edit
// menu's "Repeat" item (the gamma and posterize adjustments add themselves each time they are
// applied). At most 32 entries; the 33rd drops the oldest. GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

constexpr int32_t max_repeat_actions = 32;

struct trepeatactionrecord {
  void (*procedure)(int32_t parameter);
  int32_t parameter;
  int32_t reserved1;  // 0
  string31 name;
  int32_t reserved2;  // 0
};

// Entries 1..repeat_action_count; each allocated once and kept for the whole run.
extern trepeatactionrecord* repeat_actions[max_repeat_actions + 1];
extern int32_t repeat_action_count;

// Appends an entry (the name cut to 31 characters), dropping the oldest when the list is full.
void add_repeat_action(void (*procedure)(int32_t parameter), int32_t parameter, std::string_view name);
// The newest entry's name; false when the list is empty.
bool repeat_newest(string31& name);
// Runs the newest entry's procedure with its parameter; nothing when the list is empty.
void repeat_run_newest();
