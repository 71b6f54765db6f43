// Inserting a UTF-8 text file at the caret of the text being edited. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Inserts the file's characters at the caret in font entry font, not through the keyboard layout,
// a line mark after every line, and reports how many characters went in (line marks not counted).
// utf8 is 1 for UTF-8 files, the only kind there is. A file that cannot be opened or read is
// reported; what was read before a read error stays inserted.
void image_text_insertfile(int32_t image, int32_t layer, int32_t font, int32_t utf8, std::string_view file_name);
