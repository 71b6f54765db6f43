// The spelling pass of the edited text (see text_spellmarks.h).
#include "tools/text/text_spellmarks.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/config/settings_tools.h"
#include "os/utf8.h"
#include "tools/text/text_state.h"

// Cuts the edited text into words and has the speller judge them, keeping the result in one list.
// A pass frees the old list, makes a speller if there is none or the language differs, splits the
// characters and stores a verdict for each word, with suggestions where it is rejected. List and
// speller outlive the pass, so the end of an edit has to release both.
std::vector<tspellword> spell_words;

namespace {

// The hyphen splits a word in two, while the missing apostrophe keeps "don't" whole.
constexpr std::string_view separators = " `~!@#$%^&*()-_=+[]{}\\|;:\",<.>/?0123456789";
static_assert(separators.size() == 42);

// Marks a box that has no character yet; text_split_words tests x1 against it to start a box
// instead of widening one.
constexpr int32_t empty_box = -99999;

// Made once per edit; remade when the spelling language changes between passes.
tspeller edit_speller = nullptr;
std::string edit_speller_language;

tspellword empty_word() {
  tspellword w{};
  w.x1 = w.y1 = w.x2 = w.y2 = w.underline_y = empty_box;
  return w;
}

}  // namespace

// Marks are turned into a blank first, as their own codes lie above 127; the range test then keeps
// the cast to char from folding a larger code onto a separator.
bool text_spell_separator(uint16_t code) {
  if (text_is_mark(code)) code = 32;
  return code < 128 && separators.find(static_cast<char>(code)) != std::string_view::npos;
}

std::vector<tspellword> text_split_words(const ttextchar* chars, int32_t count) {
  std::vector<tspellword> words;
  tspellword word = empty_word();
  bool full = false;  // a character did not fit: the rest of the word is left out, not half of one
  int32_t start = 0;
  // Closes the word at separator n. For "a bc" the words get first 0, last 2 and first 2, last 4.
  // Neighbouring separators leave the word empty and add nothing.
  auto finish = [&](int32_t n) {
    if (!word.word.empty()) {
      word.first = start;
      word.last = n;
      words.push_back(word);
    }
    word = empty_word();
    full = false;
  };
  for (int32_t i = 1; chars && i <= count; ++i) {
    const ttextchar& c = chars[i - 1];
    if (text_spell_separator(c.code)) {
      finish(i);
      start = i;
      continue;
    }
    if (word.x1 == empty_box) {
      word.x1 = c.x1, word.y1 = c.y1, word.x2 = c.x2, word.y2 = c.y2;
    } else {
      word.x1 = std::min<int32_t>(word.x1, c.x1), word.y1 = std::min<int32_t>(word.y1, c.y1);
      word.x2 = std::max<int32_t>(word.x2, c.x2), word.y2 = std::max<int32_t>(word.y2, c.y2);
    }
    // Overwritten by each character, so the last one's line remains.
    word.underline_y = c.underline_y;
    // A code 0 (a dead key that matched nothing) puts no zero byte into the word.
    string255 bytes = c.code ? utf8_encode(c.code) : string255();
    if (!full && word.word.size() + bytes.size() <= string255::capacity())
      word.word.append(bytes.view());
    else
      full = true;
  }
  // The last word has no separator after it and would be lost without this call.
  finish(count);
  return words;
}

// The words own their suggestion lists through plain pointers, so these must be freed before the
// vector is cleared.
void spellwords_free() {
  for (tspellword& w : spell_words) speller_freesuggest(w.suggestions);
  spell_words.clear();
}

void text_spellcheck() {
  if (!spellcheck_auto) return;
  spellwords_free();
  // A null speller is also tried again on the next pass, even in the same language.
  if (!edit_speller || edit_speller_language != spellcheck_language.view()) {
    speller_free(edit_speller);
    edit_speller = speller_new(spellcheck_language.view());
    edit_speller_language = std::string(spellcheck_language.view());
  }
  spell_words = text_split_words(text_chars, text_charcount);
  for (tspellword& w : spell_words) {
    w.correct = speller_check(edit_speller, w.word.view()) ? -1 : 0;
    if (!w.correct) w.suggestions = speller_suggest(edit_speller, w.word.view());
  }
}

// Clearing the pointer makes the next edit's first pass create a new speller instead of using the
// freed one.
void text_spelling_end() {
  spellwords_free();
  speller_free(edit_speller);
  edit_speller = nullptr;
  edit_speller_language.clear();
}
