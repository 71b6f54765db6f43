// The spelling pass of the text being edited: its words with their boxes and whether the speller
// accepts them, for the canvas overlay that underlines the misspelt ones and shows the suggestions
// of the word at the caret. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "image/records/image_records.h"
#include "os/shortstr.h"
#include "tools/text/spelling.h"

struct tspellword {
  string255 word;     // UTF-8, cut before a character that would not fit whole
  int32_t correct;    // -1 when the speller accepts the word, else 0
  int32_t x1, y1, x2, y2;  // union of the word's character boxes (image pixels)
  int32_t underline_y;     // of the word's last character
  // The separators around the word: the one before (0 at the start of the text) and the one after
  // (the character count at the end of the text).
  int32_t first, last;
  tsuggestionlist* suggestions;  // for a word that is not correct, else nil
};

// The words of the last spelling pass, numbered from 1 in reading order.
extern std::vector<tspellword> spell_words;

// True for the 42 characters (all below 128, digits included, the apostrophe not) that end a word.
bool text_spell_separator(uint16_t code);
// The words of chars 1..count, unchecked (correct 0, no suggestions); marks count as blanks.
std::vector<tspellword> text_split_words(const ttextchar* chars, int32_t count);

// With "Running spell check" on: the words of the edited text checked in the spelling language.
// The speller lives for the whole edit and is made again only when the language changed.
void text_spellcheck();
// Frees the word list and its suggestions (count 0).
void spellwords_free();
// At the end of an edit: frees the word list and the edit's speller.
void text_spelling_end();
