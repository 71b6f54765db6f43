// Two read-only report windows: "System Info" (the platform, the build, the processor, the memory
// of the tiled pixel memory and of the machine, what pictures and libraries hold, counts of
// profiles, effects, formats and fonts, the video with a measured drawing speed, and the input
// devices, scanners and printers) and, from its "Details" button, "Memory Details" (a summary and a
// row per buffer of the tiled pixel memory with its owner). Both are text viewers showing a text
// built when opened. Byte counts are 64-bit. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tfileblock;

// Frames a second of the screen update, measured once by testvideospeed; 0 until then.
extern int32_t video_fps;
// How long testvideospeed measures, in milliseconds (5000; tests shorten it).
extern uint32_t video_speed_test_ms;

// Memory-details lines: at most 256 of at most 96 characters (CR LF included).
constexpr int32_t memory_details_capacity = 256;
constexpr int32_t memory_details_line_limit = 96;

void system_info();
void memory_details();
// Shows "Estimating video speed..." and counts screen updates for video_speed_test_ms.
void testvideospeed();

// The lines of the two reports, without their CR LF.
std::vector<std::string> system_info_lines();
std::vector<std::string> memory_details_lines();
// "Pictures: %s" and the other byte counts of the report: open images, brushes, patterns, the
// buffers the undo histories hold.
int64_t pictures_bytes();
int64_t brushes_bytes();
int64_t patterns_bytes();
int64_t undo_bytes();
// The video driver's name as the report shows it ("x11" is "X Server").
std::string video_driver_caption(const std::string& driver);
// A grouped byte count: "1,234 bytes".
std::string grouped_bytes(int64_t bytes);
// A text block (int32 size, then each line and CR LF), allocated with mem_alloc.
tfileblock* make_text_block(const std::vector<std::string>& lines);
