// The replay of a saved fuzz corpus (fuzz/corpus/<name>/) as an ordinary test: every input goes
// through the harness's own check, which must pass without a crash. Returns the number of inputs.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/tempdir.h"

template <class F>
int32_t replay_corpus(const std::string& name, F check) {
  const std::filesystem::path folder = std::filesystem::path(GAVRO_TEST_SOURCE_DIR) / "fuzz" / "corpus" / name;
  int32_t inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string bytes = read_file_bytes(entry.path().string());
    EXPECT_TRUE(check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << entry.path();
    ++inputs;
  }
  return inputs;
}
