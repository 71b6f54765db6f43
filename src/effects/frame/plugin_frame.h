// The frame every built-in effect plug-in shares: its item table, the slot table through which the
// host hands each sub-function its own host record, the done flags that the poll reports, the
// main procedure's dispatch of the host's commands, the About texts and the plug-in's random
// source. A plug-in describes its effects in a table of teffectdef; the table frame
// (effect_table.h) makes its tpluginframe and the registration, main and poll procedures that
// forward to the frame_* routines with it.
//
// Threads: the host's GUI thread calls the registration, main and poll procedures; a worker runs
// on a thread of its own or inside the start call. They share only the done flags (atomic) and
// the host record's shared fields; a worker reaches the host only through the record in its own
// slot, so two effects of one plug-in run at once on two images, each with its own record.
#pragma once
#include <atomic>
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

// One effect of a plug-in. Procedures other than the worker may be nil.
struct teffectdef {
  const char* name;      // display name (through the string table)
  const char* category;  // the Effects menu group
  uint32_t flags;        // the effect flags the host reads
  tplugin_workerproc worker;
  void (*options)(tpluginapi* api) = nullptr;  // builds the options items; nil: the effect has none
  void (*prepare)(tpluginapi* api) = nullptr;  // the prepare command's extra step on the GUI thread
  // Called on the GUI thread by the poll that first finds the worker done after a start.
  void (*finished)(int32_t subfunction) = nullptr;
};

constexpr int32_t max_frame_items = 16;

struct tpluginframe {
  const char* library_line;  // the fifth About text
  int32_t count;             // effects 1..count
  const teffectdef* effects;
  tplugin_mainproc main;     // the plug-in's own procedures, written into its items
  tplugin_pollproc poll;
  tpluginitem items[max_frame_items];
  tpluginapi* slots[max_frame_items + 1];  // slot n: the record of sub-function n's current call
  std::atomic<int32_t> done[max_frame_items + 1];
  std::atomic<int32_t> started[max_frame_items + 1];  // -1 from a start until its finished step ran
  std::atomic<uint32_t> random_state;
};

// Fills the item table (the same table however often it is called).
void frame_init(tpluginframe& frame);
// frame_init, then the count and the first item.
void frame_register(tpluginframe& frame, int32_t* count, tpluginitem** items);
// The main procedure: the SDK's check of the record, then options, prepare, start or About.
void frame_main(tpluginframe& frame, int32_t command, int32_t subfunction);
// done := -1 when sub-function n's worker has finished since its last start, else 0; never waits.
void frame_poll(tpluginframe& frame, int32_t* done, int32_t subfunction);

// The record in slot n; nil for a number the plug-in does not have.
tpluginapi* frame_api(tpluginframe& frame, int32_t subfunction);
// The worker's last step: its done flag set, after everything else it did.
void frame_done(tpluginframe& frame, int32_t subfunction);

// The plug-in's random source: 0..n - 1 (0 for n below 1), from one 32-bit state per plug-in that
// the first draw seeds and every draw advances.
uint32_t frame_random(tpluginframe& frame, uint32_t n);

// A run of draws taken from the plug-in's source at once, for rows drawn on several threads: each
// thread jumps to where one draw after another would stand at its first row and draws from there,
// so the numbers and the state left behind are those of the draws made one at a time.
constexpr uint32_t frame_random_multiplier = 1664525u, frame_random_increment = 1013904223u;
// What a draw from state (the state after it) gives: 0..n - 1.
inline uint32_t frame_random_pick(uint32_t state, uint32_t n) { return uint32_t((uint64_t(state >> 16) * n) >> 16); }
// The state count draws after state (in O(log count)).
uint32_t frame_random_jump(uint32_t state, uint64_t count);
// The draws from state until the state is target (0 .. 2^32 - 1; the generator visits every state).
uint32_t frame_random_distance(uint32_t state, uint32_t target);
// Takes count draws at once: start is the state the first of them steps from (seeded as a first
// draw is), and the plug-in's state moves past all of them. False, and nothing taken, when the state
// would come to 0 between two of them, where a draw made then would seed the source again.
bool frame_random_take(tpluginframe& frame, uint64_t count, uint32_t& start);
// One thread's draws from a state a jump gave.
struct tframedraws {
  uint32_t state;
  uint32_t next(uint32_t n) {
    state = state * frame_random_multiplier + frame_random_increment;
    return frame_random_pick(state, n);
  }
};
// The seed of a plug-in's first draw (0..2147483646). Nil: from the clock-seeded generator. Filled
// by tests only, which need a known sequence.
extern uint32_t (*plugin_random_seed_hook)();

// The record's preview scale, at least 1 (a reduced copy of a layer under 110 pixels gives 0).
int32_t frame_preview_scale(const tpluginapi* api);

// The first value of options item index (from 0), or fallback when there is no such item.
intptr_t frame_option(const tpluginapi* api, int32_t index, intptr_t fallback);
