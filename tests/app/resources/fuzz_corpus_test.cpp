// Replays the saved fuzz corpora of the library-file readers (fuzz/corpus/<check>/): every input
// passes its check, without a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "library_checks.h"
#include "support/tempdir.h"

namespace {

template <class F>
int32_t replay(const std::string& check, F run) {
  const std::filesystem::path folder = std::filesystem::path(GAVRO_TEST_SOURCE_DIR) / "fuzz" / "corpus" / check;
  int32_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = read_file_bytes(entry.path().string());
    EXPECT_TRUE(run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << entry.path();
    ++inputs;
  }
  return inputs;
}

}  // namespace

TEST(FuzzCorpus, BinaryReaders) { EXPECT_GT(replay("binary_readers", check_binary_readers), 5); }
TEST(FuzzCorpus, FontCaches) { EXPECT_GT(replay("font_caches", check_font_caches), 1); }
TEST(FuzzCorpus, LibraryTexts) { EXPECT_GT(replay("library_texts", check_library_texts), 4); }
TEST(FuzzCorpus, AbrImport) { EXPECT_GT(replay("abr_import", check_abr_import), 5); }
