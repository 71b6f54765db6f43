// The program's string table in the interface language: every text the user sees is passed through
// tr with its built-in English wording, and comes back as the translation the loaded catalogue
// gives it, or unchanged. The table is filled once at start-up, before any window exists (the
// catalogue reader of the start-up fills it), and only read afterwards, so any thread may call tr.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// English text -> its translation.
using ttranslationtable = std::map<std::string, std::string, std::less<>>;

// The translation of english, or english itself when the table has none. The result refers to the
// table or to the argument: pass texts that outlive the result (literals, settings, records).
std::string_view tr(std::string_view english);

// Replaces the table (an empty table brings the built-in texts back).
void set_translation_table(ttranslationtable table);
// The number of translated texts.
int32_t translation_count();
