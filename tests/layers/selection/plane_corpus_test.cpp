// Replays the saved fuzz corpus of the layer-mask and selection file readers
// (fuzz/corpus/plane_files): every input passes the harness's check, without a crash.
#include <gtest/gtest.h>

#include "plane_checks.h"
#include "support/corpus_replay.h"

TEST(FuzzCorpus, PlaneFiles) { EXPECT_GT(replay_corpus("plane_files", check_plane_readers), 6); }
