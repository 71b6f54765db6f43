// The pieces the two animation players share, and the one-frame steps that their loops repeat
// (the benchmarks time those steps alone). GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "gui/surface/screen_clip.h"

// True when the player is to stop: a quit request, Esc among the waiting keys (other keys are read
// and dropped), or the left or right mouse button down.
bool animation_stop_asked();
// After a frame reached the screen: the frame-shown hook and the pending events handled once.
void animation_frame_done(int32_t frame);
// After the stop test found no reason to stop: the readiness report (os/ready_report.h) when no
// input waits, since the players pump without ever sleeping.
void animation_report_ready();
// Waits, polling the clock, until ms have passed since start (nothing for 0).
void animation_wait_frame(uint32_t start, uint32_t ms);

// Scratch rows of the realtime player.
struct trealtimerows {
  std::vector<uint8_t> pixels;   // one image row in the image's layout
  std::vector<uint8_t> display;  // the same row as display pixels (blue, green, red, transparency)
};
// Writes frame f of the image, laid over the background colour, into its display composite (any
// pixel layout, converted as the frame strip converts it). False when the composite is missing.
bool realtime_compose_frame(int32_t image, int32_t frame, trealtimerows& rows);

// Where the rendered preview copies its frames, and how the swap file's rows map onto it.
struct tswapplay {
  tpixelrect rect;     // inclusive screen rectangle
  int32_t bytes;       // screen bytes per pixel
  int64_t row_length;  // bytes of a row copied to the screen
  int64_t skip;        // bytes of a file row right of the rectangle
  int64_t tail;        // bytes of the rows below the rectangle
};
// The file layout of frames width x height on a screen of bpp bytes played into rect.
tswapplay swap_play_layout(const tpixelrect& rect, int32_t width, int32_t height, int32_t bpp);
// Copies the next frame from the file position into the primary surface and shows the rectangle.
// False when a read or a skip failed (the message is in the text then).
bool swap_play_frame(int fd, const tswapplay& p, const char*& failure);
