// The support chat's window: the messages (newest at the top) beside the users grouped by their
// group, and a text field whose line the polling thread sends. The Help menu opens it. GUI thread.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// The text field's line; handed to the polling thread (and emptied) when the window repaints.
extern string255 chat_outgoing;
extern int32_t chat_message_scroll, chat_message_scroll_max;
extern int32_t chat_user_scroll, chat_user_scroll_max;

// Without "ChatNick" an information message; otherwise the window and a new polling thread.
void open_chat();
// The window's close procedure: the polling thread leaves the chat and ends.
void chat_close();
// Wheel keys (-1 up, -2 down): the pane under the pointer scrolls by 15 pixels.
void chat_keys(int32_t window, int32_t key);
void draw_chat_messages(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_chat_users(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
