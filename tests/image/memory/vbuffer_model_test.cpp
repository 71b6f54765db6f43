// The tiled memory against a model of it: random sequences of the store's public calls on a few
// buffers of random widths, heights, pixel sizes and total sizes under a small memory limit, each
// buffer checked after every step against a plain copy of its bytes (vbuffer_model.h says what the
// sequences do). A failing sequence is shrunk (delta debugging over its operations, each try
// replayed from a fresh store) and printed with its seed. In the suite a few seeds run briefly on
// one thread, one on several threads with buffers of their own, and one sequence makes enough new
// blocks to pass the store's cap on the blocks it keeps.
//
// By hand, for minutes (each of the three tests runs seed after seed for the time given):
//   GAVRO_STORE_MODEL_SEED=N            the first seed, the next ones counting up; alone: seed N once
//   GAVRO_STORE_MODEL_SECONDS=T         seconds each test runs seeds for
//   GAVRO_STORE_MODEL_OPS=K             operations per seed (and per thread; 300 unless given)
//   GAVRO_STORE_MODEL_SHRINK_SECONDS=S  time given to shrinking a failing sequence (60 unless given)
// e.g. GAVRO_STORE_MODEL_SEED=1000 GAVRO_STORE_MODEL_SECONDS=300 GAVRO_STORE_MODEL_OPS=2000
//      SDL_VIDEODRIVER=dummy build/tests/image_memory_tests --gtest_filter='StoreModel.*'
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "image/image_fixture.h"
#include "image/memory/vbuffer_model.h"

using namespace store_model;

namespace {

using model_clock = std::chrono::steady_clock;

double model_env(const char* name, double otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? std::atof(v) : otherwise;
}

struct tresult {
  bool ok = true;
  int64_t step = -1;  // the operation after which the store and the copy differed
  std::string message;
  int64_t new_blocks = 0;
};

// Runs the sequence from a fresh store with a limit of so many pages, checking every buffer after
// every step; at the end every buffer is freed and nothing may stay counted.
tresult model_run(const std::vector<top>& ops, int64_t limit_pages, std::vector<std::string>* log = nullptr) {
  vbuffer_done();
  vbuffer_last_handle = 0;  // the same handles on every replay
  if (!vbuffer_init()) return {false, 0, "the store did not start"};
  vbuffer_memory_limit = limit_pages * vbuffer_page_size;
  tresult r;
  {
    tmodel m(log);
    for (size_t i = 0; i < ops.size() && r.ok; ++i)
      if (!m.apply(ops[i]) || !m.check()) r = {false, int64_t(i), m.failure};
    r.new_blocks = m.new_blocks;
  }
  if (r.ok && (vbuffer_memory_used != 0 || vbuffer_swap_used() != 0))
    r = {false, int64_t(ops.size()) - 1, "every buffer freed, yet " + std::to_string(vbuffer_memory_used) +
                                             " bytes of memory and " + std::to_string(vbuffer_swap_used()) + " of swap counted"};
  return r;
}

// Delta debugging: drops parts of the sequence as long as what is left still fails, each try
// replayed from scratch, until no part can go or the time is up.
std::vector<top> model_shrink(std::vector<top> ops, int64_t limit_pages, int64_t& tries) {
  const auto deadline = model_clock::now() + std::chrono::duration<double>(model_env("GAVRO_STORE_MODEL_SHRINK_SECONDS", 60));
  size_t parts = 2;
  while (ops.size() >= 2 && model_clock::now() < deadline) {
    const size_t chunk = (ops.size() + parts - 1) / parts;
    bool smaller = false;
    for (size_t start = 0; start < ops.size() && model_clock::now() < deadline; start += chunk) {
      std::vector<top> rest(ops.begin(), ops.begin() + std::ptrdiff_t(start));
      rest.insert(rest.end(), ops.begin() + std::ptrdiff_t(std::min(start + chunk, ops.size())), ops.end());
      ++tries;
      const tresult r = model_run(rest, limit_pages);
      if (!r.ok) {
        rest.resize(size_t(r.step + 1));
        ops = rest;
        parts = std::max<size_t>(parts - 1, 2);
        smaller = true;
        break;
      }
    }
    if (!smaller) {
      if (parts >= ops.size()) break;
      parts = std::min(ops.size(), parts * 2);
    }
  }
  return ops;
}

// Shrinks a failing sequence and reports it, step by step, with its seed.
void model_report(const std::string& where, std::vector<top> ops, const tresult& first, int64_t limit_pages) {
  const size_t length = ops.size();
  ops.resize(size_t(first.step + 1));
  int64_t tries = 0;
  const std::vector<top> shrunk = model_shrink(ops, limit_pages, tries);
  std::vector<std::string> log;
  const tresult again = model_run(shrunk, limit_pages, &log);
  std::ostringstream text;
  text << "store model, " << where << ", limit " << limit_pages << " pages: step " << first.step + 1 << " of "
       << length << " failed: " << first.message << "\nshrunk to " << shrunk.size() << " operations (" << tries
       << " replays), failing with: " << again.message << "\n";
  for (size_t i = 0; i < log.size(); ++i) text << "  " << i + 1 << ". " << log[i] << "\n";
  std::printf("%s", text.str().c_str());
  ADD_FAILURE() << text.str();
}

// Seeds to run: the suite's own, or from GAVRO_STORE_MODEL_SEED on for GAVRO_STORE_MODEL_SECONDS.
// run(seed, ops per seed) gives the operations it ran, or -1 to stop at a failure.
template <class F>
void model_seeds(const char* name, std::vector<uint64_t> suite_seeds, F&& run) {
  const double seconds = model_env("GAVRO_STORE_MODEL_SECONDS", 0);
  const char* given = std::getenv("GAVRO_STORE_MODEL_SEED");
  const uint64_t first = given && *given ? std::strtoull(given, nullptr, 10) : 1;
  const int64_t per_seed = int64_t(model_env("GAVRO_STORE_MODEL_OPS", 300));
  if (given && *given && seconds <= 0) suite_seeds = {first};
  const auto start = model_clock::now();
  int64_t done = 0, seeds = 0;
  for (uint64_t seed = seconds > 0 ? first : 0;; ++seed) {
    const double spent = std::chrono::duration<double>(model_clock::now() - start).count();
    if (seconds > 0 ? spent >= seconds : seeds >= int64_t(suite_seeds.size())) break;
    const int64_t ran = run(seconds > 0 ? seed : suite_seeds[size_t(seeds)], per_seed);
    ++seeds;
    if (ran < 0) break;
    done += ran;
  }
  if (seconds > 0)
    std::printf("store model (%s): %lld seeds from %llu, %lld operations, %.0f s\n", name, (long long)seeds,
                (unsigned long long)first, (long long)done, std::chrono::duration<double>(model_clock::now() - start).count());
}

using StoreModel = StoreTest;

int64_t model_one_thread(uint64_t seed, int64_t count, const tweights& weights, int64_t* new_blocks = nullptr) {
  const std::vector<top> ops = generate(seed, count, weights);
  const int64_t limit_pages = 2 + int64_t(seed % 9);
  const tresult r = model_run(ops, limit_pages);
  if (new_blocks) *new_blocks = r.new_blocks;
  if (r.ok) return count;
  model_report("seed " + std::to_string(seed), ops, r, limit_pages);
  return -1;
}

}  // namespace

