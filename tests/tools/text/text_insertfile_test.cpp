// Inserting a UTF-8 text file into the edited text: characters and line marks at the caret, the
// count reported, a file that cannot be opened, and bad UTF-8 that stays inside its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/message.h"
#include "gui/windows/redraw.h"
#include "edit_fixture.h"
#include "support/tempdir.h"
#include "tools/text/text_insertfile.h"
#include "tools/text/text_state.h"

namespace {

constexpr uint16_t L = text_line_mark;

class InsertFile : public EditStateTest {
 protected:
  void SetUp() override {
    EditStateTest::SetUp();
    redraw_busy = -1;  // messages wait in the deferred queue, where the test reads them
    deferred_message_count = 0;
  }
  void TearDown() override {
    EditStateTest::TearDown();
    redraw_busy = 0;
    deferred_message_count = 0;
  }
  std::string write(const std::string& content) {
    std::string path = dir.file("in.txt");
    write_file_bytes(path, content);
    return path;
  }
  std::string last_message() const {
    return deferred_message_count > 0 ? deferred_messages[deferred_message_count].text : std::string();
  }
  ttempdir dir;
};

TEST_F(InsertFile, LinesGoInWithALineMarkEachAndTheCountIsReported) {
  image_text_insertfile(0, 0, 1, 1, write("ab\n\nc"));
  EXPECT_EQ(codes(), (std::vector<uint16_t>{'a', 'b', L, L, 'c', L}));
  EXPECT_EQ(text_caret, 6);
  EXPECT_EQ(last_message(), "Inserted 3 characters from selected text file.");
}

TEST_F(InsertFile, AnEmptyFileReportsNone) {
  image_text_insertfile(0, 0, 1, 1, write(""));
  EXPECT_EQ(text_charcount, 0);
  EXPECT_EQ(last_message(), "Inserted 0 characters from selected text file.");
}

TEST_F(InsertFile, BadUtf8StaysInsideItsLine) {
  image_text_insertfile(0, 0, 1, 1, write("\xE2\x82\n\xF0\x9F\x98\x80x\xC3"));
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0xFFFD, L, 0xFFFD, 'x', 0xFFFD, L}));
  EXPECT_EQ(last_message(), "Inserted 4 characters from selected text file.");
}

TEST_F(InsertFile, AFileThatCannotBeOpenedIsReported) {
  const std::string missing = dir.file("missing.txt");
  image_text_insertfile(0, 0, 1, 1, missing);
  EXPECT_EQ(text_charcount, 0);
  EXPECT_EQ(last_message(), "Error while trying to open selected file:;" + missing);
}

}  // namespace
