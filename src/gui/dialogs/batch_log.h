// The batch log: a small window that a long batch (converting or exporting many files) opens before
// it starts and fills line by line while it works; when the batch ends the title becomes
// "Finished..." and "OK" can be pressed. The window runs no loop of its own: the batch keeps
// pumping events and the main loop handles the window. One log exists at a time. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

constexpr int32_t batch_log_capacity = 512;
constexpr int32_t batch_line_pitch = 12;
constexpr int32_t batch_visible_height = 144;  // twelve lines

// The lines, oldest first (the newest is the last); empty while no log is open.
extern std::vector<string255> batch_log_lines;
inline int32_t batch_log_count() { return static_cast<int32_t>(batch_log_lines.size()); }
// The scroll position and its maximum (pixels), -1 once the batch has finished, and the window.
extern int32_t batch_log_position;
extern int32_t batch_log_maximum;
extern int32_t batch_log_finished;
extern int32_t batch_log_window;

// Opens the log (closing one still open) with a client area width x 205 pixels.
void open_batch_log(int32_t width, std::string_view title, std::string_view status);
// Appends a line (cut to 255 bytes); past 512 lines the oldest is dropped. The log shows its end.
void batch_log_add(std::string_view text);
// Replaces the newest line; nothing while the log is empty.
void batch_log_set(std::string_view text);
// Marks the batch finished: the title becomes "Finished..." and "OK" can be pressed.
void batch_done();
// Closes the window and frees the lines (the close button's and "OK"'s procedure).
void close_batch_log();
