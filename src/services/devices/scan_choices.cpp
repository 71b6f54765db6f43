// The scan settings read from and set on the device's SANE options (see scan_choices.h).
#include "services/devices/scan_choices.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "services/devices/sane_library.h"

namespace {

// A string option's value buffer comes from the device's descriptor: bounded before it is made.
constexpr SANE_Int scan_choice_value_limit = 4096;

// The resolutions offered from a range: the usual ones a scanner's own dialog lists.
constexpr int32_t scan_usual_resolutions[] = {50, 75, 100, 150, 200, 300, 400, 600, 1200, 2400, 4800, 9600};

// The numbered option with that name, when the device lets it be set now.
const SANE_Option_Descriptor* scan_settable_option(SANE_Handle device, SANE_Int option, const char* name) {
  // The descriptor is fetched anew on each call, because setting one option can change which
  // others are active or settable.
  const SANE_Option_Descriptor* d = sane.get_option_descriptor(device, option);
  if (!d || !d->name || std::strcmp(d->name, name) != 0) return nullptr;
  if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) return nullptr;
  return d;
}

// Returns 0 for "not found", which can't be mistaken for a match since the search starts at 1.
SANE_Int scan_find_option(SANE_Handle device, const char* name) {
  // Option 0 is the count; a device that never ends its list is read no further than this.
  for (SANE_Int n = 1; n < 1000; ++n) {
    // Fetched here as well because scan_settable_option returns nil both for the end of the list
    // and for an option that merely doesn't match; only the first may stop the search.
    const SANE_Option_Descriptor* d = sane.get_option_descriptor(device, n);
    if (!d) return 0;
    if (scan_settable_option(device, n, name)) return n;
  }
  return 0;
}

std::string scan_resolution_caption(SANE_Value_Type type, SANE_Word word) {
  char text[48];
  // Fixed-point words carry 16 fraction bits: 4915200 / 65536 = 75 gives "75 dpi", while 62.5
  // keeps one decimal as "62.5 dpi".
  if (type == SANE_TYPE_FIXED) {
    const double dpi = SANE_UNFIX(word);
    if (dpi == static_cast<double>(static_cast<int64_t>(dpi)))
      std::snprintf(text, sizeof text, "%lld dpi", static_cast<long long>(dpi));
    else
      std::snprintf(text, sizeof text, "%.1f dpi", dpi);
  } else {
    std::snprintf(text, sizeof text, "%d dpi", static_cast<int>(word));
  }
  return text;
}

// Fills the choice only when the option is a string with a fixed list. On an early return texts
// stays empty, which scan_choice_set later takes as nothing to set.
void scan_read_mode(SANE_Handle device, tscanchoice& mode) {
  const SANE_Int option = scan_find_option(device, SANE_NAME_SCAN_MODE);
  const SANE_Option_Descriptor* d = option ? sane.get_option_descriptor(device, option) : nullptr;
  if (!d || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST ||
      !d->constraint.string_list || d->size <= 0 || d->size > scan_choice_value_limit)
    return;
  // The device's list ends with a nil entry; the limit also bounds a list that lacks one.
  for (int32_t i = 0; i < scan_choice_limit && d->constraint.string_list[i]; ++i) {
    mode.texts.emplace_back(d->constraint.string_list[i]);
    mode.captions.emplace_back(d->constraint.string_list[i]);
  }
  if (mode.texts.empty()) return;
  // One byte more than the device's size, so the text is terminated even if the device fills its
  // whole buffer.
  std::vector<char> current(static_cast<size_t>(d->size) + 1, 0);
  if (sane.control_option(device, option, SANE_ACTION_GET_VALUE, current.data(), nullptr) != SANE_STATUS_GOOD)
    current[0] = 0;
  const auto at = std::find(mode.texts.begin(), mode.texts.end(), std::string(current.data()));
  // chosen counts from 1; a current value that isn't in the list selects the first entry.
  mode.chosen = at == mode.texts.end() ? 1 : static_cast<int32_t>(at - mode.texts.begin()) + 1;
  mode.option = option;
  mode.type = SANE_TYPE_STRING;
}

