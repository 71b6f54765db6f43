// The repeat list (see repeat_list.h).
#include "effects/runner/repeat_list.h"

#include "os/memory.h"

trepeatactionrecord* repeat_actions[max_repeat_actions + 1] = {};
int32_t repeat_action_count = 0;

void add_repeat_action(void (*procedure)(int32_t parameter), int32_t parameter, std::string_view name) {
  trepeatactionrecord* entry = nullptr;
  if (repeat_action_count < max_repeat_actions) {
    mem_alloc(entry, sizeof(trepeatactionrecord));
    if (!entry) return;
    repeat_actions[++repeat_action_count] = entry;
  } else {
    // The oldest entry's record takes the new one at the end, so no two places share a record.
    entry = repeat_actions[1];
    for (int32_t i = 1; i < max_repeat_actions; ++i) repeat_actions[i] = repeat_actions[i + 1];
    repeat_actions[max_repeat_actions] = entry;
  }
  *entry = trepeatactionrecord{};
  entry->procedure = procedure;
  entry->parameter = parameter;
  entry->name = name;
}

bool repeat_newest(string31& name) {
  if (repeat_action_count < 1) return false;
  name = repeat_actions[repeat_action_count]->name;
  return true;
}

void repeat_run_newest() {
  if (repeat_action_count < 1) return;
  const trepeatactionrecord& entry = *repeat_actions[repeat_action_count];
  if (entry.procedure) entry.procedure(entry.parameter);
}
