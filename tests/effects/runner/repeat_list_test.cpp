// The repeat list: 32 entries at most, the 33rd call dropping the first without two places sharing
// a record, names cut to 31 characters, and "Repeat" running the newest entry.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "effects/runner/repeat_list.h"
#include "os/memory.h"

namespace {

std::vector<int32_t> ran;
void remember(int32_t parameter) { ran.push_back(parameter); }

// Each test starts with the empty list a new program has, and leaves it so.
class RepeatList : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int32_t i = 1; i <= repeat_action_count; ++i) mem_free(repeat_actions[i]);
    repeat_action_count = 0;
    ran.clear();
  }
};

TEST_F(RepeatList, The33rdCallDropsTheFirst) {
  for (int32_t i = 1; i <= 33; ++i) add_repeat_action(remember, i, "step " + std::to_string(i));
  ASSERT_EQ(repeat_action_count, 32);
  EXPECT_EQ(repeat_actions[1]->parameter, 2);
  EXPECT_EQ(repeat_actions[1]->name.view(), "step 2");
  EXPECT_EQ(repeat_actions[32]->parameter, 33);
  std::set<trepeatactionrecord*> records(repeat_actions + 1, repeat_actions + 33);
  EXPECT_EQ(records.size(), 32u);
  for (int32_t i = 1; i <= 32; ++i) {
    EXPECT_EQ(repeat_actions[i]->reserved1, 0);
    EXPECT_EQ(repeat_actions[i]->reserved2, 0);
  }
}

TEST_F(RepeatList, NamesKeepTheirFirst31Characters) {
  add_repeat_action(remember, 0, std::string(40, 'g'));
  string31 name;
  ASSERT_TRUE(repeat_newest(name));
  EXPECT_EQ(name.view(), std::string(31, 'g'));
}

TEST_F(RepeatList, RepeatRunsTheNewestEntryWithItsParameter) {
  string31 name;
  EXPECT_FALSE(repeat_newest(name));
  repeat_run_newest();
  EXPECT_TRUE(ran.empty());
  add_repeat_action(remember, 7, "gamma");
  add_repeat_action(remember, 3, "posterize");
  ASSERT_TRUE(repeat_newest(name));
  EXPECT_EQ(name.view(), "posterize");
  repeat_run_newest();
  EXPECT_EQ(ran, std::vector<int32_t>{3});
}

}  // namespace
