// The help file reader on forged and cut files, and the shipped help file the build writes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "help_checks.h"
#include "services/help/help_file.h"
#include "services/help/help_fixture.h"
#include "support/build_files.h"
#include "support/corpus_replay.h"
#include "support/tempdir.h"

namespace {

// One row of the reader's table test. The row's error decides which fields count: when it is empty
// the topic must be found and text is compared, otherwise the lookup must fail with exactly that
// error and text is ignored.
struct thelpcase {
  const char* what;
  std::string file;
  std::string topic;
  std::string_view error;  // empty: the topic is found
  std::string text;
};

// Overwrites four bytes at offset at with v, low byte first, as the fixture writes its numbers.
// The string is taken by value, so the caller's file stays intact for other rows; at + 3 must lie
// inside it.
std::string with_u32(std::string s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

}  // namespace

TEST(HelpFileReader, TopicsAndFailuresGiveTheirTexts) {
  // The 24-byte header and two 16-byte index entries put "Hello" at bytes 56 to 60 and "List" at
  // 61 to 64, 65 bytes in all.
  const std::string two = help_file_of({{"help", "Hello"}, {"index", "List"}});
  std::string bad_magic = two;
  bad_magic[0] = 0x75;
  // Offset 20 is the topic count and 24 + 12 the first entry's text size. A count of 3 needs an
  // index ending at 24 + 3 * 16 = 72, past the 65 bytes. A forged first size also breaks "index",
  // because a text's start is the sum of the sizes before it.
  const std::vector<thelpcase> cases = {
      {"exact name", two, "help", "", "Hello"},
      {"any case", two, "HELP", "", "Hello"},
      {"second topic starts after the first", two, "InDeX", "", "List"},
      {"missing topic", two, "tools", help_error_no_topic, ""},
      {"count of 0", help_file_of({}), "help", help_error_no_topic, ""},
      {"wrong magic", bad_magic, "help", help_error_magic, ""},
      {"version 2", help_file_of({{"help", "x"}}, 2), "help", help_error_version, ""},
      {"version 1 accepted", help_file_of({{"help", "x"}}, 1), "help", "", "x"},
      {"huge count", with_u32(two, 20, 0xFFFFFFFFu), "help", help_error_index, ""},
      {"count past the file", with_u32(two, 20, 3), "help", help_error_index, ""},
      {"huge size", with_u32(two, 24 + 12, 0xFFFFFFF0u), "help", help_error_topic_read, ""},
      {"a huge earlier size moves the start past the end", with_u32(two, 24 + 12, 0xFFFFFFF0u), "index",
       help_error_topic_read, ""},
      {"a name over 11 characters matches nothing",
       help_file_of({{"abcdefghijk", "eleven"}}), "abcdefghijkl", help_error_no_topic, ""},
      {"11 characters match", help_file_of({{"abcdefghijk", "eleven"}}), "ABCDEFGHIJK", "", "eleven"},
      {"an index length byte over 11 matches nothing",
       help_file_of({{std::string(12, 'a'), "long"}}), std::string(11, 'a'), help_error_no_topic, ""},
      {"empty file", "", "help", help_error_open, ""},
  };
  for (const thelpcase& c : cases) {
    // A non-empty start shows that a found topic replaces the old contents instead of adding to
    // them.
    std::string text = "untouched";
    std::string_view error;
    const bool found = help_find_topic(c.file, c.topic, text, error);
    EXPECT_EQ(found, c.error.empty()) << c.what;
    if (found) {
      EXPECT_EQ(text, c.text) << c.what;
    } else {
      EXPECT_EQ(error, c.error) << c.what;
    }
  }
}

// Every cut of a file gives the failure of the part it lost: the header, the index, or the topic.
TEST(HelpFileReader, EveryCutGivesTheTextOfWhatIsMissing) {
  const std::string file = help_file_of({{"help", "Hello"}, {"index", "List of topics"}});
  const size_t index_end = 24 + 2 * 16;
  // The full length is left out, so "index", whose text ends the file, fails at every cut.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    for (const char* topic : {"help", "index"}) {
      std::string text;
      std::string_view error;
      const bool found = help_find_topic(std::string_view(file).substr(0, cut), topic, text, error);
      // "help" needs only its own 5 bytes after the index: from a cut of 61 on it is found, while
      // "index" still lacks part of its text up to 74.
      const size_t needed = std::string(topic) == "help" ? index_end + 5 : file.size();
      // The earliest lost part decides the error: 23 bytes give the open error, 24 the index error
      // and 56 the topic error.
      std::string_view expected = cut < 24            ? help_error_open
                                  : cut < index_end   ? help_error_index
                                  : cut < needed      ? help_error_topic_read
                                                      : std::string_view();
      EXPECT_EQ(found, expected.empty()) << "cut at " << cut << " for " << topic;
      if (!found) {
        EXPECT_EQ(error, expected) << "cut at " << cut << " for " << topic;
      }
    }
  }
}