// Collects the offered words from the device's list or range, adds the current one, then sorts
// them and derives captions and chosen from the same order, so one index serves both words and
// captions.
void scan_read_resolution(SANE_Handle device, tscanchoice& resolution) {
  const SANE_Int option = scan_find_option(device, SANE_NAME_SCAN_RESOLUTION);
  const SANE_Option_Descriptor* d = option ? sane.get_option_descriptor(device, option) : nullptr;
  // The size must be exactly one word: the value is read into a single SANE_Word, and a larger
  // option would write past it.
  if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) ||
      d->size != static_cast<SANE_Int>(sizeof(SANE_Word)))
    return;
  SANE_Word current = 0;
  if (sane.control_option(device, option, SANE_ACTION_GET_VALUE, &current, nullptr) != SANE_STATUS_GOOD) return;
  std::vector<SANE_Word> words;
  if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
    // Element 0 of a SANE word list holds the number of values that follow, hence the loop from 1.
    const SANE_Int count = std::min<SANE_Int>(d->constraint.word_list[0], scan_choice_limit);
    for (SANE_Int i = 1; i <= count; ++i) words.push_back(d->constraint.word_list[i]);
  } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
    const SANE_Range& r = *d->constraint.range;
    for (int32_t dpi : scan_usual_resolutions) {
      const SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : dpi;
      // Keeps only values the device can take exactly. A range of 75 to 600 in steps of 75 leaves
      // 75, 150, 300 and 600; 200 drops out because 125 is no multiple of 75.
      if (w < r.min || w > r.max || (r.quant > 0 && (w - r.min) % r.quant != 0)) continue;
      words.push_back(w);
    }
  }
  // The current value may be none of the usual ones, so it is added and any duplicate removed
  // after sorting. With 100 current, the example above becomes 75, 100, 150, 300, 600 and chosen
  // is 2.
  words.push_back(current);
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  if (static_cast<int32_t>(words.size()) > scan_choice_limit) words.resize(static_cast<size_t>(scan_choice_limit));
  for (SANE_Word w : words) resolution.captions.push_back(scan_resolution_caption(d->type, w));
  const auto at = std::find(words.begin(), words.end(), current);
  resolution.chosen = at == words.end() ? 1 : static_cast<int32_t>(at - words.begin()) + 1;
  resolution.words = std::move(words);
  resolution.option = option;
  resolution.type = d->type;
}

bool scan_set_mode(SANE_Handle device, const tscanchoice& mode) {
  const SANE_Option_Descriptor* d = scan_settable_option(device, mode.option, SANE_NAME_SCAN_MODE);
  // An option that has gone or become unsettable is skipped and counts as success, so the scan
  // goes ahead with the device's own value.
  if (!d || d->size <= 0 || d->size > scan_choice_value_limit) return true;
  std::vector<char> value(static_cast<size_t>(d->size), 0);
  const std::string& text = mode.texts[static_cast<size_t>(mode.chosen - 1)];
  // Copies at most size - 1 bytes, so the last one stays zero: "Gray" fits whole in a size of 5.
  std::memcpy(value.data(), text.data(), std::min(text.size(), value.size() - 1));
  SANE_Int info = 0;
  return sane.control_option(device, mode.option, SANE_ACTION_SET_VALUE, value.data(), &info) == SANE_STATUS_GOOD;
}

bool scan_set_resolution(SANE_Handle device, const tscanchoice& resolution) {
  const SANE_Option_Descriptor* d = scan_settable_option(device, resolution.option, SANE_NAME_SCAN_RESOLUTION);
  // The type must still match, since the stored word depends on it: 300 as an integer would mean
  // less than 0.01 dpi when read as fixed-point.
  if (!d || d->type != resolution.type || d->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return true;
  // A local copy, because the device may write back the value it actually used; the caller's
  // choices stay as they were.
  SANE_Word value = resolution.words[static_cast<size_t>(resolution.chosen - 1)];
  SANE_Int info = 0;
  return sane.control_option(device, resolution.option, SANE_ACTION_SET_VALUE, &value, &info) == SANE_STATUS_GOOD;
}

// Guards the chosen - 1 indexing in the two setters: with 3 entries, 1 to 3 pass and 0 or 4 do
// not.
bool scan_choice_set(const tscanchoice& c) {
  const size_t entries = c.type == SANE_TYPE_STRING ? c.texts.size() : c.words.size();
  return c.option > 0 && c.chosen >= 1 && static_cast<size_t>(c.chosen) <= entries;
}

}  // namespace

tscanchoices scan_read_choices(SANE_Handle device) {
  tscanchoices choices;
  scan_read_mode(device, choices.mode);
  scan_read_resolution(device, choices.resolution);
  return choices;
}

// Mode goes first, and the resolution option is then checked against the descriptor as it stands
// under that mode. False means the device refused a value; choices that aren't set are passed
// over.
bool scan_apply_choices(SANE_Handle device, const tscanchoices& choices) {
  if (scan_choice_set(choices.mode) && !scan_set_mode(device, choices.mode)) return false;
  if (scan_choice_set(choices.resolution) && !scan_set_resolution(device, choices.resolution)) return false;
  return true;
}
