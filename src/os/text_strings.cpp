// Text helpers: case, formatting, padding and replacing on counted strings.
#include "os/text_strings.h"

#include <cstring>

namespace {

// Trims the view without copying, so replace_all never builds a string from more than 255
// characters.
std::string_view cut255(std::string_view s) { return s.size() > 255 ? s.substr(0, 255) : s; }

// Replaces the first "%s" of format by argument; the whole result, of any length.
std::string format_once(std::string_view format, std::string_view argument) {
  size_t p = format.find("%s");
  if (p == std::string_view::npos) return std::string(format);
  std::string r;
  r.reserve(format.size() + argument.size());
  r.append(format.substr(0, p));
  r.append(argument);
  // Skips the two characters of "%s" itself; the inserted argument is not searched again within
  // this call.
  r.append(format.substr(p + 2));
  return r;
}

}  // namespace

char upper_char(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

char lower_char(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

string255 upper_case(std::string_view text) {
  string255 r(text);
  for (size_t i = 0; i < r.len; ++i) r.chars[i] = upper_char(r.chars[i]);
  return r;
}

string255 lower_case(std::string_view text) {
  string255 r(text);
  for (size_t i = 0; i < r.len; ++i) r.chars[i] = lower_char(r.chars[i]);
  return r;
}

std::string upper_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_char(c);
  return out;
}

std::string lower_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_char(c);
  return out;
}

bool same_text_nocase(std::string_view a, std::string_view b) {
  // Equal sizes make the prefix test cover both texts completely.
  return a.size() == b.size() && starts_nocase(a, b);
}

bool starts_nocase(std::string_view text, std::string_view prefix) {
  // Must come first, since the loop indexes text up to prefix.size(). An empty prefix matches
  // every text.
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower_char(text[i]) != lower_char(prefix[i])) return false;
  return true;
}

int32_t last_char_pos(char c, std::string_view text) {
  size_t p = text.rfind(c);
  // rfind counts from 0: in "a/b/" the last '/' is at index 3, so the result is 4.
  return p == std::string_view::npos ? 0 : int32_t(p + 1);
}

string255 format_text1(std::string_view format, std::string_view a1) {
  return string255(format_once(format, a1));
}

string255 format_text2(std::string_view format, std::string_view a1, std::string_view a2) {
  // The inner result is a temporary that lives until the outer call has returned its own copy.
  // With format "%s-%s", a1 "%s" and a2 "x", the first step gives "%s-%s" again and the second
  // "x-%s".
  return format_text1(format_text1(format, a1), a2);
}

string255 format_text3(std::string_view format, std::string_view a1, std::string_view a2,
                       std::string_view a3) {
  return format_text1(format_text2(format, a1, a2), a3);
}

string255 format_text4(std::string_view format, std::string_view a1, std::string_view a2,
                       std::string_view a3, std::string_view a4) {
  return format_text1(format_text3(format, a1, a2, a3), a4);
}

std::string format_ansi(std::string_view format, std::string_view argument) {
  return format_once(format, argument);
}

string255 pad_text(std::string_view text, int32_t length, char fill) {
  if (length > 255) length = 255;
  // The negative test has to precede the cast, which would turn -1 into a huge size. Passing this
  // line also guarantees that the subtraction below cannot wrap.
  if (length < 0 || text.size() >= size_t(length)) return string255(text);
  std::string r(size_t(length) - text.size(), fill);
  r.append(text);
  return string255(r);
}

string255 replace_all(std::string_view text, std::string_view searched, std::string_view replacement) {
  std::string t(cut255(text));
  // An empty view is found at position 0 of every text, so the loops below would keep inserting
  // without advancing.
  if (searched.empty()) return string255(t);
  if (replacement.find(searched) != std::string_view::npos) {
    // Repeating would never end; one pass that continues after each inserted replacement.
    std::string r;
    size_t from = 0;
    // Matches are looked for in t while the output grows in r, so inserted text is never scanned:
    // "aba" with "a" by "aa" gives "aabaa".
    for (size_t p; (p = t.find(searched, from)) != std::string::npos; from = p + searched.size()) {
      r.append(t, from, p - from);
      r.append(replacement);
    }
    r.append(t, from, std::string::npos);
    return string255(r);
  }
  // The documented rule. Each step either shortens the text or moves text rightwards inside 255
  // characters; the cap only guards against a rewriting that cycles.
  for (int guard = 0; guard < 1 << 16; ++guard) {
    // The search restarts at the beginning because a replacement can join its neighbours into a
    // new match: "aabb" with "ab" by "" becomes "ab", then "".
    size_t p = t.find(searched);
    if (p == std::string::npos) break;
    t.replace(p, searched.size(), replacement);
    if (t.size() > 255) t.resize(255);
  }
  return string255(t);
}

string255 pchar_to_text(const char* text) {
  if (!text) return string255();
  // strnlen looks at no more than 255 characters, so a longer text is not scanned to its end.
  return string255(std::string_view(text, strnlen(text, 255)));
}
