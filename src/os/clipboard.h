// The system clipboard: on X11 the CLIPBOARD selection, offered to the program's callers as a
// clipboard that is opened and closed, holds text in global memory blocks (the bytes as the
// program keeps them, UTF-8, with a terminating zero) and pictures as packed DIBs (a 40-byte
// BITMAPINFOHEADER, its colour table or bit-field masks, then the rows), and counts its changes.
//
// Text the program copies is offered to other programs as UTF8_STRING and STRING (Latin-1), a
// picture it puts there as image/png and image/bmp; both are served from the event pump's routing
// point while the program owns the clipboard. Text of other
// programs is read as UTF8_STRING (else STRING, turned into UTF-8); their pictures as image/png
// (decoded into a 32-bit DIB) or image/bmp (its DIB). Reading waits up to x11_peer_timeout_ms for
// the other program; at most max_selection_bytes are taken, and pictures beyond 16000 pixels a side
// are refused. Changes are counted from the XFixes extension's notices (which arrive through the
// event pump), or, without it, by watching the owner.
//
// Without an X11 video (the dummy driver, or before the video is up) the clipboard opens, but holds
// nothing: no text, no picture, a counter that stays 0, and text put on it is dropped.
// GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// -1 when the clipboard could be opened (also when it is open already), 0 otherwise.
int32_t open_clipboard();
// Closes it; the data handles that get_clipboard_text and get_clipboard_dib returned while it was
// open are freed now and must not be used any more.
void close_clipboard();
// Clears the clipboard and makes the program its owner, with no data yet (clipboard open only).
void empty_clipboard();
// Puts the global block (text up to its first zero byte) on the open clipboard as its text; the
// clipboard then owns the block and frees it when the text is replaced or another program takes
// the clipboard. A block given while the clipboard is closed, or when there is no clipboard, is
// dropped (freed when the clipboard closes).
void set_clipboard_text(uintptr_t handle);
// The handle of the clipboard's picture as a packed DIB, 0 when there is none (clipboard open
// only). The caller locks it with global_lock and never frees it.
uintptr_t get_clipboard_dib();
// True when the picture get_clipboard_dib returned last came from a PNG: the fourth byte of its
// 32-bit pixels is then the PNG's opacity (255 opaque); a BMP's fourth byte means nothing.
bool clipboard_dib_opacity();
// True when another program owns the clipboard and lists a picture (image/png or image/bmp) among
// its targets; only the list is asked for, no picture is transferred (clipboard open only).
bool clipboard_offers_image();
// The handle of the clipboard's text (UTF-8 bytes and a terminating zero), 0 when there is none
// (clipboard open only). The caller locks it with global_lock and never frees it.
uintptr_t get_clipboard_text();
// The change counter: a changed value means new content (also content the program put there).
// At least 1 while there is a clipboard, so that what is on it at start-up counts as new; 0 without
// one.
int32_t clipboard_sequence();

// True while there is a system clipboard (an X11 video).
bool clipboard_present();
// Puts a picture on the clipboard in place of its text or picture: width x height pixels of 8-bit
// red, green, blue and opacity (255 opaque), rows top-down. The program owns the clipboard from
// then on and offers the picture as image/png (RGBA, 8 bits) and image/bmp (32 bits with an
// opacity mask), each file made at its first request (on a worker thread, the request answered
// once it is made), until another program takes the clipboard or text is put there;
// get_clipboard_dib gives it back as another program would read it. False, nothing changed, without a clipboard, for sides outside 1..16000 or pixels of another length,
// or when the display did not make the program the owner. Needs no open clipboard.
bool put_clipboard_picture(int32_t width, int32_t height, std::string rgba);

// For the end of SDL's video, just before SDL_Quit: the GUI library's shut-down calls it, on every
// way the program ends. The program gives the clipboard up (its text or picture is dropped, the
// files being made are stopped) and refuses every request of another program still waiting for
// an answer, those put off until a file is made and those not taken yet (x11_end_selections).
void clipboard_end();

// Copies text (any length, a zero byte ends it) into a new global block, empties the clipboard,
// puts the block on it as text and closes the clipboard. When the block cannot be had or locked,
// nothing is put on the clipboard; it is closed in every case. Opens the clipboard itself when
// the caller has not.
void put_clipboard_text(std::string_view text);
// text := the clipboard's text up to its first zero byte (any length), empty when there is none;
// closes the clipboard in every case. Opens the clipboard itself when the caller has not.
void get_clipboard_string(std::string& text);
