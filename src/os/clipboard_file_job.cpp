// The clipboard picture's files made on worker threads (see clipboard_file_job.h).
#include "os/clipboard_file_job.h"

#include <pthread.h>

#include <cstdlib>

#include "os/background_job.h"
#include "os/clipboard_image.h"
#include "os/event_wait.h"
#include "os/hooks.h"

std::string (*clipboard_file_encoder)(tclipfile kind, const std::string& rgba, int32_t width, int32_t height,
                                      const std::atomic<bool>* cancel) = nullptr;

namespace {

// Each kind's own encoder and the name of its worker thread.
struct tclipfilekind {
  std::string (*encode)(const std::string& rgba, int32_t width, int32_t height, const std::atomic<bool>* cancel);
  const char* thread_name;
};
constexpr tclipfilekind file_kinds[clip_file_kinds] = {
    {rgba_to_png, "gavro-clip-png"},
    {rgba_to_bmp, "gavro-clip-bmp"},
};

// A running job. The worker reads the first five fields and writes file, then ended; the GUI
// thread reads file only after it joined the worker.
struct tfilejob {
  tclipfile kind = clip_file_png;
  const std::string* rgba = nullptr;
  int32_t width = 0, height = 0;
  std::atomic<bool> cancel{false};
  std::string file;
  std::atomic<bool> ended{false};
  pthread_t thread{};
  bool exists = false;  // GUI thread: started and not yet joined
};
tfilejob file_jobs[clip_file_kinds];

std::string kind_encoder(tclipfile kind, const std::string& rgba, int32_t width, int32_t height,
                         const std::atomic<bool>* cancel) {
  return file_kinds[kind].encode(rgba, width, height, cancel);
}

std::string encode_file(tclipfile kind, const std::string& rgba, int32_t width, int32_t height,
                        const std::atomic<bool>* cancel) {
  return call_hook_else(kind_encoder, clipboard_file_encoder, kind, rgba, width, height, cancel);
}

void* file_job_run(void* argument) {
  tfilejob& job = *static_cast<tfilejob*>(argument);
  job.file = encode_file(job.kind, *job.rgba, job.width, job.height, &job.cancel);
  job.ended.store(true, std::memory_order_release);
  wake_event_pump();
  return nullptr;
}

void file_job_join(tfilejob& job) {
  pthread_join(job.thread, nullptr);
  job.exists = false;
  job.rgba = nullptr;
}

// A job still running when the program ends would read pixels that static destruction frees.
void file_jobs_at_exit() {
  for (int32_t k = 0; k < clip_file_kinds; ++k) file_job_stop(tclipfile(k));
}

}  // namespace

bool file_job_start(tclipfile kind, const std::string& rgba, int32_t width, int32_t height) {
  tfilejob& job = file_jobs[kind];
  if (job.exists) return false;
  static const bool exit_registered = std::atexit(file_jobs_at_exit) == 0;
  (void)exit_registered;
  job.kind = kind;
  job.rgba = &rgba;
  job.width = width;
  job.height = height;
  job.cancel.store(false);
  job.ended.store(false);
  job.file.clear();
  job.exists = start_joinable_thread(job.thread, file_kinds[kind].thread_name, file_job_run, &job);
  if (!job.exists) job.rgba = nullptr;
  return job.exists;
}

bool file_job_exists(tclipfile kind) { return file_jobs[kind].exists; }

bool file_job_ended(tclipfile kind) {
  const tfilejob& job = file_jobs[kind];
  return job.exists && job.ended.load(std::memory_order_acquire);
}

std::string file_job_take(tclipfile kind) {
  tfilejob& job = file_jobs[kind];
  if (!job.exists) return {};
  file_job_join(job);
  return std::move(job.file);
}

void file_job_stop(tclipfile kind) {
  tfilejob& job = file_jobs[kind];
  if (!job.exists) return;
  job.cancel.store(true);
  file_job_join(job);
  job.file = std::string();
}

std::string clipboard_file_now(tclipfile kind, const std::string& rgba, int32_t width, int32_t height) {
  return encode_file(kind, rgba, width, height, nullptr);
}
