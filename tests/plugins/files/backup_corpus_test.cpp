// Replays the saved fuzz corpus of the crash-recovery backup reader (fuzz/corpus/backups): every
// input passes the harness's check, without a crash.
#include <gtest/gtest.h>

#include "backup_checks.h"
#include "support/corpus_replay.h"

TEST(FuzzCorpus, Backups) { EXPECT_GT(replay_corpus("backups", check_backup_reader), 4); }
