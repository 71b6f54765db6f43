// Spell checking with the installed GNU Aspell and its English dictionaries: the language list,
// words checked and suggested, and spelling switched off with a start-up warning when the library
// is refused or has no dictionary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/startup_warnings.h"
#include "gui/draw/draw_helpers.h"
#include "support/tempdir.h"
#include "tools/text/spelling.h"

namespace {

// The tests run spellcheck_init against the real Aspell library and look at the globals it fills:
// the availability flag, the dictionaries, the languages and the start-up warnings. Spellers are
// then made from dictionary codes and asked about words. The library's file name and the
// ASPELL_CONF variable steer the start, so a test sets them before that call, and the fixture puts
// them back. The last two tests need no library and check only the naming and listing of
// languages.
std::string warnings() {
  if (!startup_warnings) return {};
  // Copied by length, so the text needs no closing zero.
  return std::string(reinterpret_cast<const char*>(startup_warnings->bytes()),
                     static_cast<size_t>(startup_warnings->length()));
}

std::vector<std::string> language_names() {
  std::vector<std::string> names;
  // The names keep the list's order, so comparing them checks the order too.
  for (const tspelllanguage& l : spell_languages) names.emplace_back(l.display_name.view());
  return names;
}

// The start-up warning that switches spelling off, naming the library.
std::string off_warning(const std::string& library) {
  // A hex escape runs on for as long as hex digits follow. It ends here because S is not one; a
  // title beginning with A to F would be swallowed.
  return "\x07Spellchecking\x06\r\nCannot find library " + library +
         "\r\nAspell library is not installed in your computer or you are missing\r\ndictionaries. To get "
         "spellcheck working please install this library or\r\nrefer to http://aspell.net/\r\n\r\n";
}

class Spelling : public ::testing::Test {
 protected:
  void SetUp() override {
    // A setting in the environment of whoever runs the tests could point Aspell at other
    // dictionaries.
    unsetenv("ASPELL_CONF");
    startup_warnings_init();
  }
  void TearDown() override {
    unsetenv("ASPELL_CONF");
    // The library is released before the table is overwritten, since the handle is kept in the
    // table. Clearing it also drops the function pointers into the library.
    free_library(aspell_table.handle);
    aspell_table = taspelltable{};
    aspell_available = 0;
    // One test changes the name, and the next one must start from the usual library.
    aspell_library_file = "libaspell.so.15";
  }
};

TEST_F(Spelling, TheEnglishDictionariesGiveFourLanguages) {
  spellcheck_init();
  // -1 stands for available and 0 for switched off. The checks below need the dictionaries, so a
  // failure stops the test here.
  ASSERT_EQ(aspell_available, -1) << "aspell-en comes with the program's packages";
  EXPECT_EQ(language_names(), (std::vector<std::string>{"English", "English (American)", "English (British)",
                                                        "English (Canadian)"}));
  EXPECT_TRUE(warnings().empty());
  // Each name is bound to the first dictionary that gave it.
  for (const tspelllanguage& l : spell_languages) {
    // Dictionary numbers count from 1. A 0 would turn into a huge index after the subtraction and
    // the cast.
    ASSERT_GE(l.dictionary, 1);
    const tspelldictionary& d = spell_dictionaries[static_cast<size_t>(l.dictionary - 1)];
    EXPECT_EQ(spell_language_name(d.code.view()), l.display_name.view());
    // No earlier dictionary may give the same name, or the language would be bound to a later one
    // than the first.
    for (int32_t k = 1; k < l.dictionary; ++k)
      EXPECT_NE(spell_language_name(spell_dictionaries[static_cast<size_t>(k - 1)].code.view()), l.display_name.view());
  }
}

TEST_F(Spelling, WordsAreCheckedAndSuggested) {
  spellcheck_init();
  tspeller speller = speller_new("en_US");
  ASSERT_NE(speller, nullptr);
  EXPECT_FALSE(speller_check(speller, "helo"));
  EXPECT_TRUE(speller_check(speller, "hello"));
  EXPECT_TRUE(speller_check(speller, "don't"));
  tsuggestionlist* list = speller_suggest(speller, "helo");
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->count, 0);
  EXPECT_EQ(list->words[0].view(), "hello");
  // The call takes the list by reference and sets it to null, so freeing it a second time does
  // nothing.
  speller_freesuggest(list);
  EXPECT_EQ(list, nullptr);
  speller_freesuggest(list);
  // No suggestions means a null list, not an empty one, so callers test the pointer before the
  // count.
  EXPECT_EQ(speller_suggest(speller, "zzzzqqqqxxxxkkkk"), nullptr);
  speller_free(speller);
  speller_free(nullptr);
}

