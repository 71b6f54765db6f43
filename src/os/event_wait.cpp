// The pump's tick thread and its blocking wait (see event_wait.h).
#include "os/event_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "os/ready_report.h"

namespace {

// Created once, never closed: other threads may still wake the pump while the program ends.
int wake_descriptor() {
  static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return fd;
}

void drain_wake_descriptor() {
  uint64_t count = 0;
  while (read(wake_descriptor(), &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
  }
}

std::atomic<int32_t> waiting_ticks{0};
int64_t pump_sleeps = 0;  // GUI thread

// The thread's state lives on the heap and is never freed, so a thread still running when the
// program ends touches nothing that static destruction took away.
struct ttickthread {
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  uint32_t interval_ms = 250;
  std::thread thread;
};
ttickthread* tick_thread = nullptr;

void run_ticks(ttickthread* t) {
  std::unique_lock<std::mutex> hold(t->lock);
  auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(t->interval_ms);
  while (!t->stop) {
    if (t->wake.wait_until(hold, next) == std::cv_status::timeout) {
      waiting_ticks.fetch_add(1);
      wake_event_pump();
      next += std::chrono::milliseconds(t->interval_ms);
      // After a long stall (a suspended machine) the ticks do not come in a burst.
      const auto now = std::chrono::steady_clock::now();
      if (next < now) next = now + std::chrono::milliseconds(t->interval_ms);
    }
  }
}

// SDL's X11 display when the video runs on X11; nil otherwise.
Display* sdl_display() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// SDL makes key repeats itself while it is pumped; with a key held the wait must stay short.
bool key_held() {
  int count = 0;
  const Uint8* keys = SDL_GetKeyState(&count);
  if (!keys) return false;
  for (int k = 0; k < count; ++k) {
    if (k >= SDLK_NUMLOCK && k <= SDLK_COMPOSE) continue;  // modifiers do not repeat
    if (keys[k]) return true;
  }
  return false;
}

constexpr int unannounced_events_ms = 10;  // SDL's own rhythm where events come unannounced
constexpr int key_repeat_check_ms = 10;

// Sleeps until the window system has something, the pump is woken, or a key held needs its repeat.
void block_until_input() {
  pollfd fds[2];
  int count = 0;
  fds[count++] = {wake_descriptor(), POLLIN, 0};
  int timeout = unannounced_events_ms;
  Display* display = sdl_display();
  if (display) {
    if (XEventsQueued(display, QueuedAlready) > 0) return;  // read already, not yet taken
    fds[count++] = {ConnectionNumber(display), POLLIN, 0};
    timeout = key_held() ? key_repeat_check_ms : -1;
  }
  report_ready();
  if (display && XEventsQueued(display, QueuedAlready) > 0) return;  // the report's question brought them
  ++pump_sleeps;
  poll(fds, count, timeout);
  drain_wake_descriptor();
}

}  // namespace

int64_t pump_sleep_count() { return pump_sleeps; }

bool start_tick_thread(uint32_t interval_ms) {
  if (tick_thread) return true;
  auto* t = new ttickthread;
  t->interval_ms = interval_ms;
  try {
    t->thread = std::thread(run_ticks, t);
  } catch (...) {
    delete t;
    return false;
  }
  tick_thread = t;
  return true;
}

void stop_tick_thread() {
  if (!tick_thread) return;
  {
    std::lock_guard<std::mutex> hold(tick_thread->lock);
    tick_thread->stop = true;
  }
  tick_thread->wake.notify_all();
  tick_thread->thread.join();
  delete tick_thread;
  tick_thread = nullptr;
  waiting_ticks.store(0);
}

bool tick_thread_running() { return tick_thread != nullptr; }

int32_t take_waiting_ticks() { return waiting_ticks.exchange(0); }

void wake_event_pump() {
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(wake_descriptor(), &one, sizeof one);
}

bool wait_for_event(SDL_Event& ev, void (*deliver)(int32_t ticks)) {
  for (;;) {
    if (deliver) deliver(take_waiting_ticks());
    SDL_PumpEvents();
    const int got = SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_ALLEVENTS);
    if (got < 0) return false;
    if (got == 1) return true;
    block_until_input();
  }
}
