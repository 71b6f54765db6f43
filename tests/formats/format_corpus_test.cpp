// Replays the saved fuzz corpora of the native format's reader (fuzz/corpus/native) and the EXIF
// reader (fuzz/corpus/exif): every input passes its harness's check, without a crash.
#include <gtest/gtest.h>

#include "format_checks.h"
#include "support/corpus_replay.h"

TEST(FuzzCorpus, NativeFormat) { EXPECT_GT(replay_corpus("native", check_native_reader), 4); }

TEST(FuzzCorpus, Exif) { EXPECT_GT(replay_corpus("exif", check_exif_reader), 4); }
