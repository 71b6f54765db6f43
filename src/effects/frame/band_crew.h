// Helper threads for the effects' banded rows, kept between runs: starting seven threads for every
// pass (their stacks mapped, cloned and unmapped again) cost about as much as a small effect's
// whole work on eight threads. A crew takes free helpers from the kept ones, starting more while
// fewer than it asks for exist; helpers another crew holds at the same time are not waited for,
// so a crew may get fewer than it asked for (also when a thread cannot be started).
#pragma once
#include <cstdint>

// Helpers a crew may hold at most.
constexpr int32_t band_crew_most = 15;

class tbandcrew {
 public:
  explicit tbandcrew(int32_t wanted);
  ~tbandcrew();
  tbandcrew(const tbandcrew&) = delete;
  tbandcrew& operator=(const tbandcrew&) = delete;
  // Helpers held (0 .. wanted).
  int32_t helpers() const { return count_; }
  // body(argument, k) on helper k (1 .. helpers()) and body(argument, 0) on the calling thread;
  // returns once every call returned.
  void run(void (*body)(void* argument, int32_t index), void* argument);

 private:
  int32_t count_ = 0;
  int32_t held_[band_crew_most] = {};
};
