// The system message boxes: a small X11 window of its own with the caption, an icon,
// the text and an OK button, independent of SDL (the exit procedure shows its error after the
// video has been shut down). The text always goes to standard error as well for error_box, and for
// message_box when no X display can be opened. Line breaks are "\r\n", "\n" or "\r".
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Caption "Message", information icon; returns when the user presses OK, Enter, Esc or closes it.
void message_box(std::string_view text);
// Caption "Error", error icon; otherwise the same.
void error_box(std::string_view text);

// Test seam and replacement: when set, the boxes hand caption, text and the error flag to this
// procedure instead of showing anything. Filled by tests only.
extern void (*message_box_hook)(std::string_view caption, std::string_view text, bool error);

// The lines a box shows.
std::vector<std::string> box_lines(std::string_view text);
