// The saved inputs of the thumbnail cache reader's fuzz harness, replayed through its check.
#include "services/import/import_fixture.h"
#include "support/corpus_replay.h"
#include "thm_checks.h"

using ThmCorpus = ImportTest;

TEST_F(ThmCorpus, EverySavedInputReadsSoundOrNotAtAll) {
  ASSERT_EQ(screen_bytes_per_pixel, 4) << "the corpus was made at the 32-bit depth";
  EXPECT_GE(replay_corpus("thm", check_thm_read), 6);
}
