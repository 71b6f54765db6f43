// Spell checking through GNU Aspell (see spelling.h).
#include "tools/text/spelling.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/ui/startup_warnings.h"
#include "os/memory.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Loads Aspell at run time and keeps its entry points in one table that the rest of the code calls
// through. spellcheck_init fills the dictionary list, derives the sorted language names from it,
// and switches spelling off with a warning when the list stays empty. Spellers are then opened by
// dictionary name, used for checks and suggestions, and handed back to speller_free. The speller
// functions test aspell_available first, because the table may hold null pointers while it is 0.
int32_t aspell_available = 0;
taspelltable aspell_table{};
std::string aspell_library_file = "libaspell.so.15";
std::vector<tspelldictionary> spell_dictionaries;
std::vector<tspelllanguage> spell_languages;

namespace {

// These bytes go into the warning text itself, 7 before the heading and 6 after it.
constexpr char face_emphasis = 7, face_normal = 6;
constexpr const char* aspell_site = "http://aspell.net/";

// The function type is deduced from the table field passed in, so each address is cast to the type
// declared in aspell.h.
template <class F>
bool resolve(const char* name, F& entry) {
  entry = reinterpret_cast<F>(get_proc_address(aspell_table.handle, name));
  return entry != nullptr;
}

// The && chain stops at the first name not found, leaving the later fields untouched; the table
// may only be used when this gives true.
bool resolve_all() {
  taspelltable& t = aspell_table;
  return resolve("new_aspell_config", t.new_aspell_config) &&
         resolve("get_aspell_dict_info_list", t.get_aspell_dict_info_list) &&
         resolve("delete_aspell_config", t.delete_aspell_config) &&
         resolve("aspell_dict_info_list_elements", t.aspell_dict_info_list_elements) &&
         resolve("aspell_dict_info_enumeration_next", t.aspell_dict_info_enumeration_next) &&
         resolve("aspell_dict_info_enumeration_at_end", t.aspell_dict_info_enumeration_at_end) &&
         resolve("delete_aspell_dict_info_enumeration", t.delete_aspell_dict_info_enumeration) &&
         resolve("aspell_config_replace", t.aspell_config_replace) &&
         resolve("new_aspell_speller", t.new_aspell_speller) &&
         resolve("aspell_error_number", t.aspell_error_number) &&
         resolve("aspell_error_message", t.aspell_error_message) &&
         resolve("to_aspell_speller", t.to_aspell_speller) &&
         resolve("aspell_speller_check", t.aspell_speller_check) &&
         resolve("aspell_speller_suggest", t.aspell_speller_suggest) &&
         resolve("aspell_word_list_elements", t.aspell_word_list_elements) &&
         resolve("aspell_string_enumeration_next", t.aspell_string_enumeration_next) &&
         resolve("delete_aspell_string_enumeration", t.delete_aspell_string_enumeration) &&
         resolve("aspell_speller_add_to_session", t.aspell_speller_add_to_session) &&
         resolve("aspell_speller_add_to_personal", t.aspell_speller_add_to_personal) &&
         resolve("aspell_speller_store_replacement", t.aspell_speller_store_replacement) &&
         resolve("aspell_speller_save_all_word_lists", t.aspell_speller_save_all_word_lists) &&
         resolve("delete_aspell_speller", t.delete_aspell_speller);
}

// Every ';' of the text becomes a line break.
std::string broken_lines(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ';') out += "\r\n";
    else out += c;
  }
  return out;
}

void warn_spelling_off() {
  std::string text;
  text += face_emphasis;
  text += tr("Spellchecking");
  text += face_normal;
  text += "\r\n";
  text += format_ansi(tr("Cannot find library %s"), aspell_library_file);
  text += "\r\n";
  // The ';' marks are part of the translation key, so the text is translated whole and split into
  // lines afterwards.
  text += broken_lines(std::string(tr("Aspell library is not installed in your computer or you are missing;dictionaries. "
                                      "To get spellcheck working please install this library or;refer to ")) +
                       aspell_site + ";");
  add_startup_warning(text);
}

// Aspell's spellers read the settings of the environment variable ASPELL_CONF ("option value"
// pairs separated by ';'), its dictionary list does not: they are applied to the list's
// configuration too, so that the list offers only dictionaries a speller can open.
void apply_environment_settings(AspellConfig* config) {
  const char* settings = std::getenv("ASPELL_CONF");
  if (!settings) return;
  std::string_view rest = settings;
  while (!rest.empty()) {
    // Without a further ';' find gives npos, and min turns that into the end of the text, so the
    // last pair needs no separator.
    const size_t end = std::min(rest.find(';'), rest.size());
    std::string_view pair = rest.substr(0, end);
    // Steps over the ';' as well, but not past the end: "lang en;size 60" has end 7 and drops 8
    // characters.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const auto first = pair.find_first_not_of(" \t");
    // Empty or blank pairs, as in ";;", are skipped.
    if (first == std::string_view::npos) continue;
    pair.remove_prefix(first);
    // The key ends at the first blank: "lang  en " gives "lang" and, once trimmed, "en". A pair
    // without a blank gets an empty value.
    const size_t blank = std::min(pair.find_first_of(" \t"), pair.size());
    const std::string key(pair.substr(0, blank));
    std::string value(pair.substr(blank));
    value.erase(0, std::min(value.find_first_not_of(" \t"), value.size()));
    // When nothing but blanks is left, npos + 1 wraps to 0 and the whole value is erased.
    value.erase(value.find_last_not_of(" \t") + 1);
    aspell_table.aspell_config_replace(config, key.c_str(), value.c_str());
  }
}