TEST(HelpFileReader, MissingFileCannotBeFound) {
  ttempdir dir;
  std::string text;
  std::string_view error;
  // Nothing has been written at this path yet; a missing file gives the same error as one cut
  // inside its header.
  EXPECT_FALSE(help_read_topic(dir.file("gavro.hlp"), "help", text, error));
  EXPECT_EQ(error, help_error_open);
  write_file_bytes(dir.file("gavro.hlp"), help_file_of({{"help", "From disk"}}));
  ASSERT_TRUE(help_read_topic(dir.file("gavro.hlp"), "HELP", text, error)) << error;
  EXPECT_EQ(text, "From disk");
}

// The file the build stages: its magic bytes, "help" and "index" in it, and every link naming a
// topic of the file or an https address.
TEST(HelpFileShipped, StartsWithTheMagicAndEveryLinkLeadsSomewhere) {
  const std::string file = read_file_bytes(program_file("gavro.hlp"));
  // The checks below read the magic and the count at offset 20, so the whole header must be there
  // first.
  ASSERT_GE(file.size(), 24u);
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 0x74);
  EXPECT_EQ(static_cast<uint8_t>(file[1]), 0x20);
  EXPECT_EQ(static_cast<uint8_t>(file[2]), 0x12);
  EXPECT_EQ(static_cast<uint8_t>(file[3]), 0x77);
  const uint32_t count = help_fixture_read_u32(file, 20);
  ASSERT_GT(count, 1u);
  std::set<std::string> names;
  std::vector<std::string> texts;
  for (uint32_t k = 0; k < count; ++k) {
    const size_t at = 24 + 16 * k;
    std::string name = file.substr(at + 1, static_cast<uint8_t>(file[at]));
    // Lookup ignores case but the set does not, so names are stored in lower case and a link
    // target must be written that way to match.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.insert(name);
    std::string text, error_text;
    std::string_view error;
    ASSERT_TRUE(help_find_topic(file, name, text, error)) << name << ": " << error;
    texts.push_back(text);
  }
  EXPECT_TRUE(names.count("help") && names.count("index"));
  int32_t links = 0;
  // Links are checked only after all names are gathered, since a topic may link to a later one.
  for (const std::string& text : texts) {
    for (size_t p = text.find("<link:"); p != std::string::npos; p = text.find("<link:", p + 1)) {
      const size_t end = text.find('>', p);
      ASSERT_NE(end, std::string::npos);
      // The 6 skips "<link:": in "<link:index>" p is 0 and end is 11, leaving 5 characters,
      // "index".
      const std::string target = text.substr(p + 6, end - p - 6);
      EXPECT_TRUE(names.count(target) || target.rfind("https://", 0) == 0) << target;
      ++links;
    }
  }
  // Without any link the loop above would check nothing and still pass.
  EXPECT_GT(links, 0);
}

TEST(HelpFileReader, CorpusReplays) { EXPECT_GT(replay_corpus("help", check_help_reader), 0); }