// The library is loaded here, so it is the null speller alone that makes a misspelt word pass.
TEST_F(Spelling, WithoutASpellerEveryWordIsCorrect) {
  spellcheck_init();
  EXPECT_TRUE(speller_check(nullptr, "helo"));
  EXPECT_EQ(speller_suggest(nullptr, "helo"), nullptr);
  // A name Aspell does not know, and a code that is no dictionary's name, give no speller.
  EXPECT_EQ(speller_new("xx_XX"), nullptr);
  EXPECT_EQ(speller_new(""), nullptr);
}

TEST_F(Spelling, ARefusedLibraryLeavesSpellingOffWithAWarning) {
  // The name is read when spelling starts, so it has to be changed before that call.
  aspell_library_file = "aspell-15.dll";
  spellcheck_init();
  EXPECT_EQ(aspell_available, 0);
  EXPECT_TRUE(spell_languages.empty());
  EXPECT_EQ(warnings(), off_warning("aspell-15.dll"));
  EXPECT_EQ(speller_new("en_US"), nullptr);
  // A failed speller_new can be handed straight to the check, which then accepts every word;
  // callers need no test of their own.
  EXPECT_TRUE(speller_check(speller_new("en_US"), "helo"));
}

TEST_F(Spelling, NoDictionaryLeavesSpellingOffWithTheWarning) {
  ttempdir empty;
  // The library itself still loads, but both its directories are empty. The temporary directory
  // lives until the test ends, so the paths stay valid during the start.
  setenv("ASPELL_CONF", ("dict-dir " + empty.path + ";data-dir " + empty.path).c_str(), 1);
  spellcheck_init();
  EXPECT_EQ(aspell_available, 0);
  EXPECT_TRUE(spell_dictionaries.empty());
  EXPECT_TRUE(spell_languages.empty());
  EXPECT_EQ(warnings(), off_warning("libaspell.so.15"));
  EXPECT_EQ(speller_new("en_US"), nullptr);
  EXPECT_TRUE(speller_check(nullptr, "zzzzqqqqxxxxkkkk"));
}

// A region with a name of its own is shown with it, as for de_AT; otherwise the language alone is
// named, so fr_BE gives "French". An unknown language comes back as its code, and so does EN_US,
// because case matters.
TEST(SpellLanguages, NamesOfCodes) {
  const struct {
    const char* code;
    const char* name;
  } cases[] = {
      {"en_US", "English (American)"}, {"en_GB", "English (British)"}, {"en_CA", "English (Canadian)"},
      {"en_AU", "English"},            {"en", "English"},              {"de_AT", "German (Austria)"},
      {"de_CH", "German (Swiss)"},     {"fr_CH", "French (Swiss)"},    {"pt_BR", "Portuguese (Brazilian)"},
      {"fr_BE", "French"},             {"sl_SI", "Slovenian"},         {"da_DK", "da_DK"},
      {"EN_US", "EN_US"},
  };
  for (const auto& c : cases) EXPECT_EQ(spell_language_name(c.code), c.name) << c.code;
}

TEST(SpellLanguages, ANameComesOnceBoundToTheFirstDictionary) {
  // The list is global and may still hold the languages of an earlier test.
  spell_languages.clear();
  add_spell_language("English", 2);
  add_spell_language("English (British)", 3);
  // The name is already there, so this call adds nothing and the entry keeps dictionary 2 instead
  // of 5.
  add_spell_language("English", 5);
  ASSERT_EQ(spell_languages.size(), 2u);
  EXPECT_EQ(spell_languages[0].dictionary, 2);
}

}  // namespace