TEST_F(StoreModel, RandomSequencesKeepEveryBuffersBytes) {
  model_seeds("one thread", {1, 2, 3}, [](uint64_t seed, int64_t count) { return model_one_thread(seed, count, usual_weights()); });
}

TEST_F(StoreModel, NewBlocksPastTheStoresCapKeepEveryBuffersBytes) {
  tweights weights = usual_weights();
  weights[op_blocks] = 100;
  model_seeds("past the cap", {7}, [&](uint64_t seed, int64_t count) {
    int64_t made = 0;
    const int64_t ran = model_one_thread(seed, count, weights, &made);
    // The store keeps 4096 blocks; pages of the ones after them go to the swap file.
    if (ran >= 0 && count >= 300) {
      EXPECT_GT(made, 4096) << "seed " << seed;
    }
    return ran;
  });
}

TEST_F(StoreModel, ThreadsWithBuffersOfTheirOwnKeepEveryBuffersBytes) {
  constexpr int32_t threads = 4;
  model_seeds("four threads", {11}, [](uint64_t seed, int64_t count) -> int64_t {
    const int64_t limit_pages = 4 + int64_t(seed % 8);
    vbuffer_done();
    if (!vbuffer_init()) return ADD_FAILURE() << "the store did not start", -1;
    vbuffer_memory_limit = limit_pages * vbuffer_page_size;
    std::vector<std::vector<top>> ops(threads);
    std::vector<tresult> results(threads);
    std::vector<std::thread> running;
    for (int32_t t = 0; t < threads; ++t) {
      ops[size_t(t)] = generate(seed * 16 + uint64_t(t) + 1, count, usual_weights());
      running.emplace_back([&, t] {
        tmodel m;
        tresult& r = results[size_t(t)];
        for (size_t i = 0; i < ops[size_t(t)].size() && r.ok; ++i)
          if (!m.apply(ops[size_t(t)][i]) || !m.check()) r = {false, int64_t(i), m.failure};
      });
    }
    for (std::thread& t : running) t.join();
    bool ok = true;
    if (vbuffer_memory_used != 0 || vbuffer_swap_used() != 0) {
      ADD_FAILURE() << "seed " << seed << ": every buffer freed, yet " << vbuffer_memory_used << " bytes of memory and "
                    << vbuffer_swap_used() << " of swap counted";
      ok = false;
    }
    for (int32_t t = 0; t < threads; ++t) {
      const tresult& r = results[size_t(t)];
      if (r.ok) continue;
      ok = false;
      // Shrunk on one thread when it fails there too.
      const std::string where = "seed " + std::to_string(seed) + " thread " + std::to_string(t);
      const tresult alone = model_run(ops[size_t(t)], limit_pages);
      if (!alone.ok) {
        model_report(where + " (alone it fails too)", ops[size_t(t)], alone, limit_pages);
      } else {
        ADD_FAILURE() << "store model, " << where << ": step " << r.step + 1 << " failed among threads only: " << r.message;
      }
    }
    return ok ? count * threads : -1;
  });
}
