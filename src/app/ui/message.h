// The program's messages: every text shown to the user outside a dialog of its own goes through
// `message`, which opens a small window (icon, text lines, OK button) and returns at once, or
// queues the text while the screen cannot take a window (off-screen drawing or a redraw in
// progress) for the main loop to show later. Also the out-of-memory message, the plug-ins' message
// procedure and the opening of links. GUI thread only.
//
// A text's leading marks: "^" asks for the check box prepared in message_checkbox_flag and
// message_checkbox_caption; then "!" information (not modal), "#" information, "&" comment (not
// modal), "?" dialog tip, "@" system notice ("@@" + a 10-character tag puts the tag in the title);
// anything else is a plain message. ';' breaks lines (at most 16 shown; an empty line is a
// separator).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "gui/surface/primitives.h"
#include "os/shortstr.h"

struct tbmpimage;

constexpr int32_t max_deferred_messages = 10;
constexpr int32_t message_max_lines = 16;

struct tdeferredmessage {
  std::string text;          // unchanged, leading marks included
  int32_t* checkbox_flag;    // the caller's flag, nil when none
  string255 checkbox_caption;
};

// Entries 1..deferred_message_count are used; entry 0 only lets numbers index directly.
extern tdeferredmessage deferred_messages[max_deferred_messages + 1];
extern int32_t deferred_message_count;

// The check box the next "^" message shows, bound to the flag. The flag must outlive the message
// window (callers pass settings, which live for the whole run).
extern int32_t* message_checkbox_flag;
extern string255 message_checkbox_caption;

// The built-in 32-bit pictures of the kinds and the palette icons with their key colours; nil shows
// no icon. message_picture is also the "Messages" window's picture. Set by load_message_pictures.
extern const tbmpimage* information_picture;
extern const tbmpimage* information_picture2;
extern const tbmpimage* system_notice_picture;
extern const tbmpimage* message_picture;
extern const timagebuffer* comment_icon;
extern int32_t comment_icon_key;
extern const timagebuffer* dialog_tip_icon;
extern int32_t dialog_tip_icon_key;
// Points the pictures at the interface library's built-in ones (ui_pictures.h) and decodes the two
// palette icons at the screen's depth (decode_palette_icon), their keys copied from
// icon_key_color; the start-up's built-in pictures step calls it. free_message_pictures frees the
// icons and leaves them nil.
void load_message_pictures();
void free_message_pictures();

void message(std::string_view text);
// The OK button and close button of every message window: closes event_window, then shows the
// newest queued message.
void message_ok();
// Shows the oldest queued message (queued again while the screen is still busy).
void show_deferred_message();
// Queues the text (leading marks included, no check box) for the main loop to show, one per pass;
// dropped when max_deferred_messages already wait. For work that reports after the fact (colour
// management while an image is being opened).
void queue_message(std::string_view text);

void memory_error(int64_t needed, int64_t available);
void plugin_message(std::string_view title, std::string_view line1, std::string_view line2,
                    std::string_view line3, std::string_view line4);
// Opens the URL or file with the desktop shell; a failure is reported with a message.
void launch(std::string_view target);

// ---- The "Messages" window for long texts ----

struct tfileblock;

// The text viewer's close and key procedures, which the window uses; nil until the text viewer's
// set-up stores them. A nil close procedure closes the window; a nil key procedure ignores keys.
// Filled by the text viewer's set-up (text_viewer_setup, app/ui/text_viewer.cpp).
extern void (*text_viewer_close_hook)();
extern void (*text_viewer_key_hook)(int32_t window, int32_t key);
// The scroll position and extent of the window's text view.
extern int32_t messagetext_position, messagetext_maximum;

// A modal window titled "Messages" showing the heading and the text in a scrolling view. The
// window takes over the text block (a heap block, mem_alloc): it is freed with the window.
void messagetext(std::string_view heading, tfileblock* text);

// Stores message as the GUI library's message routine (the dialog-tip button); ui_setup calls it.
void messages_setup();
