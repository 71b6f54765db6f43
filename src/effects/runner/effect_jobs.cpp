// The supervision of effect jobs: the idle task "ThreadEffects", the progressive re-render of the
// rows a worker reports, and the end of a job with the next frame of a run over frames (see
// effect_runner.h).
#include <algorithm>
#include <string>

#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/effect_runner.h"
#include "effects/runner/effect_runner_internal.h"
#include "gui/shell/status_bar.h"
#include "gui/windows/redraw.h"
#include "image/undo/undo_store.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/host/plugin_api.h"
#include "render/canvas/canvas_repaint.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// Step 6.2: the next frame of a run over frames, with its own undo step, prepare and start. False
// when there is none, or when it cannot be started (the job then ends).
bool start_next_frame(int32_t image, tplugineffect& e, int32_t effect) {
  timagerecord& r = image_table[image];
  tpluginapi& api = e.host;
  if (!e.apply_to_frames || api.synchronous || job_state[image].cancelled || job_state[image].failed) return false;
  if (r.current_layer >= e.last_frame || r.current_layer >= r.layer_count) return false;
  ++r.current_layer;
  api.layer = r.current_layer;
  apply_animated_rows(e, effect_overflow != 0);
  set_ipercent(r.current_layer - e.first_frame, e.last_frame - e.first_frame + 1);
  if (!undo_add_rect(image, r.current_layer, undo_kind_pixels, api.x1, api.y1, api.x2, api.y2,
                     lower_case(e.name.view()).view()))
    return false;
  const tpluginitem* item = effect_item(e);
  if (!item) return false;
  call_effect_main(*item, api, pcmd_prepare, e.subfunction);
  if (plugin_load(api.ok) == 0) {
    if (!api.error_text.empty()) message("#" + api.error_text.str());
    api.error_text.clear();
    return false;
  }
  teffectjobrecord& job = effect_jobs[image];
  job.poll = item->poll;
  job.next_row = -1;
  plugin_store(api.update_x1, -1);
  plugin_store(api.update_y1, -1);
  plugin_store(api.update_x2, -1);
  plugin_store(api.update_y2, -1);
  api.run_worker = effect_worker_thread;
  starting_effect = effect;
  call_effect_main(*item, api, pcmd_start, e.subfunction);
  starting_effect = 0;
  return true;
}

// Steps 6.3 to 6.6: the image as it was before the run, and the job ended.
void end_job(int32_t image, tplugineffect* e, int32_t effect) {
  timagerecord& r = image_table[image];
  teffectjobrecord& job = effect_jobs[image];
  const bool synchronous = !e || e->host.synchronous != 0;
  if (e && e->apply_to_frames && !synchronous) {
    r.current_layer = std::clamp(e->return_frame, 1, std::max(r.layer_count, 1));
    close_ipercent();
  }
  freeplugin(effect);
  r.edit_target = job.saved_edit_target;
  r.active_channel = job.saved_active_channel;
  r.has_selection = job.saved_has_selection;
  job.active = 0;
  job.poll = nullptr;
  if (e) plugin_store(e->running, 0);
  if (synchronous) return;
  draw_statusbar();
  invalidate_image(image);
  waitwhilerender(image);
  layers_changed = -1;
}

}  // namespace

void render_reported_rows(int32_t image) {
  teffectjobrecord& job = effect_jobs[image];
  const tplugineffect* e = effect_entry(job.effect);
  if (!e || !image_record(image)) return;
  const tpluginapi& api = e->host;
  const int32_t x1 = plugin_load(api.update_x1), y1 = plugin_load(api.update_y1);
  const int32_t x2 = plugin_load(api.update_x2), y2 = plugin_load(api.update_y2);
  if (x1 == y1 && y1 == x2 && x2 == y2) return;
  if (job.next_row == -1) job.next_row = y1;
  if (job.next_row > y2) return;
  invalidate_image_rect(image, x1, job.next_row, x2, y2, y2 - job.next_row + 1);
  if (render_band_valid) {
    render_full = 0;
    render_image(image);
    render_full = -1;
    rows_per_step = 256;
    image_repaint_rect(image, x1, job.next_row, x2, y2);
  }
  job.next_row = y2 + 1;
}

bool finish_job(int32_t image) {
  teffectjobrecord& job = effect_jobs[image];
  const int32_t effect = job.effect;
  tplugineffect* e = effect_entry(effect);
  if (e) {
    join_worker_thread(effect_runtime[effect].worker_thread);
    tpluginapi& api = e->host;
    // The worker has ended, so its text is complete; a failure ends the run after this frame.
    if (plugin_load(api.ok) == 0) {
      job_state[image].failed = -1;
      if (!api.error_text.empty()) {
        if (api.synchronous) message("#" + api.error_text.str());
        else message(format_ansi(tr("Thread error: %s"), api.error_text.view()));
      }
      api.error_text.clear();
    }
    if (const tpluginitem* item = effect_item(*e))
      if (item->finish) item->finish(e->subfunction);
    if (start_next_frame(image, *e, effect)) return true;
  }
  end_job(image, e, effect);
  return false;
}

void thread_effects() {
  effects_pending = 0;
  for (int32_t image = 1; image <= image_slot_count; ++image) {
    teffectjobrecord& job = effect_jobs[image];
    if (!job.active || !image_table[image].in_use) continue;
    effects_pending = -1;
    if (preview_effect != 0 && preview_effect != job.effect) continue;
    tplugineffect* e = effect_entry(job.effect);
    int32_t done = 0;
    if (e && job.poll) {
      job.poll(&done, e->subfunction);
    } else {
      message(tr("Missing reported thread."));
      done = -1;
    }
    if (!redraw_busy) render_reported_rows(image);
    if (e && job.stop_request) {
      if (e->apply_to_frames) image_table[image].current_layer = e->last_frame;
      job_state[image].cancelled = -1;
      plugin_store(e->host.cancel, -1);
    }
    // A worker whose ok flag dropped may still be writing: it is asked to stop, and the job ends
    // when it reports done.
    if (e && !e->host.synchronous && plugin_load(e->host.ok) == 0) {
      job_state[image].failed = -1;
      plugin_store(e->host.cancel, -1);
    }
    if (!done) continue;
    if (finish_job(image)) return;
  }
}
