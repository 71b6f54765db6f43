// Replays the saved fuzz corpora of the library-file readers (fuzz/corpus/<check>/): every input
// passes its check, without a crash.
#include <gtest/gtest.h>

#include "library_checks.h"
#include "support/corpus_replay.h"

TEST(FuzzCorpus, BinaryReaders) { EXPECT_GT(replay_corpus("binary_readers", check_binary_readers), 5); }
TEST(FuzzCorpus, FontCaches) { EXPECT_GT(replay_corpus("font_caches", check_font_caches), 1); }
TEST(FuzzCorpus, LibraryTexts) { EXPECT_GT(replay_corpus("library_texts", check_library_texts), 4); }
TEST(FuzzCorpus, AbrImport) { EXPECT_GT(replay_corpus("abr_import", check_abr_import), 5); }
