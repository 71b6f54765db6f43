// Replays the saved fuzz corpus of the clipboard's reader of packed DIBs
// (fuzz/corpus/clipboard_dib): every input passes the harness's check, without a crash.
#include <gtest/gtest.h>

#include "clipboard_checks.h"
#include "support/corpus_replay.h"

TEST(FuzzCorpus, ClipboardDibs) { EXPECT_GT(replay_corpus("clipboard_dib", check_clipboard_import), 6); }
