// The helpers through which every hook is called: an unset hook does nothing, gives the fallback
// value, or leaves the job to the caller's default routine, which gets the same arguments.
#include "os/hooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string heard;
void (*note_hook)(int, int) = nullptr;
int (*count_hook)(int) = nullptr;
void hook_routine(int a, int b) { heard += "hook " + std::to_string(a) + "," + std::to_string(b) + ";"; }
void default_routine(int a, int b) { heard += "default " + std::to_string(a) + "," + std::to_string(b) + ";"; }
int twice(int n) { return 2 * n; }

}  // namespace

TEST(Hooks, AnUnsetHookDoesNothingGivesTheFallbackOrLeavesTheJobToTheDefaultRoutine) {
  heard.clear();
  note_hook = nullptr;
  count_hook = nullptr;
  call_hook(note_hook, 1, 2);
  EXPECT_EQ(heard, "");
  call_hook_else(default_routine, note_hook, 3, 4);
  EXPECT_EQ(heard, "default 3,4;");
  EXPECT_EQ(call_hook_or(-7, count_hook, 5), -7);
}

TEST(Hooks, ASetHookRunsWithItsArgumentsAndTheDefaultRoutineDoesNot) {
  heard.clear();
  note_hook = hook_routine;
  call_hook(note_hook, 1, 2);
  call_hook_else(default_routine, note_hook, 3, 4);
  EXPECT_EQ(heard, "hook 1,2;hook 3,4;");
  count_hook = twice;
  EXPECT_EQ(call_hook_or(-7, count_hook, 5), 10);
  // A default routine may be a lambda that ignores what it is given.
  note_hook = nullptr;
  call_hook_else([](int, int) { heard += "lambda;"; }, note_hook, 0, 0);
  EXPECT_EQ(heard, "hook 1,2;hook 3,4;lambda;");
}

TEST(Hooks, CallHookElseGivesTheResultOfWhicheverRoutineRan) {
  count_hook = nullptr;
  EXPECT_EQ(call_hook_else([](int n) { return n + 100; }, count_hook, 5), 105) << "the default routine's";
  count_hook = twice;
  EXPECT_EQ(call_hook_else([](int n) { return n + 100; }, count_hook, 5), 10) << "the hook's";
  count_hook = nullptr;
}
