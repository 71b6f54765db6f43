// Idle tasks: registration order, one call per pass, tasks added or removed while the
// tasks run, and removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/windows/idle_tasks.h"

namespace {

std::string trace;
void task_a() { trace += 'a'; }
void task_b() { trace += 'b'; }
void task_c() { trace += 'c'; }
void task_adds_c() {
  trace += 'A';
  add_idle_task(task_c, "c");
}
void task_removes_itself() {
  trace += 'S';
  remove_idle_task(task_removes_itself);
}
void task_removes_b() {
  trace += 'R';
  remove_idle_task(task_b);
}
int nested_runs = 0;
void task_runs_a_loop() {
  trace += 'N';
  if (nested_runs++ == 0) {
    remove_idle_task(task_a);
    run_idle_tasks();  // a modal loop inside a task runs the tasks too
  }
}

}  // namespace

// Each test starts with no idle task, as a new program does, and leaves none behind.
class IdleTasks : public ::testing::Test {
 protected:
  void SetUp() override { forget_tasks(); }
  void TearDown() override { forget_tasks(); }
  static void forget_tasks() {
    idle_tasks.clear();
    idle_task_count = 0;
    trace.clear();
    nested_runs = 0;
  }
};

TEST_F(IdleTasks, NothingRegisteredDoesNothing) {
  run_idle_tasks();
  EXPECT_EQ(idle_task_count, 0);
}

TEST_F(IdleTasks, EveryTaskRunsOncePerPassInRegistrationOrder) {
  add_idle_task(task_b, "RenderImages");
  add_idle_task(task_a, "ThreadEffects");
  add_idle_task(nullptr, "nothing");  // ignored
  EXPECT_EQ(idle_task_count, 2);
  run_idle_tasks();
  EXPECT_EQ(trace, "ba");
  run_idle_tasks();
  EXPECT_EQ(trace, "baba");
}

TEST_F(IdleTasks, SameProcedureTwiceRunsTwice) {
  add_idle_task(task_a, "one");
  add_idle_task(task_a, "two");
  run_idle_tasks();
  EXPECT_EQ(trace, "aa");
}

TEST_F(IdleTasks, NameLongerThan255IsAccepted) {
  add_idle_task(task_a, std::string(400, 'n'));
  run_idle_tasks();
  EXPECT_EQ(trace, "a");
}

TEST_F(IdleTasks, TaskAddedDuringARunFirstRunsOnTheNext) {
  add_idle_task(task_adds_c, "adds");
  add_idle_task(task_a, "a");
  run_idle_tasks();
  EXPECT_EQ(trace, "Aa");
  trace.clear();
  run_idle_tasks();
  EXPECT_EQ(trace, "Aac");
}

TEST_F(IdleTasks, RemovedTasksStopRunning) {
  add_idle_task(task_a, "a");
  add_idle_task(task_b, "b");
  add_idle_task(task_a, "a again");
  EXPECT_TRUE(remove_idle_task(task_a));  // the earliest registration
  EXPECT_EQ(idle_task_count, 2);
  run_idle_tasks();
  EXPECT_EQ(trace, "ba");
  EXPECT_TRUE(remove_idle_task(task_a));
  EXPECT_FALSE(remove_idle_task(task_a));
  EXPECT_FALSE(remove_idle_task(task_c));
  EXPECT_FALSE(remove_idle_task(nullptr));
  trace.clear();
  run_idle_tasks();
  EXPECT_EQ(trace, "b");
}

TEST_F(IdleTasks, ATaskMayRemoveItselfOrOthersWhileRunning) {
  add_idle_task(task_a, "a");
  add_idle_task(task_removes_itself, "self");
  add_idle_task(task_removes_b, "removes b");
  add_idle_task(task_b, "b");
  add_idle_task(task_c, "c");
  run_idle_tasks();
  EXPECT_EQ(trace, "aSRc") << "b was removed before its turn; c still runs";
  EXPECT_EQ(idle_task_count, 3) << "the holes are swept after the run";
  trace.clear();
  run_idle_tasks();
  EXPECT_EQ(trace, "aRc");
}

TEST_F(IdleTasks, NestedRunsFromInsideATask) {
  add_idle_task(task_runs_a_loop, "loop");
  add_idle_task(task_a, "a");
  add_idle_task(task_b, "b");
  run_idle_tasks();
  // Outer: N (removes a, runs the tasks: N again, b), then the outer pass goes on: b.
  EXPECT_EQ(trace, "NNbb");
  EXPECT_EQ(idle_task_count, 2);
  trace.clear();
  run_idle_tasks();
  EXPECT_EQ(trace, "Nb");
}
