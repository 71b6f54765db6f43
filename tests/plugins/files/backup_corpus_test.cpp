// Replays the saved fuzz corpus of the crash-recovery backup reader (fuzz/corpus/backups): every
// input passes the harness's check, without a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "backup_checks.h"
#include "support/tempdir.h"

TEST(FuzzCorpus, Backups) {
  const std::filesystem::path folder = std::filesystem::path(GAVRO_TEST_SOURCE_DIR) / "fuzz" / "corpus" / "backups";
  int32_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = read_file_bytes(entry.path().string());
    EXPECT_TRUE(check_backup_reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << entry.path();
    ++inputs;
  }
  EXPECT_GT(inputs, 4);
}