void list_dictionaries() {
  const taspelltable& t = aspell_table;
  AspellConfig* config = t.new_aspell_config();
  apply_environment_settings(config);
  AspellDictInfoList* list = t.get_aspell_dict_info_list(config);
  t.delete_aspell_config(config);
  AspellDictInfoEnumeration* e = t.aspell_dict_info_list_elements(list);
  // The body runs once before the end is tested, so an empty list is caught by the null check on
  // info.
  do {
    const AspellDictInfo* info = t.aspell_dict_info_enumeration_next(e);
    if (info) {
      tspelldictionary d;
      // Aspell hands out C strings; a null one is stored as empty.
      d.name = info->name ? info->name : "";
      d.code = info->code ? info->code : "";
      d.jargon = info->jargon ? info->jargon : "";
      spell_dictionaries.push_back(d);
    }
  } while (!t.aspell_dict_info_enumeration_at_end(e));
  t.delete_aspell_dict_info_enumeration(e);
}

}  // namespace

void load_aspell() {
  aspell_available = 0;
  // A handle from an earlier call is kept, so a repeated call resolves the functions again without
  // loading the library again.
  if (!aspell_table.handle) aspell_table.handle = load_library(aspell_library_file);
  if (!aspell_table.handle) return;
  if (resolve_all()) aspell_available = -1;
}

void add_spell_language(std::string_view name, int32_t dictionary) {
  // The new name is cut to the stored capacity before comparing, or an overlong name would never
  // match its own stored copy. The first dictionary wins: if numbers 3 and 4 both have the code
  // "en_US", "English (American)" stays bound to 3.
  for (const tspelllanguage& l : spell_languages)
    if (l.display_name.view() == name.substr(0, shortstr<251>::capacity())) return;
  spell_languages.push_back({shortstr<251>(name), dictionary});
}

void spellcheck_init() {
  spell_dictionaries.clear();
  spell_languages.clear();
  load_aspell();
  if (aspell_available) list_dictionaries();
  // Covers both a library that did not load and one without dictionaries; in the second case
  // aspell_available is still -1 here and must be reset.
  if (spell_dictionaries.empty()) {
    aspell_available = 0;
    warn_spelling_off();
    return;
  }
  for (size_t i = 0; i < spell_dictionaries.size(); ++i)
    add_spell_language(spell_language_name(spell_dictionaries[i].code.view()), static_cast<int32_t>(i + 1));
  // Only the names are sorted. Each carries its dictionary number, which stays valid because
  // spell_dictionaries keeps its order.
  std::stable_sort(spell_languages.begin(), spell_languages.end(), [](const tspelllanguage& a, const tspelllanguage& b) {
    return a.display_name.view() < b.display_name.view();
  });
}

tspeller speller_new(std::string_view dictionary) {
  if (!aspell_available) return nullptr;
  const auto found = std::find_if(spell_dictionaries.begin(), spell_dictionaries.end(),
                                  [&](const tspelldictionary& d) { return d.name.view() == dictionary; });
  if (found == spell_dictionaries.end()) return nullptr;
  const taspelltable& t = aspell_table;
  AspellConfig* config = t.new_aspell_config();
  t.aspell_config_replace(config, "lang", found->name.str().c_str());
  // Words are passed in and suggestions read back as UTF-8 bytes, whose count is given as the
  // word's length.
  t.aspell_config_replace(config, "encoding", "utf-8");
  AspellCanHaveError* result = t.new_aspell_speller(config);
  t.delete_aspell_config(config);
  // The result stands for either an error or a speller, so it may be converted only after the
  // error number is found to be 0.
  if (t.aspell_error_number(result) != 0) return nullptr;
  return t.to_aspell_speller(result);
}

bool speller_check(tspeller speller, std::string_view word) {
  if (!aspell_available || !speller) return true;
  const std::string w(word);
  // Aspell gives 1 for a correct word, 0 for a wrong one and -1 for an error, so only 1 counts as
  // correct.
  return aspell_table.aspell_speller_check(speller, w.c_str(), static_cast<int>(w.size())) == 1;
}

tsuggestionlist* speller_suggest(tspeller speller, std::string_view word) {
  if (!aspell_available || !speller) return nullptr;
  const taspelltable& t = aspell_table;
  const std::string w(word);
  std::vector<string255> words;
  // The suggestions are copied into words before the enumeration is deleted, so the returned list
  // does not depend on Aspell's memory.
  const AspellWordList* list = t.aspell_speller_suggest(speller, w.c_str(), static_cast<int>(w.size()));
  AspellStringEnumeration* e = t.aspell_word_list_elements(list);
  while (const char* s = t.aspell_string_enumeration_next(e)) words.emplace_back(std::string_view(s));
  t.delete_aspell_string_enumeration(e);
  if (words.empty()) return nullptr;
  tsuggestionlist* out = nullptr;
  // The list is two blocks, the record and its word array; speller_freesuggest releases both.
  mem_alloc(out, static_cast<int64_t>(sizeof(tsuggestionlist)));
  out->count = static_cast<int32_t>(words.size());
  mem_alloc(out->words, static_cast<int64_t>(words.size() * sizeof(string255)));
  std::copy(words.begin(), words.end(), out->words);
  return out;
}

void speller_freesuggest(tsuggestionlist*& list) {
  if (!list) return;
  // The array goes first, as its pointer is stored in the record.
  mem_free(list->words);
  mem_free(list);
}

void speller_free(tspeller speller) {
  if (!speller || !aspell_available) return;
  // Saving must precede the deletion, or words added to the personal list would be lost.
  aspell_table.aspell_speller_save_all_word_lists(speller);
  aspell_table.delete_aspell_speller(speller);
}
