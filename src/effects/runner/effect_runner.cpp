// One call of an effect: the set-up call and a run with its undo step, job and worker (see
// effect_runner.h). The supervision of the jobs is in effect_jobs.cpp.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/effect_preview_area.h"
#include "effects/runner/effect_runner.h"
#include "effects/runner/effect_runner_internal.h"
#include "image/documents/image_setup.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "os/clock.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/library.h"
#include "os/rounding.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_call.h"
#include "render/canvas/undo_history.h"

teffectruntime effect_runtime[max_plugin_effects + 1];
tjobstate job_state[image_slot_count + 1];
int32_t starting_effect = 0;

namespace {

constexpr uint32_t runner_pause_ms = 20;

// The record whose progress the calling thread stores: set by the worker's trampoline on its
// thread, and around main calls on the GUI thread.
thread_local tpluginapi* progress_record = nullptr;

void worker_trampoline(intptr_t argument) {
  const tworkerstart start = *reinterpret_cast<const tworkerstart*>(argument);
  progress_record = start.record;
  if (start.worker) start.worker(start.argument);
  progress_record = nullptr;
  post_wake_event();
}

// Shows the text after "#" once and empties it.
void show_error_text(tpluginapi& api) {
  if (!api.error_text.empty()) message("#" + api.error_text.str());
  api.error_text.clear();
}

bool cancel_key_pressed() {
  bool escape = false;
  while (key_pending())
    if (read_key() == SDLK_ESCAPE) escape = true;
  return escape;
}

// Step 14 of a threaded run: waits for the first frame's worker, pumping events, re-rendering the
// rows it reports and drawing its progress; Esc asks it to stop. True when the user cancelled.
bool wait_for_worker(int32_t effect, const tpluginitem& item) {
  tplugineffect& e = *plugin_effects[effect];
  bool cancelled = false;
  progress_begin(e.name.view());
  for (int32_t done = 0;;) {
    processmessages();
    if (cancel_key_pressed() && !cancelled) {
      plugin_store(e.host.cancel, -1);
      cancelled = true;
    }
    // A worker whose ok flag dropped may still be writing: it is asked to stop like Esc would.
    if (plugin_load(e.host.ok) == 0) plugin_store(e.host.cancel, -1);
    done = 0;
    if (item.poll) item.poll(&done, e.subfunction);
    else done = -1;
    if (done) break;
    render_reported_rows(effect_image);
    progress_step(plugin_load(e.host.progress_position), plugin_load(e.host.progress_total));
    delay_ms(runner_pause_ms);
  }
  progress_end();
  return cancelled;
}

// The image's current layer within 1..layer count.
int32_t clamp_layer(const timagerecord& image, int32_t layer) {
  return std::clamp(layer, 1, std::max(image.layer_count, 1));
}

// Steps 4 to 7: the layer worked on and the run's undo steps. False (the entry idle again) when a
// step cannot be recorded.
bool begin_run(tplugineffect& e, timagerecord& image, bool synchronous) {
  tpluginapi& api = e.host;
  plugin_store(e.running, -1);
  const bool frames = e.apply_to_frames && !synchronous;
  if (frames) {
    if (e.first_frame > e.last_frame) std::swap(e.first_frame, e.last_frame);
    e.first_frame = clamp_layer(image, e.first_frame);
    e.last_frame = clamp_layer(image, e.last_frame);
    init_ipercent(tr("Processing frames..."), nullptr, false);
    image.current_layer = e.first_frame;
  } else {
    image.current_layer = clamp_layer(image, api.layer);
  }
  // The worker works on the layer that is current now (each frame of a run over frames in turn).
  api.layer = image.current_layer;
  bool recorded = true;
  if (!synchronous) {
    if (effect_ignore_selection) {
      api.x1 = api.y1 = 0;
      api.x2 = image.width - 1;
      api.y2 = image.height - 1;
    }
    // An animation effect writes frames besides the current one (and Reconstruct background adds a
    // layer), so its one step keeps the whole image.
    recorded = (e.flags & ef_animation)
                   ? undo_add(effect_image, 0, undo_kind_whole_image, lower_case(e.name.view()).view())
                   : undo_add_rect(effect_image, image.current_layer, undo_kind_pixels, api.x1, api.y1, api.x2,
                                   api.y2, lower_case(e.name.view()).view());
  }
  // The explorer takes its thumbnail back with this step.
  if (recorded && quiet_effect_mode)
    recorded = undo_add_rect(effect_image, image.current_layer, undo_kind_pixels, api.x1, api.y1, api.x2,
                             api.y2, "");
  if (recorded) return true;
  if (frames) close_ipercent();
  plugin_store(e.running, 0);
  return false;
}

// Steps 9 to 12: the job, and the image's channel, selection flag and row writer for the run.
void register_job(int32_t effect, tplugineffect& e, const tpluginitem& item, timagerecord& image) {
  teffectjobrecord& job = effect_jobs[effect_image];
  job.poll = item.poll;
  job.effect = effect;
  job.next_row = -1;
  job.saved_edit_target = image.edit_target;
  job.saved_active_channel = image.active_channel;
  job.saved_has_selection = image.has_selection;
  job.stop_request = 0;
  job.active = -1;
  job_state[effect_image] = tjobstate{};
  effects_pending = -1;

  tpluginapi& api = e.host;
  plugin_store(api.progress_position, 0);
  plugin_store(api.progress_total, 100);
  image.active_channel = std::clamp(effect_channel, 1, 4) - 1;
  if (effect_ignore_selection) image.has_selection = 0;
  if (effect_opacity < 100) {
    effect_put_transparency[effect_image] = percent_to_transparency(effect_opacity);
    api.layer_put_row = layer_put_row_opacity;
  } else {
    api.layer_put_row = layer_put_row;
  }
  // A preview before this run may have left its clipped writers in the record.
  api.layer_put_pixel = host_callbacks.layer_put_pixel;
  api.mask_put_row = host_callbacks.mask_put_row;
  api.selection_put_row = host_callbacks.selection_put_row;
  install_preview_writers(api);
}

}  // namespace

