// The clipboard picture's PNG made on a worker thread (see clipboard_png_job.h).
#include "os/clipboard_png_job.h"

#include <pthread.h>

#include <cstdlib>

#include "os/background_job.h"
#include "os/clipboard_image.h"
#include "os/event_wait.h"
#include "os/hooks.h"

std::string (*clipboard_png_encoder)(const std::string& rgba, int32_t width, int32_t height,
                                     const std::atomic<bool>* cancel) = nullptr;

namespace {

// The running job. The worker reads the first four fields and writes file, then ended; the GUI
// thread reads file only after it joined the worker.
struct tpngjob {
  const std::string* rgba = nullptr;
  int32_t width = 0, height = 0;
  std::atomic<bool> cancel{false};
  std::string file;
  std::atomic<bool> ended{false};
  pthread_t thread{};
  bool exists = false;  // GUI thread: started and not yet joined
};
tpngjob png_job;

void* png_job_run(void*) {
  png_job.file = call_hook_else(rgba_to_png, clipboard_png_encoder, *png_job.rgba, png_job.width, png_job.height,
                                &png_job.cancel);
  png_job.ended.store(true, std::memory_order_release);
  wake_event_pump();
  return nullptr;
}

void png_job_join() {
  pthread_join(png_job.thread, nullptr);
  png_job.exists = false;
  png_job.rgba = nullptr;
}

// A job still running when the program ends would read pixels that static destruction frees.
void png_job_at_exit() { png_job_stop(); }

}  // namespace

bool png_job_start(const std::string& rgba, int32_t width, int32_t height) {
  if (png_job.exists) return false;
  static const bool exit_registered = std::atexit(png_job_at_exit) == 0;
  (void)exit_registered;
  png_job.rgba = &rgba;
  png_job.width = width;
  png_job.height = height;
  png_job.cancel.store(false);
  png_job.ended.store(false);
  png_job.file.clear();
  png_job.exists = start_joinable_thread(png_job.thread, "gavro-clip-png", png_job_run, nullptr);
  if (!png_job.exists) png_job.rgba = nullptr;
  return png_job.exists;
}

bool png_job_exists() { return png_job.exists; }

bool png_job_ended() { return png_job.exists && png_job.ended.load(std::memory_order_acquire); }

std::string png_job_take() {
  if (!png_job.exists) return {};
  png_job_join();
  return std::move(png_job.file);
}

void png_job_stop() {
  if (!png_job.exists) return;
  png_job.cancel.store(true);
  png_job_join();
  png_job.file = std::string();
}
