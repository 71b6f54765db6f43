// Replays the saved fuzz corpus of the SVG path reader (fuzz/corpus/svg_paths): every input passes
// the harness's check, without a crash.
#include <gtest/gtest.h>

#include "support/corpus_replay.h"
#include "svg_path_checks.h"

TEST(FuzzCorpus, SvgPaths) { EXPECT_GT(replay_corpus("svg_paths", check_svg_paths), 14); }
