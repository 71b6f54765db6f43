// Waiting in tests for a condition that another thread or process brings about: the one helper
// that looks again and again, with the one timeout, so that no test pauses for a fixed time or
// tries its input again.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

// How long a test waits for the sign of a program, thread or display before it fails: generous,
// since a loaded machine may need seconds, and spent only on a fault.
constexpr int program_wait_ms = 60000;

// Looks every few milliseconds until done() holds (true) or timeout_ms have passed (false).
inline bool wait_until(const std::function<bool()>& done, int timeout_ms = program_wait_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
