// Translation catalogues: files in either byte order (written here, and made by msgfmt when it is
// installed) become the string table; damaged and hostile files are refused whole and leave the
// built-in texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/mo_catalogue.h"
#include "os/translation.h"
#include "support/mo_file.h"
#include "support/tempdir.h"
#include "support/ci_requirements.h"

namespace {

// Runs catalogue bytes built in memory from one small sample through the reader, once per byte
// order, and then tries broken copies of the same bytes. A second path writes such bytes to disk
// and goes through load_catalogue, looking at the result with tr, so it works on the string table
// shared by the whole program; the fixture empties that table after each test. Of the five sample
// entries two reach the table: the header, the entry with a context before \x04 and the one
// without a translation drop out.
const std::vector<std::pair<std::string, std::string>> sample = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Ready.", "Bereit."},
    {std::string("file\0files", 10), std::string("Datei\0Dateien", 13)},
    {"menu\x04Open", "Oeffnen (Menue)"},
    {"Untranslated", ""},
};

bool read(const std::string& bytes, ttranslationtable& table) {
  return read_mo_catalogue(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), table);
}

class Catalogue : public ::testing::Test {
 protected:
  void TearDown() override { set_translation_table({}); }
};

}  // namespace

TEST_F(Catalogue, ReadsBothByteOrdersKeepingTheFirstFormOfPluralsOnly) {
  for (bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    ttranslationtable table;
    ASSERT_TRUE(read(make_mo(sample, big_endian), table));
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("Ready."), "Bereit.");
    // The lengths 10 and 13 given with the sample strings keep what follows each NUL, so the
    // reader itself has to stop there.
    EXPECT_EQ(table.at("file"), "Datei");
    EXPECT_EQ(table.count(""), 0u) << "the header is no text of the program";
    EXPECT_EQ(table.count("Untranslated"), 0u) << "an empty translation keeps the English text";
  }
}

TEST_F(Catalogue, RefusesDamagedAndHostileFilesWhole) {
  const std::string good = make_mo(sample, false);
  // One entry is there beforehand, so the first refusal shows that old contents are cleared too.
  ttranslationtable table{{"left", "over"}};
  struct tcase {
    const char* what;
    std::string bytes;
  };
  std::vector<tcase> cases = {
      {"empty", ""},
      {"header cut short", good.substr(0, 20)},
      {"texts cut short", good.substr(0, good.size() - 4)},
      {"tables cut short", good.substr(0, 40)},
      {"wrong magic", "\x12\x34\x56\x78" + good.substr(4)},
      {"revision 2", make_mo(sample, false, 2u << 16)},
  };
  std::string huge_count = good;
  huge_count[8] = huge_count[9] = huge_count[10] = huge_count[11] = '\xff';
  cases.push_back({"count beyond the file", huge_count});
  std::string far_offset = good;
  // The header takes 28 bytes and each table entry 8, a length and then an offset. So 28 + 8 leads
  // to the second entry and + 4 to its offset, bytes 40 to 43.
  far_offset[28 + 8 + 4] = far_offset[28 + 8 + 5] = far_offset[28 + 8 + 6] = far_offset[28 + 8 + 7] = '\xff';
  cases.push_back({"text offset beyond the file", far_offset});
  std::string wrapping_length = good;
  for (int i = 0; i < 4; ++i) wrapping_length[28 + 8 + i] = '\xfe';
  cases.push_back({"text length that wraps around", wrapping_length});
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(read(c.bytes, table));
    EXPECT_TRUE(table.empty());
  }
}

TEST_F(Catalogue, LoadingMakesTheStringTableAndABadFileLeavesItAlone) {
  ttempdir dir;
  write_file_bytes(dir.file("de.mo"), make_mo(sample, true));
  // Sixty bytes keep the header but end inside the first table, which runs to 28 + 5 * 8 = 68.
  write_file_bytes(dir.file("bad.mo"), make_mo(sample, false).substr(0, 60));

  EXPECT_EQ(tr("Ready."), "Ready.");
  load_catalogue(dir.file("de.mo"));
  EXPECT_EQ(tr("Ready."), "Bereit.");
  EXPECT_EQ(tr("Not in the catalogue"), "Not in the catalogue");
  load_catalogue(dir.file("bad.mo"));
  load_catalogue(dir.file("missing.mo"));
  load_catalogue(dir.path);
  EXPECT_EQ(tr("Ready."), "Bereit.");
  EXPECT_EQ(translation_count(), 2);
}

TEST_F(Catalogue, ReadsWhatMsgfmtMakes) {
  if (missing_tool("msgfmt")) GTEST_SKIP() << "msgfmt is not installed";
  ttempdir dir;
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // msgfmt runs.
  std::ofstream(dir.file("de.po")) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                      "msgid \"Ready.\"\nmsgstr \"Bereit.\"\n\n"
                                      "msgid \"Cancel\"\nmsgstr \"Abbrechen\"\n";
  const std::string command = "msgfmt -o '" + dir.file("de.mo") + "' '" + dir.file("de.po") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  load_catalogue(dir.file("de.mo"));
  EXPECT_EQ(tr("Ready."), "Bereit.");
  EXPECT_EQ(tr("Cancel"), "Abbrechen");
}
