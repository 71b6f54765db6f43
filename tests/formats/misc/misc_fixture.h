// What the tests of the miscellaneous formats plug-in share: a fixture that drives any of its
// eight items, and the little-endian and big-endian pieces the hand-made files are built from.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/misc/misc_format.h"
#include "formats/palette_formats_fixture.h"
#include "support/byte_fields.h"
#include "support/ci_requirements.h"

class MiscCase : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    if (HasFatalFailure()) return;
    if (missing_tool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    use_item(misc_register, misc_item_icon);
  }
  void use(int32_t k) { use_item(misc_register, k); }
  // The file as written, whole.
  std::string bytes(const std::string& name) const { return read_file_bytes(path(name)); }
  // Runs a shell command with {} replaced by the quoted path of each name in turn.
  void shell(std::string command, std::initializer_list<std::string> names) {
    for (const std::string& n : names) command.replace(command.find("{}"), 2, quoted(path(n)));
    // The command's own redirections stay its own; only its messages are captured.
    const tcommandresult r = run_command("{ " + command + "; } 2>&1");
    ASSERT_TRUE(r.ok) << command << ": " << r.out;
  }
};
