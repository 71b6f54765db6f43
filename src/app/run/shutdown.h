// How the program ends: the exit request, the orderly shutdown, the File menu's shorter exit, the
// memory text of the status bar, and the exit procedure that reports a fatal run-time error.
// GUI thread only, except the exit procedure, which runs wherever the program ends.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "image/documents/image_close.h"

// The tick count (get_ticks) at the start of the main loop; set by the start-up, read by the
// shutdown for the usage minutes.
extern int32_t run_start;

// closing_all_images (image/documents/image_close.h) is -1 from the exit request until the program
// ends; the closing of images clears it when the user cancels a save question (or a save does not
// succeed), and the exit then stays in the main loop.

// The refusal shown while an effect runs on an image: two texts, one line each.
constexpr std::string_view effects_running_text = "There is still one or more effects running.;";
constexpr std::string_view close_images_text = "Please wait or close those images manualy.";

// The exit request (Alt+X, Alt+F4, Ctrl+Q, the window's quit event): refused with a message while
// an effect runs; otherwise every image is closed and, unless the user cancelled, the shutdown
// runs. True when the program is to end (the shutdown has run).
bool exit_request();
// The orderly shutdown: close procedures of the open windows that are not tool windows, the
// usage minutes, the configuration, the pixel memory, the scanner, tablet, printer and colour
// libraries, the program's tables and every window's blocks, and SDL.
void shutdown_program();
// The minutes between two tick counts, truncated twice (seconds, then minutes).
int32_t run_minutes(uint32_t start, uint32_t now);

// The File menu's Exit: the same refusal and closing of the images, then the configuration, the
// tables the units keep for the program's life and every window's blocks, SDL and the pixel memory, and the program ends with
// code 0 (no usage minutes, no libraries released). Returns only when refused or cancelled.
void file_menu_exit();
// How the File menu's Exit ends the program; nil = std::exit. Filled by tests only, which stand in
// for the end.
extern void (*program_end_hook)(int32_t code);

// What units above the start-up keep for the program's life is freed by both exits, before the
// process's own tables go at its end (the sanitizer build's leak check runs after them and would
// count it lost).
// The tool panels' built-in pictures. Filled by the tool panels' set-up (panels_setup,
// panels/windows/panels_setup.cpp) with free_panel_pictures.
extern void (*free_panel_pictures_hook)();
// The web output types with the options items they keep. Filled by the plug-in host's set-up
// (plugin_host_setup, plugins/host/plugin_setup.cpp) with free_web_formats.
extern void (*free_web_formats_hook)();

// memory_text (gui/shell/status_bar.h) := "<used>/<limit>Mb (<swapped>Mb)" in whole megabytes.
void update_memory_text();
std::string memory_text_for(int64_t used_bytes, int32_t limit_mb, int64_t swapped_bytes);

// ---- The exit procedure ----

// Installs shutdowngavro as the exit procedure (std::atexit), the handlers that turn fatal signals
// into run-time errors (SIGSEGV 216, or 202 for a stack overflow; SIGFPE 200; SIGBUS 216; SIGILL
// and SIGABRT 128 + the signal number; each first deletes the swap file) and the allocation failure
// handler (203).
void install_exit_procedure();
// Reports a pending fatal run-time error (runtime_error_address not 0): its text, a line break and
// the back-trace line in the error box, then SDL is shut down. Nothing when no error is pending.
void shutdowngavro();
// The text for an exit code; the address fills the text of codes without one of their own.
std::string runtime_error_text(int32_t code, uintptr_t address);
// The address in hexadecimal: 8 digits, 16 when it does not fit in 8.
std::string error_address_hex(uintptr_t address);
// One line naming the address: its module and the offset in it, with the symbol when known.
std::string backtrace_line(uintptr_t address);
