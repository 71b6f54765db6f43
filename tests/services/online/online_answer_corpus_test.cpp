// The saved corpus of the online services' answer readers, replayed through the fuzz harness's
// own check (fuzz/online_answer_checks.h).
#include <gtest/gtest.h>

#include "online_answer_checks.h"
#include "support/corpus_replay.h"

namespace {

TEST(OnlineAnswerCorpus, EverySavedAnswerReadsWithinItsLimits) {
  EXPECT_GE(replay_corpus("online_answers", check_online_answers), 5);
}

}  // namespace
