// The program's parked threads: every job of a run is done once and the run returns only when all
// are; runs follow each other on the same threads, and a run asked for while the crew is busy (from
// another thread, or from inside one of its own jobs) still gets all its jobs done. Holds made at
// once share no member, and a held run's bodies all run at once, also beside another held run. The
// processors the threads are counted against are those the program may run on.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <set>
#include <thread>
#include <vector>

#include "render/compositor/render_crew.h"
#include "support/processors.h"

namespace {

// Runs count jobs and tells whether each ran exactly once by the time the call returned.
bool each_once(int32_t count, const std::function<void(int32_t)>& more = {}) {
  std::vector<std::atomic<int32_t>> runs(static_cast<size_t>(count));
  run_on_crew(count, [&](int32_t k) {
    if (more) more(k);
    runs[static_cast<size_t>(k)].fetch_add(1);
  });
  for (const auto& r : runs)
    if (r.load() != 1) return false;
  return true;
}

TEST(RenderCrew, EveryJobRunsOnceWhateverTheCountAndRunsFollowEachOther) {
  for (const int32_t count : {0, 1, 2, 3, 8, 16, 5, 16, 2})
    for (int32_t round = 0; round < 20; ++round) EXPECT_TRUE(each_once(count)) << count << " jobs, round " << round;
}

TEST(RenderCrew, RunsFromTwoThreadsAtOnceAndFromInsideAJobAllFinish) {
  std::atomic<int32_t> nested_ok{0};
  auto many = [&] {
    for (int32_t round = 0; round < 30; ++round)
      EXPECT_TRUE(each_once(6, [&](int32_t k) {
        if (k == 0 && each_once(3)) nested_ok.fetch_add(1);
      }));
  };
  std::thread other(many);
  many();
  other.join();
  EXPECT_EQ(nested_ok.load(), 60) << "every nested run did each of its jobs once";
}

// Two threads each hold members and run bodies that meet at a barrier of the hold's threads, so each
// body must run on a thread of its own at the same time as the others; they do it at once, side by
// side, while the other's members are held. Holds made together share no member, and a hold
// asking for none or for too many gets none or the most one may have.
TEST(RenderCrew, HoldsShareNoMemberAndRunTheirBodiesAtOnceBesideEachOther) {
  for (const int32_t wanted : {-1, 0}) EXPECT_EQ(tcrewhold(wanted).members, 0);
  EXPECT_EQ(tcrewhold(crew_hold_most + 5).members, crew_hold_most);
  std::barrier both_held(2);
  std::vector<int32_t> members[2];
  std::atomic<int32_t> bodies{0};
  auto side = [&](int32_t s) {
    const tcrewhold hold(5 + s);
    members[s].assign(hold.held, hold.held + hold.members);
    both_held.arrive_and_wait();
    EXPECT_EQ(hold.members, 5 + s);
    for (int32_t round = 0; round < 20; ++round) {
      std::barrier all(hold.members + 1);
      std::vector<std::atomic<int32_t>> runs(static_cast<size_t>(hold.members + 1));
      crew_run(hold, [&](int32_t k) {
        all.arrive_and_wait();
        runs[static_cast<size_t>(k)].fetch_add(1);
        bodies.fetch_add(1);
      });
      for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
    }
    both_held.arrive_and_wait();
  };
  std::thread other(side, 1);
  side(0);
  other.join();
  std::set<int32_t> all(members[0].begin(), members[0].end());
  all.insert(members[1].begin(), members[1].end());
  EXPECT_EQ(all.size(), members[0].size() + members[1].size()) << "a member held by both holds";
  EXPECT_EQ(bodies.load(), 20 * (6 + 7));
}

// Held to one processor, then to two, the count follows; given back its processors, it is their number.
TEST(RenderCrew, TheProcessorsCountedAreThoseTheProgramMayRunOn) {
  theldprocessors processors;
  ASSERT_TRUE(processors.read);
  EXPECT_EQ(crew_processors(), static_cast<int32_t>(processors.cpus.size()));
  for (const size_t n : {size_t{1}, size_t{2}}) {
    if (processors.cpus.size() < n) continue;
    ASSERT_TRUE(processors.hold(n));
    EXPECT_EQ(crew_processors(), static_cast<int32_t>(n));
  }
  ASSERT_TRUE(processors.restore());
  EXPECT_EQ(crew_processors(), static_cast<int32_t>(processors.cpus.size()));
}

}  // namespace
