// Spell checking through GNU Aspell, loaded at run time by its soname ("libaspell.so.15"; nothing
// links it, its header gives the types only): the installed dictionaries listed once at start-up
// with readable language names for the Preferences, and the spellers the text tool opens to check
// words and ask for suggestions. Without the library or without a dictionary spelling is off: a
// start-up warning says so and every word counts as correct. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <aspell.h>

#include "os/library.h"
#include "os/shortstr.h"

// The library's handle and the 22 functions, in the order they are resolved.
struct taspelltable {
  tlibhandle handle;
  decltype(&::new_aspell_config) new_aspell_config;
  decltype(&::get_aspell_dict_info_list) get_aspell_dict_info_list;
  decltype(&::delete_aspell_config) delete_aspell_config;
  decltype(&::aspell_dict_info_list_elements) aspell_dict_info_list_elements;
  decltype(&::aspell_dict_info_enumeration_next) aspell_dict_info_enumeration_next;
  decltype(&::aspell_dict_info_enumeration_at_end) aspell_dict_info_enumeration_at_end;
  decltype(&::delete_aspell_dict_info_enumeration) delete_aspell_dict_info_enumeration;
  decltype(&::aspell_config_replace) aspell_config_replace;
  decltype(&::new_aspell_speller) new_aspell_speller;
  decltype(&::aspell_error_number) aspell_error_number;
  decltype(&::aspell_error_message) aspell_error_message;
  decltype(&::to_aspell_speller) to_aspell_speller;
  decltype(&::aspell_speller_check) aspell_speller_check;
  decltype(&::aspell_speller_suggest) aspell_speller_suggest;
  decltype(&::aspell_word_list_elements) aspell_word_list_elements;
  decltype(&::aspell_string_enumeration_next) aspell_string_enumeration_next;
  decltype(&::delete_aspell_string_enumeration) delete_aspell_string_enumeration;
  decltype(&::aspell_speller_add_to_session) aspell_speller_add_to_session;
  decltype(&::aspell_speller_add_to_personal) aspell_speller_add_to_personal;
  decltype(&::aspell_speller_store_replacement) aspell_speller_store_replacement;
  decltype(&::aspell_speller_save_all_word_lists) aspell_speller_save_all_word_lists;
  decltype(&::delete_aspell_speller) delete_aspell_speller;
};
constexpr int32_t aspell_function_count = 22;

// One installed dictionary as Aspell reports it: its name, language code ("en_US") and jargon.
struct tspelldictionary {
  string31 name;
  string31 code;
  string31 jargon;
};
// A readable language name and the first dictionary (1-based) that gave it.
struct tspelllanguage {
  shortstr<251> display_name;
  int32_t dictionary;
};
// Suggestions for a word, owned by the caller of speller_suggest.
struct tsuggestionlist {
  int32_t count;
  string255* words;  // count words (mem_alloc)
};
using tspeller = AspellSpeller*;

// -1 once the library is loaded with all 22 functions and dictionaries were found; 0 otherwise.
extern int32_t aspell_available;
extern taspelltable aspell_table;
// The library file: "libaspell.so.15" (tests name one that cannot be loaded).
extern std::string aspell_library_file;
// The dictionaries in Aspell's order; the language names unique and sorted bytewise.
extern std::vector<tspelldictionary> spell_dictionaries;
extern std::vector<tspelllanguage> spell_languages;

// Once at start-up: loads the library and lists the dictionaries and languages; without the
// library or a dictionary, adds the start-up warning naming the library and leaves spelling off.
void spellcheck_init();
// Loads the library and resolves the functions (the first one missing stops); aspell_available is
// -1 when all were found.
void load_aspell();

// The readable name of a language code: "English (American)" for en_US, "English" for en_AU
// (country not listed) and en; the code itself for a language not listed.
std::string spell_language_name(std::string_view code);
// Appends the name bound to the dictionary unless spell_languages holds it already.
void add_spell_language(std::string_view name, int32_t dictionary);

// A speller for the dictionary of that exact name, set for UTF-8; 0 without the library, without
// such a dictionary or when Aspell cannot open it.
tspeller speller_new(std::string_view dictionary);
// True when the word (UTF-8) is correct; always true without a speller.
bool speller_check(tspeller speller, std::string_view word);
// The suggestions for a word (each cut to 255 bytes), nil when there are none.
tsuggestionlist* speller_suggest(tspeller speller, std::string_view word);
// Frees a list (nil allowed) and sets the variable to nil.
void speller_freesuggest(tsuggestionlist*& list);
// Saves the speller's word lists and deletes it (0 allowed); the caller's variable keeps its value.
void speller_free(tspeller speller);
