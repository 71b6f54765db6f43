// The input state's queues and modifier queries, without SDL: pop_key, read_key, the
// 1024 limits and the freeing of emptied queues.
#include <gtest/gtest.h>

#include "os/input_state.h"
#include "support/forget_input.h"

namespace {

tkeyevent key(int32_t symbol, int32_t modifiers = 0) {
  return tkeyevent{symbol, symbol, modifiers, static_cast<uint8_t>(symbol & 0xFF)};
}

}  // namespace

// Each test starts with the empty queues and released keys of a new program, and leaves them so.
class InputState : public ::testing::Test {
 protected:
  void SetUp() override { forget_input(); }
  void TearDown() override { forget_input(); }
};

TEST_F(InputState, PopKeyTakesOldestFirstAndFreesTheEmptiedQueue) {
  ASSERT_TRUE(queue_key(key('a', 0x40)));
  ASSERT_TRUE(queue_key(key('b')));
  EXPECT_TRUE(key_pending());
  EXPECT_EQ(key_queue_count, 2);
  int32_t sym, uni, mods;
  uint8_t ch;
  pop_key(sym, uni, mods, ch);
  EXPECT_EQ(sym, 'a');
  EXPECT_EQ(uni, 'a');
  EXPECT_EQ(mods, 0x40);
  EXPECT_EQ(ch, 'a');
  EXPECT_EQ(key_queue_count, 1);
  pop_key(sym, uni, mods, ch);
  EXPECT_EQ(sym, 'b');
  EXPECT_EQ(key_queue_count, 0);
  EXPECT_FALSE(key_pending());
  EXPECT_EQ(key_queue.capacity(), 0u) << "an emptied queue frees its array";
  pop_key(sym, uni, mods, ch);
  EXPECT_EQ(sym, 0);
  EXPECT_EQ(uni, 0);
  EXPECT_EQ(mods, 0);
  EXPECT_EQ(ch, 0);
}

TEST_F(InputState, ReadKeyRestoresTheModifiersRecordedWithTheKey) {
  queue_key(key('s', mod_left_ctrl | mod_right_shift));
  modifier_word = 0;
  EXPECT_EQ(read_key(), 's');
  EXPECT_EQ(modifier_word, mod_left_ctrl | mod_right_shift);
  EXPECT_TRUE(ctrl_down());
  EXPECT_TRUE(shift_down());
  EXPECT_TRUE(right_shift_down());
  EXPECT_FALSE(left_shift_down());
  EXPECT_FALSE(alt_down());
  // An empty queue gives 0 and clears the modifiers.
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(modifier_word, 0);
}

TEST_F(InputState, ModifierQueriesTestBothKeysOfEachPair) {
  modifier_word = mod_right_ctrl;
  EXPECT_TRUE(ctrl_down());
  modifier_word = mod_right_alt;
  EXPECT_TRUE(alt_down());
  EXPECT_FALSE(ctrl_down());
  modifier_word = mod_left_alt;
  EXPECT_TRUE(alt_down());
  modifier_word = mod_left_shift;
  EXPECT_TRUE(shift_down());
  EXPECT_TRUE(left_shift_down());
  EXPECT_FALSE(right_shift_down());
  modifier_word = 0x1000 | 0x2000;  // Num and Caps Lock are no modifiers of these queries
  EXPECT_FALSE(ctrl_down() || shift_down() || alt_down());
}

TEST_F(InputState, QueuesHoldAtMost1024Records) {
  for (int i = 0; i < max_queued_keys; ++i) ASSERT_TRUE(queue_key(key('x')));
  EXPECT_FALSE(queue_key(key('y')));
  EXPECT_EQ(key_queue_count, 1024);
  for (int i = 0; i < max_pen_samples; ++i)
    ASSERT_TRUE(queue_pen_sample(tpensample{i, i, 0, 0.5f, -1, 0}));
  EXPECT_FALSE(queue_pen_sample(tpensample{}));
  EXPECT_EQ(pen_sample_count, 1024);
  tpensample s;
  ASSERT_TRUE(take_pen_sample(s));
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(pen_sample_count, 1023);
  drop_pen_samples();
  EXPECT_EQ(pen_sample_count, 0);
  EXPECT_EQ(pen_samples.capacity(), 0u);
  EXPECT_FALSE(take_pen_sample(s));
}
