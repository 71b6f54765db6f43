// The saved corpus of the embedded-profile fuzz harness, replayed through its check.
#include <gtest/gtest.h>

#include "color_checks.h"
#include "support/corpus_replay.h"

TEST(EmbeddedProfileCorpus, EveryInputLeavesTheImageWholeAndEveryProfileGivenBack) {
  EXPECT_GT(replay_corpus("embedded_profiles", check_embedded_profile), 10);
}
