// A general window that shows a long text in a scrolling view with a Close button and, when asked,
// one more button of the caller's (the System information, the memory details and the Help menu's
// text pages use it). The "Messages" window for long texts shares its key and close handling.
// GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/controls/object_stream.h"

struct tfileblock;

// Key codes the wheel sends to a window's key procedure: towards the top and towards the bottom.
constexpr int32_t wheel_key_up = -1, wheel_key_down = -2;
// Pixels one arrow key or wheel step scrolls.
constexpr int32_t text_viewer_step = 15;

// Opens a viewer of the given client size, title and window flags (close, resize and minimise are
// always added). The window owns the text block (a mem_alloc heap block; nil allowed) and frees it
// when it closes. With an extra procedure, a second button with the caption, hint and flags stands
// left of Close. Returns the window number, 0 when no window could be had (the block is freed).
int32_t open_text_viewer(int32_t width, int32_t height, std::string_view title, int32_t flags,
                         tfileblock* text, std::string_view extra_caption, std::string_view extra_hint,
                         tobjectproc extra_proc, int32_t extra_flags);
// Up, Down (or the wheel keys), Home and End scroll the window's text view, kept within 0 and the
// largest position, and redraw the window.
void text_viewer_key(int32_t window, int32_t key);
// Closes the window being handled (event_window), freeing its text block.
void text_viewer_close();
// Stores the two procedures for the "Messages" window (message.h); ui_setup calls it.
void text_viewer_setup();
