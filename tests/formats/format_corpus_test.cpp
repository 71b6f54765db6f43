// Replays the saved fuzz corpora of the native format's reader (fuzz/corpus/native) and the EXIF
// reader (fuzz/corpus/exif): every input passes its harness's check, without a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "format_checks.h"
#include "support/tempdir.h"

namespace {

int32_t replay(const char* corpus, bool (*check)(const uint8_t*, size_t)) {
  const std::filesystem::path folder = std::filesystem::path(GAVRO_TEST_SOURCE_DIR) / "fuzz" / "corpus" / corpus;
  int32_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = read_file_bytes(entry.path().string());
    EXPECT_TRUE(check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << entry.path();
    ++inputs;
  }
  return inputs;
}

TEST(FuzzCorpus, NativeFormat) { EXPECT_GT(replay("native", check_native_reader), 4); }

TEST(FuzzCorpus, Exif) { EXPECT_GT(replay("exif", check_exif_reader), 4); }

}  // namespace
