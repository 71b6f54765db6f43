// The shared state of the effect runner and its dialog: which image the next effect call works on,
// the values of the dialog's Options tab that every run applies, the modes in which the explorer and
// "Repeat effect" call the runner, and the effect repeated last. Plus the deep copy of an effect's
// host record. The effect flags the host acts on are the plug-in interface's
// (plugins/sdk/plugin_records.h). GUI thread only.
#pragma once
#include <cstdint>

#include "plugins/host/plugin_tables.h"
#include "plugins/sdk/plugin_records.h"

// ---- The runner's globals ----

// The image the next effect call works on; every caller of runeffect sets it.
extern int32_t effect_image;
// 0, or the effect whose synchronous run a caller waits for: thread_effects then serves only the
// jobs of that effect.
extern int32_t preview_effect;

// The Options tab: channel 1 all, 2 red, 3 green, 4 blue; global opacity 1..100; the two flags
// -1 / 0. Reset to their defaults by every runeffect.
extern int32_t effect_channel;
extern int32_t effect_opacity;
extern int32_t effect_ignore_selection;
extern int32_t effect_overflow;
void reset_effect_options();

// -1 around the explorer's thumbnail runs: no dialog, no set-up messages, a synchronous run with an
// extra undo step.
extern int32_t quiet_effect_mode;
// -1 around "Repeat effect": no dialog, and the host record of the last applied run is used again.
extern int32_t repeat_effect_mode;

// The effect "Repeat effect" runs (0 none); one more than the category number of the effect last
// picked from the menu or the explorer; the effect whose window is open.
extern int32_t last_effect;
extern int32_t last_effect_category;
extern int32_t dialog_effect;
// The host record of the last run applied outside quiet mode, with its own copy of the options.
extern tpluginapi last_effect_host;
// The effect whose run last_effect_host is (0 none): repeat mode reuses it only for that effect.
extern int32_t last_effect_host_effect;

// The entry of effect n (1..plugin_effect_count), or nil.
tplugineffect* effect_entry(int32_t effect);
// Whether the effect's run or job is in progress (an unknown number counts as running).
bool effect_running(int32_t effect);

// Refills the entry's own host record as every run starts: the shared record refilled
// (reset_plugin_api) and copied, the entry's old options items freed, none in their place.
void refill_effect_record(tplugineffect& effect);

// Copies the record with its own copy of the options items and their lists (copy_option_array, so
// free_plugin_options frees it); destination's old items are freed first. Texts the items point to
// are the plug-in's and are shared.
void copy_host_record(const tpluginapi& source, tpluginapi& destination);
