// The program's entry: the start-up sequence that brings the program from the operating system's
// start to the first pass of the main loop, in a fixed order in which the units set themselves up
// and fill their hooks; the splash shows its progress while the resource libraries load; start-up
// problems that do not stop the program are collected and shown once; the failures that do stop it
// end it through fatal_error. Then the main loop runs until the exit request was accepted and the
// shutdown has run. GUI thread.
#pragma once

// Runs the start-up and the main loop; the program's exit code (0: a normal end).
int gavro_main(int argc, char** argv);

// Step 3 and the project's own set-ups of the lower units, run before the configuration is read:
// the set-ups of the units above (through startup_hooks), the GUI library's, the interface
// library's, the active colours', the render library's, and the start-up's own hooks (messages from
// any thread, progress steps, random numbers, the skin's start-up check, the language menu, dropped
// files, the status bar's redraw, the configuration's later steps and the screen-resize handler).
// The later set-ups that fill hooks run at their steps: statusbar_setup after the configuration,
// the render road's after the skin.
void set_up_units();

// The second half of the program's own set-up, after the libraries and plug-ins: random seed, drops,
// interface colours, palette, desktop rectangles, active colours, default interface colours and
// bevel amounts, the top bar, the pixel memory (its failure ends the program), note defaults, the
// checkerboard rows and the built-in pictures.
void init_gavro_system_step2();
// Its last step: the built-in pictures of the GUI library, of the interface library and of the
// units above (startup_hooks.load_builtin_pictures), decoded at the screen's depth.
void decode_builtin_pictures();

// The start-up's work that the first frame does not need, run once by the main loop's first pass
// after the pump slept once, the first frame then on the screen (an idle task that removes
// itself): the scanners are listed on a worker
// thread unless "DisableScanning" is on, the colour engine makes the fixed transforms the start-up
// did not need on another, and the tablet is looked for (tablet_present).
void after_first_frame();

// The configuration's last start-up step (start_video_hook): the media layer, then the video mode
// with the splash.
void start_video();

// With the environment variable GAVRO_STARTUP_TIMING set, the start-up writes the milliseconds
// from its first step to the main loop's first pass to standard error.
constexpr const char* startup_timing_variable = "GAVRO_STARTUP_TIMING";
