// The readable names of the spelling dictionaries' language codes (see spelling.h).
#include <string>

#include "tools/text/spelling.h"

namespace {

// Turns a dictionary's language code into a readable name by searching a constant table, first for
// the language and then among its countries. Matching is by exact case.
struct tcountryname {
  const char* code;
  const char* name;
};
struct tlanguagename {
  const char* code;
  const char* name;
  // Unused places hold a null code, which the lookup must test before comparing, since a
  // string_view cannot be made from null.
  tcountryname countries[3];
};

constexpr tlanguagename language_names[] = {
    {"en", "English", {{"US", "(American)"}, {"GB", "(British)"}, {"CA", "(Canadian)"}}},
    {"de", "German", {{"DE", "(Germany)"}, {"AT", "(Austria)"}, {"CH", "(Swiss)"}}},
    {"fr", "French", {{"FR", "(France)"}, {"CH", "(Swiss)"}, {}}},
    {"pt", "Portuguese", {{"PT", "(Portugal)"}, {"BR", "(Brazilian)"}, {}}},
    {"sk", "Slovak", {}},
    {"cs", "Czech", {}},
    {"fi", "Finnish", {}},
    {"hr", "Croatian", {}},
    {"it", "Italian", {}},
    {"nl", "Dutch", {}},
    {"no", "Norwegian", {}},
    {"pl", "Polish", {}},
    {"ro", "Romanian", {}},
    {"ru", "Russian", {}},
    {"sl", "Slovenian", {}},
};

}  // namespace

std::string spell_language_name(std::string_view code) {
  // The language is the code's first two characters, the country its fourth and fifth.
  const std::string_view language = code.substr(0, 2);
  // "en_US" has five characters, so "US" is taken; a shorter code has no country and gets the
  // plain language name.
  const std::string_view country = code.size() >= 5 ? code.substr(3, 2) : std::string_view();
  for (const tlanguagename& l : language_names) {
    if (language != l.code) continue;
    std::string name(l.name);
    for (const tcountryname& c : l.countries)
      if (c.code && !country.empty() && country == c.code) return name + " " + c.name;
    return name;
  }
  // An unlisted language shows its whole code, not just the two characters compared.
  return std::string(code);
}