void effect_progress_store(int32_t done, int32_t total) {
  tpluginapi* record = progress_record;
  if (!record) return;
  plugin_store(record->progress_position, done);
  plugin_store(record->progress_total, total);
}

const tpluginitem* effect_item(tplugineffect& effect) {
  if (!effect.registration) return nullptr;
  int32_t count = 0;
  tpluginitem* items = nullptr;
  effect.registration(&count, &items);
  if (!items || effect.subfunction < 1 || effect.subfunction > count) return nullptr;
  const tpluginitem& item = items[effect.subfunction - 1];
  if (!item.main || !plugin_set_cell(item, &effect.host)) return nullptr;
  return &item;
}

uintptr_t effect_worker_thread(tplugin_workerproc worker, intptr_t argument) {
  tplugineffect* e = effect_entry(starting_effect);
  if (!e) return run_worker(worker, argument);
  teffectruntime& runtime = effect_runtime[starting_effect];
  // A worker started earlier by this run has ended (its job reported done before this start).
  join_worker_thread(runtime.worker_thread);
  runtime.start = tworkerstart{worker, argument, &e->host};
  const uintptr_t handle = run_worker_thread(worker_trampoline, reinterpret_cast<intptr_t>(&runtime.start));
  take_worker_thread();
  runtime.worker_thread = handle;
  return handle;
}

void call_effect_main(const tpluginitem& item, tpluginapi& record, int32_t code, int32_t subfunction) {
  tpluginapi* const outer = progress_record;
  progress_record = &record;
  item.main(code, subfunction);
  progress_record = outer;
}

bool runeffect_dll(int32_t effect) {
  tplugineffect* entry = effect_entry(effect);
  if (!entry) return false;
  tplugineffect& e = *entry;
  tpluginapi& api = e.host;
  timagerecord* image = image_record(effect_image);
  const bool setup = api.operation == pcmd_options;
  // One cell and one done state per plug-in item: a running entry is never started again, and an
  // image takes one job at a time.
  if (!setup && (!image || effect_jobs[effect_image].active || plugin_load(e.running) != 0)) return false;
  if (setup && plugin_load(e.running) != 0) return false;
  if (image && !effect_jobs[effect_image].active) effect_jobs[effect_image].poll = nullptr;

  const tpluginitem* item = effect_item(e);
  if (!item) {
    message(tr("Cannot access plugin data variable."));
    return false;
  }
  api.progress = effect_progress_store;
  if (setup) {
    call_effect_main(*item, api, pcmd_options, e.subfunction);
    if (plugin_load(api.ok) == 0 && !quiet_effect_mode) show_error_text(api);
    api.error_text.clear();
    return false;
  }

  const bool synchronous = api.synchronous != 0;
  if (!begin_run(e, *image, synchronous)) return false;
  call_effect_main(*item, api, pcmd_prepare, e.subfunction);
  if (plugin_load(api.ok) == 0) {
    show_error_text(api);
    if (e.apply_to_frames && !synchronous) close_ipercent();
    plugin_store(e.running, 0);
    return false;
  }
  register_job(effect, e, *item, *image);

  if (synchronous) {
    api.run_worker = run_worker;
    call_effect_main(*item, api, pcmd_start, e.subfunction);
    return true;
  }
  api.run_worker = effect_worker_thread;
  starting_effect = effect;
  call_effect_main(*item, api, pcmd_start, e.subfunction);
  starting_effect = 0;
  const int32_t image_number = effect_image;
  if (wait_for_worker(effect, *item)) {
    // The run is taken back whole, while the image still has the run's channel and selection flag
    // (so the step puts back everything the run could write); then the job ends without a further
    // frame.
    job_state[image_number].cancelled = -1;
    join_worker_thread(effect_runtime[effect].worker_thread);
    image_undo(image_number);
    finish_job(image_number);
  }
  return true;
}

void freeplugin(int32_t effect) {
  tplugineffect* e = effect_entry(effect);
  if (!e || !e->library) return;
  for (int32_t i = 1; i <= plugin_effect_count; ++i) {
    const tplugineffect* other = plugin_effects[i];
    if (i != effect && other && plugin_load(other->running) != 0 && other->category == e->category) return;
  }
  free_library(e->library);
}

void apply_animated_rows(tplugineffect& effect, bool overflow) {
  tpluginapi& api = effect.host;
  const int32_t rows = std::clamp(effect.animated_row_count, 0, 32);
  for (int32_t r = 0; r < rows; ++r) {
    const tanimatedrow& row = effect.animated_rows[r];
    if (row.item < 1 || row.item > api.option_count || !api.options) continue;
    toptionitem& item = api.options[row.item - 1];
    if (!item.values || item.value_count < 3) continue;
    int64_t v = item.values[0];
    const int64_t amount = row.amount;
    switch (row.operation) {
      case 2: v += amount; break;
      case 3: v -= amount; break;
      case 4: v *= amount; break;
      case 5:
        if (amount != 0) v /= amount;
        break;
      default: break;
    }
    const int64_t m = item.values[1], M = item.values[2];
    if (!overflow) {
      v = std::clamp(v, std::min(m, M), std::max(m, M));
    } else if (v < m) {
      v = M - (m - v);
    } else if (v > M) {
      v = v - M + m;
    }
    item.values[0] = static_cast<intptr_t>(v);
  }
}
