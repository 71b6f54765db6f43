// Texts of the file list and the folder tree: names shortened by whole words to a width, and the
// letters after spaces raised. Measured in the current face.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The text when it fits the width; else its longest beginning that ends before a space and, with
// "..." after it, fits; a first word too wide for that is cut between characters instead.
std::string fit_words(std::string_view text, int32_t width);
// The text with every ASCII letter that follows a space in upper case.
std::string raise_after_spaces(std::string_view text);

// The order of names in the file list and the tree: byte by byte with ASCII letters in upper case,
// a shorter name before a longer one it begins.
bool name_less_upper(std::string_view a, std::string_view b);

// A menu caption holds 63 bytes: a longer path shows its beginning, "..." and its end, so that
// the captions of a list of folders stay apart. Characters are never cut.
std::string path_caption(std::string_view path);
